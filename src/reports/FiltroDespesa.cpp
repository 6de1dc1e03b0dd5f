#include "reports/FiltroDespesa.h"

#include "platform/db/SqlText.h"
#include "platform/core/Outcomes.h"

namespace filtrodespesa {
namespace {

// A masked code: digits where typed, blanks where not, and the mask's points. Anything else could only
// come from outside the window and is refused.
QString mascara(const QString& texto, const QString& rotulo, bool pontos) {
  for (const QChar c : texto)
    if (!(c.isDigit() && c.unicode() < 128) && c != ' ' && !(pontos && c == '.'))
      throw AppError(QStringLiteral("%1 inválido(a): %2").arg(rotulo, texto.trimmed()));
  return texto;
}

// "COLUNA LIKE 'prefixo%'", every blank of a masked prefix a one-character wildcard.
QString comecaCom(const QString& coluna, const QString& prefixo) {
  return coluna + QStringLiteral(" LIKE ") + sql::quoted(prefixo + '%');
}

}  // namespace

QDate data(const QString& texto) {
  const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) throw ConversionError('\'' + texto.trimmed() + QStringLiteral("' is not a valid date"));
  return d;
}

bool dataVazia(const QString& texto) {
  const QString t = texto.trimmed();
  return t.isEmpty() || t == QStringLiteral("/  /");
}

QString condicaoEmpresa(const QString& empresa) {
  if (!sql::isInteger(empresa))
    throw ConversionError(QStringLiteral("Entidade inválida: \"") + empresa.trimmed() +
                          QStringLiteral("\" não é um código de entidade (informe só números)."));
  return QStringLiteral(" DESDIS.EMPRESA=") + QString::number(empresa.trimmed().toLongLong());
}

QString MontaFiltro(const Opcoes& o, const QString& condicaoEntidade) {
  QStringList condicoes;
  if (!condicaoEntidade.isEmpty()) condicoes << condicaoEntidade;

  const QString local = mascara(o.edlocal, QStringLiteral("Unidade"), false);
  if (!local.trimmed().isEmpty())
    condicoes << comecaCom(QStringLiteral("DESDIS.CODLO"), funcoes::TrocaEspacos(local));
  // The masked edits give their text with the literal points and a blank for every empty position.
  const QString funcional = mascara(o.EDFUNCIONAL, QStringLiteral("Funcional"), true);
  if (!funcional.trimmed().isEmpty() && funcional.trimmed() != QStringLiteral(".   .    .    ."))
    condicoes << comecaCom(QStringLiteral("DESDIS.CFPRO"), funcoes::TrocaEspacos(funcional));
  const QString categoria = mascara(o.edcategoria, QStringLiteral("Categoria Econ"), true);
  if (!categoria.trimmed().isEmpty() && categoria.trimmed() != QStringLiteral(". .  .  ."))
    condicoes << comecaCom(QStringLiteral("A.CATEC"), funcoes::TrocaEspacos(categoria));

  if (!o.edVingrupo.trimmed().isEmpty()) condicoes << comecaCom(QStringLiteral("A.VINGRUPO"), o.edVingrupo);
  if (!o.edVinCodigo.trimmed().isEmpty()) condicoes << comecaCom(QStringLiteral("A.VINCODIGO"), o.edVinCodigo);
  if (!o.Edinduso.trimmed().isEmpty()) {
    if (!sql::isInteger(o.Edinduso))
      throw ConversionError(QStringLiteral("Fonte (FonId.) inválida: \"") + o.Edinduso.trimmed() +
                            QStringLiteral("\" não é um código de fonte (informe só números)."));
    condicoes << QStringLiteral("DESDIS.FONINDUSO = ") + sql::quoted(o.Edinduso.trimmed());
  }
  if (!o.edfongrupo.trimmed().isEmpty())
    condicoes << QStringLiteral("DESDIS.FONGRUPO = ") + sql::quoted(o.edfongrupo.trimmed());
  if (!o.EdFonteSTN.trimmed().isEmpty())
    condicoes << QStringLiteral("DESDIS.FONTE_STN = ") + sql::quoted(o.EdFonteSTN.trimmed());
  if (o.ckIntra) condicoes << QStringLiteral("A.MODALIDADE <> 91");
  const QString tipos = funcoes::MontaFiltroLista(o.ENS, QStringLiteral("DESDIS.TIPO"));
  if (!tipos.isEmpty()) condicoes << tipos;
  if (o.ckCreche) condicoes << QStringLiteral("DESDIS.EDCRECHE = 'S'");
  if (o.ckPreEscola) condicoes << QStringLiteral("DESDIS.EDPREESCOLA = 'S'");

  QString filtro = condicoes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));

  QStringList fontes;
  for (const funcoes::ItemMarcado& item : o.ckFonCodigo)
    if (item.marcado) fontes << QStringLiteral("DESDIS.FONCODIGO  = ") + sql::quoted(item.texto.section('-', 0, 0));
  if (!fontes.isEmpty())
    filtro += (filtro.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
              fontes.join(QStringLiteral(" OR ")) + ')';
  return filtro;
}

}  // namespace filtrodespesa
