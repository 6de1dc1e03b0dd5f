/*
 * Keeps one signature data set as a part of each Tdm context, with the suite's signature fields
 * defined when the part is constructed. VerificaAssinatura hands that set and the entity code to
 * xmldb::VerificaAssinatura.
 */
#include "reports/Assinaturas.h"

#include "data/Tdm.h"
#include "data/XmlDocumentos.h"
#include "db/SignatureFields.h"

namespace relatorios {

Assinaturas::Assinaturas() : dados(QStringLiteral("CdsAssinatura")) { dados.setFieldDefs(suite::signatureFields()); }

ClientDataSet& CdsAssinatura(Tdm& dm) { return dm.part<Assinaturas>().dados; }

void VerificaAssinatura(Tdm& dm, const QString& CodEMP) { xmldb::VerificaAssinatura(dm, CdsAssinatura(dm), CodEMP); }

}  // namespace relatorios
