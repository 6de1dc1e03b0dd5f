/*
 * Registers four modal windows in the window registry by name. Each factory builds its window over
 * the parent from pai() and fills it from the request's params. It then runs exec() and turns the
 * outcome into a WindowResult.
 */
#include "relationship/widgets/RegistroJanelas.h"

#include <QLabel>
#include <QLineEdit>

#include "data/Tdm.h"
#include "platform/ui/WindowRegistry.h"
#include "data/widgets/AberturaModal.h"
#include "relationship/widgets/TFLista.h"
#include "relationship/widgets/TFRelacionaSIOPE.h"
#include "relationship/widgets/TFRelacionar.h"
#include "relationship/widgets/TfrmHelp.h"

using aberturamodal::pai;

void registraJanelasRelacionamento() {
  ui::registerWindow(QStringLiteral("TFRelacionaSIOPE"), [](const ui::WindowRequest& pedido) {
    // Without the database context the window is not built, and the default WindowResult goes
    // back.
    if (!Tdm::dm()) return ui::WindowResult{};
    TFRelacionaSIOPE janela(*Tdm::dm(), pai());
    // Only the exact string "366" sets erro_366; any other or absent modo leaves it false.
    janela.erro_366() = pedido.params.value(QStringLiteral("modo")).toString() == QLatin1String("366");
    janela.exec();
    return ui::WindowResult{janela.salvou(), {}};
  });
  ui::registerWindow(QStringLiteral("TFRelacionar"), [](const ui::WindowRequest& pedido) {
    if (!Tdm::dm()) return ui::WindowResult{};
    const QVariantMap& p = pedido.params;
    TFRelacionar janela(*Tdm::dm(), TFRelacionar::tipoDaPagina(p.value(QStringLiteral("pagina")).toString()), pai());
    janela.lblTitulo->setText(p.value(QStringLiteral("lblTitulo")).toString());
    // An absent "botoes" counts as true.
    janela.setBotoes(p.value(QStringLiteral("botoes"), true).toBool());
    janela.exec();
    // This window reports confirmed whatever the user did.
    return ui::WindowResult{true, {}};
  });
  ui::registerWindow(QStringLiteral("TFLista"), [](const ui::WindowRequest& pedido) {
    const QVariantMap& p = pedido.params;
    TFLista lista(pai());
    lista.Arquivo() = p.value(QStringLiteral("Arquivo")).toString();
    // An absent pNome shows "...".
    lista.pNome->setText(p.value(QStringLiteral("pNome"), QStringLiteral("...")).toString());
    lista.edCodigo->setText(p.value(QStringLiteral("edCodigo")).toString());
    lista.lblStatus->setText(p.value(QStringLiteral("lblStatus")).toString());
    ui::WindowResult resultado;
    // An accepted but empty list counts as not confirmed, so CODIGO and CHAVE are only returned
    // for an existing entry.
    resultado.confirmed = lista.exec() == QDialog::Accepted && !lista.lista().cdsLista.isEmpty();
    if (resultado.confirmed)
      resultado.values = {{QStringLiteral("CODIGO"), lista.lista().codigoAtual()},
                          {QStringLiteral("CHAVE"), lista.lista().chaveAtual()}};
    return resultado;
  });
  ui::registerWindow(QStringLiteral("TfrmHelp"), [](const ui::WindowRequest&) {
    TfrmHelp help(pai());
    return ui::WindowResult{help.exec() == QDialog::Accepted, {}};
  });
}
