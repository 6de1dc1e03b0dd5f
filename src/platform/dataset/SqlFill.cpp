// Filling a client data set from a SELECT: the query's columns become typed fields, its rows records.
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/CharPadding.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"

namespace {

// Firebird through QIBASE always talks UTF8: text lengths come in bytes (4 per character) and CHAR
// values arrive padded to that byte length.
FieldDef fieldOf(const QSqlField& column, bool bytesPerCharIsFour) {
  // Maps the driver's metatype to a field type. A QString column of reported length 40 with four
  // bytes per character gives size 10, and an unknown length gives size 0.
  FieldDef def;
  def.name = column.name();
  const int length = column.length();
  const int precision = column.precision();
  switch (column.metaType().id()) {
    case QMetaType::QString:
      def.type = FieldType::String;
      def.size = length > 0 ? (bytesPerCharIsFour ? std::max(1, length / 4) : length) : 0;
      break;
    case QMetaType::Short:
    case QMetaType::UShort:
      def.type = FieldType::Int16;
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
      // An Int column reported with length 2 is treated as Int16.
      def.type = length == 2 ? FieldType::Int16 : FieldType::Int32;
      break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      def.type = FieldType::Int64;
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      if (precision > 0) {  // NUMERIC/DECIMAL with a scale
        def.type = FieldType::Bcd;
        def.decimals = precision;
        // 18 is used when the driver reports no length.
        def.size = length > 0 ? length : 18;
      } else {
        def.type = FieldType::Float;
      }
      break;
    case QMetaType::Bool:
      def.type = FieldType::Boolean;
      break;
    case QMetaType::QDate:
      def.type = FieldType::Date;
      break;
    case QMetaType::QTime:
      def.type = FieldType::Time;
      break;
    case QMetaType::QDateTime:
      def.type = FieldType::DateTime;
      break;
    case QMetaType::QByteArray:
      // A text blob reports its character set where other columns report a scale.
      def.type = precision > 0 ? FieldType::Memo : FieldType::Blob;
      // Only binary blobs get a subtype.
      if (def.type == FieldType::Blob) def.subtype = QStringLiteral("Binary");
      break;
    default:
      // Any other metatype becomes a String field.
      def.type = FieldType::String;
      break;
  }
  return def;
}

// Converts a non-null driver value to the Qt type its field type stores; loadFromQuery never calls
// it for nulls.
QVariant storedValue(const FieldDef& def, const QVariant& v) {
  switch (def.type) {
    case FieldType::String:
      // The driver's extra padding goes: a CHAR(5) value is 5 characters.
      return fb::cutToWidth(v.toString(), def.size);
    case FieldType::Memo:
      // Memo bytes are decoded as UTF-8.
      return v.typeId() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(v.toByteArray())) : QVariant(v.toString());
    case FieldType::Int16:
    case FieldType::Int32:
      return QVariant(v.toInt());
    case FieldType::Int64:
      return QVariant::fromValue<qlonglong>(v.toLongLong());
    case FieldType::Float:
    case FieldType::Bcd:
      return QVariant(v.toDouble());
    case FieldType::Boolean:
      return QVariant(v.toBool());
    case FieldType::Date:
      // A Date field delivered as a date-time keeps only the date.
      return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : QVariant(v.toDate());
    case FieldType::Time:
      return QVariant(v.toTime());
    case FieldType::DateTime:
      return QVariant(v.toDateTime());
    case FieldType::Blob:
      return QVariant(v.toByteArray());
    default:
      return v;
  }
}

}  // namespace

void ClientDataSet::loadFromQuery(QSqlQuery& query) {
  if (!query.isActive()) fail(QStringLiteral("The query has not been executed"));
  const QSqlRecord columns = query.record();
  // The four-bytes-per-character division applies only to the Interbase driver.
  const bool fourBytes = query.driver() && query.driver()->dbmsType() == QSqlDriver::Interbase;
  DataSetContent content;
  for (int i = 0; i < columns.count(); ++i) {
    FieldDef def = fieldOf(columns.field(i), fourBytes);
    // Two columns of one name: the second becomes NAME_1, as a data set cannot hold both.
    QString name = def.name;
    // Suffixes are tried from 1 upward until no earlier field has the name, in any case: columns
    // ID, ID, ID become ID, ID_1, ID_2.
    for (int n = 1;; ++n) {
      bool clash = false;
      for (const FieldDef& other : content.fields)
        if (other.name.compare(name, Qt::CaseInsensitive) == 0) clash = true;
      if (!clash) break;
      name = def.name + QStringLiteral("_%1").arg(n);
    }
    def.name = name;
    content.fields.append(def);
  }
  const int count = static_cast<int>(content.fields.size());
  while (query.next()) {
    DataSetRecord record;
    // One slot per field; a null column keeps an invalid QVariant.
    record.values.resize(count);
    for (int i = 0; i < count; ++i)
      if (!query.isNull(i)) record.values[i] = storedValue(content.fields[i], query.value(i));
    content.records.push_back(std::move(record));
  }
  // Errors from next() are checked after the loop. Until adopt, the content is built aside, so a
  // failed query leaves the data set and any pending edit untouched.
  if (query.lastError().isValid()) throw DatabaseError::from(query.lastError(), query.lastQuery().left(200));
  if (isActive() && (state_ == State::Edit || state_ == State::Insert)) cancel();
  adopt(std::move(content));
}

void ClientDataSet::loadRecords(const FieldDefs& fields, std::vector<std::vector<QVariant>>&& rows) {
  DataSetContent content;
  content.fields = fields;
  content.records.reserve(rows.size());
  for (std::vector<QVariant>& values : rows) {
    // A bad row throws before adopt, so the data set stays as it was.
    if (values.size() != static_cast<size_t>(fields.size())) fail(QStringLiteral("A record does not have one value per field"));
    DataSetRecord record;
    record.values = std::move(values);
    content.records.push_back(std::move(record));
  }
  // On success the caller's rows are consumed and the vector is left empty.
  rows.clear();
  if (isActive() && (state_ == State::Edit || state_ == State::Insert)) cancel();
  adopt(std::move(content));
}

namespace {

// Prepares a forward-only query; exec is left to the caller so values can be bound first.
QSqlQuery run(QSqlDatabase db, const QString& sql) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.prepare(sql)) throw DatabaseError::from(query.lastError(), sql.left(200));
  return query;
}

}  // namespace

void ClientDataSet::loadFromSql(QSqlDatabase db, const QString& sql, const QVariantList& values) {
  QSqlQuery query = fb::execForwardOnly(db, sql, values);
  loadFromQuery(query);
}

void ClientDataSet::loadFromSql(QSqlDatabase db, const QString& sql, const QVariantMap& namedValues) {
  fb::notifyStatement(db, sql, {}, namedValues);
  QSqlQuery query = run(db, sql);
  for (auto it = namedValues.begin(); it != namedValues.end(); ++it)
    query.bindValue(it.key().startsWith(u':') ? it.key() : u':' + it.key(), it.value());
  if (!query.exec()) throw DatabaseError::from(query.lastError(), sql.left(200));
  loadFromQuery(query);
}
