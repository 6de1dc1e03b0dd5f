// The print log: only this module's entries of the window, newest first, narrowed by bound filters.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "TestInstallation.h"
#include "platform/db/Firebird.h"
#include "platform/core/Outcomes.h"
#include "cli/ComandoLogImpressao.h"
#include "cli/Saida.h"
#include "platform/ui/UserInterface.h"
#include "reports/LogImpressao.h"

using namespace relatorios;

namespace {

// Runs the query that consultaLogImpressao built, with its bound values, and returns DESCRICAO in
// the order the query gives.
QStringList descricoes(QSqlDatabase db, const ConsultaLog& c) {
  QSqlQuery q = fb::exec(db, c.sql, c.valores);
  QStringList r;
  while (q.next()) r << q.value("DESCRICAO").toString();
  return r;
}

TEST(LogImpressao, FiltersByOriginUserDescriptionAndDates) {
  TestInstallation inst;
  QSqlDatabase db = inst.openCurrent();
  struct Linha {
    const char *sistema, *origem, *descricao, *usuario, *data;
  };
  // Three rows of this origin, one of them with an apostrophe, plus one of another origin and one
  // of another system. An empty origin lists the four QUAX8 rows.
  const Linha linhas[] = {
      {"QUAX8", "frmconsolidacaocomparaReceita", "Receita março", "MARIA", "2018-03-31"},
      {"QUAX8", "frmconsolidacaocomparaReceita", "Receita de O'Neil", "JOSE", "2018-04-30"},
      {"QUAX8", "frmconsolidacaocomparaReceita", "Receita maio", "MARIA", "2018-05-31"},
      {"QUAX8", "frmconsolidacaoDespesaCat1", "Despesa março", "MARIA", "2018-03-31"},
      {"QUAX7", "frmconsolidacaocomparaReceita", "Outro sistema", "MARIA", "2018-03-31"},
  };
  for (const Linha& l : linhas)
    fb::exec(db, "INSERT INTO LOGIMPRESSAO (ID, SISTEMA, ORIGEM, DESCRICAO, USUARIO, DATA) VALUES (0, ?, ?, ?, ?, ?)",
             {l.sistema, l.origem, QString::fromUtf8(l.descricao), l.usuario, QDate::fromString(l.data, Qt::ISODate)});
  const QString receita = "frmconsolidacaocomparaReceita";
  // An empty masked date field, with blanks in the day, month and year positions. It counts as no
  // date.
  const QString vazia = "  /  /    ";

  // Newest first: May, then April, then March.
  EXPECT_EQ(descricoes(db, consultaLogImpressao(receita)),
            QStringList({"Receita maio", "Receita de O'Neil", "Receita março"}));
  EXPECT_EQ(descricoes(db, consultaLogImpressao("")).size(), 4);
  EXPECT_EQ(descricoes(db, consultaLogImpressao(receita, {"", "ei", vazia, vazia})), QStringList({"Receita maio", "Receita de O'Neil", "Receita março"}));
  // The apostrophe goes in as a bound value, so it matches "O'Neil" without breaking the
  // statement.
  EXPECT_EQ(descricoes(db, consultaLogImpressao(receita, {"", "O'N", vazia, vazia})), QStringList({"Receita de O'Neil"}));
  // "ARI" is part of MARIA but not of JOSE, so only her two entries remain.
  EXPECT_EQ(descricoes(db, consultaLogImpressao(receita, {"ARI", "", vazia, vazia})),
            QStringList({"Receita maio", "Receita março"}));
  // Both bounds are inclusive: the entries dated 30/04 and 31/05 are both kept.
  EXPECT_EQ(descricoes(db, consultaLogImpressao(receita, {"", "", "30/04/2018", "31/05/2018"})),
            QStringList({"Receita maio", "Receita de O'Neil"}));
  // A start date alone selects only that day, not everything after it.
  EXPECT_EQ(descricoes(db, consultaLogImpressao(receita, {"", "", "30/04/2018", vazia})), QStringList({"Receita de O'Neil"}));
  EXPECT_EQ(descricoes(db, consultaLogImpressao(receita, {"", "", vazia, "30/04/2018"})).size(), 3);  // end alone: no condition
  // The quote trick is bound as a plain origin, so it matches no row.
  EXPECT_EQ(descricoes(db, consultaLogImpressao("x' OR '1'='1")).size(), 0);

  // An impossible date throws when the query is built, before the database is touched.
  EXPECT_THROW(consultaLogImpressao(receita, {"", "", "31/02/2018", vazia}), AppError);
  EXPECT_THROW(consultaLogImpressao(receita, {"", "", "01/01/2018", "99/99/9999"}), AppError);

  // The command line lists the same entries; a bad date is a usage error.
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  QString saida;
  QTextStream out(&saida);
  ASSERT_EQ(comandos::logImpressao({"--origem", receita, "--usuario", "JOSE"}, out), Concluido);
  // One line per entry: the date as dd/MM/yyyy, the user and the description, then two fields that
  // are empty here, separated by " | ".
  EXPECT_EQ(saida, QString("30/04/2018 | JOSE | Receita de O'Neil |  | \n"));
  EXPECT_EQ(comandos::logImpressao({"--de", "31/02/2018"}, out), UsoErrado);
}

}  // namespace
