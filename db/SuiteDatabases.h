#pragma once
#include <QSqlDatabase>
#include <QString>

#include "platform/db/Firebird.h"

// Substitute databases of the QUAX suite: the exercise database (one per year, QUAX<year>.FDB) with the
// budget-execution procedures DESPESA_NIVEL and RECEITA_NIVEL, the TABDEF database TCE_PCASP.FDB, the
// SIOPE code lists, and a complete demo installation of a municipality.
//
// `database` may be a local path (embedded engine) or "host:/path" (through a server); it is handed to
// fb::createDatabase and fb::open unchanged. Failures throw DatabaseError (database) or AppError (files).
namespace suite {

// The isql-style scripts (embedded in the program).
QString exerciseSchemaScript();
QString tabdefSchemaScript();

// Creates an exercise database with every table, view, procedure and trigger, and no rows. The substitute
// databases are created with asynchronous writes (they serve demonstrations and tests).
void createExerciseDatabase(const QString& database, const fb::Credentials& c);

// Creates the TABDEF database with ESTADOS_PCASP filled for the 27 states and an empty CORRELACAO_RECEITA.
void createTabdefDatabase(const QString& database, const fb::Credentials& c);

struct DemoOptions {
  int scale = 1;          // multiplies the budget records and their movements (1 to 1000)
  quint32 seed = 2018;    // the same seed gives the same databases and files, byte for byte
  bool movements = true;  // false: budget only (the following year's database)
  // Copies of the chart's expense categories (1 to 90), each copy with desdobros of its own and so its own
  // SIOPE accounts: the k-th copy of the budget records uses copy k modulo `accounts` (categoryCopy).
  // 1: the chart alone.
  int accounts = 1;
};

// The expense category of copy `copy` (0: the category itself): a category of desdobro "00" gets the
// desdobro 10 + copy; one with a desdobro of its own is not copied.
QString categoryCopy(const QString& catec, int copy);

// Fills an empty exercise database with the demo municipality for `year` (CADCLI.MEXER): entities,
// signatories, chart, resources, SIOPE worksheet fields, revenue and expense budget records with their
// SIOPE relationship and, with `movements`, collections, deductions, appropriation changes, commitments,
// liquidations and payments through the year. One transaction; deterministic for the seed.
void fillDemoExercise(QSqlDatabase db, int year, const DemoOptions& o);

// Fills CORRELACAO_RECEITA of a TABDEF database for the demo's revenue codes (every state).
void fillDemoTabdef(QSqlDatabase db);

// Writes SIOPE_RECEITA_2016.XML and SIOPE_DESPESA_2017.XML into the folder (created when missing): every
// code the demo relates to, with a CHAVE beginning with "#", title entries ("N") and further codes.
// `accounts` as in DemoOptions: the copies of the categories are listed too.
void writeSiopeCodeLists(const QString& tabdefFolder, int accounts = 1);

// Where the demo installation under `dir` keeps its files (absolute paths, "/" separators).
struct DemoPaths {
  QString root;          // dir, absolute
  QString prog;          // dir/prog/ (holds QUAX.INI)
  QString ini;           // dir/prog/QUAX.INI
  QString cityFolder;    // dir/QUAX_8/CIDADES/MODELANDIA/ (Caminho_Base_Dados)
  QString exercise;      // .../ARQ2018/QUAX2018.FDB
  QString following;     // .../ARQ2019/QUAX2019.FDB
  QString tabdefFolder;  // dir/QUAX_8/TABDEF/
  QString tabdef;        // dir/QUAX_8/TABDEF/TCE_PCASP.FDB
};
DemoPaths demoPaths(const QString& dir);

// Lays out a complete suite installation under `dir` (created when missing; refused when it already
// holds a demo installation or when its path contains "QUAX_8") and returns the prog folder.
QString createDemoInstallation(const QString& dir, const DemoOptions& o);

}  // namespace suite
