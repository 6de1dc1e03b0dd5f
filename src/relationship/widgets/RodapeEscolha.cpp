/*
 * Supplies the pieces of a choice window's foot. These are a bold status label and a right-aligned
 * row of OK and Voltar that accept and reject the dialog.
 */
#include "relationship/widgets/RodapeEscolha.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace rodape_escolha {

QLabel* rotuloStatus(QWidget* pai) {
  auto* status = new QLabel(pai);
  status->setObjectName(QStringLiteral("lblStatus"));
  QFont negrito = status->font();
  negrito.setBold(true);
  status->setFont(negrito);
  return status;
}

QHBoxLayout* botoesOkVoltar(QDialog* janela) {
  // The layout is returned unparented; the caller must place it in a layout, which then owns it.
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  auto* ok = new QPushButton(QStringLiteral("&OK"), janela);
  ok->setObjectName(QStringLiteral("btnOK"));
  auto* voltar = new QPushButton(QStringLiteral("&Voltar"), janela);
  voltar->setObjectName(QStringLiteral("btnVoltar"));
  // With auto-default off, pressing Enter in a field does not trigger either button through
  // auto-default.
  ok->setAutoDefault(false);
  voltar->setAutoDefault(false);
  QObject::connect(ok, &QPushButton::clicked, janela, &QDialog::accept);
  QObject::connect(voltar, &QPushButton::clicked, janela, &QDialog::reject);
  botoes->addWidget(ok);
  botoes->addWidget(voltar);
  return botoes;
}

}  // namespace rodape_escolha
