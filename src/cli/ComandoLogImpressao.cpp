/*
 * Reads the filter options of log-impressao, rejects bad dates before any database work, then runs
 * the query built by consultaLogImpressao and prints one line per row, with the fields joined by "
 * | ".
 */
#include "cli/ComandoLogImpressao.h"

#include <QDate>
#include <QSqlQuery>
#include <cstdio>

#include "cli/Saida.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "reports/LogImpressao.h"

namespace comandos {

int logImpressao(QStringList args, QTextStream& out) {
  QString origem;
  relatorios::FiltroLog filtro;
  // Each option writes straight into its field; an absent option leaves the field empty. The
  // options may come in any order.
  const QList<QPair<QString, QString*>> opcoes = {{"--origem", &origem},
                                                  {"--usuario", &filtro.usuario},
                                                  {"--descricao", &filtro.descricao},
                                                  {"--de", &filtro.de},
                                                  {"--ate", &filtro.ate}};
  for (const auto& [nome, destino] : opcoes) {
    const qsizetype at = args.indexOf(nome);
    if (at < 0) continue;
    // Example: in "--usuario --de 01/02/2020" the word after --usuario starts with "--", so it is
    // refused as a missing value.
    if (at + 1 >= args.size() || args.at(at + 1).startsWith(QLatin1String("--"))) {  // another option, not a value
      std::fprintf(stderr, "%s precisa de um valor.\n", qUtf8Printable(nome));
      return UsoErrado;
    }
    *destino = args.at(at + 1);
    args.remove(at, 2);
  }
  if (!args.isEmpty()) {
    std::fprintf(stderr, "Argumento inesperado: %s\n", qUtf8Printable(args.first()));
    return UsoErrado;
  }
  // "31/02/2020" is not a valid date, so it gives status 2 before any connection is made.
  for (const QString* data : {&filtro.de, &filtro.ate})
    if (!data->isEmpty() && !QDate::fromString(*data, QStringLiteral("dd/MM/yyyy")).isValid()) {
      std::fprintf(stderr, "Data inválida: %s (use dd/mm/aaaa).\n", qUtf8Printable(*data));
      return UsoErrado;
    }
  return executa([&] {
    Tdm dm;
    const relatorios::ConsultaLog consulta = relatorios::consultaLogImpressao(origem, filtro);
    QSqlQuery q = fb::exec(dm.Conexao(), consulta.sql, consulta.valores);
    while (q.next()) {
      QStringList campos;
      campos << q.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
      // The column names must match the ones the built query selects; the texts are trimmed.
      for (const char* campo : {"USUARIO", "DESCRICAO", "PROTOCOLO", "IDCERT"})
        campos << q.value(QLatin1String(campo)).toString().trimmed();
      out << campos.join(QStringLiteral(" | ")) << "\n";
    }
    out.flush();
    return int(Concluido);
  }, QStringLiteral("Consulta interrompida (%1)."));
}

}  // namespace comandos
