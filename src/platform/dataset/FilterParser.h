#pragma once
#include <QString>
#include <memory>
#include <vector>

// Syntax tree of a data-set filter expression, as written by the windows and generator:
//   GRUPO = '2'AND SUBFUNCAO LIKE'361'
//   CODIGO LIKE '4%' AND Upper(Descricao) like '%ÁGUA%'
//   (A IS NULL OR A = '') AND NOT B IN (1, 2)
//
// Grammar (lowest precedence first; keywords and names in any letter case):
//   or        := and { OR and }
//   and       := not { AND not }
//   not       := NOT not | predicate
//   predicate := sum [ (= | <> | != | < | > | <= | >=) sum | [NOT] LIKE sum | IS [NOT] NULL
//                      | [NOT] IN ( sum { , sum } ) ]
//   sum       := product { (+ | -) product }
//   product   := unary { (* | /) unary }
//   unary     := - unary | primary
//   primary   := number | 'text' ('' inside for a quote) | NULL | TRUE | FALSE | name | [name] | "name"
//                | function ( sum { , sum } ) | ( or )
// Functions: UPPER, LOWER, TRIM, TRIMLEFT, TRIMRIGHT, SUBSTRING(text, from [, count]).

struct FilterNode {
  enum class Kind {
    Literal,   // text, number, boolean or null
    Field,     // a field name
    Function,  // name + arguments
    Negate,    // unary minus
    Not,
    And,
    Or,
    Compare,   // op
    Arith,     // op
    Like,      // negated
    IsNull,    // negated
    In,        // negated; children[0] is the tested value
  };
  enum class Op { None, Eq, Ne, Lt, Gt, Le, Ge, Add, Sub, Mul, Div };
  enum class LiteralType { Null, Text, Number, Boolean };

  Kind kind = Kind::Literal;
  Op op = Op::None;
  bool negated = false;
  LiteralType literalType = LiteralType::Null;
  QString text;    // Text literal, field name, or function name (upper case)
  double number = 0;
  bool boolean = false;
  int position = 0;  // 1-based position in the expression, for messages
  std::vector<std::unique_ptr<FilterNode>> children;
};

// Parses a filter expression. Throws FilterError whose message quotes the expression and says what is
// wrong and where. An empty (or blank) expression gives nullptr: no filtering.
std::shared_ptr<FilterNode> parseFilter(const QString& expression);

// The message text used for every filter error.
QString filterErrorMessage(const QString& expression, const QString& detail, int position);
