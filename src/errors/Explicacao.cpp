/*
 * Turns a system text into a Portuguese cause by trying a fixed list of case-insensitive regular
 * expressions in order and filling the first matching rule's %1 to %9 with that match's captures.
 * When no rule matches, os::fileErrorCause is asked instead. explica builds on causa: it puts the
 * capitalised cause before the trimmed system text. It returns the text unchanged when it already
 * carries that detail or when no cause is known.
 */
#include "errors/Explicacao.h"

#include <QRegularExpression>

#include "platform/os/SystemErrors.h"

namespace erros {
namespace {

struct Regra {
  const char* padrao;  // a regular expression over the system's text (case-insensitive)
  const char* causa;   // %1, %2: the expression's captures
};

// In the order they are tried: the first that matches explains the text.
const Regra kRegras[] = {
    {"operation was cancelled", "a operação foi interrompida"},
    {"Record not found or changed by another user",
     "o registro foi alterado ou excluído por outro usuário depois de ser lido; abra os dados de novo e refaça a "
     "alteração"},
    {"violates CHECK constraint (\\S+) on view or table (\\S+)",
     "o valor informado não é aceito pela base de dados (regra %1 da tabela %2)"},
    {"violation of PRIMARY or UNIQUE KEY constraint \"([^\"]+)\" on table \"([^\"]+)\"",
     "já existe um registro com essa chave na tabela %2 (regra %1)"},
    {"in unique index \"([^\"]+)\"", "já existe um registro com esse valor (índice único %1)"},
    {"violation of FOREIGN KEY constraint \"([^\"]+)\" on table \"([^\"]+)\"",
     "existem registros que dependem deste, ou ele aponta para um registro que não existe (regra %1 da tabela %2)"},
    {"validation error for column (\"[^\"]+\"(\\.\"[^\"]+\")?)", "um valor obrigatório ficou vazio ou não é permitido (coluna %1)"},
    {"string right truncation", "o texto é mais longo do que o campo aceita"},
    {"numeric value is out of range|numeric overflow", "o número é grande demais para o campo"},
    {"Error reading data from the connection|Error writing data to the connection|connection shutdown|connection "
     "lost to database",
     "a conexão com a base de dados caiu (o servidor foi desligado ou a rede foi interrompida)"},
    {"Unable to complete network request",
     "não foi possível falar com o servidor da base de dados (servidor desligado, endereço errado ou rede fora do ar)"},
    {"deadlock|update conflicts with concurrent update|lock conflict|lock time-out",
     "outro usuário está alterando os mesmos registros"},
    {"Your user name and password are not defined", "a base de dados recusou o usuário ou a senha"},
    {"I/O error during", "não foi possível abrir ou ler o arquivo da base de dados"},
    {"^'(.*)' is not a valid integer value", "\"%1\" não é um número inteiro"},
    {"^'(.*)' is not a valid floating point value", "\"%1\" não é um número"},
    {"^'(.*)' is not a valid date", "\"%1\" não é uma data válida (use dd/mm/aaaa)"},
    {"^(\\w+): Field '([^']+)' not found", "o campo %2 não existe nos dados de %1"},
};

// Replaces %1 to %9 with the capture of the same number. For example, `validation error for column
// "T"."C"` captures `"T"."C"` as 1 and `."C"` as 2, and the rule uses only %1, giving `(coluna
// "T"."C")`.
QString formata(const char* causa, const QRegularExpressionMatch& m) {
  QString texto = QString::fromUtf8(causa);
  // lastCapturedIndex is the highest group that took part in the match, so a %n above it stays as
  // written.
  for (int i = 1; i <= m.lastCapturedIndex() && i <= 9; ++i)
    texto.replace(QStringLiteral("%") + QString::number(i), m.captured(i));
  return texto;
}

}  // namespace

QString causa(const QString& textoDoSistema) {
  const QString texto = textoDoSistema.trimmed();
  // A blank text returns empty at once, without trying the rules or the file system.
  if (texto.isEmpty()) return {};
  for (const Regra& r : kRegras) {
    const QRegularExpression padrao(QString::fromUtf8(r.padrao), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = padrao.match(texto);
    // The first rule that matches wins. For example, `'12a' is not a valid integer value` gives
    // `"12a" não é um número inteiro`.
    if (m.hasMatch()) return formata(r.causa, m);
  }
  // Whatever the file system's reading gives; explica treats an empty result as an unknown text.
  return os::fileErrorCause(texto);  // the file system's words
}

QString explica(const QString& textoDoSistema) {
  // The marker shows the text was already explained, so explaining it again would nest one detail
  // inside another.
  if (textoDoSistema.contains(QLatin1String("(mensagem do sistema:"))) return textoDoSistema;
  const QString porque = causa(textoDoSistema);
  if (porque.isEmpty()) return textoDoSistema;
  QString texto = porque;
  // porque is not empty here, so its first character exists and is made a capital.
  texto[0] = texto[0].toUpper();
  // For example, `  connection shutdown ` gives "A conexão com a base de dados caiu (...)
  // (mensagem do sistema: connection shutdown)".
  return texto + QStringLiteral(" (mensagem do sistema: ") + textoDoSistema.trimmed() + ')';
}

}  // namespace erros
