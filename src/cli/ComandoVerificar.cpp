/*
 * Runs the "verificar" command: the same choices as a generation run, checked without generating
 * anything. --bimestre and --empresa are taken with tiraOpcao and the two --sem flags are removed.
 * Anything left over is wrong usage, printed with this command's usage lines. Inside executa the
 * preflight checks run on an opened Tdm. Both the choices and the blockers with their warnings go
 * to out.
 */
#include "cli/ComandoVerificar.h"

#include <cstdio>

#include "cli/Saida.h"
#include "cli/TelaLinhaDeComando.h"
#include "data/Tdm.h"
#include "generator/PreflightCheck.h"

namespace comandos {

const char* const kUsoVerificar =
    "  siope-gerador verificar --pasta-ini DIR --bimestre 1..6 [--empresa CODIGO] [--sem-receitas]\n"
    "                      [--sem-despesas]\n";

namespace {

int usoErrado(const QString& why) { return ::usoErrado(why, kUsoVerificar); }

}  // namespace

int verificar(QStringList args, QTextStream& out) {
  TelaLinhaDeComando tela;
  bool ok = true;
  const QString bimestre = tiraOpcao(args, QStringLiteral("--bimestre"), ok);
  if (!ok) return usoErrado(QStringLiteral("--bimestre precisa de um valor."));
  tela.empresa = tiraOpcao(args, QStringLiteral("--empresa"), ok);
  if (!ok) return usoErrado(QStringLiteral("--empresa precisa de um valor."));
  // Without --bimestre the value stays 0 and ok stays true, so the range check below refuses it:
  // the option is required in effect.
  if (!bimestre.isEmpty()) tela.bimestre = bimestre.toInt(&ok);
  if (!ok || tela.bimestre < 1 || tela.bimestre > 6) return usoErrado(QStringLiteral("--bimestre precisa de um número de 1 a 6."));
  // removeOne is true when the flag was there, so receitas turns false only when --sem-receitas
  // was given.
  tela.receitas = !args.removeOne(QStringLiteral("--sem-receitas"));
  tela.despesas = !args.removeOne(QStringLiteral("--sem-despesas"));
  if (!args.isEmpty()) return usoErrado(QStringLiteral("Argumento inesperado: ") + args.first());

  return executa([&] {
    Tdm dm;
    PreflightCheck verificacao(dm);
    const QList<Blocker> pendencias = verificacao.run(tela, false);
    out << choicesText(tela) << "\n" << blockersText(pendencias, verificacao.warnings());
    out.flush();
    return pendencias.isEmpty() ? Concluido : Recusado;  // warnings never refuse
  }, QStringLiteral("Verificação interrompida (%1)."));
}

}  // namespace comandos
