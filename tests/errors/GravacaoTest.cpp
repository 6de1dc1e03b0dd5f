// Explanations of rows the database refused while a window saved them.
#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "Provocar.h"
#include "TestInstallation.h"
#include "errors/Explicacao.h"
#include "errors/TrataErros.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/UserInterface.h"

namespace {

// Carriage returns separate the lines of these frames; a line feed appears only right before the
// constraint name in the foreign-key frame.
const QString CR = "\r";
const QString LF = "\n";
const QString kGeral = "Ocorreram Problemas..." + CR;
// A foreign-key box ends with the constraint name and its closing quote, as the expected values
// `kChaveEstrangeira + "FK_X\""` show.
const QString kChaveEstrangeira = "Atenção!!! " + CR + CR +
                                  "Existem Registros que dependem do Registro que você está tentando alterar ou "
                                  "excluir..." +
                                  CR + "A Operação será cancelada." + CR + CR + " Erro de chave estrangeira:" + LF;
// The primary-key box is followed by the whole server text in capitals, not just the constraint
// name.
const QString kChavePrimaria = "Atenção!!! " + CR + CR + "Violação de Chave Primária! Registro já Existe..." + CR + CR +
                               "A Operação será cancelada." + CR;
// The unknown-column box is likewise followed by the server text in capitals.
const QString kColuna = "Atenção!!! " + CR + CR + "Campo não encontrado na Tabela do Banco de Dados..." + CR +
                        "Efetuar Atualização do TABDEF..." + CR + CR +
                        "Pode ser Necessário Atualizar o Banco do Exercicio Anterior" + CR + CR +
                        "Erro Campo Não Encontrado:";
// The deadlock frame precedes the untouched server text; those boxes use the warning icon and the
// "Atenção" title.
const QString kDeadlock = "Ocorreram Problemas e o sistema será finalizado!" + CR + CR +
                          "Tente novamente! Se persistir o problema entre em contato com seu representante ou suporte "
                          "técnico, informando o problema abaixo." +
                          CR + CR + "Descrição do problema: " + CR;
const QString kObrigatorio =
    "Atenção!!! " + CR + CR + "Campo de Preenchimento Obrigatório!!!" + CR + CR + "Favor Informar um Valor";

// One expected box. Title and icon default to the common error box, so most cases give only the
// text.
struct Caixa {
  QString texto;
  QString titulo = "Erro";
  ui::Icon icone = ui::Icon::Error;
};

// `caixas` lists the boxes in the order they must appear. `encerra` says whether handling must end
// in ProgramEnd.
struct Caso {
  const char* nome;
  QString mensagem;
  QList<Caixa> caixas;
  bool encerra = false;
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// Shows what TrataErroGravacao showed and whether it ended the program.
struct Resultado {
  QList<ui::Message> caixas;
  bool encerrou = false;
};
// The scripted interface records boxes instead of showing them, for as long as `porta` is alive. A
// ProgramEnd is caught and recorded, and the boxes are read after the try, so those shown before
// the end are kept.
Resultado trata(const QString& mensagem) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  Resultado r;
  try {
    TrataErroGravacao(mensagem);
  } catch (const ProgramEnd&) {
    r.encerrou = true;
  }
  r.caixas = tela.messages;
  return r;
}

// Count and order both count. The size ASSERT stops the test before the loop could index past the
// recorded boxes.
void confere(const Resultado& r, const QList<Caixa>& esperadas, bool encerra) {
  EXPECT_EQ(r.encerrou, encerra);
  ASSERT_EQ(r.caixas.size(), esperadas.size());
  for (int i = 0; i < esperadas.size(); ++i) {
    EXPECT_EQ(r.caixas[i].text, esperadas[i].texto) << "box " << i;
    EXPECT_EQ(r.caixas[i].title, esperadas[i].titulo) << "box " << i;
    EXPECT_EQ(r.caixas[i].icon, esperadas[i].icone) << "box " << i;
  }
  // The private connection, used to read who locked the database, must be removed after every
  // handling, including when it never opened.
  EXPECT_FALSE(QSqlDatabase::contains(erros::kConexaoPrivada));
}

class Textos : public ::testing::TestWithParam<Caso> {};

TEST_P(Textos, ShowTheirBoxes) {
  const Caso& c = GetParam();
  confere(trata(c.mensagem), c.caixas, c.encerra);
}

// This text has both the foreign-key wording and a primary-key name, so two boxes are expected:
// the foreign-key one, then the primary-key one with the whole text in capitals.
const QString kFkPk = "violation of FOREIGN KEY constraint \"FK_X\" on table \"DETALHE\" referencing \"PK_MESTRE\"";
const QString kAnulado = "Operation violates CHECK constraint valor_menor_anulado on view or table EMPENHO";
// A deadlock that also names a foreign key gives the deadlock box, then the foreign-key box, and
// ends the program.
const QString kDeadlockFk = "deadlock - violation of FOREIGN KEY constraint \"FK_Y\" on table \"T\"";

// An empty message still gets the general frame with nothing after it. A text with no special rule
// gets the general frame followed by `explica`'s output. Each generated test is named after
// `nome`.
INSTANTIATE_TEST_SUITE_P(
    TrataErroGravacao, Textos,
    ::testing::Values(
        Caso{"Vazia", "", {{kGeral}}},
        Caso{"Desconhecida",
             "Record not found or changed by another user",
             {{kGeral + "O registro foi alterado ou excluído por outro usuário depois de ser lido; abra os dados de "
                        "novo e refaça a alteração (mensagem do sistema: Record not found or changed by another user)"}}},
        Caso{"ChaveEstrangeiraComPK", kFkPk, {{kChaveEstrangeira + "FK_X\""}, {kChavePrimaria + kFkPk.toUpper()}}},
        Caso{"ValorMenorAnulado",
             kAnulado,
             {{"Atenção!!! " + CR + CR +
               "Erro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma anulação! " +
               CR + "A Operação será cancelada." + CR + CR + " Checagem:" + LF +
               "valor_menor_anulado on view or table EMPENHO"}}},
        Caso{"CampoObrigatorio", "Field 'NOME' must have a value", {{kObrigatorio}}},
        Caso{"Deadlock",
             "deadlock - update conflicts with concurrent update",
             {{kDeadlock + "deadlock - update conflicts with concurrent update", "Atenção", ui::Icon::Warning}},
             true},
        Caso{"DeadlockEChaveEstrangeira",
             kDeadlockFk,
             {{kDeadlock + kDeadlockFk, "Atenção", ui::Icon::Warning}, {kChaveEstrangeira + "FK_Y\""}},
             true},
        // Only a to z become capitals: a text already in capitals with accents is not the locked database.
        Caso{"MaiusculasAcentuadas", "FALHA CATASTRÓFICA", {{kGeral + "FALHA CATASTRÓFICA"}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Rows refused for real by the server while a client data set applied its changes.
class Gravacao : public ::testing::Test {
 protected:
  // Every test gets a fresh installation with MESTRE (ID 1, NOME 'A'), DETALHE (ID 1 pointing to
  // master 1) and the unique index on NOME.
  void SetUp() override {
    db = inst.openCurrent();
    criaMestreDetalhe(db);
  }

  // The server's text for the one change of `cds` applied to `tabela`.
  QString recusa(ClientDataSet& cds, const QString& tabela, QSqlDatabase em = {}) {
    // Applies pending changes keyed by ID, on `em` only when a valid connection was passed. Each
    // test queues exactly one change, so exactly one failure is expected. If none came back, an
    // empty string is returned, which would show the general box.
    const QList<ApplyFailure> falhas = cds.applyUpdates(em.isValid() ? em : db, tabela, {"ID"});
    EXPECT_EQ(falhas.size(), 1);
    return falhas.isEmpty() ? QString() : falhas[0].message;
  }

  // Loads every row so that appended records are checked against the real table.
  void carrega(ClientDataSet& cds, const QString& tabela) { cds.loadFromSql(db, "SELECT * FROM " + tabela); }

  TestInstallation inst;
  QSqlDatabase db;
};

TEST_F(Gravacao, ForeignKeyNamesTheConstraint) {
  ClientDataSet cds("cdsDetalhe");
  carrega(cds, "DETALHE");
  // Detail 2 points at master 9, which does not exist, so the server refuses it with
  // FK_DETALHE_MESTRE.
  cds.appendRecord({2, 9});
  const QString m = recusa(cds, "DETALHE");
  confere(trata(m), {{kChaveEstrangeira + "FK_DETALHE_MESTRE\""}}, false);
}

TEST_F(Gravacao, PrimaryKeyAndUniqueIndex) {
  ClientDataSet cds("cdsMestre");
  carrega(cds, "MESTRE");
  // ID 1 is already taken, so the server reports PK_MESTRE with the key value, as the uppercased
  // expected text shows.
  cds.appendRecord({1, "B"});
  const QString pk = recusa(cds, "MESTRE");
  confere(trata(pk),
          {{kChavePrimaria + "VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_MESTRE\" ON TABLE "
                             "\"MESTRE\" - PROBLEMATIC KEY VALUE IS (\"ID\" = 1)"}},
          false);
  // Drops the refused insert; otherwise the next apply would carry two changes and `recusa` would
  // see two failures.
  cds.cancelUpdates();
  // New ID but duplicate NOME 'A', so the unique index refuses it. That text also ends up in the
  // primary-key box; its wording is not fixed here, so the expectation is built from it.
  cds.appendRecord({2, "A"});
  const QString unico = recusa(cds, "MESTRE");
  confere(trata(unico), {{kChavePrimaria + unico.toUpper()}}, false);
}

TEST_F(Gravacao, UnknownColumn) {
  ClientDataSet cds("cdsMestre");
  // SIOPE_ID is not a column of MESTRE, so applying this record makes the server report an unknown
  // column.
  FieldDefs campos = {FieldDef("ID", FieldType::Int32), FieldDef("SIOPE_ID", FieldType::Int32)};
  cds.setFieldDefs(campos);
  cds.createDataSet();
  cds.appendRecord({5, 7});
  const QString m = recusa(cds, "MESTRE");
  confere(trata(m), {{kColuna + m.toUpper()}}, false);
}

// Qt's driver leaves a null column out of an insert; the server's refusal then is its validation error,
// which the suite explains with the general box.
TEST_F(Gravacao, NotNullIsTheGeneralBox) {
  ClientDataSet cds("cdsDetalhe");
  carrega(cds, "DETALHE");
  // A null ID with master 1: the column is left out of the insert, and the NOT NULL rule on ID
  // refuses the row.
  cds.appendRecord({QVariant(), 1});
  const QString m = recusa(cds, "DETALHE");
  EXPECT_EQ(m, QString("validation error for column \"DETALHE\".\"ID\", value \"*** null ***\""));
  confere(trata(m),
          {{kGeral + "Um valor obrigatório ficou vazio ou não é permitido (coluna \"DETALHE\".\"ID\") (mensagem do "
                     "sistema: " + m + ")"}},
          false);
}

// Two users saved the same row: the second save's deadlock ends the program after its box.
TEST_F(Gravacao, UpdateConflictEndsTheProgram) {
  // A second attachment that will make the conflicting save.
  QSqlDatabase outra = inst.openCurrent();
  ClientDataSet cds("cdsMestre");
  cds.loadFromSql(outra, "SELECT * FROM MESTRE");
  // The open transaction plus the SELECT fix what `outra` sees before `db` changes row 1. Its own
  // save of that row then conflicts.
  ASSERT_TRUE(outra.transaction());
  fb::exec(outra, "SELECT * FROM MESTRE");
  fb::exec(db, "UPDATE MESTRE SET NOME = 'X' WHERE ID = 1");
  cds.edit();
  cds.setValue("NOME", "Y");
  cds.post();
  const QString m = recusa(cds, "MESTRE", outra);
  // Rolled back after the apply so the pending transaction does not hold row 1 into the later
  // checks.
  outra.rollback();
  EXPECT_TRUE(m.startsWith("deadlock - update conflicts with concurrent update")) << qPrintable(m);
  confere(trata(m), {{kDeadlock + m, "Atenção", ui::Icon::Warning}}, true);
}

// The database locked for maintenance: a trigger refuses the row; who locked it comes from CADCLI, read
// through the private connection.
TEST_F(Gravacao, LockedDatabaseNamesWhoLockedIt) {
  // The trigger raises this exception on every MESTRE update, which stands in for the locked
  // database.
  fb::exec(db, "CREATE EXCEPTION E_BLOQUEIO 'Operação não permitida, banco de dados bloqueado!'");
  fb::exec(db, "CREATE TRIGGER TRG_BLOQUEIO FOR MESTRE BEFORE UPDATE AS BEGIN EXCEPTION E_BLOQUEIO; END");
  // Who locked it and why are read back from these CADCLI columns into the box.
  fb::exec(db, "UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'SUPERVISOR', BLOQMSG = 'Fechamento do bimestre'");
  ClientDataSet cds("cdsMestre");
  carrega(cds, "MESTRE");
  cds.edit();
  cds.setValue("NOME", "Z");
  cds.post();
  const QString m = recusa(cds, "MESTRE");
  ASSERT_TRUE(m.contains("Operação não permitida, banco de dados bloqueado!")) << qPrintable(m);

  confere(trata(m),
          {{"Atenção!!! " + CR + CR + "Operação não permitida, banco de dados bloqueado para manutenção!" + CR + CR +
            "A Operação será cancelada." + CR + CR + "Usuário responsável pelo bloqueio: SUPERVISOR" + CR +
            "Mensagem do usuário: Fechamento do bimestre" + CR + CR + "Erro:" + m}},
          false);

  // With the lock flag off, the box is the server text alone, with no frame.
  fb::exec(db, "UPDATE CADCLI SET BLOQBANCO = 'N'");
  confere(trata(m), {{m}}, false);

  // The private connection cannot open: that explanation is left out and the general one appears.
  inst.writeIni({{"Ano", "2030"}});
  confere(trata(m), {{kGeral + erros::explica(m)}}, false);
}

// The detail-discount key: explained when the suite controls the discount by the revenue detail.
TEST_F(Gravacao, DetailDiscountKeyReadsTheConfiguration) {
  // Only the unique constraint named here selects the detail-discount explanation.
  fb::exec(db,
           "CREATE TABLE TAB_RECEIT_DESCON_DETALHE (ID INTEGER NOT NULL PRIMARY KEY, FICHA_DESCSUB INTEGER, "
           "FICHA_SUBORD INTEGER, CONSTRAINT UNQ1_DESCON_DETALHE UNIQUE (FICHA_DESCSUB, FICHA_SUBORD))");
  fb::exec(db, "INSERT INTO TAB_RECEIT_DESCON_DETALHE VALUES (1, 10, 20)");
  fb::exec(db, "INSERT INTO CONFIG_QUAX (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'RECEITA_DETALHE', 'S')");
  // The value is stored with spaces around N and the explanation still appears, so the value is
  // read ignoring those spaces.
  fb::exec(db, "INSERT INTO CONFIG_QUAX (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'CTA_PAG_DESCO', ' N ')");
  ClientDataSet cds("cdsDetalhamento");
  carrega(cds, "TAB_RECEIT_DESCON_DETALHE");
  // Duplicates the pair (10, 20) already stored in row 1.
  cds.appendRecord({2, 10, 20});
  const QString m = recusa(cds, "TAB_RECEIT_DESCON_DETALHE");
  const QString detalhe =
      "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!" + CR + CR +
      "Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo Detalhamento da Ficha "
      "de Receita. " +
      CR + CR + "Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. " + CR +
      CR +
      "OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente possuir data de encerramento. " +
      CR + CR + "Descrição do problema: " + CR + m;
  confere(trata(m), {{detalhe, "Atenção", ui::Icon::Warning}}, false);

  // Without the other keywords the configuration is not consulted.
  const QString so = "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table \"X\"";
  confere(trata(so), {{kGeral + erros::explica(so)}}, false);

  // Setting every configuration row to 'S' turns CTA_PAG_DESCO on. The same refusal then falls
  // back to the general box.
  fb::exec(db, "UPDATE CONFIG_QUAX SET VALOR = 'S'");
  confere(trata(m), {{kGeral + erros::explica(m)}}, false);
}

}  // namespace
