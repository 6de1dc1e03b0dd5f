#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/reportengine/Pipeline.h"

// A row set for the reports of a big municipality: tens of thousands of rows of some sixty fields, most
// of them names repeated on every row of their group. Each field is kept as a column of its own kind:
// texts as a number into the field's list of distinct texts, numbers as plain numbers, anything else as
// it came; a value reads back with the type and value it was given (a null as a null). A report of
// 50,000 such rows holds some twenty megabytes where lists of QVariant held several hundred.
namespace report {

class CompactRowSet : public Pipeline {
 public:
  CompactRowSet(QString name, QStringList fields);
  ~CompactRowSet() override;

  QString name() const override { return name_; }
  QStringList fieldNames() const override { return fields_; }
  int rowCount() const override { return rows_; }
  QVariant value(int row, int field) const override;
  using Pipeline::value;

  // Appends a row, values in field order; a short row is null in its missing fields.
  void appendRow(const QVariantList& row);

 private:
  struct Column;
  QString name_;
  QStringList fields_;
  std::vector<std::unique_ptr<Column>> columns_;
  int rows_ = 0;
};

}  // namespace report
