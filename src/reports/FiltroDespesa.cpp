/*
 * Turns the expense report's filter choices into SQL condition text and parses its dates.
 * MontaFiltro checks masked codes character by character and makes prefix codes into LIKE
 * conditions. Typed values go through sql::quoted, and all conditions are joined with AND under
 * one WHERE. The checked sources are then added as a single OR group. Bad input raises an
 * exception: AppError for a masked code with stray characters, ConversionError for a bad date or a
 * non-numeric code.
 */
#include "reports/FiltroDespesa.h"

#include "platform/db/SqlText.h"
#include "platform/core/Outcomes.h"

namespace filtrodespesa {
namespace {

// A masked code: digits where typed, blanks where not, and the mask's points. Anything else could only
// come from outside the window and is refused.
QString mascara(const QString& texto, const QString& rotulo, bool pontos) {
  // Digits are limited to ASCII, since isDigit also accepts other scripts' digits; points pass
  // only when pontos is set, so a unidade code takes none.
  for (const QChar c : texto)
    if (!(c.isDigit() && c.unicode() < 128) && c != ' ' && !(pontos && c == '.'))
      throw AppError(QStringLiteral("%1 inválido(a): %2").arg(rotulo, texto.trimmed()));
  return texto;
}

// "COLUNA LIKE 'prefixo%'", every blank of a masked prefix a one-character wildcard.
QString comecaCom(const QString& coluna, const QString& prefixo) {
  // Prefix "0102" gives COLUNA LIKE '0102%'.
  return coluna + QStringLiteral(" LIKE ") + sql::quoted(prefixo + '%');
}

}  // namespace

QDate data(const QString& texto) {
  const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
  // The format wants two-digit day and month, so "1/2/2024" is refused.
  if (!d.isValid()) throw ConversionError('\'' + texto.trimmed() + QStringLiteral("' is not a valid date"));
  return d;
}

bool dataVazia(const QString& texto) {
  const QString t = texto.trimmed();
  // "/  /" is what an unfilled date mask leaves once trimmed.
  return t.isEmpty() || t == QStringLiteral("/  /");
}

QString condicaoEmpresa(const QString& empresa) {
  if (!sql::isInteger(empresa))
    throw ConversionError(QStringLiteral("Entidade inválida: \"") + empresa.trimmed() +
                          QStringLiteral("\" não é um código de entidade (informe só números)."));
  // The text is checked as an integer and then written back as a number, so " 007" becomes 7.
  return QStringLiteral(" DESDIS.EMPRESA=") + QString::number(empresa.trimmed().toLongLong());
}

QString MontaFiltro(const Opcoes& o, const QString& condicaoEntidade) {
  QStringList condicoes;
  // The entity condition, when given, comes first.
  if (!condicaoEntidade.isEmpty()) condicoes << condicaoEntidade;

  const QString local = mascara(o.local, QStringLiteral("Unidade"), false);
  if (!local.trimmed().isEmpty())
    condicoes << comecaCom(QStringLiteral("DESDIS.CODLO"), funcoes::TrocaEspacos(local));
  // The masked edits give their text with the literal points and a blank for every empty position.
  const QString funcional = mascara(o.funcional, QStringLiteral("Funcional"), true);
  // The compared literal is the funcional mask with nothing typed, trimmed.
  if (!funcional.trimmed().isEmpty() && funcional.trimmed() != QStringLiteral(".   .    .    ."))
    condicoes << comecaCom(QStringLiteral("DESDIS.CFPRO"), funcoes::TrocaEspacos(funcional));
  const QString categoria = mascara(o.categoria, QStringLiteral("Categoria Econ"), true);
  if (!categoria.trimmed().isEmpty() && categoria.trimmed() != QStringLiteral(". .  .  ."))
    condicoes << comecaCom(QStringLiteral("A.CATEC"), funcoes::TrocaEspacos(categoria));

  // Link group and code are prefix matches; their text is quoted, not checked.
  if (!o.vingrupo.trimmed().isEmpty()) condicoes << comecaCom(QStringLiteral("A.VINGRUPO"), o.vingrupo);
  if (!o.vincodigo.trimmed().isEmpty()) condicoes << comecaCom(QStringLiteral("A.VINCODIGO"), o.vincodigo);
  if (!o.induso.trimmed().isEmpty()) {
    if (!sql::isInteger(o.induso))
      throw ConversionError(QStringLiteral("Fonte (FonId.) inválida: \"") + o.induso.trimmed() +
                            QStringLiteral("\" não é um código de fonte (informe só números)."));
    condicoes << QStringLiteral("DESDIS.FONINDUSO = ") + sql::quoted(o.induso.trimmed());
  }
  if (!o.fongrupo.trimmed().isEmpty())
    condicoes << QStringLiteral("DESDIS.FONGRUPO = ") + sql::quoted(o.fongrupo.trimmed());
  if (!o.fonteStn.trimmed().isEmpty())
    condicoes << QStringLiteral("DESDIS.FONTE_STN = ") + sql::quoted(o.fonteStn.trimmed());
  // Leaves out modality 91.
  if (o.intra) condicoes << QStringLiteral("A.MODALIDADE <> 91");
  const QString tipos = funcoes::MontaFiltroLista(o.tipos, QStringLiteral("DESDIS.TIPO"));
  // Added only when the type list gives text.
  if (!tipos.isEmpty()) condicoes << tipos;
  if (o.creche) condicoes << QStringLiteral("DESDIS.EDCRECHE = 'S'");
  if (o.preEscola) condicoes << QStringLiteral("DESDIS.EDPREESCOLA = 'S'");

  QString filtro = condicoes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));

  // The code is the item text before its first '-', so "12 - Name" gives "12 ", quoted with its
  // trailing blank.
  QStringList fontes;
  for (const funcoes::ItemMarcado& item : o.fontes)
    if (item.marcado) fontes << QStringLiteral("DESDIS.FONCODIGO  = ") + sql::quoted(item.texto.section('-', 0, 0));
  // Parentheses keep the ORs from binding with the ANDs; with no other condition the group opens
  // its own WHERE.
  if (!fontes.isEmpty())
    filtro += (filtro.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
              fontes.join(QStringLiteral(" OR ")) + ')';
  return filtro;
}

}  // namespace filtrodespesa
