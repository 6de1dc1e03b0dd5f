#include <gtest/gtest.h>

#include <QProcess>

// The desktop program answers --help, -h and --version on the terminal without opening a window: it
// does not even need a display.
TEST(Ajuda, HelpAndVersionOnTheTerminalWithoutADisplay) {
  QProcessEnvironment semTela = QProcessEnvironment::systemEnvironment();
  for (const char* variavel : {"DISPLAY", "WAYLAND_DISPLAY", "QUAX_PASTA_INI"}) semTela.remove(variavel);
  semTela.insert("QT_QPA_PLATFORM", "xcb");  // the platform of a desktop, whose display is missing here
  semTela.insert("LANG", "pt_BR.UTF-8");
  semTela.insert("LC_ALL", "pt_BR.UTF-8");
  struct Caso {
    QStringList argumentos;
    QString inicio;  // how the text on the standard output begins
  };
  const QList<Caso> casos = {
      {{"--help"}, "Gerador de Arquivos - SIOPE " QUAX_VERSAO "\n\nUso: siope [--pasta-ini PASTA] [USUARIO]\n"},
      {{"-h"}, "Gerador de Arquivos - SIOPE " QUAX_VERSAO "\n\nUso: siope [--pasta-ini PASTA] [USUARIO]\n"},
      {{"MARIA", "--help"}, "Gerador de Arquivos - SIOPE " QUAX_VERSAO "\n\nUso: siope"},
      {{"--version"}, "siope " QUAX_VERSAO "\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.argumentos.join(' ').toStdString());
    QProcess siope;
    siope.setProcessEnvironment(semTela);
    siope.start(QStringLiteral(QUAX_SIOPE), c.argumentos);
    ASSERT_TRUE(siope.waitForFinished(60000));
    EXPECT_EQ(siope.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(siope.exitCode(), 0) << siope.readAllStandardError().toStdString();
    const QString saida = QString::fromUtf8(siope.readAllStandardOutput());
    EXPECT_TRUE(saida.startsWith(c.inicio)) << saida.toStdString();
  }
}
