/*
 * Builds the state accounting rules once. Create reads the entity's PCASP flag (and, for MG, its
 * CGC) from the exercise database and the state's layout flags from ESTADOS_PCASP, and stores the
 * results. FiltroRecursosProprios and ReceitaOitoNiveis then answer from the stored state and
 * exercise without further queries.
 */
#include "staterules/TPCASP.h"

#include "platform/db/SqlText.h"

namespace {

// An empty row set gives an empty string, which never equals "S", so a state missing from
// ESTADOS_PCASP keeps its own layouts.
QString firstValue(const RowSet& rows, const QString& field) {
  return rows.isEmpty() ? QString() : rows.value(0, field).toString().trimmed();
}

// toInt() yields 0 for a non-numeric exercise, which counts as before 2014. For example, ("PB",
// "2013") gives true and ("PB", "2014") gives false.
bool oldStandardState(const QString& state, const QStringList& states, const QString& exercise) {
  return states.contains(state) && exercise.toInt() < 2014;
}

}  // namespace

IPCASPRef TPCASP::Create(const QString& Estado, std::shared_ptr<IPCASPDataAccess> DataAccess,
                         const QString& Exercicio) {
  // Uses new rather than make_shared, because make_shared cannot reach the private constructor.
  std::shared_ptr<TPCASP> rules(new TPCASP());
  rules->FEstado = Estado;
  rules->FExercicio = Exercicio;
  rules->FDataAccess = std::move(DataAccess);
  rules->FCunsultaUtilizaPcasp = true;

  const RowSet pcasp = rules->FDataAccess->ConsultaExercicio(QStringLiteral("select pcasp from cadcli"));
  // Only a first column reading exactly "S" after trimming turns the flag on; a result with no
  // rows leaves it off.
  rules->FPCASPAtivo = !pcasp.isEmpty() && pcasp.rows.first().value(0).toString().trimmed() == QLatin1String("S");
  if (Estado == QLatin1String("MG"))
    rules->FCGC = firstValue(rules->FDataAccess->ConsultaExercicio(QStringLiteral("select cgc from cadcli")), "CGC");

  const RowSet flags = rules->FDataAccess->ConsultaPCASP(
      QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from ESTADOS_PCASP "
                     "where uf = ") +
      sql::quoted(Estado));
  // The same three-state test forces SP for both the revenue and the expense layouts, while the
  // plan test also includes PE. So PE in 2013 uses SP's plan, but keeps its own revenue layout
  // unless it is flagged.
  const bool oldReceita = oldStandardState(Estado, {"RR", "PI", "PB"}, Exercicio);
  rules->F_UF_RECEITA =
      (oldReceita || firstValue(flags, "UTILIZA_RECEITA_PADRAO") == QLatin1String("S")) ? QStringLiteral("SP") : Estado;
  rules->F_UF_DESPESA =
      (oldReceita || firstValue(flags, "UTILIZA_DESPESA_PADRAO") == QLatin1String("S")) ? QStringLiteral("SP") : Estado;
  rules->FUtilizaPlanoPadrao = oldStandardState(Estado, {"RR", "PI", "PB", "PE"}, Exercicio) ||
                               firstValue(flags, "UTILIZA_PLANO_PADRAO") == QLatin1String("S");
  // Follows FUtilizaPlanoPadrao, so UFPlano and UtilizaPlanoPadrao always agree.
  rules->F_UF_PLANO = rules->FUtilizaPlanoPadrao ? QStringLiteral("SP") : Estado;
  return rules;
}

// The alias is spliced into the SQL. CAST to INTEGER compares numerically, so a stored "001"
// matches 1. States not listed get an empty string.
QString TPCASP::FiltroRecursosProprios(const QString& a) const {
  const QString& s = FEstado;
  if (s == "BA") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (0,01) ) ";
  if (s == "CE") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (1) ) ";
  if (s == "GO")
    return " ((CAST(" + a + ".FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR " + " (CAST(" + a +
           ".FONCODIGO AS INTEGER) IN (90,91,92,93) AND " + a + ".VINGRUPO IN ('024','028','032'))) ";
  if (s == "MT" || s == "MS") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (0,1) ) ";
  if (s == "PA") return " ( CAST(" + a + ".FONGRUPO AS INTEGER) IN (1,3) ) ";
  if (s == "PI" || s == "RR") return " ( CAST(" + a + ".FONGRUPO AS INTEGER) IN (1,901) ) ";
  if (s == "SP") return " ( CAST(" + a + ".FONGRUPO AS INTEGER) IN (1,4,91,94) ) ";
  if (s == "RS") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (0001,0020) ) ";
  if (s == "MG") return " ( CAST(" + a + ".VINGRUPO AS INTEGER) IN (000,001) ) ";
  if (s == "AM") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (010) ) ";
  if (s == "AP" || s == "MA" || s == "RO") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (00,01) ) ";
  if (s == "RN") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (00,000) ) ";
  if (s == "PB") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (00,001,111) ) ";
  if (s == "RJ") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (0,00,11) ) ";
  if (s == "TO") return " ( CAST(" + a + ".FONCODIGO AS INTEGER) IN (00) ) ";
  return {};
}

// For example, "2017" gives false, "2018" gives true except for TO, and "2019" gives true for
// every state.
bool TPCASP::ReceitaOitoNiveis() const {
  const int exercise = FExercicio.toInt();
  if (exercise < 2018) return false;
  if (FEstado == QLatin1String("TO") && exercise == 2018) return false;
  return true;
}
