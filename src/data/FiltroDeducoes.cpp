/*
 * Builds SQL conditions that single out deduction accounts by state. prefixosDoEstado gives, for a
 * state abbreviation, how many leading characters of an account code to compare and which prefixes
 * count. monta turns that into one SUBSTRING comparison per prefix. The revenue filter joins "<>"
 * tests with AND to leave those prefixes out, and the reference filter joins "=" tests with OR to
 * keep any of them.
 */
#include <QStringList>

#include "data/Entidade.h"

namespace entidade {
namespace {

struct Prefixos {
  int length;
  QStringList prefixes;
};

Prefixos prefixosDoEstado(const QString& state) {
  if (state == "RS") return {4, {"9110", "9210", "9310", "9510", "9610", "9810", "9910"}};
  if (state == "RN" || state == "RO" || state == "PE" || state == "SE")
    return {4, {"9110", "9210", "9310", "9510", "9610", "9810"}};
  if (state == "MG" || state == "MS") return {2, {"91", "92", "93", "95", "96", "98", "99"}};
  if (state == "PR") return {2, {"91", "92", "93", "95", "98", "99"}};
  if (state == "BA") return {2, {"91", "92", "93", "96", "97", "98", "99"}};
  if (state == "CE") return {4, {"9110", "9210", "9310", "9510", "9810", "9910"}};
  if (state == "GO") return {2, {"91", "93", "95", "96"}};
  if (state == "MT") return {2, {"91", "93", "95", "99"}};
  if (state == "PA") return {2, {"91", "92", "93", "95"}};
  // Any other state, including an empty one, falls back to the single four-character prefix.
  return {4, {"9510"}};
}

QString monta(const QString& state, const QString& column, const QString& op, const QString& joiner) {
  const Prefixos p = prefixosDoEstado(state);
  QStringList terms;
  for (const QString& prefix : p.prefixes)
    terms << "(SUBSTRING(" + column + " FROM 1 FOR " + QString::number(p.length) + ") " + op + " '" + prefix + "')";
  QString text = terms.join(joiner);
  // Wraps only lists of several terms, since a single term already carries its own parentheses.
  // For GO this gives "((SUBSTRING(RECDIS.CODRE FROM 1 FOR 2) <> '91') AND  … )".
  if (terms.size() > 1) text = '(' + text + ')';
  return text + ' ';
}

}  // namespace

QString RETORNA_FILTROCONTAS_RE(const QString& ESTADO) {
  return monta(ESTADO, QStringLiteral("RECDIS.CODRE"), QStringLiteral("<>"), QStringLiteral(" AND  "));
}

QString RETORNA_FILTROCONTAS_REF(const QString& ESTADO) {
  return monta(ESTADO, QStringLiteral("D.CODRE_REF"), QStringLiteral("="), QStringLiteral(" OR  "));
}

}  // namespace entidade
