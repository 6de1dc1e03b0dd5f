#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "platform/db/RowSet.h"
#include "staterules/IPCASP.h"

// The one shared database context: the connection to the current exercise database (opened at creation),
// the following year's (on demand), the per-query PCASP connection, the municipality record, the state
// rules and the program-wide values. Registered as "dm" for whoever needs to find it.
class Tdm {
 public:
  // Opens the current exercise database (ProgramEnd when it is missing), reads the municipality record
  // and creates the state rules (a failure there propagates: the program cannot start).
  // A worker thread's own context (its connections belong to the thread that opens them) is Auxiliar:
  // it is not the program's "dm" that the windows find.
  enum class Registration { Program, Auxiliary };
  explicit Tdm(Registration registration = Registration::Program);
  ~Tdm();
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  static Tdm* dm();  // the living instance, or nullptr

  QSqlDatabase Conexao() const;
  // Opens the following year's database when needed; OperationAborted when it is missing.
  QSqlDatabase ConexaoSeg();
  bool followingConnectionOpen() const;
  // Drops and opens the current exercise connection again (after the server dropped it).
  void reconnect();

  // Runs a SELECT on the current exercise database and returns all its rows.
  RowSet queryExercise(const QString& sql, const QVariantList& values = {}) const;
  // Runs a SELECT on the PCASP database (values bound to its "?" placeholders): connects, reads
  // everything, always disconnects.
  RowSet queryPcasp(const QString& sql, const QVariantList& values = {});

  // The municipality record (CADCLI, first row), read at creation; abreCliente reads it again.
  const RowSet& qrCliente() const { return municipality_; }
  void reloadMunicipality();
  QVariant municipality(const QString& field) const { return municipality_.value(0, field); }

  // The exercise year as the municipality record holds it now (MEXER, the record read again);
  // ConversionError when it is no number.
  int exerciseYear();

  const QString& state() const { return state_; }
  const QString& exercise() const { return exercise_; }
  IPCASP& pcasp() const { return *pcasp_; }
  IPCASPRef pcaspRef() const { return pcasp_; }

  static QString GET_MODULO() { return QStringLiteral("SIOPE"); }
  static QString GET_USUARIO();
  static void setUser(const QString& user);
  static int revenueLevel();
  static void setRevenueLevel(int level);

  QString connectionName() const { return connection_; }

  // Shared data sets of the reports, read now: "cdscliente" (the CADCLI row with the default entity's
  // name as ENTIDADENOME, its ENDERECO and BAIRRO), "cdsfoncodigo" (every resource source) and "qrLogo"
  // (the LOGO table: LOGO image, MOSTRA "S" when it is printed).
  RowSet cdscliente() const;
  RowSet cdsfoncodigo() const;
  RowSet qrLogo() const;

  // What a module above keeps for as long as this context lives (the reports' signature block), made on
  // first use: the context holds it without knowing it.
  template <typename Part>
  Part& part() {
    std::shared_ptr<void>& slot = parts_[std::type_index(typeid(Part))];
    if (!slot) slot = std::make_shared<Part>();
    return *static_cast<Part*>(slot.get());
  }

 private:
  QString connection_;
  QString followingConnection_;
  QString pcaspConnection_;
  RowSet municipality_;
  QString state_;
  QString exercise_;
  IPCASPRef pcasp_;
  std::map<std::type_index, std::shared_ptr<void>> parts_;
};
