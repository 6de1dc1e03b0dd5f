// Expense figures: four sections of DESPESA_NIVEL queries per sub-function, merged per SIOPE worksheet
// field and account into the expense work document.

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "generator/Checagens.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/Statements.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/Valores.h"
#include "platform/db/CharPadding.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

struct TdmGeradorBimestral::Consulta {
  statements::Subfunction subfuncao;
  QString campoPadrao;  // default worksheet field; empty: only records with a SIOPE field give lines
  statements::InfantColumn coluna = statements::InfantColumn::None;
  QString rotulo;       // NOME_PLANILHA of the rows it adds
};

namespace {

const QStringList kTiposProprios = {"EI", "EF", "NV"};
const QStringList kTiposFundeb = {"FM", "FO"};
const QStringList kTiposVinculado = {"EF", "EI", "ED", "NV"};
const QStringList kTiposSalario = {"EF", "EI", "ED", "NV", "QE"};

bool preenchido(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

QString codigoDe(const ClientDataSet& linhas, const QString& campo) {
  return fb::withoutPadding(linhas.value(campo).toString()).toString();
}

// The worksheet field of a query row: its SIOPE field when the record has one, else the default.
QString campoDaLinha(const ClientDataSet& linhas, const QString& campoPadrao) {
  if (preenchido(linhas.value(QStringLiteral("SIOPE_ID"))))
    return linhas.value(QStringLiteral("CAMPO_PLANILHA")).toString().trimmed();
  return campoPadrao;
}

}  // namespace

void TdmGeradorBimestral::CRIA_DOC_DESPESA() {
  valores::recriaDocumento(documento(documentos::kDespesa), documentos::camposDespesa());
  valores::recriaDocumento(documento(documentos::kDespesaNaoRelacionada), documentos::camposDespesaNaoRelacionada());
}

QStringList TdmGeradorBimestral::LISTA_CODIGOS(const QString& sql) {
  QStringList codigos;
  for (const QVariantList& row : dm_.consultaExercicio(sql).rows) codigos << row.value(0).toString();
  return codigos;
}

void TdmGeradorBimestral::MONTA_FILTRO_SALARIO() {
  const bool porVinculo = dm_.est() != QLatin1String("RS") || siapc() == QLatin1String("V");
  state_.FILTRO_SALARIO = porVinculo ? statements::salaryByLink(LISTA_CODIGOS(statements::salaryRevenueLinks()), state_.SALARIO_ENTRA)
                              : statements::salaryBySource(LISTA_CODIGOS(statements::salaryRevenueSources()), state_.SALARIO_ENTRA);
}

bool TdmGeradorBimestral::VERIFICA_366() { return !checagens::fichas366SemCampo(dm_).isEmpty(); }

bool TdmGeradorBimestral::VERIFICA_FONCODIGO() {
  for (;;) {
    if (const QStringList proprios = checagens::recursosProprios(dm_); !proprios.isEmpty()) {
      state_.FILTRO_RECURSO = statements::ownResourcesBySource(proprios);
      return true;
    }
    ui::showMessage(checagens::kSemRecursosProprios,
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    // A user who leaves the window without choosing leaves the check too: the run is refused.
    if (!ui::port().openWindow({QStringLiteral("TfrmRecursos"), {}}).confirmed) return false;
  }
}

bool TdmGeradorBimestral::VERIFICA_FILTRO_VINCULO() {
  for (;;) {
    if (const QStringList grupos = checagens::gruposVinculados(dm_); !grupos.isEmpty()) {
      state_.FILTRO_RECURSO_VINCULADO = statements::linkedResourcesByGroup(grupos);
      return true;
    }
    ui::showMessage(checagens::kSemRecursosVinculados,
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    if (!ui::port().openWindow({QStringLiteral("TFrmVinculo"), {}}).confirmed) return false;
  }
}

void TdmGeradorBimestral::SOMA_DESPESA(Secao secao, const Consulta& c) {
  // The following year's query is narrowed as the section's; only the salário section keeps to fewer kinds there.
  statements::ExpenseFilter filtro{{}, c.subfuncao, {}, codigoEntidade(), c.coluna, state_.FILTRO_SALARIO};
  QStringList tiposSeguinte;
  switch (secao) {
    case Secao::Proprios:
      filtro.types = kTiposProprios;
      filtro.resource = state_.FILTRO_RECURSO;
      break;
    case Secao::Fundeb:
      filtro.types = kTiposFundeb;
      break;
    case Secao::Vinculado:
      filtro.types = kTiposVinculado;
      filtro.resource = state_.FILTRO_RECURSO_VINCULADO;
      break;
    case Secao::Salario:
      filtro.types = kTiposSalario;
      tiposSeguinte = kTiposVinculado;
      break;
  }
  statements::ExpenseFilter filtroSeguinte = filtro;
  if (!tiposSeguinte.isEmpty()) filtroSeguinte.types = tiposSeguinte;

  ClientDataSet linhas(QStringLiteral("qrDespesa"));
  linhas.loadFromSql(dm_.Conexao(), statements::expenseSection(periodo_, filtro));

  ClientDataSet doc(QStringLiteral("cdsDespesa"));
  doc.loadFromFile(documento(documentos::kDespesa));
  if (!linhas.isEmpty()) {
    const bool fundeb = secao == Secao::Fundeb;
    QSet<QString> seguinteSomado;  // accounts whose following-year appropriation this query already added
    for (linhas.first(); !linhas.eof(); linhas.next()) {
      const QString campo = campoDaLinha(linhas, c.campoPadrao);
      if (campo.isEmpty()) continue;
      const QString codigo = codigoDe(linhas, QStringLiteral("CODIGO"));
      const QString tipo = codigoDe(linhas, QStringLiteral("TIPO"));
      // The following year's appropriation of an account is fetched once per query: an account that comes
      // back after another one (the sub-function list) would otherwise add it twice.
      if (periodo_.anual() && !seguinteSomado.contains(codigo)) {
        SOMA_ORCADO_SEGUINTE(doc, codigo, campo, c, filtroSeguinte, tipo);
        seguinteSomado.insert(codigo);
      }

      const bool achou = fundeb ? doc.locate(QStringLiteral("PLANILHA;CODIGO;TIPO"), QVariantList{campo, codigo, tipo})
                                : doc.locate(QStringLiteral("PLANILHA;CODIGO"), QVariantList{campo, codigo});
      if (achou) {
        doc.edit();
        doc.setValue("VALOR1", valores::soma(doc.value("VALOR1"), linhas.value(QStringLiteral("DOT_ATUAL"))));
        doc.setValue("VALOR2", valores::soma(doc.value("VALOR2"), linhas.value(QStringLiteral("EMPENHADO"))));
        doc.setValue("VALOR3", valores::soma(doc.value("VALOR3"), linhas.value(QStringLiteral("LIQUIDADO"))));
        doc.setValue("VALOR4", valores::soma(doc.value("VALOR4"), linhas.value(QStringLiteral("PAGO"))));
      } else {
        doc.append();
        doc.setValue("PREFIXO", QStringLiteral("V"));
        doc.setValue("EMPRESA", QStringLiteral("1"));
        doc.setValue("PLANILHA", campo);
        doc.setValue("SUBFUNCAO", codigoDe(linhas, QStringLiteral("SUBFUNCAO")));
        doc.setValue("CODIGO", codigo);
        doc.setValue("DESCRICAO", linhas.value(QStringLiteral("NOME")));
        doc.setValue("NOME_PLANILHA", c.rotulo);
        doc.setValue("TIPO", tipo);
        doc.setValue("VALOR1", linhas.value(QStringLiteral("DOT_ATUAL")));
        doc.setValue("VALOR2", linhas.value(QStringLiteral("EMPENHADO")));
        doc.setValue("VALOR3", linhas.value(QStringLiteral("LIQUIDADO")));
        doc.setValue("VALOR4", linhas.value(QStringLiteral("PAGO")));
      }
      doc.post();
    }
    doc.mergeChangeLog();
    doc.saveToFile(documento(documentos::kDespesa), SaveOption::SkipDiskSync);
  }
  if (secao == Secao::Fundeb) {
    COPIA_FUNDEB(doc, c, filtro);
    doc.mergeChangeLog();
    doc.saveToFile(documento(documentos::kDespesa), SaveOption::SkipDiskSync);
  }
}

void TdmGeradorBimestral::SOMA_ORCADO_SEGUINTE(ClientDataSet& doc, const QString& codigo, const QString& campo,
                                               const Consulta& c, const statements::ExpenseFilter& filtro,
                                               const QString& tipoDaLinha) {
  ClientDataSet seguinte(QStringLiteral("qrSeguinte"));
  seguinte.loadFromSql(conexaoSeguinte(), statements::expenseFollowingYear(periodo_, filtro, codigo));
  for (seguinte.first(); !seguinte.eof(); seguinte.next()) {
    if (doc.locate(QStringLiteral("PLANILHA;CODIGO"), QVariantList{campo, codigo})) {
      doc.edit();
      doc.setValue("VALOR5", valores::soma(doc.value("VALOR5"), seguinte.value(QStringLiteral("DOT_ATUAL"))));
    } else {
      doc.append();
      doc.setValue("PREFIXO", QStringLiteral("V"));
      doc.setValue("EMPRESA", QStringLiteral("1"));
      doc.setValue("PLANILHA", campo);
      doc.setValue("SUBFUNCAO", codigoDe(seguinte, QStringLiteral("SUBFUNCAO")));
      doc.setValue("CODIGO", codigo);
      doc.setValue("DESCRICAO", seguinte.value(QStringLiteral("NOME")));
      doc.setValue("NOME_PLANILHA", c.rotulo);
      doc.setValue("TIPO", tipoDaLinha);
      doc.setValue("VALOR5", seguinte.value(QStringLiteral("DOT_ATUAL")));
    }
    doc.post();
  }
}

void TdmGeradorBimestral::COPIA_FUNDEB(ClientDataSet& doc, const Consulta& c, const statements::ExpenseFilter& filtro) {
  const auto consulta = [&](const QString& tipo) {
    auto linhas = std::make_unique<ClientDataSet>();
    linhas->loadFromSql(dm_.Conexao(), statements::fundebRecords(periodo_, filtro, tipo));
    return linhas;
  };
  auto fo = consulta(QStringLiteral("FO"));
  auto fm = consulta(QStringLiteral("FM"));
  QSet<QString> codigosFm;
  for (fm->first(); !fm->eof(); fm->next()) codigosFm.insert(codigoDe(*fm, QStringLiteral("CODIGO")));

  for (fo->first(); !fo->eof(); fo->next()) {
    const QString codigo = codigoDe(*fo, QStringLiteral("CODIGO"));
    if (codigo.startsWith("333") || codigo.startsWith("332") || codigo.startsWith("344") || codigo.startsWith("345"))
      continue;
    if (codigosFm.contains(codigo)) continue;
    if (doc.locate(QStringLiteral("CODIGO;TIPO;FUNDEB_COPIA"), QVariantList{codigo, QStringLiteral("FM"), QStringLiteral("S")}))
      continue;
    const QString campo = campoDaLinha(*fo, c.campoPadrao);
    if (campo.isEmpty()) continue;
    doc.append();
    doc.setValue("PREFIXO", QStringLiteral("V"));
    doc.setValue("EMPRESA", QStringLiteral("1"));
    doc.setValue("PLANILHA", campo);
    doc.setValue("SUBFUNCAO", codigoDe(*fo, QStringLiteral("SUBFUNCAO")));
    doc.setValue("CODIGO", codigo);
    doc.setValue("DESCRICAO", fo->value(QStringLiteral("NOME")));
    doc.setValue("NOME_PLANILHA", QString());
    doc.setValue("TIPO", QStringLiteral("FM"));
    doc.setValue("FUNDEB_COPIA", QStringLiteral("S"));
    for (const char* v : {"VALOR1", "VALOR2", "VALOR3", "VALOR4"}) doc.setValue(QString::fromLatin1(v), 0.0);
    doc.post();
  }
}

void TdmGeradorBimestral::executaSecao(Secao secao, const QString& caption, const QList<Consulta>& consultas) {
  STATUS_ARQUIVO(caption, QStringLiteral("2"));
  GAUGE(TTela::Gauge::Parte, 0, false, static_cast<int>(consultas.size()));
  state_.I = 0;
  if (secao == Secao::Vinculado || secao == Secao::Salario) {
    state_.SALARIO_ENTRA = secao == Secao::Salario;
    MONTA_FILTRO_SALARIO();
  }
  for (const Consulta& c : consultas) {
    if (secao == Secao::Vinculado) state_.ANO = config::lerQuaxIni().value(QStringLiteral("QUAX"), QStringLiteral("ano"));
    SOMA_DESPESA(secao, c);
    GAUGE(TTela::Gauge::Parte, -99, true, -99);
  }
  ClientDataSet doc;
  doc.loadFromFile(documento(documentos::kDespesa));
  state_.I = doc.recordCount();
  GAUGE(TTela::Gauge::Todos, -99, true, -99);
  STATUS_ARQUIVO(QString(), QStringLiteral("1"));
}

void TdmGeradorBimestral::GERA_DESPESAS() {
  if (!carregaLista(state_.ARQUIVO_SIOPE_DESPESA)) return;
  CRIA_DOC_DESPESA();

  using statements::InfantColumn;
  const auto lista = [](const QString& campo) { return Consulta{{QString(), true}, campo, InfantColumn::None, {}}; };
  const auto sub = [](const QString& s, const QString& campo, InfantColumn coluna = InfantColumn::None,
                      const QString& rotulo = {}) { return Consulta{{s, false}, campo, coluna, rotulo}; };
  const auto comRotulo = [](QList<Consulta> consultas, const QString& rotulo) {
    for (Consulta& c : consultas)
      if (c.rotulo.isEmpty()) c.rotulo = rotulo;
    return consultas;
  };

  const QString proximo = QString::number(state_.ANO.toInt() + 1);
  executaSecao(Secao::Proprios, "Despesas Próprias Custeadas C/ Impostos e Transferências - Exercício " + state_.ANO,
               comRotulo({sub("242", "664"), sub("243", "665"), sub("271", "238"), sub("272", "239"),
                          sub("273", "240"), sub("274", "173"), sub("361", "7"), sub("362", "189"),
                          sub("363", "298"), sub("364", "307"),
                          sub("365", "712", InfantColumn::Creche,
                              "Despesas Próprias Custeadas Com Impostos e Transferências - Creche"),
                          sub("365", "11", InfantColumn::PreEscola,
                              "Despesas Próprias Custeadas Com Impostos e Transferências - Pré-Escola"),
                          sub("366", ""), sub("367", ""), sub("368", ""), sub("392", "337"), sub("695", "608"),
                          sub("722", "338"), sub("812", "602"), sub("813", "609"), lista("")},
                         "Despesas Próprias Custeadas Com Impostos e Transferências"));
  executaSecao(Secao::Fundeb, "FUNDEB - Exercício " + state_.ANO + " / " + proximo,
               comRotulo({sub("361", "32"), sub("365", "730", InfantColumn::Creche, "Despesas com o FUNDEB - Creche"),
                          sub("365", "359", InfantColumn::PreEscola, "Despesas com o FUNDEB - Pré-Escola"), sub("366", ""),
                          sub("367", ""), sub("368", ""), lista("")},
                         "Despesas com o FUNDEB"));
  executaSecao(Secao::Vinculado, "Despesas Custeadas C/ Recurso Vinculado - Exercício " + state_.ANO,
               comRotulo({sub("361", "1176"), sub("362", "1190"), sub("363", "1217"), sub("364", "1205"),
                          sub("365", "1229", InfantColumn::Creche, "Despesas Custeadas c/ Recurso Vinculado - (Creche)"),
                          sub("365", "1242", InfantColumn::PreEscola, "Despesas Custeadas c/ Recurso Vinculado - (Pré-Escola)"),
                          sub("366", ""), sub("367", ""), sub("368", ""), lista("")},
                         "Despesas Custeadas c/ Recurso Vinculado "));
  executaSecao(Secao::Salario, "Salário Educação - Exercício " + state_.ANO,
               comRotulo({sub("361", "771"), sub("362", "784"), sub("363", "797"),
                          sub("365", "808", InfantColumn::Creche, "Salario Educação - (Creche)"),
                          sub("365", "820", InfantColumn::PreEscola, "Salario Educação - (Pré-Escola)"), sub("366", ""),
                          sub("367", ""), sub("368", ""), lista("")},
                         "Salario Educação"));
  escreveDespesas();
}
