/*
 * Tests the lookup layer. It covers PesquisaGenerica's text search, PesquisaFonteSTN's code masks
 * and filtering, PesquisaVinculo's group tree and the mapping from each lookup kind to its window
 * class. Window tests register the relationship, parameter and lookup windows and install
 * TelaComJanelas, so ui::port().openWindow builds the real window. A quandoAbrirModal callback
 * then presses keys and clicks while openWindow waits, and the returned values are checked. Search
 * texts holding quotes and SQL fragments must match only as plain text, and the table's row count
 * is checked afterwards.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "Cidade.h"
#include "data/Pesquisas.h"
#include "data/widgets/Grade.h"
#include "data/widgets/JanelasPesquisa.h"
#include "data/widgets/RegistroPesquisas.h"
#include "generator/widgets/RegistroParametros.h"
#include "relationship/widgets/RegistroJanelas.h"

namespace {

// Adds usage descriptions with apostrophes (doubled inside the SQL literals), four STN sources and
// two entity groups.
class Pesquisa : public Cidade {
 protected:
  void SetUp() override {
    Cidade::SetUp();
    for (const char* u : {"(1, 'MANUTENCAO D''AGUA')", "(2, 'CONTA D''AGUA E LUZ')", "(3, 'MERENDA ESCOLAR')",
                          "(4, 'O''BRIEN CONSULTORIA')"})
      sql("INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES " + QString::fromLatin1(u));
    for (const char* f : {"('1.500', 'Recursos não Vinculados de Impostos')", "('1.540', 'Transferências do FUNDEB')",
                          "('1.550', 'Salário-Educação')", "('2.500', 'Recursos D''Água')"})
      sql("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES " + QString::fromUtf8(f));
    sql("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (1, 'ADMINISTRAÇÃO DIRETA')");
    sql("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (2, 'CONSOLIDADO')");
  }
  // Reads one field from every record by row index, without moving the dataset's cursor.
  static QList<int> coluna(const ClientDataSet& ds, const char* campo) {
    QList<int> out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(campo)).toInt();
    return out;
  }
  static QStringList textos(const ClientDataSet& ds, const char* campo) {
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(campo)).toString();
    return out;
  }
};

TEST_F(Pesquisa, GenericSearchMatchesBeginningAndContainedWordsAndQuotesStayText) {
  PesquisaGenerica busca(contexto().Conexao());
  busca.TABELA = "foninduso";
  busca.CAMPO = "DESCRICAO";
  busca.abre("select * from foninduso");
  EXPECT_EQ(busca.dados.recordCount(), 4);

  // Rules shown by the cases: surrounding spaces are ignored, matching ignores case, text before
  // ';' must begin the value and text after it must be contained. The empty search lists all rows
  // ordered by DESCRICAO: CONTA, MANUTENCAO, MERENDA, O'BRIEN gives 2, 1, 3, 4.
  const QList<QPair<QString, QList<int>>> casos = {
      {"", {2, 1, 3, 4}},                       // the whole table, ordered by the searched column
      {"  conta ", {2}},                        // begins with
      {";d'agua", {2, 1}},                      // contains, with a quote
      {"conta;luz", {2}},                       // begins with and contains
      {"o'b", {4}},
      {"x' OR '1'='1", {}},                     // an attempt to change the query is just a text not found
      {";'; DELETE FROM FONINDUSO; --", {}},
  };
  for (const auto& [texto, esperado] : casos) {
    busca.pesquisa(texto);
    EXPECT_EQ(coluna(busca.dados, "FONINDUSO"), esperado) << texto.toStdString();
  }
  // The texts that looked like SQL left all four rows in place.
  EXPECT_EQ(valor("SELECT COUNT(*) FROM FONINDUSO").toInt(), 4);

  busca.TABELA = "foninduso; DELETE FROM FONINDUSO";
  // A table name carrying extra SQL makes pesquisa throw AppError instead of running.
  EXPECT_THROW(busca.pesquisa("a"), AppError);
}

TEST_F(Pesquisa, GenericSearchWindowSearchesOnEnterSortsOnTitleClickAndReturnsTheRow) {
  registraJanelasRelacionamento();
  registraParametros();
  registraPesquisas();
  TelaComJanelas janelas;
  ui::ScopedPort portaJanelas(&janelas);
  // Called for its side effect: the program context exists before the window opens.
  contexto();
  quandoAbrirModal([](QWidget* modal) {
    auto* janela = qobject_cast<Tfrmpesquisa*>(modal);
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->grade()->model()->rowCount(), 4);
    QTest::keyClicks(janela->Editnome, ";d'agua");
    QTest::keyClick(janela->Editnome, Qt::Key_Return);
    EXPECT_EQ(janela->grade()->model()->rowCount(), 2);
    // Clicking at (5, 5) on the header hits the first column's title, FONINDUSO. The two rows left
    // are sorted by it, so row 1 becomes current.
    QTest::mouseClick(janela->grade()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(janela->pesquisa().dados.indexFieldNames(), QString("FONINDUSO"));
    // Enter on the grid confirms the current row, which gives FONINDUSO 1 and 'MANUTENCAO D'AGUA'.
    QTest::keyClick(janela->grade(), Qt::Key_Return);
  });
  const ui::WindowResult r = ui::port().openWindow(
      {"Tfrmpesquisa", {{"consulta", "select * from foninduso"}, {"TABELA", "foninduso"}, {"CAMPO", "DESCRICAO"}}});
  ASSERT_TRUE(r.confirmed);
  EXPECT_EQ(r.values.value("FONINDUSO").toInt(), 1);
  EXPECT_EQ(r.values.value("DESCRICAO").toString(), QString("MANUTENCAO D'AGUA"));
}

TEST_F(Pesquisa, StnSourcesByCodeMaskAndDescription) {
  // The mask depends on the year: three digits after the dot up to 2018, a second group of four
  // from 2019.
  EXPECT_EQ(PesquisaFonteSTN::mascara(2018), QString("9.999"));
  EXPECT_EQ(PesquisaFonteSTN::mascara(2019), QString("9.999.9999"));
  EXPECT_EQ(PesquisaFonteSTN::formataCodigo("1500", 2018), QString("1.500"));
  // A code already holding the mask's dot is returned unchanged, padding included.
  EXPECT_EQ(PesquisaFonteSTN::formataCodigo("1.5  ", 2018), QString("1.5  "));
  // Digits are regrouped by the mask, so 15000001 in 2019 becomes 1.500.0001.
  EXPECT_EQ(PesquisaFonteSTN::formataCodigo("15000001", 2019), QString("1.500.0001"));

  PesquisaFonteSTN stn(contexto().Conexao());
  stn.abre();
  EXPECT_EQ(textos(stn.dados, "FONTE_STN"), QStringList({"1.500", "1.540", "1.550", "2.500"}));
  // A mask with only its dot and spaces counts as empty. "1.5  " filters by prefix, giving the
  // three 1.5xx sources. The description follows the same ';' rules as the generic search and
  // ignores case, accents included: 'RECURSOS D'ÁGUA' finds 'Recursos D'Água'.
  const QList<std::tuple<QString, QString, QStringList>> casos = {
      {" .   ", "", {"1.500", "1.540", "1.550", "2.500"}},  // the empty masks list everything
      {" .   .    ", "   ", {"1.500", "1.540", "1.550", "2.500"}},
      {"1.5  ", "", {"1.500", "1.540", "1.550"}},
      {" .   ", "transf", {"1.540"}},
      {" .   ", ";educa", {"1.550"}},
      {"1.5  ", ";educa", {"1.550"}},
      {" .   ", "RECURSOS D'ÁGUA", {"2.500"}},  // the text as typed, quote and all
      {"1' OR ''='", "", {}},
  };
  for (const auto& [codigo, descricao, esperado] : casos) {
    stn.localiza(codigo, descricao);
    EXPECT_EQ(textos(stn.dados, "FONTE_STN"), esperado) << codigo.toStdString() << " / " << descricao.toStdString();
  }
}

TEST_F(Pesquisa, LinkTreeGroupsTheLinksAndAGroupClickChoosesItsFirstLink) {
  PesquisaVinculo vinculos(contexto().Conexao());
  vinculos.abre();
  // One node per link group, three in the fixture. Each node is text "code, three spaces, name",
  // with children "group code, code, three spaces, name".
  const QList<PesquisaVinculo::No> nos = vinculos.arvore();
  ASSERT_EQ(nos.size(), 3);
  EXPECT_EQ(nos[1].texto, QString("002   TRANSFERÊNCIAS DA UNIÃO"));
  EXPECT_EQ(nos[1].filhos, QStringList({"002 005   SALÁRIO-EDUCAÇÃO", "002 007   PNAE"}));

  registraJanelasRelacionamento();

  registraParametros();
  registraPesquisas();
  TelaComJanelas janelas;
  ui::ScopedPort portaJanelas(&janelas);
  quandoAbrirModal([](QWidget* modal) {
    auto* janela = qobject_cast<TFrmPesquisaVinculo*>(modal);
    ASSERT_NE(janela, nullptr);
    QTreeWidget* arvore = janela->arvore();
    // The second top-level item is group 002.
    QTreeWidgetItem* grupo = arvore->topLevelItem(1);
    QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, arvore->visualItemRect(grupo).center());
    // Clicking a group row makes its first child current, so Enter then confirms link 002 005.
    EXPECT_EQ(arvore->currentItem(), grupo->child(0));
    QTest::keyClick(arvore, Qt::Key_Return);
  });
  const ui::WindowResult r = ui::port().openWindow({"TFrmPesquisaVinculo", {}});
  ASSERT_TRUE(r.confirmed);
  EXPECT_EQ(r.values.value("VINGRUPO").toString(), QString("002"));
  EXPECT_EQ(r.values.value("VINCODIGO").toString(), QString("005"));
  EXPECT_EQ(r.values.value("VINGRUPONOME").toString(), QString("TRANSFERÊNCIAS DA UNIÃO"));
  EXPECT_EQ(r.values.value("VINCODIGONOME").toString(), QString("SALÁRIO-EDUCAÇÃO"));
  // Choosing a group row showed no message.
  EXPECT_TRUE(janelas.messages.isEmpty());
}

// Callers open a lookup by its kind: each kind is registered under its window's class name, and opening
// it asks for that window.
TEST(TiposDePesquisa, EachKindOpensTheWindowOfItsClassName) {
  const QList<QPair<::Pesquisa, QString>> tipos = {{::Pesquisa::Empresa, "TFrmPesquisaEmpresa"},
                                                   {::Pesquisa::GrupoEmpresas, "TFLocalizaEmpGrupo"},
                                                   {::Pesquisa::Vinculo, "TFrmPesquisaVinculo"},
                                                   {::Pesquisa::Generica, "Tfrmpesquisa"},
                                                   {::Pesquisa::FonteStn, "TFrmFonteSTN"}};
  // The table here must have as many kinds as kTiposDePesquisa, so a kind added there without a
  // row here fails.
  ASSERT_EQ(tipos.size(), int(std::size(kTiposDePesquisa)));
  registraPesquisas();
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  for (const auto& [tipo, nome] : tipos) {
    EXPECT_EQ(nomeDaJanela(tipo), nome);
    EXPECT_TRUE(temPesquisa(tipo)) << nome.toStdString();
    // The scripted port only records the request and reports it unconfirmed. The request's name
    // and TABELA parameter are what the kind passed on.
    EXPECT_FALSE(abrePesquisa(tipo, {{"TABELA", "foninduso"}}).confirmed);
    ASSERT_FALSE(tela.windows.isEmpty());
    EXPECT_EQ(tela.windows.last().name, nome);
    EXPECT_EQ(tela.windows.last().params.value("TABELA").toString(), QString("foninduso"));
  }
}

TEST_F(Pesquisa, LookupsReturnTheChosenRowAndNothingWhenClosedWithoutChoosing) {
  registraJanelasRelacionamento();
  registraParametros();
  registraPesquisas();
  TelaComJanelas janelas;
  ui::ScopedPort portaJanelas(&janelas);
  contexto();

  // Entities ordered by name: Enter on the second row.
  quandoAbrirModal([](QWidget* modal) {
    auto* janela = qobject_cast<TFrmPesquisaEmpresa*>(modal);
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), QString("Pesquisa de Empresas"));
    QTest::keyClick(janela->grade(), Qt::Key_Down);
    QTest::keyClick(janela->grade(), Qt::Key_Return);
  });
  // Names in order are CÂMARA, FUNDO, PREFEITURA, so Down then Enter picks FUNDO, entity 2.
  ui::WindowResult r = ui::port().openWindow({"TFrmPesquisaEmpresa", {}});
  ASSERT_TRUE(r.confirmed);
  EXPECT_EQ(r.values.value("EMPRESA").toInt(), 2);  // CÂMARA, FUNDO, PREFEITURA
  EXPECT_EQ(r.values.value("NOME").toString(), QString("FUNDO MUNICIPAL DE EDUCAÇÃO"));
  // The result carries only EMPRESA and NOME.
  EXPECT_EQ(r.values.size(), 2);

  // Each window closed with Escape must return unconfirmed.
  for (const char* nome : {"TFrmPesquisaEmpresa", "TFLocalizaEmpGrupo", "TFrmFonteSTN", "TFrmPesquisaVinculo",
                           "TfrmRecursos", "TFrmVinculo"}) {
    quandoAbrirModal([nome](QWidget* modal) {
      // The list has the keyboard at opening: arrows move through the rows without a click first.
      if (auto* pesquisa = qobject_cast<JanelaPesquisa*>(modal)) {
        // Windows with a visible grid must focus it. Otherwise the focus must be on the window's
        // QTreeWidget, as in the link lookup.
        QWidget* lista = pesquisa->grade()->isVisibleTo(modal) ? static_cast<QWidget*>(pesquisa->grade())
                                                               : modal->findChild<QTreeWidget*>();
        EXPECT_EQ(modal->focusWidget(), lista) << nome;
      }
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(ui::port().openWindow({nome, {}}).confirmed) << nome;
  }

  quandoAbrirModal([](QWidget* modal) {
    auto* janela = qobject_cast<TFLocalizaEmpGrupo*>(modal);
    ASSERT_NE(janela, nullptr);
    // Row 1, column 1 is the second group's description, CONSOLIDADO.
    const QRect celula = janela->grade()->visualRect(janela->grade()->model()->index(1, 1));
    // The click must land inside the viewport, or it would miss the cell.
    ASSERT_TRUE(janela->grade()->viewport()->rect().contains(celula.center())) << celula.x() << "," << celula.y();
    QTest::mouseClick(janela->grade()->viewport(), Qt::LeftButton, {}, celula.center());
    // The single click selects the row and the double click confirms it.
    QTest::mouseDClick(janela->grade()->viewport(), Qt::LeftButton, {}, celula.center());
  });
  r = ui::port().openWindow({"TFLocalizaEmpGrupo", {}});
  ASSERT_TRUE(r.confirmed);
  EXPECT_EQ(r.values.value("GRUPO").toInt(), 2);
  EXPECT_EQ(r.values.value("DESCRICAO").toString(), QString("CONSOLIDADO"));

  quandoAbrirModal([](QWidget* modal) {
    auto* janela = qobject_cast<TFrmFonteSTN*>(modal);
    ASSERT_NE(janela, nullptr);
    // ';fundeb' keeps only the sources whose name contains FUNDEB, here 1.540.
    QTest::keyClicks(janela->edDescricao, ";fundeb");
    QTest::keyClick(janela->edDescricao, Qt::Key_Return);
    // btnConfirmar confirms the current row of the filtered list.
    QTest::mouseClick(janela->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
  });
  r = ui::port().openWindow({"TFrmFonteSTN", {}});
  ASSERT_TRUE(r.confirmed);
  EXPECT_EQ(r.values.value("FONTE_STN").toString(), QString("1.540"));
}

}  // namespace
