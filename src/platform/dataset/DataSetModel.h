#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include "platform/dataset/ClientDataSet.h"

// A table model over a client data set for grids: one row per visible record (in the data set's filter
// and order), one column per chosen field. Only the fields the caller names are editable; an edit goes
// through the data set (edit, set value, post), so it lands in its change log.
class DataSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit DataSetModel(ClientDataSet* dataSet, QObject* parent = nullptr);

  // Fields shown, in this order; empty (the default): every field that is not hidden.
  void setColumns(const QStringList& fieldNames);
  void setColumnTitle(const QString& fieldName, const QString& title);
  void setEditableFields(const QStringList& fieldNames);
  // The data set's field index of a column; -1 when the column does not exist (or its field is gone).
  int fieldOfColumn(int column) const;
  // The text of the last refused edit (conversion error, required field...), empty after a good one.
  const QString& lastError() const { return lastError_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  void editRefused(const QString& message);

 private:
  void refreshColumns();

  QPointer<ClientDataSet> ds_;
  QStringList chosen_;
  QStringList editable_;
  QHash<QString, QString> titles_;  // upper-case field name -> title
  std::vector<int> columns_;        // field indexes
  QString lastError_;
  bool resetting_ = false;
};
