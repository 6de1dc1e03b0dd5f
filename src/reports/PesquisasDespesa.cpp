/*
 * Look-ups for the expense report window, each run through dm.queryExercise with the typed value
 * bound as a parameter. Look-ups on numeric columns first test sql::isInteger and report "not
 * found" without querying when the text is not a number. The existence checks share temLinha,
 * which asks only whether any row came back.
 */
#include "reports/PesquisasDespesa.h"

#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "platform/db/SqlText.h"

namespace pesquisasdespesa {
namespace {

bool temLinha(Tdm& dm, const QString& sql, const QVariantList& valores) {
  return !dm.queryExercise(sql, valores).isEmpty();
}

}  // namespace

QStringList tiposDeFicha(Tdm& dm) {
  QStringList out;
  for (const QVariantList& l : dm.queryExercise(QStringLiteral("SELECT DISTINCT TIPO FROM DESDIS")).rows)
    out << l.value(0).toString();
  return out;
}

QStringList itensFonCodigo(Tdm& dm) {
  const RowSet fontes = dm.cdsfoncodigo();
  QStringList out;
  for (int i = 0; i < fontes.rows.size(); ++i)
    out << fontes.value(i, QStringLiteral("FONCODIGO")).toString() + '-' +
               fontes.value(i, QStringLiteral("FONCODIGODESC")).toString().left(50);
  return out;
}

std::optional<QString> nomeEmpresa(Tdm& dm, const QString& codigo) {
  if (!sql::isInteger(codigo)) return std::nullopt;
  const RowSet r = dm.queryExercise(QStringLiteral("select nome from TABEMPRESA where empresa = ?"),
                                        {codigo.trimmed().toLongLong()});
  if (r.isEmpty()) return std::nullopt;
  return r.value(0, QStringLiteral("NOME")).toString();
}

std::optional<QString> descricaoGrupo(Tdm& dm, const QString& codigo) {
  if (!sql::isInteger(codigo)) return std::nullopt;
  const RowSet r = dm.queryExercise(QStringLiteral("select descricao from TABEMPGRUPO where GRUPO = ?"),
                                        {codigo.trimmed().toLongLong()});
  if (r.isEmpty()) return std::nullopt;
  return r.value(0, QStringLiteral("DESCRICAO")).toString();
}

bool existeInduso(Tdm& dm, const QString& codigo) {
  return sql::isInteger(codigo) && temLinha(dm, QStringLiteral("select * from foninduso where foninduso = ?"),
                                            {codigo.trimmed().toLongLong()});
}

bool existeFonGrupo(Tdm& dm, const QString& codigo) {
  // This one has no integer check: the trimmed text is bound as a string.
  return temLinha(dm, QStringLiteral("select * from fongrupo where fongrupo = ?"), {codigo.trimmed()});
}

QString formataFonteStn(const QString& texto) {
  const QString digitos = funcoes::TiraPontos(texto.trimmed());
  // Anything other than exactly four characters after dropping points comes back as it is: "15"
  // stays "15", while "1.500" becomes "1500" and then "1.500".
  if (digitos.size() != 4) return digitos;
  return digitos.left(1) + '.' + digitos.mid(1);
}

bool existeFonteStn(Tdm& dm, const QString& fonte) {
  return temLinha(dm, QStringLiteral("select FONTE_STN from FONTE_STN where FONTE_STN = ? "), {fonte});
}

bool existeVinGrupo(Tdm& dm, const QString& grupo) {
  // Prefix match: grupo "1" finds "1", "10" and "123". An empty grupo binds "%" and matches any
  // row.
  return temLinha(dm, QStringLiteral("select * FROM VINGRUPO WHERE VINGRUPO LIKE ?"), {grupo + '%'});
}

bool existeVinCodigo(Tdm& dm, const QString& grupo, const QString& codigo) {
  // Both group and code are prefixes; an empty code matches every code of the group.
  return temLinha(dm, QStringLiteral("select * FROM VINCODIGO WHERE VINGRUPO LIKE ? and VINCODIGO like ?"),
                  {grupo + '%', codigo + '%'});
}

}  // namespace pesquisasdespesa
