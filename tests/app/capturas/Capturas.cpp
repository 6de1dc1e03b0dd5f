// siope-capturas: pictures of the program for the documentation. Starts the program on an installation
// (e.g. the demo one), saves the main window, the side-bar button under the mouse, the Portuguese save
// dialog of the generation window, a generation run in progress and after it, the check of a run in the report preview and the field list of the expense-field relationship.
// The pictures are taken from the screen, with the window manager's frames and titles, so run it under a
// window manager:
//   xvfb-run -s "-screen 0 1400x900x24" sh -c 'openbox & sleep 1; siope-capturas PASTA_INI PASTA [BIMESTRE]'
// Messages are answered as a person pressing Enter would (No to the optional questions).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "data/Tdm.h"
#include "generator/widgets/ParametrosJanelas.h"
#include "relationship/widgets/TFCampos.h"

#include "app/Programa.h"
#include "app/TfrmGerarBimestral.h"
#include "app/TfrmPrincipalSIOPE2018.h"
#include "app/TratamentoExcecao.h"
#include "platform/ui/UserInterface.h"

namespace {

void espera(int ms) {
  QTest::qWait(ms);
  QCoreApplication::processEvents();
}

// The window as the screen shows it: frame and title of the window manager included.
bool salva(QWidget& w, const QString& arquivo, QRect area = {}) {
  espera(400);
  if (area.isNull()) area = w.window()->frameGeometry();
  const QPixmap tela = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  const bool ok = tela.save(arquivo);
  std::fprintf(stderr, "%s %s\n", ok ? "salvo" : "FALHOU", qUtf8Printable(arquivo));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  SiopeApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "Uso: siope-capturas PASTA_INI PASTA_DAS_IMAGENS [BIMESTRE]\n");
    return 2;
  }
  const QString pastaIni = args.at(1);
  const QDir destino(args.at(2));
  QDir().mkpath(destino.absolutePath());
  const int bimestre = args.size() > 3 ? args.at(3).toInt() : 2;

  ui::ScriptedUserInterface respostas;
  ui::ScopedPort port(&respostas);
  std::unique_ptr<Programa> programa = Programa::inicia({pastaIni, QStringLiteral("ADMINISTRADOR"), {}});
  if (!programa) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(respostas.texts().join("\n")));
    return 1;
  }
  TfrmPrincipalSIOPE2018& principal = programa->principal();
  principal.resize(1280, 760);
  principal.move(20, 20);
  principal.show();
  espera(800);
  bool ok = salva(principal, destino.filePath(QStringLiteral("main-window.png")));

  // The side-bar button under the mouse keeps its white text.
  QTest::mouseMove(principal.btnGerarSiope);
  QCursor::setPos(principal.btnGerarSiope->mapToGlobal(principal.btnGerarSiope->rect().center()));
  espera(300);
  const QRect lateral(principal.pnlLateral->mapToGlobal(QPoint(0, 0)), QSize(principal.pnlLateral->width(), 140));
  ok = salva(principal, destino.filePath(QStringLiteral("hover.png")), lateral.adjusted(0, -80, 200, 0)) && ok;

  principal.btnGerarSiope->click();
  espera(300);
  auto* janela = qobject_cast<TfrmGerarBimestral*>(principal.embutida());
  if (!janela) return 1;

  // The save dialog of "...", in Portuguese.
  QTimer::singleShot(900, [&] {
    if (auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      ok = salva(*dialogo, destino.filePath(QStringLiteral("save-dialog.png"))) && ok;
      dialogo->reject();
    }
  });
  janela->btnAbrir->click();
  espera(200);

  janela->cboReferencia->setCurrentIndex(bimestre - 1);
  janela->edCaminho->setText(QDir::temp().filePath(QStringLiteral("SIOPE_%1_BIMESTRE.csv").arg(bimestre)));
  // A run in progress ("Cancelar" enabled), slowed down at each step so that the picture catches it.
  janela->setRunHook([](Tdm&, const QString&) { QThread::msleep(400); });
  QTimer::singleShot(900, [&] {
    if (janela->ocupado()) ok = salva(principal, destino.filePath(QStringLiteral("generation-running.png"))) && ok;
  });
  janela->btnGeraArq->click();
  janela->setRunHook({});
  espera(300);
  ok = salva(principal, destino.filePath(QStringLiteral("generation.png"))) && ok;

  // "Verificar": the blockers of a run in the report preview.
  QTimer::singleShot(1500, [&] {
    if (QWidget* previa = QApplication::activeModalWidget()) {
      previa->resize(1000, 720);
      espera(500);
      ok = salva(*previa, destino.filePath(QStringLiteral("verification.png"))) && ok;
      previa->close();
    }
  });
  janela->btnVerificar->click();
  espera(200);

  // The field list of F2, a group chosen.
  TFCampos campos(programa->dm().Conexao());
  campos.subFuncao() = QStringLiteral("365");
  campos.creche_preescola() = QStringLiteral("N");
  campos.move(60, 60);
  campos.show();
  campos.clicaGrupo(1);
  espera(500);
  ok = salva(campos, destino.filePath(QStringLiteral("field-list.png"))) && ok;
  campos.hide();

  // The function-365 window: its caption, and no close button (it is left through its own buttons).
  TfrmEDInfantil infantil(programa->dm().Conexao());
  infantil.move(60, 60);
  infantil.show();
  espera(500);
  ok = salva(infantil, destino.filePath(QStringLiteral("function-365.png"))) && ok;
  infantil.hide();

  for (const ui::Message& m : respostas.messages)
    std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(m.title), qUtf8Printable(QString(m.text).replace('\r', ' ')));
  return ok ? 0 : 1;
}
