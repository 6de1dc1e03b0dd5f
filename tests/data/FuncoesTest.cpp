/*
 * Tests the helpers that build SQL filter text and format codes, plus a group filter read from the
 * entity-group table of a test database.
 */
#include <gtest/gtest.h>

#include "TestInstallation.h"
#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "platform/core/Outcomes.h"

using namespace funcoes;

TEST(Funcoes, MontaFiltroLike) {
  // Words are split on ';'. The first must start the field and later ones may appear anywhere.
  // Only ASCII letters are uppercased, so á stays as it is, and a quote is doubled.
  EXPECT_EQ(MontaFiltroLike("NOME", "abc"), QString(" (Upper(NOME) like 'ABC%')"));
  EXPECT_EQ(MontaFiltroLike("NOME", "maria; silva"),
            QString(" (Upper(NOME) like 'MARIA%') AND  (Upper(NOME) like '%SILVA%')"));
  EXPECT_EQ(MontaFiltroLike("NOME", "d'ávila"), QString(" (Upper(NOME) like 'D''áVILA%')"));
}

TEST(Funcoes, MontaFiltroLista) {
  // An empty value tests for NULL. Unchecked items are skipped, and a list with nothing checked
  // gives an empty text.
  EXPECT_EQ(MontaFiltroLista({{"", true}}, "TIPO"), QString("(  TIPO IS NULL)"));
  EXPECT_EQ(MontaFiltroLista({{"A", true}, {"B", false}, {"C", true}}, "TIPO"),
            QString("(  TIPO = 'A' or   TIPO = 'C')"));
  EXPECT_EQ(MontaFiltroLista({{"A", false}}, "TIPO"), QString());
}

TEST(Funcoes, TextHelpers) {
  EXPECT_EQ(TiraPontos("1.1.2.01"), QString("11201"));
  EXPECT_EQ(TrocaEspacos("a b  c"), QString("a_b__c"));
  EXPECT_EQ(CompletaZeros("7", 3), QString("007"));
  // A value longer than the width is returned unchanged, not cut.
  EXPECT_EQ(CompletaZeros("1234", 3), QString("1234"));
  EXPECT_EQ(VersaoPrograma().count('.'), 3);
}

TEST(Funcoes, MontaFiltroGrupo) {
  TestInstallation inst;
  QSqlDatabase db = inst.openCurrent();
  inst.exec(db, "INSERT INTO TABEMPREL (GRUPO, EMPRESA) VALUES (5, 1)");
  inst.exec(db, "INSERT INTO TABEMPREL (GRUPO, EMPRESA) VALUES (5, 2)");
  Tdm dm;
  // A prefix ending in a dot gets EMPRESA appended, while any other prefix is used as the whole
  // column. An unknown group gives empty text, and a group code with extra words throws AppError.
  EXPECT_EQ(MontaFiltroGrupo(dm, "DESDIS.", "5"), QString("(DESDIS.EMPRESA=1 OR DESDIS.EMPRESA=2)"));
  EXPECT_EQ(MontaFiltroGrupo(dm, "A.CODEMP", "5"), QString("(A.CODEMP=1 OR A.CODEMP=2)"));
  EXPECT_EQ(MontaFiltroGrupo(dm, "", "6"), QString());
  EXPECT_THROW(MontaFiltroGrupo(dm, "", "5 OR 1=1"), AppError);
}
