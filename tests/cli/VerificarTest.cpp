/*
 * Runs the verification command in-process and checks both its exit status and its printed report.
 * The helper captures everything the command writes into a string. The first test starts from a
 * complete municipality with no blockers. It then breaks one revenue link and one expense link and
 * checks how the blockers are listed. Finally it narrows the run with the switches that leave out
 * expenses or revenues.
 */
#include <gtest/gtest.h>

#include <QTextStream>

#include "Municipio.h"
#include "cli/ComandoVerificar.h"
#include "cli/Saida.h"
#include "generator/PreflightCheck.h"
#include "platform/ui/UserInterface.h"

namespace {

struct Saida {
  int status;
  QString texto;
};

// Hands the command a QTextStream over a local string, so the full report can be asserted next to
// the status code.
Saida verificar(const QStringList& args) {
  QString texto;
  QTextStream out(&texto);
  const int status = comandos::verificar(args, out);
  return {status, texto};
}

TEST(Verificar, PrintsEveryBlockerAndFailsOnlyWhenThereIsOne) {
  TestInstallation inst;
  Municipio municipio(inst);
  // Fills the municipality so that the first run finds no blockers and ends with Concluido.
  municipio.completo();

  Saida s = verificar({"--bimestre", "6"});
  EXPECT_EQ(s.status, Concluido) << s.texto.toStdString();
  EXPECT_TRUE(s.texto.contains(kNoBlockers));
  EXPECT_TRUE(s.texto.startsWith("Bimestre: 6º Bimestre (Novembro - Dezembro) - Receitas e Despesas - Entidade: todas\n"));

  // Clearing the revenue's account link on Ficha 4 and the expense's id on Ficha 109 creates two
  // blockers, which is why the text below counts 2 pendências.
  municipio.sql(municipio.atual, "UPDATE RECDIS SET CONTA_SIOPE = NULL WHERE FICHA = 4");
  municipio.sql(municipio.atual, "UPDATE DESDIS SET SIOPE_ID = NULL WHERE FICHA = 109");
  s = verificar({"--bimestre", "6", "--empresa", "1"});
  EXPECT_EQ(s.status, Recusado);
  EXPECT_TRUE(s.texto.contains("2 pendências impedem a geração do arquivo do SIOPE.\n\n1. Existem Fichas com SubFunções"))
      << s.texto.toStdString();
  EXPECT_TRUE(s.texto.contains("   - Receita 1113.03.0.1 - Ficha 4 - ITBI\n   O que fazer: "));
  EXPECT_TRUE(s.texto.contains("siope-gerador relacionar receita)"));

  // Without the expense part its checks are left out, as the run leaves them.
  s = verificar({"--bimestre", "1", "--sem-despesas"});
  // With expenses left out, only the revenue blocker on Ficha 4 remains, so the count is 1 and the
  // expense text about Subfunção 366 must be absent.
  EXPECT_EQ(s.status, Recusado);
  EXPECT_TRUE(s.texto.contains("1 pendência impede")) << s.texto.toStdString();
  EXPECT_FALSE(s.texto.contains("Subfunção 366"));
  s = verificar({"--bimestre", "1", "--sem-receitas", "--sem-despesas"});
  EXPECT_EQ(s.status, Concluido) << s.texto.toStdString();
}

TEST(Verificar, WrongUsage) {
  // Each list is wrong usage: no arguments, a seventh bimester, a flag with no value, and an
  // output option this command does not accept.
  for (const QStringList& args : {QStringList{}, QStringList{"--bimestre", "7"}, QStringList{"--bimestre"},
                                  QStringList{"--bimestre", "1", "--saida", "x.csv"}})
    EXPECT_EQ(verificar(args).status, UsoErrado) << args.join(' ').toStdString();
}

}  // namespace
