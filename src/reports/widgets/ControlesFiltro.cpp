/*
 * Factories for the widgets the filter windows share: masked edits, name labels, search buttons,
 * check lists and the foot row. Each widget is created with an object name and parented to the
 * given widget, so Qt's parent ownership frees it. consultasDaJanela wraps a StoppableWork so that
 * the print and layout buttons stay disabled while a query runs. desligaEdicoes cuts the edits'
 * signals to a window.
 */
#include "reports/widgets/ControlesFiltro.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "data/StoppableWork.h"

namespace controlesfiltro {

// displayText shows empty mask positions with the blank character; masks using '_' as blank read
// as spaces. With mask "99.99;_" and "1" typed, "1_.__" becomes "1 .  ".
QString textoMascarado(const QLineEdit* e) { return e->displayText().replace(QLatin1Char('_'), QLatin1Char(' ')); }

QLineEdit* edicao(const QString& nome, QWidget* pai, const QString& mascara, int maximo) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  if (!mascara.isEmpty()) e->setInputMask(mascara);
  if (maximo > 0) e->setMaxLength(maximo);
  return e;
}

void soDigitos(QLineEdit* e) {
  // The validator is parented to the edit, so it is freed with it; "[0-9]*" also accepts an empty
  // text.
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
}

QLabel* rotulo(const QString& nome, QWidget* pai) {
  auto* l = new QLabel(pai);
  l->setObjectName(nome);
  l->setMinimumWidth(160);
  return l;
}

QToolButton* busca(const QString& nome, const QString& dica, QWidget* pai) {
  auto* b = new QToolButton(pai);
  b->setObjectName(nome);
  b->setText(QStringLiteral("..."));
  b->setToolTip(dica);
  return b;
}

QListWidget* listaMarcavel(const QString& nome, QWidget* pai) {
  auto* l = new QListWidget(pai);
  l->setObjectName(nome);
  return l;
}

void adicionaMarcavel(QListWidget* lista, const QString& texto) {
  auto* item = new QListWidgetItem(texto, lista);
  // The checkable flag is added to the item's existing flags, and every item starts unticked.
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
}

void preencheMarcavel(QListWidget* lista, const QStringList& itens) {
  lista->clear();
  for (const QString& t : itens) adicionaMarcavel(lista, t);
}

QList<funcoes::ItemMarcado> marcados(const QListWidget* lista) {
  QList<funcoes::ItemMarcado> out;
  // One entry per row in list order, with its text and whether it is ticked.
  for (int i = 0; i < lista->count(); ++i)
    out << funcoes::ItemMarcado{lista->item(i)->text(), lista->item(i)->checkState() == Qt::Checked};
  return out;
}

Rodape rodape(QWidget* janela, QBoxLayout* raiz) {
  Rodape r;
  r.LMENSAGEM = new QLabel(janela);
  r.LMENSAGEM->setObjectName(QStringLiteral("LMENSAGEM"));
  raiz->addWidget(r.LMENSAGEM);
  const auto botao = [&](const QString& texto, const QString& nome) {
    auto* b = new QPushButton(texto, janela);
    b->setObjectName(nome);
    return b;
  };
  r.BtnLayout = botao(QStringLiteral("&Layout "), QStringLiteral("BtnLayout"));
  r.BtnImprimir = botao(QStringLiteral("&Imprimir"), QStringLiteral("BtnImprimir"));
  r.btncancel = botao(QStringLiteral("Cancela&r"), QStringLiteral("btncancel"));
  // The button row is added to raiz after the label, and the layout takes ownership of it.
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(r.BtnLayout);
  botoes->addWidget(r.BtnImprimir);
  botoes->addWidget(r.btncancel);
  raiz->addLayout(botoes);
  return r;
}

std::function<void(const std::function<void(Tdm&)>&)> consultasDaJanela(StoppableWork& consultas, const Rodape& rodape) {
  // consultas is captured by reference, so the StoppableWork must outlive the returned function;
  // the Rodape's widget pointers are copied.
  return [&consultas, rodape](const std::function<void(Tdm&)>& consulta) {
    rodape.BtnImprimir->setEnabled(false);
    rodape.BtnLayout->setEnabled(false);
    // Re-enabling in a destructor brings the buttons back even when run throws.
    struct Reabilita {
      const Rodape& r;
      ~Reabilita() {
        r.BtnImprimir->setEnabled(true);
        r.BtnLayout->setEnabled(true);
      }
    } reabilita{rodape};
    consultas.run(consulta);
  };
}

void desligaEdicoes(QWidget* janela) {
  // Removes every connection from the edit to the window as receiver, so editingFinished no longer
  // reaches it.
  for (QLineEdit* e : janela->findChildren<QLineEdit*>()) e->disconnect(janela);
}

}  // namespace controlesfiltro
