/*
 * Turns the words after "relatorio receita" into the report's choices and output, checks every one
 * before any database is opened, then runs the revenue comparative inside executa. Each option is
 * pulled out of args by tiraOpcao, so any word still left is unexpected. The checks run in a fixed
 * order: values present, dates, exactly one output, scope, output guard, numeric codes, grouping
 * names. Every failure ends with status 2. The grouping is one flag per item of itensNivelReceita.
 * When --agrupar is absent, the flags come from the installation's revenue level, read only after
 * the database is opened.
 */
#include "cli/ComandoRelatorioReceita.h"

#include <QDate>
#include <QFileInfo>
#include <cstdio>

#include "cli/Saida.h"
#include "data/NivelReceita.h"
#include "data/Tdm.h"
#include "platform/db/SqlText.h"
#include "reports/ComparativoReceita.h"

namespace comandos {
namespace {

// Prints the reason alone, without the usage lines the shared usoErrado adds, and returns status
// 2.
int usoErrado(const QString& porque) {
  std::fprintf(stderr, "%s\n", qUtf8Printable(porque));
  return UsoErrado;
}

bool dataValida(const QString& texto) { return QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).isValid(); }

}  // namespace

int relatorioReceita(QStringList args, QTextStream& out) {
  bool ok = true;
  relatorios::EscolhasReceita e;
  relatorios::SaidaRelatorio saida;
  e.dataInicial = tiraOpcao(args, QStringLiteral("--de"), ok);
  e.dataFinal = tiraOpcao(args, QStringLiteral("--ate"), ok);
  const QString agrupar = tiraOpcao(args, QStringLiteral("--agrupar"), ok);
  const QString empresa = tiraOpcao(args, QStringLiteral("--empresa"), ok);
  const QString grupo = tiraOpcao(args, QStringLiteral("--grupo"), ok);
  e.layout = tiraOpcao(args, QStringLiteral("--layout"), ok);
  e.titulo = tiraOpcao(args, QStringLiteral("--titulo"), ok);
  const QString usuario = tiraOpcao(args, QStringLiteral("--usuario"), ok);
  saida.pdf = tiraOpcao(args, QStringLiteral("--pdf"), ok);
  saida.xlsx = tiraOpcao(args, QStringLiteral("--xlsx"), ok);
  // ok stays false once any of the options above lacks its value, so one message covers all of
  // them without naming which.
  if (!ok) return usoErrado(QStringLiteral("Falta o valor de uma opção."));
  // Every known option has been removed by now, so a stray word or an unknown flag is what remains
  // here.
  if (!args.isEmpty()) return usoErrado(QStringLiteral("Argumento inesperado: ") + args.first());
  if (!dataValida(e.dataInicial)) return usoErrado(QStringLiteral("--de precisa de uma data dd/mm/aaaa válida."));
  if (!dataValida(e.dataFinal)) return usoErrado(QStringLiteral("--ate precisa de uma data dd/mm/aaaa válida."));
  // True when both are empty or both are given: exactly one output file must be named.
  if (saida.pdf.isEmpty() == saida.xlsx.isEmpty())
    return usoErrado(QStringLiteral("Informe --pdf ARQUIVO ou --xlsx ARQUIVO (um dos dois)."));
  if (!empresa.isEmpty() && !grupo.isEmpty()) return usoErrado(QStringLiteral("Use --empresa ou --grupo, não os dois."));
  // The output guard sees the absolute path of the single output; a refusal prints its reason and
  // returns 2 before any database is opened.
  if (const int status = recusaSaidas({QFileInfo(saida.pdf.isEmpty() ? saida.xlsx : saida.pdf).absoluteFilePath()}))
    return status;
  for (const QString& codigo : {empresa, grupo})
    if (!codigo.isEmpty() && !sql::isInteger(codigo))
      return usoErrado(QStringLiteral("--empresa e --grupo precisam de um código numérico."));
  if (!empresa.isEmpty()) {
    e.escopo = relatorios::Escopo::Entidade;
    e.empresa = empresa;
  } else if (!grupo.isEmpty()) {
    e.escopo = relatorios::Escopo::Grupo;
    e.grupo = grupo;
  }
  const QStringList& itens = relatorios::itensNivelReceita();
  // One false flag per item, so e.niveis[i] stays in step with itens[i].
  for (int i = 0; i < itens.size(); ++i) e.niveis << false;
  if (!agrupar.isEmpty()) {
    for (const QString& parte : agrupar.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      // Trimmed and upper-cased before the lookup: " n3" finds "N3" and sets that index.
      const qsizetype i = itens.indexOf(parte.trimmed().toUpper());
      if (i < 0)
        return usoErrado(QStringLiteral("--agrupar: \"%1\" não é um nível; use %2.").arg(parte.trimmed(), itens.join(',')));
      e.niveis[i] = true;
    }
  }

  return executa([&] {
    Tdm dm;
    Tdm::setUser(usuario);
    const int nivel = defineNivelReceita(dm);
    // The level is known only from the open database. With nivel 4, indexes 1 to 4 are set; index
    // 0 stays false, and no index past 11 is ever set.
    if (agrupar.isEmpty())
      for (int k = 1; k <= qMin(nivel, 11); ++k) e.niveis[k] = true;
    relatorios::ComparativoReceita receita(dm);
    // Any refusal the report returns becomes status 1; nothing is printed here for it.
    if (receita.Imprimir(e, saida) != relatorios::Recusa::Nenhuma) return int(Recusado);
    out << "Relatório gravado: " << QFileInfo(saida.pdf.isEmpty() ? saida.xlsx : saida.pdf).absoluteFilePath() << "\n";
    out.flush();
    return int(Concluido);
  }, QStringLiteral("Relatório interrompido (%1): nenhum arquivo foi gravado."));
}

}  // namespace comandos
