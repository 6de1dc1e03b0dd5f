#include <gtest/gtest.h>

#include <QFile>

#include "TestInstallation.h"
#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "data/XmlDocumentos.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Firebird.h"

namespace {

class XmlDocumentos : public ::testing::Test {
 protected:
  QString pasta() const { return inst.baseFolder() + "ARQ2018/"; }
  // A signature document with rows for entities 1 and 7, written as the accounting module leaves it.
  void deixaAssinatura(const QString& nomeArquivo) {
    ClientDataSet cds;
    cds.setFieldDefs(Tdm::camposAssinatura());
    cds.createDataSet();
    cds.appendRecord({"1", true, "PREFEITA", "PREFEITA MUNICIPAL", "111"});
    cds.appendRecord({"7", true, "DIRETOR", "DIRETOR DO FUNDO", "777"});
    cds.saveToFile(pasta() + nomeArquivo);
  }
  int linhasGuardadas() {
    QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT COUNT(*) FROM XMLFORFILES");
    q.next();
    return q.value(0).toInt();
  }
  TestInstallation inst;
};

TEST_F(XmlDocumentos, FirstLoadStoresAndRetiresTheFileLaterLoadsReadTheDatabase) {
  deixaAssinatura("Assinatura_Relatorio.xml");
  Tdm dm;
  const QString arquivo = config::Retorna_Caminho("D") + "Assinatura_Relatorio.xml";
  EXPECT_EQ(xmldb::nomeDocumento(arquivo), QString("ASSINATURA_RELATORIO.XML"));

  ClientDataSet primeira;
  xmldb::LOAD_XML_DB(dm, primeira, arquivo);
  EXPECT_EQ(primeira.recordCount(), 2);
  EXPECT_FALSE(QFile::exists(pasta() + "Assinatura_Relatorio.xml"));
  EXPECT_TRUE(QFile::exists(pasta() + "_IMPORTADO_Assinatura_Relatorio.xml"));

  ClientDataSet segunda;
  xmldb::LOAD_XML_DB(dm, segunda, config::Retorna_Caminho("D") + "ASSINATURA_RELATORIO.XML");
  EXPECT_EQ(segunda.recordCount(), 2);
  EXPECT_TRUE(xmldb::XML_DB_EXISTE(dm, arquivo));
  EXPECT_EQ(linhasGuardadas(), 1);

  // A new file replaces the stored content; the older retired file stays and this one stays in place.
  ClientDataSet nova;
  nova.setFieldDefs(Tdm::camposAssinatura());
  nova.createDataSet();
  nova.appendRecord({"3"});
  nova.saveToFile(pasta() + "Assinatura_Relatorio.xml");
  ClientDataSet terceira;
  xmldb::LOAD_XML_DB(dm, terceira, arquivo);
  EXPECT_EQ(terceira.recordCount(), 1);
  EXPECT_TRUE(QFile::exists(pasta() + "Assinatura_Relatorio.xml"));
}

TEST_F(XmlDocumentos, SavingAnEmptyDataSetStoresNothingAndKeepsTheFile) {
  deixaAssinatura("ASSINATURA_RELATORIO.XML");
  QFile::copy(pasta() + "ASSINATURA_RELATORIO.XML", pasta() + "copia.xml");
  Tdm dm;
  ClientDataSet vazio;
  vazio.setFieldDefs(Tdm::camposAssinatura());
  vazio.createDataSet();
  xmldb::SAVE_XML_DB(dm, vazio, config::Retorna_Caminho("D") + "ASSINATURA_RELATORIO.XML");
  EXPECT_EQ(linhasGuardadas(), 0);
  EXPECT_TRUE(QFile::exists(pasta() + "ASSINATURA_RELATORIO.XML"));

  ClientDataSet cheio;
  cheio.loadFromFile(pasta() + "copia.xml");
  xmldb::SAVE_XML_DB(dm, cheio, config::Retorna_Caminho("D") + "ASSINATURA_RELATORIO.XML");
  EXPECT_EQ(linhasGuardadas(), 1);
  EXPECT_TRUE(QFile::exists(pasta() + "_IMPORTADO_ASSINATURA_RELATORIO.XML"));
}

TEST_F(XmlDocumentos, SignatureFilteredOnTheEntityWithoutLeadingZeros) {
  deixaAssinatura("ASSINATURA_RELATORIO.XML");
  Tdm dm;
  xmldb::VerificaAssinatura(dm, "007");
  ASSERT_EQ(dm.CdsAssinatura().recordCount(), 1);
  EXPECT_EQ(dm.CdsAssinatura().value("NOME_ESQUERDA").toString(), QString("DIRETOR"));
  xmldb::VerificaAssinatura(dm, "5");
  EXPECT_EQ(dm.CdsAssinatura().recordCount(), 0);
}

TEST_F(XmlDocumentos, NoDocumentGivesAnEmptySignatureBlock) {
  Tdm dm;
  xmldb::VerificaAssinatura(dm, "1");
  EXPECT_TRUE(dm.CdsAssinatura().isActive());
  EXPECT_EQ(dm.CdsAssinatura().recordCount(), 0);
  EXPECT_EQ(linhasGuardadas(), 0);
}

}  // namespace
