/*
 * Checks TPCASP's state rules against canned answers. Each test builds rules through Answers,
 * whose two query callbacks return one fixed row and record every SQL text asked. It then compares
 * filters, flags and the state each chart part follows with what the rules give for a state and
 * exercise.
 */
#include <gtest/gtest.h>

#include "staterules/TPCASP.h"
#include "staterules/TPCASPDataQUAX.h"

namespace {

// Rules over given answers of the two databases; the SQL they were asked is recorded.
struct Answers {
  QString pcasp = "S";
  QStringList flags = {"N", "N", "N"};  // UTILIZA_RECEITA_PADRAO, _DESPESA_, _PLANO_
  QStringList asked;

  // Each call makes a fresh TPCASPDataQUAX over this object's current pcasp and flags, so fields
  // changed before create are what the rules see, while asked keeps growing across calls.
  IPCASPRef create(const QString& state, const QString& exercise) {
    auto access = std::make_shared<TPCASPDataQUAX>(
        [this](const QString& sql) {
          asked << sql;
          RowSet r;
          // Any SQL mentioning cgc gets a CGC column and any other gets a PCASP column; both hold
          // the value of pcasp.
          r.fields = {sql.contains("cgc") ? "CGC" : "PCASP"};
          r.rows = {{pcasp}};
          return r;
        },
        [this](const QString& sql) {
          asked << sql;
          RowSet r;
          r.fields = {"UTILIZA_RECEITA_PADRAO", "UTILIZA_DESPESA_PADRAO", "UTILIZA_PLANO_PADRAO"};
          r.rows = {{flags[0], flags[1], flags[2]}};
          return r;
        });
    return TPCASP::Create(state, access, exercise);
  }
};

TEST(TPCASP, OwnResourceFilterPerState) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"BA", " ( CAST(X.FONCODIGO AS INTEGER) IN (0,01) ) "},
      {"GO", " ((CAST(X.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST(X.FONCODIGO AS INTEGER) IN "
             "(90,91,92,93) AND X.VINGRUPO IN ('024','028','032'))) "},
      {"MS", " ( CAST(X.FONCODIGO AS INTEGER) IN (0,1) ) "},
      {"RR", " ( CAST(X.FONGRUPO AS INTEGER) IN (1,901) ) "},
      {"SP", " ( CAST(X.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "},
      {"RS", " ( CAST(X.FONCODIGO AS INTEGER) IN (0001,0020) ) "},
      {"MG", " ( CAST(X.VINGRUPO AS INTEGER) IN (000,001) ) "},
      {"RO", " ( CAST(X.FONCODIGO AS INTEGER) IN (00,01) ) "},
      {"SC", ""},
      {"PE", ""},
  };
  // A new Answers per state keeps one case's recorded SQL from mixing into the next.
  for (const auto& [state, expected] : cases) {
    Answers answers;
    EXPECT_EQ(answers.create(state, "2018")->FiltroRecursosProprios("X"), expected) << state.toStdString();
  }
}

TEST(TPCASP, EightLevelRevenueCodes) {
  Answers a;
  EXPECT_TRUE(a.create("SP", "2018")->ReceitaOitoNiveis());
  // TO turns true between 2018 and 2019, SP is true in 2018 and false in 2017, so the answer
  // depends on both state and exercise.
  EXPECT_FALSE(a.create("TO", "2018")->ReceitaOitoNiveis());
  EXPECT_TRUE(a.create("TO", "2019")->ReceitaOitoNiveis());
  EXPECT_FALSE(a.create("SP", "2017")->ReceitaOitoNiveis());
}

TEST(TPCASP, ChartFlagsAndLayoutStates) {
  Answers a;
  // First and third flags S: below, revenue and chart answer SP while expenses keep RS.
  a.flags = {"S", "N", "S"};
  auto rules = std::static_pointer_cast<TPCASP>(a.create("RS", "2018"));
  EXPECT_TRUE(rules->PCASPAtivo());
  EXPECT_EQ(rules->UFReceita(), QString("SP"));
  EXPECT_EQ(rules->UFDespesa(), QString("RS"));
  EXPECT_EQ(rules->UFPlano(), QString("SP"));
  EXPECT_TRUE(a.asked.contains("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from "
                               "ESTADOS_PCASP where uf = 'RS'"));

  Answers old;
  old.pcasp = "N";
  auto pe = std::static_pointer_cast<TPCASP>(old.create("PE", "2013"));
  EXPECT_FALSE(pe->PCASPAtivo());
  EXPECT_EQ(pe->UFReceita(), QString("PE"));  // PE is standard only for the chart
  EXPECT_TRUE(pe->UtilizaPlanoPadrao());

  Answers mg;
  mg.create("MG", "2018");
  EXPECT_TRUE(mg.asked.contains("select cgc from cadcli"));
}

}  // namespace
