#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QSqlQueryModel;
class QTableView;

// "Log de impressão de documentos": the print log entries of one window, newest first, fetched from the
// database as the user scrolls.
class TfrmLogImp : public QDialog {
  Q_OBJECT

 public:
  TfrmLogImp(QSqlDatabase db, const QString& origem, QWidget* parent = nullptr);

  void FormShow();
  void BtnLocalizarClick();  // AppError for a date that is not a real day (the grid is emptied first)

  QLineEdit* edUser;
  QLineEdit* edDescr;
  QLineEdit* mskD1;
  QLineEdit* mskD2;
  QTableView* DBGrid1;
  QSqlQueryModel* modelo() const { return modelo_; }

 private:
  void abre(const QString& sql, const QVariantList& valores);
  QSqlDatabase db_;
  QString _Origem;
  QSqlQueryModel* modelo_;
};
