/*
 * Tests report layouts without a printer. Each test fills a ClientDataSet, has a relatorios::
 * function build a report::Report, lays it out and renders it into a RecordingBackend, then
 * compares the printed lines, whose texts are joined with " | ". corpo drops the footers, which
 * carry the print date, and juntaContinuacoes rejoins a text that wrapped within one column. The
 * cases cover grouping with sums, captions reached by name, text fitting measured at 1200 dpi, the
 * error report's paging, and a screen sink that reports failures instead of stopping.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <memory>

#include "generator/DocumentosTrabalho.h"
#include "generator/checkreports/RelatorioErros.h"
#include "generator/checkreports/RelatoriosNaTela.h"
#include "generator/checkreports/RelatoriosSiope.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/reportengine/Layout.h"
#include "platform/reportengine/Print.h"
#include "platform/reportengine/Render.h"
#include "platform/ui/UserInterface.h"

using report::RecordingBackend;

namespace {

const QString kDespesasProprias = QStringLiteral("DESPESAS PRÓPRIAS CUSTEADAS COM IMPOSTOS E TRANSFERÊNCIA");
const QString kIntra = QStringLiteral("RECEITAS CORRENTES INTRA-ORÇAMENTÁRIAS");
const QString kDeducoes = QStringLiteral("DEDUÇÕES DA RECEITA CORRENTE");
const QStringList kLegendasReceita = {"Previsão Atualizada 2018", "Receitas Realizadas 2018", "Receitas Orçadas 2019"};
const QStringList kAnos = {"2018", "2018", "2018", "2018", "2019"};

// Creates a named data set with the given fields and appends each row in field order, then merges
// the change log so the rows are the set's base content rather than pending edits.
std::unique_ptr<ClientDataSet> conjunto(const FieldDefs& campos, const QList<QVariantList>& linhas) {
  auto cds = std::make_unique<ClientDataSet>(QStringLiteral("cdsTeste"));
  cds->setFieldDefs(campos);
  cds->createDataSet();
  for (const QVariantList& l : linhas) cds->appendRecord(l);
  cds->mergeChangeLog();
  return cds;
}

// Lays out, then renders; the document is moved into guarda only after render has used it, so
// callers can still read its page width.
RecordingBackend grava(const report::Report& r, report::Document* guarda = nullptr) {
  report::Document d = report::layout(r);
  RecordingBackend rec;
  report::render(d, rec);
  if (guarda) *guarda = std::move(d);
  return rec;
}

// Footer lines begin with "Impresso em " followed by the print time, which differs on every run.
bool rodape(const QString& linha) { return linha.startsWith(QStringLiteral("Impresso em ")); }

// Printed lines without the page footers, which carry the print date.
QStringList corpo(const RecordingBackend& rec) {
  QStringList out;
  for (const QString& l : rec.lineTexts())
    if (!rodape(l)) out << l;
  return out;
}

// Printed lines without page footers, a text broken into lines inside column `x` (mm from the page's
// edge) joined back into the line it starts on.
QStringList juntaContinuacoes(const RecordingBackend& rec, double x) {
  QList<QStringList> linhas;
  QList<int> coluna;  // where column x is in each kept line, -1 when it has none
  for (const auto& l : rec.lines()) {
    if (rodape(l.joined())) continue;
    // A line counts as a continuation only when it has entries and every one of them starts at x,
    // within 0.01 mm.
    bool continuacao = !l.entries.empty();
    for (const auto& e : l.entries) continuacao = continuacao && std::abs(e.rect.left() - x) < 0.01;
    // A continuation is appended, after a blank, to the text of the kept line's entry at x; if the
    // kept line had no entry at x, the continuation stays a line of its own.
    if (continuacao && !linhas.isEmpty() && coluna.last() >= 0) {
      linhas.last()[coluna.last()] += ' ' + l.texts.join(' ');
      continue;
    }
    int at = -1;
    // at keeps the last entry starting at x, which later continuations are joined to.
    for (size_t i = 0; i < l.entries.size(); ++i)
      if (std::abs(l.entries[i].rect.left() - x) < 0.01) at = int(i);
    linhas << l.texts;
    coluna << at;
  }
  QStringList out;
  for (const QStringList& l : linhas) out << l.join(" | ");
  return out;
}

// Unrelated revenue in no particular order: two rows of group "1", a code of no known group, the
// intra-budget group and a deduction.
std::unique_ptr<ClientDataSet> receitasNaoRelacionadas() {
  // Each row ends with its three amounts; the row with code 461000000000 has an empty group code
  // and name.
  return conjunto(documentos::camposReceitaNaoRelacionada(),
                  {
                      {"V", "1", "1", "495111201000", "Dedução IPTU", "9", kDeducoes, -40000.0, -12000.0, 0.0},
                      {"V", "1", "1", "411120101000", "IPTU", "1", "RECEITAS CORRENTES", 155000.0, 40000.5, 0.0},
                      {"V", "1", "1", "461000000000", "Outra", "", "", 10.0, 20.0, 30.0},
                      {"V", "1", "1", "472102901000", "Contribuição Patronal Intra", "7", kIntra, 12000.0, 500.0, 1.0},
                      {"V", "1", "1", "411130301000", "ITBI", "1", "RECEITAS CORRENTES", 30000.0, 3000.0, 1234567.891},
                  });
}

}  // namespace

TEST(ReceitasNaoImportadas, GroupHeadersCarryTheirSumsBeforeTheirRows) {
  auto dados = receitasNaoRelacionadas();
  auto r = relatorios::receitasNaoImportadas(*dados, kLegendasReceita);
  // The page is turned to landscape, while paperWidth still gives the A4 sheet's short side.
  EXPECT_TRUE(r->page.landscape);
  EXPECT_EQ(r->page.paperWidth, 210);
  const RecordingBackend rec = grava(*r);
  ASSERT_EQ(rec.pages, 1);
  // Rows come out in code order, 411…, 461…, 472…, 495…, each group's header placed before its
  // first row. Group 1 sums 155.000 + 30.000 = 185.000 and 40.000,50 + 3.000 = 43.000,50;
  // 1.234.567,891 prints rounded to 1.234.567,89.
  const QStringList esperado = {
      "Lista das Receitas que Não Foram Importadas para o SIOPE",
      "Prefeitura Municipal de Modelandia",
      "Código da Receita | Descrição da Receita | Previsão Atualizada 2018 | Receitas Realizadas 2018 | Receitas "
      "Orçadas 2019",
      "1 | RECEITAS CORRENTES | 185.000,00 | 43.000,50 | 1.234.567,89",
      "411120101000 | IPTU | 155.000,00 | 40.000,50 | 0,00",
      "411130301000 | ITBI | 30.000,00 | 3.000,00 | 1.234.567,89",
      "10,00 | 20,00 | 30,00",  // a code of no known group is listed under an empty group
      "461000000000 | Outra | 10,00 | 20,00 | 30,00",
      "7 | RECEITAS CORRENTES INTRA-ORÇAMENTÁRIAS | 12.000,00 | 500,00 | 1,00",
      "472102901000 | Contribuição Patronal Intra | 12.000,00 | 500,00 | 1,00",
      "9 | DEDUÇÕES DA RECEITA CORRENTE | -40.000,00 | -12.000,00 | 0,00",
      "495111201000 | Dedução IPTU | -40.000,00 | -12.000,00 | 0,00",
  };
  EXPECT_EQ(corpo(rec), esperado);

  const auto linhas = rec.lines();
  const auto& titulo = linhas[0].entries[0];
  EXPECT_TRUE(titulo.font.bold && titulo.font.italic);
  // Group sums are bold amounts, the rows' amounts are not.
  EXPECT_TRUE(linhas[3].entries[2].font.bold);
  EXPECT_TRUE(linhas[3].entries[2].numeric);
  EXPECT_DOUBLE_EQ(linhas[3].entries[2].number, 185000.0);
  EXPECT_FALSE(linhas[4].entries[2].font.bold);
  // Each group header sits in its framed box.
  int caixas = 0;
  // Counts rectangles drawn with a pen, one framed box for each of the four group headers.
  for (const auto& e : rec.entries) caixas += e.kind == report::ItemKind::Rect && e.penWidth > 0;
  EXPECT_EQ(caixas, 4);
  // Page footer: print date and page count.
  const QString ultima = rec.lineTexts().last();
  // The last line is the footer, checked only for its shape, since the date changes.
  EXPECT_TRUE(QRegularExpression("^Impresso em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d \\| Página 1 de 1$")
                  .match(ultima)
                  .hasMatch())
      << ultima.toStdString();
}

TEST(DespesasNaoImportadas, CaptionsOverTheirYearsAndSumsPerSubFunction) {
  // Rows in no order; the report reads them by PLANILHA, SUBFUNCAO, CODIGO ("1400" < "32" < "771").
  auto dados = conjunto(documentos::camposDespesaNaoRelacionada(),
                        {
                            {"V", "1", "771", "361", "33390300000", "Material de Consumo", "361", QVariant(),
                             kDespesasProprias, 5000.0, 2000.0, 2000.0, 2000.0, 0.0},
                            {"V", "1", "1400", "365", "33190110000", "Vencimentos e Vantagens Fixas", "365", QVariant(),
                             kDespesasProprias, 3000.0, 0.0, 0.0, 0.0, 9000.0},
                            {"V", "1", "32", "361", "33190110000", "Vencimentos e Vantagens Fixas", "361", QVariant(),
                             kDespesasProprias, 60000.0, 10000.0, 0.0, 0.0, 0.0},
                        });
  // Years go to the captions over the amount columns, in the order given.
  auto r = relatorios::despesasNaoImportadas(*dados, kAnos);
  const RecordingBackend rec = grava(*r);
  // Group 361 sums its two rows: 60.000 + 5.000 = 65.000 and 10.000 + 2.000 = 12.000.
  const QStringList esperado = {
      "Lista das Despesas que Não Foram Importadas para o SIOPE",
      "Prefeitura Municipal de Modelandia",
      "Dotacação Atualizada | Desp. Empenhadas | Desp. Liquidadas | Desp. Pagas | Despesa Orçadas",
      "Código da Despesa | Descrição da Receita | 2018 | 2018 | 2018 | 2018 | 2019",
      "365 | " + kDespesasProprias + " | 3.000,00 | 0,00 | 0,00 | 0,00 | 9.000,00",
      "33190110000 | Vencimentos e Vantagens Fixas | 3.000,00 | 0,00 | 0,00 | 0,00 | 9.000,00",
      "361 | " + kDespesasProprias + " | 65.000,00 | 12.000,00 | 2.000,00 | 2.000,00 | 0,00",
      "33190110000 | Vencimentos e Vantagens Fixas | 60.000,00 | 10.000,00 | 0,00 | 0,00 | 0,00",
      "33390300000 | Material de Consumo | 5.000,00 | 2.000,00 | 2.000,00 | 2.000,00 | 0,00",
  };
  // The group's name is printed whole, over as many lines as its column needs.
  EXPECT_EQ(juntaContinuacoes(rec, 10 + 14), esperado);
}

TEST(ConferenciaReceita, GroupsWithTotalsAndDeductionsNegative) {
  auto dados = conjunto(documentos::camposRelatorioReceita(),
                        {
                            {"V", "1", "1", "495111201000", "IPTU", "9", kDeducoes, -40000.0, -12000.0, -25000.0},
                            {"V", "1", "1", "411120101000", "IPTU", "1", "RECEITAS CORRENTES", 156000.0, 60000.5, 120000.0},
                            {"V", "1", "1", "472102901000", "Contribuição Patronal Intra", "7", kIntra, 12000.0, 500.0, 0.0},
                            {"V", "1", "1", "411130301000", "ITBI", "1", "RECEITAS CORRENTES", 30000.0, 3000.0, 0.0},
                        });
  auto r = relatorios::conferenciaReceita(
      *dados, {"Previsão Realizada 2018", "Receitas Realizadas 2018", "Receitas Orçadas 2019"});
  const RecordingBackend rec = grava(*r);
  // Each group gets a header without amounts and a Total footer; group 1 sums to 156.000 + 30.000
  // = 186.000, and the deduction group stays negative.
  const QStringList esperado = {
      "RECEITA",
      "Codigo | Descrição | Previsão Realizada 2018 | Receitas Realizadas 2018 | Receitas Orçadas 2019",
      "1 | RECEITAS CORRENTES",
      "411120101000 | IPTU | 156.000,00 | 60.000,50 | 120.000,00",
      "411130301000 | ITBI | 30.000,00 | 3.000,00 | 0,00",
      "Total | 186.000,00 | 63.000,50 | 120.000,00",
      "7 | RECEITAS CORRENTES INTRA-ORÇAMENTÁRIAS",
      "472102901000 | Contribuição Patronal Intra | 12.000,00 | 500,00 | 0,00",
      "Total | 12.000,00 | 500,00 | 0,00",
      "9 | DEDUÇÕES DA RECEITA CORRENTE",
      "495111201000 | IPTU | -40.000,00 | -12.000,00 | -25.000,00",
      "Total | -40.000,00 | -12.000,00 | -25.000,00",
  };
  EXPECT_EQ(corpo(rec), esperado);
  const auto linhas = rec.lines();
  EXPECT_EQ(linhas[0].entries[0].font.pointSize, 16);
  EXPECT_TRUE(linhas[0].entries[0].font.bold);
  // Index 5 is the first Total line, after the title, column header, group header and two rows;
  // entry 1 is its first sum.
  EXPECT_TRUE(linhas[5].entries[1].font.bold);  // group sums in the footer
  // Each footer stands above a rule.
  for (const auto& l : linhas) {
    if (l.texts.value(0) != "Total") continue;
    bool regua = false;
    for (const auto& e : rec.entries)
      regua = regua || (e.kind == report::ItemKind::Line && e.rect.top() > l.top && e.rect.top() < l.top + 7);
    EXPECT_TRUE(regua) << l.joined().toStdString();
  }
}

TEST(ConferenciaDespesa, GroupHeaderShowsTheSubFunctionOfItsFirstRow) {
  auto dados = conjunto(
      documentos::camposDespesa(),
      {
          {"V", "1", "32", "365", "33190110000", "Vencimentos", "Creche - Pessoal", "FM", "", 15000.0, 0.0, 0.0, 0.0, 0.0},
          {"V", "1", "7", "361", "33190110000", "Vencimentos", "Ensino Fundamental", "EF", "", 131000.0, 55000.0,
           45000.0, 39000.0, 140000.0},
          {"V", "1", "32", "361", "33190110000", "Vencimentos", "Creche - Pessoal", "FM", "", 60000.0, 10000.0, 0.0,
           0.0, 0.0},
          {"V", "1", "32", "361", "33190130000", "Obrigações Patronais", "Creche - Pessoal", "FM", "", 15000.0, 0.0,
           0.0, 0.0, 16000.0},
      });
  auto r = relatorios::conferenciaDespesa(*dados, kAnos);
  const RecordingBackend rec = grava(*r);
  // The Creche group's header shows 361, its first printed row's subfunction, even though the
  // group also holds a row of 365; its total is 60.000 + 15.000 + 15.000 = 90.000.
  const QStringList esperado = {
      "DESPESA",
      "Dotação Atualizada | Desp. Empenhadas | Desp. Liquidadas | Desp. Pagas | Despesa Orçadas",
      "Codigo | Descrição da Despesa | 2018 | 2018 | 2018 | 2018 | 2019",
      "361 | do | Creche - Pessoal",
      "33190110000 | Vencimentos | 60.000,00 | 10.000,00 | 0,00 | 0,00 | 0,00",
      "33190130000 | Obrigações Patronais | 15.000,00 | 0,00 | 0,00 | 0,00 | 16.000,00",
      "33190110000 | Vencimentos | 15.000,00 | 0,00 | 0,00 | 0,00 | 0,00",
      "Total | 90.000,00 | 10.000,00 | 0,00 | 0,00 | 16.000,00",
      "361 | do | Ensino Fundamental",
      "33190110000 | Vencimentos | 131.000,00 | 55.000,00 | 45.000,00 | 39.000,00 | 140.000,00",
      "Total | 131.000,00 | 55.000,00 | 45.000,00 | 39.000,00 | 140.000,00",
  };
  EXPECT_EQ(corpo(rec), esperado);
  const auto linhas = rec.lines();
  // Every text of a group header line is bold, the "do" joiner included.
  for (const auto& e : linhas[3].entries) EXPECT_TRUE(e.font.bold) << e.text.toStdString();
}

TEST(Relatorios, CaptionsAreReachedByNameAndMissingOnesAreNamed) {
  auto r = relatorios::layoutConferenciaDespesa();
  // Captions go to labels named by prefix and position from 1, here lblAno1 to lblAno5.
  relatorios::defineLegendas(*r, relatorios::kLegendaAno, {"2020", "2020", "2020", "2020", "2021"});
  EXPECT_EQ(r->label("lblAno5").text, QString("2021"));
  // Value captions not set keep the layout's own text.
  EXPECT_EQ(r->label("lblValor1").text, QString("Dotação Atualizada"));
  try {
    // Six captions need lblValor6, which the layout lacks; the AppError must name it.
    relatorios::defineLegendas(*r, relatorios::kLegendaValor, QStringList(6, "x"));
    FAIL() << "a sixth caption does not exist";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains("lblValor6")) << e.message().toStdString();
  }
}

// Every text of every report fits its box and no two texts of a line run into each other, with the
// widest values the documents hold: codes of 20 characters, amounts of hundreds of millions, long names.
TEST(Relatorios, NoTextRunsOverItsBoxOrItsNeighbour) {
  const QString codigo = "12345678901234567890";
  // The description is cut to 80 characters, long enough to test wrapping and clipping.
  const QString descricao = QString("Descrição muito longa de uma conta de receita ou despesa ").repeated(2).left(80);
  const double grande = -999999999.99;
  auto recNao = conjunto(documentos::camposReceitaNaoRelacionada(),
                         {{"V", "1", "1", codigo, descricao, "7", kIntra, grande, grande, grande}});
  auto depNao = conjunto(documentos::camposDespesaNaoRelacionada(),
                         {{"V", "1", "999999", "999", codigo, descricao, "999", QVariant(), kDespesasProprias, grande,
                           grande, grande, grande, grande}});
  auto relRec = conjunto(documentos::camposRelatorioReceita(),
                         {{"V", "1", "1", codigo, descricao, "9", kDeducoes, grande, grande, grande}});
  auto relDes = conjunto(documentos::camposDespesa(),
                         {{"V", "1", "999999", "999", codigo, descricao, QString("Nome de campo da planilha ").repeated(4),
                           "EF", "", grande, grande, grande, grande, grande}});
  std::vector<std::unique_ptr<report::Report>> todos;
  todos.push_back(relatorios::receitasNaoImportadas(*recNao, kLegendasReceita));
  todos.push_back(relatorios::despesasNaoImportadas(*depNao, kAnos));
  todos.push_back(relatorios::conferenciaReceita(*relRec, kLegendasReceita));
  todos.push_back(relatorios::conferenciaDespesa(*relDes, kAnos));
  todos.push_back(relatorios::relatorioErros({"MUNICIPIO DE NOME BEM COMPRIDO PARA UM CABEÇALHO DE RELATÓRIO",
                                              "RUA DA MATRIZ, 1", "12.345.678/0001-90"},
                                             descricao.repeated(5)));

  // A 1×1 image set to 1200 dpi serves as the measuring device; its font metrics are in device
  // pixels, and dividing by dpi and multiplying by 25.4 gives mm, so 2400 px is 50.8 mm.
  QImage dispositivo(1, 1, QImage::Format_ARGB32);
  const double dpi = 1200;
  dispositivo.setDotsPerMeterX(int(dpi / 0.0254));
  dispositivo.setDotsPerMeterY(int(dpi / 0.0254));
  for (const auto& r : todos) {
    report::Document d;
    const RecordingBackend rec = grava(*r, &d);
    SCOPED_TRACE(r->name.toStdString());
    for (const auto& linha : rec.lines()) {
      double fimAnterior = -1;
      for (const auto& e : linha.entries) {
        const QFont fonte(e.font.toQFont(), &dispositivo);
        const double largura = QFontMetricsF(fonte, &dispositivo).horizontalAdvance(e.text) / dpi * 25.4;
        // The text must fit its box, give or take 0.05 mm.
        EXPECT_LE(largura, e.rect.width() + 0.05) << e.text.toStdString();
        double inicio = e.rect.left();
        // Where a text starts depends on its alignment: a right-aligned one starts at the box's
        // right edge minus its width, a centred one half its width left of the centre.
        if (e.alignment & Qt::AlignRight) inicio = e.rect.right() - largura;
        if (e.alignment & Qt::AlignHCenter) inicio = e.rect.center().x() - largura / 2;
        // Neighbours need a gap of at least 0.5 mm; fimAnterior starts at -1, so the first entry
        // only has to start at -0.5 or later.
        EXPECT_GE(inicio, fimAnterior + 0.5) << linha.joined().toStdString();
        // No text may end more than 0.05 mm past a point 10 from the page's right edge.
        EXPECT_LE(inicio + largura, d.pageWidth - 10 + 0.05) << e.text.toStdString();
        fimAnterior = inicio + largura;
      }
    }
  }
}

TEST(RelatorioErros, HeaderOnEveryPageAndTheWholeTextInOrder) {
  QStringList texto;
  // 150 lines force at least three pages, so repeating the header and breaking pages are both
  // tested.
  for (int i = 1; i <= 150; ++i) texto << QString("Erro %1: conta sem relacionamento").arg(i);
  auto r = relatorios::relatorioErros({"MUNICIPIO DE TESTE", "RUA DA MATRIZ, 1", "12.345.678/0001-90"},
                                      texto.join("\r\n"));
  EXPECT_FALSE(r->page.landscape);
  const RecordingBackend rec = grava(*r);
  ASSERT_GE(rec.pages, 3);
  QStringList memo;
  for (int p = 0; p < rec.pages; ++p) {
    const QStringList linhas = rec.lineTexts(p);
    // Four header lines, plus at least one body line, on every page.
    ASSERT_GE(linhas.size(), 5);
    EXPECT_EQ(linhas[0], "MUNICIPIO DE TESTE | Exercício: ");
    EXPECT_EQ(linhas[1], QString("RUA DA MATRIZ, 1 | Página %1").arg(p + 1));
    EXPECT_EQ(linhas[2], "12.345.678/0001-90");
    EXPECT_EQ(linhas[3], "RELATORIO DE ERROS EXPORTAÇÃO SAGRES");
    // Joining the body lines of every page must give back the input in order, nothing lost or
    // repeated at a page break; the "\r\n" breaks split it into those lines.
    memo += linhas.mid(4);
  }
  EXPECT_EQ(memo, texto);

  // Nothing to print: the header over an otherwise empty page.
  auto vazio = relatorios::relatorioErros({"MUNICIPIO DE TESTE", "", ""}, QString());
  const RecordingBackend rv = grava(*vazio);
  EXPECT_EQ(rv.pages, 1);
  // With empty address and CNPJ, no address line is printed and "Página 1" stands alone; the empty
  // CNPJ adds no line.
  EXPECT_EQ(rv.lineTexts(), QStringList({"MUNICIPIO DE TESTE | Exercício: ", "Página 1",
                                         "RELATORIO DE ERROS EXPORTAÇÃO SAGRES"}));
}

// The screen port shows each report in the preview; a report that fails is reported and the run goes on,
// a preview the user cancels is not an error.
TEST(RelatoriosNaTela, ShowsEachReportAndNeverStopsTheRun) {
  QStringList mostrados;
  // The device calls this std::function by reference, so reassigning it below changes what the
  // installed device does.
  std::function<void(report::Report&)> comportamento = [&](report::Report& r) { mostrados << r.name; };
  report::setScreenDevice([&](report::Report& r, const report::Document& d) {
    EXPECT_GE(d.pageCount(), 1);
    EXPECT_EQ(r.print.pdfAuthor, QString("Vandrel Duzoravod Dorir Zuru. - Software"));
    comportamento(r);
  });
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  auto dados = receitasNaoRelacionadas();
  RelatoriosNaTela saida;
  saida.receitasNaoImportadas(*dados, kLegendasReceita);
  saida.conferenciaReceita(*dados, kLegendasReceita);
  EXPECT_EQ(mostrados, QStringList({"RelReceitasNaoImportadas", "RelReceita"}));

  comportamento = [](report::Report&) { throw OperationAborted(); };
  EXPECT_NO_THROW(saida.conferenciaReceita(*dados, kLegendasReceita));
  EXPECT_TRUE(tela.messages.isEmpty());

  // An AppError is shown as an Error message, the run goes on, and its text is kept in falhas.
  comportamento = [](report::Report&) { throw AppError("A impressora não está disponível."); };
  EXPECT_NO_THROW(saida.conferenciaReceita(*dados, kLegendasReceita));
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_EQ(tela.messages[0].text, QString("A impressora não está disponível."));
  EXPECT_EQ(tela.messages[0].icon, ui::Icon::Error);
  EXPECT_EQ(saida.falhas(), QStringList({"A impressora não está disponível."}));

  // A data set without the fields of the report: a clear message, no exception.
  auto errado = conjunto({FieldDef("OUTRO", FieldType::String, 3)}, {{"x"}});
  EXPECT_NO_THROW(saida.conferenciaDespesa(*errado, kAnos));
  // A data set missing the report's fields adds a second failure instead of throwing.
  EXPECT_EQ(saida.falhas().size(), 2);
  // The device is restored so later tests never call a lambda that refers to this test's destroyed
  // locals.
  report::setScreenDevice({});
}
