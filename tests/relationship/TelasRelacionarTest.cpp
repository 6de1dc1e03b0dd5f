#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "data/ListaSiope.h"
#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "db/SuiteDatabases.h"
#include "platform/report/Print.h"
#include "platform/ui/UserInterface.h"
#include "relationship/ListagemRelacionamento.h"
#include "relationship/widgets/Grade.h"
#include "relationship/widgets/TFLista.h"
#include "relationship/widgets/TFRelacionar.h"

namespace {

// Pictures of the relationship editor on each type, of the code list window and a listing (PDF) over the
// demo installation, for the manual. Runs only when QUAX_TELAS_DIR names the folder that receives them
// (under xvfb-run, with the xcb platform, so that the windows are drawn as on a desktop).
TEST(Telas, PicturesOfTheRelationshipEditorOverTheDemoInstallation) {
  const QString destino = qEnvironmentVariable("QUAX_TELAS_DIR");
  if (destino.isEmpty()) GTEST_SKIP() << "QUAX_TELAS_DIR not set";
  QDir().mkpath(destino);
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  config::setProgramFolder(suite::createDemoInstallation(pasta.path() + "/demo", {}));
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  {
    Tdm dm;
    struct Caso {
      TipoRelacao tipo;
      const char* titulo;
      const char* arquivo;
    };
    const Caso casos[] = {{TipoRelacao::Receita, "Relacionamento dos Códigos SIOPE [RECEITA]", "relationship-revenue.png"},
                          {TipoRelacao::Deducao, "Relacionamento dos Códigos SIOPE [RECEITA DEDUÇÃO]",
                           "relationship-deduction.png"},
                          {TipoRelacao::Despesa, "Relacionamento dos Códigos SIOPE [DESPESA]", "relationship-expense.png"}};
    for (const Caso& c : casos) {
      TFRelacionar janela(dm, c.tipo);
      janela.lblTitulo->setText(QString::fromUtf8(c.titulo));
      janela.setBotoes(c.tipo != TipoRelacao::Deducao);
      janela.resize(1100, 640);
      janela.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
      // A few accounts left unrelated, so that the rule for empty codes shows.
      ClientDataSet& ds = janela.relacao().linhas();
      for (int linha : {2, 5})
        if (linha < ds.recordCount()) {
          ds.setRecNo(linha + 1);
          janela.relacao().limpaCampo();
        }
      ds.setRecNo(std::min(4, ds.recordCount()));
      janela.grade()->sincroniza();
      QTest::qWait(300);
      EXPECT_TRUE(janela.grab().save(destino + "/" + c.arquivo));
      if (c.tipo == TipoRelacao::Receita) {
        TFLista lista(&janela);
        const QVariantMap pedido = janela.relacao().pedidoLista();
        lista.Arquivo() = pedido["Arquivo"].toString();
        lista.pNome->setText(pedido["pNome"].toString());
        lista.lblStatus->setText(pedido["lblStatus"].toString());
        lista.edCodigo->setText("411");
        lista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
        QTest::qWait(300);
        EXPECT_TRUE(lista.grab().save(destino + "/code-list.png"));
        auto listagem = listagem_relacionamento::listagem(c.tipo, ds, listagem_relacionamento::cabecalhoDoCliente(dm));
        report::ImprimeRelatorio(*listagem, destino + "/relationship-listing.pdf");
      }
      janela.relacao().linhas().cancelUpdates();
      janela.hide();
    }
  }
  config::setProgramFolder({});
}

}  // namespace
