// Expense figures: four sections of DESPESA_NIVEL queries per sub-function, merged per SIOPE worksheet
// field and account into the expense work document.

#include <QDate>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "generator/Checagens.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/ParametrosSelecao.h"
#include "generator/Statements.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/Valores.h"
#include "platform/db/CharPadding.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

// One query of a section. The subfunction holds a sub-function code, or an empty code with the
// flag set when the query covers the list. `column` picks the Creche or Pré-Escola marking for
// sub-function 365.
struct TdmGeradorBimestral::ExpenseQuery {
  statements::Subfunction subfunction;
  QString defaultField;  // default worksheet field; empty: only records with a SIOPE field give lines
  statements::InfantColumn column = statements::InfantColumn::None;
  QString label;         // NOME_PLANILHA of the rows it adds
};

namespace {

// Record types per section. The salário section adds QE for the current year but uses
// kTiposVinculado for the following year (see filtersOf).
const QStringList kTiposProprios = {"EI", "EF", "NV"};
const QStringList kTiposFundeb = {"FM", "FO"};
const QStringList kTiposVinculado = {"EF", "EI", "ED", "NV"};
const QStringList kTiposSalario = {"EF", "EI", "ED", "NV", "QE"};

bool preenchido(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

// A code read from a query, as it was written.
QString semBrancos(const QVariant& v) { return fb::withoutPadding(v.toString()).toString(); }

// The worksheet field of a query row: its SIOPE field when the record has one, else the default.
QString campoDaLinha(const QVariant& siopeId, const QVariant& campoPlanilha, const QString& campoPadrao) {
  // The record's own SIOPE field wins when SIOPE_ID is filled. Otherwise the default is used, and
  // an empty default makes the caller skip the row.
  if (preenchido(siopeId)) return campoPlanilha.toString().trimmed();
  return campoPadrao;
}

}  // namespace

// Both expense documents are recreated empty before every generation, so totals never build on a
// previous run.
void TdmGeradorBimestral::CRIA_DOC_DESPESA() {
  valores::recriaDocumento(documentPath(documentos::kDespesa), documentos::camposDespesa());
  valores::recriaDocumento(documentPath(documentos::kDespesaNaoRelacionada), documentos::camposDespesaNaoRelacionada());
}

QStringList TdmGeradorBimestral::LISTA_CODIGOS(const QString& sql) {
  QStringList codigos;
  for (const QVariantList& row : dm_.queryExercise(sql).rows) codigos << row.value(0).toString();
  return codigos;
}

// Filters by link unless the state is RS and SIAPC is something other than "V". For example, RS
// with SIAPC "F" filters by source, and any other state filters by link. `entra` is passed on to
// the clause builder.
QString TdmGeradorBimestral::salaryClause(bool entra) {
  const bool porVinculo = dm_.state() != QLatin1String("RS") || siapc() == QLatin1String("V");
  return porVinculo ? statements::salaryByLink(LISTA_CODIGOS(statements::salaryRevenueLinks()), entra)
                    : statements::salaryBySource(LISTA_CODIGOS(statements::salaryRevenueSources()), entra);
}

void TdmGeradorBimestral::MONTA_FILTRO_SALARIO() { state_.FILTRO_SALARIO = salaryClause(state_.SALARIO_ENTRA); }

// True means there are 366/367/368 records without a SIOPE field, which is a reason to refuse the
// run.
bool TdmGeradorBimestral::VERIFICA_366() { return !checagens::fichas366SemCampo(dm_).isEmpty(); }

// Requeries on every pass, so sources chosen in the parameter window are picked up. Leaving the
// window without confirming ends the loop with a refusal.
bool TdmGeradorBimestral::VERIFICA_FONCODIGO() {
  for (;;) {
    if (const QStringList proprios = checagens::recursosProprios(dm_); !proprios.isEmpty()) {
      state_.FILTRO_RECURSO = statements::ownResourcesBySource(proprios);
      return true;
    }
    ui::showMessage(checagens::kSemRecursosProprios,
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    // A user who leaves the window without choosing leaves the check too: the run is refused.
    if (!abreParametro(Parametro::Recursos).confirmed) return false;
  }
}

// The same loop for link groups, which build the filter of the linked-resources section.
bool TdmGeradorBimestral::VERIFICA_FILTRO_VINCULO() {
  for (;;) {
    if (const QStringList grupos = checagens::gruposVinculados(dm_); !grupos.isEmpty()) {
      state_.FILTRO_RECURSO_VINCULADO = statements::linkedResourcesByGroup(grupos);
      return true;
    }
    ui::showMessage(checagens::kSemRecursosVinculados,
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    if (!abreParametro(Parametro::Vinculos).confirmed) return false;
  }
}

// Builds the filters of the current year and the following year. They differ only in the types
// used by the salário section.
TdmGeradorBimestral::Filters TdmGeradorBimestral::filtersOf(Section secao, const ExpenseQuery& c,
                                                                   const QString& salario) const {
  // The following year's query is narrowed as the section's; only the salário section keeps to fewer kinds there.
  statements::ExpenseFilter filtro{{}, c.subfunction, {}, entityCode(), c.column, salario};
  QStringList tiposSeguinte;
  switch (secao) {
    case Section::Own:
      filtro.types = kTiposProprios;
      filtro.resource = state_.FILTRO_RECURSO;
      break;
    case Section::Fundeb:
      // FUNDEB filters on the FM and FO types alone, with no resource clause.
      filtro.types = kTiposFundeb;
      break;
    case Section::Linked:
      filtro.types = kTiposVinculado;
      filtro.resource = state_.FILTRO_RECURSO_VINCULADO;
      break;
    case Section::Salary:
      filtro.types = kTiposSalario;
      tiposSeguinte = kTiposVinculado;
      break;
  }
  statements::ExpenseFilter seguinte = filtro;
  if (!tiposSeguinte.isEmpty()) seguinte.types = tiposSeguinte;
  return {filtro, seguinte};
}

void TdmGeradorBimestral::SOMA_DESPESA(Section secao, const ExpenseQuery& c, ClientDataSet& doc) {
  // Takes the salary clause from state_.FILTRO_SALARIO, which runSection rebuilds before the
  // linked and salário sections.
  const Filters filtros = filtersOf(secao, c, state_.FILTRO_SALARIO);
  const QueryRows linhas = plan_->section(filtros.current);
  const ClientDataSet& dados = *linhas.data;
  const int siopeId = dados.fieldIndex(QStringLiteral("SIOPE_ID")), campoPlanilha = dados.fieldIndex(QStringLiteral("CAMPO_PLANILHA"));
  const int colCodigo = dados.fieldIndex(QStringLiteral("CODIGO")), colTipo = dados.fieldIndex(QStringLiteral("TIPO"));
  const int colSubfuncao = dados.fieldIndex(QStringLiteral("SUBFUNCAO")), colNome = dados.fieldIndex(QStringLiteral("NOME"));
  const int dotAtual = dados.fieldIndex(QStringLiteral("DOT_ATUAL")), empenhado = dados.fieldIndex(QStringLiteral("EMPENHADO"));
  const int liquidado = dados.fieldIndex(QStringLiteral("LIQUIDADO")), pago = dados.fieldIndex(QStringLiteral("PAGO"));

  const bool fundeb = secao == Section::Fundeb;
  QSet<QString> seguinteSomado;  // accounts whose following-year appropriation this query already added
  // Each row is added into the document by worksheet field and account. For example, two rows for
  // field 664 of one account, with 100 and 50 committed, leave VALOR2 at 150 through
  // valores::soma.
  for (const int r : linhas.rows) {
    const QString campo = campoDaLinha(dados.valueAt(r, siopeId), dados.valueAt(r, campoPlanilha), c.defaultField);
    if (campo.isEmpty()) continue;
    const QString codigo = semBrancos(dados.valueAt(r, colCodigo));
    const QString tipo = semBrancos(dados.valueAt(r, colTipo));
    // The following year's appropriation of an account is fetched once per query: an account that comes
    // back after another one (the sub-function list) would otherwise add it twice.
    if (period_.anual() && !seguinteSomado.contains(codigo)) {
      SOMA_ORCADO_SEGUINTE(doc, codigo, campo, c, filtros.following, tipo);
      seguinteSomado.insert(codigo);
    }

    // FUNDEB rows also match on TIPO, so the FM and FO rows of the same account stay separate.
    // Other sections merge all types of an account into one row.
    const bool achou = fundeb ? doc.locate(QStringLiteral("PLANILHA;CODIGO;TIPO"), QVariantList{campo, codigo, tipo})
                              : doc.locate(QStringLiteral("PLANILHA;CODIGO"), QVariantList{campo, codigo});
    if (achou) {
      doc.edit();
      doc.setValue("VALOR1", valores::soma(doc.value("VALOR1"), dados.valueAt(r, dotAtual)));
      doc.setValue("VALOR2", valores::soma(doc.value("VALOR2"), dados.valueAt(r, empenhado)));
      doc.setValue("VALOR3", valores::soma(doc.value("VALOR3"), dados.valueAt(r, liquidado)));
      doc.setValue("VALOR4", valores::soma(doc.value("VALOR4"), dados.valueAt(r, pago)));
    } else {
      // A new account opens a row with prefix V and entity 1. It takes its four amounts straight
      // from the query row, while VALOR5 is filled only by SOMA_ORCADO_SEGUINTE.
      doc.append();
      doc.setValue("PREFIXO", QStringLiteral("V"));
      doc.setValue("EMPRESA", QStringLiteral("1"));
      doc.setValue("PLANILHA", campo);
      doc.setValue("SUBFUNCAO", semBrancos(dados.valueAt(r, colSubfuncao)));
      doc.setValue("CODIGO", codigo);
      doc.setValue("DESCRICAO", dados.valueAt(r, colNome));
      doc.setValue("NOME_PLANILHA", c.label);
      doc.setValue("TIPO", tipo);
      doc.setValue("VALOR1", dados.valueAt(r, dotAtual));
      doc.setValue("VALOR2", dados.valueAt(r, empenhado));
      doc.setValue("VALOR3", dados.valueAt(r, liquidado));
      doc.setValue("VALOR4", dados.valueAt(r, pago));
    }
    doc.post();
  }
  // The change log is merged only when rows were read.
  if (!linhas.rows.empty()) doc.mergeChangeLog();
  if (fundeb) {
    // Runs after the FUNDEB rows are posted, so the copy can see which accounts already hold FM
    // rows.
    COPIA_FUNDEB(doc, c, filtros.current);
    doc.mergeChangeLog();
  }
}

// Adds the following year's DOT_ATUAL into VALOR5. Matching is on field and code only, without the
// type. An account that has no current-year row gets a new row that carries only VALOR5.
void TdmGeradorBimestral::SOMA_ORCADO_SEGUINTE(ClientDataSet& doc, const QString& codigo, const QString& campo,
                                               const ExpenseQuery& c, const statements::ExpenseFilter& filtro,
                                               const QString& tipoDaLinha) {
  const QueryRows seguinte = plan_->followingYearBudget(filtro, codigo);
  const ClientDataSet& dados = *seguinte.data;
  const int dotAtual = dados.fieldIndex(QStringLiteral("DOT_ATUAL"));
  for (const int r : seguinte.rows) {
    if (doc.locate(QStringLiteral("PLANILHA;CODIGO"), QVariantList{campo, codigo})) {
      doc.edit();
      doc.setValue("VALOR5", valores::soma(doc.value("VALOR5"), dados.valueAt(r, dotAtual)));
    } else {
      doc.append();
      doc.setValue("PREFIXO", QStringLiteral("V"));
      doc.setValue("EMPRESA", QStringLiteral("1"));
      doc.setValue("PLANILHA", campo);
      doc.setValue("SUBFUNCAO", semBrancos(dados.valueAt(r, dados.fieldIndex(QStringLiteral("SUBFUNCAO")))));
      doc.setValue("CODIGO", codigo);
      doc.setValue("DESCRICAO", dados.valueAt(r, dados.fieldIndex(QStringLiteral("NOME"))));
      doc.setValue("NOME_PLANILHA", c.label);
      doc.setValue("TIPO", tipoDaLinha);
      doc.setValue("VALOR5", dados.valueAt(r, dotAtual));
    }
    doc.post();
  }
}

// Gives each FO account that has no FM counterpart a zero-valued FM row marked FUNDEB_COPIA "S".
// Codes beginning with 332, 333, 344 or 345 are excluded.
void TdmGeradorBimestral::COPIA_FUNDEB(ClientDataSet& doc, const ExpenseQuery& c, const statements::ExpenseFilter& filtro) {
  const QueryRows fo = plan_->fundeb(filtro, QStringLiteral("FO"));
  const QueryRows fm = plan_->fundeb(filtro, QStringLiteral("FM"));
  QSet<QString> codigosFm;
  for (const int r : fm.rows) codigosFm.insert(semBrancos(fm.data->valueAt(r, fm.data->fieldIndex(QStringLiteral("CODIGO")))));

  const ClientDataSet& dados = *fo.data;
  for (const int r : fo.rows) {
    const QString codigo = semBrancos(dados.valueAt(r, dados.fieldIndex(QStringLiteral("CODIGO"))));
    if (codigo.startsWith("333") || codigo.startsWith("332") || codigo.startsWith("344") || codigo.startsWith("345"))
      continue;
    if (codigosFm.contains(codigo)) continue;
    // Skips accounts already copied, so an account that comes back in a later query is not copied
    // twice.
    if (doc.locate(QStringLiteral("CODIGO;TIPO;FUNDEB_COPIA"), QVariantList{codigo, QStringLiteral("FM"), QStringLiteral("S")}))
      continue;
    const QString campo = campoDaLinha(dados.valueAt(r, dados.fieldIndex(QStringLiteral("SIOPE_ID"))),
                                       dados.valueAt(r, dados.fieldIndex(QStringLiteral("CAMPO_PLANILHA"))), c.defaultField);
    if (campo.isEmpty()) continue;
    doc.append();
    doc.setValue("PREFIXO", QStringLiteral("V"));
    doc.setValue("EMPRESA", QStringLiteral("1"));
    doc.setValue("PLANILHA", campo);
    doc.setValue("SUBFUNCAO", semBrancos(dados.valueAt(r, dados.fieldIndex(QStringLiteral("SUBFUNCAO")))));
    doc.setValue("CODIGO", codigo);
    doc.setValue("DESCRICAO", dados.valueAt(r, dados.fieldIndex(QStringLiteral("NOME"))));
    doc.setValue("NOME_PLANILHA", QString());
    doc.setValue("TIPO", QStringLiteral("FM"));
    doc.setValue("FUNDEB_COPIA", QStringLiteral("S"));
    // The four amounts are set to zero and VALOR5 is left unset.
    for (const char* v : {"VALOR1", "VALOR2", "VALOR3", "VALOR4"}) doc.setValue(QString::fromLatin1(v), 0.0);
    doc.post();
  }
}

void TdmGeradorBimestral::runSection(Section secao, const QString& caption, const QList<ExpenseQuery>& consultas,
                                       ClientDataSet& doc) {
  STATUS_ARQUIVO(caption, QStringLiteral("2"));
  GAUGE(TTela::Gauge::Parte, 0, false, static_cast<int>(consultas.size()));
  state_.I = 0;
  // The linked and salário sections set SALARIO_ENTRA and rebuild FILTRO_SALARIO before their
  // queries, in or out respectively. The other sections use the clause as it stands.
  if (secao == Section::Linked || secao == Section::Salary) {
    state_.SALARIO_ENTRA = secao == Section::Salary;
    MONTA_FILTRO_SALARIO();
  }
  for (const ExpenseQuery& c : consultas) {
    // For each query of the linked section, ANO is read again from the QUAX settings ("ano").
    if (secao == Section::Linked) state_.ANO = config::lerQuaxIni().value(QStringLiteral("QUAX"), QStringLiteral("ano"));
    SOMA_DESPESA(secao, c, doc);
    GAUGE(TTela::Gauge::Parte, -99, true, -99);
  }
  // The document on disk follows the run section by section.
  doc.saveToFile(documentPath(documentos::kDespesa), SaveOption::SkipDiskSync);
  state_.I = doc.recordCount();
  GAUGE(TTela::Gauge::Todos, -99, true, -99);
  STATUS_ARQUIVO(QString(), QStringLiteral("1"));
}

// Does nothing without a view or without unmarked records. Otherwise it adds one header row with
// the count and today's date, then one indented row per record.
void TdmGeradorBimestral::listUnmarked365Records() {
  if (!view_) return;
  const QStringList fichas = checagens::fichas365SemMarca(dm_, period_, entityCode());
  if (fichas.isEmpty()) return;
  // Red flags: what the file leaves out, the warning first, then each record with its amounts.
  const int linha = view_->statusAdiciona(checagens::kInfantilSemMarca, 0);
  view_->statusConclui(linha, static_cast<int>(fichas.size()), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  view_->statusImagem(linha, 0);
  for (const QString& ficha : fichas) view_->statusImagem(view_->statusAdiciona("    - " + ficha, 0), 0);
  view_->processaEventos();
}

// The order matters. A failed load of the code list stops everything. The documents are then
// recreated, the plan learns every query, and the four sections add into one shared document. The
// file is written from that document last.
void TdmGeradorBimestral::GERA_DESPESAS(std::optional<ReportOffer>& offer) {
  if (!loadCodeList(state_.ARQUIVO_SIOPE_DESPESA)) return;
  listUnmarked365Records();
  CRIA_DOC_DESPESA();

  using statements::InfantColumn;
  // A list query has no sub-function code and an empty default, so only rows that carry a SIOPE
  // field produce lines.
  const auto lista = [](const QString& campo) { return ExpenseQuery{{QString(), true}, campo, InfantColumn::None, {}}; };
  const auto sub = [](const QString& s, const QString& campo, InfantColumn coluna = InfantColumn::None,
                      const QString& rotulo = {}) { return ExpenseQuery{{s, false}, campo, coluna, rotulo}; };
  // Fills the section's label only into queries without one of their own, such as those that are
  // not Creche or Pré-Escola.
  const auto comRotulo = [](QList<ExpenseQuery> consultas, const QString& rotulo) {
    for (ExpenseQuery& c : consultas)
      if (c.label.isEmpty()) c.label = rotulo;
    return consultas;
  };

  const QList<ExpenseQuery> proprios =
      comRotulo({sub("242", "664"), sub("243", "665"), sub("271", "238"), sub("272", "239"), sub("273", "240"),
                 sub("274", "173"), sub("361", "7"), sub("362", "189"), sub("363", "298"), sub("364", "307"),
                 sub("365", "712", InfantColumn::Creche, "Despesas Próprias Custeadas Com Impostos e Transferências - Creche"),
                 sub("365", "11", InfantColumn::PreEscola,
                     "Despesas Próprias Custeadas Com Impostos e Transferências - Pré-Escola"),
                 sub("366", ""), sub("367", ""), sub("368", ""), sub("392", "337"), sub("695", "608"),
                 sub("722", "338"), sub("812", "602"), sub("813", "609"), lista("")},
                "Despesas Próprias Custeadas Com Impostos e Transferências");
  const QList<ExpenseQuery> fundeb =
      comRotulo({sub("361", "32"), sub("365", "730", InfantColumn::Creche, "Despesas com o FUNDEB - Creche"),
                 sub("365", "359", InfantColumn::PreEscola, "Despesas com o FUNDEB - Pré-Escola"), sub("366", ""),
                 sub("367", ""), sub("368", ""), lista("")},
                "Despesas com o FUNDEB");
  const QList<ExpenseQuery> vinculado =
      comRotulo({sub("361", "1176"), sub("362", "1190"), sub("363", "1217"), sub("364", "1205"),
                 sub("365", "1229", InfantColumn::Creche, "Despesas Custeadas c/ Recurso Vinculado - (Creche)"),
                 sub("365", "1242", InfantColumn::PreEscola, "Despesas Custeadas c/ Recurso Vinculado - (Pré-Escola)"),
                 sub("366", ""), sub("367", ""), sub("368", ""), lista("")},
                "Despesas Custeadas c/ Recurso Vinculado ");
  const QList<ExpenseQuery> salario =
      comRotulo({sub("361", "771"), sub("362", "784"), sub("363", "797"),
                 sub("365", "808", InfantColumn::Creche, "Salario Educação - (Creche)"),
                 sub("365", "820", InfantColumn::PreEscola, "Salario Educação - (Pré-Escola)"), sub("366", ""),
                 sub("367", ""), sub("368", ""), lista("")},
                "Salario Educação");

  // A plan that reads the period once learns every query first; the salário clauses are those the
  // sections will build.
  plan_->announce([&] {
    // The salário clauses are built here for the linked and salário sections, since
    // state_.FILTRO_SALARIO holds only one clause at a time. The own and FUNDEB sections are
    // announced with an empty clause.
    ReadingPlan::Announcement anuncio;
    const auto anota = [&](Section secao, const QList<ExpenseQuery>& consultas, const QString& salarioDaSecao) {
      for (const ExpenseQuery& c : consultas) {
        const Filters f = filtersOf(secao, c, salarioDaSecao);
        anuncio.currentQueries << f.current;
        if (period_.anual()) anuncio.followingQueries << f.following;
      }
    };
    anota(Section::Own, proprios, QString());
    anota(Section::Fundeb, fundeb, QString());
    anota(Section::Linked, vinculado, salaryClause(false));
    anota(Section::Salary, salario, salaryClause(true));
    return anuncio;
  });

  ClientDataSet doc(QStringLiteral("cdsDespesa"));
  doc.loadFromFile(documentPath(documentos::kDespesa));
  // The next year appears only in the FUNDEB caption, for example "2018 / 2019".
  const QString proximo = QString::number(state_.ANO.toInt() + 1);
  runSection(Section::Own, "Despesas Próprias Custeadas C/ Impostos e Transferências - Exercício " + state_.ANO,
               proprios, doc);
  runSection(Section::Fundeb, "FUNDEB - Exercício " + state_.ANO + " / " + proximo, fundeb, doc);
  runSection(Section::Linked, "Despesas Custeadas C/ Recurso Vinculado - Exercício " + state_.ANO, vinculado, doc);
  runSection(Section::Salary, "Salário Educação - Exercício " + state_.ANO, salario, doc);
  // Writes the expense file from the finished document and leaves the report offer in `offer` for
  // the caller.
  writeExpenses(offer);
}
