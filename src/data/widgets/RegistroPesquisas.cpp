/*
 * Registers one window factory for each lookup kind. Each factory opens the matching dialog
 * modally and returns a WindowResult that is confirmed only when the dialog was accepted and
 * valores() returned something. Four kinds go through abreModal with a factory given the Tdm. The
 * generic kind is built directly: the request's TABELA, CAMPO and optional query are applied, then
 * the dialog is run.
 */
#include "data/widgets/RegistroPesquisas.h"

#include "data/Pesquisas.h"
#include "data/Tdm.h"
#include "data/widgets/AberturaModal.h"
#include "data/widgets/Grade.h"
#include "data/widgets/JanelasPesquisa.h"
#include "platform/ui/WindowRegistry.h"

using aberturamodal::abreModal;
using aberturamodal::pai;

namespace {

template <typename Janela>
ui::WindowResult pesquisa(const QString& nome, std::function<Janela*(Tdm&)> cria) {
  return abreModal<Janela>(nome, cria, [](Janela& j, int r) {
    ui::WindowResult resultado;
    // An accepted dialog whose valores() is empty (no row to read) is reported the same way as a
    // cancel.
    resultado.confirmed = r == QDialog::Accepted && !j.valores().isEmpty();
    if (resultado.confirmed) resultado.values = j.valores();
    return resultado;
  });
}

int anoDoExercicio(Tdm& dm) {
  // The municipality row is reloaded so the year read is the current one. MEXER is trimmed and
  // converted with toInt, so a non-numeric value gives 0 and selects the pre-2019 code mask.
  dm.reloadMunicipality();
  return dm.municipality(QStringLiteral("MEXER")).toString().trimmed().toInt();
}

ui::WindowResult abre(Pesquisa tipo, const ui::WindowRequest& pedido) {
  switch (tipo) {
    case Pesquisa::Empresa:
      return pesquisa<TFrmPesquisaEmpresa>(QStringLiteral("FrmPesquisaEmpresa"),
                                           [](Tdm& dm) { return new TFrmPesquisaEmpresa(dm.Conexao(), pai()); });
    case Pesquisa::GrupoEmpresas:
      return pesquisa<TFLocalizaEmpGrupo>(QStringLiteral("FLocalizaEmpGrupo"),
                                          [](Tdm& dm) { return new TFLocalizaEmpGrupo(dm.Conexao(), pai()); });
    case Pesquisa::Vinculo:
      return pesquisa<TFrmPesquisaVinculo>(QStringLiteral("FrmPesquisaVinculo"),
                                           [](Tdm& dm) { return new TFrmPesquisaVinculo(dm.Conexao(), pai()); });
    case Pesquisa::FonteStn:
      return pesquisa<TFrmFonteSTN>(QStringLiteral("FrmFonteSTN"), [](Tdm& dm) {
        return new TFrmFonteSTN(dm.Conexao(), anoDoExercicio(dm), pai());
      });
    case Pesquisa::Generica: {
      // Without the database context, the result is empty and unconfirmed.
      if (!Tdm::dm()) return ui::WindowResult{};
      Tfrmpesquisa janela(Tdm::dm()->Conexao(), pai());
      janela.pesquisa().TABELA = pedido.params.value(QStringLiteral("TABELA")).toString();
      janela.pesquisa().CAMPO = pedido.params.value(QStringLiteral("CAMPO")).toString();
      const QString consulta = pedido.params.value(QStringLiteral("consulta")).toString();
      // If no query is given, every column of TABELA is read.
      janela.pesquisa().abre(consulta.isEmpty() ? "select * from " + janela.pesquisa().TABELA : consulta);
      // The constructor opens nothing for this kind, so the grid is synced here, after the query,
      // and before exec.
      janela.grade()->sincroniza();
      ui::WindowResult resultado;
      resultado.confirmed = janela.exec() == QDialog::Accepted && !janela.valores().isEmpty();
      if (resultado.confirmed) resultado.values = janela.valores();
      return resultado;
    }
  }
  // Reached only for a value outside the switch; it gives an unconfirmed result.
  return {};
}

}  // namespace

void registraPesquisas() {
  // tipo is captured by value, so each registered name keeps its own kind after the loop ends.
  for (Pesquisa tipo : kTiposDePesquisa)
    ui::registerWindow(nomeDaJanela(tipo), [tipo](const ui::WindowRequest& pedido) { return abre(tipo, pedido); });
}
