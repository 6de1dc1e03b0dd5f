/*
 * Tests the in-memory ClientDataSet: cursor movement, edit and insert states, text-to-value
 * conversion, error messages, the change log and the BatchEdit helper. Every test declares fields
 * with setFieldDefs and then calls createDataSet before it navigates or appends, because
 * navigation throws until then. The two helpers are shared by all tests. The column helper runs to
 * eof, so a caller that wants to read a current record afterwards must move the cursor again.
 */
#include <gtest/gtest.h>

#include "platform/dataset/BatchEdit.h"
#include "platform/dataset/ClientDataSet.h"

namespace {

// The signature document's shape, in part: text, boolean and integer fields.
void createSignatures(ClientDataSet& ds) {
  // Each entry gives a name, a type and, for strings, a width. Records appended with fewer values
  // than fields leave the remaining fields null.
  ds.setFieldDefs({{"COD_EMPRESA", FieldType::String, 6},
                   {"FAZ_ESQUERDA", FieldType::Boolean},
                   {"NOME_ESQUERDA", FieldType::String, 200},
                   {"TIPO_ESQUERDA", FieldType::Int32}});
  // The definitions take effect only here. Before this call, first() throws DataSetError, as the
  // error test checks.
  ds.createDataSet();
}

// Walks from first() until eof() and returns one field as text, so the cursor ends at the end of
// the data set.
QStringList column(ClientDataSet& ds, const QString& field) {
  QStringList out;
  for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
  return out;
}

}  // namespace

TEST(ClientDataSetCore, CursorWalksRecordsAndStopsAtEnds) {
  ClientDataSet ds;
  createSignatures(ds);
  // An active data set with no records is at both bof and eof, and recNo is 0.
  EXPECT_TRUE(ds.eof());
  EXPECT_TRUE(ds.bof());
  EXPECT_EQ(ds.recNo(), 0);
  for (const char* code : {"1", "2", "3"}) ds.appendRecord({code, true, QString("Nome %1").arg(code), 1});
  ASSERT_EQ(ds.recordCount(), 3);
  // Field names match regardless of case: "cod_empresa" finds COD_EMPRESA.
  EXPECT_EQ(column(ds, "cod_empresa"), QStringList({"1", "2", "3"}));

  ds.first();
  EXPECT_TRUE(ds.bof());
  EXPECT_FALSE(ds.eof());
  ds.last();
  EXPECT_EQ(ds.recNo(), 3);
  // In this data set, eof is already true on the last record, not only past it. That is why a
  // next() at the end leaves the cursor where it is.
  EXPECT_TRUE(ds.eof());
  ds.next();  // stays on the last record
  EXPECT_EQ(ds.fieldByName("COD_EMPRESA").asString(), "3");
  ds.prior();
  EXPECT_EQ(ds.recNo(), 2);
  EXPECT_FALSE(ds.eof());
  ds.setRecNo(1);
  EXPECT_EQ(ds.fieldByName("COD_EMPRESA").asString(), "1");
  // The bookmark stays valid after the cursor moves, and gotoBookmark reports whether it found the
  // record.
  const qint64 mark = ds.bookmark();
  ds.last();
  EXPECT_TRUE(ds.gotoBookmark(mark));
  EXPECT_EQ(ds.recNo(), 1);
}

TEST(ClientDataSetCore, EditPostCancelAndDeleteInALoop) {
  ClientDataSet ds("cdsAssinatura");
  createSignatures(ds);
  // Only the first two fields get values; the even codes, 2 and 4, get FAZ_ESQUERDA true.
  for (int i = 1; i <= 5; ++i) ds.appendRecord({QString::number(i), i % 2 == 0});

  ds.first();
  ds.edit();
  ds.fieldByName("NOME_ESQUERDA").setValue("Fulano");
  // cancel drops the pending value, so the field goes back to the null it had when appended.
  ds.cancel();
  EXPECT_TRUE(ds.fieldByName("NOME_ESQUERDA").isNull());

  ds.edit();
  ds.fieldByName("NOME_ESQUERDA").setValue("Fulano");
  ds.next();  // moving posts the edit
  ds.first();
  EXPECT_EQ(ds.fieldByName("NOME_ESQUERDA").asString(), "Fulano");

  // The usual "delete while walking" loop visits every record once.
  ds.first();
  // deleteRecord moves the cursor to the following record, so next() is called only for rows that
  // are kept; otherwise a row would be skipped. Codes 2 and 4 are deleted.
  while (!ds.eof()) {
    if (ds.fieldByName("FAZ_ESQUERDA").asBoolean()) ds.deleteRecord();
    else ds.next();
  }
  EXPECT_EQ(column(ds, "COD_EMPRESA"), QStringList({"1", "3", "5"}));

  // Deleting the last record leaves the cursor at the end.
  ds.last();
  ds.deleteRecord();
  EXPECT_TRUE(ds.eof());
  // After code 5 is deleted, the cursor sits on code 3, the new last record.
  EXPECT_EQ(ds.fieldByName("COD_EMPRESA").asString(), "3");
}

TEST(ClientDataSetCore, NullIsNotEmptyAndTextKeepsItsBlanks) {
  ClientDataSet ds;
  ds.setFieldDefs({{"A", FieldType::String, 5}, {"N", FieldType::Int32}, {"V", FieldType::Float}});
  ds.createDataSet();
  ds.append();
  // An empty string is stored as a value, not as null.
  ds.setValue("A", QString(""));
  ds.post();
  EXPECT_FALSE(ds.fieldByName("A").isNull());
  EXPECT_TRUE(ds.fieldByName("N").isNull());
  // A null integer field reads as 0 through asInteger, while isNull still tells the two apart.
  EXPECT_EQ(ds.fieldByName("N").asInteger(), 0);

  ds.edit();
  ds.setValue("A", "12   ");
  // The text is trimmed before it is parsed, so "  42 " becomes the integer 42.
  ds.setValue("N", "  42 ");
  // A comma is accepted as the decimal separator: "2,5" becomes 2.5.
  ds.setValue("V", "2,5");
  ds.post();
  EXPECT_EQ(ds.fieldByName("A").asString(), "12   ");
  EXPECT_EQ(ds.fieldByName("N").value(), QVariant(42));
  EXPECT_DOUBLE_EQ(ds.fieldByName("V").asFloat(), 2.5);
  // asFloat on a string field parses the stored text, and "12   " gives 12.0.
  EXPECT_DOUBLE_EQ(ds.fieldByName("A").asFloat(), 12.0);

  ds.edit();
  ds.setValue("A", "123456789");  // cut to the width
  ds.setValue("N", "");           // an empty text is no number: null
  ds.post();
  EXPECT_EQ(ds.fieldByName("A").asString(), "12345");
  EXPECT_TRUE(ds.fieldByName("N").isNull());
}

TEST(ClientDataSetCore, ErrorsUseTheTextsTheExceptionHandlerKnows) {
  ClientDataSet ds("qrItens");
  // The fourth entry is the number of decimals and the fifth marks the field as required, which
  // the post below depends on.
  ds.setFieldDefs({{"CODIGO", FieldType::String, 10, 0, true}, {"N", FieldType::Int16}});
  EXPECT_THROW(ds.first(), DataSetError);
  ds.createDataSet();

  try {
    ds.fieldByName("NAOEXISTE");
    FAIL();
  } catch (const DataSetError& e) {
    // The message starts with the data set's name and a colon.
    EXPECT_EQ(e.message(), "qrItens: Field 'NAOEXISTE' not found");
  }
  try {
    ds.setValue("CODIGO", "x");
    FAIL();
  } catch (const DataSetError& e) {
    EXPECT_TRUE(e.message().contains("Dataset not in edit or insert mode"));
  }
  ds.append();
  try {
    // Posting with the required CODIGO null throws. The record stays in insert mode, so the
    // setValue calls below are still accepted.
    ds.post();
    FAIL();
  } catch (const DataSetError& e) {
    EXPECT_TRUE(e.message().contains("Field 'CODIGO' must have a value"));
  }
  try {
    ds.setValue("N", "abc");
    FAIL();
  } catch (const ConversionError& e) {
    EXPECT_EQ(e.message(), "'abc' is not a valid integer value");
  }
  try {
    // 40000 is outside the Int16 range, and the message gives both limits.
    ds.setValue("N", 40000);
    FAIL();
  } catch (const ConversionError& e) {
    EXPECT_EQ(e.message(), "'40000' is not a valid value for field 'N'. The allowed range is -32768 to 32767");
  }
  ds.cancel();
  // Cancelling the insert that failed to post discards it, so no record is left.
  EXPECT_EQ(ds.recordCount(), 0);
}

TEST(ClientDataSetCore, ChangeLogKeepsOriginalsUntilMergedOrCancelled) {
  ClientDataSet ds;
  ds.setFieldDefs({{"FICHA", FieldType::Int32}, {"CONTA_SIOPE", FieldType::String, 25}});
  ds.createDataSet();
  // With logging off, the four appended records are not counted as changes.
  ds.setLogChanges(false);
  for (int i = 1; i <= 4; ++i) ds.appendRecord({i, QString("C%1").arg(i)});
  ds.setLogChanges(true);
  EXPECT_EQ(ds.changeCount(), 0);

  ds.locate("FICHA", 2);
  ds.edit();
  ds.setValue("CONTA_SIOPE", "X");
  ds.post();
  ds.edit();
  ds.setValue("CONTA_SIOPE", "Y");
  ds.post();
  EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);
  // Two posts to the same record count as one modification, and oldValue keeps the value from
  // before the first edit.
  EXPECT_EQ(ds.fieldByName("CONTA_SIOPE").oldValue(), QVariant("C2"));
  ds.locate("FICHA", 3);
  ds.deleteRecord();
  ds.appendRecord({5, "C5"});
  ds.appendRecord({6, "C6"});
  ds.deleteRecord();  // an insert deleted again is no change at all
  // The three changes are FICHA 2 modified, FICHA 3 deleted and FICHA 5 inserted; record 6 was
  // inserted and then deleted, so it counts for nothing.
  EXPECT_EQ(ds.changeCount(), 3);

  ds.cancelUpdates();
  EXPECT_EQ(ds.changeCount(), 0);
  // Cancelling the updates brings back deleted FICHA 3 and the old C2, and removes inserted FICHA
  // 5.
  EXPECT_EQ(column(ds, "CONTA_SIOPE"), QStringList({"C1", "C2", "C3", "C4"}));

  ds.locate("FICHA", 1);
  ds.deleteRecord();
  ds.locate("FICHA", 4);
  ds.edit();
  ds.setValue("CONTA_SIOPE", "Z");
  ds.post();
  // Merging makes the current rows the new originals. That is why the cancelUpdates at the end of
  // this test changes nothing.
  ds.mergeChangeLog();
  EXPECT_EQ(ds.changeCount(), 0);
  EXPECT_EQ(ds.updateStatus(), UpdateStatus::Unmodified);
  EXPECT_EQ(ds.fieldByName("CONTA_SIOPE").asString(), "Z");  // the cursor stays on its record
  EXPECT_EQ(column(ds, "CONTA_SIOPE"), QStringList({"C2", "C3", "Z"}));
  ds.cancelUpdates();
  EXPECT_EQ(column(ds, "CONTA_SIOPE"), QStringList({"C2", "C3", "Z"}));
}

TEST(ClientDataSetCore, EmptyCloseAndReopen) {
  ClientDataSet ds;
  createSignatures(ds);
  ds.appendRecord({"1"});
  // Emptying the data set keeps it active and clears both the records and the change log.
  ds.emptyDataSet();
  EXPECT_TRUE(ds.isActive());
  EXPECT_EQ(ds.recordCount(), 0);
  EXPECT_EQ(ds.changeCount(), 0);
  ds.close();
  EXPECT_FALSE(ds.isActive());
  EXPECT_THROW(ds.append(), DataSetError);
  ds.createDataSet();
  // createDataSet reuses the field definitions that were kept through close.
  EXPECT_EQ(ds.fieldCount(), 4);
}

TEST(ClientDataSetCore, TypedGettersConvertLikeTheFieldsDo) {
  ClientDataSet ds;
  ds.setFieldDefs({{"D", FieldType::Date}, {"DT", FieldType::DateTime}, {"B", FieldType::Boolean},
                   {"F", FieldType::Bcd, 15, 2}, {"T", FieldType::String, 20}, {"I8", FieldType::Int64}});
  ds.createDataSet();
  ds.append();
  // Date text is read day first: "31/01/2018" becomes 31 January.
  ds.setValue("D", "31/01/2018");
  ds.setValue("DT", QDateTime(QDate(2018, 2, 1), QTime(10, 0)));
  // "S" is accepted as true for a Boolean field.
  ds.setValue("B", "S");
  ds.setValue("F", 1.005);
  ds.setValue("T", "15/03/2018");
  ds.setValue("I8", QString("9000000000"));
  ds.post();
  EXPECT_EQ(ds.fieldByName("D").asDate(), QDate(2018, 1, 31));
  EXPECT_EQ(ds.fieldByName("D").asString(), "31/01/2018");
  EXPECT_EQ(ds.fieldByName("DT").asString(), "01/02/2018 10:00:00");
  EXPECT_TRUE(ds.fieldByName("B").asBoolean());
  EXPECT_EQ(ds.fieldByName("B").asString(), "True");
  EXPECT_DOUBLE_EQ(ds.fieldByName("F").asFloat(), 1.0);  // 1.005 is 1.00499.. in binary
  EXPECT_EQ(ds.fieldByName("T").asDate(), QDate(2018, 3, 15));
  EXPECT_EQ(ds.fieldByName("I8").asLargeInt(), 9000000000LL);
  // The text "15/03/2018" reads as a date, but it is not an integer, so asInteger throws.
  EXPECT_THROW(ds.fieldByName("T").asInteger(), ConversionError);
}

// A batch of row edits holds the grids still and, however it ends, leaves no edit open, releases the
// grids and puts the cursor where asked; rows posted before a failure keep their change.
TEST(ClientDataSetCore, BatchEditRestoresStateWhenAnEditFailsMidway) {
  struct Case {
    const char* name;
    BatchEdit::Afterwards afterwards;
    int failAt;  // row (1-based) whose post fails; 0 = none
    QStringList names;
    // The 1-based recNo expected once the batch has ended.
    int recNoAfter;
  };
  // FirstRow sends the cursor to row 1 even after a failure; StayPut leaves it on the failing row
  // 3. Rows after the failure are never edited, and row 3's own change is not kept, so their names
  // stay empty.
  const Case cases[] = {
      {"every row", BatchEdit::Afterwards::FirstRow, 0, {"novo", "novo", "novo", "novo"}, 1},
      {"fails at the third", BatchEdit::Afterwards::FirstRow, 3, {"novo", "novo", "", ""}, 1},
      {"fails, cursor stays", BatchEdit::Afterwards::StayPut, 3, {"novo", "novo", "", ""}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientDataSet ds;
    ds.setFieldDefs({{"COD_EMPRESA", FieldType::String, 6, 0, true}, {"NOME_ESQUERDA", FieldType::String, 200}});
    ds.createDataSet();
    // A null QString leaves the name empty, which column() reads back as "".
    for (const char* code : {"1", "2", "3", "4"}) ds.appendRecord({code, QString()});
    int resets = 0;
    // contentChanged is the signal the grids reset on; it is counted here.
    QObject::connect(&ds, &ClientDataSet::contentChanged, [&] { ++resets; });
    QList<qint64> marks;
    // A bookmark is taken for each of the four rows; editEach is then driven by this list.
    for (int row = 1; row <= 4; ++row) {
      ds.setRecNo(row);
      marks << ds.bookmark();
    }

    bool failed = false;
    try {
      BatchEdit batch(ds, c.afterwards);
      // If the callback throws, the exception leaves the try block, so batch is destroyed before
      // the checks below run.
      batch.editEach(marks, [&](ClientDataSet& row) {
        EXPECT_TRUE(row.controlsDisabled());
        row.fieldByName("NOME_ESQUERDA").setValue("novo");
        // Clearing the required key makes the post fail with DataSetError.
        if (row.recNo() == c.failAt) row.fieldByName("COD_EMPRESA").setValue(QVariant());  // required: post fails
      });
    } catch (const DataSetError&) {
      failed = true;
    }
    EXPECT_EQ(failed, c.failAt != 0);
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(ds.recNo(), c.recNoAfter);
    EXPECT_EQ(column(ds, "NOME_ESQUERDA"), c.names);
    // The codes are unchanged, so the failed row's cleared key was not posted.
    EXPECT_EQ(column(ds, "COD_EMPRESA"), QStringList({"1", "2", "3", "4"}));
    EXPECT_GE(resets, 1);  // the grids were told once the batch was over
  }
}
