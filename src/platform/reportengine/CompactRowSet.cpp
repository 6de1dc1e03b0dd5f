/*
 * Stores CompactRowSet values column by column. Each field's Column picks its storage from its
 * first non-null value: interned texts, or doubles or integers with a null flag beside them. If a
 * value of another type arrives, the whole column is rebuilt as plain QVariants. appendRow gives
 * every column exactly one value per row, so each column's row count stays equal to rows_. value
 * reads one column at one row, and out-of-range requests come back null.
 */
#include "platform/reportengine/CompactRowSet.h"

#include <QHash>
#include <cstdint>

namespace report {

// One field's values. The kind is the type of the first value that is not null; a later value of another
// type turns the column into plain values (what it held before is kept as it was given).
struct CompactRowSet::Column {
  // Empty moves to Text, Double, Integer or Plain at the first non-null value. A typed column
  // moves to Plain on the first mismatching value, and Plain never changes back.
  enum class Kind { Empty, Text, Double, Integer, Plain } kind = Kind::Empty;
  // Integer columns accept only values of exactly this type (Int followed by LongLong goes Plain),
  // and at() converts each value back to it.
  int typeId = 0;                        // Integer: the integer type the values came as
  // For example, "A", null, "B", "A" gives texts [A, B] and codes 1, 0, 2, 1.
  std::vector<std::uint32_t> codes;      // Text: 0 null, else 1 + index into texts
  std::vector<QString> texts;
  QHash<QString, std::uint32_t> textIndex;
  std::vector<double> doubles;           // Double
  std::vector<qint64> integers;          // Integer
  std::vector<bool> nulls;               // Double, Integer
  std::vector<QVariant> plain;           // Plain
  int rows = 0;                          // values held (Empty: nulls so far)

  // ULongLong, ULong and every other type not listed here start or become a Plain column.
  static bool isInteger(int id) {
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Short || id == QMetaType::UInt ||
           id == QMetaType::UShort || id == QMetaType::Long;
  }

  QVariant at(int row) const {
    // A row this column has not received reads as null.
    if (row >= rows) return {};
    switch (kind) {
      case Kind::Empty:
        return {};
      case Kind::Text: {
        const std::uint32_t code = codes[static_cast<size_t>(row)];
        return code == 0 ? QVariant() : QVariant(texts[code - 1]);
      }
      case Kind::Double:
        return nulls[static_cast<size_t>(row)] ? QVariant() : QVariant(doubles[static_cast<size_t>(row)]);
      case Kind::Integer: {
        if (nulls[static_cast<size_t>(row)]) return {};
        QVariant v(integers[static_cast<size_t>(row)]);
        v.convert(QMetaType(typeId));
        return v;
      }
      case Kind::Plain:
        return plain[static_cast<size_t>(row)];
    }
    return {};
  }

  // Every held value is read through at() before the typed storage is cleared, so earlier values
  // keep their own types and values.
  void toPlain() {
    std::vector<QVariant> values;
    values.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) values.push_back(at(r));
    codes = {};
    texts = {};
    textIndex = {};
    doubles = {};
    integers = {};
    nulls = {};
    plain = std::move(values);
    kind = Kind::Plain;
  }

  // Called at the first non-null value. The nulls counted so far become null placeholders; for
  // example, after two nulls a double starts doubles [0, 0] with nulls [true, true].
  void start(const QVariant& v) {
    const int id = v.typeId();
    const auto nullsSoFar = static_cast<size_t>(rows);
    if (id == QMetaType::QString) {
      kind = Kind::Text;
      codes.assign(nullsSoFar, 0);
    } else if (id == QMetaType::Double) {
      kind = Kind::Double;
      doubles.assign(nullsSoFar, 0.0);
      nulls.assign(nullsSoFar, true);
    } else if (isInteger(id)) {
      kind = Kind::Integer;
      typeId = id;
      integers.assign(nullsSoFar, 0);
      nulls.assign(nullsSoFar, true);
    } else {
      kind = Kind::Plain;
      plain.assign(nullsSoFar, QVariant());
    }
  }

  void append(const QVariant& v) {
    const bool isNull = v.isNull();
    if (kind == Kind::Empty) {
      if (isNull) {
        ++rows;
        return;
      }
      start(v);
    }
    if (!isNull) {
      const int id = v.typeId();
      // Plain takes any type. Nulls never force a conversion.
      const bool fits = (kind == Kind::Text && id == QMetaType::QString) ||
                        (kind == Kind::Double && id == QMetaType::Double) ||
                        (kind == Kind::Integer && id == typeId) || kind == Kind::Plain;
      if (!fits) toPlain();
    }
    switch (kind) {
      case Kind::Empty:
        break;
      case Kind::Text: {
        if (isNull) {
          codes.push_back(0);
          break;
        }
        const QString text = v.toString();
        auto it = textIndex.constFind(text);
        if (it == textIndex.constEnd()) {
          texts.push_back(text);
          // The stored code is the 1-based position just pushed, which keeps 0 free for null.
          it = textIndex.insert(text, static_cast<std::uint32_t>(texts.size()));
        }
        codes.push_back(it.value());
        break;
      }
      case Kind::Double:
        doubles.push_back(isNull ? 0.0 : v.toDouble());
        nulls.push_back(isNull);
        break;
      case Kind::Integer:
        integers.push_back(isNull ? 0 : v.toLongLong());
        nulls.push_back(isNull);
        break;
      case Kind::Plain:
        plain.push_back(v);
        break;
    }
    // Counted for every kind; an Empty column counts its nulls in the early return above.
    ++rows;
  }
};

CompactRowSet::CompactRowSet(QString name, QStringList fields) : name_(std::move(name)), fields_(std::move(fields)) {
  for (qsizetype i = 0; i < fields_.size(); ++i) columns_.push_back(std::make_unique<Column>());
}

CompactRowSet::~CompactRowSet() = default;

QVariant CompactRowSet::value(int row, int field) const {
  if (row < 0 || row >= rows_ || field < 0 || field >= int(columns_.size())) return {};
  return columns_[static_cast<size_t>(field)]->at(row);
}

void CompactRowSet::appendRow(const QVariantList& row) {
  // Missing trailing values are appended as nulls, and values past the last field are ignored.
  for (size_t c = 0; c < columns_.size(); ++c)
    columns_[c]->append(static_cast<qsizetype>(c) < row.size() ? row[static_cast<qsizetype>(c)] : QVariant());
  ++rows_;
}

}  // namespace report
