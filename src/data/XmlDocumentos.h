#pragma once
#include <QString>

class ClientDataSet;
class Tdm;

// Small documents of the suite (XML data packets) kept in the exercise database, table XMLFORFILES, by
// file name. A file of that name dropped into the data folder is new content: it is stored and then
// retired as "_IMPORTADO_<name>" so that it is not taken again. Readers always load the stored copy.
// A file that cannot be taken (unreadable, a folder, no valid data packet, refused by the database) stays
// where it is, unchanged, and the user is told why; the stored copy stays in use.
namespace xmldb {

// The document name of a path: its file name in capitals.
QString nomeDocumento(const QString& arquivo);

// Imports `arquivo` when it exists, then loads the stored document into `cds` (left as it was when
// nothing is stored). A stored document that is no valid packet raises the packet reader's error.
void LOAD_XML_DB(Tdm& dm, ClientDataSet& cds, const QString& arquivo);

// Stores the content of `cds` (its change log merged) as the document of `arquivo`, then retires the file
// when it exists. An empty data set stores nothing; a refused store retires nothing.
void SAVE_XML_DB(Tdm& dm, ClientDataSet& cds, const QString& arquivo);

// Imports `arquivo` when it exists; true when the document is stored under a non-empty name.
bool XML_DB_EXISTE(Tdm& dm, const QString& arquivo);

// Prepares the signature block of the reports for entity `CodEMP` ("0": consolidated): the signature
// document is loaded into `cds` (the reports keep one per context, relatorios::CdsAssinatura) and
// filtered on the entity. Without a stored document an inactive `cds` becomes an empty one.
void VerificaAssinatura(Tdm& dm, ClientDataSet& cds, const QString& CodEMP);

}  // namespace xmldb
