#include <gtest/gtest.h>

#include "ReportFixtures.h"
#include "platform/reportengine/DataSetPipeline.h"

using namespace report;

// The expense check report reads the work document through its data set: visible records only, in the
// data set's order, and the report's own sort on top of it.
TEST(DataSetPipeline, ReportReadsTheVisibleRecordsWithoutMovingTheCursor) {
  ClientDataSet ds("cdsDespesa");
  ds.setFieldDefs({{"PLANILHA", FieldType::String, 6},
                   {"SUBFUNCAO", FieldType::String, 3},
                   {"CODIGO", FieldType::String, 20},
                   {"VALOR1", FieldType::Float}});
  ds.createDataSet();
  ds.appendRecord({"2", "361", "3.1.90.11", 10.5});
  ds.appendRecord({"1", "361", "3.3.90.30", 1000.0});
  ds.appendRecord({"2", "365", "3.3.90.39", -2.25});
  ds.appendRecord({"9", "999", "X", 1.0});
  ds.setIndexFieldNames("PLANILHA;CODIGO");
  ds.setFilter("PLANILHA <> '9'");
  ds.setFiltered(true);
  ds.first();
  ds.next();
  const int cursor = ds.recNo();

  Report r;
  r.setDataPipeline(makeDataSetPipeline(ds));
  EXPECT_EQ(r.dataPipelineName, "cdsDespesa");
  Group& g = r.addGroup("GrupoPlanilha", "planilha");
  g.header().height = 5;
  g.header().addField("PLAN", "PLANILHA", QRectF(0, 0, 20, 4));
  g.header().addTotal("SOMA", "VALOR1", QRectF(100, 0, 30, 4), "#,0.00;-#,0.00");
  r.detail().height = 5;
  r.detail().addField("COD", "CODIGO", QRectF(10, 0, 30, 4));
  r.detail().addField("VAL", "VALOR1", QRectF(100, 0, 30, 4), "#,0.00;-#,0.00");
  EXPECT_EQ(fixtures::record(r).lineTexts(), (QStringList{"1 | 1.000,00", "3.3.90.30 | 1.000,00", "2 | 8,25",
                                                           "3.1.90.11 | 10,50", "3.3.90.39 | -2,25"}));
  EXPECT_EQ(ds.recNo(), cursor);

  // The report's sort applies over the data set's order; a closed data set has no rows.
  r.sortFields = {"SUBFUNCAO"};
  r.group("GrupoPlanilha").breakField.clear();
  EXPECT_EQ(fixtures::record(r).lineTexts().mid(1),
            (QStringList{"3.3.90.30 | 1.000,00", "3.1.90.11 | 10,50", "3.3.90.39 | -2,25"}));
  ds.close();
  EXPECT_EQ(layout(r).pages[0].items.size(), 0u);
}
