#pragma once
#include <QString>

#include "platform/db/Firebird.h"
#include "platform/ini/IniFile.h"

// Where the suite keeps its configuration, folders and databases. Every call reads QUAX.INI again: the
// suite's other modules may change it while this program runs.
namespace config {

// The program's own folder, which holds QUAX.INI. Taken from QUAX_PASTA_INI or from
// setProgramFolder (the command line's --pasta-ini) when given, otherwise the executable's folder.
// Always ends with a separator.
QString programFolder();
void setProgramFolder(const QString& folder);  // empty: back to the default

// The folder that holds `fileName` (normally "QUAX.INI"): the program's folder, or on a terminal server a
// private copy under APPDATA made on first use.
QString Retorna_PastaIni(const QString& fileName);

// The suite's configuration file, read now.
IniFile lerQuaxIni();

// The folder or database path of a path kind ("D", "B", "DS", "BS", "TD", "TB", "RTM", any case), built
// from the configuration as text exactly as the suite writes it (backslashes included). Creates the
// folders the server-side TD and the RTM kinds need; throws AppError "Não é possível criar o diretório: "
// when it cannot, and ConversionError when Ano is not a number where the following year is needed.
// A caller that only shows paths passes PastasComoEstao::Sim: nothing is created.
enum class PastasComoEstao { Nao, Sim };
QString Retorna_Caminho(const QString& code, PastasComoEstao soMostra = PastasComoEstao::Nao);

// True when the database `fileName` in the folder of `code` (its first "D" read as "B") really opens.
bool TestaConexaoBase(const QString& fileName, const QString& code);
// The same test, saying why the database did not open (missing, in use by another program, ...).
fb::Probe sondaBase(const QString& fileName, const QString& code);
// Opens that database as the connection `connectionName` when it opens; when it does not, says why as
// sondaBase does, and nothing stays open.
fb::Probe abreBase(const QString& fileName, const QString& code, const QString& connectionName);

// What is wrong with the configuration for this program to find its data, in words a user can act on
// (QUAX.INI missing, not a file, empty or without [QUAX]; Ano empty or not a year of four digits;
// Caminho_Base_Dados, or in server mode Diretorio_Servidor, empty; the data folder of the year missing);
// empty when nothing is. Every path of the program rests on these keys, so a fault here would otherwise
// show as a file that cannot be made somewhere unexpected.
QString configurationFault();

// The same test, telling why not in plain words (the configuration file missing, login refused, server
// not reachable at host:port, file in use by another program, file missing, ...); empty when it opens.
QString MotivoFalhaConexao(const QString& fileName, const QString& code);

// The TABDEF cut of a configured path: everything before the first "QUAX_8" (any case) plus "QUAX_8".
QString cortaTabdef(const QString& path);

// The one place where a suite path becomes a path of this file system (backslashes become slashes here).
QString nativePath(const QString& suitePath);

// A database path as Firebird takes it: "host:path" is left for the server; a local file is mapped.
QString connectionString(const QString& suitePath);

// The following exercise year: Ano + 1. Throws ConversionError when Ano is not a number.
int anoSeguinte();

}  // namespace config
