/*
 * Tests how XML documents, such as the report signature file, move between the year folder and the
 * database. The first LOAD_XML_DB of a file stores its content in XMLFORFILES and renames the file
 * with an _IMPORTADO_ prefix. Later loads read the stored copy by a case-insensitive name, unless
 * a new file is present, which replaces the stored content. SAVE_XML_DB stores nothing for an
 * empty data set. VerificaAssinatura loads the signature document and keeps only one entity's
 * rows. When the folder's file cannot be read, the stored copy stays in use and a warning names
 * the file and the reason.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <unistd.h>
#include <vector>

#include "TestInstallation.h"
#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "data/XmlDocumentos.h"
#include "db/SignatureFields.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

namespace {

class XmlDocumentos : public ::testing::Test {
 protected:
  // The year folder for 2018, where path code D points.
  QString pasta() const { return inst.baseFolder() + "ARQ2018/"; }
  // A signature document with rows for entities 1 and 7, written as the accounting module leaves it.
  void deixaAssinatura(const QString& nomeArquivo) {
    // Each record follows the signature field order, starting with the entity code as text, here 1
    // and 7.
    ClientDataSet cds;
    cds.setFieldDefs(suite::signatureFields());
    cds.createDataSet();
    cds.appendRecord({"1", true, "PREFEITA", "PREFEITA MUNICIPAL", "111"});
    cds.appendRecord({"7", true, "DIRETOR", "DIRETOR DO FUNDO", "777"});
    cds.saveToFile(pasta() + nomeArquivo);
  }
  // Counts stored documents through a fresh connection, independent of the Tdm under test.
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
  // The stored name is the bare file name in capitals, so differently cased paths share one row.
  EXPECT_EQ(xmldb::nomeDocumento(arquivo), QString("ASSINATURA_RELATORIO.XML"));

  ClientDataSet primeira;
  xmldb::LOAD_XML_DB(dm, primeira, arquivo);
  EXPECT_EQ(primeira.recordCount(), 2);
  // The first load moves the file aside under the _IMPORTADO_ prefix after storing it.
  EXPECT_FALSE(QFile::exists(pasta() + "Assinatura_Relatorio.xml"));
  EXPECT_TRUE(QFile::exists(pasta() + "_IMPORTADO_Assinatura_Relatorio.xml"));

  ClientDataSet segunda;
  // No file exists under this name any more, so the load comes from the database even with
  // different casing.
  xmldb::LOAD_XML_DB(dm, segunda, config::Retorna_Caminho("D") + "ASSINATURA_RELATORIO.XML");
  EXPECT_EQ(segunda.recordCount(), 2);
  EXPECT_TRUE(xmldb::XML_DB_EXISTE(dm, arquivo));
  // Two loads and one existence check still leave a single stored row.
  EXPECT_EQ(linhasGuardadas(), 1);

  // A new file replaces the stored content; the older retired file stays and this one stays in place.
  ClientDataSet nova;
  nova.setFieldDefs(suite::signatureFields());
  nova.createDataSet();
  nova.appendRecord({"3"});
  nova.saveToFile(pasta() + "Assinatura_Relatorio.xml");
  ClientDataSet terceira;
  xmldb::LOAD_XML_DB(dm, terceira, arquivo);
  // Only the new file's single record is returned, so its content replaced the stored one.
  EXPECT_EQ(terceira.recordCount(), 1);
  EXPECT_TRUE(QFile::exists(pasta() + "Assinatura_Relatorio.xml"));
}

TEST_F(XmlDocumentos, SavingAnEmptyDataSetStoresNothingAndKeepsTheFile) {
  deixaAssinatura("ASSINATURA_RELATORIO.XML");
  QFile::copy(pasta() + "ASSINATURA_RELATORIO.XML", pasta() + "copia.xml");
  Tdm dm;
  ClientDataSet vazio;
  vazio.setFieldDefs(suite::signatureFields());
  vazio.createDataSet();
  // An empty data set stores no row and leaves the file untouched.
  xmldb::SAVE_XML_DB(dm, vazio, config::Retorna_Caminho("D") + "ASSINATURA_RELATORIO.XML");
  EXPECT_EQ(linhasGuardadas(), 0);
  EXPECT_TRUE(QFile::exists(pasta() + "ASSINATURA_RELATORIO.XML"));

  ClientDataSet cheio;
  cheio.loadFromFile(pasta() + "copia.xml");
  // A data set with records is stored as one row, and the folder's file is then retired with the
  // prefix.
  xmldb::SAVE_XML_DB(dm, cheio, config::Retorna_Caminho("D") + "ASSINATURA_RELATORIO.XML");
  EXPECT_EQ(linhasGuardadas(), 1);
  EXPECT_TRUE(QFile::exists(pasta() + "_IMPORTADO_ASSINATURA_RELATORIO.XML"));
}

TEST_F(XmlDocumentos, SignatureFilteredOnTheEntityWithoutLeadingZeros) {
  deixaAssinatura("ASSINATURA_RELATORIO.XML");
  Tdm dm;
  ClientDataSet assinaturas;
  assinaturas.setFieldDefs(suite::signatureFields());
  // 007 matches entity 7 once leading zeros are dropped. Entity 5 has no row, so the set ends
  // empty.
  xmldb::VerificaAssinatura(dm, assinaturas, "007");
  ASSERT_EQ(assinaturas.recordCount(), 1);
  EXPECT_EQ(assinaturas.value("NOME_ESQUERDA").toString(), QString("DIRETOR"));
  xmldb::VerificaAssinatura(dm, assinaturas, "5");
  EXPECT_EQ(assinaturas.recordCount(), 0);
}

TEST_F(XmlDocumentos, NoDocumentGivesAnEmptySignatureBlock) {
  Tdm dm;
  ClientDataSet assinaturas;
  assinaturas.setFieldDefs(suite::signatureFields());
  // With neither a file nor a stored row, the set is still opened but stays empty and nothing is
  // stored.
  xmldb::VerificaAssinatura(dm, assinaturas, "1");
  EXPECT_TRUE(assinaturas.isActive());
  EXPECT_EQ(assinaturas.recordCount(), 0);
  EXPECT_EQ(linhasGuardadas(), 0);
}

// A file that cannot be taken stays where it is, unchanged, the user is told why, and the stored document
// (here entities 1 and 7) stays in use instead of being replaced or lost.
TEST_F(XmlDocumentos, AFileThatCannotBeTakenStaysInPlaceWithTheReasonAndTheStoredCopyStaysInUse) {
  struct Caso {
    const char* nome;
    std::function<void(const QString&)> prepara;
    const char* motivo;
  };
  // Each case damages the file in a different way, and motivo is the phrase the warning must
  // contain.
  std::vector<Caso> casos{
      {"damaged packet", [](const QString& c) { QFile f(c); f.open(QIODevice::WriteOnly); f.write("<DATAPACKET Ver"); },
       "não é um documento válido"},
      {"not XML", [](const QString& c) { QFile f(c); f.open(QIODevice::WriteOnly); f.write("\x00\xff garbage"); },
       "não é um documento válido"},
      {"empty", [](const QString& c) { QFile f(c); f.open(QIODevice::WriteOnly); }, "não é um documento válido"},
      {"a folder", [](const QString& c) { QDir().mkpath(c); }, "é uma pasta"},
  };
  if (geteuid() != 0)  // root reads every file: the permission case only shows for an ordinary user
    casos.push_back({"no read permission",
                     [this](const QString& c) {
                       // Writes a valid document and then removes its read permission, so only the
                       // permission blocks reading it.
                       deixaAssinatura("ASSINATURA_RELATORIO.XML");
                       QFile::setPermissions(c, QFileDevice::WriteOwner);
                     },
                     "sem permissão de leitura"});

  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A good file is stored first. Its retired copy is then deleted so that any new rename in this
    // case would show.
    deixaAssinatura("ASSINATURA_RELATORIO.XML");
    Tdm dm;
    ui::ScriptedUserInterface screen;
    ui::ScopedPort port(&screen);
    const QString arquivo = config::Retorna_Caminho("D") + "ASSINATURA_RELATORIO.XML";
    ClientDataSet guardada;
    xmldb::LOAD_XML_DB(dm, guardada, arquivo);  // stores entities 1 and 7
    ASSERT_EQ(guardada.recordCount(), 2);
    QFile::remove(pasta() + "_IMPORTADO_ASSINATURA_RELATORIO.XML");

    const QString caminho = pasta() + "ASSINATURA_RELATORIO.XML";
    caso.prepara(caminho);
    // Keeps the file's bytes, or nothing for a folder, to prove the file is left unchanged
    // afterwards.
    const QByteArray antes = QFileInfo(caminho).isDir() ? QByteArray() : [&] {
      QFile f(caminho);
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();

    ClientDataSet assinaturas;
    assinaturas.setFieldDefs(suite::signatureFields());
    // Entity 7 is still found, from the stored copy, though the folder's file is unreadable.
    xmldb::VerificaAssinatura(dm, assinaturas, "7");
    EXPECT_EQ(assinaturas.recordCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(caminho));
    EXPECT_FALSE(QFileInfo::exists(pasta() + "_IMPORTADO_ASSINATURA_RELATORIO.XML"));
    if (!QFileInfo(caminho).isDir()) {
      QFile f(caminho);
      // The comparison runs only if the file opens, which the permission case prevents until
      // later.
      if (f.open(QIODevice::ReadOnly)) EXPECT_EQ(f.readAll(), antes);
    }
    ASSERT_EQ(screen.messages.size(), 1);
    EXPECT_TRUE(screen.messages[0].text.contains(caso.motivo)) << screen.messages[0].text.toStdString();
    EXPECT_TRUE(screen.messages[0].text.contains(caminho));
    EXPECT_EQ(screen.messages[0].icon, ui::Icon::Warning);
    // Read permission is given back first so that the file or folder can be removed before the
    // next case.
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFileInfo(caminho).isDir() ? QDir(caminho).removeRecursively() : QFile::remove(caminho);
  }
}

}  // namespace
