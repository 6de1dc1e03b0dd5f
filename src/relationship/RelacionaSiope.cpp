/*
 * Drives the window that relates expense records to SIOPE fields, over one client data set. abre
 * loads the exercise's education budget records through consulta, narrowed to sub-functions 366 to
 * 368 when asked. aplicaCampo, limpaCampo, limpaTodos and importa change SIOPE_ID in the data set
 * and refill its three display columns from SIOPE_TIPO through preencheExibicao. salva writes only
 * SIOPE_ID back to DESDIS, keyed by FICHA. Espera keeps a wait window open for the length of each
 * slow step.
 */
#include "relationship/RelacionaSiope.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>

#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/BatchEdit.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"
#include "relationship/CamposSiope.h"
#include "relationship/Gravacao.h"

namespace {

const QString kSiopeId = QStringLiteral("SIOPE_ID");

// Null, invalid and blank text all count as no value.
bool vazio(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

// The wait window for the length of a step, closed however the step ends.
class Espera {
 public:
  // Opening in the constructor and closing in the destructor keeps begin and end paired even when
  // the step throws.
  Espera() { ui::port().beginWait(QString()); }
  ~Espera() { ui::port().endWait(); }
  Espera(const Espera&) = delete;
  Espera& operator=(const Espera&) = delete;
};

}  // namespace

RelacionaSiope::RelacionaSiope(Tdm& dm) : cdsDespesa(QStringLiteral("cdsDespesa")), dm_(dm) {}

QString RelacionaSiope::consulta() {
  QString casos;
  // One WHEN per group number, from 1 to kGrupos, so NOMEGRUPO comes back from SQL already holding
  // CamposSiope::nomeGrupo's text.
  for (int g = 1; g <= CamposSiope::kGrupos; ++g)
    casos += QStringLiteral(" WHEN %1 THEN '%2'").arg(g).arg(CamposSiope::nomeGrupo(g));
  // The rows kept are non-extra, function 12, with the sub-function patterns listed. DESPESA_NIVEL
  // takes the exercise's date range bound by abre. The LEFT JOIN on siope_tipo keeps records that
  // have no field yet.
  return "SELECT DISTINCT CASE sp.grupo" + casos +
         " END AS nomeGrupo, sp.descricao as descricaoSIOPE, sp.subfuncao as subfuncaoSIOPE, D.FICHA, D.SIOPE_ID, "
         "D.EMPRESA, D.SUBFUNCAO, D.funcao, D.TIPO, D.DOTAC, T.CATEC, T.NOME, D.CODLO, D.CFPRO, D.EDCRECHE, "
         "D.FONINDUSO, D.FONGRUPO, D.FONCODIGO, (D.VINGRUPO||'-'||D.VINCODIGO) as CODIGO_APLICACAO, "
         "VC.vincodigonome, FC.FONCODIGODESC, FG.FONGRUPODESC FROM DESDIS D INNER JOIN DESPESA_NIVEL(:DATAINI,:DATAFIM) "
         "AS A ON A.CATEC = D.CATEC INNER JOIN TABCATEC AS T ON T.CATEC = D.CATEC INNER JOIN FONCODIGO AS FC ON "
         "FC.FONCODIGO = D.FONCODIGO INNER JOIN FONGRUPO AS FG ON FG.FONGRUPO = D.FONGRUPO LEFT JOIN VINCODIGO VC on "
         "VC.VINGRUPO = D.VINGRUPO and VC.VINCODIGO = D.VINCODIGO left join siope_tipo sp on sp.siope_id = D.siope_id "
         "WHERE D.EXTRA = 'N' AND D.funcao = '12' AND (D.SUBFUNCAO LIKE '36%' OR D.subfuncao like '1%' OR D.subfuncao "
         "= '306' OR D.subfuncao = '331' OR D.subfuncao like '8%') ORDER BY T.CATEC";
}

QList<RelacionaSiope::Coluna> RelacionaSiope::colunas() {
  return {{"SIOPE_ID", "CAMPO SIOPE [F2]", 107},
          {"FICHA", "FICHA", 0},
          {"CFPRO", "FUNCIONAL", 134},
          {"EMPRESA", "ENTIDADE", 0},
          {"SUBFUNCAO", "SUBFUNÇÃO", 0},
          {"CATEC", "CÓDIGO", 0},
          {"NOME", "DESCRIÇÃO", 300},
          {"FONINDUSO", "IDUSO", 0},
          {"FONCODIGO", "FONTE CÓDIGO", 0},
          {"FONGRUPO", "FONTE GRUPO", 0},
          {"FONCODIGODESC", "FONTE DE RECURSO(CÓD)", 200},
          {"FONGRUPODESC", "FONTE DE RECURSO(GRUPO)", 250},
          {"CODIGO_APLICACAO", "CODIGO APLICAÇÂO", 0},
          {"VINCODIGONOME", "DESCRIÇÃO VINCULO", 0},
          {"TIPO", "TIPO", 0},
          {"DOTAC", "DOTAÇÃO", 112},
          {"CODLO", "CODLO", 0}};
}

void RelacionaSiope::abre() {
  // erro_366 is read and cleared first, so the narrowed view applies to this opening only; the
  // next abre shows every record.
  const bool so366 = erro_366;
  erro_366 = false;
  Espera espera;
  const int ano = dm_.exerciseYear();
  // Filter and index are cleared before loading, so the new rows are neither hidden nor ordered by
  // an earlier state.
  cdsDespesa.setFiltered(false);
  cdsDespesa.setFilter(QString());
  cdsDespesa.setIndexFieldNames(QString());
  // The range is January 1 to December 31 of exerciseYear.
  cdsDespesa.loadFromSql(dm_.Conexao(), consulta(),
                         QVariantMap{{QStringLiteral("DATAINI"), QDate(ano, 1, 1)},
                                     {QStringLiteral("DATAFIM"), QDate(ano, 12, 31)}});
  if (so366) {
    // LIKE without wildcards matches these three codes exactly.
    cdsDespesa.setFilter(
        QStringLiteral("SUBFUNCAO LIKE '366' OR SUBFUNCAO LIKE '367' OR SUBFUNCAO LIKE '368'"));
    cdsDespesa.setFiltered(true);
  }
  cdsDespesa.first();
}

QString RelacionaSiope::textoStatus() const {
  return QString::number(cdsDespesa.recordCount()) + QStringLiteral(" Registros Encontrados...");
}

// Maps siope_id to its grupo, descricao and subfuncao, columns 1 to 3 of each row. condicao is
// appended to the select as given; an empty one reads the whole table. When an id repeats, the
// last row read wins.
QHash<int, QVariantList> RelacionaSiope::camposSiope(const QString& condicao, const QVariantList& valores) const {
  const RowSet linhas =
      dm_.queryExercise("select siope_id, grupo, descricao,subfuncao from siope_tipo" + condicao, valores);
  QHash<int, QVariantList> campos;
  for (const QVariantList& linha : linhas.rows) campos.insert(linha.value(0).toInt(), linha.mid(1, 3));
  return campos;
}

void RelacionaSiope::preencheExibicao(const QHash<int, QVariantList>& campos) {
  // A blank SIOPE_ID skips the lookup and clears the display columns, just as an id missing from
  // `campos` does.
  const QVariant id = cdsDespesa.value(kSiopeId);
  const auto it = vazio(id) ? campos.constEnd() : campos.constFind(id.toInt());
  if (it == campos.constEnd()) {
    // A record without a field (or with one SIOPE_TIPO does not know) shows no field.
    cdsDespesa.setValue(QStringLiteral("NOMEGRUPO"), QVariant());
    cdsDespesa.setValue(QStringLiteral("DESCRICAOSIOPE"), QVariant());
    cdsDespesa.setValue(QStringLiteral("SUBFUNCAOSIOPE"), QVariant());
    return;
  }
  const QString nome = CamposSiope::nomeGrupo(it->at(0).toInt());
  // When nomeGrupo gives an empty name, NOMEGRUPO is left as it was.
  if (!nome.isEmpty()) cdsDespesa.setValue(QStringLiteral("NOMEGRUPO"), nome);
  cdsDespesa.setValue(QStringLiteral("DESCRICAOSIOPE"), it->at(1));
  cdsDespesa.setValue(QStringLiteral("SUBFUNCAOSIOPE"), it->at(2));
}

bool RelacionaSiope::aplicaCampo(int siopeId) {
  // Zero means nothing was picked; a closed or empty data set has no record to take a field.
  if (siopeId == 0 || !cdsDespesa.isActive() || cdsDespesa.isEmpty()) return false;
  // Only the picked id is read, so preencheExibicao either finds it or clears the display columns.
  const QHash<int, QVariantList> campo = camposSiope(QStringLiteral(" where siope_id = ?"), {siopeId});
  // edit, setValue and post on the current record leave one change in the log, and salva applies
  // it later.
  cdsDespesa.edit();
  cdsDespesa.setValue(kSiopeId, siopeId);
  preencheExibicao(campo);
  cdsDespesa.post();
  return true;
}

void RelacionaSiope::limpaCampo() {
  if (!cdsDespesa.isActive() || cdsDespesa.isEmpty()) return;
  cdsDespesa.edit();
  cdsDespesa.setValue(kSiopeId, QVariant());
  preencheExibicao({});
  cdsDespesa.post();
}

void RelacionaSiope::limpaTodos() {
  if (!cdsDespesa.isActive() || cdsDespesa.isEmpty()) return;
  Espera espera;
  // Bookmarks first: a grid sorted by the field being cleared would reorder under a walking cursor.
  QList<qint64> marcas;
  const int campo = cdsDespesa.fieldIndex(kSiopeId);
  // Rows are read by position; the cursor moves only to take a bookmark of each row that has an
  // id.
  for (int linha = 0; linha < cdsDespesa.recordCount(); ++linha) {
    if (vazio(cdsDespesa.valueAt(linha, campo))) continue;
    cdsDespesa.setRecNo(linha + 1);
    marcas << cdsDespesa.bookmark();
  }
  // Each bookmarked row has its id and its display columns cleared together.
  BatchEdit lote(cdsDespesa);
  lote.editEach(marcas, [&](ClientDataSet& linha) {
    linha.setValue(kSiopeId, QVariant());
    preencheExibicao({});
  });
}

bool RelacionaSiope::salva() {
  bool gravou = false;
  {
    Espera espera;
    // Only SIOPE_ID is written, identified by FICHA; the display columns from the query never
    // reach the table.
    gravou = erros::gravaAlteracoes(dm_.Conexao(), cdsDespesa, QStringLiteral("DESDIS"), {QStringLiteral("FICHA")},
                                    {kSiopeId});
    // The cursor returns to the first row whether or not the save went through.
    cdsDespesa.first();
  }
  if (!gravou) {
    ui::showMessage(relacionamento::kFalhaGravacao, QStringLiteral("Erro"), ui::Icon::Error);
    return false;
  }
  // While PENDENTES is set the success box is skipped; a refused save still shows its error above.
  if (!PENDENTES)
    ui::showMessage(QStringLiteral("Alteração Salva Com Sucesso [Bimestral - Exercicio Atual]"),
                    QStringLiteral("Atenção"), ui::Icon::Information);
  return true;
}

void RelacionaSiope::ordena(const QString& campo) {
  cdsDespesa.setIndexFieldNames(campo);
  cdsDespesa.first();
}

void RelacionaSiope::exporta(const QString& arquivo) {
  arquivo_relacionamento::exportaCampos(cdsDespesa, arquivo);
  ui::showMessage(QStringLiteral("Exportado Com Sucesso!"), QString(), ui::Icon::None);
}

arquivo_relacionamento::Importacao RelacionaSiope::importa(const QString& arquivo) {
  using arquivo_relacionamento::Importacao;
  Importacao resultado = Importacao::SemRegistros;
  {
    // SIOPE_TIPO is read once, before the wait window opens. The whole table then serves every
    // imported row's display refill, so no query runs per row.
    const QHash<int, QVariantList> campos = camposSiope(QString(), {});
    Espera espera;
    // The callback ignores the row it is given and refills the display columns of cdsDespesa's
    // current record.
    resultado = arquivo_relacionamento::importaCampos(cdsDespesa, arquivo,
                                                      [&](ClientDataSet&) { preencheExibicao(campos); });
  }
  // Any result other than SemRegistros is reported as success.
  ui::showMessage(resultado == Importacao::SemRegistros
                      ? QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!")
                      : QStringLiteral("Arquivo Importado Com Sucesso!"),
                  QString(), ui::Icon::None);
  return resultado;
}
