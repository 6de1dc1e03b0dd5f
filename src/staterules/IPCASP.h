#pragma once
#include <QString>
#include <memory>

#include "platform/db/RowSet.h"

// How the state rules reach the databases: each operation runs one SELECT and hands back all its rows.
class IPCASPDataAccess {
 public:
  virtual ~IPCASPDataAccess() = default;
  virtual RowSet ConsultaExercicio(const QString& sql) = 0;  // the current exercise database
  virtual RowSet ConsultaPCASP(const QString& sql) = 0;      // the state's PCASP parameter database
};

// The per-state accounting rules the rest of the program asks about.
class IPCASP {
 public:
  virtual ~IPCASP() = default;
  // The own-resource condition of the state for the budget records of `alias`; empty without a rule.
  virtual QString FiltroRecursosProprios(const QString& alias) const = 0;
  virtual bool ReceitaOitoNiveis() const = 0;
};

using IPCASPRef = std::shared_ptr<IPCASP>;
