/*
 * Tests three rules of the main program without starting it. The first is how leArgumentos turns a
 * command line into an Argumentos value holding a folder, a user, an error text and the help and
 * version flags. The second is which states get their own parameter menu items, through
 * mostraParametrosDoEstado. The third is how legendaPrincipal builds the caption from the program
 * files found in a folder.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "GuiAmbiente.h"
#include "app/RegrasPrincipal.h"

using namespace principal;

TEST(Argumentos, UserAndConfigurationFolder) {
  struct Caso {
    QStringList args;
    QString pasta, usuario;
    bool erro;
    bool ajuda = false, versao = false;
  };
  // Help and version win over everything else on the line, even over a missing folder value. A
  // second user name is an error. A word beginning with "--" is never taken as the folder.
  const QList<Caso> casos = {
      {{}, "", "", false},
      {{"MARIA"}, "", "MARIA", false},
      {{"--pasta-ini", "/q/prog", "JOSE"}, "/q/prog", "JOSE", false},
      {{"JOSE", "--pasta-ini", "/q/prog"}, "/q/prog", "JOSE", false},
      {{"--pasta-ini=/q/prog"}, "/q/prog", "", false},
      {{"--pasta-ini"}, "", "", true},
      {{"--pasta-ini", ""}, "", "", true},
      {{"MARIA", "JOSE"}, "", "MARIA", true},
      {{"--usuario", "X"}, "", "", true},
      // Another option is never the folder.
      {{"--pasta-ini", "--usuario", "JOSE"}, "", "", true},
      {{"--help"}, "", "", false, true},
      {{"-h"}, "", "", false, true},
      {{"MARIA", "--pasta-ini", "/q/prog", "--help"}, "", "", false, true},
      {{"--pasta-ini", "--help"}, "", "", false, true},
      {{"--version"}, "", "", false, false, true},
      {{"MARIA", "--version"}, "", "", false, false, true},
  };
  for (const Caso& c : casos) {
    const Argumentos a = leArgumentos(c.args);
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // An empty erro means the line was accepted, and the message is printed when the expectation
    // fails.
    EXPECT_EQ(a.erro.isEmpty(), !c.erro) << a.erro.toStdString();
    EXPECT_EQ(a.ajuda, c.ajuda);
    EXPECT_EQ(a.versao, c.versao);
    // The folder and user are compared only for accepted plain runs, so the MARIA in the two-name
    // error case is never checked.
    if (c.erro || c.ajuda || c.versao) continue;
    EXPECT_EQ(a.pastaIni, c.pasta);
    EXPECT_EQ(a.usuario, c.usuario);
  }
}

TEST(MenusDoEstado, ParameterItemsOnlyWhereTheStateHasNoRuleOfItsOwn) {
  const QStringList comRegra = {"BA", "CE", "GO", "MT", "PA", "PI", "RR", "SP", "RS", "MS",
                                "MG", "AM", "AP", "RN", "PB", "MA", "RJ", "TO", "RO"};
  for (const QString& uf : comRegra) EXPECT_FALSE(mostraParametrosDoEstado(uf)) << uf.toStdString();
  // The match is case-sensitive: "sp" in lowercase, an empty code and the unknown "XX" all get the
  // parameter items.
  for (const QString& uf : {"AC", "AL", "DF", "ES", "PE", "PR", "SC", "SE", "", "XX", "sp"})
    EXPECT_TRUE(mostraParametrosDoEstado(uf)) << uf.toStdString();
}

TEST(Legenda, ExtendedOnlyBesideTheSuitesProgramFile) {
  QTemporaryDir pasta;
  EXPECT_EQ(legendaPrincipal(pasta.path(), "8.1.0.0"), kLegenda);

  const auto cria = [&](const QString& nome, const QDateTime& quando) {
    QFile f(pasta.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MZ");
    // Flushed before setting the time, so a pending write cannot land later and replace the
    // modification time.
    f.flush();
    f.setFileTime(quando, QFileDevice::FileModificationTime);
  };
  // Only the versioned file: the caption stays plain.
  cria("SIOPE_QUAX8_2018.EXE", QDateTime(QDate(2019, 3, 14), QTime(9, 30)));
  EXPECT_EQ(legendaPrincipal(pasta.path(), "8.1.0.0"), kLegenda);

  cria("SIOPE_QUAX8.EXE", QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
  // The caption takes the date of the versioned file (2019-03-14 09:30), not the newer program
  // file's, formatted in the system locale so the test holds under any language.
  const QString datada =
      QLocale::system().toString(QDateTime(QDate(2019, 3, 14), QTime(9, 30)), QLocale::ShortFormat);
  EXPECT_EQ(legendaPrincipal(pasta.path(), "8.1.0.0"),
            kLegenda + " - Atualizado dia " + datada + "   Versão : 8.1.0.0");

  // Without the versioned file the date of the program file itself is shown.
  QFile::remove(pasta.filePath("SIOPE_QUAX8_2018.EXE"));
  const QString propria = QLocale::system().toString(QDateTime(QDate(2020, 1, 2), QTime(8, 0)), QLocale::ShortFormat);
  EXPECT_EQ(legendaPrincipal(pasta.path(), "8.1.0.0"),
            kLegenda + " - Atualizado dia " + propria + "   Versão : 8.1.0.0");
}
