/*
 * Builds SQL fragments for search fields, entity groups and check lists, and holds small text
 * helpers. Search text is length-checked by verificaTextoPesquisa before MontaFiltroLike quotes
 * it. Group codes are turned back into numbers before they reach SQL.
 */
#include "data/Funcoes.h"

#include <QStringList>

#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/db/SqlText.h"

namespace funcoes {
namespace {

// Letters a to z in capitals; accented letters stay as typed, as the suite does.
QString maiusculasAscii(QString text) {
  for (QChar& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = QChar(ch.unicode() - 'a' + 'A');
  return text;
}

}  // namespace

void verificaTextoPesquisa(const QString& texto) {
  // Trims the text before measuring it, so surrounding spaces don't count toward the limit.
  if (texto.trimmed().size() > kMaxTextoPesquisa)
    throw AppError(QStringLiteral("O texto da pesquisa é longo demais: informe no máximo %1 caracteres.")
                       .arg(kMaxTextoPesquisa));
}

QString MontaFiltroLike(const QString& coluna, const QString& texto) {
  verificaTextoPesquisa(texto);
  const QStringList partes = texto.split(';');
  QStringList pecas;
  for (int i = 0; i < partes.size(); ++i) {
    const QString parte = maiusculasAscii(partes[i].trimmed());
    // Only the first part is anchored at the start. "jo; silva" gives " (Upper(C) like 'JO%') AND
    // (Upper(C) like '%SILVA%')", and an empty part after a trailing ";" becomes '%%'.
    const QString padrao = i == 0 ? parte + '%' : '%' + parte + '%';
    pecas << " (Upper(" + coluna + ") like " + sql::quoted(padrao) + ")";
  }
  return pecas.join(QStringLiteral(" AND "));
}

QString MontaFiltroGrupo(Tdm& dm, const QString& prefixo, const QString& grupo) {
  if (!sql::isInteger(grupo))
    throw AppError(QStringLiteral("Código de grupo de entidades inválido: ") + grupo.trimmed());
  const RowSet empresas =
      dm.queryExercise("select EMPRESA from TABEMPREL WHERE GRUPO = " + QString::number(grupo.trimmed().toLongLong()));
  if (empresas.isEmpty()) return {};
  // An empty prefix or one ending in "." is an alias, and EMPRESA is appended to it: "X." gives
  // "X.EMPRESA=1". Any other prefix is taken as the whole column: "COD" gives "COD=1".
  const bool soPrefixo = prefixo.isEmpty() || prefixo.endsWith('.');
  QString texto;
  for (const QVariantList& row : empresas.rows) {
    const QString empresa = row.value(0).toString().trimmed();
    texto += " OR " + (soPrefixo ? prefixo + "EMPRESA=" + empresa : prefixo + "=" + empresa);
  }
  // mid(3) drops the " OR" before the first term: " OR X.EMPRESA=1 OR X.EMPRESA=2" becomes
  // "(X.EMPRESA=1 OR X.EMPRESA=2)".
  return '(' + texto.mid(3).trimmed() + ')';
}

QString MontaFiltroLista(const QList<ItemMarcado>& lista, const QString& coluna) {
  QStringList pecas;
  for (const ItemMarcado& item : lista) {
    if (!item.marcado) continue;
    // An item with empty text stands for NULL in the column.
    pecas << (item.texto.isEmpty() ? "  " + coluna + " IS NULL" : "  " + coluna + " = " + sql::quoted(item.texto));
  }
  if (pecas.isEmpty()) return {};
  return '(' + pecas.join(QStringLiteral(" or ")) + ')';
}

QString TiraPontos(const QString& texto) { return QString(texto).remove('.'); }

QString TrocaEspacos(const QString& texto) { return QString(texto).replace(' ', '_'); }

QString CompletaZeros(const QString& texto, int tamanho) {
  // Never shortens: CompletaZeros("12", 5) gives "00012", and "123456" stays as it is.
  return texto.size() >= tamanho ? texto : QString(tamanho - texto.size(), '0') + texto;
}

QString recusaPeriodo(const QDate& inicio, const QDate& fim) {
  // A one-day period, where the end equals the start, is accepted.
  if (fim >= inicio) return {};
  const QString formato = QStringLiteral("dd/MM/yyyy");
  return "Período inválido: a data final (" + fim.toString(formato) + ") é anterior à data inicial (" +
         inicio.toString(formato) + "). Informe um período que termine depois de começar.";
}

QString VersaoPrograma() { return QStringLiteral(QUAX_VERSAO); }

void CaptionForm(QObject* window) {
  // A null window is ignored.
  if (window) window->setProperty("windowTitle", VersaoPrograma());
}

}  // namespace funcoes
