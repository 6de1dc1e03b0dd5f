// siope-gerador relatorio receita: the same report as the window, to PDF and XLSX, with usage errors.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include "MunicipioReceita.h"
#include "TestInstallation.h"
#include "cli/ComandoRelatorioReceita.h"
#include "cli/Saida.h"
#include "platform/ui/UserInterface.h"

using namespace municipio_receita;

namespace {

// Runs an external tool and returns what it wrote to standard output, decoded as UTF-8. It waits
// at most 60 seconds, and a nonzero exit code fails the current test with the program's name while
// still returning whatever output was read.
QString executa(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(60000);
  EXPECT_EQ(p.exitCode(), 0) << programa.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// True when the program is on the search path, so tests needing a missing tool are skipped instead
// of failing.
bool tem(const char* programa) { return !QStandardPaths::findExecutable(programa).isEmpty(); }

// The line of a pdftotext page holding these pieces in this order, blanks of any width between them.
bool temLinha(const QString& texto, const QStringList& pecas) {
  QStringList escapadas;
  // Each piece is escaped, so characters such as "." or "," inside money values and names match
  // literally.
  for (const QString& p : pecas) escapadas << QRegularExpression::escape(p);
  // For {"TOTAL", "1,00"} the pattern is (^|\n)\s*TOTAL\s+1,00\s*(\n|$). The pieces must follow a
  // line start in this order, with only blanks between them, and end at a line end or the end of
  // the text.
  return QRegularExpression("(^|\\n)\\s*" + escapadas.join("\\s+") + "\\s*(\\n|$)").match(texto).hasMatch();
}

// The five money columns of a total row in print order: the initial, current, month and
// accumulated values, then saldo(). Each is formatted by moeda so it compares with the text
// pdftotext extracts.
QStringList totais(const Totais& t) { return {moeda(t.inicial), moeda(t.atual), moeda(t.mes), moeda(t.acumulado), moeda(t.saldo())}; }

class LinhaDeComando : public ::testing::Test {
 protected:
  void SetUp() override { grava(inst); }
  // Runs the command in this process with these arguments, appends what it prints to saida and
  // returns its exit status.
  int roda(const QStringList& args) {
    QTextStream out(&saida);
    return comandos::relatorioReceita(args, out);
  }
  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
  QString saida;
};

TEST_F(LinhaDeComando, PdfWithLevelsAndOneEntity) {
  if (!tem("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = inst.root() + "receita.pdf";
  // Grouped by entity and then N1: the row of each entity and the TOTAL row must carry sums that
  // soma computes separately from the fichas.
  ASSERT_EQ(roda({"--de", "01/03/2018", "--ate", "30/06/2018", "--agrupar", "entidade,n1", "--pdf", pdf}), 0)
      << saida.toStdString();
  EXPECT_TRUE(saida.contains("Relatório gravado: " + pdf));
  const QString texto = executa("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(temLinha(texto, QStringList{"1", "PREFEITURA DE TESTE"} + totais(soma([](const Ficha& f) { return f.empresa == 1; }))))
      << texto.toStdString();
  EXPECT_TRUE(temLinha(texto, QStringList{"2", "CAMARA DE TESTE"} + totais(soma([](const Ficha& f) { return f.empresa == 2; }))));
  EXPECT_TRUE(temLinha(texto, QStringList{"TOTAL"} + totais(soma([](const Ficha&) { return true; }))));

  // The same PDF path is written again, restricted to entity 2, so its TOTAL row must equal entity
  // 2's sums alone.
  ASSERT_EQ(roda({"--de", "01/03/2018", "--ate", "30/06/2018", "--agrupar", "N1", "--empresa", "2", "--pdf", pdf}), 0);
  const QString entidade = executa("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(temLinha(entidade, QStringList{"TOTAL"} + totais(soma([](const Ficha& f) { return f.empresa == 2; }))))
      << entidade.toStdString();
}

TEST_F(LinhaDeComando, SpreadsheetOpens) {
  if (!tem("unzip")) GTEST_SKIP() << "unzip is not installed";
  const QString xlsx = inst.root() + "receita.xlsx";
  ASSERT_EQ(roda({"--de", "01/03/2018", "--ate", "30/06/2018", "--xlsx", xlsx}), 0) << saida.toStdString();
  // An XLSX is a zip archive. The first worksheet in its listing and the label text in its shared
  // strings show that the file is a real spreadsheet.
  EXPECT_TRUE(executa("unzip", {"-l", xlsx}).contains("xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(executa("unzip", {"-p", xlsx, "xl/sharedStrings.xml"}).contains("RECEITAS CORRENTES"));
}

TEST_F(LinhaDeComando, UsageErrorsAndRefusals) {
  const QString pdf = inst.root() + "x.pdf";
  struct Caso {
    QStringList args;
    int status;
  };
  // The first eight cases are usage errors: the impossible date 31/02, a two-digit year, the
  // unknown level N12, no output file, two outputs, --empresa together with --grupo, --sem-fichas,
  // and an empresa that is not a number. Only an unknown layout name is a data error.
  const QList<Caso> casos = {
      {{"--de", "31/02/2018", "--ate", "30/06/2018", "--pdf", pdf}, UsoErrado},
      {{"--de", "01/03/2018", "--ate", "30/6/18", "--pdf", pdf}, UsoErrado},
      {{"--de", "01/03/2018", "--ate", "30/06/2018", "--agrupar", "N1,N12", "--pdf", pdf}, UsoErrado},
      {{"--de", "01/03/2018", "--ate", "30/06/2018"}, UsoErrado},
      {{"--de", "01/03/2018", "--ate", "30/06/2018", "--pdf", pdf, "--xlsx", pdf}, UsoErrado},
      {{"--de", "01/03/2018", "--ate", "30/06/2018", "--empresa", "1", "--grupo", "1", "--pdf", pdf}, UsoErrado},
      {{"--de", "01/03/2018", "--ate", "30/06/2018", "--sem-fichas", "--pdf", pdf}, UsoErrado},
      {{"--de", "01/03/2018", "--ate", "30/06/2018", "--empresa", "1;DROP", "--pdf", pdf}, UsoErrado},
      {{"--de", "01/03/2018", "--ate", "30/06/2018", "--layout", "Nenhum", "--pdf", pdf}, ErroDeDados},
  };
  for (const Caso& c : casos) EXPECT_EQ(roda(c.args), c.status) << c.args.join(' ').toStdString();
  // No case may have written the PDF, so each refusal comes before any output.
  EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
