// The command line's conventions, on the real program: every command answers --help and -h with its own
// usage, the program answers --help and --version, and a word that begins with "--" is never taken as a
// value (a path, a name): each such command line is a usage error that creates nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Resultado {
  int status = -1;
  QString saida, erros;
};

// Runs siope-gerador in `pasta` (relative names land there), under Brazilian settings.
Resultado roda(const QStringList& argumentos, const QString& pasta) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LANG", "pt_BR.UTF-8");
  env.insert("LC_ALL", "pt_BR.UTF-8");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("QUAX_PASTA_INI");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(pasta);
  p.start(QStringLiteral(SIOPE_GERADOR), argumentos);
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

QStringList conteudo(const QString& pasta) {
  return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The commands whose usage lines a text shows ("  siope-gerador gerar ..."), in order, joined by commas.
std::string comandosNoUso(const QString& texto) {
  static const QRegularExpression linha(QStringLiteral("^\\s+siope-gerador (relatorio (?:receita|despesa)|\\S+)"),
                                        QRegularExpression::MultilineOption);
  QStringList comandos;
  for (auto m = linha.globalMatch(texto); m.hasNext();) {
    const QString comando = m.next().captured(1);
    if (!comandos.contains(comando)) comandos << comando;
  }
  return comandos.join(',').toStdString();
}

}  // namespace

TEST(Convencoes, EveryCommandAnswersHelpWithItsOwnUsageAndDoesNothingElse) {
  struct Caso {
    QStringList argumentos;
    QStringList usos;  // the usage lines shown, by command
  };
  const QList<Caso> casos = {
      {{"gerar"}, {"gerar"}},
      {{"verificar"}, {"verificar"}},
      {{"caminhos"}, {"caminhos"}},
      {{"contexto"}, {"contexto"}},
      {{"demo"}, {"demo"}},
      {{"demo", "saida"}, {"demo"}},
      {{"relacionar"}, {"relacionar"}},
      {{"relacionar", "receita", "--gravar"}, {"relacionar"}},
      {{"relatorio"}, {"relatorio receita", "relatorio despesa"}},
      {{"relatorio", "receita"}, {"relatorio receita"}},
      {{"relatorio", "despesa"}, {"relatorio despesa"}},
      {{"log-impressao"}, {"log-impressao"}},
      {{"layouts"}, {"layouts"}},
      {{"gerar", "--bimestre", "6", "--saida", "x.csv"}, {"gerar"}},
  };
  for (const Caso& c : casos) {
    for (const char* ajuda : {"--help", "-h"}) {
      const QStringList argumentos = c.argumentos + QStringList{ajuda};
      SCOPED_TRACE(argumentos.join(' ').toStdString());
      QTemporaryDir pasta;
      const Resultado r = roda(argumentos, pasta.path());
      EXPECT_EQ(r.status, 0) << r.erros.toStdString();
      EXPECT_TRUE(r.saida.contains("Uso:")) << r.saida.toStdString();
      EXPECT_EQ(comandosNoUso(r.saida), c.usos.join(',').toStdString()) << r.saida.toStdString();
      EXPECT_EQ(r.erros.toStdString(), "");
      EXPECT_EQ(conteudo(pasta.path()).join(',').toStdString(), "") << "nothing is created";
    }
  }
}

TEST(Convencoes, TheProgramAnswersHelpAndVersion) {
  QTemporaryDir pasta;
  for (const char* ajuda : {"--help", "-h"}) {
    const Resultado r = roda({ajuda}, pasta.path());
    EXPECT_EQ(r.status, 0) << ajuda << r.erros.toStdString();
    EXPECT_EQ(comandosNoUso(r.saida),
              "gerar,verificar,caminhos,contexto,demo,relacionar,relatorio receita,relatorio despesa,log-impressao,"
              "layouts,COMANDO,--version")  // every command, then how to ask a command's usage and the version
        << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains("desconhecido")) << r.saida.toStdString();
  }
  const Resultado versao = roda({"--version"}, pasta.path());
  EXPECT_EQ(versao.status, 0);
  EXPECT_EQ(versao.saida.toStdString(), "siope-gerador " QUAX_VERSAO "\n");
  EXPECT_EQ(conteudo(pasta.path()).join(',').toStdString(), "");
}

TEST(Convencoes, AWordThatBeginsWithTwoDashesIsNeverAValue) {
  // No installation behind --pasta-ini: a command line taken as valid goes on and fails otherwise, or
  // writes where the word names.
  QTemporaryDir pasta;
  const QString ini = pasta.filePath("prog");
  const QList<QStringList> casos = {
      {"demo", "--nova"},
      {"demo", "--escala", "2", "--"},
      {"demo", "--escala", "--nova"},
      {"caminhos", "--pasta-ini", "--nova"},
      {"gerar", "--pasta-ini", ini, "--bimestre", "6", "--saida", "--sem-receitas"},
      {"gerar", "--pasta-ini", ini, "--bimestre", "6", "--saida", "s.csv", "--relatorios", "--sem-despesas"},
      {"gerar", "--pasta-ini", ini, "--bimestre", "6", "--saida", "s.csv", "--usuario", "--sem-despesas"},
      {"verificar", "--pasta-ini", ini, "--bimestre", "6", "--empresa", "--sem-receitas"},
      {"relatorio", "receita", "--pasta-ini", ini, "--de", "01/01/2018", "--ate", "31/12/2018", "--titulo", "--pdf",
       "r.pdf"},
      {"relatorio", "receita", "--pasta-ini", ini, "--de", "01/01/2018", "--ate", "31/12/2018", "--pdf", "--r.pdf"},
      {"relatorio", "despesa", "--pasta-ini", ini, "--de", "01/01/2018", "--ate", "31/12/2018", "--pdf",
       "--sem-fichas"},
      {"relacionar", "receita", "--pasta-ini", ini, "--exportar", "--gravar"},
      {"log-impressao", "--pasta-ini", ini, "--usuario", "--de", "01/01/2018"},
      {"log-impressao", "--pasta-ini", ini, "--usuario", "--maria"},
      {"layouts", "--pasta-ini", ini, "--relatorio", "despesa", "--exportar", "Padrão", "--original"},
      {"layouts", "--pasta-ini", ini, "--relatorio", "receita", "--copiar", "--x", "Novo"},
  };
  for (const QStringList& argumentos : casos) {
    SCOPED_TRACE(argumentos.join(' ').toStdString());
    QTemporaryDir aqui;
    const Resultado r = roda(argumentos, aqui.path());
    EXPECT_EQ(r.status, 2) << r.saida.toStdString() << r.erros.toStdString();
    EXPECT_FALSE(r.erros.isEmpty());
    EXPECT_EQ(conteudo(aqui.path()).join(',').toStdString(), "") << "nothing is created";
  }
}
