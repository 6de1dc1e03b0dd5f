/*
 * Wraps SIOPE's code list data set for searching. filtro turns a typed code and description into a
 * filter expression. pesquisa reloads the file named by Arquivo, indexes it by CODIGO and applies
 * that filter. The current-entry readers then report the row under the cursor.
 */
#include "relationship/Lista.h"

#include "data/ListaSiope.h"
#include "platform/db/SqlText.h"

Lista::Lista() : cdsLista(QStringLiteral("cdsLista")) {}

QString Lista::somenteDigitos(const QString& texto) {
  QString digitos;
  // Only ASCII digits pass the check, so "1.2.3x" yields "123" and other scripts' digits are
  // dropped.
  for (const QChar c : texto)
    if (c.isDigit() && c.unicode() < 128) digitos += c;
  return digitos.left(10);
}

QString Lista::filtro(const QString& codigo, const QString& descricao) {
  const QString c = somenteDigitos(codigo);
  // The description is upper-cased and escaped before it enters the quoted LIKE pattern. The code
  // needs no escaping because it holds only digits.
  const QString d = sql::escaped(descricao.toUpper());
  if (!c.isEmpty()) {
    const QString porCodigo = " CODIGO LIKE '" + c + "%'";
    return descricao.isEmpty() ? porCodigo : porCodigo + " AND Upper(Descricao) like '%" + d + "%'";
  }
  if (!descricao.isEmpty()) return " Upper(Descricao) like '%" + d + "%'";
  return {};
}

void Lista::pesquisa(const QString& codigo, const QString& descricao) {
  cdsLista.setFiltered(false);
  cdsLista.setFilter(QString());
  cdsLista.loadFromFile(Arquivo);
  cdsLista.setIndexFieldNames(QStringLiteral("CODIGO"));
  const QString f = filtro(codigo, descricao);
  if (!f.isEmpty()) {
    cdsLista.setFilter(f);
    cdsLista.setFiltered(true);
  }
  cdsLista.first();
}

QString Lista::codigoAtual() const {
  if (!cdsLista.isActive() || cdsLista.isEmpty()) return {};
  return cdsLista.value(QStringLiteral("CODIGO")).toString().trimmed();
}

QString Lista::chaveAtual() const {
  if (!cdsLista.isActive() || cdsLista.isEmpty()) return {};
  return cdsLista.value(QStringLiteral("CHAVE")).toString();
}

bool Lista::tituloAtual() const { return lista_siope::titulo(chaveAtual()); }

bool Lista::tituloNaLinha(int linha) const {
  return lista_siope::titulo(cdsLista.valueAt(linha, cdsLista.fieldIndex(QStringLiteral("CHAVE"))).toString());
}
