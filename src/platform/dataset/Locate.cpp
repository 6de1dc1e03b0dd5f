// Located search: the first visible record, in the current order, whose key fields hold given values.
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/CharPadding.h"

namespace {

// An invalid QVariant and a null one both count as null.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// With one key field a single value is wrapped into a one-item list, unless it already is a list.
// With several fields the value must convert to a list of matching length, such as QVariantList{1,
// "A"}.
QVariantList valueList(const QVariant& values, size_t count) {
  if (count > 1 || values.typeId() == QMetaType::QVariantList || values.typeId() == QMetaType::QStringList)
    return values.toList();
  return QVariantList{values};
}

}  // namespace

// A null key matches only a null stored value. PartialKey applies to the last field alone and
// compares display text as a prefix, so key "12" finds "123". Other text fields compare without
// trailing padding, so "AB  " equals "AB".
bool ClientDataSet::matchesKey(const DataSetRecord& record, const std::vector<int>& fields, const QVariantList& keys,
                               LocateOptions options) const {
  const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (size_t i = 0; i < fields.size(); ++i) {
    const int f = fields[i];
    const QVariant& stored = record.values[f];
    const QVariant& key = keys[static_cast<qsizetype>(i)];
    if (isNull(key)) {
      if (!isNull(stored)) return false;
      continue;
    }
    if (isNull(stored)) return false;
    const bool partial = options.testFlag(LocateOption::PartialKey) && i + 1 == fields.size();
    const FieldType type = fields_[f].type;
    if (fieldtypes::isText(type) || partial) {
      const QString storedText = fieldtypes::displayText(stored, type);
      const QString keyText = key.toString();
      if (partial) {
        if (!storedText.startsWith(keyText, cs)) return false;
      } else if (fb::withoutPadding(storedText).compare(fb::withoutPadding(keyText), cs) != 0) {
        return false;
      }
      continue;
    }
    if (fieldtypes::compare(stored, key, type) != 0) return false;
  }
  return true;
}

bool ClientDataSet::locate(const QString& fieldList, const QVariant& values, LocateOptions options) {
  checkBrowseMode();
  const std::vector<int> fields = resolveFieldList(fieldList);
  if (fields.empty()) return false;
  QVariantList keys = valueList(values, fields.size());
  if (keys.size() != static_cast<qsizetype>(fields.size()))
    fail(QStringLiteral("Locate: %1 field(s) and %2 value(s)").arg(fields.size()).arg(keys.size()));
  // Keys of non-text fields take the field's type once (a text "0012" finds the integer 12).
  const bool partial = options.testFlag(LocateOption::PartialKey);
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& def = fields_[fields[i]];
    const bool partialHere = partial && i + 1 == fields.size();
    if (!fieldtypes::isText(def.type) && !partialHere) keys[static_cast<qsizetype>(i)] = fieldtypes::coerce(def, keys[static_cast<qsizetype>(i)]);
  }
  // Scans the visible records in their current order, so the first match in that order wins; the
  // cursor moves only on a match.
  for (int row = 0; row < static_cast<int>(view_.size()); ++row) {
    if (matchesKey(records_[view_[row]], fields, keys, options)) {
      setCursor(row);
      return true;
    }
  }
  return false;
}

// Unlike locate, a field/value count mismatch returns an invalid QVariant instead of failing, and
// the cursor stays put. One result field gives its value, several give a list.
QVariant ClientDataSet::lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const {
  requireActive();
  const std::vector<int> fields = resolveFieldList(keyFields);
  const std::vector<int> results = resolveFieldList(resultFields);
  QVariantList keys = valueList(keyValues, fields.size());
  if (fields.empty() || keys.size() != static_cast<qsizetype>(fields.size())) return {};
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& def = fields_[fields[i]];
    if (!fieldtypes::isText(def.type)) keys[static_cast<qsizetype>(i)] = fieldtypes::coerce(def, keys[static_cast<qsizetype>(i)]);
  }
  for (int index : view_) {
    const DataSetRecord& r = records_[index];
    if (!matchesKey(r, fields, keys, {})) continue;
    if (results.size() == 1) return r.values[results.front()];
    QVariantList out;
    for (int f : results) out << r.values[f];
    return out;
  }
  return {};
}
