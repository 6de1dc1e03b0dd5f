/*
 * Runs the bimonthly generator end to end with a RelatoriosEmPdf sink and reads the resulting PDFs
 * back through poppler's pdfinfo and pdftotext. Before each test, the fixture loads the
 * municipality's 2018 revenue and expense, its 2019 budget and the SIOPE lists, and scripts every
 * question to Yes. executa and le turn each file into its metadata text and its laid-out text, and
 * temLinha matches expected pieces in order with blanks of any width between them. Other tests
 * cover answering No, the command-line path with its own answering port, the fixed answers of
 * RespostasDosRelatorios, and a report folder that cannot be created.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "Municipio.h"
#include "cli/Comandos.h"
#include "data/Tdm.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/checkreports/RelatoriosEmPdf.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"

namespace {

// Runs a program, waits up to 60 s, stores its exit code in *status and returns its standard
// output decoded as UTF-8; standard error is not returned.
QString executa(const QString& programa, const QStringList& args, int* status) {
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(60000);
  *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Both tools must be found on the executable search path; the PDF test skips itself when either is
// absent rather than failing.
bool temPoppler() {
  return !QStandardPaths::findExecutable("pdfinfo").isEmpty() && !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

// What poppler reads of a PDF: its information and its text laid out as printed.
struct Pdf {
  QString info;
  QString texto;
};

// Uses EXPECT rather than ASSERT, so a tool that fails records the failure but still returns what
// it read, and the caller's later checks still run and report.
Pdf le(const QString& arquivo) {
  Pdf pdf;
  int status = 0;
  pdf.info = executa("pdfinfo", {arquivo}, &status);
  EXPECT_EQ(status, 0) << arquivo.toStdString() << "\n" << pdf.info.toStdString();
  // -layout keeps the columns of a printed row side by side, which temLinha relies on; "-" sends
  // the text to standard output, where executa collects it.
  pdf.texto = executa("pdftotext", {"-layout", arquivo, "-"}, &status);
  EXPECT_EQ(status, 0) << arquivo.toStdString();
  return pdf;
}

// The line of `texto` holding these pieces in this order, blanks of any width between them.
bool temLinha(const QString& texto, const QStringList& pecas) {
  QStringList escapadas;
  for (const QString& p : pecas) escapadas << QRegularExpression::escape(p);
  // Each piece is escaped, so the dots, commas and minus signs in amounts such as "-40.000,00"
  // match literally; the anchors at both ends reject any other text before the first piece or
  // after the last.
  return QRegularExpression("(^|\\n)\\s*" + escapadas.join("\\s+") + "\\s*(\\n|$)").match(texto).hasMatch();
}

// The fixture municipality, bimester 1, "Imprimir Relatórios" ticked and every offer answered Yes.
class GeracaoComRelatorios : public ::testing::Test {
 public:
  // Loads the fixture's 2018 revenue and expense, its 2019 budget and the SIOPE lists, points the
  // screen's output at SIOPE.csv under the installation root, and ticks printing so the generator
  // offers the reports.
  GeracaoComRelatorios() {
    municipio = std::make_unique<Municipio>(inst);
    municipio->receitas2018();
    municipio->despesas2018();
    municipio->orcamento2019();
    municipio->listasSiope();
    tela.caminho = inst.root() + "SIOPE.csv";
    tela.imprimir = true;
    screen.defaultAnswer = ui::Yes;
  }

  // Declared first, so it is built before the constructor body uses root() for the municipality
  // and the CSV path.
  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
  ui::ScriptedUserInterface screen;
  // Declared after screen, so it is built from a live pointer and destroyed first, letting go of
  // the port before the scripted interface goes away.
  ui::ScopedPort port{&screen};
  TelaTeste tela;
};

}  // namespace

TEST_F(GeracaoComRelatorios, RunWritesTheFourReportsAsValidPdf) {
  if (!temPoppler()) GTEST_SKIP() << "poppler-utils not installed";
  const QString pasta = inst.root() + "saida/relatorios";  // created by the output
  RelatoriosEmPdf pdf(pasta);
  {
    Tdm dm;
    TdmGeradorBimestral gerador(dm);
    gerador.setDecimalSeparator(",");
    gerador.setReports(&pdf);
    // && short-circuits, so GERA_ARQUIVO runs only when the screen checks pass; on failure, the
    // scripted screen's texts are printed to show why.
    ASSERT_TRUE(gerador.VERIFICA_TELA(tela) && gerador.GERA_ARQUIVO(tela)) << screen.texts().join(" / ").toStdString();
  }
  EXPECT_EQ(screen.messages.last().text, QString("Arquivos Gerados Com Sucesso!"));
  EXPECT_TRUE(pdf.falhas().isEmpty()) << pdf.falhas().join(" / ").toStdString();
  const QDir dir(pasta);
  // ASSERT stops the test when a file is missing, because every read below opens these paths; the
  // two lists of what was not imported come before the two check reports.
  ASSERT_EQ(pdf.arquivos(), QStringList({dir.filePath("RECEITAS_NAO_IMPORTADAS.pdf"),
                                          dir.filePath("DESPESAS_NAO_IMPORTADAS.pdf"), dir.filePath("RECEITA.pdf"),
                                          dir.filePath("DESPESA.pdf")}));

  const Pdf recNao = le(dir.filePath("RECEITAS_NAO_IMPORTADAS.pdf"));
  EXPECT_TRUE(recNao.info.contains(QRegularExpression("Title:\\s+Lista das Receitas que Não Foram Importadas para o SIOPE\\n")))
      << recNao.info.toStdString();
  EXPECT_TRUE(recNao.info.contains(QRegularExpression("Author:\\s+Vandrel Duzoravod Dorir Zuru. - Software\\n")));
  EXPECT_TRUE(recNao.info.contains(QRegularExpression("Page size:\\s+842 x 595 pts")));  // landscape A4
  EXPECT_TRUE(recNao.info.contains(QRegularExpression("Metadata Stream:\\s+yes")));      // PDF/A metadata
  EXPECT_TRUE(temLinha(recNao.texto, {"Prefeitura Municipal de Modelandia"})) << recNao.texto.toStdString();
  EXPECT_TRUE(temLinha(recNao.texto, {"Código da Receita", "Descrição da Receita", "Previsão Atualizada 2018",
                                      "Receitas Realizadas 2018", "Receitas Orçadas 2019"}))
      << recNao.texto.toStdString();
  // A group header line carries its group's sums: 12.000,00 and 500,00, with the budget column at
  // zero.
  EXPECT_TRUE(temLinha(recNao.texto, {"7", "RECEITAS CORRENTES INTRA-ORÇAMENTÁRIAS", "12.000,00", "500,00", "0,00"}))
      << recNao.texto.toStdString();
  // An amount the document leaves empty prints nothing; the sums count it as zero.
  EXPECT_TRUE(temLinha(recNao.texto, {"472102901000", "Contribuição Patronal Intra", "12.000,00", "500,00"}))
      << recNao.texto.toStdString();

  const Pdf depNao = le(dir.filePath("DESPESAS_NAO_IMPORTADAS.pdf"));
  // The amount headers are the year captions, four for 2018 and one for 2019, each printed under
  // its column.
  EXPECT_TRUE(temLinha(depNao.texto, {"Código da Despesa", "Descrição da Receita", "2018", "2018", "2018", "2018", "2019"}))
      << depNao.texto.toStdString();
  EXPECT_TRUE(temLinha(depNao.texto, {"33390300000", "Material de Consumo", "5.000,00", "2.000,00", "2.000,00",
                                      "2.000,00"}))
      << depNao.texto.toStdString();

  // The check reports: the CSV's values, signed; deductions negative.
  const Pdf receita = le(dir.filePath("RECEITA.pdf"));
  EXPECT_TRUE(temLinha(receita.texto, {"RECEITA"}));
  EXPECT_TRUE(temLinha(receita.texto, {"Codigo", "Descrição", "Previsão Realizada 2018", "Receitas Realizadas 2018",
                                       "Receitas Orçadas 2019"}))
      << receita.texto.toStdString();
  EXPECT_TRUE(temLinha(receita.texto, {"9", "DEDUÇÕES DA RECEITA CORRENTE"})) << receita.texto.toStdString();
  // A deduction row keeps the CSV's sign, so its amounts print negative.
  EXPECT_TRUE(temLinha(receita.texto, {"49511120100", "IPTU", "-40.000,00", "-12.000,00"}))
      << receita.texto.toStdString();
  // The group's footer repeats the sums of its rows; the single deduction row gives -40.000,00 and
  // -12.000,00.
  EXPECT_TRUE(temLinha(receita.texto, {"Total", "-40.000,00", "-12.000,00", "0,00"})) << receita.texto.toStdString();
  // The footer's page total must be a real count of at least one page.
  EXPECT_FALSE(receita.texto.contains("Página 1 de 0"));
  EXPECT_TRUE(receita.texto.contains(QRegularExpression("Página 1 de [1-9]")));

  const Pdf despesa = le(dir.filePath("DESPESA.pdf"));
  EXPECT_TRUE(temLinha(despesa.texto, {"DESPESA"}));
  EXPECT_TRUE(temLinha(despesa.texto, {"Dotação Atualizada", "Desp. Empenhadas", "Desp. Liquidadas", "Desp. Pagas",
                                       "Despesa Orçadas"}))
      << despesa.texto.toStdString();
  EXPECT_TRUE(temLinha(despesa.texto, {"33190110000", "Vencimentos e Vantagens Fixas", "131.000,00", "55.000,00",
                                       "45.000,00", "39.000,00"}))
      << despesa.texto.toStdString();
}

TEST_F(GeracaoComRelatorios, AnsweringNoWritesOnlyTheCheckReports) {
  // No declines both offers to view the unimported lists, so only the two check reports are
  // written.
  screen.defaultAnswer = ui::No;
  RelatoriosEmPdf pdf(inst.root() + "relatorios");
  Tdm dm;
  TdmGeradorBimestral gerador(dm);
  gerador.setReports(&pdf);
  ASSERT_TRUE(gerador.VERIFICA_TELA(tela) && gerador.GERA_ARQUIVO(tela));
  const QDir dir(inst.root() + "relatorios");
  EXPECT_EQ(pdf.arquivos(), QStringList({dir.filePath("RECEITA.pdf"), dir.filePath("DESPESA.pdf")}));
  // entryList sorts by name, hence DESPESA before RECEITA; the check shows that no other file
  // reached the folder.
  EXPECT_EQ(dir.entryList(QDir::Files), QStringList({"DESPESA.pdf", "RECEITA.pdf"}));
}

TEST_F(GeracaoComRelatorios, CommandLineAcceptsOnlyTheReportOffersAndListsTheFiles) {
  comandos::OpcoesGerar opcoes;
  opcoes.bimestre = 1;
  opcoes.saida = inst.root() + "SIOPE.csv";
  opcoes.relatorios = inst.root() + "pdf";
  QString saida;
  QTextStream out(&saida);
  // gerar returns 0 on success and writes one line per file it produced into saida through the
  // stream.
  ASSERT_EQ(comandos::gerar(opcoes, out), 0) << saida.toStdString();
  const QDir dir(inst.root() + "pdf");
  // Each report is announced as it is saved, the two unimported lists first, then the two check
  // reports, and the CSV line comes last.
  EXPECT_EQ(saida.split('\n', Qt::SkipEmptyParts),
            QStringList({"Relatório gravado: " + dir.filePath("RECEITAS_NAO_IMPORTADAS.pdf"),
                         "Relatório gravado: " + dir.filePath("DESPESAS_NAO_IMPORTADAS.pdf"),
                         "Relatório gravado: " + dir.filePath("RECEITA.pdf"),
                         "Relatório gravado: " + dir.filePath("DESPESA.pdf"),
                         "Arquivo do SIOPE gerado: " + QDir(inst.root()).filePath("SIOPE.csv")}));
  EXPECT_TRUE(screen.messages.isEmpty());  // the command line's own port answered while it ran
}

// The command line answers only the two offers to view a report with Yes; any other Yes/No
// question gets No, and a message offering only Ok gets Ok.
TEST(RespostasDosRelatorios, YesOnlyToTheReportOffers) {
  // The offer texts use \r as their line break and must match the generator's wording exactly to
  // be recognised.
  const QString receitas = "Existem Receitas Que Não Serão Importadas Automáticamente!\rEssas Receitas Terão Que Ser "
                           "Cadastradas Manualmente!\r\rDeseja Visualizar o Relatório Com Essas Receitas e Seus "
                           "Respectivos Valores?";
  const QString despesas = "Existem Despesas Que Não Serão Importadas Automáticamente!\rEssas Despesas Terão Que Ser "
                           "Cadastradas Manualmente!\r\rDeseja Visualizar o Relatório Com Essas Despesas e Seus "
                           "Respectivos Valores?";
  struct Caso {
    QString texto;
    ui::Buttons botoes;
    ui::Button resposta;
  };
  const Caso casos[] = {
      {receitas, ui::Yes | ui::No, ui::Yes},
      {despesas, ui::Yes | ui::No, ui::Yes},
      {"Deseja substituir o arquivo?", ui::Yes | ui::No, ui::No},
      {"Não existe dados a ser impressos!", ui::Ok, ui::Ok},
  };
  comandos::RespostasDosRelatorios respostas;
  for (const Caso& c : casos) {
    ui::Message m;
    m.text = c.texto;
    m.title = "Atenção";
    // The icon follows the buttons: Question when Yes is offered, Warning otherwise.
    m.icon = c.botoes & ui::Yes ? ui::Icon::Question : ui::Icon::Warning;
    m.buttons = c.botoes;
    EXPECT_EQ(respostas.showMessage(m), c.resposta) << c.texto.toStdString();
  }
}

// A plain file named "ocupado" stands where the folder's parent would be, so creating the report
// folder must fail and the constructor must throw AppError; FAIL is reached only when nothing is
// thrown.
TEST(RelatoriosEmPdf, AFolderThatCannotBeCreatedIsRefusedBeforeTheRun) {
  QTemporaryDir tmp;
  QFile arquivo(tmp.filePath("ocupado"));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.close();
  try {
    RelatoriosEmPdf pdf(tmp.filePath("ocupado/relatorios"));
    FAIL() << "a folder under a file cannot exist";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().startsWith("Não foi possível criar a pasta dos relatórios: ")) << e.message().toStdString();
  }
}
