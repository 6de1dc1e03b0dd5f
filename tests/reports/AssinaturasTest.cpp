#include <gtest/gtest.h>

#include "TestInstallation.h"
#include "data/Tdm.h"
#include "db/SignatureFields.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/reportengine/Report.h"
#include "platform/ui/UserInterface.h"
#include "reports/Assinaturas.h"
#include "reports/FontesRelatorio.h"

namespace {

// The signature block belongs to the database context: the same data set from one print to the next
// (a print without an entity keeps the last filter), a context of its own for each context, and it is
// what the layouts read as "DBPAssinatura".
TEST(Assinaturas, OneBlockPerContextKeptFromOnePrintToTheNext) {
  TestInstallation inst;
  {
    ClientDataSet documento;
    documento.setFieldDefs(suite::signatureFields());
    documento.createDataSet();
    documento.appendRecord({"1", true, "PREFEITA", "PREFEITA MUNICIPAL", "111"});
    documento.appendRecord({"7", true, "DIRETOR", "DIRETOR DO FUNDO", "777"});
    documento.saveToFile(inst.baseFolder() + "ARQ2018/ASSINATURA_RELATORIO.XML");
  }
  ui::ScriptedUserInterface screen;
  ui::ScopedPort port(&screen);
  Tdm dm;
  ClientDataSet& bloco = relatorios::CdsAssinatura(dm);
  EXPECT_EQ(bloco.name(), QString("CdsAssinatura"));
  EXPECT_FALSE(bloco.isActive());
  EXPECT_EQ(bloco.fieldDefs().size(), suite::signatureFields().size());

  relatorios::VerificaAssinatura(dm, "7");
  EXPECT_EQ(&relatorios::CdsAssinatura(dm), &bloco);
  ASSERT_EQ(bloco.recordCount(), 1);
  relatorios::VerificaAssinatura(dm, "");
  ASSERT_EQ(bloco.recordCount(), 1);
  EXPECT_EQ(bloco.value("NOME_ESQUERDA").toString(), QString("DIRETOR"));

  report::Report r;
  fontes::registraFontesRelatorio(dm, r, "7", "TÍTULO");
  ASSERT_NE(r.pipeline("DBPAssinatura"), nullptr);
  EXPECT_EQ(r.pipeline("DBPAssinatura")->value(0, "CARGO_ESQUERDA").toString(), QString("DIRETOR DO FUNDO"));

  Tdm outro(Tdm::Registration::Auxiliary);
  EXPECT_NE(&relatorios::CdsAssinatura(outro), &bloco);
  EXPECT_FALSE(relatorios::CdsAssinatura(outro).isActive());
}

}  // namespace
