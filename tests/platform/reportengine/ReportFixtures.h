#pragma once
#include <QStringList>
#include <memory>

#include "platform/reportengine/Layout.h"
#include "platform/reportengine/Render.h"
#include "platform/reportengine/Report.h"

// Small reports shared by the report tests.
namespace fixtures {

// Revenue rows in no particular order: groups "1" and "2" (group "1" has three rows, "2" two).
inline std::shared_ptr<report::RowSetPipeline> revenueRows() {
  return report::makeRowSet("Receitas", {"GRUPO", "NOME_GRUPO", "CODIGO", "DESCRICAO", "VALOR1"},
                            {
                                {"2", "DEDUÇÕES DA RECEITA CORRENTE", "9110", "Dedução IPTU", -50.25},
                                {"1", "RECEITAS CORRENTES", "1112", "IPTU", 1000.0},
                                {"1", "RECEITAS CORRENTES", "1113", "ITBI", 234.56},
                                {"2", "DEDUÇÕES DA RECEITA CORRENTE", "9120", "Dedução ITBI", -10.0},
                                {"1", "RECEITAS CORRENTES", "1111", "IRRF", 0.5},
                            });
}

// Landscape A4, page header with title and captions, group on GRUPO whose header carries the group's
// total, detail lines, group footer with the total again, summary with the grand total, page footer
// with "Página n de m".
inline void buildRevenueReport(report::Report& r) {
  using namespace report;
  r.name = "RelReceita";
  r.page = PageSetup::a4(true);
  r.page.marginLeft = r.page.marginTop = r.page.marginRight = r.page.marginBottom = 10;
  r.setDataPipeline(revenueRows());
  r.sortFields = {"GRUPO", "CODIGO"};

  Band& header = r.pageHeader();
  header.height = 12;
  Component& title = header.addLabel("TIT", "RECEITA", QRectF(0, 0, 100, 6));
  title.font.pointSize = 16;
  title.font.bold = true;
  header.addLabel("CAP_CODIGO", "Codigo", QRectF(0, 7, 20, 4));
  header.addLabel("CAP_VALOR1", "Valor", QRectF(150, 7, 30, 4)).alignment = Qt::AlignRight | Qt::AlignTop;

  Group& g = r.addGroup("GrupoReceita", "GRUPO");
  g.header().height = 6;
  g.header().addField("G_GRUPO", "GRUPO", QRectF(0, 1, 10, 4));
  g.header().addField("G_NOME", "NOME_GRUPO", QRectF(12, 1, 100, 4));
  g.header().addTotal("G_SOMA", "VALOR1", QRectF(150, 1, 30, 4), "#,0.00;-#,0.00");
  g.footer().height = 5;
  g.footer().addLabel("F_TOTAL", "Total", QRectF(12, 0, 30, 4));
  g.footer().addTotal("F_SOMA", "VALOR1", QRectF(150, 0, 30, 4), "#,0.00;-#,0.00");

  Band& detail = r.detail();
  detail.height = 5;
  detail.addField("D_CODIGO", "CODIGO", QRectF(0, 0, 20, 4));
  detail.addField("D_DESCRICAO", "DESCRICAO", QRectF(22, 0, 100, 4));
  detail.addField("D_VALOR1", "VALOR1", QRectF(150, 0, 30, 4), "#,0.00;-#,0.00").alignment =
      Qt::AlignRight | Qt::AlignTop;

  r.summary().height = 6;
  r.summary().addLabel("S_TOTAL", "TOTAL", QRectF(12, 1, 30, 4));
  r.summary().addTotal("S_SOMA", "VALOR1", QRectF(150, 1, 30, 4), "#,0.00;-#,0.00");

  r.pageFooter().height = 6;
  r.pageFooter().addLine("RODAPE_LINHA", QRectF(0, 0, 277, 1));
  r.pageFooter().addSystem("PAGINA", SystemVariable::PageNofM, QRectF(230, 1, 47, 4));
}

// Lays out and records what a painter would draw.
inline report::RecordingBackend record(const report::Report& r, report::Document* keep = nullptr) {
  report::Document d = report::layout(r);
  report::RecordingBackend rec;
  report::render(d, rec);
  if (keep) *keep = std::move(d);
  return rec;
}

}  // namespace fixtures
