#pragma once
#include <memory>

#include "staterules/IPCASP.h"

class TPCASP : public IPCASP {
 public:
  // Reads the entity's chart flag from the exercise database and the state's layout flags from
  // ESTADOS_PCASP. Failures of these queries are failures of the program's start-up and propagate.
  static IPCASPRef Create(const QString& Estado, std::shared_ptr<IPCASPDataAccess> DataAccess,
                          const QString& Exercicio);

  QString FiltroRecursosProprios(const QString& alias) const override;
  bool ReceitaOitoNiveis() const override;

  bool PCASPAtivo() const { return FPCASPAtivo; }
  bool UtilizaPlanoPadrao() const { return FUtilizaPlanoPadrao; }
  QString UFReceita() const { return F_UF_RECEITA; }
  QString UFDespesa() const { return F_UF_DESPESA; }
  QString UFPlano() const { return F_UF_PLANO; }
  QString CGC() const { return FCGC; }

 private:
  TPCASP() = default;

  std::shared_ptr<IPCASPDataAccess> FDataAccess;
  bool FPCASPAtivo = false;
  QString FExercicio;
  QString FEstado;
  bool FUtilizaPlanoPadrao = false;
  bool FCunsultaUtilizaPcasp = false;
  QString F_UF_RECEITA;
  QString F_UF_DESPESA;
  QString F_UF_PLANO;
  QString FCGC;  // read for MG only
};
