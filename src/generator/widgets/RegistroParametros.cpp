/*
 * Registers one window for each kind in kTiposDeParametro, under the name nomeDaJanela gives it.
 * Opening the window runs abre, which uses abreModal to build the matching dialog on the database
 * connection and turns the way it closed into a WindowResult. Vínculos and Recursos report success
 * when accepted. Educação Infantil reports success only when its last save worked and its records
 * have nothing pending, whatever way it was closed.
 */
#include "generator/widgets/RegistroParametros.h"

#include "data/Tdm.h"
#include "data/widgets/AberturaModal.h"
#include "generator/ParametrosSelecao.h"
#include "generator/widgets/ParametrosJanelas.h"
#include "platform/ui/WindowRegistry.h"

using aberturamodal::abreModal;
using aberturamodal::pai;

namespace {

ui::WindowResult abre(Parametro parametro) {
  switch (parametro) {
    case Parametro::Vinculos:
      return abreModal<TFrmVinculo>(
          QStringLiteral("FrmVinculo"), [](Tdm& dm) { return new TFrmVinculo(dm.Conexao(), pai()); },
          [](TFrmVinculo&, int r) { return ui::WindowResult{r == QDialog::Accepted, {}}; });
    case Parametro::Recursos:
      return abreModal<TfrmRecursos>(
          QStringLiteral("frmRecursos"), [](Tdm& dm) { return new TfrmRecursos(dm.Conexao(), pai()); },
          [](TfrmRecursos&, int r) { return ui::WindowResult{r == QDialog::Accepted, {}}; });
    case Parametro::EducacaoInfantil:
      return abreModal<TfrmEDInfantil>(
          QStringLiteral("frmEDInfantil"), [](Tdm& dm) { return new TfrmEDInfantil(dm.Conexao(), pai()); },
          [](TfrmEDInfantil& j, int) { return ui::WindowResult{j.salvou() && !j.fichas().temPendencias(), {}}; });
  }
  // Reached only for a value outside the three cases; it gives a default result.
  return {};
}

}  // namespace

void registraParametros() {
  // Each lambda captures its own kind by value, so every registered name opens its own dialog.
  for (Parametro parametro : kTiposDeParametro)
    ui::registerWindow(nomeDaJanela(parametro), [parametro](const ui::WindowRequest&) { return abre(parametro); });
}
