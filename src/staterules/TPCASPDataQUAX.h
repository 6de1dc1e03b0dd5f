#pragma once
#include <functional>

#include "staterules/IPCASP.h"

// The suite's data access for the state rules: the database context hands over how it runs a SELECT on
// the exercise database and on the PCASP database (which it disconnects after every query).
class TPCASPDataQUAX : public IPCASPDataAccess {
 public:
  using Runner = std::function<RowSet(const QString&)>;
  TPCASPDataQUAX(Runner exercicio, Runner pcasp) : exercicio_(std::move(exercicio)), pcasp_(std::move(pcasp)) {}
  RowSet ConsultaExercicio(const QString& sql) override { return exercicio_(sql); }
  RowSet ConsultaPCASP(const QString& sql) override { return pcasp_(sql); }

 private:
  Runner exercicio_;
  Runner pcasp_;
};
