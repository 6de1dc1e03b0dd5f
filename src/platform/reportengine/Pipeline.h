#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// A named source of report rows: what a report's data fields, totals and group breaks read. Field names
// are matched without regard to case.
namespace report {

class Pipeline {
 public:
  virtual ~Pipeline() = default;
  virtual QString name() const = 0;
  virtual QStringList fieldNames() const = 0;
  virtual int rowCount() const = 0;
  virtual QVariant value(int row, int field) const = 0;

  // -1 when the pipeline has no such field.
  int fieldIndex(const QString& fieldName) const;
  QVariant value(int row, const QString& fieldName) const;
};

// A plain row set (the rows of a query, or rows built by hand): field names plus one list of values per
// row, in field order. A short row reads as null in its missing fields.
class RowSetPipeline : public Pipeline {
 public:
  RowSetPipeline(QString name, QStringList fields, QList<QVariantList> rows = {});

  QString name() const override { return name_; }
  QStringList fieldNames() const override { return fields_; }
  int rowCount() const override { return int(rows_.size()); }
  QVariant value(int row, int field) const override;
  using Pipeline::value;

  void setRows(QList<QVariantList> rows) { rows_ = std::move(rows); }
  void appendRow(QVariantList row) { rows_.append(std::move(row)); }
  const QList<QVariantList>& rows() const { return rows_; }

 private:
  QString name_;
  QStringList fields_;
  QList<QVariantList> rows_;
};

std::shared_ptr<RowSetPipeline> makeRowSet(const QString& name, const QStringList& fields,
                                           QList<QVariantList> rows = {});

}  // namespace report
