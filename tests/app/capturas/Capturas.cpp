// siope-capturas: pictures of the program for the documentation. Starts the program on an installation
// (e.g. the demo one), saves the main window, runs a generation from the generation window and saves it.
// Messages are answered as a person pressing Enter would (No to the optional questions).
//   xvfb-run -s "-screen 0 1400x900x24" siope-capturas PASTA_INI PASTA_DAS_IMAGENS [BIMESTRE]
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstdio>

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

bool salva(QWidget& w, const QString& arquivo) {
  espera(300);
  const bool ok = w.grab().save(arquivo);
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
  principal.show();
  espera(500);
  bool ok = salva(principal, destino.filePath(QStringLiteral("main-window.png")));

  principal.btnGerarSiope->click();
  espera(300);
  auto* janela = qobject_cast<TfrmGerarBimestral*>(principal.embutida());
  if (!janela) return 1;
  janela->cboReferencia->setCurrentIndex(bimestre - 1);
  janela->edCaminho->setText(QDir::temp().filePath(QStringLiteral("SIOPE_%1_BIMESTRE.csv").arg(bimestre)));
  janela->btnGeraArq->click();
  espera(300);
  ok = salva(principal, destino.filePath(QStringLiteral("generation.png"))) && ok;
  for (const ui::Message& m : respostas.messages)
    std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(m.title), qUtf8Printable(QString(m.text).replace('\r', ' ')));
  return ok ? 0 : 1;
}
