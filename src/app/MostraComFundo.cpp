#include "app/MostraComFundo.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <array>

namespace {

// The five levels TFrmFundo .. TFrmFundo5; a slot is free again when its window is destroyed.
std::array<QPointer<TFrmFundo>, 5> g_niveis;

}  // namespace

TFrmFundo::TFrmFundo(int nivel, QDialog* janela)
    : QDialog(nullptr, Qt::FramelessWindowHint | Qt::Dialog), nivel_(nivel), janela_(janela) {
  setObjectName(nivel == 1 ? QStringLiteral("FrmFundo") : QStringLiteral("FrmFundo%1").arg(nivel));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(83, 83, 83));
  setPalette(p);
  setWindowOpacity(200.0 / 255.0);
  QRect area;
  if (const QScreen* tela = QGuiApplication::primaryScreen()) {
    area = tela->availableGeometry();
    if (area.isEmpty()) area = tela->geometry();
  }
  if (area.isEmpty()) area = QRect(0, 0, 1024, 768);
  setGeometry(QRect(QPoint(0, 0), area.bottomRight()));
}

TFrmFundo::~TFrmFundo() = default;

void TFrmFundo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (mostrou_) return;
  mostrou_ = true;
  // Levels 1 to 3 wait a little longer than the upper two before the framed window comes up.
  QTimer::singleShot(nivel_ <= 3 ? 100 : 50, this, &TFrmFundo::mostraJanela);
}

void TFrmFundo::mostraJanela() {
  int resultado = 0;
  try {
    janela_->setWindowModality(Qt::ApplicationModal);
    resultado = janela_->exec();
    Tag = janela_->property("Tag").toInt();
  } catch (...) {
    // The error goes to whoever asked for the window, once the background is closed.
    erro_ = std::current_exception();
    done(0);
    return;
  }
  if (resultado != 0) {
    done(resultado);
  } else {
    delete janela_;
    janela_ = nullptr;
    done(0);
  }
}

int MostraComFundo(QDialog* janela) {
  if (!janela) return 0;
  int livre = -1;
  for (int i = 0; i < static_cast<int>(g_niveis.size()); ++i) {
    if (!g_niveis[i]) {
      livre = i;
      break;
    }
  }
  if (livre < 0) return 0;
  auto* fundo = new TFrmFundo(livre + 1, janela);
  g_niveis[livre] = fundo;
  const int resultado = fundo->exec();
  const std::exception_ptr erro = fundo->erro();
  delete fundo;
  if (erro) std::rethrow_exception(erro);
  return resultado;
}

int niveisDeFundoEmUso() {
  int n = 0;
  for (const auto& nivel : g_niveis) n += nivel ? 1 : 0;
  return n;
}
