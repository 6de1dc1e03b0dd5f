#pragma once
#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/dataset/FieldDef.h"
#include "platform/dataset/FilterParser.h"

// A filter bound to the fields of a data set: field names resolved to positions once, literal values
// converted to the type of the field they are compared with, LIKE patterns prepared. Evaluating a
// record then touches only its values.
//
// Semantics, as in SQL: a comparison with a null value is unknown, and a record passes only when the
// whole condition is true (so NOT (X = 'a') does not pass a null X). Texts compare ignoring trailing
// blanks (a CHAR value "2  " equals '2'); LIKE takes % (any run) and _ (one character) and also matches
// a blank-padded value whose text without the padding matches. Case matters unless the filter is case
// insensitive. A text compared with a number, date or boolean is read as one.
class CompiledFilter {
 public:
  // Throws FilterError naming the expression for an unknown field or an expression that is not a
  // condition (e.g. "CODIGO" alone, unless CODIGO is a boolean field).
  CompiledFilter(const FilterNode& root, const QString& expression, const FieldDefs& fields, bool caseInsensitive);
  ~CompiledFilter();
  CompiledFilter(const CompiledFilter&) = delete;
  CompiledFilter& operator=(const CompiledFilter&) = delete;

  bool matches(const std::vector<QVariant>& values) const;

  struct Node;

 private:
  std::unique_ptr<Node> root_;
  bool caseInsensitive_;
};

// SQL LIKE on texts: % any run of characters, _ exactly one.
bool likeMatch(QStringView text, QStringView pattern, bool caseInsensitive);
