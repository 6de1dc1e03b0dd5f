#pragma once
#include <QString>

#include "data/ListaSiope.h"
#include "platform/dataset/FieldDef.h"

// The generator's work documents: XML data packets in the data folder of the year.
namespace documentos {

inline const QString kDespesa = QStringLiteral("IMPORTAR_DESPESA_SIOPE.XML");
inline const QString kReceita = QStringLiteral("IMPORTAR_RECEITA_SIOPE.XML");
inline const QString kDespesaNaoRelacionada = QStringLiteral("DEP_NAO_CSV_SIOPE.XML");
inline const QString kReceitaNaoRelacionada = QStringLiteral("REC_NAO_CSV_SIOPE.XML");
inline const QString kRelatorioReceita = QStringLiteral("IMPORTAR_RECEITA_SIOPE_RELATORIO.XML");
inline const QString kListaReceita = lista_siope::kReceita;
inline const QString kListaDespesa = lista_siope::kDespesa;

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
