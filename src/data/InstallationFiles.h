#pragma once
#include <QString>
#include <QStringList>

#include "data/ListaSiope.h"

// The installation's own files, which no file a person asks for may replace: the databases and their
// backups, QUAX.INI, the TABDEF folder with SIOPE's code lists, the report-layout folder, and in the data
// folders of the year and the next the generator's settings, lock and work documents. The output guard
// (platform/os/OutputGuard.h) applies this rule to every file the programs write at a person's choice.

// The generator's work documents: XML data packets in the data folder of the year.
namespace documentos {

inline const QString kDespesa = QStringLiteral("IMPORTAR_DESPESA_SIOPE.XML");
inline const QString kReceita = QStringLiteral("IMPORTAR_RECEITA_SIOPE.XML");
inline const QString kDespesaNaoRelacionada = QStringLiteral("DEP_NAO_CSV_SIOPE.XML");
inline const QString kReceitaNaoRelacionada = QStringLiteral("REC_NAO_CSV_SIOPE.XML");
inline const QString kRelatorioReceita = QStringLiteral("IMPORTAR_RECEITA_SIOPE_RELATORIO.XML");
inline const QString kListaReceita = lista_siope::kReceita;
inline const QString kListaDespesa = lista_siope::kDespesa;

}  // namespace documentos

namespace installation {

// The generator's settings file and the lock file of its runs, in the data folder of the year.
inline const QString kSettingsName = QStringLiteral("SIOPEQUAX.INI");
inline const QString kLockName = QStringLiteral("SIOPEQUAX.LOCK");
QString settingsFile();
QString lockFile();

// Every name the generator keeps in a data folder: its settings, lock and work documents.
QStringList dataFolderNames();

// The output guard's rule for this installation: why `path` must not receive a file a person asked for,
// as the person reads it; empty when it may. One of the installation's own files (a database anywhere,
// anything in the program's, TABDEF or layout folders, the suite's kinds of file in the data and database
// folders), and the names the installation gives its files in their folders whether or not they exist
// yet. The guard itself refuses folders and devices first: ask it (os::outputRefusal), not this.
QString outputRefusal(const QString& path);

// Makes outputRefusal the rule of this process's output guard. The database context does it when it is
// created (the desktop program opens one before any window) and the command line at its start; doing it
// again costs nothing.
void guardOutputs();

}  // namespace installation
