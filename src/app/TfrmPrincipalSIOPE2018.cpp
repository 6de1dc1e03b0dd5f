/*
 * Builds the main window: a black top band with the banner and "Sair", a teal side bar with "GERAR
 * SIOPE", menus, a four-panel status bar, and a working area that shows the placeholder panel
 * pcenter. Working windows are embedded in that area one at a time through ABRE, which first
 * closes the current one. fechaEmbutida and descartaEmbutida take the window out again and bring
 * the placeholder back. Closing always starts with the embedded window: one whose "ocupado"
 * property is true, or one that refuses its close, keeps itself and the program open. The texts
 * that depend on data (version, municipality, user) are filled once, on the first show.
 */
#include "app/TfrmPrincipalSIOPE2018.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/WindowClosing.h"
#include "app/RegrasPrincipal.h"
#include "app/TDMImg.h"
#include "app/TfrmGerarBimestral.h"
#include "app/TratamentoExcecao.h"
#include "data/Configuracao.h"
#include "data/Funcoes.h"
#include "data/NivelReceita.h"
#include "data/Tdm.h"
#include "generator/ParametrosSelecao.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"
#include "relationship/widgets/TFRelacionaSIOPE.h"

namespace {

// The side bar's colour; the "ARQUIVO CSV" header uses the same teal, darker(150).
const QColor kTeal(0, 128, 128);

// The buttons on the dark bands keep their white text when the mouse is over them or presses them: the
// style's own raised panel would be light, white on white.
const QString kBotaoFaixa = QStringLiteral(
    "QToolButton { color: white; background: transparent; border: 1px solid transparent; border-radius: 3px; "
    "padding: 2px; }"
    "QToolButton:hover { background: rgba(255, 255, 255, 40); border-color: rgba(255, 255, 255, 120); }"
    "QToolButton:pressed { background: rgba(0, 0, 0, 60); }");

// Ends the wait window however the opening ends.
struct Espera {
  // RAII guard: the constructor begins the wait and the destructor ends it, so an exception from
  // the factory or from closing still ends the wait. Copying is deleted so endWait runs exactly
  // once for each beginWait.
  Espera() { ui::port().beginWait(QString()); }
  ~Espera() { ui::port().endWait(); }
  Espera(const Espera&) = delete;
  Espera& operator=(const Espera&) = delete;
};

// A sunken, centred status-bar label; a largura of 0 or less leaves the width free for the layout
// to decide.
QLabel* painel(QWidget* pai, int largura) {
  auto* l = new QLabel(pai);
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::StyledPanel);
  l->setFrameShadow(QFrame::Sunken);
  if (largura > 0) l->setFixedWidth(largura);
  return l;
}

}  // namespace

TfrmPrincipalSIOPE2018::TfrmPrincipalSIOPE2018(Tdm& dm, const QString& usuario, QWidget* parent)
    : QMainWindow(parent), dm_(dm) {
  setObjectName(QStringLiteral("frmPrincipalSIOPE2018"));
  setWindowTitle(principal::kLegenda);
  setWindowIcon(TDMImg::gerar());
  // 71 is the fixed height of the top band, so 525 pixels remain below it for the side bar and the
  // working area.
  resize(1053, 525 + 71);
  Tdm::setUser(usuario);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Added first, so the band sits above the body.
  criaFaixaSuperior(layout);

  auto* corpo = new QHBoxLayout;
  corpo->setContentsMargins(0, 0, 0, 0);
  corpo->setSpacing(0);
  // Stretch 1: the body takes all the height the 71-pixel band leaves.
  layout->addLayout(corpo, 1);

  // Side bar: one group "ARQUIVO CSV" with "GERAR SIOPE".
  pnlLateral = new QWidget(central);
  pnlLateral->setObjectName(QStringLiteral("pnlLateral"));
  pnlLateral->setAutoFillBackground(true);
  QPalette lateral = pnlLateral->palette();
  lateral.setColor(QPalette::Window, kTeal);
  lateral.setColor(QPalette::WindowText, Qt::white);
  lateral.setColor(QPalette::ButtonText, Qt::white);
  pnlLateral->setPalette(lateral);
  auto* lateralLayout = new QVBoxLayout(pnlLateral);
  lateralLayout->setContentsMargins(4, 6, 4, 6);
  auto* grupo = new QLabel(QStringLiteral("ARQUIVO CSV"), pnlLateral);
  grupo->setObjectName(QStringLiteral("lblGrupoArquivo"));
  grupo->setAlignment(Qt::AlignCenter);
  grupo->setAutoFillBackground(true);
  QPalette cabecalho = grupo->palette();
  cabecalho.setColor(QPalette::Window, kTeal.darker(150));
  grupo->setPalette(cabecalho);
  QFont negrito = grupo->font();
  negrito.setBold(true);
  grupo->setFont(negrito);
  grupo->setMinimumHeight(22);
  btnGerarSiope = new QToolButton(pnlLateral);
  btnGerarSiope->setObjectName(QStringLiteral("btnGerarSiope"));
  btnGerarSiope->setText(QStringLiteral("GERAR SIOPE"));
  btnGerarSiope->setToolTip(QStringLiteral("Impressão dos Anexos"));
  btnGerarSiope->setIcon(TDMImg::gerar());
  btnGerarSiope->setIconSize(QSize(40, 40));
  btnGerarSiope->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnGerarSiope->setAutoRaise(true);
  btnGerarSiope->setFont(negrito);
  btnGerarSiope->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  btnGerarSiope->setMinimumHeight(64);
  btnGerarSiope->setStyleSheet(kBotaoFaixa);
  lateralLayout->addWidget(grupo);
  lateralLayout->addWidget(btnGerarSiope);
  lateralLayout->addStretch();
  corpo->addWidget(pnlLateral);

  // The working area: the centre panel until a working window is embedded.
  area_ = new QWidget(central);
  area_->setObjectName(QStringLiteral("areaTrabalho"));
  areaLayout_ = new QVBoxLayout(area_);
  areaLayout_->setContentsMargins(0, 0, 0, 0);
  pcenter = new QWidget(area_);
  pcenter->setObjectName(QStringLiteral("pcenter"));
  pcenter->setAutoFillBackground(true);
  QPalette centro = pcenter->palette();
  centro.setColor(QPalette::Window, QColor(236, 242, 242));
  pcenter->setPalette(centro);
  auto* marca = new QLabel(pcenter);
  marca->setObjectName(QStringLiteral("lblMarca"));
  marca->setAlignment(Qt::AlignCenter);
  marca->setTextFormat(Qt::RichText);
  marca->setText(QStringLiteral("<div style='color:#9bb5b5'><span style='font-size:40pt; font-weight:bold'>SIOPE</span>"
                                "<br><span style='font-size:13pt'>Sistema de Informações sobre Orçamentos Públicos em "
                                "Educação</span></div>"));
  auto* centroLayout = new QVBoxLayout(pcenter);
  centroLayout->addWidget(marca);
  areaLayout_->addWidget(pcenter);
  // Stretch 1 gives the working area all the width beside the side bar.
  corpo->addWidget(area_, 1);

  setCentralWidget(central);
  criaMenus();
  criaStatus();

  // Every handler runs inside app::protege, so an exception is reported instead of escaping into
  // Qt's event loop. btnSair already exists here because criaFaixaSuperior created it.
  connect(btnGerarSiope, &QToolButton::clicked, this, [this] { app::protege([this] { btnGerarSiopeClick(); }); });
  connect(btnSair, &QToolButton::clicked, this, [this] { app::protege([this] { Sair(); }); });
  // Both callbacks capture this; the destructor clears them so nothing calls into a destroyed
  // window.
  ui::setEmbeddedCloser([this](QObject* janela) { return fechaEmbutida(janela); });
  app::setDescartaEmbutida([this](QWidget* janela) { return descartaEmbutida(janela); });
}

TfrmPrincipalSIOPE2018::~TfrmPrincipalSIOPE2018() {
  ui::setEmbeddedCloser({});
  app::setDescartaEmbutida({});
}

// Answers false for any window that is not the embedded one, so the caller can deal with it some
// other way.
bool TfrmPrincipalSIOPE2018::descartaEmbutida(QWidget* janela) {
  if (!embutida_ || janela != embutida_.data()) return false;
  // Its data never opened: nothing of it can be pending, so it goes without being asked to close.
  embutida_ = nullptr;
  janela->hide();
  areaLayout_->removeWidget(janela);
  // deleteLater rather than delete: the window may still be inside its own show() or event
  // handling.
  janela->deleteLater();
  pcenter->show();
  return true;
}

void TfrmPrincipalSIOPE2018::criaFaixaSuperior(QVBoxLayout* layout) {
  auto* faixa = new QWidget(this);
  faixa->setObjectName(QStringLiteral("pnlTopo"));
  // Matches the banner's 695x71 pixmap and the 71 added to the window height.
  faixa->setFixedHeight(71);
  faixa->setAutoFillBackground(true);
  QPalette preto = faixa->palette();
  preto.setColor(QPalette::Window, Qt::black);
  preto.setColor(QPalette::WindowText, Qt::white);
  preto.setColor(QPalette::ButtonText, Qt::white);
  faixa->setPalette(preto);
  auto* h = new QHBoxLayout(faixa);
  h->setContentsMargins(0, 0, 8, 0);
  auto* banner = new QLabel(faixa);
  banner->setObjectName(QStringLiteral("imgBanner"));
  banner->setPixmap(TDMImg::banner());
  banner->setFixedSize(695, 71);
  h->addWidget(banner);
  // The stretch pushes "Sair" to the right end of the band.
  h->addStretch();
  btnSair = new QToolButton(faixa);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setText(QStringLiteral("Sair"));
  btnSair->setIcon(TDMImg::sair());
  btnSair->setIconSize(QSize(32, 32));
  btnSair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnSair->setAutoRaise(true);
  QFont negrito = btnSair->font();
  negrito.setBold(true);
  btnSair->setFont(negrito);
  btnSair->setMinimumWidth(64);
  btnSair->setStyleSheet(kBotaoFaixa);
  h->addWidget(btnSair);
  layout->addWidget(faixa);
}

void TfrmPrincipalSIOPE2018::criaMenus() {
  // Connects an action so that f runs under app::protege; f is moved into the connected lambda.
  const auto protegido = [this](QAction* acao, std::function<void()> f) {
    connect(acao, &QAction::triggered, this, [f = std::move(f)] { app::protege(f); });
  };

  QMenu* parametros = menuBar()->addMenu(QStringLiteral("Parâmetros"));
  mnuVinculos = parametros->addAction(QStringLiteral("Selecione os Vinculos que Deseja Utilizar"));
  mnuVinculos->setObjectName(QStringLiteral("mnuVinculos"));
  mnuRecursos = parametros->addAction(QStringLiteral("Selecione os Recursos Próprios que Deseja utilizar"));
  mnuRecursos->setObjectName(QStringLiteral("mnuRecursos"));
  parametros->addSeparator();
  mnuEDInfantil = parametros->addAction(QStringLiteral("Configuração da Função 365 (Creche/Pré-Escola)"));
  mnuEDInfantil->setObjectName(QStringLiteral("mnuEDInfantil"));
  protegido(mnuVinculos, [this] { abreModal(nomeDaJanela(Parametro::Vinculos)); });
  protegido(mnuRecursos, [this] { abreModal(nomeDaJanela(Parametro::Recursos)); });
  protegido(mnuEDInfantil, [this] { abreModal(nomeDaJanela(Parametro::EducacaoInfantil)); });

  QMenu* relacionamento = menuBar()->addMenu(QStringLiteral("Relacionamento das Tabelas"));
  mnuReceita = relacionamento->addAction(QStringLiteral("Relacionamento da Receita Adm Direta"));
  mnuReceita->setObjectName(QStringLiteral("mnuReceita"));
  mnuDeducao = relacionamento->addAction(QStringLiteral("Relacionamento da Receita de Dedução Adm Direta"));
  mnuDeducao->setObjectName(QStringLiteral("mnuDeducao"));
  relacionamento->addSeparator();
  mnuDespesa = relacionamento->addAction(QStringLiteral("Relacionamento da Despesa Adm Direta"));
  mnuDespesa->setObjectName(QStringLiteral("mnuDespesa"));
  mnuCamposDespesa = relacionamento->addAction(QStringLiteral("Relacionamento dos Campos da Despesa no SIOPE"));
  mnuCamposDespesa->setObjectName(QStringLiteral("mnuCamposDespesa"));
  // The third argument reaches TFRelacionar as "botoes": true for revenue and expense, false for
  // the deduction page.
  protegido(mnuReceita, [this] {
    abreRelacionar(QStringLiteral("Relacionamento dos Códigos SIOPE [RECEITA]"), QStringLiteral("TabSheetReceita"), true);
  });
  protegido(mnuDeducao, [this] {
    abreRelacionar(QStringLiteral("Relacionamento dos Códigos SIOPE [RECEITA DEDUÇÃO]"),
                   QStringLiteral("TabSheetDeduz"), false);
  });
  protegido(mnuDespesa, [this] {
    abreRelacionar(QStringLiteral("Relacionamento dos Códigos SIOPE [DESPESA]"), QStringLiteral("TabSheetDespesa"),
                   true);
  });
  protegido(mnuCamposDespesa, [this] { mnuCamposDespesaClick(); });

  QMenu* relatorios = menuBar()->addMenu(QStringLiteral("Relatórios"));
  mnuComparativoDespesa = relatorios->addAction(QStringLiteral("01 - Comparativo da Despesa Autorizada/Realizada"));
  mnuComparativoDespesa->setObjectName(QStringLiteral("mnuComparativoDespesa"));
  mnuComparativoReceita = relatorios->addAction(QStringLiteral("02 - Comparativo da Receita Prevista/Arrecadada"));
  mnuComparativoReceita->setObjectName(QStringLiteral("mnuComparativoReceita"));
  protegido(mnuComparativoDespesa, [this] { abreModal(QStringLiteral("TfrmconsolidacaoDespesaCat1")); });
  protegido(mnuComparativoReceita, [this] { abreModal(QStringLiteral("TfrmconsolidacaocomparaReceita")); });

  // Run last because it touches all nine actions; FormShow runs it again once the data is loaded.
  atualizaMenus();
}

// An item is offered only when its window is part of the program.
void TfrmPrincipalSIOPE2018::atualizaMenus() {
  // An action whose window is not registered stays disabled, and its tooltip says it comes in a
  // later version. A registered one gets an empty tooltip.
  const auto oferece = [](QAction* acao, const QString& janela) {
    const bool existe = ui::hasWindow(janela);
    acao->setEnabled(existe);
    acao->setToolTip(existe ? QString() : QStringLiteral("Disponível em uma próxima versão"));
  };
  oferece(mnuVinculos, nomeDaJanela(Parametro::Vinculos));
  oferece(mnuRecursos, nomeDaJanela(Parametro::Recursos));
  oferece(mnuEDInfantil, nomeDaJanela(Parametro::EducacaoInfantil));
  // The three relationship items share the TFRelacionar window and differ only in the parameters
  // abreRelacionar passes.
  oferece(mnuReceita, QStringLiteral("TFRelacionar"));
  oferece(mnuDeducao, QStringLiteral("TFRelacionar"));
  oferece(mnuDespesa, QStringLiteral("TFRelacionar"));
  oferece(mnuCamposDespesa, QStringLiteral("TFRelacionaSIOPE"));
  oferece(mnuComparativoDespesa, QStringLiteral("TfrmconsolidacaoDespesaCat1"));
  oferece(mnuComparativoReceita, QStringLiteral("TfrmconsolidacaocomparaReceita"));
}

void TfrmPrincipalSIOPE2018::criaStatus() {
  // A width of 0 leaves the last panel (the user) unfixed, and stretch 1 lets it fill the rest.
  // The first three keep 139, 260 and 110 pixels for MEXER, CLNT1 and the version.
  const int larguras[] = {139, 260, 110, 0};
  for (int i = 0; i < 4; ++i) {
    paineis[i] = painel(statusBar(), larguras[i]);
    paineis[i]->setObjectName(QStringLiteral("StatusBar%1").arg(i));
    if (i < 3) statusBar()->addWidget(paineis[i]);
    else statusBar()->addWidget(paineis[i], 1);
  }
  statusBar()->setSizeGripEnabled(false);
}

void TfrmPrincipalSIOPE2018::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // mostrada_ makes FormShow run only on the first show; later shows, such as restoring the
  // window, do not reload the data.
  if (mostrada_) return;
  mostrada_ = true;
  app::protege([this] { FormShow(); });
}

void TfrmPrincipalSIOPE2018::FormShow() {
  pnlLateral->setFixedWidth(129);
  const QString versao = funcoes::VersaoPrograma();
  setWindowTitle(principal::legendaPrincipal(config::programFolder(), versao));
  paineis[2]->setText(QStringLiteral("Versão : ") + versao);
  paineis[3]->setText(QStringLiteral("Usuário: ") + Tdm::GET_USUARIO());

  // Reloaded before CLNT1 and MEXER are read, so the panels show the current record.
  dm_.reloadMunicipality();
  paineis[1]->setText(dm_.municipality(QStringLiteral("CLNT1")).toString().trimmed());
  paineis[0]->setText(dm_.municipality(QStringLiteral("MEXER")).toString().trimmed());

  // Only the two state-dependent items are hidden; "Configuração da Função 365" stays visible
  // whatever the state.
  const bool parametros = principal::mostraParametrosDoEstado(dm_.state().trimmed());
  mnuVinculos->setVisible(parametros);
  mnuRecursos->setVisible(parametros);
  atualizaMenus();

  defineNivelReceita(dm_);
}

bool TfrmPrincipalSIOPE2018::embutidaOcupada() const {
  // False when nothing is embedded or the window has no "ocupado" property, because an invalid
  // QVariant converts to false.
  return embutida_ && embutida_->property("ocupado").toBool();
}

QWidget* TfrmPrincipalSIOPE2018::ABRE(const Fabrica& cria) {
  // A run in progress keeps its window: it is closed when the run ends.
  if (embutidaOcupada()) {
    QApplication::beep();
    return nullptr;
  }
  // The wait covers both closing the old window and building the new one.
  Espera espera;
  if (embutida_) fechaEmbutida(embutida_);
  // embutida_ is still set only when the window refused to close or is busy.
  if (embutida_) return nullptr;  // it would not close: nothing else opens

  QWidget* janela = cria(area_);
  if (!janela) {
    // At this point embutida_ is empty, so the placeholder comes back in place of the window that
    // just closed.
    pcenter->setVisible(!embutida_);
    return nullptr;
  }
  // Updates stay off while the placeholder is swapped for the window, so the area repaints once.
  area_->setUpdatesEnabled(false);
  janela->setParent(area_, Qt::Widget);  // a child without border icons
  janela->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  areaLayout_->addWidget(janela);
  embutida_ = janela;
  pcenter->hide();
  janela->show();
  area_->setUpdatesEnabled(true);
  return janela;
}

bool TfrmPrincipalSIOPE2018::fechaEmbutida(QObject* janela) {
  // While it closes, the window may ask to be closed once more (FECHA_FORM from its own close
  // handling): that is its consent, and it goes out of sight.
  if (fechando_ && janela == fechando_.data()) {
    fechando_->hide();
    return true;
  }
  // True means "it was the embedded window", even when it stays open because it is busy or
  // refused.
  if (!embutida_ || janela != embutida_.data()) return false;
  if (embutidaOcupada()) {
    QApplication::beep();
    return true;
  }
  QWidget* w = embutida_;
  // Set around close() so a nested call from the window's close handling is recognised by the
  // first branch.
  fechando_ = w;
  const bool fechou = w->close();
  fechando_ = nullptr;
  if (!fechou) return true;  // it refused (unsaved changes it keeps): it stays
  embutida_ = nullptr;
  w->hide();
  areaLayout_->removeWidget(w);
  w->deleteLater();  // it may be the one asking to be closed
  pcenter->show();
  return true;
}

void TfrmPrincipalSIOPE2018::Sair() {
  // A hidden embedded window, such as one hidden by the nested close, does not stop "Sair" from
  // closing the program.
  if (embutida_ && embutida_->isVisible()) {
    fechaEmbutida(embutida_);
    return;
  }
  close();
}

void TfrmPrincipalSIOPE2018::closeEvent(QCloseEvent* event) {
  // The working window closes first; a run in progress or a window keeping unsaved changes keeps
  // the program open.
  if (embutida_) fechaEmbutida(embutida_);
  // fechaEmbutida leaves embutida_ set when the window is busy or refused, and then the program
  // stays open.
  if (embutida_) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TfrmPrincipalSIOPE2018::btnGerarSiopeClick() {
  // The result of ABRE is not used; while a run keeps its window busy, ABRE beeps and nothing
  // opens.
  ABRE([this](QWidget* pai) { return new TfrmGerarBimestral(dm_, pai); });
}

void TfrmPrincipalSIOPE2018::mnuCamposDespesaClick() {
  // "Não" is the default button, so only an explicit "Sim" opens the window.
  if (ui::showMessage(principal::kPerguntaCamposDespesa, QStringLiteral("Atenção"), ui::Icon::Question,
                      ui::Yes | ui::No, ui::No) != ui::Yes)
    return;
  ABRE([this](QWidget* pai) { return new TFRelacionaSIOPE(dm_, pai); });
}

void TfrmPrincipalSIOPE2018::abreModal(const QString& janela, const QVariantMap& parametros) {
  ui::port().openWindow({janela, parametros});
}

void TfrmPrincipalSIOPE2018::abreRelacionar(const QString& titulo, const QString& pagina, bool botoes) {
  // TFRelacionar receives the title, the tab page to show and the botoes flag as named parameters.
  abreModal(QStringLiteral("TFRelacionar"), {{QStringLiteral("lblTitulo"), titulo},
                                             {QStringLiteral("pagina"), pagina},
                                             {QStringLiteral("botoes"), botoes}});
}
