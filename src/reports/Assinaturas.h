#pragma once
#include <QString>

#include "platform/dataset/ClientDataSet.h"

class Tdm;

// The reports' signature block (document "ASSINATURA_RELATORIO.XML"): one data set per database
// context, kept in the context for as long as it lives.
namespace relatorios {

struct Assinaturas {
  Assinaturas();
  ClientDataSet dados;
};

// The signature block of the context `dm` ("CdsAssinatura", the signature fields, closed until loaded).
ClientDataSet& CdsAssinatura(Tdm& dm);

// Prepares that block for entity `CodEMP` ("0": consolidated), see xmldb::VerificaAssinatura.
void VerificaAssinatura(Tdm& dm, const QString& CodEMP);

}  // namespace relatorios
