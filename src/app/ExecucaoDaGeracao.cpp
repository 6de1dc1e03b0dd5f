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
#include "platform/os/StopRequest.h"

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

namespace {

// The worker's boxes: handed to the window's thread without waiting, in order. A phase only informs, so
// the answer is the one of a box nobody answers; once the window stopped waiting nothing more is shown.
class PortaQueNaoEspera : public ui::UserInterface {
 public:
  PortaQueNaoEspera(QObject* contexto, const std::atomic<bool>& abandonada)
      : contexto_(contexto), abandonada_(abandonada) {}
  ui::Button showMessage(const ui::Message& m) override {
    naJanela([m] { ui::port().showMessage(m); });
    return QtUserInterface::semResposta(m);
  }
  void beginWait(const QString& texto) override {
    naJanela([texto] { ui::port().beginWait(texto); });
  }
  void endWait() override {
    naJanela([] { ui::port().endWait(); });
  }
  ui::WindowResult openWindow(const ui::WindowRequest&) override { return {}; }  // a phase opens none

 private:
  template <typename F>
  void naJanela(F f) {
    const std::atomic<bool>* abandonada = &abandonada_;
    QMetaObject::invokeMethod(
        contexto_, [f, abandonada] { if (!*abandonada) f(); }, Qt::QueuedConnection);
  }
  QObject* contexto_;
  const std::atomic<bool>& abandonada_;
};

// The window's own steps once it stopped waiting for the run (the program is closing): nothing shown.
class SemResposta : public ui::UserInterface {
 public:
  ui::Button showMessage(const ui::Message& m) override { return QtUserInterface::semResposta(m); }
  void beginWait(const QString&) override {}
  void endWait() override {}
  ui::WindowResult openWindow(const ui::WindowRequest&) override { return {}; }
};

// The reports of the run, shown on the window's thread; none once the window stopped waiting.
class RelatoriosAteAbandonar : public RelatoriosGeracao {
 public:
  RelatoriosAteAbandonar(RelatoriosGeracao& destino, const std::atomic<bool>& abandonada)
      : destino_(destino), abandonada_(abandonada) {}
  void receitasNaoImportadas(ClientDataSet& dados, const QStringList& legendas) override {
    if (!abandonada_) destino_.receitasNaoImportadas(dados, legendas);
  }
  void despesasNaoImportadas(ClientDataSet& dados, const QStringList& anos) override {
    if (!abandonada_) destino_.despesasNaoImportadas(dados, anos);
  }
  void conferenciaReceita(ClientDataSet& dados, const QStringList& legendas) override {
    if (!abandonada_) destino_.conferenciaReceita(dados, legendas);
  }
  void conferenciaDespesa(ClientDataSet& dados, const QStringList& anos) override {
    if (!abandonada_) destino_.conferenciaDespesa(dados, anos);
  }

 private:
  RelatoriosGeracao& destino_;
  const std::atomic<bool>& abandonada_;
};

}  // namespace

// The worker thread: its port hands the boxes on, its stop request is the run's "Cancelar", and between
// phases it waits for the next one in its event loop. Each phase is a queued call; its end comes back to
// the window's thread as one, while that thread handles its events.
class ExecucaoDaGeracao::Trabalhador : public QThread, public TdmGeradorBimestral::PhaseRunner {
 public:
  explicit Trabalhador(ExecucaoDaGeracao& execucao) : execucao_(execucao) {
    receptor_.moveToThread(this);
    start();
  }
  ~Trabalhador() override {
    quit();
    wait();
  }

  void run(const std::function<void()>& fase) override {
    struct Estado {
      bool fim = false;
      std::exception_ptr erro;
      QEventLoop* espera = nullptr;
    };
    auto estado = std::make_shared<Estado>();
    QEventLoop espera;
    estado->espera = &espera;
    QObject* janela = execucao_.contexto_;
    QMetaObject::invokeMethod(
        &receptor_,
        [fase, estado, janela] {
          try {
            fase();
          } catch (...) {
            estado->erro = std::current_exception();
          }
          QMetaObject::invokeMethod(
              janela,
              [estado] {
                estado->fim = true;
                if (estado->espera) estado->espera->quit();
              },
              Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    espera.exec();
    estado->espera = nullptr;
    // The application may leave its loops (it is closing) before the phase ends: the run is then shown
    // nothing more and goes on to its next step, where a closing program interrupts it.
    if (!estado->fim) {
      execucao_.abandona();
      while (!estado->fim) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (estado->erro) std::rethrow_exception(estado->erro);
  }

 protected:
  void run() override {
    const ui::ScopedThreadPort porta(execucao_.porta_.get());
    os::StopRequest pedido;
    {
      std::lock_guard trava(execucao_.mutex_);
      execucao_.pedido_ = &pedido;
      if (execucao_.cancelada_) pedido.stop();  // cancelled before it began
    }
    exec();
    std::lock_guard trava(execucao_.mutex_);
    execucao_.pedido_ = nullptr;
  }

 private:
  ExecucaoDaGeracao& execucao_;
  QObject receptor_;  // lives on the worker thread: the phases are queued calls to it
};

ExecucaoDaGeracao::ExecucaoDaGeracao(TTela& janela, QObject* contextoDaJanela, TdmGeradorBimestral& doJanela,
                                     RelatoriosGeracao* relatorios, Gancho gancho)
    : janela_(janela),
      contexto_(contextoDaJanela),
      doJanela_(doJanela),
      gancho_(std::move(gancho)),
      porta_(std::make_unique<PortaQueNaoEspera>(contextoDaJanela, abandonada_)),
      semResposta_(std::make_unique<SemResposta>()) {
  if (relatorios) relatorios_ = std::make_unique<RelatoriosAteAbandonar>(*relatorios, abandonada_);
}

ExecucaoDaGeracao::~ExecucaoDaGeracao() = default;

void ExecucaoDaGeracao::abandona() {
  abandonada_ = true;
  if (!silencio_) silencio_.emplace(semResposta_.get());
}

void ExecucaoDaGeracao::cancel() {
  std::lock_guard trava(mutex_);
  cancelada_ = true;
  if (pedido_) pedido_->stop();
}

void ExecucaoDaGeracao::executa() {
  // The input check and its questions, on the window's thread.
  if (!doJanela_.VERIFICA_TELA(janela_) || !doJanela_.CONFIRMA_AVISOS(janela_)) return;

  Tela tela(janela_, contexto_);  // the choices as they are now, and what the check worked out
  const TdmGeradorBimestral::CheckedChoices verificado = doJanela_.checkedChoices();
  std::unique_ptr<Tdm> dm;
  std::unique_ptr<TdmGeradorBimestral> gerador;
  std::exception_ptr erro;
  {
    Trabalhador trabalhador(*this);
    try {
      trabalhador.run([&] {
        dm = std::make_unique<Tdm>(Tdm::Registro::Auxiliar);
        gerador = std::make_unique<TdmGeradorBimestral>(*dm);
        gerador->copiaAjustes(doJanela_);
        gerador->setCheckedChoices(verificado);
        gerador->setRelatorios(relatorios_.get());
        tela.dm = dm.get();
        tela.gancho = gancho_;
      });
      gerador->runInPhases(tela, trabalhador);
    } catch (...) {
      erro = std::current_exception();
    }
    // The worker's generator and database context end on the thread that opened their connections.
    trabalhador.run([&] {
      tela.dm = nullptr;
      gerador.reset();
      dm.reset();
    });
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the last rows and gauges of the run
  if (erro) std::rethrow_exception(erro);
}
