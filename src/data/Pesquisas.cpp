/*
 * Backs the suite's search windows. It maps each Pesquisa kind to a window name opened through the
 * window registry, and holds the queries for the entity, entity-group, generic, resource-link and
 * STN-source searches. Each search loads its ClientDataSet from SQL and moves to the first row.
 * The generic and STN searches rebuild their query from typed text, length-checking and quoting it
 * and checking names before they enter SQL.
 */
#include "data/Pesquisas.h"

#include <QRegularExpression>

#include "data/Funcoes.h"
#include "platform/core/Outcomes.h"
#include "platform/db/SqlText.h"
#include "platform/ui/WindowRegistry.h"

namespace {

// TABELA and CAMPO go into the search query as names: only plain names are accepted.
void exigeNome(const QString& nome, const char* oque) {
  // Accepts "NAME" or "ALIAS.NAME" only, so spaces, commas, quotes or semicolons get the name
  // refused.
  static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
  if (!simples.match(nome.trimmed()).hasMatch())
    throw AppError(QStringLiteral("Pesquisa: %1 inválido: \"%2\"").arg(QString::fromLatin1(oque), nome));
}

}  // namespace

QString nomeDaJanela(Pesquisa pesquisa) {
  switch (pesquisa) {
    case Pesquisa::Empresa: return QStringLiteral("TFrmPesquisaEmpresa");
    case Pesquisa::GrupoEmpresas: return QStringLiteral("TFLocalizaEmpGrupo");
    case Pesquisa::Vinculo: return QStringLiteral("TFrmPesquisaVinculo");
    case Pesquisa::Generica: return QStringLiteral("Tfrmpesquisa");
    case Pesquisa::FonteStn: return QStringLiteral("TFrmFonteSTN");
  }
  // Reached only for a value outside the enum, which yields an empty window name.
  return {};
}

ui::WindowResult abrePesquisa(Pesquisa pesquisa, const QVariantMap& parametros) {
  return ui::port().openWindow({nomeDaJanela(pesquisa), parametros});
}

bool temPesquisa(Pesquisa pesquisa) { return ui::hasWindow(nomeDaJanela(pesquisa)); }

QVariantMap valoresDaLinha(const ClientDataSet& dados, const QStringList& campos) {
  QVariantMap valores;
  // An inactive or empty dataset gives an empty map. Requested names the dataset lacks are skipped
  // silently.
  if (!dados.isActive() || dados.isEmpty()) return valores;
  const QStringList nomes = campos.isEmpty() ? dados.fieldNames() : campos;
  for (const QString& nome : nomes)
    if (dados.hasField(nome)) valores.insert(nome, dados.value(nome));
  return valores;
}

// ---- entities and entity groups

QString pesquisa_empresa::consulta() {
  return QStringLiteral("select EMPRESA, NOME, CODAUDESP\nfrom TABEMPRESA\norder by NOME");
}

void pesquisa_empresa::abre(ClientDataSet& dados, QSqlDatabase db) {
  dados.loadFromSql(db, consulta());
  dados.first();
}

QString localiza_emp_grupo::consulta() {
  return QStringLiteral("select GRUPO, DESCRICAO  from TABEMPGRUPO\norder by GRUPO");
}

void localiza_emp_grupo::abre(ClientDataSet& dados, QSqlDatabase db) {
  dados.loadFromSql(db, consulta());
  dados.first();
}

// ---- generic search

PesquisaGenerica::PesquisaGenerica(QSqlDatabase db) : dados(QStringLiteral("Query1")), db_(db) {}

void PesquisaGenerica::abre(const QString& consulta) {
  // Drops any sort set by ordena, so the rows come in the query's own order.
  dados.setIndexFieldNames(QString());
  dados.loadFromSql(db_, consulta);
  dados.first();
}

QString PesquisaGenerica::montaConsulta(const QString& texto) const {
  exigeNome(TABELA, "TABELA");
  exigeNome(CAMPO, "CAMPO");
  const QString busca = texto.trimmed();
  QString consulta = "select " + MostraCampos + " from " + TABELA;
  // The search text enters the query only through MontaFiltroLike, which doubles its quotes.
  if (!busca.isEmpty()) consulta += " where " + funcoes::MontaFiltroLike(CAMPO, busca);
  // With TABELA "TABEMPRESA", CAMPO "NOME" and text "jo", this gives "select … from TABEMPRESA
  // where  (Upper(NOME) like 'JO%') order by NOME".
  return consulta + " order by " + CAMPO;
}

void PesquisaGenerica::pesquisa(const QString& texto) { abre(montaConsulta(texto)); }

void PesquisaGenerica::ordena(const QString& campo) {
  dados.setIndexFieldNames(campo);
  dados.first();
}

// ---- resource links

PesquisaVinculo::PesquisaVinculo(QSqlDatabase db) : dados(QStringLiteral("Query1")), db_(db) {}

QString PesquisaVinculo::consulta() {
  return QStringLiteral(
      "SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON "
      "VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO ORDER BY VINCODIGO.VINGRUPO,VINCODIGO.VINCODIGO");
}

void PesquisaVinculo::abre() {
  dados.setIndexFieldNames(QString());
  dados.loadFromSql(db_, consulta());
  dados.setIndexFieldNames(QStringLiteral("VINGRUPO;VINCODIGO"));
  dados.first();
}

QList<PesquisaVinculo::No> PesquisaVinculo::arvore() const {
  QList<No> nos;
  if (!dados.isActive()) return nos;
  const int grupo = dados.fieldIndex(QStringLiteral("VINGRUPO"));
  const int codigo = dados.fieldIndex(QStringLiteral("VINCODIGO"));
  const int nomeGrupo = dados.fieldIndex(QStringLiteral("VINGRUPONOME"));
  const int nomeCodigo = dados.fieldIndex(QStringLiteral("VINCODIGONOME"));
  QString anterior;
  for (int linha = 0; linha < dados.recordCount(); ++linha) {
    const QString g = dados.valueAt(linha, grupo).toString();
    const QString topo = g + QStringLiteral("   ") + dados.valueAt(linha, nomeGrupo).toString();
    // A new top node starts whenever the group text differs from the row before it. The query's
    // ORDER BY keeps each group's rows together, so each group yields one node. A row of group
    // "001" named "X" gives the top "001   X" and a child such as "001 010   Y".
    if (nos.isEmpty() || topo != anterior) {
      nos.append({topo, {}});
      anterior = topo;
    }
    nos.last().filhos << g + QStringLiteral(" ") + dados.valueAt(linha, codigo).toString() + QStringLiteral("   ") +
                             dados.valueAt(linha, nomeCodigo).toString();
  }
  return nos;
}

bool PesquisaVinculo::selecionaFilho(const QString& acima, const QString& filho) {
  // Reads back the texts arvore built: the first three characters of the top are the group, and
  // characters 4 to 6 of the child are the code. "001 010   Y" gives "001" and "010".
  const QString grupo = acima.left(3);
  const QString codigo = filho.mid(4, 3);
  if (grupo.isEmpty() || codigo.isEmpty()) return false;
  return dados.locate(QStringLiteral("VINGRUPO;VINCODIGO"), QVariantList{grupo, codigo});
}

// ---- STN resource sources

PesquisaFonteSTN::PesquisaFonteSTN(QSqlDatabase db) : dados(QStringLiteral("Query1")), db_(db) {}

QString PesquisaFonteSTN::mascara(int ano) {
  return ano < 2019 ? QStringLiteral("9.999") : QStringLiteral("9.999.9999");
}

QString PesquisaFonteSTN::formataCodigo(const QString& texto, int ano) {
  // Dots and spaces are removed, then the digits fill the form's slots in order. Missing slots
  // become spaces and extra digits are dropped: "1.23" in 2020 gives "1.23 .    ".
  const QString digitos = funcoes::TiraPontos(texto).remove(u' ');
  const QString forma = ano < 2019 ? QStringLiteral("0.000") : QStringLiteral("0.000.0000");
  QString saida;
  int d = 0;
  for (const QChar c : forma) {
    if (c == u'.') {
      saida += u'.';
    } else {
      saida += d < digitos.size() ? digitos.at(d) : QChar(u' ');
      ++d;
    }
  }
  return saida;
}

QString PesquisaFonteSTN::montaConsulta(const QString& codigo, const QString& descricao) {
  funcoes::verificaTextoPesquisa(codigo);
  funcoes::verificaTextoPesquisa(descricao);
  QStringList condicoes;
  const QString cod = codigo.trimmed();
  // A bare "." or ".   ." counts as no code, so no code condition is added.
  if (cod != QLatin1String(".") && cod != QLatin1String(".   .") && !cod.isEmpty())
    condicoes << "FONTE_STN like '" + sql::escaped(cod) + "%' ";
  if (!descricao.trimmed().isEmpty())
    condicoes << "(" + funcoes::MontaFiltroLike(QStringLiteral("NOME"), descricao) + " OR UPPER(NOME) LIKE '%" +
                     sql::escaped(descricao) + "%')";
  const QString onde = condicoes.isEmpty() ? QString() : " WHERE " + condicoes.join(QStringLiteral(" AND "));
  return "SELECT * FROM FONTE_STN " + onde + " ORDER BY FONTE_STN ASCENDING ";
}

void PesquisaFonteSTN::abre() {
  // Lists every source with no condition. localiza narrows the list with the typed code and
  // description.
  dados.loadFromSql(db_, QStringLiteral("SELECT * FROM FONTE_STN ORDER BY FONTE_STN"));
  dados.first();
}

void PesquisaFonteSTN::localiza(const QString& codigo, const QString& descricao) {
  dados.loadFromSql(db_, montaConsulta(codigo, descricao));
  dados.first();
}
