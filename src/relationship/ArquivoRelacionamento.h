#pragma once
#include <QString>
#include <functional>

class ClientDataSet;

// Relationship files: the relationship shown on screen carried to another exercise or database as an
// XML data packet that the user exports and imports.
namespace arquivo_relacionamento {

// The file name an export writes: the chosen name with ".xml" appended unless its upper-cased form
// contains ".XML" anywhere.
QString nomeExportacao(const QString& escolhido);

// Expense-field relationship file (FICHA, SIOPE_ID): one record per visible row of `linhas` whose
// SIOPE_ID is filled. os::OutputRefused when the output guard refuses the name (nothing written). Leaves
// the cursor on the first row.
void exportaCampos(ClientDataSet& linhas, const QString& arquivo);

enum class Importacao { Importado, SemRegistros };

// Reads an expense-field relationship file into the visible rows of `linhas`: each record's SIOPE_ID
// replaces that of the row with its FICHA (records without a FICHA or without a matching row are
// skipped; the last record of a FICHA wins). The whole file is read and checked before any row
// changes: a file that cannot be read, lacks one of the fields or carries a value that is not a number
// changes nothing and throws. `aoMudar` runs on each changed row while it is being edited (the window
// fills what it shows of the field). Leaves the cursor on the first row.
Importacao importaCampos(ClientDataSet& linhas, const QString& arquivo,
                         const std::function<void(ClientDataSet&)>& aoMudar = {});

// Account relationship file (CONTA_SIOPE, CODIGO): one record per visible row of `linhas` whose
// CONTA_SIOPE is filled, CODIGO taken from the row's `campoCodigo` (CODRE or CATEC). os::OutputRefused
// when the output guard refuses the name (nothing written). Leaves the cursor on the first row.
void exportaContas(ClientDataSet& linhas, const QString& campoCodigo, const QString& arquivo);

// How the records of an account relationship file reach the rows of a page.
enum class RegraContas {
  // Revenue: the first row (in the page's order) whose code equals CODIGO gets the record's code,
  // replacing any code there.
  PrimeiraIgualSubstitui,
  // Expense: every row whose code begins with CODIGO and has no code yet gets the record's code.
  PrefixoSoVazias,
};

// Reads an account relationship file into the visible rows of `linhas` by `regra`, records in file order
// (records without CONTA_SIOPE or CODIGO, or matching no row, are skipped). The whole file is read and
// checked first: a file that cannot be read, lacks one of the fields or carries a code longer than the
// page's CONTA_SIOPE changes nothing and throws. Each change is an edit posted to the change log.
// Leaves the cursor on the first row.
Importacao importaContas(ClientDataSet& linhas, const QString& campoCodigo, RegraContas regra,
                         const QString& arquivo);

}  // namespace arquivo_relacionamento
