/*
 * Builds the bimonthly generation window and runs its two actions, generating files and checking
 * what would stop a generation. Through its TTela methods the window answers requests made by
 * control name: it reads the inputs, sets labels and focus, adds and updates rows of the status
 * list and moves the two gauges. A run locks the inputs through Execucao and keeps run_ pointing
 * at the live GenerationRun so that Cancelar can reach it. Events are let through only inside
 * processaEventos. A factory set with setFabricaRelatorios before a window is built gives that
 * window its reports object. Without one, the check answers in a message box.
 */
#include "app/TfrmGerarBimestral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/TDMImg.h"
#include "app/EncerramentoPorSinal.h"
#include "app/TratamentoExcecao.h"
#include "data/Entidade.h"
#include "data/Pesquisas.h"
#include "data/Tdm.h"
#include "data/Configuracao.h"
#include "generator/RelatoriosGeracao.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/core/Outcomes.h"
#include "platform/os/InterruptSignals.h"
#include "platform/ui/OutputChoice.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"

namespace {

// Shared by every window constructed after it is set. A window keeps the reports object it got at
// construction.
TfrmGerarBimestral::FabricaRelatorios g_fabricaRelatorios;
// Saved in column 0 next to the icon, so a row's state can be read back as a number.
constexpr int kImagem = Qt::UserRole;  // the row's state image index

QProgressBar* medidor(QWidget* pai, const QString& nome) {
  auto* g = new QProgressBar(pai);
  g->setObjectName(nome);
  // A range of 0..1 at value 0 shows an empty bar. A range of 0..0 would make the bar an endless
  // busy indicator instead.
  g->setRange(0, 1);
  g->setValue(0);
  g->setFormat(QStringLiteral("%p%"));
  g->setAlignment(Qt::AlignCenter);
  return g;
}

// Marks the window busy for the time of a run and gives the button and the inputs back however it ends.
struct Execucao {
  // Locks in the constructor and unlocks in the destructor, so a run that ends with an exception
  // still gives the inputs back.
  explicit Execucao(std::function<void(bool)> trava) : lock_(std::move(trava)) { lock_(true); }
  ~Execucao() { lock_(false); }
  Execucao(const Execucao&) = delete;
  Execucao& operator=(const Execucao&) = delete;
  std::function<void(bool)> lock_;
};

}  // namespace

const QString TfrmGerarBimestral::kEscolhaOMes = QStringLiteral(" <Escolha o Mês>");

QStringList TfrmGerarBimestral::itensReferencia() {
  return {QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"), QStringLiteral("2º Bimestre (Março - Abril)"),
          QStringLiteral("3º Bimestre (Maio - Junho)"),         QStringLiteral("4º Bimestre (Julho - Agosto)"),
          QStringLiteral("5º Bimestre (Setembro - Outubro)"),   QStringLiteral("6º Bimestre (Novembro - Dezembro)")};
}

TfrmGerarBimestral::TfrmGerarBimestral(Tdm& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), _dmGerador(std::make_unique<TdmGeradorBimestral>(dm)) {
  setObjectName(QStringLiteral("frmGerarBimestral"));
  if (g_fabricaRelatorios) {
    reports_ = g_fabricaRelatorios();
    _dmGerador->setReports(reports_.get());
  }
  setWindowTitle(QStringLiteral("SIOPE - BIMESTRAL"));

  auto* titulo = new QLabel(QStringLiteral("SIOPE - BIMESTRAL"), this);
  titulo->setObjectName(QStringLiteral("pnlTitulo"));
  titulo->setMinimumHeight(40);
  titulo->setContentsMargins(14, 0, 0, 0);
  titulo->setStyleSheet(QStringLiteral(
      "QLabel { color: white; font-weight: bold; font-size: 15pt;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #006064, stop:0.6 #00838f, stop:1 #b2dfdb); }"));

  // The bimester: a list whose text may also be typed.
  auto* lblReferencia = new QLabel(QStringLiteral("Bimestre de Referência:"), this);
  cboReferencia = new QComboBox(this);
  cboReferencia->setObjectName(QStringLiteral("cboReferencia"));
  cboReferencia->setEditable(true);
  // Typed text is never added as a new item. PEGA_INDEX later matches it against the six items.
  cboReferencia->setInsertPolicy(QComboBox::NoInsert);
  cboReferencia->addItems(itensReferencia());
  // No item is chosen, and the edit text shows the prompt until the user picks or types a
  // bimester.
  cboReferencia->setCurrentIndex(-1);
  cboReferencia->setEditText(kEscolhaOMes);
  cboReferencia->setMinimumWidth(300);
  lblReferencia->setBuddy(cboReferencia);

  auto* grpCaminho = new QGroupBox(QStringLiteral(" Salvo Arquivos em: "), this);
  edCaminho = new QLineEdit(grpCaminho);
  edCaminho->setObjectName(QStringLiteral("edCaminho"));
  btnAbrir = new QToolButton(grpCaminho);
  btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
  btnAbrir->setIcon(TDMImg::pasta());
  btnAbrir->setToolTip(QStringLiteral("Escolher o arquivo"));
  auto* hCaminho = new QHBoxLayout(grpCaminho);
  hCaminho->addWidget(edCaminho, 1);
  hCaminho->addWidget(btnAbrir);

  auto* grpEntidade = new QGroupBox(QStringLiteral(" Entidade Contábil: "), this);
  edEmpresa = new QLineEdit(grpEntidade);
  edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
  edEmpresa->setFixedWidth(80);
  edEmpresa->setMaxLength(9);
  btnEntidade = new QToolButton(grpEntidade);
  btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
  btnEntidade->setIcon(TDMImg::lupa());
  btnEntidade->setToolTip(QStringLiteral("Pesquisa de Empresas"));
  lblNome = new QLabel(QStringLiteral(". . . "), grpEntidade);
  lblNome->setObjectName(QStringLiteral("lblNome"));
  auto* hEntidade = new QHBoxLayout(grpEntidade);
  hEntidade->addWidget(edEmpresa);
  hEntidade->addWidget(btnEntidade);
  hEntidade->addWidget(lblNome, 1);

  chReceitas = new QCheckBox(QStringLiteral("Exportar Receitas"), this);
  chReceitas->setObjectName(QStringLiteral("chReceitas"));
  chReceitas->setChecked(true);
  chDespesas = new QCheckBox(QStringLiteral("Exportar Despesas"), this);
  chDespesas->setObjectName(QStringLiteral("chDespesas"));
  chDespesas->setChecked(true);
  chImprimir = new QCheckBox(QStringLiteral("Imprimir Relatórios"), this);
  chImprimir->setObjectName(QStringLiteral("chImprimir"));
  auto* hChecks = new QHBoxLayout;
  hChecks->addWidget(chReceitas);
  hChecks->addWidget(chDespesas);
  hChecks->addWidget(chImprimir);
  hChecks->addStretch();

  lstStatus = new QTreeWidget(this);
  lstStatus->setObjectName(QStringLiteral("lstStatus"));
  lstStatus->setColumnCount(4);
  lstStatus->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Ocorrência"), QStringLiteral("Data"),
                              QStringLiteral("Erros")});
  lstStatus->setRootIsDecorated(false);
  lstStatus->setUniformRowHeights(true);
  lstStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The four widths add up to 645. The minimum width below is that sum plus 24, which is 669.
  lstStatus->setColumnWidth(0, 440);
  lstStatus->setColumnWidth(1, 80);
  lstStatus->setColumnWidth(2, 80);
  lstStatus->setColumnWidth(3, 45);
  lstStatus->header()->setStretchLastSection(false);
  lstStatus->header()->setMinimumSectionSize(45);
  // The captions column takes the room the window has beyond its 440 pixels.
  lstStatus->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstStatus->setMinimumHeight(170);
  lstStatus->setMinimumWidth(440 + 80 + 80 + 45 + 24);

  // The legend of the state images.
  auto* legenda = new QHBoxLayout;
  // Lists the states in the order of the legend, which differs from the image indices used by
  // estado.
  const QList<QPair<int, QString>> estados = {{1, QStringLiteral("Gerado com Sucesso")},
                                              {0, QStringLiteral("Dados incorretos no arquivo")},
                                              {2, QStringLiteral("Sendo Preenchido")},
                                              {3, QStringLiteral("Nenhuma Informação Encontrada")}};
  for (const auto& [imagem, texto] : estados) {
    auto* icone = new QLabel(this);
    icone->setPixmap(TDMImg::estado(imagem).pixmap(16, 16));
    legenda->addWidget(icone);
    legenda->addWidget(new QLabel(texto, this));
    legenda->addSpacing(12);
  }
  legenda->addStretch();

  lblStatus = new QLabel(QStringLiteral("..."), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  GParte = medidor(this, QStringLiteral("GParte"));
  GTodos = medidor(this, QStringLiteral("GTodos"));

  btnGeraArq = new QPushButton(TDMImg::gerar(), QStringLiteral("Gerar Arquivos"), this);
  btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
  btnGeraArq->setMinimumHeight(34);
  btnGeraArq->setDefault(true);
  btnVerificar = new QPushButton(QStringLiteral("Verificar"), this);
  btnVerificar->setObjectName(QStringLiteral("btnVerificar"));
  btnVerificar->setMinimumHeight(34);
  btnVerificar->setToolTip(QStringLiteral("Lista tudo o que impede a geração, sem gerar nada"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setMinimumHeight(34);
  btnCancelar->setEnabled(false);
  btnCancelar->setToolTip(QStringLiteral("Interrompe a geração em andamento; o arquivo anterior não é alterado"));
  btnVisualizar = new QPushButton(QStringLiteral("Visualizar Erros"), this);
  btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
  btnVisualizar->setVisible(false);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVisible(false);
  auto* hBotoes = new QHBoxLayout;
  hBotoes->addWidget(btnVisualizar);
  hBotoes->addStretch();
  hBotoes->addWidget(btnVerificar);
  hBotoes->addWidget(btnGeraArq);
  hBotoes->addWidget(btnCancelar);

  auto* conteudo = new QVBoxLayout;
  conteudo->setContentsMargins(16, 12, 16, 12);
  auto* hReferencia = new QHBoxLayout;
  hReferencia->addWidget(lblReferencia);
  hReferencia->addWidget(cboReferencia);
  hReferencia->addStretch();
  conteudo->addLayout(hReferencia);
  conteudo->addWidget(grpCaminho);
  conteudo->addWidget(grpEntidade);
  conteudo->addLayout(hChecks);
  conteudo->addWidget(lstStatus, 1);
  conteudo->addLayout(legenda);
  conteudo->addWidget(lblStatus);
  conteudo->addWidget(GParte);
  conteudo->addWidget(GTodos);
  conteudo->addLayout(hBotoes);

  // The controls keep a comfortable width when the window is maximised.
  auto* miolo = new QWidget(this);
  miolo->setLayout(conteudo);
  miolo->setMaximumWidth(820);
  auto* centro = new QHBoxLayout;
  centro->addWidget(miolo, 1);
  // The controls block stretches up to its maximum of 820, and any width beyond that is left as
  // empty space on its right.
  centro->addStretch(0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(titulo);
  layout->addLayout(centro, 1);

  // FormShow checks this again on the first show.
  btnEntidade->setEnabled(temPesquisa(Pesquisa::Empresa));

  connect(btnGeraArq, &QPushButton::clicked, this, [this] { btnGeraArqClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  // Verificar, the file and entity buttons, the entity field and Visualizar Erros run inside
  // app::protege. Gerar catches its own exceptions so it can unlock the window before reporting
  // them.
  connect(btnVerificar, &QPushButton::clicked, this, [this] { app::protege([this] { btnVerificarClick(); }); });
  connect(btnAbrir, &QToolButton::clicked, this, [this] { app::protege([this] { btnAbrirClick(); }); });
  connect(btnEntidade, &QToolButton::clicked, this, [this] { app::protege([this] { btnEntidadeClick(); }); });
  connect(chImprimir, &QCheckBox::toggled, this, [this] { chImprimirClick(); });
  connect(edEmpresa, &QLineEdit::editingFinished, this, [this] { app::protege([this] { edEmpresaExit(); }); });
  connect(btnVisualizar, &QPushButton::clicked, this, [this] {
    app::protege([this] {
      ui::port().openWindow({QStringLiteral("TFrmErros"), {{QStringLiteral("texto"), Memo1->toPlainText()}}});
    });
  });
}

TfrmGerarBimestral::~TfrmGerarBimestral() = default;

void TfrmGerarBimestral::setFabricaRelatorios(FabricaRelatorios fabrica) { g_fabricaRelatorios = std::move(fabrica); }

void TfrmGerarBimestral::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show event runs FormShow. Later show events keep whatever the user has typed.
  if (mostrado_) return;
  mostrado_ = true;
  app::protege([this] { FormShow(); });
}

void TfrmGerarBimestral::FormShow() {
  btnEntidade->setEnabled(temPesquisa(Pesquisa::Empresa));
  edCaminho->setText(TdmGeradorBimestral::LER_CAMINHO());
}

void TfrmGerarBimestral::chImprimirClick() {
  // Printing the check reports needs both kinds of figures.
  if (chImprimir->isChecked()) {
    chReceitas->setChecked(true);
    chDespesas->setChecked(true);
  }
  // travaEntradas also calls this method, so the two boxes stay disabled during a run even when
  // chImprimir is unchecked.
  chReceitas->setEnabled(!chImprimir->isChecked() && !ocupado_);
  chDespesas->setEnabled(!chImprimir->isChecked() && !ocupado_);
}

void TfrmGerarBimestral::travaEntradas(bool travar) {
  ocupado_ = travar;
  // Publishes the busy state as a dynamic property that can be read by name.
  setProperty("ocupado", travar);
  btnGeraArq->setEnabled(!travar);
  btnVerificar->setEnabled(!travar);
  btnCancelar->setEnabled(travar);
  for (QWidget* w : std::initializer_list<QWidget*>{cboReferencia, edCaminho, btnAbrir, edEmpresa, chImprimir})
    w->setEnabled(!travar);
  btnEntidade->setEnabled(!travar && temPesquisa(Pesquisa::Empresa));
  chImprimirClick();
}

void TfrmGerarBimestral::btnGeraArqClick() {
  // processaEventos can deliver another click while a run is going. The flag turns that click
  // away.
  if (ocupado_) return;
  lstStatus->clear();
  // -1 means no row has been added yet.
  ilst = -1;
  std::exception_ptr erro;
  bool cancelada = false;
  {
    Execucao travada([this](bool travar) { travaEntradas(travar); });
    try {
      GenerationRun run(*this, this, *_dmGerador, reports_.get(), runHook_);
      // Lets Cancelar reach the run while processaEventos delivers its click. It is cleared once
      // the run is over.
      run_ = &run;
      run.execute();
    } catch (const os::Interrupted& e) {
      // An interruption made by the user counts as a cancel. Any other interruption is kept and
      // reported like any other error.
      cancelada = e.byUser();
      if (!cancelada) erro = std::current_exception();
    } catch (...) {
      erro = std::current_exception();
    }
    run_ = nullptr;
  }
  if (cancelada) {
    // Nothing was written: the rows say how far it went.
    lblStatus->setText(QStringLiteral("Geração cancelada."));
    // A maximum of 0 shows both bars empty on the range 0..1.
    gauge(Gauge::Parte, 0, 0);
    gauge(Gauge::Todos, 0, 0);
  }
  // Applies the focus request made while the window was busy. std::exchange also empties
  // focoPendente_, so the request is applied only once.
  if (!focoPendente_.isEmpty()) FOCO(std::exchange(focoPendente_, QString()));
  // The button is enabled again before the error is shown.
  if (erro) app::trataExcecao(erro);
}

void TfrmGerarBimestral::btnCancelarClick() {
  // When no run is going, the click does nothing.
  if (run_) run_->cancel();
}

void TfrmGerarBimestral::btnVerificarClick() {
  if (ocupado_) return;
  // Stays locked until the method returns, so the inputs are given back only after the result has
  // been shown.
  Execucao execucao([this](bool travar) { travaEntradas(travar); });
  {
    ui::port().beginWait(QStringLiteral("Verificando..."));
    // Ends the wait even when the check throws. The inner block closes the wait window before the
    // result is shown.
    struct FimDaEspera {
      ~FimDaEspera() { ui::port().endWait(); }
    } fimDaEspera;
    PreflightCheck verificacao(dm_);
    ultimaVerificacao_ = verificacao.run(*this, true);
    ultimosAvisos_ = verificacao.warnings();
  }
  // An empty list of blockers gives an information box. Any blocker gives a warning box.
  if (reports_) reports_->verificacao(ultimaVerificacao_, ultimosAvisos_, choicesText(*this));
  else ui::showMessage(blockersText(ultimaVerificacao_, ultimosAvisos_), QStringLiteral("Verificar"),
                       ultimaVerificacao_.isEmpty() ? ui::Icon::Information : ui::Icon::Warning);
}

QString TfrmGerarBimestral::dialogoSalvar(const QString& atual) {
  QFileDialog dialogo(this, QStringLiteral("Salvando Arquivo Texto"), atual);
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  dialogo.setDefaultSuffix(QStringLiteral("csv"));
  dialogo.setNameFilters({QStringLiteral("Arquivo CSV (*.csv)"), QStringLiteral("Todos os arquivos (*)")});
  if (!atual.isEmpty()) dialogo.selectFile(atual);
  // A cancel returns an empty name, and the caller then keeps the current path.
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
  // Qt returns the chosen path with forward slashes; this turns them into the platform's
  // separators.
  return QDir::toNativeSeparators(dialogo.selectedFiles().first());
}

void TfrmGerarBimestral::btnAbrirClick() {
  // A name the run would refuse (a folder, a device, a file of the installation) is asked again.
  const QString escolhido = ui::chooseOutputFile(
      [this](const QString& atual) { return escolheArquivo ? escolheArquivo(atual) : dialogoSalvar(atual); },
      edCaminho->text().trimmed(), [](const QString& nome) { return config::nativePath(nome); });
  // An empty answer leaves the field as it was.
  if (!escolhido.isEmpty()) edCaminho->setText(escolhido);
}

void TfrmGerarBimestral::btnEntidadeClick() {
  const ui::WindowResult r = ui::openRegisteredWindow({nomeDaJanela(Pesquisa::Empresa), {}});
  // A search the user cancels leaves the code and the name as they were. Focus goes back to the
  // code field either way.
  if (r.confirmed) {
    edEmpresa->setText(r.values.value(QStringLiteral("EMPRESA")).toString().trimmed());
    lblNome->setText(r.values.value(QStringLiteral("NOME")).toString().trimmed());
  }
  edEmpresa->setFocus();
}

void TfrmGerarBimestral::edEmpresaExit() {
  const QString empresa = edEmpresa->text().trimmed();
  if (empresa.isEmpty()) {
    // A blank code shows the same "..." placeholder as an entity whose name is blank.
    lblNome->setText(QStringLiteral("..."));
    return;
  }
  // A code typed by hand shows its entity's name; a code of no entity says so (the run refuses it), never
  // the name of the municipality's default entity.
  if (!entidade::recusa(dm_, empresa).isEmpty()) {
    lblNome->setText(entidade::kNaoEncontrada);
    return;
  }
  const QString nome = entidade::Retorna_Entidade(dm_, QStringLiteral("NOME"), empresa);
  // A blank name falls back to "...".
  lblNome->setText(nome.trimmed().isEmpty() ? QStringLiteral("...") : nome.trimmed());
}

// ---- TTela

QString TfrmGerarBimestral::PEGA_TEXTO(const QString& controle) const {
  // Unknown control names give an empty string, just like an empty field.
  if (controle == QLatin1String("edCaminho")) return edCaminho->text();
  if (controle == QLatin1String("edEmpresa")) return edEmpresa->text();
  if (controle == QLatin1String("cboReferencia")) return cboReferencia->currentText();
  return {};
}

int TfrmGerarBimestral::PEGA_INDEX(const QString& controle) const {
  // Any other control has no index and gives -1.
  if (controle != QLatin1String("cboReferencia")) return -1;
  // A typed text that is not one of the items chooses nothing.
  const int indice = cboReferencia->currentIndex();
  // When the user types over a choice, the current item's text stops matching the edit text. The
  // index is then looked up from the text instead. For example, typing "3º Bimestre (Maio -
  // Junho)" gives 2, and any text equal to no item gives -1.
  if (indice >= 0 && cboReferencia->itemText(indice) == cboReferencia->currentText()) return indice;
  return cboReferencia->findText(cboReferencia->currentText(), Qt::MatchExactly);
}

bool TfrmGerarBimestral::MARCADO(const QString& controle) const {
  if (controle == QLatin1String("chReceitas")) return chReceitas->isChecked();
  if (controle == QLatin1String("chDespesas")) return chDespesas->isChecked();
  if (controle == QLatin1String("chImprimir")) return chImprimir->isChecked();
  return false;
}

void TfrmGerarBimestral::TEXTO(const QString& controle, const QString& texto) {
  // "lblGerando" and "lblStatus" both write to the one status label. Any other name is ignored.
  if (controle == QLatin1String("lblGerando") || controle == QLatin1String("lblStatus")) lblStatus->setText(texto);
  else if (controle == QLatin1String("lblNome")) lblNome->setText(texto);
}

void TfrmGerarBimestral::FOCO(const QString& controle) {
  // Disabled widgets cannot take focus. During a run the request is stored and applied after
  // unlocking, and only the last request is kept.
  if (ocupado_) {
    focoPendente_ = controle;
    return;
  }
  // Looks the widget up by object name. A name matching no child does nothing.
  if (auto* w = findChild<QWidget*>(controle)) w->setFocus();
}

int TfrmGerarBimestral::statusAdiciona(const QString& caption, int imagem) {
  auto* item = new QTreeWidgetItem(lstStatus, {caption, QString(), QString(), QString()});
  // The full caption is also put in the tooltip, since a long row is cut off in its column.
  item->setToolTip(0, caption);  // a warning row is longer than the column
  item->setIcon(0, TDMImg::estado(imagem));
  item->setData(0, kImagem, imagem);
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(2, Qt::AlignCenter);
  // Scrolls to the newest row. ilst records that row's index and is returned for later
  // statusImagem and statusConclui calls.
  lstStatus->scrollToItem(item);
  ilst = lstStatus->indexOfTopLevelItem(item);
  return ilst;
}

void TfrmGerarBimestral::statusImagem(int linha, int imagem) {
  // A row number out of range gives a null item and is ignored, as in statusConclui.
  if (QTreeWidgetItem* item = lstStatus->topLevelItem(linha)) {
    item->setIcon(0, TDMImg::estado(imagem));
    item->setData(0, kImagem, imagem);
  }
}

void TfrmGerarBimestral::statusConclui(int linha, int ocorrencia, const QString& data) {
  if (QTreeWidgetItem* item = lstStatus->topLevelItem(linha)) {
    // The occurrence count is written as text and shown right-aligned, as set in statusAdiciona.
    item->setText(1, QString::number(ocorrencia));
    item->setText(2, data);
  }
}

void TfrmGerarBimestral::gauge(Gauge qual, int posicao, int maximo) {
  QProgressBar* g = qual == Gauge::Parte ? GParte : GTodos;
  // A maximum of 0 would turn the bar into a busy indicator.
  g->setRange(0, qMax(1, maximo));
  // The position is clamped to the range. For example, gauge(Gauge::Parte, 5, 0) sets the range to
  // 0..1 and the value to 1, and a position of -3 with a maximum of 10 gives 0.
  g->setValue(qBound(0, posicao, qMax(1, maximo)));
}

void TfrmGerarBimestral::processaEventos() {
  // Called between steps of a run. Queued clicks, Cancelar among them, are delivered here, before
  // the closing check.
  QCoreApplication::processEvents();
  app::interrompeSeEncerrando();  // the program is closing for a signal: the run ends as interrupted
}
