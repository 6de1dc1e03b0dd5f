#include "app/ExecucaoDaGeracao.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QThread>

#include "app/EncerramentoPorSinal.h"
#include "app/QtUserInterface.h"
#include "data/Tdm.h"
#include "generator/RelatoriosGeracao.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/ui/UserInterface.h"

namespace {

// Runs `f` on the window's thread and waits for it; once the window stopped waiting for the run, nothing
// more is shown and the default answer comes back.
template <typename F>
auto naJanela(QObject* contexto, const std::atomic<bool>& abandonada, F f) -> decltype(f()) {
  using Resultado = decltype(f());
  if constexpr (std::is_void_v<Resultado>) {
    if (abandonada) return;
    QMetaObject::invokeMethod(contexto, [&] { if (!abandonada) f(); }, Qt::BlockingQueuedConnection);
  } else {
    Resultado r{};
    if (abandonada) return r;
    QMetaObject::invokeMethod(contexto, [&] { if (!abandonada) r = f(); }, Qt::BlockingQueuedConnection);
    return r;
  }
}

}  // namespace

// The window as the worker sees it: the choices read at the start (the inputs stay locked until the
// run ends), everything shown sent on by queued calls.
class ExecucaoDaGeracao::Tela : public TTela {
 public:
  Tela(TTela& janela, QObject* contexto) : janela_(janela), contexto_(contexto) {
    for (const char* c : {"edCaminho", "edEmpresa", "cboReferencia"})
      textos_.insert(QString::fromLatin1(c), janela.PEGA_TEXTO(QString::fromLatin1(c)));
    indice_ = janela.PEGA_INDEX(QStringLiteral("cboReferencia"));
    for (const char* c : {"chReceitas", "chDespesas", "chImprimir"})
      marcados_.insert(QString::fromLatin1(c), janela.MARCADO(QString::fromLatin1(c)));
  }

  Tdm* dm = nullptr;
  Gancho gancho;

  QString PEGA_TEXTO(const QString& controle) const override { return textos_.value(controle); }
  int PEGA_INDEX(const QString& controle) const override {
    return controle == QLatin1String("cboReferencia") ? indice_ : -1;
  }
  bool MARCADO(const QString& controle) const override { return marcados_.value(controle); }
  void TEXTO(const QString& controle, const QString& texto) override {
    naJanelaDepois([=, this] { janela_.TEXTO(controle, texto); });
  }
  void FOCO(const QString& controle) override {
    naJanelaDepois([=, this] { janela_.FOCO(controle); });
  }
  int statusAdiciona(const QString& caption, int imagem) override {
    naJanelaDepois([=, this] { janela_.statusAdiciona(caption, imagem); });
    if (gancho && dm) gancho(*dm, caption);
    return linhas_++;  // the list was emptied when the run started
  }
  void statusImagem(int linha, int imagem) override {
    naJanelaDepois([=, this] { janela_.statusImagem(linha, imagem); });
  }
  void statusConclui(int linha, int ocorrencia, const QString& data) override {
    naJanelaDepois([=, this] { janela_.statusConclui(linha, ocorrencia, data); });
  }
  void gauge(Gauge qual, int posicao, int maximo) override {
    app::interrompeSeEncerrando();  // the program is closing for a signal: the run ends as interrupted
    // A row loop moves a gauge once a row: the window hears of it only when the percentage it shows
    // changes, so that its thread is never flooded.
    Mostrado& m = qual == Gauge::Parte ? parte_ : todos_;
    const int porcento = maximo > 0 ? static_cast<int>(qint64(posicao) * 100 / maximo) : 0;
    if (m.maximo == maximo && m.porcento == porcento && posicao != 0 && posicao != maximo) return;
    m = {maximo, porcento};
    naJanelaDepois([=, this] { janela_.gauge(qual, posicao, maximo); });
  }
  void processaEventos() override { app::interrompeSeEncerrando(); }

 private:
  template <typename F>
  void naJanelaDepois(F f) {
    QMetaObject::invokeMethod(contexto_, std::move(f), Qt::QueuedConnection);
  }
  TTela& janela_;
  QObject* contexto_;
  QHash<QString, QString> textos_;
  QHash<QString, bool> marcados_;
  int indice_ = -1;
  int linhas_ = 0;
  struct Mostrado {
    int maximo = -1;
    int porcento = -1;
  };
  Mostrado parte_, todos_;  // what each gauge was last sent
};

// The boxes and windows the run asks for, shown by the program's port on the window's thread.
class ExecucaoDaGeracao::Porta : public ui::UserInterface {
 public:
  Porta(QObject* contexto, const std::atomic<bool>& abandonada) : contexto_(contexto), abandonada_(abandonada) {}
  ui::Button showMessage(const ui::Message& m) override {
    // A window that stopped waiting for the run (the program is closing) answers as a box nobody answers.
    ui::Button resposta = QtUserInterface::semResposta(m);
    naJanela(contexto_, abandonada_, [&] { resposta = ui::port().showMessage(m); });
    return resposta;
  }
  void beginWait(const QString& texto) override {
    naJanela(contexto_, abandonada_, [&] { ui::port().beginWait(texto); });
  }
  void endWait() override {
    naJanela(contexto_, abandonada_, [&] { ui::port().endWait(); });
  }
  ui::WindowResult openWindow(const ui::WindowRequest& r) override {
    return naJanela(contexto_, abandonada_, [&] { return ui::port().openWindow(r); });
  }

 private:
  QObject* contexto_;
  const std::atomic<bool>& abandonada_;
};

// The reports of the run, shown on the window's thread while the worker waits with their data.
class ExecucaoDaGeracao::Relatorios : public RelatoriosGeracao {
 public:
  Relatorios(RelatoriosGeracao& destino, QObject* contexto, const std::atomic<bool>& abandonada)
      : destino_(destino), contexto_(contexto), abandonada_(abandonada) {}
  void receitasNaoImportadas(ClientDataSet& dados, const QStringList& legendas) override {
    naJanela(contexto_, abandonada_, [&] { destino_.receitasNaoImportadas(dados, legendas); });
  }
  void despesasNaoImportadas(ClientDataSet& dados, const QStringList& anos) override {
    naJanela(contexto_, abandonada_, [&] { destino_.despesasNaoImportadas(dados, anos); });
  }
  void conferenciaReceita(ClientDataSet& dados, const QStringList& legendas) override {
    naJanela(contexto_, abandonada_, [&] { destino_.conferenciaReceita(dados, legendas); });
  }
  void conferenciaDespesa(ClientDataSet& dados, const QStringList& anos) override {
    naJanela(contexto_, abandonada_, [&] { destino_.conferenciaDespesa(dados, anos); });
  }

 private:
  RelatoriosGeracao& destino_;
  QObject* contexto_;
  const std::atomic<bool>& abandonada_;
};

ExecucaoDaGeracao::ExecucaoDaGeracao(TTela& janela, QObject* contextoDaJanela, const TdmGeradorBimestral& ajustes,
                                     RelatoriosGeracao* relatorios, Gancho gancho)
    : tela_(std::make_unique<Tela>(janela, contextoDaJanela)),
      porta_(std::make_unique<Porta>(contextoDaJanela, abandonada_)),
      ajustes_(ajustes),
      gancho_(std::move(gancho)) {
  if (relatorios) relatorios_ = std::make_unique<Relatorios>(*relatorios, contextoDaJanela, abandonada_);
}

ExecucaoDaGeracao::~ExecucaoDaGeracao() = default;

void ExecucaoDaGeracao::trabalho() {
  ui::ScopedThreadPort porta(porta_.get());
  try {
    Tdm dm(Tdm::Registro::Auxiliar);
    TdmGeradorBimestral gerador(dm);
    gerador.copiaAjustes(ajustes_);
    gerador.setRelatorios(relatorios_.get());
    tela_->dm = &dm;
    tela_->gancho = gancho_;
    // The window asks before a run that would leave amounts out of the file (Yes goes on).
    if (gerador.VERIFICA_TELA(*tela_) && gerador.CONFIRMA_AVISOS(*tela_)) gerador.GERA_ARQUIVO(*tela_);
    tela_->dm = nullptr;
  } catch (...) {
    tela_->dm = nullptr;
    erro_ = std::current_exception();
  }
}

void ExecucaoDaGeracao::executa() {
  std::unique_ptr<QThread> worker(QThread::create([this] { trabalho(); }));
  QEventLoop espera;
  QObject::connect(worker.get(), &QThread::finished, &espera, &QEventLoop::quit);
  worker->start();
  espera.exec();
  // The application may leave its loops (it is closing) before the run ends: the run is then answered
  // nothing more and runs to its next step, where a closing program interrupts it.
  if (!worker->isFinished()) {
    abandonada_ = true;
    while (!worker->wait(20)) QCoreApplication::processEvents();
  }
  worker.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the last rows and gauges of the run
  if (erro_) std::rethrow_exception(erro_);
}
