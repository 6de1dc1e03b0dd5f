/*
 * Tests how CamposSiope filters the SIOPE worksheet fields when a group is clicked. A
 * parameterised suite gives each record its sub-function, TIPO and creche flag, plus scripted
 * answers to the question callback. It then checks the filter text, the questions asked, the
 * status label and the SIOPE_IDs listed. Other tests check which columns are shown, that a
 * cancelled question keeps the previous list, the group labels, and the TFCampos window's layout
 * under the offscreen platform.
 */
#include <QHeaderView>
#include <QPushButton>

#include "Cidade.h"
#include "relationship/CamposSiope.h"
#include "data/widgets/Grade.h"
#include "relationship/widgets/TFCampos.h"

namespace {

// One parameter row: the record's sub-function, TIPO and creche flag, the button indexes answered
// in order, then the expected filter text, the SIOPE_IDs listed and the question texts asked.
struct Caso {
  const char* subFuncao;
  const char* tipo;
  const char* creche;
  QList<int> respostas;  // buttons pressed, in order
  const char* filtro;
  QList<int> campos;     // SIOPE_IDs listed
  QStringList perguntas;
};

class FiltroDosCampos : public Cidade, public ::testing::WithParamInterface<Caso> {};

const QString kSub = "Qual SubFunção do SIOPE deseja utilizar?";
const QString kCreche = "Creche ou Pré-Escola?";

TEST_P(FiltroDosCampos, GroupClickFiltersTheFieldsThatSuitTheRecord) {
  const Caso& c = GetParam();
  CamposSiope campos(contexto().Conexao());
  campos.subFuncao = c.subFuncao;
  campos.TIPO = c.tipo;
  campos.creche_preescola = c.creche;
  QStringList perguntas;
  QList<int> respostas = c.respostas;
  // The stub records every question text and returns the next scripted answer; once the answers
  // run out it returns -1.
  campos.setPergunta([&](const QString& texto, const QStringList&) {
    perguntas << texto;
    return respostas.isEmpty() ? -1 : respostas.takeFirst();
  });
  // Cidade seeds group 2 with one field per sub-function and creche/pré-escola kind (IDs 10 to
  // 15), so each case expects a single ID.
  campos.clicaGrupo(2);
  // The filter is compared exactly, so the spacing around AND, which differs between cases, must
  // match too.
  EXPECT_EQ(campos.Filter, QString::fromUtf8(c.filtro));
  EXPECT_EQ(perguntas, c.perguntas);
  EXPECT_EQ(campos.lblStatus, QString("2 - Depesas com FUNDEB"));
  QList<int> ids;
  // Walks the filtered dataset from first to eof, so IDs come in dataset order.
  for (campos.cdsCampos.first(); !campos.cdsCampos.eof(); campos.cdsCampos.next())
    ids << campos.cdsCampos.value("SIOPE_ID").toInt();
  EXPECT_EQ(ids, c.campos);
}

// Answers are button indexes. For the sub-function question the buttons are 361 to 365 then
// Cancelar, so 0 gives 361, 1 gives 362 and 4 gives 365. For the creche question 0 gives C and 1
// gives P. Example: the 368 case answering {4, 1} picks 365, then pré-escola, and lists ID 12.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroDosCampos,
    ::testing::Values(
        Caso{"366", "EF", "", {}, "GRUPO = '2' AND DESCRICAO LIKE'Educação de Jovens e Adultos'", {13}, {}},
        Caso{"367", "EF", "", {}, "GRUPO = '2' AND DESCRICAO LIKE'Educação Especial'", {14}, {}},
        Caso{"368", "EF", "", {1}, "GRUPO = '2'AND SUBFUNCAO LIKE'362'", {15}, {kSub}},
        Caso{"368", "EF", "", {4, 1}, "GRUPO = '2'AND SUBFUNCAO LIKE'365'AND CRECHE_PREESCOLA LIKE'P'", {12},
             {kSub, kCreche}},
        Caso{"122", "EF", "", {}, "GRUPO = '2'AND SUBFUNCAO LIKE'361'", {10}, {}},
        Caso{"122", "EI", "", {0}, "GRUPO = '2'AND SUBFUNCAO LIKE'365'AND CRECHE_PREESCOLA LIKE'C'", {11}, {kCreche}},
        Caso{"846", "NV", "", {0}, "GRUPO = '2'AND SUBFUNCAO LIKE'361'", {10}, {kSub}},
        Caso{"365", "EI", "S", {}, "GRUPO = '2' AND SUBFUNCAO LIKE'365'AND CRECHE_PREESCOLA LIKE'C'", {11}, {}},
        Caso{"365", "EI", "", {}, "GRUPO = '2' AND SUBFUNCAO LIKE'365'AND CRECHE_PREESCOLA LIKE'P'", {12}, {}},
        Caso{"361", "EF", "", {}, "GRUPO = '2' AND SUBFUNCAO LIKE'361'", {10}, {}}));

TEST_F(Cidade, FieldListColumnsFollowTheRecordAndACancelledQuestionLeavesTheListAsItWas) {
  CamposSiope campos(contexto().Conexao());
  EXPECT_EQ(campos.siopeIdAtual(), 0);  // nothing listed before a group is clicked

  campos.subFuncao = "365";
  campos.creche_preescola = "S";
  campos.clicaGrupo(2);
  EXPECT_TRUE(campos.mostraCrechePreescola);
  EXPECT_FALSE(campos.mostraSubfuncao);
  EXPECT_EQ(campos.tituloCrechePreescola, QString("CRECHE"));
  // Sub-function 365 with creche 'S' leaves only field 11, 'Educação Infantil - Creche'.
  EXPECT_EQ(campos.siopeIdAtual(), 11);

  // Another record that needs a question; cancelling keeps the list of the previous choice.
  campos.subFuncao = "368";
  int perguntas = 0;
  campos.setPergunta([&](const QString&, const QStringList& botoes) {
    ++perguntas;
    EXPECT_EQ(botoes, QStringList({"361", "362", "363", "364", "365", "Cancelar"}));
    return 5;
  });
  // Answer 5 is Cancelar, the sixth button. Filtra then returns false and leaves both the current
  // ID and the dataset filter from the previous click.
  EXPECT_FALSE(campos.Filtra("1"));
  EXPECT_EQ(campos.siopeIdAtual(), 11);
  EXPECT_EQ(campos.cdsCampos.filter(), QString("GRUPO = '2' AND SUBFUNCAO LIKE'365'AND CRECHE_PREESCOLA LIKE'C'"));
  campos.clicaGrupo(1);  // asks again
  // Both calls asked, so a cancelled answer is not kept for the next click.
  EXPECT_EQ(perguntas, 2);

  // 367 shows the sub-function and creche columns and hides EXCETO FUNDEB.
  campos.subFuncao = "367";
  // Group 1 has only fields 16 (361) and 17 (367), so sub-function 367 leaves ID 17.
  campos.clicaGrupo(1);
  EXPECT_TRUE(campos.mostraSubfuncao);
  EXPECT_FALSE(campos.mostraExcetoFundeb);
  EXPECT_EQ(campos.siopeIdAtual(), 17);
  EXPECT_EQ(campos.lblStatus, QString("1 - Despesas Próprias Custeadas com impostos e Transferências"));
}

// The label and the name of group 10 differ in case ('judicial' against 'Judicial'), so a label is
// not always the number, " - " and nomeGrupo. Group 11 has no name.
TEST(RotulosDosGrupos, LabelsCarryTheNumberAndTheGroupName) {
  EXPECT_EQ(CamposSiope::rotuloGrupo(3), QString("3 - PNAE"));
  EXPECT_EQ(CamposSiope::rotuloGrupo(9), QString("9 -  Vinculadas a Contribuição Social do Salário - Educação"));
  EXPECT_EQ(CamposSiope::rotuloGrupo(10), QString("10 - Ação judicial FUNDEF - Precatórios"));
  EXPECT_EQ(CamposSiope::nomeGrupo(10), QString("Ação Judicial FUNDEF - Precatórios"));
  EXPECT_EQ(CamposSiope::nomeGrupo(11), QString());
}

}  // namespace

// This test sits outside the anonymous namespace and drives a shown TFCampos window.
TEST_F(Cidade, FieldListShowsEveryGroupLabelWholeAndItsGridFillsTheWindow) {
  TFCampos janela(contexto().Conexao());
  janela.subFuncao() = "361";
  janela.TIPO() = "EF";
  janela.show();
  janela.clicaGrupo(2);
  // Lets the shown window lay itself out before widths are read.
  QCoreApplication::processEvents();
  // No label is cut, whatever font the workstation has.
  for (int g = 1; g <= CamposSiope::kGrupos; ++g) {
    QPushButton* rotulo = janela.rotuloGrupo(g);
    // A button narrower than its size hint would cut its text; the failure message names the
    // label.
    EXPECT_GE(rotulo->width(), rotulo->sizeHint().width()) << rotulo->text().toStdString();
  }
  // The suite's widths, and the last column shown takes the rest of the grid.
  GradeDados* grade = janela.grade();
  const int descricao = grade->colunaDoCampo("DESCRICAO");
  ASSERT_GE(descricao, 0);
  EXPECT_GE(grade->columnWidth(descricao), 200);
  int ultima = -1;
  for (int c = 0; c < grade->model()->columnCount(); ++c)
    if (!grade->isColumnHidden(c)) ultima = c;
  ASSERT_GE(ultima, 0);
  QHeaderView* cabecalho = grade->horizontalHeader();
  // The right edge of the last visible column must equal the viewport width, so that column
  // stretches to fill the grid.
  EXPECT_EQ(cabecalho->sectionViewportPosition(ultima) + cabecalho->sectionSize(ultima), grade->viewport()->width());
}
