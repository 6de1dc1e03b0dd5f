/*
 * Tests DataSetModel, a Qt item model over a ClientDataSet. Its rows follow the data set's visible
 * records in their current order, and its columns follow the fields or a chosen list of them.
 * Edits made through the model go into the data set's change log. QSignalSpy counts modelReset,
 * dataChanged and editRefused.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/dataset/DataSetModel.h"

namespace {

void fill(ClientDataSet& ds) {
  ds.setFieldDefs({{"CONTA_SIOPE", FieldType::String, 25}, {"FICHA", FieldType::Int32}, {"CODRE", FieldType::String, 25}});
  ds.createDataSet();
  ds.appendRecord({QVariant(), 1, "1.1.2"});
  ds.appendRecord({"4111", 2, "1.1.1"});
  ds.appendRecord({QVariant(), 3, "9.1.1"});
  // The setup rows are merged, so changeCount later counts only edits made through the model.
  ds.mergeChangeLog();
}

}  // namespace

TEST(DataSetModel, ShowsTheVisibleRowsInOrderAndEditsOnlyChosenColumns) {
  ClientDataSet ds;
  fill(ds);
  DataSetModel model(&ds);
  // The name matches CONTA_SIOPE regardless of case. Fields not in the list are read-only, so
  // setData on them returns false.
  model.setEditableFields({"conta_siope"});
  model.setColumnTitle("CODRE", QString::fromUtf8("CÓDIGO"));
  ASSERT_EQ(model.rowCount(), 3);
  ASSERT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("CÓDIGO"));
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.setData(model.index(0, 1), 99));

  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  ds.setIndexFieldNames("CODRE");
  // Changing the order resets the model exactly once.
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(model.data(model.index(0, 2)).toString(), "1.1.1");
  ds.setFilter("CODRE LIKE '1%'");
  ds.setFiltered(true);
  EXPECT_EQ(model.rowCount(), 2);

  // An edit through the grid lands in the data set's change log.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // Ordered by CODRE and filtered, the rows are 1.1.1 (FICHA 2) and 1.1.2 (FICHA 1), so model row
  // 1 is FICHA 1.
  ASSERT_TRUE(model.setData(model.index(1, 0), "4112"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(ds.changeCount(), 1);
  EXPECT_TRUE(ds.locate("FICHA", 1));
  EXPECT_EQ(ds.fieldByName("CONTA_SIOPE").asString(), "4112");
  EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole), QVariant(1));

  // Grid updates suspended: one reset when they resume.
  model.setColumns({"CODRE", "CONTA_SIOPE"});
  resets.clear();
  ds.disableControls();
  ds.setFiltered(false);
  ds.setIndexFieldNames("");
  ds.enableControls();
  // Two changes made while the controls were disabled give one reset, sent when they are enabled
  // again.
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(model.rowCount(), 3);
  // With the columns now CODRE first and the order back to insertion order, row 2 is FICHA 3,
  // whose CODRE is 9.1.1.
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), "9.1.1");
}

TEST(DataSetModel, RefusedValuesAreReportedNotThrown) {
  ClientDataSet ds;
  fill(ds);
  DataSetModel model(&ds);
  model.setEditableFields({"FICHA"});
  QSignalSpy refused(&model, &DataSetModel::editRefused);
  // The conversion error is not thrown through the model. It is reported through editRefused and
  // lastError, and the data set goes back to Browse with nothing logged.
  EXPECT_FALSE(model.setData(model.index(0, 1), "abc"));
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(model.lastError(), "'abc' is not a valid integer value");
  EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
  EXPECT_EQ(ds.changeCount(), 0);
}
