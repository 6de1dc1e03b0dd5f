// siope-captura-despesa: a picture of the expense comparative report window for the documentation,
// filled as a user would for a month of the installation (e.g. the demo one).
//   xvfb-run -s "-screen 0 1400x900x24" siope-captura-despesa PASTA_INI ARQUIVO.png
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "reports/widgets/TfrmconsolidacaoDespesaCat1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "Uso: siope-captura-despesa PASTA_INI ARQUIVO.png\n");
    return 2;
  }
  config::setProgramFolder(args.at(1));
  Tdm dm;
  TfrmconsolidacaoDespesaCat1 janela(dm);
  janela.show();
  QTest::qWait(200);
  QTest::keyClicks(janela.DATAINICIAL, "01062018");
  QTest::keyClicks(janela.DATAFINAL, "30062018");
  const QStringList escolhas = {QStringLiteral("Função"), QStringLiteral("SubFunção"), QStringLiteral("Fonte Codigo")};
  for (int i = 0; i < escolhas.size(); ++i) {
    janela.CboAgrupaDropDown(i);
    janela.CboAgrupa[size_t(i)]->setCurrentText(escolhas[i]);
  }
  QTest::qWait(300);
  const bool ok = janela.grab().save(args.at(2));
  std::fprintf(stderr, "%s %s\n", ok ? "salvo" : "FALHOU", qUtf8Printable(args.at(2)));
  return ok ? 0 : 1;
}
