/*
 * Stores the revenue level in Tdm's program-wide setting and returns it. The level comes from
 * CADCLI's NIVEL_RECEITA when PCASP is "S", otherwise 8 or 7 from the public-sector chart rules.
 */
#include "data/NivelReceita.h"

#include "data/Tdm.h"

int defineNivelReceita(Tdm& dm) {
  const RowSet cliente = dm.queryExercise(QStringLiteral("select pcasp, mexer, est from cadcli"));
  if (cliente.value(0, QStringLiteral("PCASP")).toString() == QLatin1String("S")) {
    const RowSet nivel = dm.queryExercise(QStringLiteral("SELECT NIVEL_RECEITA FROM CADCLI"));
    // When no row comes back, the earlier level is kept.
    if (!nivel.isEmpty()) Tdm::setRevenueLevel(nivel.rows.first().value(0).toInt());  // NULL reads as 0
  } else {
    Tdm::setRevenueLevel(dm.pcasp().ReceitaOitoNiveis() ? 8 : 7);
  }
  return Tdm::revenueLevel();
}
