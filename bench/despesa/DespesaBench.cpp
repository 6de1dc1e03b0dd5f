// The expense comparative report on the demo installation with twelve groupings and the fichas: the
// query (the three statements with the names looked up and the amounts computed) against the report
// (layout of every page, paginacao, and the PDF written, relatorio), measured side by side in one run, best of three.
// Goals: report <= 0.5 x query; >= 200 pages per second.
//
//   bench_despesa [scale ...]        default: 10
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "db/SuiteDatabases.h"
#include "platform/reportengine/Layout.h"
#include "platform/reportengine/PdfExport.h"
#include "platform/reportengine/Print.h"
#include "platform/ui/UserInterface.h"
#include "reports/RelatorioDespesa.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QList<int> escalas;
  for (int i = 1; i < argc; ++i) escalas << QString(argv[i]).toInt();
  if (escalas.isEmpty()) escalas = {10};
  ui::ScriptedUserInterface tela;
  ui::ScopedPort port(&tela);

  filtrodespesa::Opcoes o;
  o.dataInicial = QStringLiteral("01/01/2018");
  o.dataFinal = QStringLiteral("31/12/2018");
  o.agrupamentos = {"Entidade", "Poder", "Orgão", "Unidade", "Função", "SubFunção", "Programa", "Proj.Atividade",
                    "Categoria", "Elemento", "Fonte Codigo", "CA Grupo"};

  std::printf("%-6s %8s %8s %12s %12s %12s %8s %10s  %s\n", "escala", "linhas", "paginas", "consulta_ms",
              "paginacao_ms", "relatorio_ms", "razao", "paginas_s", "(metas: razao <= 0.5, paginas_s >= 200)");
  for (int escala : escalas) {
    QTemporaryDir dir;
    config::setProgramFolder(suite::createDemoInstallation(dir.path() + "/demo", {escala, 2018, true}));
    qint64 consulta = std::numeric_limits<qint64>::max(), relatorio = consulta, paginacao = consulta;
    int linhas = 0, paginas = 0;
    {
      Tdm dm;
      TRelatorioDespesa t(dm);
      o.reserva = t.FormShow();
      for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer timer;
        timer.start();
        if (!t.prepara(o)) return 1;
        consulta = std::min(consulta, timer.nsecsElapsed());
        linhas = t.query2()->rowCount();

        timer.restart();
        const report::Document documento = report::layout(t.Relatorio());
        paginacao = std::min(paginacao, timer.nsecsElapsed());
        report::exportPdf(t.Relatorio(), documento, dir.path() + "/despesa.pdf");
        relatorio = std::min(relatorio, timer.nsecsElapsed());
        paginas = documento.pageCount();
        t.fecha();
      }
    }
    std::printf("%-6d %8d %8d %12.1f %12.1f %12.1f %8.2f %10.1f\n", escala, linhas, paginas, consulta / 1e6,
                paginacao / 1e6, relatorio / 1e6, double(relatorio) / double(consulta), paginas / (relatorio / 1e9));
    config::setProgramFolder({});
  }
  return 0;
}
