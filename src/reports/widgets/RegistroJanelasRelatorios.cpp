/*
 * Registers, under string names, the factories the ui port calls to open each report dialog. Each
 * factory reads its inputs from the request's params, runs its dialog modally with the active
 * window as parent, and packs the outcome into a WindowResult. Pointers travel through the params
 * as void*, and ponteiro casts them back to the expected type. The two consolidation windows and
 * the log window need the global Tdm and return a default result without it.
 */
#include "reports/widgets/RegistroJanelasRelatorios.h"

#include <QApplication>
#include <QInputDialog>
#include <QPointer>

#include "platform/reportengine/widgets/DesignerWindow.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/GerenciadorLayout.h"
#include "reports/widgets/TFRelatorio.h"
#include "reports/widgets/TFRelatorioImp.h"
#include "reports/widgets/TfrmLogImp.h"
#include "reports/widgets/TfrmconsolidacaoDespesaCat1.h"
#include "reports/widgets/TfrmconsolidacaocomparaReceita.h"
#include "data/Tdm.h"

namespace {

// May be null when no window of the application is active; the dialog then has no parent.
QWidget* pai() { return QApplication::activeWindow(); }

template <typename T>
T* ponteiro(const ui::WindowRequest& pedido, const char* nome) {
  // static_cast from void* requires that the caller stored a pointer of exactly type T; a missing
  // key gives null.
  return static_cast<T*>(pedido.params.value(QLatin1String(nome)).value<void*>());
}

}  // namespace

void registraJanelasRelatorios(MostraModal mostraModal) {
  ui::registerWindow(QStringLiteral("TFRelatorioImp"), [](const ui::WindowRequest& pedido) {
    TFRelatorioImp janela(pedido.params.value(QStringLiteral("nomes")).toStringList(),
                          pedido.params.value(QStringLiteral("datas")).toStringList(), pai());
    janela.exec();
    ui::WindowResult r;
    // Confirmed only when a name was chosen; LINHA is inserted in every case.
    r.confirmed = !janela.escolhido().isEmpty();
    r.values.insert(QStringLiteral("NOME"), janela.escolhido());
    r.values.insert(QStringLiteral("LINHA"), janela.linhaEscolhida());
    return r;
  });
  ui::registerWindow(QStringLiteral("TFRelatorio"), [mostraModal](const ui::WindowRequest& pedido) {
    auto* gerenciador = ponteiro<relatorios::GerenciadorLayout>(pedido, "gerenciador");
    // Without a manager, a default-constructed result is returned and no window opens.
    if (!gerenciador) return ui::WindowResult{};
    // Over the dimmed background, like the program's other dialogs (it frees the window on a zero result).
    QPointer<TFRelatorio> janela = new TFRelatorio(*gerenciador, pai());
    // Closing must not free the window. The QPointer turns null if mostraModal frees it, and the
    // delete below then acts on null and does nothing.
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    if (mostraModal)
      mostraModal(janela);
    else
      janela->exec();
    delete janela.data();
    // Reported as confirmed however the user left the manager.
    return ui::WindowResult{true, {}};
  });
  ui::registerWindow(QStringLiteral("TfrmconsolidacaocomparaReceita"), [](const ui::WindowRequest&) {
    if (!Tdm::dm()) return ui::WindowResult{};
    TfrmconsolidacaocomparaReceita janela(*Tdm::dm(), pai());
    janela.exec();
    return ui::WindowResult{true, {}};
  });
  ui::registerWindow(QStringLiteral("TfrmconsolidacaoDespesaCat1"), [](const ui::WindowRequest&) {
    if (!Tdm::dm()) return ui::WindowResult{};
    TfrmconsolidacaoDespesaCat1 janela(*Tdm::dm(), pai());
    janela.exec();
    return ui::WindowResult{true, {}};
  });
  ui::registerWindow(QStringLiteral("TfrmLogImp"), [](const ui::WindowRequest& pedido) {
    if (!Tdm::dm()) return ui::WindowResult{};
    TfrmLogImp janela(Tdm::dm()->Conexao(), pedido.params.value(QStringLiteral("origem")).toString(), pai());
    janela.exec();
    return ui::WindowResult{true, {}};
  });
  ui::registerWindow(QStringLiteral("InputQuery"), [](const ui::WindowRequest& pedido) {
    bool ok = false;
    // caption, prompt and the initial valor come from the request; the typed text is returned even
    // on cancel, with confirmed false.
    const QString texto = QInputDialog::getText(pai(), pedido.params.value(QStringLiteral("caption")).toString(),
                                                pedido.params.value(QStringLiteral("prompt")).toString(),
                                                QLineEdit::Normal,
                                                pedido.params.value(QStringLiteral("valor")).toString(), &ok);
    ui::WindowResult r;
    r.confirmed = ok;
    r.values.insert(QStringLiteral("valor"), texto);
    return r;
  });
  ui::registerWindow(QStringLiteral("TDesignerRelatorio"), [](const ui::WindowRequest& pedido) {
    auto* relatorio = ponteiro<report::Report>(pedido, "relatorio");
    if (!relatorio) return ui::WindowResult{};
    report::DesignerWindow designer(*relatorio, pai());
    designer.setWindowState(Qt::WindowMaximized);
    const int r = designer.exec();
    // Confirmed only when the designer was accepted.
    return ui::WindowResult{r == QDialog::Accepted, {}};
  });
}
