#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include "platform/dataset/FieldDef.h"

class ClientDataSet;

// A handle on one field of a data set: reads and writes the value of the field in the current record
// (the edit buffer while editing or inserting). Cheap to copy; valid as long as the data set lives and
// its field list is not replaced.
//
//   ds.fieldByName("CODIGO").asString()
//   ds.edit(); ds.fieldByName("CONTA_SIOPE").setValue("4111"); ds.post();
class Field {
 public:
  Field(ClientDataSet* dataSet, int index) : ds_(dataSet), index_(index) {}

  int index() const { return index_; }
  const FieldDef& def() const;
  const QString& name() const { return def().name; }
  FieldType type() const { return def().type; }
  int size() const { return def().size; }

  // The value in storage form (see FieldDef.h); invalid when null.
  QVariant value() const;
  // The value before the first change still in the change log (the current value when unchanged, null
  // for a pending insert).
  QVariant oldValue() const;
  bool isNull() const;

  // Stores a value, converted to the field's type. The data set must be in edit or insert mode.
  void setValue(const QVariant& value);
  void clear() { setValue(QVariant()); }
  void setAsString(const QString& text) { setValue(text); }

  // Typed reads. Null gives "", 0, 0.0, false, an invalid date. Texts are returned as stored (blank
  // padding of CHAR columns included). Conversions that fail throw ConversionError.
  QString asString() const;
  int asInteger() const;
  qint64 asLargeInt() const;
  double asFloat() const;
  bool asBoolean() const;
  QDate asDate() const;
  QDateTime asDateTime() const;
  QTime asTime() const;
  QByteArray asBytes() const;

 private:
  ClientDataSet* ds_;
  int index_;
};
