#include "relationship/widgets/RegistroJanelas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "data/Tdm.h"
#include "platform/ui/WindowRegistry.h"
#include "relationship/widgets/Grade.h"
#include "relationship/widgets/ParametrosJanelas.h"
#include "relationship/widgets/Pesquisas.h"
#include "relationship/widgets/TFLista.h"
#include "relationship/widgets/TFRelacionaSIOPE.h"
#include "relationship/widgets/TFRelacionar.h"
#include "relationship/widgets/TfrmHelp.h"

namespace {

QWidget* pai() { return QApplication::activeWindow(); }

// A window of `nome` that is already open (the menu and the generator may both ask for it).
template <typename Janela>
Janela* existente(const QString& nome) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == nome)
      if (auto* janela = qobject_cast<Janela*>(w)) return janela;
  return nullptr;
}

// Creates the window unless one of that name exists, shows it modally and frees what it created.
template <typename Janela, typename Cria, typename Resultado>
ui::WindowResult abreModal(const QString& nome, Cria cria, Resultado resultado) {
  if (!Tdm::dm()) return {};
  if (Janela* aberta = existente<Janela>(nome)) {
    const int r = aberta->exec();
    return resultado(*aberta, r);
  }
  std::unique_ptr<Janela> janela(cria(*Tdm::dm()));
  const int r = janela->exec();
  return resultado(*janela, r);
}

template <typename Janela>
ui::WindowResult pesquisa(const QString& nome, std::function<Janela*(Tdm&)> cria) {
  return abreModal<Janela>(nome, cria, [](Janela& j, int r) {
    ui::WindowResult resultado;
    resultado.confirmed = r == QDialog::Accepted && !j.valores().isEmpty();
    if (resultado.confirmed) resultado.values = j.valores();
    return resultado;
  });
}

int anoDoExercicio(Tdm& dm) {
  dm.reloadMunicipality();
  return dm.municipality(QStringLiteral("MEXER")).toString().trimmed().toInt();
}

}  // namespace

void registraJanelasRelacionamento() {
  ui::registerWindow(QStringLiteral("TFrmVinculo"), [](const ui::WindowRequest&) {
    return abreModal<TFrmVinculo>(
        QStringLiteral("FrmVinculo"), [](Tdm& dm) { return new TFrmVinculo(dm.Conexao(), pai()); },
        [](TFrmVinculo&, int r) { return ui::WindowResult{r == QDialog::Accepted, {}}; });
  });
  ui::registerWindow(QStringLiteral("TfrmRecursos"), [](const ui::WindowRequest&) {
    return abreModal<TfrmRecursos>(
        QStringLiteral("frmRecursos"), [](Tdm& dm) { return new TfrmRecursos(dm.Conexao(), pai()); },
        [](TfrmRecursos&, int r) { return ui::WindowResult{r == QDialog::Accepted, {}}; });
  });
  ui::registerWindow(QStringLiteral("TfrmEDInfantil"), [](const ui::WindowRequest&) {
    return abreModal<TfrmEDInfantil>(
        QStringLiteral("frmEDInfantil"), [](Tdm& dm) { return new TfrmEDInfantil(dm.Conexao(), pai()); },
        [](TfrmEDInfantil& j, int) { return ui::WindowResult{j.salvou() && !j.fichas().temPendencias(), {}}; });
  });
  ui::registerWindow(QStringLiteral("TFRelacionaSIOPE"), [](const ui::WindowRequest& pedido) {
    if (!Tdm::dm()) return ui::WindowResult{};
    TFRelacionaSIOPE janela(*Tdm::dm(), pai());
    janela.erro_366() = pedido.params.value(QStringLiteral("modo")).toString() == QLatin1String("366");
    janela.exec();
    return ui::WindowResult{janela.salvou(), {}};
  });
  ui::registerWindow(QStringLiteral("TFRelacionar"), [](const ui::WindowRequest& pedido) {
    if (!Tdm::dm()) return ui::WindowResult{};
    const QVariantMap& p = pedido.params;
    TFRelacionar janela(*Tdm::dm(), TFRelacionar::tipoDaPagina(p.value(QStringLiteral("pagina")).toString()), pai());
    janela.lblTitulo->setText(p.value(QStringLiteral("lblTitulo")).toString());
    janela.setBotoes(p.value(QStringLiteral("botoes"), true).toBool());
    janela.exec();
    return ui::WindowResult{true, {}};
  });
  ui::registerWindow(QStringLiteral("TFLista"), [](const ui::WindowRequest& pedido) {
    const QVariantMap& p = pedido.params;
    TFLista lista(pai());
    lista.Arquivo() = p.value(QStringLiteral("Arquivo")).toString();
    lista.pNome->setText(p.value(QStringLiteral("pNome"), QStringLiteral("...")).toString());
    lista.edCodigo->setText(p.value(QStringLiteral("edCodigo")).toString());
    lista.lblStatus->setText(p.value(QStringLiteral("lblStatus")).toString());
    ui::WindowResult resultado;
    resultado.confirmed = lista.exec() == QDialog::Accepted && !lista.lista().cdsLista.isEmpty();
    if (resultado.confirmed)
      resultado.values = {{QStringLiteral("CODIGO"), lista.lista().codigoAtual()},
                          {QStringLiteral("CHAVE"), lista.lista().chaveAtual()}};
    return resultado;
  });
  ui::registerWindow(QStringLiteral("TFrmPesquisaEmpresa"), [](const ui::WindowRequest&) {
    return pesquisa<TFrmPesquisaEmpresa>(QStringLiteral("FrmPesquisaEmpresa"),
                                         [](Tdm& dm) { return new TFrmPesquisaEmpresa(dm.Conexao(), pai()); });
  });
  ui::registerWindow(QStringLiteral("TFLocalizaEmpGrupo"), [](const ui::WindowRequest&) {
    return pesquisa<TFLocalizaEmpGrupo>(QStringLiteral("FLocalizaEmpGrupo"),
                                        [](Tdm& dm) { return new TFLocalizaEmpGrupo(dm.Conexao(), pai()); });
  });
  ui::registerWindow(QStringLiteral("TFrmPesquisaVinculo"), [](const ui::WindowRequest&) {
    return pesquisa<TFrmPesquisaVinculo>(QStringLiteral("FrmPesquisaVinculo"),
                                         [](Tdm& dm) { return new TFrmPesquisaVinculo(dm.Conexao(), pai()); });
  });
  ui::registerWindow(QStringLiteral("TFrmFonteSTN"), [](const ui::WindowRequest&) {
    return pesquisa<TFrmFonteSTN>(QStringLiteral("FrmFonteSTN"), [](Tdm& dm) {
      return new TFrmFonteSTN(dm.Conexao(), anoDoExercicio(dm), pai());
    });
  });
  ui::registerWindow(QStringLiteral("Tfrmpesquisa"), [](const ui::WindowRequest& pedido) {
    if (!Tdm::dm()) return ui::WindowResult{};
    Tfrmpesquisa janela(Tdm::dm()->Conexao(), pai());
    janela.pesquisa().TABELA = pedido.params.value(QStringLiteral("TABELA")).toString();
    janela.pesquisa().CAMPO = pedido.params.value(QStringLiteral("CAMPO")).toString();
    const QString consulta = pedido.params.value(QStringLiteral("consulta")).toString();
    janela.pesquisa().abre(consulta.isEmpty() ? "select * from " + janela.pesquisa().TABELA : consulta);
    janela.grade()->sincroniza();
    ui::WindowResult resultado;
    resultado.confirmed = janela.exec() == QDialog::Accepted && !janela.valores().isEmpty();
    if (resultado.confirmed) resultado.values = janela.valores();
    return resultado;
  });
  ui::registerWindow(QStringLiteral("TfrmHelp"), [](const ui::WindowRequest&) {
    TfrmHelp help(pai());
    return ui::WindowResult{help.exec() == QDialog::Accepted, {}};
  });
}
