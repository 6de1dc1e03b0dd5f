#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/Funcoes.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;
class StoppableWork;
class Tdm;

// The filter controls both comparative report windows build: masked edits read the way the suite reads
// them, name labels, search buttons and lists of check boxes.
namespace controlesfiltro {

// A masked edit's text as the suite reads it: the mask's literals, and a blank for every empty position.
QString textoMascarado(const QLineEdit* e);

QLineEdit* edicao(const QString& nome, QWidget* pai, const QString& mascara = {}, int maximo = 0);
// Only the digits 0 to 9 (and erasing) are accepted.
void soDigitos(QLineEdit* e);
QLabel* rotulo(const QString& nome, QWidget* pai);
QToolButton* busca(const QString& nome, const QString& dica, QWidget* pai);

QListWidget* listaMarcavel(const QString& nome, QWidget* pai);
void adicionaMarcavel(QListWidget* lista, const QString& texto);
void preencheMarcavel(QListWidget* lista, const QStringList& itens);  // replaces the items, none ticked
QList<funcoes::ItemMarcado> marcados(const QListWidget* lista);

// The foot both report windows end with: the progress label LMENSAGEM, then "&Layout ", "&Imprimir" and
// "Cancela&r" at the right.
struct Rodape {
  QLabel* LMENSAGEM;
  QPushButton* BtnLayout;
  QPushButton* BtnImprimir;
  QPushButton* btncancel;
};
Rodape rodape(QWidget* janela, QBoxLayout* raiz);

// How a report window runs its report's queries: in `consultas` (off the window's thread, stoppable from
// it), with "&Imprimir" and "&Layout " disabled meanwhile, so that printing again waits for them to end.
std::function<void(const std::function<void(Tdm&)>&)> consultasDaJanela(StoppableWork& consultas, const Rodape& rodape);

// QDialog's destructor hides the window, and the focus leaving an edit then sends editingFinished to a
// window whose own part is already destroyed: a window's destructor cuts its edits' exits first.
void desligaEdicoes(QWidget* janela);

}  // namespace controlesfiltro
