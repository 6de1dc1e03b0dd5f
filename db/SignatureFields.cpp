/*
 * Lists the sixteen fields of the signature document in packet order. The entity code comes first.
 * Then, for the left, centre and right places in turn, a Boolean flag is followed by the name,
 * position and CPF texts. The three Int32 kinds come last.
 */
#include "db/SignatureFields.h"

namespace suite {

FieldDefs signatureFields() {
  // Text widths are 6 for the entity code, 200 for names and positions, and 20 for CPFs.
  const auto texto = [](const char* n, int w) { return FieldDef(QString::fromLatin1(n), FieldType::String, w); };
  const auto marca = [](const char* n) { return FieldDef(QString::fromLatin1(n), FieldType::Boolean); };
  const auto tipo = [](const char* n) { return FieldDef(QString::fromLatin1(n), FieldType::Int32); };
  return {texto("COD_EMPRESA", 6),     marca("FAZ_ESQUERDA"),     texto("NOME_ESQUERDA", 200),
          texto("CARGO_ESQUERDA", 200), texto("CPF_ESQUERDA", 20), marca("FAZ_CENTRO"),
          texto("NOME_CENTRO", 200),   texto("CARGO_CENTRO", 200), texto("CPF_CENTRO", 20),
          marca("FAZ_DIREITA"),        texto("NOME_DIREITA", 200), texto("CARGO_DIREITA", 200),
          texto("CPF_DIREITA", 20),    tipo("TIPO_ESQUERDA"),     tipo("TIPO_CENTRO"),
          tipo("TIPO_DIREITA")};
}

}  // namespace suite
