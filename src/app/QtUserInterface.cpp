#include "app/QtUserInterface.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/EncerramentoPorSinal.h"
#include "app/RegrasPrincipal.h"
#include "app/TfrmAguardeVista.h"
#include "platform/ui/WindowRegistry.h"

namespace {

struct Par {
  ui::Button nosso;
  QMessageBox::StandardButton qt;
  const char* texto;
};
// The buttons in the order the box lays them out, with the suite's captions.
const Par kBotoes[] = {
    {ui::Yes, QMessageBox::Yes, "&Sim"},         {ui::No, QMessageBox::No, "&Não"},
    {ui::Ok, QMessageBox::Ok, "OK"},             {ui::Cancel, QMessageBox::Cancel, "Cancelar"},
    {ui::Abort, QMessageBox::Abort, "&Abortar"}, {ui::Retry, QMessageBox::Retry, "&Repetir"},
    {ui::Ignore, QMessageBox::Ignore, "&Ignorar"}, {ui::All, QMessageBox::YesToAll, "&Todos"},
};

// A box without a title of its own: the suite titles its notices and warnings "Atenção" everywhere.
QString tituloPadrao(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Warning:
    case ui::Icon::Information: return QStringLiteral("Atenção");
    case ui::Icon::Error: return QStringLiteral("Erro");
    case ui::Icon::Question: return QStringLiteral("Confirmação");
    case ui::Icon::None: break;
  }
  return principal::kTituloAplicacao;
}

QMessageBox::Icon icone(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Warning: return QMessageBox::Warning;
    case ui::Icon::Error: return QMessageBox::Critical;
    case ui::Icon::Question: return QMessageBox::Question;
    case ui::Icon::Information: return QMessageBox::Information;
    case ui::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QtUserInterface::QtUserInterface() = default;
QtUserInterface::~QtUserInterface() = default;

QMessageBox* QtUserInterface::criaCaixa(const ui::Message& message) {
  auto* box = new QMessageBox(QApplication::activeWindow());
  box->setWindowTitle(message.title.isEmpty() ? tituloPadrao(message.icon) : message.title);
  box->setIcon(icone(message.icon));
  // The suite writes line breaks as CR LF or a lone CR.
  QString texto = message.text;
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  box->setText(texto);
  box->setTextFormat(Qt::PlainText);
  const ui::Buttons botoes = message.buttons == ui::NoButton ? ui::Ok : message.buttons;
  for (const Par& par : kBotoes) {
    if (!(botoes & par.nosso)) continue;
    QPushButton* b = box->addButton(par.qt);
    b->setText(QString::fromUtf8(par.texto));
    if (par.nosso == message.defaultButton) box->setDefaultButton(b);
  }
  if (!box->defaultButton() && !box->buttons().isEmpty())
    box->setDefaultButton(qobject_cast<QPushButton*>(box->buttons().first()));
  return box;
}

ui::Button QtUserInterface::semResposta(const ui::Message& message) {
  for (ui::Button recusa : {ui::No, ui::Cancel, ui::Abort, ui::Ignore})
    if (message.buttons & recusa) return recusa;
  return message.defaultButton;
}

ui::Button QtUserInterface::botao(int standardButton) {
  for (const Par& par : kBotoes)
    if (par.qt == standardButton) return par.nosso;
  return ui::Cancel;
}

ui::Button QtUserInterface::showMessage(const ui::Message& message) {
  // Closing for a signal: nobody is there to answer; every question takes the answer that writes nothing.
  if (app::sinalDeEncerramento()) return semResposta(message);
  // A message must never hide behind the wait window.
  const bool esperando = aguarde_ && aguarde_->isVisible();
  if (esperando) aguarde_->hide();
  std::unique_ptr<QMessageBox> box(criaCaixa(message));
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box->exec();
  QApplication::restoreOverrideCursor();
  const int escolhido = box->clickedButton() ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
  if (esperando && aguarde_) aguarde_->show();
  // A signal that arrived while the box was open closed it unanswered: that is no "Yes" either, whatever
  // the box's default, but the answer that writes nothing.
  if (app::sinalDeEncerramento()) return semResposta(message);
  ui::Button resposta = botao(escolhido);
  // Escape on a box without Cancel closes it as its default button would.
  if (!(message.buttons & resposta)) resposta = message.defaultButton;
  return resposta;
}

void QtUserInterface::beginWait(const QString& text) {
  if (esperas_++ == 0 || !aguarde_) aguarde_ = std::make_unique<TfrmAguardeVista>();
  aguarde_->mostra(text);
}

void QtUserInterface::endWait() {
  if (esperas_ > 0) --esperas_;
  if (esperas_ == 0) aguarde_.reset();
}

ui::WindowResult QtUserInterface::openWindow(const ui::WindowRequest& request) {
  if (app::sinalDeEncerramento()) return {};
  const bool esperando = aguarde_ && aguarde_->isVisible();
  if (esperando) aguarde_->hide();
  ui::WindowResult result = ui::openRegisteredWindow(request);
  if (esperando && aguarde_) aguarde_->show();
  return result;
}

void QtUserInterface::processEvents() {
  QCoreApplication::processEvents();
  app::interrompeSeEncerrando();  // a run in progress ends as interrupted
}
