/*
 * Builds the shared foot of a relationship window and opens its file dialogs. The bar is tinted
 * and holds the file buttons first, then a bold hint, a stretch, and the save and close buttons. A
 * status bar follows it, and the caller gets its label back. Both bars are appended to `raiz` in
 * that order.
 */
#include "relationship/widgets/BarraRelacionamento.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace barra_relacionamento {

Barra monta(QDialog* janela, QVBoxLayout* raiz, const QList<Botao>& arquivos, const QString& dica, Botao salvar,
            Botao fechar) {
  auto* barra = new QWidget(janela);
  barra->setObjectName(QStringLiteral("pnlBotoes"));
  barra->setStyleSheet(QStringLiteral("QWidget#pnlBotoes { background: rgb(223,223,206); }"));
  auto* botoes = new QHBoxLayout(barra);
  // Every button is parented to the bar, has auto-default off and is at least 110x40. Its click
  // runs aoClicar with the window as the connection's context, so the connection ends when the
  // window is destroyed.
  const auto botao = [&](const Botao& b) {
    auto* p = new QPushButton(b.texto, barra);
    p->setObjectName(QString::fromLatin1(b.nome));
    p->setAutoDefault(false);
    p->setMinimumSize(110, 40);
    QObject::connect(p, &QPushButton::clicked, janela, b.aoClicar);
    botoes->addWidget(p);
    return p;
  };
  Barra out;
  // Only the file buttons are kept in the result, in the order given. Save and close are created
  // but not returned.
  for (const Botao& b : arquivos) out.arquivos << botao(b);
  auto* rotulo = new QLabel(dica, barra);
  rotulo->setObjectName(QStringLiteral("lblDica"));
  QFont negrito = rotulo->font();
  negrito.setBold(true);
  rotulo->setFont(negrito);
  botoes->addSpacing(20);
  botoes->addWidget(rotulo);
  botoes->addStretch();
  botao(salvar);
  botao(fechar);
  raiz->addWidget(barra);

  auto* status = new QStatusBar(janela);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setSizeGripEnabled(false);
  out.lblStatus = new QLabel(status);
  out.lblStatus->setObjectName(QStringLiteral("lblStatus"));
  // A stretch factor of 1 lets the label take the status bar's free width.
  status->addWidget(out.lblStatus, 1);
  raiz->addWidget(status);
  return out;
}

QString escolheArquivo(QWidget* pai, bool salvar) {
  const QString filtro = QStringLiteral("Arquivos de Exportação (*.xml)");
  return salvar ? QFileDialog::getSaveFileName(pai, QStringLiteral("Exportar Arquivos de Relacionamento"), QString(), filtro)
                : QFileDialog::getOpenFileName(pai, QStringLiteral("Importar Arquivos de Relacionamento"), QString(), filtro);
}

}  // namespace barra_relacionamento
