/*
 * Maps each grid column to a field index held in columns_, and each grid row to the data set's
 * record number minus one. The data set's signals keep views in step. contentAboutToChange and
 * contentChanged bracket a full model reset, and rowValuesChanged repaints one row. setData moves
 * the data set to the row, then edits, sets and posts the value. When the data set throws, setData
 * cancels the edit and reports the message through editRefused.
 */
#include "platform/dataset/DataSetModel.h"

DataSetModel::DataSetModel(ClientDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), ds_(dataSet) {
  refreshColumns();
  connect(ds_, &ClientDataSet::contentAboutToChange, this, [this] {
    // resetting_ stops a second beginResetModel when contentAboutToChange fires again before
    // contentChanged.
    if (resetting_) return;
    resetting_ = true;
    beginResetModel();
  });
  connect(ds_, &ClientDataSet::contentChanged, this, [this] {
    refreshColumns();
    // contentChanged can arrive without a contentAboutToChange before it. The reset is then begun
    // here, so that begin and end always pair.
    if (!resetting_) beginResetModel();
    resetting_ = false;
    endResetModel();
  });
  connect(ds_, &ClientDataSet::rowValuesChanged, this, [this](int row) {
    if (row >= 0 && !columns_.empty()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  });
}

void DataSetModel::refreshColumns() {
  columns_.clear();
  if (!ds_) return;
  // With no chosen names, every non-hidden field is shown in data-set order. A named list keeps
  // its own order, includes hidden fields, and drops names that fieldIndex does not find.
  if (chosen_.isEmpty()) {
    for (int i = 0; i < ds_->fieldCount(); ++i)
      if (!ds_->fields()[i].hidden) columns_.push_back(i);
    return;
  }
  for (const QString& name : chosen_) {
    const int f = ds_->fieldIndex(name);
    if (f >= 0) columns_.push_back(f);
  }
}

void DataSetModel::setColumns(const QStringList& fieldNames) {
  beginResetModel();
  chosen_ = fieldNames;
  refreshColumns();
  endResetModel();
}

void DataSetModel::setColumnTitle(const QString& fieldName, const QString& title) {
  titles_.insert(fieldName.toUpper(), title);
  if (!columns_.empty()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DataSetModel::setEditableFields(const QStringList& fieldNames) {
  editable_.clear();
  for (const QString& n : fieldNames) editable_ << n.toUpper();
  if (rowCount() > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int DataSetModel::fieldOfColumn(int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return -1;
  // A column whose stored field index is at or beyond the current field count gives -1. So does
  // every column once the data set is gone.
  return columns_[column] < (ds_ ? ds_->fieldCount() : 0) ? columns_[column] : -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !ds_ || !ds_->isActive()) return 0;
  return ds_->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  const int f = fieldOfColumn(index.column());
  if (!ds_ || f < 0 || index.row() >= rowCount()) return {};
  const FieldDef& def = ds_->fields()[f];
  switch (role) {
    case Qt::DisplayRole:
      return fieldtypes::displayText(ds_->valueAt(index.row(), f), def.type);
    case Qt::EditRole:
      return ds_->valueAt(index.row(), f);
    case Qt::TextAlignmentRole:
      if (fieldtypes::isNumeric(def.type)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers are numbered from 1.
  if (orientation == Qt::Vertical) return section + 1;
  const int f = fieldOfColumn(section);
  if (f < 0) return {};
  const QString& name = ds_->fields()[f].name;
  // Titles are looked up by upper-cased field name, falling back to the field name itself.
  return titles_.value(name.toUpper(), name);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  const int f = fieldOfColumn(index.column());
  if (f < 0) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A cell is editable only when its field was named in setEditableFields and the field is not
  // read-only.
  if (editable_.contains(ds_->fields()[f].name.toUpper()) && !ds_->fields()[f].readOnly) flags |= Qt::ItemIsEditable;
  return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= rowCount()) return false;
  const int f = fieldOfColumn(index.column());
  try {
    // setRecNo counts from 1, so grid row 0 is record 1. Any AppError from moving, editing,
    // converting or posting is caught below.
    ds_->setRecNo(index.row() + 1);
    ds_->edit();
    ds_->setValue(f, value);
    ds_->post();
    lastError_.clear();
    return true;
  } catch (const AppError& e) {
    // The edit is cancelled only when the data set is still in edit mode. The message is kept for
    // lastError.
    if (ds_->state() == ClientDataSet::State::Edit) ds_->cancel();
    lastError_ = e.message();
    emit editRefused(lastError_);
    return false;
  }
}
