#pragma once
#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What the two relationship windows share at their foot: the button bar (file buttons, the F2 hint,
// "&Salvar" and "&Fechar"), the status bar, the relationship files' dialogs and the guarded close.
namespace barra_relacionamento {

struct Botao {
  QString texto;
  const char* nome;
  std::function<void()> aoClicar;
};

struct Barra {
  QList<QPushButton*> arquivos;  // the leading buttons, in the order given
  QLabel* lblStatus = nullptr;
};

// Adds the bar and the status bar to `raiz`.
Barra monta(QDialog* janela, QVBoxLayout* raiz, const QList<Botao>& arquivos, const QString& dica, Botao salvar,
            Botao fechar);

// The export (salvar) or import dialog of relationship files: the chosen name, empty when cancelled.
QString escolheArquivo(QWidget* pai, bool salvar);

// The window's close goes through its own check (pending changes); the dialog's reject (Esc, the title
// bar) comes back to that check unless the close is already under way.
class Fechamento {
 public:
  bool emCurso() const { return emCurso_; }
  void fecha(const std::function<void()>& fechar) {
    emCurso_ = true;
    fechar();
    emCurso_ = false;
  }

 private:
  bool emCurso_ = false;
};

}  // namespace barra_relacionamento
