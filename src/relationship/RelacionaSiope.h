#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "platform/dataset/ClientDataSet.h"
#include "relationship/ArquivoRelacionamento.h"

class Tdm;

// The expense-field relationship (TFRelacionaSIOPE): the function-12 budget records of the exercise,
// each related to a SIOPE worksheet field through DESDIS.SIOPE_ID. Changes (picking a field, clearing,
// importing) stay pending in cdsDespesa until salva().
class RelacionaSiope {
 public:
  explicit RelacionaSiope(Tdm& dm);

  static QString consulta();
  // The grid's columns: field, title and width in pixels (0: the field's own).
  struct Coluna {
    QString campo;
    QString titulo;
    int largura = 0;
  };
  static QList<Coluna> colunas();

  // Showing the window: only the records of sub-functions 366 to 368 when erro_366 is set (which is
  // then consumed), all of them otherwise.
  void abre();
  // "<count> Registros Encontrados..."
  QString textoStatus() const;

  // A field picked in the field list for the current record (0: nothing happens). Fills the record's
  // display fields from SIOPE_TIPO. True when the record changed.
  bool aplicaCampo(int siopeId);
  // "Limpar Campo [SIOPE]" and "Limpar Todos [SIOPE]" (every shown record).
  void limpaCampo();
  void limpaTodos();

  // "&Salvar": one transaction; false when a record was refused (rolled back, changes still pending,
  // the user told). The success box is left out while PENDENTES is set.
  bool salva();
  bool temPendencias() const { return cdsDespesa.changeCount() > 0; }

  // A click on a column title: sort by that column and go to the first row.
  void ordena(const QString& campo);

  // Relationship files of the records shown.
  void exporta(const QString& arquivo);
  arquivo_relacionamento::Importacao importa(const QString& arquivo);

  ClientDataSet cdsDespesa;
  bool erro_366 = false;
  bool PENDENTES = false;

 private:
  // Fills NOMEGRUPO, DESCRICAOSIOPE and SUBFUNCAOSIOPE of the record being edited for its SIOPE_ID.
  void preencheExibicao(const QHash<int, QVariantList>& campos);
  QHash<int, QVariantList> camposSiope(const QString& condicao, const QVariantList& valores) const;

  Tdm& dm_;
};
