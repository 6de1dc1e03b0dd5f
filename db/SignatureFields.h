#pragma once
#include "platform/dataset/FieldDef.h"

namespace suite {

// The fields of the report signature document ("ASSINATURA_RELATORIO.XML"): for each of the three places
// under a report (left, centre, right) whether it is signed, the name, position, CPF and kind of the
// signatory, per entity (COD_EMPRESA).
FieldDefs signatureFields();

}  // namespace suite
