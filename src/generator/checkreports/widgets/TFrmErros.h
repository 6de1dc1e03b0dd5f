#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Relatório de Inconsistência": the list of errors of an export in a memo, printed with "Imprimir"
// (the report of RelatorioErros.h in the screen preview, the entity read from the database context) and
// closed with "Sair".
class TFrmErros : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmErros(const QString& texto = {}, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btnImprimir = nullptr;
  QPushButton* btnSair = nullptr;

  void btnImprimirClick();

 private:
  QLabel* titulo_ = nullptr;
};

// Registers "TFrmErros" (parameter "texto": the text of the memo) with the window registry.
void registraJanelaErros();
