#pragma once
#include <QString>

#include "platform/core/Outcomes.h"

// An error raised by the data-set layer. Texts the application exception handler recognises keep the
// platform's wording: "cds: Field 'X' not found", "Field 'X' must have a value", "Dataset not in edit or
// insert mode", "Cannot perform this operation on a closed dataset", "Cannot perform this operation on
// an empty dataset", "Key violation".
class DataSetError : public AppError {
 public:
  using AppError::AppError;
};

// A filter text that does not parse, or names a field the data set lacks. The message quotes the text.
class FilterError : public DataSetError {
 public:
  FilterError(const QString& message, QString filterText, int position)
      : DataSetError(message), filterText_(std::move(filterText)), position_(position) {}
  const QString& filterText() const { return filterText_; }
  int position() const { return position_; }  // 1-based character position, 0 when not tied to one

 private:
  QString filterText_;
  int position_;
};

// An XML data packet that cannot be read (or written): the message names the source and, when known,
// the line and column.
class DataPacketError : public DataSetError {
 public:
  DataPacketError(const QString& message, QString source, qint64 line = 0, qint64 column = 0)
      : DataSetError(message), source_(std::move(source)), line_(line), column_(column) {}
  const QString& source() const { return source_; }
  qint64 line() const { return line_; }
  qint64 column() const { return column_; }

 private:
  QString source_;
  qint64 line_;
  qint64 column_;
};
