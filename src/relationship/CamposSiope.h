#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/dataset/ClientDataSet.h"

// The SIOPE worksheet fields offered for one budget record (the field list TFCampos): the user clicks
// an area group and the list shows the fields of that group that suit the record's sub-function, type
// and creche mark, asking which SIOPE sub-function (or creche / pré-escola) applies where the record
// does not say.
class CamposSiope {
 public:
  explicit CamposSiope(QSqlDatabase db);

  // A confirmation box with its own buttons; the answer is the index of the pressed button, or -1 when
  // the box was closed without one (which cancels, like the last button).
  using Pergunta = std::function<int(const QString& texto, const QStringList& botoes)>;
  void setPergunta(Pergunta pergunta) { pergunta_ = std::move(pergunta); }

  static constexpr int kGrupos = 10;
  // The caption of the label of group 1 to 10 in the field list, e.g. "3 - PNAE".
  static QString rotuloGrupo(int grupo);
  // The group's name in the expense-field window, e.g. "PNAE"; empty for another number.
  static QString nomeGrupo(int grupo);

  // A click on group label 1 to 10: Filtra, then lblStatus takes the label's caption.
  void clicaGrupo(int grupo);
  // Builds Filter for group G ("1" to "10") and reopens the list with it, unless the user cancels one of
  // the questions (false: the list stays as it was).
  bool Filtra(const QString& G);

  // The SIOPE_ID of the field on which the list stands; 0 when the list is closed or empty.
  int siopeIdAtual() const;

  // Set by the caller from the record: its SUBFUNCAO, EDCRECHE and TIPO.
  QString subFuncao;
  QString creche_preescola;
  QString TIPO;

  QString Filter;
  QString lblStatus;
  // Columns of the list beyond the description: shown or not, and the title of the creche column.
  bool mostraSubfuncao = false;
  bool mostraCrechePreescola = false;
  bool mostraExcetoFundeb = true;
  QString tituloCrechePreescola = QStringLiteral("CRECHE(C) ou PRE-ESCOLA(P)");

  ClientDataSet cdsCampos;

 private:
  bool pergunta1(const QString& G);
  bool pergunta2(const QString& G);
  int pergunta(const QString& texto, const QStringList& botoes) const;

  QSqlDatabase db_;
  Pergunta pergunta_;
};
