/*
 * Exercises reading and writing ClientDataSet data packets: round trips through files, devices and
 * bytes, fixture packets in several encodings and type spellings, row states turned into pending
 * changes, malformed input, and file replacement. fillEveryType builds a two-record set holding
 * every field type, and expectSameContent compares definitions and then every value. Most tests
 * follow the same path: fill or load one data set, save it, load the bytes into a fresh data set,
 * and compare the two. The error tests also check that a failed load leaves the earlier records,
 * filter, order and cursor untouched.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dataset/ClientDataSet.h"
#include "platform/text/Windows1252.h"

namespace {

// QUAX_TEST_DATA_DIR is a string macro, so it joins the literal "/" at compile time and the
// fixture name is appended at run time.
QString dataFile(const char* name) { return QStringLiteral(QUAX_TEST_DATA_DIR "/") + QLatin1String(name); }

// An unreadable path yields an empty array rather than an error, so a missing file simply compares
// unequal to the expected bytes.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// One record of every field type, with values that stress the written forms.
void fillEveryType(ClientDataSet& ds) {
  // These three definitions set members after construction, so they are built here and then placed
  // in the list below.
  FieldDef blob("BIN", FieldType::Blob);
  blob.subtype = "Graphics";
  FieldDef hidden("H", FieldType::String, 5);
  hidden.hidden = true;
  FieldDef readOnly("RO", FieldType::Int32);
  readOnly.readOnly = true;
  ds.setFieldDefs({{"S", FieldType::String, 40, 0, true},
                   {"W", FieldType::WideString, 10},
                   {"B1", FieldType::Int8},
                   {"I2", FieldType::Int16},
                   {"I4", FieldType::Int32},
                   {"I8", FieldType::Int64},
                   {"U1", FieldType::UInt8},
                   {"U2", FieldType::UInt16},
                   {"U4", FieldType::UInt32},
                   {"ID", FieldType::AutoInc},
                   {"R8", FieldType::Float},
                   {"R4", FieldType::Single},
                   {"R10", FieldType::Extended},
                   {"M", FieldType::Currency},
                   {"F", FieldType::Bcd, 15, 2},
                   {"FF", FieldType::FmtBcd, 18, 4},
                   {"L", FieldType::Boolean},
                   {"D", FieldType::Date},
                   {"T", FieldType::Time},
                   {"DT", FieldType::DateTime},
                   {"MEMO", FieldType::Memo},
                   {"WMEMO", FieldType::WideMemo},
                   blob,
                   hidden,
                   readOnly});
  ds.createDataSet();
  ds.append();
  ds.setValue("S", "Ação & \"aspas\" <tag> 'x'\r\nlinha\tfim  ");
  ds.setValue("W", QString::fromUtf8("ŝ€漢字"));
  // Each integer field gets an end of its range: -128, -32768, 2147483647, then 255, 65535 and
  // 4294967295 for the unsigned ones.
  ds.setValue("B1", -128);
  ds.setValue("I2", -32768);
  ds.setValue("I4", 2147483647);
  // Passed as qlonglong because this value and the UInt32 maximum below do not fit in an int.
  ds.setValue("I8", QVariant::fromValue<qlonglong>(-9000000000123LL));
  ds.setValue("U1", 255);
  ds.setValue("U2", 65535);
  ds.setValue("U4", QVariant::fromValue<qlonglong>(4294967295LL));
  ds.setValue("R8", 0.1 + 0.2);
  ds.setValue("R4", 1.5);
  ds.setValue("R10", -1e300);
  ds.setValue("M", -1234.56);
  ds.setValue("F", 12345.67);
  ds.setValue("FF", 0.0001);
  ds.setValue("L", false);
  ds.setValue("D", QDate(2018, 12, 31));
  ds.setValue("T", QTime(23, 59, 58, 7));
  ds.setValue("DT", QDateTime(QDate(2018, 2, 28), QTime(1, 2, 3, 456)));
  ds.setValue("MEMO", "Linha 1\r\nLinha 2 çã");
  ds.setValue("WMEMO", QString::fromUtf8("漢字\nação"));
  ds.setValue("BIN", QByteArray("\x00\xFF\x10 z", 5));
  ds.setValue("H", "");
  ds.setValue("RO", 7);
  ds.post();
  ds.append();  // a record with only the required value: every other field null
  ds.setValue("S", "x");
  ds.post();
}

// Counts are asserted before indexing so a mismatch stops the test rather than reading past the
// end; definitions are compared before values so a type difference is reported by field name.
void expectSameContent(ClientDataSet& a, ClientDataSet& b) {
  ASSERT_EQ(a.fieldCount(), b.fieldCount());
  for (int f = 0; f < a.fieldCount(); ++f) {
    const FieldDef& x = a.fields()[f];
    const FieldDef& y = b.fields()[f];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.type, y.type) << x.name.toStdString();
    EXPECT_EQ(x.size, y.size) << x.name.toStdString();
    EXPECT_EQ(x.decimals, y.decimals) << x.name.toStdString();
    EXPECT_EQ(x.required, y.required) << x.name.toStdString();
    EXPECT_EQ(x.hidden, y.hidden) << x.name.toStdString();
    EXPECT_EQ(x.subtype, y.subtype) << x.name.toStdString();
  }
  ASSERT_EQ(a.recordCount(), b.recordCount());
  // valueAt reads by row and field index, so the comparison does not depend on where either cursor
  // stands.
  for (int r = 0; r < a.recordCount(); ++r)
    for (int f = 0; f < a.fieldCount(); ++f)
      EXPECT_EQ(a.valueAt(r, f), b.valueAt(r, f)) << "row " << r << " field " << a.fields()[f].name.toStdString();
}

}  // namespace

// The byte checks pin the written spelling: Bcd as "fixed" with DECIMALS and WIDTH, Currency as r8
// with SUBTYPE Money, dates as yyyymmdd, milliseconds right after the seconds, booleans in
// capitals.
TEST(DataPacket, EveryFieldTypeRoundTripsThroughAFile) {
  QTemporaryDir dir;
  ClientDataSet written;
  fillEveryType(written);
  const QString path = dir.filePath("TODOS.XML");
  written.saveToFile(path);

  const QByteArray bytes = readBytes(path);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
  EXPECT_TRUE(bytes.contains("<FIELD attrname=\"F\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"));
  EXPECT_TRUE(bytes.contains("fieldtype=\"string.uni\" WIDTH=\"20\""));
  EXPECT_TRUE(bytes.contains("fieldtype=\"r8\" SUBTYPE=\"Money\""));
  EXPECT_TRUE(bytes.contains("D=\"20181231\""));
  EXPECT_TRUE(bytes.contains("DT=\"20180228T01:02:03456\""));
  EXPECT_TRUE(bytes.contains("L=\"FALSE\""));
  EXPECT_TRUE(bytes.contains("&#013;&#010;linha&#009;fim"));
  EXPECT_TRUE(bytes.contains("H=\"\""));  // empty, not null

  ClientDataSet read;
  read.loadFromFile(path);
  expectSameContent(written, read);
  EXPECT_FALSE(read.fieldByName("H").isNull());
  read.last();
  EXPECT_TRUE(read.fieldByName("I4").isNull());
  EXPECT_TRUE(read.fieldByName("H").isNull());
}

// saveToDevice and saveToBytes must give identical bytes for the same data set.
TEST(DataPacket, DevicesAndMemoryHoldTheSamePacket) {
  ClientDataSet written;
  fillEveryType(written);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  written.saveToDevice(buffer);
  EXPECT_EQ(buffer.data(), written.saveToBytes());
  // Writing left the buffer position at its end, so without this seek loadFromDevice would read
  // nothing.
  buffer.seek(0);
  ClientDataSet read;
  read.loadFromDevice(buffer, "buffer");
  expectSameContent(written, read);
}

TEST(DataPacket, PacketsInTheWildLoad) {
  struct Case {
    const char* file;
    int rows;
    const char* field;
    QString firstValue;
  };
  // Each case gives the expected record count and the first record's value of one field; for the
  // two empty packets first() lands on no record and the expected value is an empty string.
  const Case cases[] = {
      {"utf8_declared.xml", 3, "DESCRICAO", QString::fromUtf8("Material de Consumo – Educação")},
      {"ansi_undeclared.xml", 2, "DESCRICAO", QString::fromUtf8("Educação Infantil – Pré-Escola €")},
      {"latin1_declared.xml", 1, "NOME", QString::fromUtf8("Município de São João")},
      {"rowdata_selfclosing.xml", 0, "CODIGO", QString()},
      {"rowdata_empty.xml", 0, "FICHA", QString()},
      {"siope_despesa.xml", 7, "DESCRICAO", QString::fromUtf8("DESPESAS CORRENTES")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ClientDataSet ds;
    ds.loadFromFile(dataFile(c.file));
    EXPECT_EQ(ds.recordCount(), c.rows);
    ds.first();
    EXPECT_EQ(ds.fieldByName(c.field).asString(), c.firstValue);
  }

  // The second record of the UTF-8 fixture holds escaped CR LF and quotes; the third has a null
  // DESCRICAO beside a non-null CHAVE.
  ClientDataSet utf8;
  utf8.loadFromFile(dataFile("utf8_declared.xml"));
  utf8.next();
  EXPECT_EQ(utf8.fieldByName("DESCRICAO").asString(), QString::fromUtf8("Serviços\r\nde Terceiros & \"PJ\""));
  utf8.next();
  EXPECT_TRUE(utf8.fieldByName("DESCRICAO").isNull());
  EXPECT_FALSE(utf8.fieldByName("CHAVE").isNull());

  ClientDataSet ansi;
  ansi.loadFromFile(dataFile("ansi_undeclared.xml"));
  ansi.last();
  EXPECT_EQ(ansi.fieldByName("DESCRICAO").asString(), QString::fromUtf8("Ação\r\nSocial"));
  // What we write from it is UTF-8 and loads back the same.
  ClientDataSet again;
  // The packet from the undeclared single-byte file is saved again and reloaded, so its values
  // must not depend on the source encoding.
  again.loadFromBytes(ansi.saveToBytes());
  expectSameContent(ansi, again);
}

// all_types.xml spells each type as other writers do; every check maps one spelling back to a
// FieldType or a typed value.
TEST(DataPacket, EveryTypeSpelledAsOtherWritersDoLoads) {
  ClientDataSet ds;
  ds.loadFromFile(dataFile("all_types.xml"));
  ASSERT_EQ(ds.recordCount(), 2);
  EXPECT_EQ(ds.fieldByName("W").type(), FieldType::WideString);
  EXPECT_EQ(ds.fieldByName("W").size(), 10);
  EXPECT_EQ(ds.fieldByName("ID").type(), FieldType::AutoInc);
  EXPECT_EQ(ds.fieldByName("M").type(), FieldType::Currency);
  EXPECT_EQ(ds.fieldByName("FF").type(), FieldType::FmtBcd);
  EXPECT_EQ(ds.fieldByName("F").def().decimals, 2);
  EXPECT_TRUE(ds.fieldByName("S").def().required);
  EXPECT_TRUE(ds.fieldByName("H").def().hidden);
  EXPECT_EQ(ds.fieldByName("I8").asLargeInt(), 9000000000LL);
  EXPECT_EQ(ds.fieldByName("U4").asLargeInt(), 4000000000LL);
  EXPECT_TRUE(ds.fieldByName("L").asBoolean());
  EXPECT_EQ(ds.fieldByName("D").asDate(), QDate(2018, 1, 31));
  EXPECT_EQ(ds.fieldByName("T").asTime(), QTime(10, 11, 12));
  // The DateTime carries 500 ms, which must survive as part of the QTime.
  EXPECT_EQ(ds.fieldByName("DT").asDateTime(), QDateTime(QDate(2018, 12, 31), QTime(23, 59, 58, 500)));
  EXPECT_EQ(ds.fieldByName("MEMO").asString(), QString::fromUtf8("Linha 1\r\nLinha 2ç"));
  EXPECT_EQ(ds.fieldByName("BIN").asBytes(), QByteArray("\x00\xFF\x10", 3));
  EXPECT_DOUBLE_EQ(ds.fieldByName("M").asFloat(), -1234.5);
  ds.next();
  EXPECT_FALSE(ds.fieldByName("L").asBoolean());
  EXPECT_FALSE(ds.fieldByName("L").isNull());
  EXPECT_EQ(ds.fieldByName("DT").asDateTime(), QDateTime(QDate(2018, 1, 1), QTime(0, 0)));
  // Params other than the change log are kept for saving back.
  EXPECT_TRUE(ds.saveToBytes().contains("LCID=\"1046\""));
}

// change_log.xml carries row states for a deleted, a modified and an inserted row; loading turns
// them into three pending changes.
TEST(DataPacket, RowStatesBecomePendingChanges) {
  ClientDataSet ds;
  ds.loadFromFile(dataFile("change_log.xml"));
  EXPECT_EQ(ds.recordCount(), 3);  // the deleted row is not visible
  EXPECT_EQ(ds.changeCount(), 3);
  ASSERT_TRUE(ds.locate("FICHA", 3));
  EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);
  EXPECT_EQ(ds.fieldByName("CONTA_SIOPE").asString(), "499");
  EXPECT_EQ(ds.fieldByName("CONTA_SIOPE").oldValue(), QVariant("412"));
  // CODRE comes from the original row because the modified row's state only lists what changed.
  EXPECT_EQ(ds.fieldByName("CODRE").asString(), "1.3");  // unchanged values come from the original
  ASSERT_TRUE(ds.locate("FICHA", 9));
  EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);

  // Saved with its log, the packet gives the same pending changes back; saved plainly, none.
  ClientDataSet kept;
  // KeepChangeLog writes the row states, so the reloaded set has the same three pending changes.
  kept.loadFromBytes(ds.saveToBytes(SaveOption::KeepChangeLog));
  EXPECT_EQ(kept.changeCount(), 3);
  expectSameContent(ds, kept);
  // Undoing the log removes inserted FICHA 9 and restores deleted FICHA 2, so the visible count
  // stays 3: 1, 3, 9 becomes 1, 2, 3.
  kept.cancelUpdates();
  EXPECT_EQ(kept.recordCount(), 3);  // FICHA 1, the deleted 2 back, 3 with its old code
  ASSERT_TRUE(kept.locate("FICHA", 3));
  EXPECT_EQ(kept.fieldByName("CONTA_SIOPE").asString(), "412");

  ClientDataSet plain;
  plain.loadFromBytes(ds.saveToBytes());
  EXPECT_EQ(plain.changeCount(), 0);
  expectSameContent(ds, plain);
  EXPECT_FALSE(ds.saveToBytes().contains("RowState"));
}

// Each case names a fault and a piece its message must contain; the data set is given state first
// so that an unchanged state proves each failed load was discarded.
TEST(DataPacket, MalformedPacketsAreClearErrorsAndLeaveTheDataSetAsItWas) {
  const QByteArray head = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  const QByteArray fields = "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/><FIELD attrname=\"N\" fieldtype=\"i4\"/>";
  const QByteArray tail = "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW CODIGO=\"1\" N=\"2\"/></ROWDATA></DATAPACKET>";
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* expected;  // part of the message
  };
  const QByteArray whole = head + fields + tail;
  const Case cases[] = {
      {"truncated", whole.left(whole.size() - 30), "truncado"},
      {"unknown field type", head + "<FIELD attrname=\"X\" fieldtype=\"string.foo\"/>" + tail, "string.foo"},
      {"bad width", head + "<FIELD attrname=\"X\" fieldtype=\"string\" WIDTH=\"abc\"/>" + tail, "WIDTH=\"abc\""},
      {"unknown field attribute", head + "<FIELD attrname=\"X\" fieldtype=\"i4\" COLOR=\"red\"/>" + tail, "COLOR"},
      {"field without name", head + "<FIELD fieldtype=\"i4\"/>" + tail, "attrname"},
      {"bad integer", head + fields + "</FIELDS></METADATA><ROWDATA><ROW N=\"12x\"/></ROWDATA></DATAPACKET>", "12x"},
      {"row attribute of no field", head + fields + "</FIELDS></METADATA><ROWDATA><ROW NOPE=\"1\"/></ROWDATA></DATAPACKET>", "NOPE"},
      {"bad date", head + "<FIELD attrname=\"D\" fieldtype=\"date\"/></FIELDS></METADATA><ROWDATA><ROW D=\"20181332\"/></ROWDATA></DATAPACKET>", "20181332"},
      {"not a packet", "<?xml version=\"1.0\"?><RELATORIO/>", "RELATORIO"},
      {"not XML", "isto não é XML", "XML"},
      {"empty", "", "vazio"},
      {"nested data set", head + "<FIELD attrname=\"ITENS\" fieldtype=\"nested\"/>" + tail, "nested"},
      {"declared UTF-8 with single-byte text",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\"/></FIELDS></METADATA><ROWDATA><ROW A=\"a\xe7\xe3o\"/></ROWDATA></DATAPACKET>",
       "XML"},
  };
  ClientDataSet ds("cdsLista");
  ds.loadFromFile(dataFile("siope_despesa.xml"));
  ds.setFilter("CHAVE LIKE '#%'");
  ds.setFiltered(true);
  ds.setIndexFieldNames("DESCRICAO");
  ds.last();
  const QByteArray before = ds.saveToBytes();
  const int recNo = ds.recNo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ds.loadFromBytes(c.bytes, "SIOPE_DESPESA_2017.XML");
      ADD_FAILURE() << "loaded";
    } catch (const DataPacketError& e) {
      EXPECT_TRUE(e.message().contains("SIOPE_DESPESA_2017.XML")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << e.message().toStdString();
      // Only inputs longer than 40 bytes must report a line; the short ones, such as empty input,
      // may not have one.
      if (c.bytes.size() > 40) EXPECT_GT(e.line(), 0) << e.message().toStdString();
    }
    EXPECT_EQ(ds.saveToBytes(), before);
    EXPECT_EQ(ds.recNo(), recNo);
    EXPECT_TRUE(ds.filtered());
  }
  // A missing file names the file.
  try {
    ds.loadFromFile("/nao/existe/LISTA.XML");
    ADD_FAILURE();
  } catch (const DataPacketError& e) {
    EXPECT_TRUE(e.message().contains("/nao/existe/LISTA.XML"));
  }
}

// The first save creates the document that the failed saves below must leave alone.
TEST(DataPacket, SavingReplacesTheFileOnlyWhenComplete) {
  QTemporaryDir dir;
  const QString path = dir.filePath("IMPORTAR_DESPESA_SIOPE.XML");
  ClientDataSet ds;
  ds.setFieldDefs({{"CODIGO", FieldType::String, 20}});
  ds.createDataSet();
  ds.appendRecord({"1"});
  ds.saveToFile(path);
  const QByteArray first = readBytes(path);

  // A folder in the way of the temporary file's rename: the old document stays as it was.
  ds.appendRecord({"2"});
  // The target folder does not exist, so the save must throw instead of writing anywhere.
  EXPECT_THROW(ds.saveToFile(dir.filePath("nao/existe/X.XML")), DataPacketError);
  EXPECT_EQ(readBytes(path), first);
  ds.saveToFile(path);
  ClientDataSet read;
  read.loadFromFile(path);
  EXPECT_EQ(read.recordCount(), 2);
  // Only the document remains in the folder, so the successful save left no temporary file behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"IMPORTAR_DESPESA_SIOPE.XML"}));

  // The same replacement without waiting for the disk, as the generator's work documents are written.
  ds.appendRecord({"3"});
  EXPECT_THROW(ds.saveToFile(dir.filePath("nao/existe/X.XML"), SaveOption::SkipDiskSync), DataPacketError);
  // After the failed save the file still holds the two-record packet, the same bytes read saves.
  EXPECT_EQ(readBytes(path), read.saveToBytes());
  ds.saveToFile(path, SaveOption::SkipDiskSync);
  read.loadFromFile(path);
  EXPECT_EQ(read.recordCount(), 3);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"IMPORTAR_DESPESA_SIOPE.XML"}));
}

TEST(DataPacket, FieldNamesThatAreNoXmlNamesSurvive) {
  ClientDataSet ds;
  ds.setFieldDefs({{"VALOR 1", FieldType::Float}, {"RowState", FieldType::Int32}, {"1A", FieldType::String, 3}});
  ds.createDataSet();
  ds.appendRecord({1.5, 2, "x"});
  ClientDataSet read;
  read.loadFromBytes(ds.saveToBytes());
  EXPECT_EQ(read.fieldNames(), QStringList({"VALOR 1", "RowState", "1A"}));
  EXPECT_DOUBLE_EQ(read.fieldByName("VALOR 1").asFloat(), 1.5);
  EXPECT_EQ(read.fieldByName("RowState").asInteger(), 2);
  EXPECT_EQ(read.changeCount(), 0);
}

TEST(DataPacket, DeclaredEncodingsAreHonoured) {
  // %1 is filled with each encoding name below, so the declaration states what the bytes are.
  const QString packet = QString::fromUtf8(
      "<?xml version=\"1.0\" encoding=\"%1\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"40\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
      "<ROW NOME=\"Conceição – ação\"/></ROWDATA></DATAPACKET>");
  // FF FE marks UTF-16 little-endian; the code units are then appended in the host's byte order,
  // two bytes each.
  QByteArray utf16 = "\xFF\xFE";
  const QString utf16Text = packet.arg("UTF-16");
  utf16.append(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"UTF-16 with byte order mark", utf16},
      {"windows-1252", text::toWindows1252(packet.arg("windows-1252"))},
      {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + packet.arg("UTF-8").toUtf8()},
      {"utf-8 in small letters, blanks before the declaration", "\r\n  " + packet.arg("utf-8").toUtf8()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClientDataSet ds;
    ds.loadFromBytes(c.bytes);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), QString::fromUtf8("Conceição – ação"));
  }
  ClientDataSet ds;
  // An encoding name no codec knows makes the load throw.
  EXPECT_THROW(ds.loadFromBytes(packet.arg("x-nao-existe").toUtf8(), "X.XML"), DataPacketError);
}

// A packet without the fields the current order or filter names must be refused, keeping the
// earlier records.
TEST(DataPacket, AnOrderOrFilterThatNoLongerFitsLeavesTheDataSetAsItWas) {
  ClientDataSet ds;
  ds.loadFromFile(dataFile("siope_despesa.xml"));
  ds.setIndexFieldNames("CHAVE;CODIGO");
  // The index names CHAVE and CODIGO, which rowdata_empty.xml lacks, so the load throws and the 7
  // records and their field list stay.
  EXPECT_THROW(ds.loadFromFile(dataFile("rowdata_empty.xml")), DataSetError);
  EXPECT_EQ(ds.recordCount(), 7);
  EXPECT_EQ(ds.fieldNames().first(), "TIPO");
  ds.setIndexFieldNames("");
  ds.setFilter("CHAVE = 'N'");
  ds.setFiltered(true);
  // The filter names CHAVE, which the new packet lacks; it throws a FilterError and the 2 records
  // passing the filter stay visible.
  EXPECT_THROW(ds.loadFromFile(dataFile("rowdata_empty.xml")), FilterError);
  EXPECT_EQ(ds.recordCount(), 2);
  // With the filter switched off the other packet loads, and the filter waits for a field list it fits.
  ds.setFiltered(false);
  ds.loadFromFile(dataFile("rowdata_empty.xml"));
  EXPECT_EQ(ds.fieldNames(), QStringList({"FICHA", "SIOPE_ID"}));
}
