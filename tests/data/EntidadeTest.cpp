/*
 * Tests the lookups that name an entity and its signatories. SetUp writes the municipality's role
 * names, two entities, two period records and one value range into the current database. Each test
 * then opens a Tdm, whose connection the lookups use, and checks which source wins. Names come
 * from the entity or the municipality, signatories from the period records, and authorizers from
 * value ranges first. The last test checks the per-state account filter texts, which need no
 * database.
 */
#include <gtest/gtest.h>

#include "TestInstallation.h"
#include "data/Entidade.h"
#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"

using namespace entidade;

namespace {

class Entidade : public ::testing::Test {
 protected:
  void SetUp() override {
    db = inst.openCurrent();
    // These municipality-level names are used when neither the entity row nor a period record
    // supplies the role.
    inst.exec(db, "UPDATE CADCLI SET PREN='PREFEITO CADCLI', PRE='PREFEITO', CONN='CONTADOR CADCLI', "
                  "CON='CONTADOR', TESN='TESOUREIRO CADCLI', TES='TESOUREIRO', AUTORIZN='AUTORIZ CADCLI', "
                  "AUTORIZC='ORDENADOR'");
    // Entity 1 has MNOME 'N' and entity 2 has 'T'. The name test shows that 'T' takes the entity's
    // own name while 'N' takes the municipality's.
    inst.exec(db, "INSERT INTO TABEMPRESA (EMPRESA, MNOME, NOME, ENDERECO, CGC, TIPO, NOME_CONT, CRC_CONT, "
                  "UF_CRC_CONT, NOME_TESOU, CARGO_TESOU, NOME_ORDENA, NOME_ADMIN1) VALUES "
                  "(1, 'N', 'PREFEITURA', 'RUA A', '1', '1', 'MARIA CONTADORA', '12345', 'SP', 'JOAO TESOUREIRO', "
                  "'TESOUREIRO', NULL, 'ADMIN DA PRINCIPAL')");
    inst.exec(db, "INSERT INTO TABEMPRESA (EMPRESA, MNOME, NOME, ENDERECO, CGC, TIPO, NOME_ORDENA) VALUES "
                  "(2, 'T', 'CAMARA MUNICIPAL', 'RUA B', '22.222.222/0001-22', '2', 'PRESIDENTE DA CAMARA')");
    // The treasurer for the first half of 2018. Dates outside this range, or no date, fall back to
    // the entity's NOME_TESOU.
    inst.exec(db, "INSERT INTO ORDENPER (PERINICI, PERFINAL, CODLO, EMPRESA, TIPO, AUTORIZADOR_NOME, "
                  "AUTORIZADOR_CARGO, CPF) VALUES ('01.01.2018', '30.06.2018', NULL, 1, 'T', "
                  "'TESOUREIRO DO SEMESTRE', 'TESOUREIRO INTERINO', '111')");
    // An authorizer for all of 2018 with operation type X. The type only matters when the state is
    // MG.
    inst.exec(db, "INSERT INTO ORDENPER (PERINICI, PERFINAL, CODLO, EMPRESA, TIPO, TIPO_OPERACAO, AUTORIZADOR_NOME) "
                  "VALUES ('01.01.2018', '31.12.2018', NULL, 1, 'D', 'X', 'ORDENADOR DO ANO')");
    // Any value from 1000 to 5000 selects this authorizer ahead of the period records.
    inst.exec(db, "INSERT INTO TABAUTORIZVALOR (VALORINI, VALORFIM, NOME, CARGO) VALUES (1000, 5000, 'POR VALOR', 'C')");
  }
  TestInstallation inst;
  QSqlDatabase db;
};

TEST_F(Entidade, NameAddressAndCnpjFollowMnome) {
  Tdm dm;
  EXPECT_EQ(Retorna_Entidade(dm, "NOME", "2"), QString("CAMARA MUNICIPAL"));
  EXPECT_EQ(Retorna_Entidade(dm, "CNPJ", "2"), QString("22.222.222/0001-22"));
  EXPECT_EQ(Retorna_Entidade(dm, "NOME", "1"), QString("MUNICIPIO DE TESTE"));
  // An entity number with no row still gets the municipality's address.
  EXPECT_EQ(Retorna_Entidade(dm, "ENDERECO", "99"), QString("RUA DA MATRIZ, 1"));
  // An unknown field name gives an empty string rather than an error.
  EXPECT_EQ(Retorna_Entidade(dm, "OUTRO", "2"), QString());
  // A typed code cannot change the statement: it is only a text that is no entity number.
  EXPECT_THROW(Retorna_Entidade(dm, "NOME", "2' OR '1'='1"), DatabaseError);
}

TEST_F(Entidade, SignatoriesByPeriodEntityAndMunicipality) {
  Tdm dm;
  // 15/03/2018 lies in the first-half period, so its name wins, for entity 1 and also for entity
  // 0.
  EXPECT_EQ(Retorna_Cargo(dm, "TESOUREIRO", "NOME", 1, "15/03/2018", ""), QString("TESOUREIRO DO SEMESTRE"));
  EXPECT_EQ(Retorna_Cargo(dm, "TESOUREIRO", "NOME", 0, "15/03/2018", ""), QString("TESOUREIRO DO SEMESTRE"));
  // September is outside the period and an empty date skips periods, so both give entity 1's own
  // treasurer.
  EXPECT_EQ(Retorna_Cargo(dm, "TESOUREIRO", "NOME", 1, "15/09/2018", ""), QString("JOAO TESOUREIRO"));
  EXPECT_EQ(Retorna_Cargo(dm, "TESOUREIRO", "NOME", 1, "", ""), QString("JOAO TESOUREIRO"));
  // The accountant's role text appends the CRC number and its state from the entity row: 12345/SP.
  EXPECT_EQ(Retorna_Cargo(dm, "CONTADOR", "CARGO", 1, "", ""), QString("CONTADOR - CRC: 12345/SP"));
  EXPECT_EQ(Retorna_Cargo(dm, "AUTORIDADE", "NOME", 1, "", ""), QString("PREFEITO CADCLI"));
  // Entity 2 has no administrator of its own, yet gets the name stored on entity 1.
  EXPECT_EQ(Retorna_Cargo(dm, "ADMIN1", "NOME", 2, "", ""), QString("ADMIN DA PRINCIPAL"));
  EXPECT_EQ(Retorna_Cargo(dm, "TESOUREIRO", "CPF", 2, "", ""), QString());
  // Quotes in the last argument are taken as plain text, so the same period row is found as with
  // an empty one.
  EXPECT_EQ(Retorna_Cargo(dm, "TESOUREIRO", "NOME", 1, "15/03/2018", "x' OR ''='"), QString("TESOUREIRO DO SEMESTRE"));
}

TEST_F(Entidade, AuthorizerPrecedence) {
  Tdm dm;
  // 2000.5 falls within 1000 to 5000, so the value range answers even with no date.
  EXPECT_EQ(Retorna_Autorizador(dm, "NOME", "", "", 1, 2000.5, ""), QString("POR VALOR"));
  // With no value in range, a date in 2018 finds the year's authorizer record.
  EXPECT_EQ(Retorna_Autorizador(dm, "NOME", "10/10/2018", "", 1, 0, ""), QString("ORDENADOR DO ANO"));
  // Entity 2 has no period or range match and answers with its own NOME_ORDENA.
  EXPECT_EQ(Retorna_Autorizador(dm, "NOME", "", "", 2, 0, ""), QString("PRESIDENTE DA CAMARA"));
  // Entity 1 has no role text of its own, so the municipality's AUTORIZC is used.
  EXPECT_EQ(Retorna_Autorizador(dm, "CARGO", "", "", 1, 0, ""), QString("ORDENADOR"));
  EXPECT_EQ(Retorna_Autorizador(dm, "CPF", "", "", 1, 0, ""), QString());
}

TEST_F(Entidade, MinasGeraisAsksForTheOperationTypeEvenWhenEmpty) {
  // The state is stored in lowercase and is still treated as MG.
  inst.exec(db, "UPDATE CADCLI SET EST = 'mg'");
  Tdm dm;
  // In MG the operation type must match: X finds the year's record, while an empty type finds none
  // and falls back to the municipality's AUTORIZN.
  EXPECT_EQ(Retorna_Autorizador(dm, "NOME", "10/10/2018", "", 1, 0, "X"), QString("ORDENADOR DO ANO"));
  EXPECT_EQ(Retorna_Autorizador(dm, "NOME", "10/10/2018", "", 1, 0, ""), QString("AUTORIZ CADCLI"));
}

TEST_F(Entidade, CargosEntidadesFillsOnlyTheFieldsAskedFor) {
  Tdm dm;
  // Code 001 is read as entity 1. Field names match regardless of case, and XYZ is unknown and
  // left out, so only two values come back.
  const auto values = Cargos_Entidades(dm, "001", "15/03/2018", "", 0, {"nome_tesoureiro", "Cargo_Contador", "XYZ"});
  EXPECT_EQ(values.size(), 2);
  EXPECT_EQ(values.value("nome_tesoureiro"), QString("TESOUREIRO DO SEMESTRE"));
  EXPECT_EQ(values.value("Cargo_Contador"), QString("CONTADOR - CRC: 12345/SP"));
  // An entity code that is no number throws ConversionError.
  EXPECT_THROW(Cargos_Entidades(dm, "um", "", "", 0, {"NOME_AUTORIDADE"}), ConversionError);
}

TEST(FiltroDeducoes, TextsPerState) {
  // For GO, each excluded two-digit revenue prefix is its own inequality, and the inequalities are
  // joined with AND.
  EXPECT_EQ(RETORNA_FILTROCONTAS_RE("GO"),
            QString("((SUBSTRING(RECDIS.CODRE FROM 1 FOR 2) <> '91') AND  (SUBSTRING(RECDIS.CODRE FROM 1 FOR 2) <> "
                    "'93') AND  (SUBSTRING(RECDIS.CODRE FROM 1 FOR 2) <> '95') AND  (SUBSTRING(RECDIS.CODRE FROM 1 "
                    "FOR 2) <> '96')) "));
  EXPECT_EQ(RETORNA_FILTROCONTAS_REF("AC"), QString("(SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510') "));
  // SE and RN share one filter, while RS joins several four-digit prefixes with OR.
  EXPECT_EQ(RETORNA_FILTROCONTAS_REF("SE"), RETORNA_FILTROCONTAS_REF("RN"));
  EXPECT_TRUE(RETORNA_FILTROCONTAS_REF("RS").contains(" OR  (SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9910'))"));
}

}  // namespace
