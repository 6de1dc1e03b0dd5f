/*
 * Implements the Field handle. Each method reaches into the data set by the handle's index, so the
 * current record, or the edit buffer, decides what is read. The typed reads pass the stored value
 * through fieldtypes::coerce with a temporary definition of the target type. They therefore follow
 * the same conversion rules as setValue and throw the same errors.
 */
#include "platform/dataset/StoredText.h"
#include "platform/dataset/Field.h"

#include <cmath>

#include "platform/dataset/ClientDataSet.h"
#include "platform/text/Windows1252.h"

const FieldDef& Field::def() const { return ds_->fields_[index_]; }

QVariant Field::value() const { return ds_->value(index_); }

QVariant Field::oldValue() const { return ds_->oldValue(index_); }

bool Field::isNull() const {
  const QVariant& v = ds_->currentValue(index_);
  return !v.isValid() || v.isNull();
}

void Field::setValue(const QVariant& value) { ds_->setValue(index_, value); }

QString Field::asString() const {
  const QVariant& v = ds_->currentValue(index_);
  // Stored text is returned as it is; any other value gets the display text of the field's type.
  if (const QString* s = storedText(v)) return *s;
  return fieldtypes::displayText(v, type());
}

namespace {

bool nullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Reads the stored value as a value of another field type: the conversion rules of setValue.
QVariant as(const QVariant& v, const QString& name, FieldType type) {
  // The temporary definition carries the field's name, so a range error from coerce names this
  // field.
  FieldDef target(name, type);
  return fieldtypes::coerce(target, v);
}

}  // namespace

int Field::asInteger() const {
  const QVariant& v = ds_->currentValue(index_);
  if (nullValue(v)) return 0;
  const QVariant n = as(v, name(), FieldType::Int32);
  // coerce gives an invalid variant for blank text, and that reads as 0 here.
  return n.isValid() ? n.toInt() : 0;
}

qint64 Field::asLargeInt() const {
  const QVariant& v = ds_->currentValue(index_);
  if (nullValue(v)) return 0;
  const QVariant n = as(v, name(), FieldType::Int64);
  return n.isValid() ? n.toLongLong() : 0;
}

double Field::asFloat() const {
  const QVariant& v = ds_->currentValue(index_);
  if (nullValue(v)) return 0.0;
  const QVariant n = as(v, name(), FieldType::Float);
  return n.isValid() ? n.toDouble() : 0.0;
}

bool Field::asBoolean() const {
  const QVariant& v = ds_->currentValue(index_);
  if (nullValue(v)) return false;
  const QVariant b = as(v, name(), FieldType::Boolean);
  // Blank text gives an invalid variant, which reads as false.
  return b.isValid() && b.toBool();
}

QDate Field::asDate() const {
  const QVariant& v = ds_->currentValue(index_);
  if (nullValue(v)) return {};
  return as(v, name(), FieldType::Date).toDate();
}

QDateTime Field::asDateTime() const {
  const QVariant& v = ds_->currentValue(index_);
  if (nullValue(v)) return {};
  return as(v, name(), FieldType::DateTime).toDateTime();
}

QTime Field::asTime() const {
  const QVariant& v = ds_->currentValue(index_);
  if (nullValue(v)) return {};
  return as(v, name(), FieldType::Time).toTime();
}

QByteArray Field::asBytes() const {
  const QVariant& v = ds_->currentValue(index_);
  if (nullValue(v)) return {};
  // Bytes are returned as stored; any other value is its asString text in UTF-8.
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  return asString().toUtf8();
}
