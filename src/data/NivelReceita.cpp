#include "data/NivelReceita.h"

#include "data/Tdm.h"

int defineNivelReceita(Tdm& dm) {
  const RowSet cliente = dm.consultaExercicio(QStringLiteral("select pcasp, mexer, est from cadcli"));
  if (cliente.value(0, QStringLiteral("PCASP")).toString() == QLatin1String("S")) {
    const RowSet nivel = dm.consultaExercicio(QStringLiteral("SELECT NIVEL_RECEITA FROM CADCLI"));
    if (!nivel.isEmpty()) Tdm::setNivelReceita(nivel.rows.first().value(0).toInt());  // NULL reads as 0
  } else {
    Tdm::setNivelReceita(dm.pcasp().ReceitaOitoNiveis() ? 8 : 7);
  }
  return Tdm::nivelReceita();
}
