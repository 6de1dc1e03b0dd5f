/*
 * Builds the error-list dialog and prints its contents. The constructor lays out a gradient title
 * banner, a memo holding the given text, and the Imprimir and Sair buttons, then centres the
 * window on the primary screen. Imprimir turns the memo's current text, with the entity read from
 * the database context when there is one, into the error report and sends it to the screen
 * preview. registraJanelaErros makes the dialog reachable through the window registry, which opens
 * it modally over the active window.
 */
#include "generator/checkreports/widgets/TFrmErros.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "data/Tdm.h"
#include "generator/checkreports/RelatorioErros.h"
#include "platform/core/Outcomes.h"
#include "platform/reportengine/Print.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"

TFrmErros::TFrmErros(const QString& texto, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmErros"));
  setWindowTitle(QStringLiteral("Relatório de Inconsistência"));
  // No border icons: the window closes through "Sair".
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(640, 460);

  titulo_ = new QLabel(QStringLiteral("Relação de Erros da Exportação"), this);
  titulo_->setObjectName(QStringLiteral("lblTitulo"));
  titulo_->setMinimumHeight(40);
  titulo_->setIndent(12);
  titulo_->setStyleSheet(QStringLiteral(
      "QLabel { color: white; font-size: 15pt; font-weight: bold;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #006064, stop:0.6 #00838f, stop:1 #b2dfdb); }"));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(texto);

  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));

  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(btnImprimir);
  botoes->addWidget(btnSair);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(titulo_);
  auto* corpo = new QVBoxLayout;
  corpo->setContentsMargins(8, 0, 8, 0);
  corpo->addWidget(Memo1, 1);
  corpo->addLayout(botoes);
  layout->addLayout(corpo, 1);

  connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
  connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);

  // rect() already has the size set by resize, so subtracting its centre from the screen's centre
  // gives the top-left corner that centres the window; with no primary screen the window stays
  // where Qt places it.
  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void TFrmErros::btnImprimirClick() {
  try {
    relatorios::EntidadeRelatorio entidade;
    // Without a database context the entity stays default-constructed and the report is printed
    // with it.
    if (Tdm* dm = Tdm::dm()) entidade = relatorios::entidadeDoCliente(*dm);
    std::unique_ptr<report::Report> relatorio = relatorios::relatorioErros(entidade, Memo1->toPlainText());
    // Forces the preview whatever device the report was built with.
    relatorio->print.deviceType = QStringLiteral("Screen");
    report::printReport(*relatorio);
  } catch (const OperationAborted&) {
    // The preview was cancelled while it was being prepared.
  } catch (const AppError& e) {
    // Any other application error becomes a message box instead of escaping the click handler.
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
  }
}

void registraJanelaErros() {
  ui::registerWindow(QStringLiteral("TFrmErros"), [](const ui::WindowRequest& pedido) {
    // A missing "texto" parameter gives an empty memo; the dialog lives on the stack, so exec
    // blocks until it closes and the window is destroyed on return.
    TFrmErros janela(pedido.params.value(QStringLiteral("texto")).toString(), QApplication::activeWindow());
    janela.exec();
    // Reports success however the dialog was closed, with no values handed back.
    return ui::WindowResult{true, {}};
  });
}
