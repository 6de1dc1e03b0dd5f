// siope-capturas-relatorios: pictures of the revenue comparative window and of the layout manager for the
// documentation, over an installation (e.g. the demo one). Stores a sample layout "Layout do contador"
// when the report has none. The manager is pictured a second time as the program opens it, over the
// dimmed background of its dialogs.
//   xvfb-run -s "-screen 0 1400x900x24" siope-capturas-relatorios PASTA_INI PASTA_DAS_IMAGENS
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "app/MostraComFundo.h"
#include "app/QtUserInterface.h"
#include "data/Configuracao.h"
#include "data/NivelReceita.h"
#include "data/Tdm.h"
#include "platform/ui/UserInterface.h"
#include "reports/GerenciadorLayout.h"
#include "reports/TdmRelatorios.h"
#include "reports/widgets/RegistroJanelasRelatorios.h"
#include "reports/widgets/TFRelatorio.h"
#include "reports/widgets/TfrmconsolidacaocomparaReceita.h"

namespace {

bool salva(QWidget& w, const QString& arquivo) {
  QTest::qWait(400);
  const bool ok = w.grab().save(arquivo);
  std::fprintf(stderr, "%s %s\n", ok ? "salvo" : "FALHOU", qUtf8Printable(arquivo));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "Uso: siope-capturas-relatorios PASTA_INI PASTA_DAS_IMAGENS\n");
    return 2;
  }
  config::setProgramFolder(args[1]);
  QDir().mkpath(args[2]);
  const QDir imagens(args[2]);
  ui::ConsoleUserInterface console;
  console.answerYes = true;
  ui::ScopedPort porta(&console);
  Tdm dm;
  defineNivelReceita(dm);

  TfrmconsolidacaocomparaReceita janela(dm);
  janela.show();
  janela.DATAINICIAL->setText("01012018");
  janela.DATAFINAL->setText("31122018");
  for (int i = 1; i <= 3; ++i) janela.lista->item(i)->setCheckState(Qt::Checked);
  janela.Edit1->setText("COMPARATIVO DA RECEITA PREVISTA/ARRECADADA - 2018");
  bool ok = salva(janela, imagens.filePath("comparativo-receita.png"));

  // The manager previews the report's current data: the window's choices, read as a print reads them.
  report::Report& r = janela.comparativo().relatorio2();
  const relatorios::EscolhasReceita e = janela.escolhas();
  janela.comparativo().configuraGrupos(e);
  janela.comparativo().cabecalho(e);
  janela.comparativo().carregaDados(e, janela.comparativo().filtro(e, {}));
  relatorios::GerenciadorLayout gerenciador(dm.Conexao(), janela.objectName(), {}, r, r);
  gerenciador.PreencheRelatorios();
  if (gerenciador.armazem().linhas().isEmpty()) gerenciador.armazem().inclui("Layout do contador", r.templateBytes());
  TFRelatorio gerente(gerenciador);
  gerente.resize(1300, 760);
  gerente.show();
  gerente.seleciona(gerenciador.armazem().linhas().first().nome);
  ok = salva(gerente, imagens.filePath("gerenciador-layouts.png")) && ok;
  gerente.hide();

  // As the report windows open it: over the dimmed background of the program's dialogs.
  registraJanelasRelatorios(MostraComFundo);
  QtUserInterface telaQt;
  ui::ScopedPort portaQt(&telaQt);
  QTimer::singleShot(1500, [&] {
    const QPixmap tela = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString arquivo = imagens.filePath("gerenciador-layouts-fundo.png");
    const bool salvo = tela.save(arquivo);
    std::fprintf(stderr, "%s %s\n", salvo ? "salvo" : "FALHOU", qUtf8Printable(arquivo));
    ok = salvo && ok;
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  relatorios::TdmRelatorios(dm).AbrirGerenciadorLayout(janela.objectName(), {}, r, r);
  return ok ? 0 : 1;
}
