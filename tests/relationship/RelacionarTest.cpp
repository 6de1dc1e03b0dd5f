// The relationship editor's rules without its window: pages, picking with propagation, automatic
// relating, clearing, saving, relationship files and the listing, over the fixture municipality.
#include <QDir>
#include <QFile>

#include "Contas.h"
#include "platform/core/Outcomes.h"
#include "relationship/Gravacao.h"
#include <QSqlQuery>
#include "data/ListaSiope.h"
#include "platform/db/Firebird.h"
#include "relationship/ListagemRelacionamento.h"
#include "relationship/Relacionar.h"

namespace {

// The page's rows as "code=SIOPE code", in the page's order ("-" for no code).
QStringList linhas(const ClientDataSet& ds, const QString& campoCodigo) {
  QStringList out;
  for (int r = 0; r < ds.recordCount(); ++r) {
    const QVariant c = ds.valueAt(r, ds.fieldIndex("CONTA_SIOPE"));
    out << ds.valueAt(r, ds.fieldIndex(campoCodigo)).toString().trimmed() + "=" +
               (c.isNull() || c.toString().trimmed().isEmpty() ? QString("-") : c.toString().trimmed());
  }
  return out;
}

ui::WindowResult escolha(const QString& codigo, const QString& chave) {
  return {true, {{"CODIGO", codigo}, {"CHAVE", chave}}};
}

}  // namespace

class Relacionamento : public Contas {
 protected:
  std::unique_ptr<Relacionar> abre(TipoRelacao tipo) {
    auto r = std::make_unique<Relacionar>(contexto(), tipo);
    r->FormShow();
    return r;
  }
  QStringList textos() const { return tela.texts(); }
};

TEST_F(Relacionamento, EachTypeShowsItsAccountsOfBothExercisesWithTheirCaptionsAndCount) {
  struct Caso {
    TipoRelacao tipo;
    QStringList atual, seguinte;
  };
  const Caso casos[] = {
      {TipoRelacao::Receita,
       {"1112=-", "1112.01.0.1=41112010100", "1112.01.0.2=-", "1113.03.0.1=41113030100", "1718.05.1.1=-",
        "2110.01.0.1=-", "7210.29.0.1=-"},
       {"1112=-", "1112.01.0.1=41112010100", "1113.05.0.1=41113050100"}},
      {TipoRelacao::Deducao, {"9510.01.0.1=49511120100", "9510.01.0.2=49511120100"}, {"9510.01.0.1=49511120100"}},
      // Only categories of non-extra education records or commitments; 3.1.90.14.00 is used in 2019 only.
      {TipoRelacao::Despesa,
       {"3.1.90.11.00=33190110000", "3.1.90.13.00=33190130000", "3.3.90.30.00=-", "3.3.90.39.00=33390390000",
        "4.4.90.52.00=-"},
       {"3.1.90.11.00=33190110000", "3.1.90.13.00=33190130000", "3.1.90.14.00=33190140000"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(Relacionar::nomeTipo(c.tipo).toStdString());
    auto r = abre(c.tipo);
    EXPECT_EQ(r->captionAtual(), "Bimestral/Anual - Exercicio Atual - 2018");
    EXPECT_EQ(r->captionSeguinte(), "Anual - Exercicio Seguinte (Valores Orçados) - 2019");
    EXPECT_TRUE(r->temSeguinte());
    EXPECT_EQ(linhas(r->linhas(), r->campoCodigo()), c.atual);
    EXPECT_EQ(r->textoStatus(), QString::number(c.atual.size()) + " Registros Encontrados...");
    ASSERT_TRUE(r->mudaPagina(1));
    EXPECT_EQ(linhas(r->linhas(), r->campoCodigo()), c.seguinte);
  }
  EXPECT_TRUE(tela.messages.isEmpty()) << textos().join('\n').toStdString();
}

TEST_F(Relacionamento, TheFirstColumnIsRedForEmptyCodesAndForCodesTheListDoesNotHoldAsValid) {
  auto r = abre(TipoRelacao::Receita);
  QStringList vermelhas;
  for (int l = 0; l < r->linhas().recordCount(); ++l)
    if (r->semRelacaoValida(l)) vermelhas << r->linhas().valueAt(l, 2).toString().trimmed();
  // 1113.03.0.1 carries a title code; 1112.01.0.1 a valid one.
  EXPECT_EQ(vermelhas, QStringList({"1112", "1112.01.0.2", "1113.03.0.1", "1718.05.1.1", "2110.01.0.1", "7210.29.0.1"}));

  // Without the list file only empty codes are red, and both showing and F2 say the list is missing.
  QFile::remove(inst.tabdefFolder() + lista_siope::kReceita);
  auto semLista = abre(TipoRelacao::Receita);
  EXPECT_FALSE(semLista->semRelacaoValida(3));
  EXPECT_TRUE(semLista->semRelacaoValida(0));
  semLista->localizaConta();
  EXPECT_EQ(textos(), QStringList({lista_siope::kTabdefDesatualizado, lista_siope::kTabdefDesatualizado}));
  EXPECT_TRUE(tela.windows.isEmpty());
}

TEST_F(Relacionamento, PickingOpensTheListAtTheRowsPrefixAndPropagatesAsEachPageSays) {
  struct Caso {
    const char* nome;
    TipoRelacao tipo;
    int pagina;
    QString linha;                     // the row picked on
    QString edCodigo, lblStatus;       // what the list window gets
    ui::WindowResult escolha;
    QStringList depois;                // the page afterwards
    QString mensagem;                  // a refusal, if any
  };
  const Caso casos[] = {
      {"revenue, current: fills only the empty accounts below", TipoRelacao::Receita, 0, "1112", "41112",
       "1112 - IMPOSTOS SOBRE O PATRIMÔNIO", escolha("41113050100", "#2"),
       {"1112=41113050100", "1112.01.0.1=41112010100", "1112.01.0.2=41113050100", "1113.03.0.1=41113030100",
        "1718.05.1.1=-", "2110.01.0.1=-", "7210.29.0.1=-"}, ""},
      {"revenue, following: overwrites every account below", TipoRelacao::Receita, 1, "1112", "41112",
       "1112 - IMPOSTOS SOBRE O PATRIMÔNIO", escolha("41113050100", "#2"),
       {"1112=41113050100", "1112.01.0.1=41113050100", "1113.05.0.1=41113050100"}, ""},
      {"revenue: a title is refused", TipoRelacao::Receita, 0, "1112", "41112",
       "1112 - IMPOSTOS SOBRE O PATRIMÔNIO", escolha("41000000000", "N"),
       {"1112=-", "1112.01.0.1=41112010100", "1112.01.0.2=-", "1113.03.0.1=41113030100", "1718.05.1.1=-",
        "2110.01.0.1=-", "7210.29.0.1=-"}, "A Conta Relacionada Não Pode Ser Título!"},
      {"expense: overwrites", TipoRelacao::Despesa, 0, "3.1.90.13.00", "3319013",
       "3.1.90.13.00 - OBRIGAÇÕES PATRONAIS", escolha("33190110000", "#1"),
       {"3.1.90.11.00=33190110000", "3.1.90.13.00=33190110000", "3.3.90.30.00=-", "3.3.90.39.00=33390390000",
        "4.4.90.52.00=-"}, ""},
      {"deduction: only the current row", TipoRelacao::Deducao, 0, "9510.01.0.2", "49",
       "9510.01.0.2 - IPTU", escolha("49000000001", "#9"),
       {"9510.01.0.1=49511120100", "9510.01.0.2=49000000001"}, ""},
      {"deduction: a revenue code is refused", TipoRelacao::Deducao, 0, "9510.01.0.2", "49", "9510.01.0.2 - IPTU",
       escolha("41112010100", "#1"), {"9510.01.0.1=49511120100", "9510.01.0.2=49511120100"},
       "A Conta Relacionada Não é um Conta de Dedução!"},
      {"deduction: a title is refused", TipoRelacao::Deducao, 0, "9510.01.0.2", "49", "9510.01.0.2 - IPTU",
       escolha("49000000000", "N"), {"9510.01.0.1=49511120100", "9510.01.0.2=49511120100"},
       "A Conta Relacionada Não Pode Ser Título!"},
      {"cancelled: nothing changes", TipoRelacao::Despesa, 0, "3.1.90.13.00", "3319013",
       "3.1.90.13.00 - OBRIGAÇÕES PATRONAIS", ui::WindowResult{},
       {"3.1.90.11.00=33190110000", "3.1.90.13.00=33190130000", "3.3.90.30.00=-", "3.3.90.39.00=33390390000",
        "4.4.90.52.00=-"}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tela.messages.clear();
    tela.windows.clear();
    tela.windowAnswers = {c.escolha};
    auto r = abre(c.tipo);
    if (c.pagina == 1) ASSERT_TRUE(r->mudaPagina(1));
    ASSERT_TRUE(r->linhas().locate(r->campoCodigo(), c.linha));
    const QVariant ficha = r->tipo() == TipoRelacao::Despesa ? QVariant() : r->linhas().value("FICHA");
    r->localizaConta();
    ASSERT_EQ(tela.windows.size(), 1);
    EXPECT_EQ(tela.windows[0].name, "TFLista");
    EXPECT_EQ(tela.windows[0].params["edCodigo"].toString(), c.edCodigo);
    EXPECT_EQ(tela.windows[0].params["lblStatus"].toString(), c.lblStatus);
    EXPECT_EQ(tela.windows[0].params["Arquivo"].toString(), lista_siope::caminho(r->arquivoLista()));
    EXPECT_EQ(linhas(r->linhas(), r->campoCodigo()), c.depois);
    EXPECT_EQ(textos(), c.mensagem.isEmpty() ? QStringList() : QStringList({c.mensagem}));
    // The cursor stays on the row picked on.
    EXPECT_EQ(r->linhas().value(r->campoCodigo()).toString().trimmed(), c.linha);
    if (ficha.isValid()) EXPECT_EQ(r->linhas().value("FICHA"), ficha);
  }
}

TEST_F(Relacionamento, TheListOpensAtTheDeductionPrefixForRevenueCodesBeginningWithNine) {
  sql("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9110.01.0.1', 'Dedução FUNDEB')");
  sql("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, PREVISAO) VALUES (30, '9110.01.0.1', 1, 'N', 0)");
  auto r = abre(TipoRelacao::Receita);
  ASSERT_TRUE(r->linhas().locate("CODRE", "9110.01.0.1"));
  EXPECT_EQ(r->pedidoLista()["edCodigo"].toString(), "49");
  EXPECT_EQ(r->pedidoLista()["pNome"].toString(), "Lista de Códigos da Receita do SIOPE");
}

TEST_F(Relacionamento, AutomaticRelatingFillsOnlyEmptyRowsAndNeverProposesTitles) {
  auto rec = abre(TipoRelacao::Receita);
  EXPECT_EQ(rec->relacionaAutomatico(), 4);
  // 1112 and 1112.01.0.2 by shorter correlation prefixes; 7210 (intra-budget) looked up as 1210 and searched
  // with 7 restored; 2110 has no correlation in SP at any length (only in RJ); rows with codes untouched.
  EXPECT_EQ(linhas(rec->linhas(), "CODRE"),
            QStringList({"1112=41112010100", "1112.01.0.1=41112010100", "1112.01.0.2=41112010100",
                         "1113.03.0.1=41113030100", "1718.05.1.1=41718051100", "2110.01.0.1=-",
                         "7210.29.0.1=47210290100"}));
  ASSERT_EQ(tela.messages.size(), 2);
  EXPECT_TRUE(tela.messages[0].text.startsWith("Após o Relacionamento Automático ser feito,\r"));
  EXPECT_EQ(tela.messages[1].text, "Relacionamento Automático Executado com Sucesso!");
  EXPECT_TRUE(tela.waits.contains(" Aguarde... Verificando Relacionamentos "));
  EXPECT_EQ(rec->linhas().recNo(), 1);
  EXPECT_EQ(receita(5), "null");  // nothing reaches the database before a save
  // Not offered on the following exercise's revenue page.
  ASSERT_TRUE(rec->mudaPagina(1));
  EXPECT_FALSE(rec->relacionamentoAutomaticoOferecido());
  EXPECT_EQ(rec->relacionaAutomatico(), -1);

  auto desp = abre(TipoRelacao::Despesa);
  desp->ordena("CONTA_SIOPE");  // rows move as they get their codes
  tela.messages.clear();
  EXPECT_EQ(desp->relacionaAutomatico(), 2);
  // 3.3.90.30.00 skips the title 33390300000; 4.4.90.52.00 reaches the empty prefix: the first entry that
  // is no title of the whole list.
  QStringList relacionadas = linhas(desp->linhas(), "CATEC");
  relacionadas.sort();
  EXPECT_EQ(relacionadas,
            QStringList({"3.1.90.11.00=33190110000", "3.1.90.13.00=33190130000", "3.3.90.30.00=33390390000",
                         "3.3.90.39.00=33390390000", "4.4.90.52.00=33190110000"}));
  // A second run relates nothing but still reports success.
  EXPECT_EQ(desp->relacionaAutomatico(), 0);
  EXPECT_EQ(textos(), QStringList({"Relacionamento Automático Executado com Sucesso!",
                                   "Relacionamento Automático Executado com Sucesso!"}));
  // Offered on both expense pages; never for deductions.
  ASSERT_TRUE(desp->mudaPagina(1));
  EXPECT_TRUE(desp->relacionamentoAutomaticoOferecido());
  EXPECT_EQ(abre(TipoRelacao::Deducao)->relacionaAutomatico(), -1);
}

TEST_F(Relacionamento, ClearingStoresNullAndASaveWritesThePageInOneTransaction) {
  auto r = abre(TipoRelacao::Despesa);
  r->limpaTodos();
  ASSERT_TRUE(r->linhas().locate("CATEC", "3.1.90.11.00"));
  EXPECT_TRUE(r->linhas().value("CONTA_SIOPE").isNull());
  EXPECT_TRUE(r->salva());
  EXPECT_EQ(textos(), QStringList({"Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]"}));
  for (const char* catec : {"3.1.90.11.00", "3.1.90.13.00", "3.3.90.39.00"}) EXPECT_EQ(despesa(catec), "null") << catec;
  EXPECT_EQ(despesa("3.1.90.14.00"), "33190140000");  // not on the page
  EXPECT_FALSE(r->temPendencias());

  auto rec = abre(TipoRelacao::Receita);
  ASSERT_TRUE(rec->linhas().locate("FICHA", 1));
  rec->limpaCampo();
  tela.messages.clear();
  EXPECT_TRUE(rec->salva());
  EXPECT_EQ(receita(1), "null");
  // A save without changes still says it saved.
  EXPECT_TRUE(rec->salva());
  EXPECT_EQ(tela.messages.size(), 2);
}

TEST_F(Relacionamento, ASaveWithARefusedRowRollsEverythingBackAndKeepsTheChangesPending) {
  sql("CREATE EXCEPTION E_CONTA_BLOQUEADA 'Conta bloqueada para alteração'");
  fb::runScript(municipio->atual,
                "SET TERM ^ ;\nCREATE TRIGGER RECDIS_BLOQUEIO FOR RECDIS BEFORE UPDATE AS BEGIN IF (NEW.FICHA = 2) "
                "THEN EXCEPTION E_CONTA_BLOQUEADA; END^\nSET TERM ; ^\n");
  auto r = abre(TipoRelacao::Receita);
  ASSERT_EQ(r->relacionaAutomatico(), 4);
  tela.messages.clear();
  QList<ApplyFailure> recusadas;
  EXPECT_FALSE(r->salva(&recusadas));
  ASSERT_EQ(recusadas.size(), 1);
  EXPECT_EQ(recusadas[0].keyValues, QVariantList({2}));
  EXPECT_EQ(receita(3), "null");  // rolled back with the refused one
  EXPECT_EQ(receita(5), "null");
  EXPECT_EQ(r->linhas().changeCount(), 4);
  ASSERT_EQ(tela.messages.size(), 2);
  EXPECT_TRUE(tela.messages[0].text.contains("Conta bloqueada para alteração")) << textos().join('\n').toStdString();
  EXPECT_EQ(tela.messages[1].text, relacionamento::kFalhaGravacao);
  EXPECT_FALSE(r->PENDENTES);

  // The cause removed, the same pending changes go through.
  dm.reset();
  fb::exec(municipio->atual, "DROP TRIGGER RECDIS_BLOQUEIO");
  Relacionar outra(contexto(), TipoRelacao::Receita);
  outra.FormShow();
  ASSERT_EQ(outra.relacionaAutomatico(), 4);
  EXPECT_TRUE(outra.salva());
  EXPECT_EQ(receita(2), "41112010100");
  EXPECT_EQ(receita(5), "47210290100");
}

TEST_F(Relacionamento, UnsavedChangesAreAskedAboutOnPageChangeAndClose) {
  auto r = abre(TipoRelacao::Despesa);
  r->limpaCampo();  // 3.1.90.11.00
  tela.answers = {ui::No};
  ASSERT_TRUE(r->mudaPagina(1));
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_EQ(tela.messages[0].text, "Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
  EXPECT_EQ(tela.messages[0].buttons, ui::Yes | ui::No);
  EXPECT_TRUE(r->PENDENTES);
  // The next save shows no success box; back on the current page the change is gone.
  tela.messages.clear();
  EXPECT_TRUE(r->salva());
  EXPECT_TRUE(tela.messages.isEmpty());
  EXPECT_FALSE(r->PENDENTES);
  ASSERT_TRUE(r->mudaPagina(0));
  EXPECT_EQ(linhas(r->linhas(), "CATEC").first(), "3.1.90.11.00=33190110000");
  EXPECT_TRUE(tela.messages.isEmpty());

  // Yes saves the page being left, without the success box.
  r->limpaCampo();
  tela.answers = {ui::Yes};
  ASSERT_TRUE(r->mudaPagina(1));
  EXPECT_EQ(textos(), QStringList({"Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"}));
  EXPECT_EQ(despesa("3.1.90.11.00"), "null");

  // Closing asks only about the active page, and saves it on Yes with the following exercise's message
  // left out as well.
  tela.messages.clear();
  r->limpaTodos();
  tela.answers = {ui::Yes};
  EXPECT_TRUE(r->podeFechar());
  EXPECT_EQ(textos(), QStringList({"Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"}));
  QSqlQuery q = fb::exec(municipio->seguinte, "SELECT COUNT(*) FROM TABCATEC WHERE CONTA_SIOPE IS NULL");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 4);  // 3.1.90.11/13/14 cleared, 4.4.90.52 had none
}

TEST_F(Relacionamento, ARevenueRelationshipExportedFromTheCurrentPageIsImportedAndSavedOnTheFollowingOne) {
  auto r = abre(TipoRelacao::Receita);
  ASSERT_EQ(r->relacionaAutomatico(), 4);  // unsaved: the file carries what the grid shows
  const QString escolhido = inst.root() + "relacao";
  const QString arquivo = arquivo_relacionamento::nomeExportacao(escolhido);
  EXPECT_EQ(arquivo, escolhido + ".xml");
  EXPECT_EQ(arquivo_relacionamento::nomeExportacao(inst.root() + "a.XML.bak"), inst.root() + "a.XML.bak");
  tela.messages.clear();
  r->exporta(arquivo);
  EXPECT_EQ(textos(), QStringList({"Exportado Com Sucesso!"}));

  // The following page: 1112 gets its code, 1112.01.0.1 is overwritten by the file's (the same here),
  // 1113.05.0.1 matches nothing and keeps its own.
  sql("UPDATE RECDIS SET CONTA_SIOPE = NULL WHERE FICHA = 20");
  fb::exec(municipio->seguinte, "UPDATE RECDIS SET CONTA_SIOPE = '41999999999' WHERE FICHA = 1");
  auto seguinte = abre(TipoRelacao::Receita);
  tela.answers = {ui::No};
  ASSERT_TRUE(seguinte->mudaPagina(1));
  tela.messages.clear();
  EXPECT_EQ(seguinte->importa(arquivo), arquivo_relacionamento::Importacao::Importado);
  EXPECT_EQ(linhas(seguinte->linhas(), "CODRE"),
            QStringList({"1112=41112010100", "1112.01.0.1=41112010100", "1113.05.0.1=41113050100"}));
  EXPECT_TRUE(seguinte->salva());
  EXPECT_EQ(textos(), QStringList({"Arquivo Importado Com Sucesso!", "Alteração Salva Com Sucesso [Anual - Exercicio Anterior]"}));
  EXPECT_EQ(receitaSeguinte(20), "41112010100");
  EXPECT_EQ(receitaSeguinte(1), "41112010100");
  EXPECT_EQ(receitaSeguinte(9), "41113050100");
}

TEST_F(Relacionamento, ExpenseImportFillsOnlyEmptyRowsBelowEachCodeAndFilesWithoutRecordsAreTold) {
  auto r = abre(TipoRelacao::Despesa);
  ClientDataSet arquivo;
  arquivo.setFieldDefs({FieldDef("CONTA_SIOPE", FieldType::String, 30), FieldDef("CODIGO", FieldType::String, 30)});
  arquivo.createDataSet();
  arquivo.appendRecord({"33390390000", "3.3"});   // fills 3.3.90.30.00 only (3.3.90.39.00 has a code)
  arquivo.appendRecord({"33190130000", "3.1.90.11.00"});  // has a code: kept
  arquivo.appendRecord({"33190110000", ""});      // no code: identifies no row
  arquivo.saveToFile(inst.root() + "despesa.xml");
  EXPECT_EQ(r->importa(inst.root() + "despesa.xml"), arquivo_relacionamento::Importacao::Importado);
  EXPECT_EQ(linhas(r->linhas(), "CATEC"),
            QStringList({"3.1.90.11.00=33190110000", "3.1.90.13.00=33190130000", "3.3.90.30.00=33390390000",
                         "3.3.90.39.00=33390390000", "4.4.90.52.00=-"}));

  // An export of a page without codes has no records; importing it says so.
  r->limpaTodos();
  tela.messages.clear();
  r->exporta(inst.root() + "vazio.xml");
  EXPECT_EQ(r->importa(inst.root() + "vazio.xml"), arquivo_relacionamento::Importacao::SemRegistros);
  EXPECT_EQ(textos(), QStringList({"Exportado Com Sucesso!", "Nenhuma Conta Encontrada para Relacionamento no Arquivo!"}));

  // A file with another field list, or a code too long for the column, changes nothing.
  const int pendentes = r->linhas().changeCount();
  arquivo.emptyDataSet();
  arquivo.appendRecord({"3339039000000000000000000000", "3.3"});
  arquivo.saveToFile(inst.root() + "longo.xml");
  EXPECT_THROW(r->importa(inst.root() + "longo.xml"), ConversionError);
  try {  // a file of another kind: said in Portuguese, with the fields this window's files have
    r->importa(inst.root() + "QUAX_8/TABDEF/" + lista_siope::kDespesa);
    ADD_FAILURE() << "accepted";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains("não é um arquivo de relacionamento deste tipo")) << e.message().toStdString();
  }
  EXPECT_EQ(r->linhas().changeCount(), pendentes);
}

TEST_F(Relacionamento, TheListingShowsThePagesRowsWithTheirUnsavedValuesInTheGridsOrder) {
  auto r = abre(TipoRelacao::Receita);
  ASSERT_EQ(r->relacionaAutomatico(), 4);
  r->ordena("CONTA_SIOPE");
  auto rel = listagem_relacionamento::listagem(r->tipo(), r->linhas(), listagem_relacionamento::cabecalhoDoCliente(contexto()));
  EXPECT_EQ(rel->label("lblTitulo").text, "Relacionamento das Tabelas [Receita]");
  EXPECT_EQ(rel->label("lblExercicio").text, "Exercício: 2018");
  const report::Pipeline* dados = rel->dataPipeline();
  ASSERT_TRUE(dados);
  ASSERT_EQ(dados->rowCount(), 7);
  EXPECT_TRUE(dados->value(0, "CONTA_SIOPE").isNull());  // 2110: none, sorted first
  EXPECT_EQ(dados->value(6, "CONTA_SIOPE").toString(), "47210290100");
  for (const char* campo : {"CONTA_SIOPE", "FICHA", "CODRE", "NOMRE"}) EXPECT_GE(dados->fieldIndex(campo), 0) << campo;
  EXPECT_EQ(listagem_relacionamento::titulo(TipoRelacao::Despesa), "Relacionamento das Tabelas [Despesa]");
  EXPECT_EQ(rel->page.marginLeft, 6.35);
  // The suite's mark, as every document it writes (the window prints it with the engine's routine).
  EXPECT_EQ(rel->print.pdfAuthor, "Vandrel Duzoravod Dorir Zuru. - Software");
  EXPECT_EQ(rel->print.xlsxApplication, "QUAX 8.0");
}
