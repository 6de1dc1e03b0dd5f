#pragma once
#include <QString>

#include "data/InstallationFiles.h"
#include "data/ListaSiope.h"
#include "platform/dataset/FieldDef.h"

// The generator's work documents: XML data packets in the data folder of the year. Their names are the
// installation's (data/InstallationFiles.h), which no output may replace.
namespace documentos {

FieldDefs camposDespesa();
FieldDefs camposReceita();
FieldDefs camposDespesaNaoRelacionada();
FieldDefs camposReceitaNaoRelacionada();
FieldDefs camposRelatorioReceita();

// Revenue group of a SIOPE revenue account, by the second character of its code.
struct GrupoReceita {
  QString grupo;
  QString nome;
};
GrupoReceita grupoDaReceita(const QString& codigo);

}  // namespace documentos
