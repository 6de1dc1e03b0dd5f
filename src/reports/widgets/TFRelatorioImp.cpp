/*
 * Builds a chooser that lists layout names beside their date and time and records which line the
 * user picks. A click on a line stores its name and row and accepts at once. The confirm button
 * stores the current line, if there is one, and then accepts. done() is the gate for every way of
 * closing: it refuses while no name is stored and shows a message.
 */
#include "reports/widgets/TFRelatorioImp.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/UserInterface.h"

TFRelatorioImp::TFRelatorioImp(const QStringList& nomes, const QStringList& datas, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("FRelatorioImp"));
  setWindowTitle(QStringLiteral("Gerênciador de Relatórios"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral(" Qual alteração de layout deseja usar para imprimir:"), this));
  lista_ = new QTreeWidget(this);
  lista_->setObjectName(QStringLiteral("lvRelatorios"));
  lista_->setHeaderLabels({QStringLiteral("Nome do Relatório"), QStringLiteral("Data/Hora")});
  lista_->setRootIsDecorated(false);
  lista_->setColumnWidth(0, 300);
  // datas.value(i) yields an empty string when datas is shorter than nomes, so a name without a
  // date still gets its line.
  for (int i = 0; i < nomes.size(); ++i) lista_->addTopLevelItem(new QTreeWidgetItem({nomes[i], datas.value(i)}));
  layout->addWidget(lista_);
  auto* confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
  confirmar->setObjectName(QStringLiteral("btnConfirmar"));
  layout->addWidget(confirmar, 0, Qt::AlignRight);
  connect(lista_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    escolhido_ = item->text(0);
    // The row is kept beside the name because the name alone cannot tell apart two lines that
    // share it.
    linha_ = lista_->indexOfTopLevelItem(item);
    accept();
  });
  connect(confirmar, &QPushButton::clicked, this, [this] {
    if (QTreeWidgetItem* item = lista_->currentItem()) {
      escolhido_ = item->text(0);
      linha_ = lista_->indexOfTopLevelItem(item);
    }
    // This accepts even with no current line; done() then finds escolhido_ empty and keeps the
    // chooser open.
    accept();
  });
  resize(520, 300);
}

void TFRelatorioImp::done(int r) {
  if (escolhido_.isEmpty()) {
    ui::showMessage(QStringLiteral("Selecione um layout deseja usar para imprimir!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
    return;  // stays open until a layout is picked
  }
  // Once a name is stored, a rejection (Escape or the close box) is turned into Accepted, so the
  // caller sees success whenever a layout was picked.
  QDialog::done(r == Rejected ? Accepted : r);
}
