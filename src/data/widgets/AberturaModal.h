#pragma once
#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <memory>

#include "data/Tdm.h"
#include "platform/ui/UserInterface.h"

// How the window modules open their windows for the window registry: modally, over the active window,
// reusing a window of that name that is already open (the menu and the generator may both ask for it).
namespace aberturamodal {

inline QWidget* pai() { return QApplication::activeWindow(); }

template <typename Janela>
Janela* existente(const QString& nome) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == nome)
      if (auto* janela = qobject_cast<Janela*>(w)) return janela;
  return nullptr;
}

// Creates the window unless one of that name exists, shows it modally and frees what it created. Nothing
// opens without the database context.
template <typename Janela, typename Cria, typename Resultado>
ui::WindowResult abreModal(const QString& nome, Cria cria, Resultado resultado) {
  if (!Tdm::dm()) return {};
  if (Janela* aberta = existente<Janela>(nome)) {
    const int r = aberta->exec();
    return resultado(*aberta, r);
  }
  std::unique_ptr<Janela> janela(cria(*Tdm::dm()));
  const int r = janela->exec();
  return resultado(*janela, r);
}

}  // namespace aberturamodal
