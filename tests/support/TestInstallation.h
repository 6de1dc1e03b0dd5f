#pragma once
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include "QtPrinters.h"

// A suite installation in a temporary folder, as the program finds it: prog/QUAX.INI, the exercise
// databases under QUAX_8/CIDADES/TESTE/ARQyyyy/ and TABDEF/TCE_PCASP.FDB, built from our own schema.
// With QUAX_TEST_SERVIDOR set (e.g. "127.0.0.1/40123", what scripts/firebird-server.sh host prints), the
// databases are created through that server and QUAX.INI selects server mode; otherwise they are opened
// embedded.
class TestInstallation {
 public:
  struct Options {
    bool current = true;    // QUAX<ano>.FDB
    bool following = true;  // QUAX<ano+1>.FDB
    bool tabdef = true;     // TCE_PCASP.FDB
    QString ano = QStringLiteral("2018");
    QString estado = QStringLiteral("SP");  // CADCLI.EST of the current database
  };

  TestInstallation();
  explicit TestInstallation(const Options& options);
  ~TestInstallation();
  TestInstallation(const TestInstallation&) = delete;
  TestInstallation& operator=(const TestInstallation&) = delete;

  QString root() const { return root_; }           // ends with "/"
  QString progFolder() const { return root_ + "prog/"; }
  QString baseFolder() const { return root_ + "QUAX_8/CIDADES/TESTE/"; }
  QString tabdefFolder() const { return root_ + "QUAX_8/TABDEF/"; }
  bool serverMode() const { return !servidor_.isEmpty(); }

  // Rewrites QUAX.INI: the installation's own keys, with `overrides` replacing or adding keys of [QUAX]
  // (an empty value removes the key).
  void writeIni(const QMap<QString, QString>& overrides = {});

  // The connection string of a database of the installation, as Firebird takes it.
  QString database(const QString& relativePath) const;
  QString currentDatabase() const;
  QString followingDatabase() const;

  // Direct connections for fixture set-up (never the program's own connections).
  QSqlDatabase openCurrent();
  QSqlDatabase openFollowing();
  void exec(QSqlDatabase db, const QString& sql);

 private:
  void createExercise(int year, const QString& estado);
  QTemporaryDir dir_;
  QString root_;
  QString servidor_;
  Options options_;
  QStringList connections_;
};
