/*
 * Defines the column layouts of the work documents and the revenue group of a SIOPE revenue code.
 * Text columns have fixed widths and amounts are floats. The writer appends rows as positional
 * value lists in exactly these column orders. So a column added or moved here must also be added
 * or moved in every list built for that document, such as the unrelated rows and the revenue
 * report rows.
 */
#include "generator/DocumentosTrabalho.h"

namespace documentos {
namespace {

// A text column of fixed width.
FieldDef texto(const char* name, int width) { return FieldDef(QString::fromLatin1(name), FieldType::String, width); }
// An amount column, which has no width.
FieldDef valor(const char* name) { return FieldDef(QString::fromLatin1(name), FieldType::Float); }

}  // namespace

// Beyond the code and description, the expense document carries the sub-function, the worksheet
// label (NOME_PLANILHA), the type and the FUNDEB_COPIA flag, plus five amounts. The fifth amount
// is the following year's appropriation.
FieldDefs camposDespesa() {
  return {texto("PREFIXO", 2),   texto("EMPRESA", 3),  texto("PLANILHA", 6),       texto("SUBFUNCAO", 3),
          texto("CODIGO", 20),   texto("DESCRICAO", 80), texto("NOME_PLANILHA", 120), texto("TIPO", 2),
          texto("FUNDEB_COPIA", 1), valor("VALOR1"),   valor("VALOR2"),            valor("VALOR3"),
          valor("VALOR4"),       valor("VALOR5")};
}

FieldDefs camposReceita() {
  return {texto("PREFIXO", 2), texto("EMPRESA", 3), texto("PLANILHA", 6), texto("CODIGO", 20),
          texto("DESCRICAO", 80), valor("VALOR1"), valor("VALOR2"),      valor("VALOR3"),
          valor("VALOR4"),     valor("VALOR5")};
}

FieldDefs camposDespesaNaoRelacionada() {
  return {texto("PREFIXO", 2),    texto("EMPRESA", 3), texto("PLANILHA", 6), texto("SUBFUNCAO", 3),
          texto("CODIGO", 20),    texto("DESCRICAO", 80), texto("GRUPO", 3), texto("TIPO", 2),
          texto("NOME_GRUPO", 80), valor("VALOR1"),     valor("VALOR2"),    valor("VALOR3"),
          valor("VALOR4"),        valor("VALOR5")};
}

FieldDefs camposReceitaNaoRelacionada() {
  return {texto("PREFIXO", 2), texto("EMPRESA", 3),    texto("PLANILHA", 6),    texto("CODIGO", 20),
          texto("DESCRICAO", 80), texto("GRUPO", 3),   texto("NOME_GRUPO", 80), valor("VALOR1"),
          valor("VALOR2"),     valor("VALOR3")};
}

// The same columns as the unrelated-revenue layout, except that GRUPO is 20 characters wide
// instead of 3.
FieldDefs camposRelatorioReceita() {
  return {texto("PREFIXO", 2), texto("EMPRESA", 3),    texto("PLANILHA", 6),    texto("CODIGO", 20),
          texto("DESCRICAO", 80), texto("GRUPO", 20),  texto("NOME_GRUPO", 80), valor("VALOR1"),
          valor("VALOR2"),     valor("VALOR3")};
}

GrupoReceita grupoDaReceita(const QString& codigo) {
  // The group is read from the code's second character. A code shorter than two characters gives a
  // null QChar, which matches no digit, so the result is an empty group and name.
  const QChar c = codigo.size() > 1 ? codigo.at(1) : QChar();
  // For example, "41110000" has '1' as its second character and gives group "1", RECEITAS
  // CORRENTES. Any digit other than 1, 2, 7 or 9 gives the empty group.
  if (c == '1') return {"1", "RECEITAS CORRENTES"};
  if (c == '2') return {"2", "RECEITA DE CAPITAL"};
  if (c == '7') return {"7", "RECEITAS CORRENTES INTRA-ORÇAMENTÁRIAS"};
  if (c == '9') return {"9", "DEDUÇÕES DA RECEITA CORRENTE"};
  return {};
}

}  // namespace documentos
