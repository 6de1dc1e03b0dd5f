/*
 * Builds the suite's substitute Firebird databases from schema scripts embedded as Qt resources,
 * and lays out a demo installation. createWithScript creates the empty database, switches forced
 * writes off through a direct engine attach, then runs the script on a Connection.
 * createDemoInstallation validates the folder and options. It then creates and fills the two
 * exercise databases and the TABDEF database, each through its own Connection, writes the SIOPE
 * code lists and finally QUAX.INI. When any step throws, it deletes every file it had begun.
 */
#include "SuiteDatabases.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "DemoPackets.h"
#include "DemoCatalog.h"
#include "db/SuiteAccount.h"
#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"
#include "platform/os/InterruptSignals.h"
#include "platform/text/Windows1252.h"

namespace suite {

namespace {

// A missing resource is reported by its name, and the script text is read as UTF-8.
QString resourceText(const QString& name) {
  QFile file(QStringLiteral(":/suite/schema/") + name);
  if (!file.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Script não encontrado: ") + name);
  return QString::fromUtf8(file.readAll());
}

// A connection of its own, closed and removed however the work ends.
class Connection {
 public:
  Connection(const QString& database, const fb::Credentials& c)
      : name_(QStringLiteral("suite-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
        db_(fb::open({database, c, {}}, name_)) {}
  ~Connection() {
    // The handle is released before closing because Qt keeps a named connection in use, with a
    // warning, while a QSqlDatabase copy still refers to it.
    db_ = QSqlDatabase();
    fb::close(name_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  QSqlDatabase& db() { return db_; }

 private:
  QString name_;
  QSqlDatabase db_;
};

// Turns forced (synchronous) writes off: every DDL statement of the scripts commits on its own, and with
// forced writes each commit waits for the disk (seconds for a schema instead of a fraction of one). These
// databases serve demonstrations and tests.
void useAsynchronousWrites(const QString& database, const fb::Credentials& c) {
  // The parameter buffer is a version byte followed by triples of tag, one-byte length and value.
  QByteArray dpb(1, char(isc_dpb_version1));
  const auto add = [&dpb](char tag, const QByteArray& value) {
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
  };
  add(char(isc_dpb_user_name), c.user.toUtf8());
  add(char(isc_dpb_password), c.password.toUtf8());
  // A force_write value of 0 turns synchronous writes off. The attach exists only to carry this
  // setting and is detached straight after.
  add(char(isc_dpb_force_write), QByteArray(1, '\0'));
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  const QByteArray name = database.toUtf8();
  const os::InterruptSignals::AttachGuard signalsStayOurs;  // the engine installs its handlers on attach
  if (isc_attach_database(status, 0, name.constData(), &handle, short(dpb.size()), dpb.constData())) {
    QString text;
    char buffer[512];
    const ISC_STATUS* vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector)) text += QString::fromLocal8Bit(buffer) + ' ';
    throw DatabaseError(text.trimmed(), QStringLiteral("attach to set asynchronous writes"));
  }
  isc_detach_database(status, &handle);
}

void createWithScript(const QString& database, const fb::Credentials& c, const QString& script) {
  // Forced writes are switched off before the script runs, so every commit of the script already
  // skips the disk wait.
  fb::createDatabase(database, c);
  useAsynchronousWrites(database, c);
  Connection connection(database, c);
  fb::runScript(connection.db(), script);
}

QString withSlash(QString path) {
  if (!path.endsWith('/')) path += '/';
  return path;
}

void writeIni(const DemoPaths& p) {
  const QString ini = QStringLiteral(
                          "[QUAX]\r\n"
                          "Ano=%1\r\n"
                          "Servidor=\r\n"
                          "Caminho_Base_Dados=%2\r\n"
                          "Diretorio_Servidor=%2\r\n"
                          "DLL=\r\n"
                          "TERMINAL_SERVICES=N\r\n")
                          .arg(demo::kYear)
                          .arg(p.cityFolder);
  // The INI is written in Windows-1252 with CRLF line ends. Caminho_Base_Dados and
  // Diretorio_Servidor both name the city folder, with its trailing slash.
  writeFileAtomically(p.ini, text::toWindows1252(ini));
}

}  // namespace

QString exerciseSchemaScript() { return resourceText(QStringLiteral("exercise.sql")); }

QString tabdefSchemaScript() { return resourceText(QStringLiteral("tabdef.sql")); }

void createExerciseDatabase(const QString& database, const fb::Credentials& c) {
  createWithScript(database, c, exerciseSchemaScript());
}

void createTabdefDatabase(const QString& database, const fb::Credentials& c) {
  createWithScript(database, c, tabdefSchemaScript());
}

DemoPaths demoPaths(const QString& dir) {
  DemoPaths p;
  // cleanPath on the absolute path removes "." and ".." parts and a trailing slash; for example,
  // "demo/./x/" becomes "<current dir>/demo/x", so every path below starts from one form.
  p.root = QDir::cleanPath(QDir(dir).absolutePath());
  p.prog = withSlash(p.root + QStringLiteral("/prog"));
  p.ini = p.prog + QStringLiteral("QUAX.INI");
  p.cityFolder = withSlash(p.root + QStringLiteral("/QUAX_8/CIDADES/") + demo::kCity);
  // Both exercise databases follow ARQ<year>/QUAX<year>.FDB and differ only in the year.
  p.exercise = p.cityFolder + QStringLiteral("ARQ%1/QUAX%1.FDB").arg(demo::kYear);
  p.following = p.cityFolder + QStringLiteral("ARQ%1/QUAX%1.FDB").arg(demo::kFollowingYear);
  p.tabdefFolder = withSlash(p.root + QStringLiteral("/QUAX_8/TABDEF"));
  p.tabdef = p.tabdefFolder + QStringLiteral("TCE_PCASP.FDB");
  return p;
}

QString createDemoInstallation(const QString& dir, const DemoOptions& o) {
  const DemoPaths p = demoPaths(dir);
  // The suite finds its TABDEF folder at the first "QUAX_8" of the path: one above ours would win.
  if (p.root.contains(QStringLiteral("QUAX_8"), Qt::CaseInsensitive))
    throw AppError(QStringLiteral("A pasta da demonstração não pode conter \"QUAX_8\" no caminho: ") + p.root);
  // Any of the four target files already present refuses the run before any folder or database is
  // made.
  for (const QString& file : {p.ini, p.exercise, p.following, p.tabdef})
    if (QFileInfo::exists(file))
      throw AppError(QStringLiteral("Já existe uma instalação nesta pasta (") + file +
                     QStringLiteral("). Escolha uma pasta vazia."));
  if (o.scale < 1 || o.scale > 1000)
    throw AppError(QStringLiteral("Escala inválida para a demonstração: %1 (de 1 a 1000)").arg(o.scale));
  if (o.accounts < 1 || o.accounts > 90)
    throw AppError(QStringLiteral("Número de cópias do plano de despesas inválido: %1 (de 1 a 90)").arg(o.accounts));
  // mkpath also succeeds on a folder that already exists, so an existing empty folder is accepted.
  for (const QString& folder : {p.prog, QFileInfo(p.exercise).path(), QFileInfo(p.following).path(), p.tabdefFolder})
    if (!QDir().mkpath(folder)) throw AppError(QStringLiteral("Não é possível criar o diretório: ") + folder);

  const fb::Credentials credentials = suite::account();
  QStringList created;
  try {
    // Each path is recorded before its creation starts, so a failure partway through still removes
    // the partial file. Files never reached stay out of the list.
    created << p.exercise;
    createExerciseDatabase(p.exercise, credentials);
    {
      Connection c(p.exercise, credentials);
      fillDemoExercise(c.db(), demo::kYear, o);
    }
    created << p.following;
    createExerciseDatabase(p.following, credentials);
    {
      // The following year takes the same options without movements, that is, budget records only.
      DemoOptions budgetOnly = o;
      budgetOnly.movements = false;
      Connection c(p.following, credentials);
      fillDemoExercise(c.db(), demo::kFollowingYear, budgetOnly);
    }
    created << p.tabdef;
    createTabdefDatabase(p.tabdef, credentials);
    {
      Connection c(p.tabdef, credentials);
      fillDemoTabdef(c.db());
    }
    // Both code-list files are recorded before writeSiopeCodeLists, which writes them in one call.
    created << p.tabdefFolder + QStringLiteral("SIOPE_RECEITA_2016.XML")
            << p.tabdefFolder + QStringLiteral("SIOPE_DESPESA_2017.XML");
    writeSiopeCodeLists(p.tabdefFolder, o.accounts);
    // QUAX.INI is written last, so an installation that has its INI also has all its databases and
    // code lists.
    created << p.ini;
    writeIni(p);
  } catch (...) {
    for (const QString& file : created) QFile::remove(file);  // never leave a half-built installation
    throw;
  }
  // The returned prog folder ends with a slash.
  return p.prog;
}

}  // namespace suite
