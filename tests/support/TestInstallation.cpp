/*
 * Builds a test installation in a temporary folder. The constructor makes the folder tree and
 * copies the chosen exercise and TABDEF databases from templates kept in the system temp folder.
 * It stamps each exercise database's CADCLI row, writes QUAX.INI and points config at prog/.
 * Database paths become server connection strings when QUAX_TEST_SERVIDOR was set at construction.
 * Fixture connections are named and tracked so the destructor closes them before clearing the
 * program folder.
 */
#include "TestInstallation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

#include "data/Configuracao.h"
#include "db/SuiteAccount.h"
#include "db/SuiteDatabases.h"
#include "platform/db/Firebird.h"

namespace {

void makeWorldReadable(const QString& path) {
  // A server runs as its own user: it must reach the folders of the test.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Creates and opens up each level in turn, so for "QUAX_8/TABDEF" both root/QUAX_8/ and
// root/QUAX_8/TABDEF/ get full permissions, not only the last one.
void mkdirs(const QString& root, const QString& relative) {
  QString path = root;
  for (const QString& part : relative.split('/', Qt::SkipEmptyParts)) {
    path += part + "/";
    QDir().mkpath(path);
    makeWorldReadable(path);
  }
}

// Creating a database from its schema script is most of what a fixture costs. The first installation of
// any test process creates each kind once, embedded, into a folder named after the scripts; every
// installation copies that file. A changed script names a new folder, so a template is never stale.
QString templateDatabase(const QString& kind) {
  // Computed once per process: the first 16 hex digits of a SHA-1 over both schema scripts, giving
  // a folder like <temp>/quax-test-templates-<16 hex>/.
  static const QString folder = [] {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(suite::exerciseSchemaScript().toUtf8());
    hash.addData(suite::tabdefSchemaScript().toUtf8());
    return QDir::tempPath() + "/quax-test-templates-" + QString::fromLatin1(hash.result().toHex().left(16)) + "/";
  }();
  const QString path = folder + kind + ".FDB";
  if (QFileInfo::exists(path)) return path;
  QDir().mkpath(folder);
  // Made under a name of its own and renamed whole: a process that finds the file finds it complete.
  const QString partial = folder + kind + "-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".FDB";
  // TABDEF takes the TABDEF schema; every other kind gets the exercise schema.
  if (kind == QLatin1String("TABDEF"))
    suite::createTabdefDatabase(partial, suite::account());
  else
    suite::createExerciseDatabase(partial, suite::account());
  if (!QFile::rename(partial, path)) QFile::remove(partial);  // another process was first
  return path;
}

// A database of the installation, copied from its template; the server, running as another user, must
// be able to write it.
void copyTemplate(const QString& kind, const QString& target) {
  // QFile::copy refuses to overwrite, so an older file at the target is removed first.
  QFile::remove(target);
  if (!QFile::copy(templateDatabase(kind), target)) throw std::runtime_error("cannot copy " + target.toStdString());
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

}  // namespace

TestInstallation::TestInstallation() : TestInstallation(Options{}) {}

TestInstallation::TestInstallation(const Options& options) : options_(options) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  root_ = dir_.path() + "/";
  makeWorldReadable(root_);
  // Read only here: a ScopedTestServer must already be in place when the installation is built,
  // and writeIni and database() follow this value for the object's life.
  servidor_ = QProcessEnvironment::systemEnvironment().value("QUAX_TEST_SERVIDOR");
  const int year = options.ano.toInt();
  mkdirs(root_, "prog");
  mkdirs(root_, "QUAX_8/TABDEF");
  // Both exercise folders exist even when the options leave out a database; for example, ano 2018
  // gives ARQ2018 and ARQ2019.
  mkdirs(root_, QString("QUAX_8/CIDADES/TESTE/ARQ%1").arg(options.ano));
  mkdirs(root_, QString("QUAX_8/CIDADES/TESTE/ARQ%1").arg(year + 1));
  if (options.current) createExercise(year, options.estado);
  if (options.following) createExercise(year + 1, options.estado);
  if (options.tabdef) copyTemplate("TABDEF", root_ + "QUAX_8/TABDEF/TCE_PCASP.FDB");
  writeIni();
  config::setProgramFolder(progFolder());
}

// Only connections from openCurrent and openFollowing are listed here; createExercise closes its
// own.
TestInstallation::~TestInstallation() {
  for (const QString& name : connections_) fb::close(name);
  config::setProgramFolder({});
}

void TestInstallation::createExercise(int year, const QString& estado) {
  const QString relative = QString("QUAX_8/CIDADES/TESTE/ARQ%1/QUAX%1.FDB").arg(year);
  copyTemplate("EXERCICIO", root_ + relative);
  const QString db = database(relative);
  const QString name = "fixture-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  {
    // The handle lives only in this block, so no copy of it is alive when fb::close runs.
    QSqlDatabase conn = fb::open({db, suite::account(), {}}, name);
    // One client row: EST is the chosen state and MEXER the exercise year as text.
    fb::exec(conn, "INSERT INTO CADCLI (EST, MEXER, CLNT1, ENDERE, CGC, EMPRESA, PCASP, NIVEL_RECEITA) "
                   "VALUES (?, ?, 'MUNICIPIO DE TESTE', 'RUA DA MATRIZ, 1', '12.345.678/0001-90', 1, 'S', 8)",
             {estado, QString::number(year)});
  }
  fb::close(name);
}

void TestInstallation::writeIni(const QMap<QString, QString>& overrides) {
  QMap<QString, QString> keys;
  keys["Ano"] = options_.ano;
  keys["Caminho_Base_Dados"] = baseFolder();
  if (serverMode()) {
    keys["Servidor"] = servidor_;
    keys["SO_Servidor"] = "LINUX";
    keys["Diretorio_Servidor"] = baseFolder();
  }
  // An empty override removes the key, so {"Servidor", ""} writes no Servidor even in server mode;
  // any other value replaces or adds it.
  for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
    if (it.value().isEmpty())
      keys.remove(it.key());
    else
      keys[it.key()] = it.value();
  }
  QString text = "[QUAX]\r\n";
  // QMap keeps keys sorted, so lines come out in key order, each ended by CR LF.
  for (auto it = keys.cbegin(); it != keys.cend(); ++it) text += it.key() + "=" + it.value() + "\r\n";
  QFile file(progFolder() + "QUAX.INI");
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write QUAX.INI");
  file.write(text.toUtf8());
}

QString TestInstallation::database(const QString& relativePath) const {
  return serverMode() ? servidor_ + ":" + root_ + relativePath : root_ + relativePath;
}

QString TestInstallation::currentDatabase() const {
  return database(QString("QUAX_8/CIDADES/TESTE/ARQ%1/QUAX%1.FDB").arg(options_.ano));
}

QString TestInstallation::followingDatabase() const {
  // The following exercise is ano + 1, so 2018 gives ARQ2019/QUAX2019.FDB.
  const int next = options_.ano.toInt() + 1;
  return database(QString("QUAX_8/CIDADES/TESTE/ARQ%1/QUAX%1.FDB").arg(next));
}

QSqlDatabase TestInstallation::openCurrent() {
  // A fresh UUID name per call lets several fixture connections coexist; the name is kept so the
  // destructor closes it.
  const QString name = "fixture-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  connections_ << name;
  return fb::open({currentDatabase(), suite::account(), {}}, name);
}

QSqlDatabase TestInstallation::openFollowing() {
  const QString name = "fixture-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  connections_ << name;
  return fb::open({followingDatabase(), suite::account(), {}}, name);
}

void TestInstallation::exec(QSqlDatabase db, const QString& sql) { fb::exec(db, sql); }
