/*
 * Compiles a parsed filter tree against a data set's field definitions, then tests rows against it
 * using three-valued logic (True, False, Unknown). Binder copies each FilterNode into an internal
 * Node. It resolves field names to column indexes, rejects non-condition operands of AND, OR and
 * NOT and at the root, and converts text literals compared with non-text fields ahead of time.
 * Evaluator keeps a reference to one row of stored values and walks the Node tree, turning each
 * operand into a tagged Value. A null operand makes a comparison Unknown, and matches accepts a
 * row only when the root yields True.
 */
#include "platform/dataset/StoredText.h"
#include "platform/dataset/FilterEval.h"

#include <QDateTime>
#include <cmath>

#include "platform/dataset/DataSetError.h"
#include "platform/db/CharPadding.h"

namespace {

// Unknown stands for SQL-style null logic: it is what any comparison with a null operand gives,
// and NOT leaves it unchanged.
enum class Tri : quint8 { False, True, Unknown };

// Tagged operand used during evaluation; only the member matching t is meaningful (s for Text, b
// for Boolean, n for Number and Temporal), and a default-constructed Value is Null.
struct Value {
  enum class T : quint8 { Null, Text, Number, Boolean, Temporal };
  T t = T::Null;
  bool b = false;
  double n = 0;  // Number; Temporal: milliseconds (dates count days from the Julian epoch)
  QString s;

  static Value text(QString v) {
    Value x;
    x.t = T::Text;
    x.s = std::move(v);
    return x;
  }
  static Value number(double v) {
    Value x;
    x.t = T::Number;
    x.n = v;
    return x;
  }
  static Value boolean(bool v) {
    Value x;
    x.t = T::Boolean;
    x.b = v;
    return x;
  }
  static Value temporal(double v) {
    Value x;
    x.t = T::Temporal;
    x.n = v;
    return x;
  }
};

constexpr double kMsPerDay = 86400000.0;

// Dates and date-times share one scale so they compare directly: 2000-01-01 is Julian day 2451545,
// giving 2451545 * 86400000 ms, and at 12:00 another 43200000 ms is added.
double temporalOf(const QDate& d, const QTime& t) {
  return static_cast<double>(d.toJulianDay()) * kMsPerDay + (t.isValid() ? t.msecsSinceStartOfDay() : 0);
}

// An invalid or null variant becomes Null. Time values keep only milliseconds since midnight, with
// no day part. Types not handled here, such as Blob, fall back to their display text.
Value fromStored(const QVariant& v, FieldType type) {
  if (!v.isValid() || v.isNull()) return {};
  if (fieldtypes::isText(type)) {
    // Uses the held text through storedText when it yields a pointer, and otherwise converts the
    // variant with toString.
    if (const QString* s = storedText(v)) return Value::text(*s);
    return Value::text(v.toString());
  }
  if (fieldtypes::isNumeric(type)) return Value::number(v.toDouble());
  switch (type) {
    case FieldType::Boolean: return Value::boolean(v.toBool());
    case FieldType::Date: return Value::temporal(temporalOf(v.toDate(), QTime()));
    case FieldType::DateTime: {
      const QDateTime d = v.toDateTime();
      return Value::temporal(temporalOf(d.date(), d.time()));
    }
    case FieldType::Time: return Value::temporal(v.toTime().msecsSinceStartOfDay());
    default: return Value::text(fieldtypes::displayText(v, type));
  }
}

// Renders a Value as text for text comparisons, LIKE, string functions and concatenation; Null
// renders as an empty text.
QString textOf(const Value& v) {
  switch (v.t) {
    case Value::T::Text: return v.s;
    case Value::T::Number: return fieldtypes::displayText(QVariant(v.n), FieldType::Float);
    case Value::T::Boolean: return v.b ? QStringLiteral("True") : QStringLiteral("False");
    case Value::T::Temporal: {
      // floor splits the millisecond count into whole days and the remainder; a remainder of 0
      // prints the date alone, matching displayText's rule of leaving out midnight.
      const auto days = static_cast<qint64>(std::floor(v.n / kMsPerDay));
      const auto ms = static_cast<int>(v.n - days * kMsPerDay);
      const QDate d = QDate::fromJulianDay(days);
      if (ms == 0) return d.toString(QStringLiteral("dd/MM/yyyy"));
      return d.toString(QStringLiteral("dd/MM/yyyy ")) + QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("hh:mm:ss"));
    }
    case Value::T::Null: break;
  }
  return {};
}

// Reads a text as the kind of value it is compared with; Null when it is not one.
Value convertText(const QString& text, Value::T target) {
  switch (target) {
    case Value::T::Number: {
      const auto d = fieldtypes::parseNumber(text);
      return d ? Value::number(*d) : Value{};
    }
    case Value::T::Boolean: {
      const QString t = text.trimmed().toUpper();
      // Only these exact upper-cased spellings count as booleans; any other text gives Null, so
      // the caller falls back to comparing texts.
      if (t == u"TRUE" || t == u"T" || t == u"S" || t == u"Y") return Value::boolean(true);
      if (t == u"FALSE" || t == u"F" || t == u"N") return Value::boolean(false);
      return {};
    }
    case Value::T::Temporal: {
      const QString t = text.trimmed();
      // A plain date is tried first; then date-times in the listed formats, and last bare times,
      // which give milliseconds since midnight like stored Time values.
      const QDate d = fieldtypes::parseDate(t);
      if (d.isValid()) return Value::temporal(temporalOf(d, QTime()));
      for (const char* format : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid()) return Value::temporal(temporalOf(dt.date(), dt.time()));
      }
      for (const char* format : {"hh:mm:ss", "hh:mm"}) {
        const QTime tm = QTime::fromString(t, QLatin1String(format));
        if (tm.isValid()) return Value::temporal(tm.msecsSinceStartOfDay());
      }
      return {};
    }
    default: return Value::text(text);
  }
}

// Padding is removed from both sides before comparing, and the result is reduced to -1, 0 or 1 so
// fromOrder can test its sign.
int compareTexts(QStringView a, QStringView b, bool ci) {
  const int c = fb::withoutPadding(a).compare(fb::withoutPadding(b), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <typename T>
int threeWay(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// nullopt: unknown (a null operand).
std::optional<int> compareValues(const Value& a, const Value& b, bool ci) {
  // A null operand on either side makes the order unknown, which callers turn into Tri::Unknown.
  if (a.t == Value::T::Null || b.t == Value::T::Null) return std::nullopt;
  if (a.t == b.t) {
    switch (a.t) {
      case Value::T::Text: return compareTexts(a.s, b.s, ci);
      case Value::T::Boolean: return threeWay(a.b, b.b);
      default: return threeWay(a.n, b.n);
    }
  }
  // Mixed kinds with a text side: the text is read as the other side's kind. For example '10'
  // against 9 becomes 10 against 9 and gives 1. When the text cannot be read that way, as with
  // 'abc' against 9, both sides are compared as texts ("abc" against "9").
  if (a.t == Value::T::Text || b.t == Value::T::Text) {
    const bool textLeft = a.t == Value::T::Text;
    const Value& other = textLeft ? b : a;
    const Value converted = convertText(textLeft ? a.s : b.s, other.t);
    if (converted.t != Value::T::Null) return textLeft ? compareValues(converted, other, ci) : compareValues(other, converted, ci);
    return compareTexts(textOf(a), textOf(b), ci);
  }
  // A boolean against a number or temporal counts True as 1 and False as 0; any remaining mix,
  // such as number against temporal, compares the raw n values.
  if (a.t == Value::T::Boolean || b.t == Value::T::Boolean) {
    const double x = a.t == Value::T::Boolean ? (a.b ? 1 : 0) : a.n;
    const double y = b.t == Value::T::Boolean ? (b.b ? 1 : 0) : b.n;
    return threeWay(x, y);
  }
  return threeWay(a.n, b.n);
}

// Case folding applies only when ci is set; otherwise characters must be identical.
bool charEquals(QChar a, QChar b, bool ci) {
  if (a == b) return true;
  return ci && a.toCaseFolded() == b.toCaseFolded();
}

}  // namespace

// % matches any run of characters (including none) and _ matches exactly one. On a mismatch the
// scan goes back to just after the last % and retries one text position further on. Example:
// "abxc" against "a%c" fails on b and on x, then matches c at position 3 and returns true.
bool likeMatch(QStringView text, QStringView pattern, bool ci) {
  // Greedy match with backtracking to the last %: linear for the usual 'abc%' and '%abc%' patterns.
  qsizetype t = 0, p = 0, starP = -1, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == u'%') {
      starP = ++p;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == u'_' || charEquals(pattern[p], text[t], ci))) {
      ++p;
      ++t;
    } else if (starP >= 0) {
      p = starP;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'%') ++p;
  return p == pattern.size();
}

// Bound form of a FilterNode. field is a column index into the evaluated row, and is valid only
// for Field nodes. Compare and Like hold two children, and In holds the subject followed by the
// listed values.
struct CompiledFilter::Node {
  FilterNode::Kind kind = FilterNode::Kind::Literal;
  FilterNode::Op op = FilterNode::Op::None;
  bool negated = false;
  int field = -1;
  FieldType fieldType = FieldType::String;
  QString function;
  Value literal;
  std::vector<Node> children;

  bool isTextField() const { return kind == FilterNode::Kind::Field && fieldtypes::isText(fieldType); }
  bool isTextLiteral() const { return kind == FilterNode::Kind::Literal && literal.t == Value::T::Text; }
};

namespace {

using Node = CompiledFilter::Node;

// The Value kind a field's stored values evaluate to; Blob is treated as text, and Date, Time and
// DateTime are temporal.
Value::T kindOfField(FieldType type) {
  if (fieldtypes::isText(type) || type == FieldType::Blob) return Value::T::Text;
  if (fieldtypes::isNumeric(type)) return Value::T::Number;
  if (type == FieldType::Boolean) return Value::T::Boolean;
  return Value::T::Temporal;
}

// A node may stand where a condition is required only if it can yield a boolean: a logical or
// comparison node, a boolean or null literal, or a Boolean field. Functions, arithmetic and
// negation never qualify.
bool isCondition(const Node& n) {
  switch (n.kind) {
    case FilterNode::Kind::Compare:
    case FilterNode::Kind::Like:
    case FilterNode::Kind::IsNull:
    case FilterNode::Kind::In:
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or:
    case FilterNode::Kind::Not:
      return true;
    case FilterNode::Kind::Literal:
      return n.literal.t == Value::T::Boolean || n.literal.t == Value::T::Null;
    case FilterNode::Kind::Field:
      return n.fieldType == FieldType::Boolean;
    default:
      return false;
  }
}

// Holds references to the expression and the field list, so both must outlive it; it is only used
// inside the CompiledFilter constructor.
class Binder {
 public:
  Binder(const QString& expression, const FieldDefs& fields) : expression_(expression), fields_(fields) {}

  Node bind(const FilterNode& src) {
    Node n;
    n.kind = src.kind;
    n.op = src.op;
    n.negated = src.negated;
    switch (src.kind) {
      case FilterNode::Kind::Literal:
        switch (src.literalType) {
          case FilterNode::LiteralType::Text: n.literal = Value::text(src.text); break;
          case FilterNode::LiteralType::Number: n.literal = Value::number(src.number); break;
          case FilterNode::LiteralType::Boolean: n.literal = Value::boolean(src.boolean); break;
          case FilterNode::LiteralType::Null: break;
        }
        return n;
      case FilterNode::Kind::Field: {
        for (int i = 0; i < fields_.size(); ++i) {
          // Field names match case-insensitively, and the first matching definition wins; an
          // unknown name throws FilterError at the node's position.
          if (fields_[i].name.compare(src.text, Qt::CaseInsensitive) == 0) {
            n.field = i;
            n.fieldType = fields_[i].type;
            return n;
          }
        }
        throw FilterError(filterErrorMessage(expression_, QStringLiteral("campo '%1' não existe").arg(src.text), src.position),
                          expression_, src.position);
      }
      case FilterNode::Kind::Function:
        n.function = src.text;
        break;
      default:
        break;
    }
    // Children are bound first, so the checks and literal conversion below see resolved field
    // types.
    for (const auto& child : src.children) n.children.push_back(bind(*child));
    if (src.kind == FilterNode::Kind::And || src.kind == FilterNode::Kind::Or || src.kind == FilterNode::Kind::Not) {
      for (const Node& child : n.children) requireCondition(child, src);
    }
    if (src.kind == FilterNode::Kind::Compare || src.kind == FilterNode::Kind::In) convertLiterals(n);
    return n;
  }

  void requireCondition(const Node& n, const FilterNode& at) const {
    if (!isCondition(n))
      throw FilterError(filterErrorMessage(expression_, QStringLiteral("esperada uma condição"), at.position), expression_,
                        at.position);
  }

 private:
  // A text literal compared with a field of another kind is read once, here, as that kind.
  static void convertLiterals(Node& n) {
    // With a literal on the left and a field on the right (as in '01/02/2020' < DateField), the
    // left literal is converted. Otherwise every child after a leading field is converted, which
    // covers the right side of a comparison and every IN list item.
    const Node& subject = n.children[0];
    if (n.kind == FilterNode::Kind::Compare && subject.kind != FilterNode::Kind::Field &&
        n.children[1].kind == FilterNode::Kind::Field) {
      convertAgainst(n.children[0], n.children[1]);
      return;
    }
    if (subject.kind != FilterNode::Kind::Field) return;
    for (size_t i = 1; i < n.children.size(); ++i) convertAgainst(n.children[i], subject);
  }

  static void convertAgainst(Node& literal, const Node& field) {
    if (!literal.isTextLiteral()) return;
    const Value::T target = kindOfField(field.fieldType);
    if (target == Value::T::Text) return;
    const Value converted = convertText(literal.literal.s, target);
    // When the text cannot be read as the field's kind, the literal stays text and compareValues
    // falls back to a text comparison for each row.
    if (converted.t != Value::T::Null) literal.literal = converted;
  }

  const QString& expression_;
  const FieldDefs& fields_;
};

class Evaluator {
 public:
  // row must be laid out like the FieldDefs given to the constructor, since field indexes from
  // binding are used on it without bounds checks.
  Evaluator(const std::vector<QVariant>& row, bool ci) : row_(row), ci_(ci) {}

  Tri condition(const Node& n) const {
    switch (n.kind) {
      // Kleene logic: False on either side wins even if the other is Unknown, and the right side
      // is skipped when the left is already False.
      case FilterNode::Kind::And: {
        const Tri a = condition(n.children[0]);
        if (a == Tri::False) return Tri::False;
        const Tri b = condition(n.children[1]);
        if (b == Tri::False) return Tri::False;
        return (a == Tri::True && b == Tri::True) ? Tri::True : Tri::Unknown;
      }
      case FilterNode::Kind::Or: {
        const Tri a = condition(n.children[0]);
        if (a == Tri::True) return Tri::True;
        const Tri b = condition(n.children[1]);
        if (b == Tri::True) return Tri::True;
        return (a == Tri::False && b == Tri::False) ? Tri::False : Tri::Unknown;
      }
      case FilterNode::Kind::Not: return negate(condition(n.children[0]));
      case FilterNode::Kind::Compare: return compare(n);
      case FilterNode::Kind::Like: {
        const Tri r = like(n);
        return n.negated ? negate(r) : r;
      }
      // IS NULL never yields Unknown; negated turns it into IS NOT NULL.
      case FilterNode::Kind::IsNull: {
        const bool isNull = value(n.children[0]).t == Value::T::Null;
        return (isNull != n.negated) ? Tri::True : Tri::False;
      }
      // Example: 5 IN (1, NULL) gives Unknown, because no item equals 5 and one comparison was
      // unknown. A match returns True at once. NOT IN negates the result and keeps Unknown
      // unchanged.
      case FilterNode::Kind::In: {
        const Value subject = value(n.children[0]);
        if (subject.t == Value::T::Null) return Tri::Unknown;
        Tri result = Tri::False;
        for (size_t i = 1; i < n.children.size(); ++i) {
          const auto c = compareValues(subject, value(n.children[i]), ci_);
          if (!c) result = Tri::Unknown;
          else if (*c == 0) {
            result = Tri::True;
            break;
          }
        }
        return n.negated ? negate(result) : result;
      }
      // A bare operand used as a condition, such as a Boolean field or literal, counts only if it
      // holds a boolean; any other kind is Unknown.
      default: {
        const Value v = value(n);
        if (v.t == Value::T::Null) return Tri::Unknown;
        if (v.t == Value::T::Boolean) return v.b ? Tri::True : Tri::False;
        return Tri::Unknown;
      }
    }
  }

 private:
  static Tri negate(Tri t) { return t == Tri::Unknown ? t : (t == Tri::True ? Tri::False : Tri::True); }

  static Tri fromOrder(FilterNode::Op op, int c) {
    bool r = false;
    switch (op) {
      case FilterNode::Op::Eq: r = c == 0; break;
      case FilterNode::Op::Ne: r = c != 0; break;
      case FilterNode::Op::Lt: r = c < 0; break;
      case FilterNode::Op::Gt: r = c > 0; break;
      case FilterNode::Op::Le: r = c <= 0; break;
      case FilterNode::Op::Ge: r = c >= 0; break;
      default: break;
    }
    return r ? Tri::True : Tri::False;
  }

  const QString* fieldText(const Node& n) const {
    if (!n.isTextField()) return nullptr;
    return storedText(row_[n.field]);
  }

  Tri compare(const Node& n) const {
    const Node& left = n.children[0];
    const Node& right = n.children[1];
    // Text field against a text literal: no copies.
    if (left.isTextField() && right.isTextLiteral()) {
      const QVariant& v = row_[left.field];
      if (!v.isValid() || v.isNull()) return Tri::Unknown;
      if (const QString* s = storedText(v)) return fromOrder(n.op, compareTexts(*s, right.literal.s, ci_));
    }
    const auto c = compareValues(value(left), value(right), ci_);
    if (!c) return Tri::Unknown;
    return fromOrder(n.op, *c);
  }

  Tri like(const Node& n) const {
    const Node& subject = n.children[0];
    const Node& pattern = n.children[1];
    if (const QString* s = fieldText(subject); s && pattern.isTextLiteral()) return likeText(*s, pattern.literal.s);
    const Value v = value(subject);
    const Value p = value(pattern);
    if (v.t == Value::T::Null || p.t == Value::T::Null) return Tri::Unknown;
    return likeText(textOf(v), textOf(p));
  }

  // After a failed match the text is tried again without its padding, so a padded CHAR value like
  // 'abc  ' still matches the pattern 'abc'.
  Tri likeText(QStringView text, QStringView pattern) const {
    if (likeMatch(text, pattern, ci_)) return Tri::True;
    const QStringView trimmed = fb::withoutPadding(text);
    if (trimmed.size() != text.size() && likeMatch(trimmed, pattern, ci_)) return Tri::True;
    return Tri::False;
  }

  Value value(const Node& n) const {
    switch (n.kind) {
      case FilterNode::Kind::Literal: return n.literal;
      case FilterNode::Kind::Field: return fromStored(row_[n.field], n.fieldType);
      case FilterNode::Kind::Function: return function(n);
      case FilterNode::Kind::Negate: {
        Value v = value(n.children[0]);
        // Unary minus reads text as a number; any value that is not a number after that gives
        // Null.
        if (v.t == Value::T::Text) v = convertText(v.s, Value::T::Number);
        if (v.t != Value::T::Number) return {};
        v.n = -v.n;
        return v;
      }
      case FilterNode::Kind::Arith: return arith(n);
      // A condition used as a value becomes a Boolean, or Null when Unknown.
      default: {
        const Tri t = condition(n);
        return t == Tri::Unknown ? Value{} : Value::boolean(t == Tri::True);
      }
    }
  }

  // A null first argument gives Null; any other argument is used as its text. An unrecognised
  // function name also gives Null.
  Value function(const Node& n) const {
    const Value arg = value(n.children[0]);
    if (arg.t == Value::T::Null) return {};
    const QString s = textOf(arg);
    if (n.function == u"UPPER") return Value::text(s.toUpper());
    if (n.function == u"LOWER") return Value::text(s.toLower());
    if (n.function == u"TRIM") return Value::text(s.trimmed());
    if (n.function == u"TRIMLEFT") {
      qsizetype i = 0;
      while (i < s.size() && s.at(i).isSpace()) ++i;
      return Value::text(s.mid(i));
    }
    if (n.function == u"TRIMRIGHT") return Value::text(fb::withoutPadding(s).toString());
    if (n.function == u"SUBSTRING") {
      const Value from = value(n.children[1]);
      // SUBSTRING counts from 1 and clamps lower starts to the first character; an absent count
      // (-1) takes the rest. Example: SUBSTRING('hello', 2, 3) is mid(1, 3), giving "ell".
      const auto start = from.t == Value::T::Number ? static_cast<qsizetype>(from.n) : fieldtypes::parseNumber(textOf(from)).value_or(1);
      qsizetype count = -1;
      if (n.children.size() > 2) {
        const Value c = value(n.children[2]);
        count = c.t == Value::T::Number ? static_cast<qsizetype>(c.n) : static_cast<qsizetype>(fieldtypes::parseNumber(textOf(c)).value_or(0));
      }
      const qsizetype begin = std::max<qsizetype>(0, start - 1);
      return Value::text(s.mid(begin, count));
    }
    return {};
  }

  Value arith(const Node& n) const {
    Value a = value(n.children[0]);
    Value b = value(n.children[1]);
    if (a.t == Value::T::Null || b.t == Value::T::Null) return {};
    // + with a text operand concatenates unless both sides read as numbers and at least one
    // already is a number. So '1' + 2 gives 3, while 'a' + 2 gives "a2" and '1' + '2' gives "12".
    if (n.op == FilterNode::Op::Add && (a.t == Value::T::Text || b.t == Value::T::Text)) {
      const bool bothNumeric = convertText(textOf(a), Value::T::Number).t == Value::T::Number &&
                               convertText(textOf(b), Value::T::Number).t == Value::T::Number &&
                               (a.t == Value::T::Number || b.t == Value::T::Number);
      if (!bothNumeric) return Value::text(textOf(a) + textOf(b));
    }
    if (a.t == Value::T::Text) a = convertText(a.s, Value::T::Number);
    if (b.t == Value::T::Text) b = convertText(b.s, Value::T::Number);
    if (a.t == Value::T::Null || b.t == Value::T::Null) return {};
    switch (n.op) {
      case FilterNode::Op::Add: return Value::number(a.n + b.n);
      case FilterNode::Op::Sub: return Value::number(a.n - b.n);
      case FilterNode::Op::Mul: return Value::number(a.n * b.n);
      // Division by zero gives Null, which makes any comparison using the result Unknown.
      case FilterNode::Op::Div: return b.n == 0 ? Value{} : Value::number(a.n / b.n);
      default: return {};
    }
  }

  const std::vector<QVariant>& row_;
  bool ci_;
};

}  // namespace

CompiledFilter::CompiledFilter(const FilterNode& root, const QString& expression, const FieldDefs& fields,
                               bool caseInsensitive)
    : caseInsensitive_(caseInsensitive) {
  Binder binder(expression, fields);
  // The root must itself be a condition, so an expression such as a bare number field throws
  // FilterError here rather than at evaluation time.
  root_ = std::make_unique<Node>(binder.bind(root));
  binder.requireCondition(*root_, root);
}

CompiledFilter::~CompiledFilter() = default;

// Unknown counts as a non-match, so a row whose filter depends on a null value is excluded.
bool CompiledFilter::matches(const std::vector<QVariant>& values) const {
  return Evaluator(values, caseInsensitive_).condition(*root_) == Tri::True;
}
