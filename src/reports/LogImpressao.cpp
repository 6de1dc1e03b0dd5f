/*
 * Builds the print log query as SQL text plus a list of values to bind. Each optional condition
 * (origin, description, user, date) is appended in a fixed order, and its values are pushed onto
 * valores in that same order, so each ? matches its value by position. Dates arrive as masked-edit
 * text.
 */
#include "reports/LogImpressao.h"

#include <QDate>

#include "data/Funcoes.h"
#include "platform/core/Outcomes.h"

namespace relatorios {
namespace {

// A masked date edit left alone reads "  /  /    " (or "//" without its blanks): no digit, no date.
bool preenchida(const QString& data) {
  // Any digit counts as filled, so a partial date such as "12/  /    " passes here and is refused
  // by dia instead.
  for (const QChar c : data)
    if (c.isDigit()) return true;
  return false;
}

QDate dia(const QString& data) {
  const QDate d = QDate::fromString(data.trimmed(), QStringLiteral("dd/MM/yyyy"));
  // The AppError aborts the whole query build; no partial query is returned.
  if (!d.isValid()) throw AppError(QStringLiteral("'%1' não é uma data válida.").arg(data.trimmed()));
  return d;
}

}  // namespace

ConsultaLog consultaLogImpressao(const QString& origem, const FiltroLog& f) {
  funcoes::verificaTextoPesquisa(f.descricao);
  funcoes::verificaTextoPesquisa(f.usuario);
  ConsultaLog c;
  c.sql = QStringLiteral("SELECT * FROM LOGIMPRESSAO WHERE SISTEMA = 'QUAX8' ");
  if (!origem.trimmed().isEmpty()) {
    c.sql += QStringLiteral(" AND ORIGEM = ?");
    c.valores << origem.trimmed();
  }
  if (!f.descricao.trimmed().isEmpty()) {
    c.sql += QStringLiteral(" AND DESCRICAO LIKE ?");
    // Wrapped in % for a contains match: typing "rel" binds "%rel%".
    c.valores << QStringLiteral("%") + f.descricao.trimmed() + QStringLiteral("%");
  }
  if (!f.usuario.trimmed().isEmpty()) {
    c.sql += QStringLiteral(" AND USUARIO LIKE ?");
    c.valores << QStringLiteral("%") + f.usuario.trimmed() + QStringLiteral("%");
  }
  // A final date typed without an initial one is ignored.
  if (preenchida(f.de) && preenchida(f.ate)) {
    c.sql += QStringLiteral(" AND DATA BETWEEN ? AND ?");
    c.valores << dia(f.de) << dia(f.ate);
  } else if (preenchida(f.de)) {
    c.sql += QStringLiteral(" AND DATA = ?");
    c.valores << dia(f.de);
  }
  c.sql += QStringLiteral(" ORDER BY data DESC");
  return c;
}

}  // namespace relatorios
