#pragma once
#include "Cidade.h"

// The fixture municipality with accounts to relate: revenue records without a code (an upper-level
// account, an intra-budget code, one without any correlation), expense categories without a code (one
// only the empty prefix can relate), the state's correlation table, and SIOPE code lists with titles.
class Contas : public Cidade {
 protected:
  void SetUp() override;

  // Relates the fixture's 366 record to a field and marks its 365 record, so that only the accounts stand
  // between the generator and a run.
  void prontoParaGerar();
  // CONTA_SIOPE of a row, read on a fixture connection ("null" when null).
  QString conta(const QString& consulta);
  QString receita(int ficha) { return conta("SELECT CONTA_SIOPE FROM RECDIS WHERE FICHA = " + QString::number(ficha)); }
  QString receitaSeguinte(int ficha);
  QString despesa(const QString& catec) { return conta("SELECT CONTA_SIOPE FROM TABCATEC WHERE CATEC = '" + catec + "'"); }
};
