/*
 * Turns a filter expression into a FilterNode tree by recursive descent. A Lexer hands out one
 * token at a time with its 1-based position. The Parser keeps a single lookahead token in tok_,
 * and each parse method consumes what it recognizes and calls the next tighter level, so
 * precedence follows the nesting of calls from OR down to primaries. Every error goes through
 * Lexer::fail, which throws FilterError with a message from filterErrorMessage. parseFilter is the
 * entry point and returns the tree as a shared pointer, or nullptr for a blank expression.
 */
#include "platform/dataset/FilterParser.h"

#include "platform/dataset/DataSetError.h"

// A position of 0 or less appends nothing, so an error can be reported without a place; position 5
// appends " (posição 5)".
QString filterErrorMessage(const QString& expression, const QString& detail, int position) {
  QString message = QStringLiteral("Filtro inválido \"%1\": %2").arg(expression, detail);
  if (position > 0) message += QStringLiteral(" (posição %1)").arg(position);
  return message;
}

namespace {

struct Token {
  enum class Type { End, Name, QuotedName, Text, Number, Symbol };
  Type type = Type::End;
  QString text;     // name, text value or symbol
  double number = 0;
  int position = 0;  // 1-based
};

class Lexer {
 public:
  explicit Lexer(const QString& source) : src_(source) {}

  // Once the input is used up, every further call returns an End token.
  Token next() {
    while (i_ < src_.size() && src_.at(i_).isSpace()) ++i_;
    Token t;
    // The position is set before the End check, so an End token points one past the last
    // character; for "A =" that is 4, which the "ends too early" messages report.
    t.position = static_cast<int>(i_) + 1;
    if (i_ >= src_.size()) return t;
    const QChar c = src_.at(i_);
    if (c == u'\'') return text(t);
    // A leading dot starts a number only when a digit follows, so ".5" is a number, while a lone
    // "." falls through to the unexpected-character error.
    if (c.isDigit() || (c == u'.' && i_ + 1 < src_.size() && src_.at(i_ + 1).isDigit())) return number(t);
    if (c.isLetter() || c == u'_') {
      const qsizetype start = i_;
      while (i_ < src_.size() && (src_.at(i_).isLetterOrNumber() || src_.at(i_) == u'_' || src_.at(i_) == u'$')) ++i_;
      t.type = Token::Type::Name;
      t.text = src_.mid(start, i_ - start);
      return t;
    }
    if (c == u'[' || c == u'"') {
      const QChar close = c == u'[' ? u']' : u'"';
      // There is no escape inside brackets or double quotes: the first closing character ends the
      // name, and the content is trimmed, so "[ Valor ]" names Valor.
      const qsizetype end = src_.indexOf(close, i_ + 1);
      if (end < 0) fail(QStringLiteral("nome de campo sem fechamento"), t.position);
      t.type = Token::Type::QuotedName;
      t.text = src_.mid(i_ + 1, end - i_ - 1).trimmed();
      i_ = end + 1;
      return t;
    }
    // Two-character symbols are tried before single ones, so "<=" is not read as "<" followed by
    // "=".
    static const QString twoChar[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                      QStringLiteral("!=")};
    for (const QString& s : twoChar) {
      if (QStringView(src_).mid(i_, 2) == s) {
        i_ += 2;
        t.type = Token::Type::Symbol;
        t.text = s;
        return t;
      }
    }
    if (QStringLiteral("=<>(),+-*/").contains(c)) {
      ++i_;
      t.type = Token::Type::Symbol;
      t.text = c;
      return t;
    }
    // fail never returns, so no path reaches the end of next() without a token.
    fail(QStringLiteral("caractere inesperado '%1'").arg(c), t.position);
  }

  [[noreturn]] void fail(const QString& detail, int position) const {
    throw FilterError(filterErrorMessage(src_, detail, position), src_, position);
  }

 private:
  // Reads a quoted literal after its opening quote, where a doubled quote stands for one quote:
  // 'it''s' gives it's.
  Token text(Token& t) {
    QString value;
    ++i_;
    for (;;) {
      if (i_ >= src_.size()) fail(QStringLiteral("texto entre apóstrofos sem fechamento"), t.position);
      const QChar ch = src_.at(i_++);
      if (ch == u'\'') {
        if (i_ < src_.size() && src_.at(i_) == u'\'') {
          value += u'\'';
          ++i_;
          continue;
        }
        break;
      }
      value += ch;
    }
    t.type = Token::Type::Text;
    t.text = value;
    return t;
  }

  // Accepts digits with at most one dot, and no sign or exponent; a minus sign is a separate
  // Symbol token that parseUnary handles.
  Token number(Token& t) {
    const qsizetype start = i_;
    while (i_ < src_.size() && src_.at(i_).isDigit()) ++i_;
    if (i_ < src_.size() && src_.at(i_) == u'.') {
      ++i_;
      while (i_ < src_.size() && src_.at(i_).isDigit()) ++i_;
    }
    bool ok = false;
    t.type = Token::Type::Number;
    t.text = src_.mid(start, i_ - start);
    t.number = t.text.toDouble(&ok);
    if (!ok) fail(QStringLiteral("número inválido '%1'").arg(t.text), t.position);
    return t;
  }

  // A reference, so the Lexer must not outlive its string; parseFilter keeps the expression alive
  // for the whole parse.
  const QString& src_;
  qsizetype i_ = 0;
};

using NodePtr = std::unique_ptr<FilterNode>;

class Parser {
 public:
  // Reading the first token here means tok_ always holds the current lookahead before any parse
  // method runs.
  explicit Parser(const QString& source) : lexer_(source) { advance(); }

  NodePtr parse() {
    NodePtr root = parseOr();
    if (tok_.type != Token::Type::End) unexpected();
    return root;
  }

 private:
  void advance() { tok_ = lexer_.next(); }

  // Keywords are Name tokens compared ignoring case; a bracketed or double-quoted name is a
  // QuotedName and never a keyword, so [AND] can name a field.
  bool isKeyword(const char* word) const {
    return tok_.type == Token::Type::Name && tok_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool isSymbol(const char* symbol) const {
    return tok_.type == Token::Type::Symbol && tok_.text == QLatin1String(symbol);
  }

  // Never returns. At the end of the input it reports a premature end; otherwise it quotes the
  // offending token, putting text literals back in quotes.
  [[noreturn]] void unexpected() const {
    if (tok_.type == Token::Type::End) lexer_.fail(QStringLiteral("a expressão termina antes do esperado"), tok_.position);
    QString shown = tok_.text;
    if (tok_.type == Token::Type::Text) shown = '\'' + shown + '\'';
    lexer_.fail(QStringLiteral("'%1' inesperado").arg(shown), tok_.position);
  }

  void expectSymbol(const char* symbol) {
    if (!isSymbol(symbol)) {
      if (tok_.type == Token::Type::End)
        lexer_.fail(QStringLiteral("falta '%1'").arg(QLatin1String(symbol)), tok_.position);
      unexpected();
    }
    advance();
  }

  static NodePtr make(FilterNode::Kind kind, int position) {
    auto n = std::make_unique<FilterNode>();
    n->kind = kind;
    n->position = position;
    return n;
  }

  NodePtr binary(FilterNode::Kind kind, FilterNode::Op op, int position, NodePtr left, NodePtr right) {
    NodePtr n = make(kind, position);
    n->op = op;
    n->children.push_back(std::move(left));
    n->children.push_back(std::move(right));
    return n;
  }

  // The loops build left-associative trees: "A OR B OR C" becomes Or(Or(A, B), C), with each node
  // positioned at its OR keyword.
  NodePtr parseOr() {
    NodePtr left = parseAnd();
    while (isKeyword("OR")) {
      const int p = tok_.position;
      advance();
      left = binary(FilterNode::Kind::Or, FilterNode::Op::None, p, std::move(left), parseAnd());
    }
    return left;
  }

  NodePtr parseAnd() {
    NodePtr left = parseNot();
    while (isKeyword("AND")) {
      const int p = tok_.position;
      advance();
      left = binary(FilterNode::Kind::And, FilterNode::Op::None, p, std::move(left), parseNot());
    }
    return left;
  }

  NodePtr parseNot() {
    // NOT binds tighter than AND: "NOT A = 1 AND B = 2" gives And(Not(A = 1), B = 2). NOT
    // recurses, so "NOT NOT X" nests twice.
    if (isKeyword("NOT")) {
      NodePtr n = make(FilterNode::Kind::Not, tok_.position);
      advance();
      n->children.push_back(parseNot());
      return n;
    }
    return parsePredicate();
  }

  NodePtr parsePredicate() {
    NodePtr left = parseSum();
    // The operator's position, taken before it is consumed, marks every predicate node built
    // below.
    const int p = tok_.position;
    if (tok_.type == Token::Type::Symbol) {
      static const QPair<const char*, FilterNode::Op> ops[] = {
          {"=", FilterNode::Op::Eq}, {"<>", FilterNode::Op::Ne}, {"!=", FilterNode::Op::Ne},
          {"<", FilterNode::Op::Lt}, {">", FilterNode::Op::Gt},  {"<=", FilterNode::Op::Le},
          {">=", FilterNode::Op::Ge}};
      for (const auto& [symbol, op] : ops) {
        if (tok_.text == QLatin1String(symbol)) {
          advance();
          return binary(FilterNode::Kind::Compare, op, p, std::move(left), parseSum());
        }
      }
      // A symbol that is not a comparison, such as ")" or ",", ends the predicate and is left for
      // the caller.
      return left;
    }
    bool negated = false;
    if (isKeyword("NOT")) {
      negated = true;
      advance();
      // Only LIKE or IN may follow NOT here, so "X NOT NULL" fails at NULL.
      if (!isKeyword("LIKE") && !isKeyword("IN")) unexpected();
    }
    if (isKeyword("LIKE")) {
      advance();
      // The pattern is a whole sum, so it can be a field or a function call as well as a literal.
      NodePtr n = binary(FilterNode::Kind::Like, FilterNode::Op::None, p, std::move(left), parseSum());
      n->negated = negated;
      return n;
    }
    if (isKeyword("IN")) {
      advance();
      NodePtr n = make(FilterNode::Kind::In, p);
      n->negated = negated;
      n->children.push_back(std::move(left));
      expectSymbol("(");
      n->children.push_back(parseSum());
      while (isSymbol(",")) {
        advance();
        n->children.push_back(parseSum());
      }
      expectSymbol(")");
      return n;
    }
    if (isKeyword("IS")) {
      advance();
      NodePtr n = make(FilterNode::Kind::IsNull, p);
      if (isKeyword("NOT")) {
        n->negated = true;
        advance();
      }
      if (!isKeyword("NULL")) unexpected();
      advance();
      n->children.push_back(std::move(left));
      return n;
    }
    // A bare operand is returned unchanged; CompiledFilter rejects it unless it is a boolean
    // field.
    return left;
  }

  NodePtr parseSum() {
    NodePtr left = parseProduct();
    while (isSymbol("+") || isSymbol("-")) {
      const auto op = tok_.text == u"+" ? FilterNode::Op::Add : FilterNode::Op::Sub;
      const int p = tok_.position;
      advance();
      left = binary(FilterNode::Kind::Arith, op, p, std::move(left), parseProduct());
    }
    return left;
  }

  NodePtr parseProduct() {
    NodePtr left = parseUnary();
    while (isSymbol("*") || isSymbol("/")) {
      // Products bind tighter than sums: "A + B * C" gives Arith(+, A, Arith(*, B, C)).
      const auto op = tok_.text == u"*" ? FilterNode::Op::Mul : FilterNode::Op::Div;
      const int p = tok_.position;
      advance();
      left = binary(FilterNode::Kind::Arith, op, p, std::move(left), parseUnary());
    }
    return left;
  }

  NodePtr parseUnary() {
    // Unary minus recurses, so "--1" is two nested Negate nodes.
    if (isSymbol("-")) {
      NodePtr n = make(FilterNode::Kind::Negate, tok_.position);
      advance();
      n->children.push_back(parseUnary());
      return n;
    }
    return parsePrimary();
  }

  NodePtr literal(FilterNode::LiteralType type) {
    NodePtr n = make(FilterNode::Kind::Literal, tok_.position);
    n->literalType = type;
    return n;
  }

  NodePtr parsePrimary() {
    switch (tok_.type) {
      case Token::Type::Text: {
        NodePtr n = literal(FilterNode::LiteralType::Text);
        n->text = tok_.text;
        advance();
        return n;
      }
      case Token::Type::Number: {
        NodePtr n = literal(FilterNode::LiteralType::Number);
        n->number = tok_.number;
        n->text = tok_.text;
        advance();
        return n;
      }
      case Token::Type::QuotedName: {
        NodePtr n = make(FilterNode::Kind::Field, tok_.position);
        n->text = tok_.text;
        advance();
        return n;
      }
      case Token::Type::Name: {
        // NULL, TRUE and FALSE are recognized only as bare names; [NULL] is a field.
        if (isKeyword("NULL")) {
          NodePtr n = literal(FilterNode::LiteralType::Null);
          advance();
          return n;
        }
        if (isKeyword("TRUE") || isKeyword("FALSE")) {
          NodePtr n = literal(FilterNode::LiteralType::Boolean);
          n->boolean = isKeyword("TRUE");
          advance();
          return n;
        }
        // Reserved words cannot be field names unless bracketed or quoted; "A = AND" fails here.
        for (const char* reserved : {"AND", "OR", "NOT", "LIKE", "IS", "IN"})
          if (isKeyword(reserved)) unexpected();
        const Token name = tok_;
        advance();
        // A name followed directly by "(" is a function call; otherwise it is a field.
        if (isSymbol("(")) return parseFunction(name);
        NodePtr n = make(FilterNode::Kind::Field, name.position);
        n->text = name.text;
        return n;
      }
      case Token::Type::Symbol:
        if (isSymbol("(")) {
          const int p = tok_.position;
          advance();
          NodePtr inner = parseOr();
          if (!isSymbol(")")) {
            if (tok_.type == Token::Type::End) lexer_.fail(QStringLiteral("parêntese aberto sem fechamento"), p);
            unexpected();
          }
          advance();
          return inner;
        }
        unexpected();
      case Token::Type::End:
        lexer_.fail(QStringLiteral("falta um valor no fim da expressão"), tok_.position);
    }
    unexpected();
  }

  // Names are matched in upper case. The argument count is checked only after the whole list has
  // been read, and the error points at the function name. Empty parentheses give zero arguments,
  // which no listed function accepts.
  NodePtr parseFunction(const Token& name) {
    const QString upper = name.text.toUpper();
    struct Arity {
      const char* name;
      int min;
      int max;
    };
    static const Arity functions[] = {{"UPPER", 1, 1},    {"LOWER", 1, 1},     {"TRIM", 1, 1},
                                      {"TRIMLEFT", 1, 1}, {"TRIMRIGHT", 1, 1}, {"SUBSTRING", 2, 3}};
    const Arity* arity = nullptr;
    for (const Arity& a : functions)
      if (upper == QLatin1String(a.name)) arity = &a;
    if (!arity) lexer_.fail(QStringLiteral("função desconhecida '%1'").arg(name.text), name.position);
    NodePtr n = make(FilterNode::Kind::Function, name.position);
    n->text = upper;
    // The caller has just seen "(" here, so this consumes it.
    advance();  // "("
    if (!isSymbol(")")) {
      n->children.push_back(parseSum());
      while (isSymbol(",")) {
        advance();
        n->children.push_back(parseSum());
      }
    }
    expectSymbol(")");
    const int count = static_cast<int>(n->children.size());
    if (count < arity->min || count > arity->max)
      lexer_.fail(QStringLiteral("número de argumentos errado em %1").arg(name.text), name.position);
    return n;
  }

  Lexer lexer_;
  Token tok_;
};

}  // namespace

std::shared_ptr<FilterNode> parseFilter(const QString& expression) {
  // A blank expression returns before any parsing, so it never throws.
  if (expression.trimmed().isEmpty()) return nullptr;
  Parser parser(expression);
  // release hands the uniquely owned tree over to the shared pointer.
  return std::shared_ptr<FilterNode>(parser.parse().release());
}
