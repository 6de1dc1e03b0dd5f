/*
 * Builds the relationship window for revenue, deduction or expense, chosen by the TipoRelacao
 * given to the constructor. A tab widget with hidden tabs holds one page per type. Each page has
 * inner tabs for the current and the following exercise, but only the active type gets grids,
 * bound to relacao_.linhas(p). Every action goes to relacao_ and then to atualiza, which sets
 * which buttons are visible, updates the status text and resyncs the current grid. Inner tab
 * changes go through mudaPagina, with mudando_ keeping changes made by code from re-entering it.
 * FormShow must run first to set the tab captions.
 */
#include "relationship/widgets/TFRelacionar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/Tdm.h"
#include "platform/reportengine/Print.h"
#include "relationship/ListagemRelacionamento.h"
#include "data/widgets/Grade.h"
#include "relationship/widgets/BarraRelacionamento.h"

namespace {

// The current-exercise and following-exercise colours, shared by the tab style sheet and the page
// backgrounds.
const QColor kCorAtual(179, 231, 255);
const QColor kCorSeguinte(193, 255, 193);

// Names of the pages and grids of each type: current exercise, following exercise.
struct NomesDoTipo {
  const char* pagina;
  const char* caption;
  // Index 0 is the current exercise and index 1 the following one, in both arrays.
  const char* internas[2];
  const char* grades[2];
};
// Indexed by indiceDoTipo: 0 is revenue, 1 is deduction and 2 is expense.
const NomesDoTipo kNomes[3] = {
    {"TabSheetReceita", "Receita", {"TabSheetR_BIM", "TabSheetR_ANU"}, {"DBGridR_BIM", "DBGridR_ANU"}},
    {"TabSheetDeduz", "Deduções", {"TabSheetA_BIM", "TabSheetA_ANU"}, {"DBGridDEDUZ", "DBGridDEDUZ_ANU"}},
    {"TabSheetDespesa", "Despesa", {"TabSheetD_BIM", "TabSheetD_ANU"}, {"DBGridD_BIM", "DBGridD_ANU"}},
};
// Order of the type pages in the window: revenue, expense, deduction.
const int kOrdemPaginas[3] = {0, 2, 1};

int indiceDoTipo(TipoRelacao tipo) {
  // Any type other than Receita or Deducao maps to 2, the expense entry.
  return tipo == TipoRelacao::Receita ? 0 : tipo == TipoRelacao::Deducao ? 1 : 2;
}

// For example, kCorAtual becomes "rgb(179,231,255)".
QString corCss(const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

}  // namespace

// The reverse of the kNomes page names. Any unknown name gives Receita.
TipoRelacao TFRelacionar::tipoDaPagina(const QString& pagina) {
  if (pagina == QLatin1String("TabSheetDeduz")) return TipoRelacao::Deducao;
  if (pagina == QLatin1String("TabSheetDespesa")) return TipoRelacao::Despesa;
  return TipoRelacao::Receita;
}

TFRelacionar::TFRelacionar(Tdm& dm, TipoRelacao tipo, QWidget* parent)
    : JanelaRelacionamento(parent), dm_(dm), relacao_(dm, tipo) {
  setObjectName(QStringLiteral("FRelacionar"));
  setWindowTitle(QStringLiteral("(QUAX - SIOPE)"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(4);

  // Title band with the automatic relating button at its right.
  auto* faixa = new QWidget(this);
  faixa->setObjectName(QStringLiteral("pnlTitulo"));
  faixa->setStyleSheet(QStringLiteral("QWidget#pnlTitulo { background: rgb(51,98,115); }"));
  auto* faixaLayout = new QHBoxLayout(faixa);
  faixaLayout->setContentsMargins(0, 0, 8, 0);
  lblTitulo = faixaTitulo(QString(), faixa);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 13px; padding: 8px; }"));
  faixaLayout->addWidget(lblTitulo, 1);
  BitRelacionar = new QPushButton(QStringLiteral("Executar o Relacionamento Automático"), faixa);
  BitRelacionar->setObjectName(QStringLiteral("BitRelacionar"));
  BitRelacionar->setAutoDefault(false);
  connect(BitRelacionar, &QPushButton::clicked, this, [this] { BitRelacionarClick(); });
  faixaLayout->addWidget(BitRelacionar);
  raiz->addWidget(faixa);

  // Three type pages whose tabs the opener hides; each holds the current and the following exercise.
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // With the tabs hidden, only code chooses the type page.
  PageControl1->tabBar()->hide();
  PageControl1->setDocumentMode(true);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenu1"));
  connect(menu->addAction(QStringLiteral("Limpar Campo [SIOPE]")), &QAction::triggered, this,
          [this] { LimparaCampo1Click(); });
  menu->addSeparator();
  connect(menu->addAction(QStringLiteral("Limpar Todos [SIOPE]")), &QAction::triggered, this,
          [this] { LimparTodosSIOPE1Click(); });

  const int ativo = indiceDoTipo(tipo);
  for (int ordem : kOrdemPaginas) {
    const NomesDoTipo& nomes = kNomes[ordem];
    auto* pagina = new QWidget(PageControl1);
    pagina->setObjectName(QString::fromLatin1(nomes.pagina));
    auto* paginaLayout = new QVBoxLayout(pagina);
    paginaLayout->setContentsMargins(6, 4, 6, 0);
    auto* internas = new QTabWidget(pagina);
    // mid(8) drops the eight characters of "TabSheet", so "TabSheetReceita" gives
    // "PageControl_Receita".
    internas->setObjectName(QStringLiteral("PageControl_") + QString::fromLatin1(nomes.pagina).mid(8));
    internas->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 5px 14px; border: 1px solid rgb(150,150,150); border-bottom: none; "
                       "margin-right: 2px; } QTabBar::tab:selected { font-weight: bold; } "
                       "QTabBar::tab:first { background: %1; } QTabBar::tab:last { background: %2; }")
            .arg(corCss(kCorAtual), corCss(kCorSeguinte)));
    // internas_ is indexed by kNomes position, not tab order, which lets paginas() find it through
    // indiceDoTipo.
    internas_[ordem] = internas;
    for (int p = 0; p < 2; ++p) {
      auto* interna = new QWidget(internas);
      interna->setObjectName(QString::fromLatin1(nomes.internas[p]));
      interna->setAutoFillBackground(true);
      QPalette paleta = interna->palette();
      paleta.setColor(QPalette::Window, p == 0 ? kCorAtual : kCorSeguinte);
      interna->setPalette(paleta);
      auto* internaLayout = new QVBoxLayout(interna);
      internaLayout->setContentsMargins(4, 4, 4, 4);
      internas->addTab(interna, QString());
      // Pages of inactive types stay empty, and grades_ holds only the active type's two grids.
      if (ordem != ativo) continue;
      // Only the type chosen in the menu has rows; the other pages are never shown.
      auto* grade = new GradeDados(&relacao_.linhas(p),
                                   {QColor(223, 223, 206), QColor(249, 249, 247), QColor(255, 177, 100), true}, interna);
      grade->setObjectName(QString::fromLatin1(nomes.grades[p]));
      QList<std::tuple<QString, QString, int>> colunas;
      for (const Relacionar::Coluna& c : Relacionar::colunas(tipo, p)) colunas.append({c.campo, c.titulo, c.largura});
      grade->setColunas(colunas);
      // The integer columns include the relation's own code field, campoCodigo.
      grade->setColunasInteiras({QStringLiteral("CONTA_SIOPE"), QStringLiteral("FICHA"), relacao_.campoCodigo()});
      // Rows for which semRelacaoValida is true are painted red in the relation column.
      grade->delegado()->setColunaRelacao(QColor(255, 128, 128), [this](int linha) { return relacao_.semRelacaoValida(linha); });
      grade->horizontalHeader()->setStyleSheet(QStringLiteral(
          "QHeaderView::section { color: white; font-weight: bold; padding: 3px; border: 1px solid rgb(0,80,80); "
          "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(0,150,150), stop:1 rgb(0,90,90)); }"));
      grade->horizontalHeader()->setSectionsClickable(true);
      grade->horizontalHeader()->setStretchLastSection(true);
      // Sorts relacao_ by the clicked column's field and resyncs only the grid that was clicked.
      connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grade](int coluna) {
        const QString campo = grade->campoDaColuna(coluna);
        if (!campo.isEmpty()) relacao_.ordena(campo);
        grade->sincroniza();
      });
      grade->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(grade, &QWidget::customContextMenuRequested, this,
              [grade, menu](const QPoint& ponto) { menu->popup(grade->viewport()->mapToGlobal(ponto)); });
      grade->installEventFilter(this);
      internaLayout->addWidget(grade);
      grades_[p] = grade;
    }
    // Only the active type's inner tabs drive mudaPagina.
    if (ordem == ativo)
      connect(internas, &QTabWidget::currentChanged, this, [this](int nova) {
        // While mudando_ is set, index changes made by code do not switch or save pages.
        if (!mudando_) mudaPagina(nova);
      });
    paginaLayout->addWidget(internas);
    PageControl1->addTab(pagina, QString::fromUtf8(nomes.caption));
  }
  // Selects the active type's page by its object name.
  PageControl1->setCurrentWidget(PageControl1->findChild<QWidget*>(QString::fromLatin1(kNomes[ativo].pagina)));
  raiz->addWidget(PageControl1, 1);

  // Bottom bar.
  const barra_relacionamento::Barra barra = barra_relacionamento::monta(
      this, raiz,
      {{QStringLiteral("Exportar\nRelacionamento"), "BntExportar", [this] { BntExportarClick(); }},
       {QStringLiteral("Importar\nRelacionamento"), "BntImportar", [this] { BntImportarClick(); }},
       {QStringLiteral("Imprimir\nRelacionamento"), "BntImprimir", [this] { BntImprimirClick(); }}},
      QStringLiteral("F2 - Localizar a Conta do SIOPE"), {QStringLiteral("&Salvar"), "btnOK", [this] { btnOKClick(); }},
      {QStringLiteral("&Fechar"), "btncancelar", [this] { btncancelarClick(); }});
  // The order of arquivos matches the list passed to monta: 0 export, 1 import, 2 print.
  BntExportar = barra.arquivos[0];
  BntImportar = barra.arquivos[1];
  BntImprimir = barra.arquivos[2];
  lblStatus = barra.lblStatus;
  resize(1000, 640);
}

TFRelacionar::~TFRelacionar() = default;

void TFRelacionar::setBotoes(bool visiveis) {
  // The flag is stored first so that atualiza applies it.
  botoes_ = visiveis;
  atualiza();
}

// Page 1 gives the following-exercise grid; any other value gives the current one.
GradeDados* TFRelacionar::grade(int pagina) const { return grades_[pagina == 1 ? 1 : 0]; }
GradeDados* TFRelacionar::grade() const { return grade(relacao_.pagina()); }
// The inner tab widget of the active type.
QTabWidget* TFRelacionar::paginas() const { return internas_[indiceDoTipo(relacao_.tipo())]; }
QString TFRelacionar::textoStatus() const { return lblStatus->text(); }

void TFRelacionar::FormShow() {
  relacao_.FormShow();
  // mudando_ covers the loop because setCurrentIndex(0) can emit currentChanged on the active
  // type's tabs.
  mudando_ = true;
  for (QTabWidget* t : internas_) {
    t->setTabText(0, relacao_.captionAtual());
    t->setTabText(1, relacao_.captionSeguinte());
    // The following-exercise tab shows only when relacao_ has one.
    t->setTabVisible(1, relacao_.temSeguinte());
    t->setCurrentIndex(0);
  }
  mudando_ = false;
  atualiza();
  grade()->setFocus();
}

void TFRelacionar::atualiza() {
  // Export and import show only when buttons are enabled and relacao_ offers files. Print is not
  // hidden here.
  const bool arquivos = botoes_ && relacao_.arquivosOferecidos();
  BntExportar->setVisible(arquivos);
  BntImportar->setVisible(arquivos);
  BitRelacionar->setVisible(botoes_ && relacao_.relacionamentoAutomaticoOferecido());
  lblStatus->setText(relacao_.textoStatus());
  // The grid is checked for null before use.
  if (GradeDados* g = grade()) {
    g->sincroniza();
    g->viewport()->update();
  }
}

void TFRelacionar::mudaPagina(int pagina) {
  const int anterior = relacao_.pagina();
  // Re-selecting the same page does nothing.
  if (pagina == anterior) return;
  // If the switch fails, for example going from page 0 to page 1, the tab is set back to 0 while
  // relacao_ is still on page 0. mudando_ keeps that reset from calling back in here.
  if (!relacao_.mudaPagina(pagina)) {
    // The page being left could not be saved: it stays, with its changes.
    mudando_ = true;
    paginas()->setCurrentIndex(anterior);
    mudando_ = false;
  }
  // Runs whether or not the switch succeeded, so the status text and grid match the page that is
  // actually shown.
  atualiza();
  grade()->setFocus();
}

bool TFRelacionar::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 &&
      (objeto == grades_[0] || objeto == grades_[1])) {
    localizaConta();
    return true;
  }
  return JanelaRelacionamento::eventFilter(objeto, evento);
}

void TFRelacionar::localizaConta() {
  relacao_.localizaConta();
  atualiza();
}

void TFRelacionar::BitRelacionarClick() {
  relacao_.relacionaAutomatico();
  atualiza();
}

void TFRelacionar::LimparaCampo1Click() {
  relacao_.limpaCampo();
  atualiza();
}

void TFRelacionar::LimparTodosSIOPE1Click() {
  relacao_.limpaTodos();
  atualiza();
}

void TFRelacionar::btnOKClick() {
  // The save's result is not checked here; atualiza shows relacao_'s status text.
  relacao_.salva();
  atualiza();
}

void TFRelacionar::btncancelarClick() {
  // A save that failed keeps the window open with the changes: nothing typed is lost.
  if (!relacao_.podeFechar()) {
    atualiza();
    return;
  }
  // reject is the closing action given to the base fecha.
  fecha([this] { reject(); });
}

void TFRelacionar::BntExportarClick() {
  exportaArquivo([this](const QString& arquivo) { relacao_.exporta(arquivo); });
}

void TFRelacionar::BntImportarClick() {
  importaArquivo([this](const QString& arquivo) { relacao_.importa(arquivo); });
}

void TFRelacionar::BntImprimirClick() {
  // The listing is built from relacao_'s current lines with the client header taken from dm_.
  auto listagem = listagem_relacionamento::listagem(relacao_.tipo(), relacao_.linhas(),
                                                    listagem_relacionamento::cabecalhoDoCliente(dm_));
  report::ImprimeRelatorio(*listagem, QString());
}
