/*
 * Lets the user edit the parameters that drive SIOPE generation, stored in three places:
 * resource-link groups as a string of three-character codes in CADCLI.SIOPE_VINCULO, own-resource
 * sources as FONCODIGO.VINCULADO, and function-365 fiches as DESDIS.EDCRECHE/EDPREESCOLA. Each
 * editor loads its rows first (carrega or abre) into itens or Q_FICHA. The screen then flips marks
 * in memory, and nothing reaches the database until salva, apaga or confirma is called.
 * abreParametro opens the window for each kind by name.
 */
#include "generator/ParametrosSelecao.h"

#include <QSqlError>

#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"
#include "platform/db/WriteTransaction.h"
#include "platform/db/RowSet.h"
#include "platform/ui/WindowRegistry.h"
#include "errors/GravaAlteracoes.h"

namespace {

// Runs the query and reads all its rows at once.
RowSet consulta(QSqlDatabase db, const QString& sql) {
  QSqlQuery query = fb::exec(db, sql);
  return RowSet::fetchAll(query);
}

QString texto(const RowSet& r, int linha, const char* campo) {
  return r.value(linha, QString::fromLatin1(campo)).toString();
}

}  // namespace

QString nomeDaJanela(Parametro parametro) {
  switch (parametro) {
    case Parametro::Vinculos: return QStringLiteral("TFrmVinculo");
    case Parametro::Recursos: return QStringLiteral("TfrmRecursos");
    case Parametro::EducacaoInfantil: return QStringLiteral("TfrmEDInfantil");
  }
  // Reached only for a value outside the three cases, and gives an empty name.
  return {};
}

ui::WindowResult abreParametro(Parametro parametro) { return ui::port().openWindow({nomeDaJanela(parametro), {}}); }

bool temParametro(Parametro parametro) { return ui::hasWindow(nomeDaJanela(parametro)); }

// ---- resource-link groups

void SelecaoVinculos::carrega() {
  itens.clear();
  // Each item reads "code - name", and its first three characters are matched against the stored
  // value.
  const RowSet grupos = consulta(
      db_, QStringLiteral("SELECT DISTINCT RECDIS.VINGRUPO, VINGRUPO.VINGRUPONOME FROM RECDIS INNER JOIN VINGRUPO ON "
                          "VINGRUPO.VINGRUPO = RECDIS.VINGRUPO ORDER BY RECDIS.VINGRUPO"));
  for (int i = 0; i < grupos.rows.size(); ++i)
    itens.append({texto(grupos, i, "VINGRUPO") + " - " + texto(grupos, i, "VINGRUPONOME"), false});

  const RowSet guardado =
      consulta(db_, QStringLiteral("SELECT COALESCE(CADCLI.SIOPE_VINCULO,'') AS SIOPE_VINCULO FROM CADCLI"));
  const QString valor = guardado.isEmpty() ? QString() : guardado.rows.first().value(0).toString();
  if (valor.isEmpty()) return;
  // A trailing part shorter than a group is ignored.
  for (int p = 0; p + 3 <= valor.size(); p += 3) {
    const QString grupo = valor.mid(p, 3);
    for (ItemSelecao& item : itens)
      if (item.texto.left(3) == grupo) item.marcado = true;
  }
}

QString SelecaoVinculos::valorMarcado() const {
  QString valor;
  // The marked codes are concatenated in list order, the same format carrega reads back.
  for (const ItemSelecao& item : itens)
    if (item.marcado) valor += item.texto.left(3);
  return valor;
}

void SelecaoVinculos::salva() {
  const QString valor = valorMarcado();
  // An empty selection writes nothing, so the stored value stays; apaga is what clears it.
  if (valor.isEmpty()) return;
  // No WHERE clause: every CADCLI row gets the value.
  fb::executeWrite(db_, QStringLiteral("UPDATE CADCLI SET SIOPE_VINCULO = ?"), {valor});
}

void SelecaoVinculos::apaga() {
  fb::executeWrite(db_, QStringLiteral("UPDATE CADCLI SET SIOPE_VINCULO = NULL"));
  for (ItemSelecao& item : itens) item.marcado = false;
}

// ---- own resources

void SelecaoRecursos::carrega() {
  itens.clear();
  const RowSet fontes = consulta(
      db_, QStringLiteral("SELECT DISTINCT DESDIS.FONCODIGO, FONCODIGO.FONCODIGODESC, FONCODIGO.VINCULADO FROM DESDIS "
                          "INNER JOIN FONCODIGO on DESDIS.FONCODIGO = FONCODIGO.FONCODIGO WHERE DESDIS.FUNCAO = '12' "
                          "ORDER BY DESDIS.FONCODIGO "));
  for (int i = 0; i < fontes.rows.size(); ++i) {
    const QString codigo = texto(fontes, i, "FONCODIGO");
    // Only education sources (function 12) are listed. An item is marked when its source is not
    // linked (VINCULADO 'N').
    itens.append({codigo + " - " + texto(fontes, i, "FONCODIGODESC"),
                  texto(fontes, i, "VINCULADO").trimmed() == QLatin1String("N")});
    // Length of the last code read, which salva uses to cut the code back out of each item's text.
    // It keeps its old value when no rows come back.
    tamFon = static_cast<int>(codigo.size());
  }
}

void SelecaoRecursos::salva() {
  // One transaction: a failure part-way (the server gone) must not leave some sources written; rolled
  // back unless committed, and waiting a bounded time for a source another user holds.
  fb::WriteTransaction transacao(db_);
  // Every listed source is written, changed or not: marked gives 'N', unmarked gives 'S'.
  for (const ItemSelecao& item : itens) {
    const QString codigo = item.texto.left(tamFon);
    transacao.execute(item.marcado ? QStringLiteral("UPDATE FONCODIGO SET VINCULADO = 'N' WHERE FONCODIGO = ?")
                                   : QStringLiteral("UPDATE FONCODIGO SET VINCULADO = 'S' WHERE FONCODIGO = ?"),
                      {codigo});
  }
  transacao.commit();
}

// ---- function 365

FichasEducacaoInfantil::FichasEducacaoInfantil(QSqlDatabase db) : Q_FICHA(QStringLiteral("Q_FICHA")), db_(db) {}

// Function-365 fiches of the listed types, each with its program and project/activity names.
QString FichasEducacaoInfantil::consulta() {
  return QStringLiteral(
      "SELECT DISTINCT DESDIS.EDCRECHE, DESDIS.EDPREESCOLA, DESDIS.FICHA, DESDIS.TIPO, TABPROGRAMA.NOME AS PROGRAMA, "
      "TABPROJATIV.NOME AS \"PROJ/ATIV.\" FROM DESDIS INNER JOIN TABPROGRAMA ON TABPROGRAMA.PROGRAMA = DESDIS.PROGRAMA "
      "INNER JOIN TABPROJATIV ON TABPROJATIV.PROJATIV = DESDIS.PROJATIV WHERE (DESDIS.CFPRO LIKE '12.365%') AND "
      "(DESDIS.TIPO in ('FM','FO','EI','ED','QE','NV')) ORDER BY DESDIS.FICHA");
}

void FichasEducacaoInfantil::abre() {
  Q_FICHA.loadFromSql(db_, consulta());
}

// With creche 'N' and pre-school 'S', clicking creche sets creche 'S' and pre-school 'N'. Clicking
// creche again only sets creche 'N', so at most one of the two fields is 'S'.
void FichasEducacaoInfantil::alterna(const QString& campo, const QString& outro) {
  if (Q_FICHA.isEmpty()) return;
  Q_FICHA.edit();
  if (Q_FICHA.value(campo).toString().trimmed() != QLatin1String("S")) {
    Q_FICHA.setValue(campo, QStringLiteral("S"));
    Q_FICHA.setValue(outro, QStringLiteral("N"));
  } else {
    Q_FICHA.setValue(campo, QStringLiteral("N"));
  }
  Q_FICHA.post();
}

void FichasEducacaoInfantil::clicaCreche() { alterna(QStringLiteral("EDCRECHE"), QStringLiteral("EDPREESCOLA")); }

void FichasEducacaoInfantil::clicaPreEscola() {
  alterna(QStringLiteral("EDPREESCOLA"), QStringLiteral("EDCRECHE"));
}

// Only EDCRECHE and EDPREESCOLA are saved, keyed by FICHA. After saving, the query is reopened and
// moved back to the same row number.
bool FichasEducacaoInfantil::confirma() {
  if (!Q_FICHA.isActive()) return true;  // the records never opened: nothing can be pending
  if (!erros::gravaAlteracoes(db_, Q_FICHA, QStringLiteral("DESDIS"), {QStringLiteral("FICHA")},
                                       {QStringLiteral("EDCRECHE"), QStringLiteral("EDPREESCOLA")}))
    return false;
  const int linha = Q_FICHA.recNo();
  abre();
  Q_FICHA.setRecNo(linha);
  return true;
}

// 0 when both fields are blank, 2 when the asked field is 'S', and 1 otherwise.
int FichasEducacaoInfantil::figura(int linha, const QString& campo) const {
  const auto vazio = [](const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); };
  const QVariant creche = Q_FICHA.valueAt(linha, Q_FICHA.fieldIndex(QStringLiteral("EDCRECHE")));
  const QVariant preEscola = Q_FICHA.valueAt(linha, Q_FICHA.fieldIndex(QStringLiteral("EDPREESCOLA")));
  if (vazio(creche) && vazio(preEscola)) return 0;
  const QVariant valor = Q_FICHA.valueAt(linha, Q_FICHA.fieldIndex(campo));
  return valor.toString().trimmed() == QLatin1String("S") ? 2 : 1;
}
