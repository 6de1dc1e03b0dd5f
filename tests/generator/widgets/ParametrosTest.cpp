#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "Cidade.h"
#include "platform/db/Firebird.h"
#include "generator/ParametrosSelecao.h"
#include "data/widgets/Grade.h"
#include "generator/widgets/ParametrosJanelas.h"
#include "generator/widgets/RegistroParametros.h"
#include "platform/ui/UserInterface.h"

namespace {

QStringList textos(const QListWidget* lista) {
  QStringList out;
  for (int i = 0; i < lista->count(); ++i)
    out << lista->item(i)->text() + (lista->item(i)->checkState() == Qt::Checked ? " [x]" : "");
  return out;
}

void clica(QWidget* janela, const char* botao) {
  auto* b = janela->findChild<QPushButton*>(QString::fromLatin1(botao));
  ASSERT_NE(b, nullptr) << botao;
  QTest::mouseClick(b, Qt::LeftButton);
}

class Parametros : public Cidade {
 protected:
  void SetUp() override {
    Cidade::SetUp();
    // Revenue records use three link groups; the stored choice has 7 characters.
    sql("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES (1, '1112.01.0.1', 1, 'N', '001', '001')");
    sql("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES (2, '1112.01.0.2', 1, 'N', '002', '005')");
    sql("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES (3, '1113.03.0.1', 1, 'N', '003', '001')");
    sql("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES (4, '1113.05.0.1', 1, 'N', '002', '007')");
  }
};

// The generator's checks, the menus and the expense comparative open a choice by its kind: each kind is
// registered under its window's class name, and opening it asks for that window.
TEST(TiposDeParametro, EachKindOpensTheWindowOfItsClassName) {
  const QList<QPair<Parametro, QString>> tipos = {{Parametro::Vinculos, "TFrmVinculo"},
                                                  {Parametro::Recursos, "TfrmRecursos"},
                                                  {Parametro::EducacaoInfantil, "TfrmEDInfantil"}};
  ASSERT_EQ(tipos.size(), int(std::size(kTiposDeParametro)));
  registraParametros();
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  for (const auto& [tipo, nome] : tipos) {
    EXPECT_EQ(nomeDaJanela(tipo), nome);
    EXPECT_TRUE(temParametro(tipo)) << nome.toStdString();
    EXPECT_FALSE(abreParametro(tipo).confirmed);
    ASSERT_FALSE(tela.windows.isEmpty());
    EXPECT_EQ(tela.windows.last().name, nome);
  }
}

TEST_F(Parametros, VinculoWindowTicksStoredGroupsSavesTickedOnesAndClearsOnlyOnRequest) {
  sql("UPDATE CADCLI SET SIOPE_VINCULO = '003001X'");  // a trailing part shorter than a group is ignored
  TFrmVinculo janela(contexto().Conexao());
  EXPECT_EQ(textos(janela.CheckVINCULO), QStringList({"001 - RECURSOS PRÓPRIOS [x]", "002 - TRANSFERÊNCIAS DA UNIÃO",
                                                      "003 - CONVÊNIOS [x]"}));

  // Nothing ticked: "&Salvar" keeps what was stored.
  for (int i = 0; i < janela.CheckVINCULO->count(); ++i) janela.CheckVINCULO->item(i)->setCheckState(Qt::Unchecked);
  clica(&janela, "btnSalvar");
  EXPECT_EQ(valor("SELECT SIOPE_VINCULO FROM CADCLI").toString(), QString("003001X"));
  EXPECT_EQ(tela.texts(), QStringList{"Parâmetros Salvos Com Sucesso!"});
  EXPECT_EQ(janela.result(), QDialog::Accepted);

  TFrmVinculo outra(contexto().Conexao());
  outra.CheckVINCULO->item(0)->setCheckState(Qt::Unchecked);
  outra.CheckVINCULO->item(1)->setCheckState(Qt::Checked);
  clica(&outra, "btnSalvar");
  EXPECT_EQ(valor("SELECT SIOPE_VINCULO FROM CADCLI").toString(), QString("002003"));  // list order

  TFrmVinculo terceira(contexto().Conexao());
  EXPECT_EQ(textos(terceira.CheckVINCULO), QStringList({"001 - RECURSOS PRÓPRIOS", "002 - TRANSFERÊNCIAS DA UNIÃO [x]",
                                                        "003 - CONVÊNIOS [x]"}));
  clica(&terceira, "btnApagar");
  EXPECT_TRUE(valor("SELECT SIOPE_VINCULO FROM CADCLI").isNull());
  EXPECT_EQ(textos(terceira.CheckVINCULO).join('|').count("[x]"), 0);
  EXPECT_NE(terceira.result(), QDialog::Accepted);  // the window stays open
}

TEST_F(Parametros, OwnResourcesWindowWritesEveryListedSourceAndNoOther) {
  // A source whose code carries a quote, used by education; another used by no education record.
  sql("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('009', 'OUTROS')");
  sql("INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, VINCULADO) VALUES ('0''09', 'CONVÊNIO D''ÁGUA', 'N')");
  sql("INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, VINCULADO) VALUES ('0077', 'SAÚDE', 'X')");
  sql("UPDATE DESDIS SET FONCODIGO = '0''09' WHERE FICHA = 114");
  sql("UPDATE DESDIS SET FONCODIGO = '0077', FUNCAO = '10' WHERE FICHA = 113");

  TfrmRecursos janela(contexto().Conexao());
  EXPECT_EQ(textos(janela.CheckRecurso), QStringList({"0'09 - CONVÊNIO D'ÁGUA [x]", "0001 - RECURSOS PRÓPRIOS [x]",
                                                      "0002 - TRANSFERÊNCIAS VINCULADAS"}));
  EXPECT_EQ(janela.selecao().tamFon, 4);
  janela.CheckRecurso->item(0)->setCheckState(Qt::Unchecked);
  janela.CheckRecurso->item(2)->setCheckState(Qt::Checked);
  clica(&janela, "btnSalvar");
  EXPECT_EQ(tela.texts(), QStringList{"Salvo Com Sucesso!"});
  EXPECT_EQ(valor("SELECT VINCULADO FROM FONCODIGO WHERE FONCODIGO = '0''09'").toString(), QString("S"));
  EXPECT_EQ(valor("SELECT VINCULADO FROM FONCODIGO WHERE FONCODIGO = '0001'").toString(), QString("N"));
  EXPECT_EQ(valor("SELECT VINCULADO FROM FONCODIGO WHERE FONCODIGO = '0002'").toString(), QString("N"));
  EXPECT_EQ(valor("SELECT VINCULADO FROM FONCODIGO WHERE FONCODIGO = '0077'").toString(), QString("X"));
}

class EducacaoInfantil : public Cidade {
 protected:
  void SetUp() override {
    Cidade::SetUp();
    // Besides 116 (never marked): a creche record of FUNDEB, and 108 and 118 of a type outside the list.
    sql("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, CFPRO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, FONGRUPO, "
        "FONCODIGO, DOTAC, EDCRECHE, EDPREESCOLA) VALUES (117, 1, 'N', 'FM', '12.365.0001.2001', '12', '365', '0001', "
        "'2001', '3.1.90.11.00', '002', '0002', 100, 'S', 'N')");
    sql("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, CFPRO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, FONGRUPO, "
        "FONCODIGO, DOTAC) VALUES (118, 1, 'N', 'EF', '12.365.0001.2001', '12', '365', '0001', '2001', '3.1.90.11.00', "
        "'001', '0001', 100)");
  }
  QString marcas(int ficha) {
    QSqlQuery q = fb::exec(municipio->atual, "SELECT EDCRECHE, EDPREESCOLA FROM DESDIS WHERE FICHA = ?", {ficha});
    if (!q.next()) return "?";
    const auto v = [&](int c) { return q.isNull(c) ? QString("null") : q.value(c).toString(); };
    return v(0) + "/" + v(1);
  }
};

TEST_F(EducacaoInfantil, ClicksToggleTheMarksAndConfirmWritesThemInOneGo) {
  TfrmEDInfantil janela(contexto().Conexao());
  janela.show();  // showing opens the records
  ClientDataSet& ds = janela.fichas().Q_FICHA;
  ASSERT_EQ(ds.recordCount(), 2);  // 116 and 117
  EXPECT_EQ(ds.valueAt(0, ds.fieldIndex("FICHA")).toInt(), 116);
  EXPECT_EQ(ds.valueAt(1, ds.fieldIndex("PROJ/ATIV.")).toString(), QString("MANUTENÇÃO DO ENSINO"));
  // Pictures: 0 never marked, 2 marked, 1 unmarked.
  EXPECT_EQ(janela.fichas().figura(0, "EDCRECHE"), 0);
  EXPECT_EQ(janela.fichas().figura(1, "EDCRECHE"), 2);
  EXPECT_EQ(janela.fichas().figura(1, "EDPREESCOLA"), 1);

  // Real clicks on the cells: "Creche" twice on 116 leaves N/N; "Pré-Escola" on 117 switches creche off.
  GradeDados* grade = janela.grade();
  const auto clicaCelula = [&](int linha, int coluna) {
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(linha, coluna)).center());
  };
  clicaCelula(0, 0);
  EXPECT_EQ(janela.fichas().figura(0, "EDCRECHE"), 2);
  clicaCelula(0, 0);
  clicaCelula(1, 1);
  clicaCelula(1, 3);  // another column: nothing
  EXPECT_EQ(janela.fichas().figura(0, "EDCRECHE"), 1);
  EXPECT_EQ(janela.fichas().figura(0, "EDPREESCOLA"), 1);
  EXPECT_EQ(ds.changeCount(), 2);
  EXPECT_EQ(marcas(116), QString("null/null"));  // nothing written before "&Confirmar"

  clica(&janela, "btnConfirmar");
  EXPECT_TRUE(janela.salvou());
  EXPECT_EQ(marcas(116), QString("N/N"));
  EXPECT_EQ(marcas(117), QString("N/S"));
  EXPECT_EQ(marcas(118), QString("null/null"));
  EXPECT_EQ(ds.changeCount(), 0);
  EXPECT_TRUE(janela.isVisible());  // "&Confirmar" saves and stays
  EXPECT_TRUE(tela.messages.isEmpty());
}

TEST_F(EducacaoInfantil, ARefusedRecordRollsEverythingBackKeepsTheMarksAndTellsTheUser) {
  sql("CREATE EXCEPTION E_FICHA_BLOQUEADA 'Ficha bloqueada para alteração'");
  fb::runScript(municipio->atual,
                "SET TERM ^ ;\nCREATE TRIGGER DESDIS_BLOQUEIO FOR DESDIS BEFORE UPDATE AS BEGIN IF (NEW.FICHA = 117) "
                "THEN EXCEPTION E_FICHA_BLOQUEADA; END^\nSET TERM ; ^\n");
  TfrmEDInfantil janela(contexto().Conexao());
  janela.show();
  ClientDataSet& ds = janela.fichas().Q_FICHA;
  janela.clicaCelula(0, 0);  // 116: fine on its own
  janela.clicaCelula(1, 1);  // 117: refused by the server

  janela.btnSairClick();  // "leave without saving?" answered No
  EXPECT_FALSE(janela.salvou());
  EXPECT_TRUE(janela.isVisible());  // not left: the marks would be lost
  EXPECT_EQ(marcas(116), QString("null/null"));  // rolled back with the refused one
  EXPECT_EQ(marcas(117), QString("S/N"));
  EXPECT_EQ(ds.changeCount(), 2);
  ASSERT_GE(tela.messages.size(), 2);
  EXPECT_TRUE(tela.messages.first().text.contains("Ficha bloqueada para alteração")) << tela.texts().join('\n').toStdString();
  EXPECT_EQ(tela.messages.first().icon, ui::Icon::Error);

  // The cause removed, the same pending marks go through.
  janela.hide();
  dm.reset();  // the program's connection lets go of the table before it changes
  fb::exec(municipio->atual, "DROP TRIGGER DESDIS_BLOQUEIO");
  TfrmEDInfantil nova(contexto().Conexao());
  nova.show();
  nova.clicaCelula(1, 1);
  nova.btnSairClick();
  EXPECT_TRUE(nova.salvou());
  EXPECT_FALSE(nova.isVisible());
  EXPECT_EQ(marcas(117), QString("N/S"));
}

}  // namespace
