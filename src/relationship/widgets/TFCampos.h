#pragma once
#include <QDialog>

#include "relationship/CamposSiope.h"

class GradeDados;
class QLabel;
class QPushButton;

// The field list (F2 of the expense-field window): group labels at the left, the fields of the group
// clicked in the grid; "&OK" confirms the field on which the grid stands.
class TFCampos : public QDialog {
  Q_OBJECT

 public:
  explicit TFCampos(QSqlDatabase db, QWidget* parent = nullptr);

  CamposSiope& campos() { return campos_; }
  // Set by the caller from the record before showing.
  QString& subFuncao() { return campos_.subFuncao; }
  QString& creche_preescola() { return campos_.creche_preescola; }
  QString& TIPO() { return campos_.TIPO; }

  // A click on the label of group 1 to 10.
  void clicaGrupo(int grupo);
  QPushButton* rotuloGrupo(int grupo) const { return rotulos_.value(grupo - 1); }
  GradeDados* grade() const { return DBGrid1; }

  // The questions with their own buttons, as message boxes.
  static int perguntaComBotoes(QWidget* pai, const QString& texto, const QStringList& botoes);

 private:
  void atualizaColunas();

  CamposSiope campos_;
  GradeDados* DBGrid1;
  QLabel* lblStatus;
  QList<QPushButton*> rotulos_;
};
