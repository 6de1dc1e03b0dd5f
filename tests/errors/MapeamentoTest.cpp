// Errors raised for real by our own layers (data set, conversions, the Firebird server through Qt's
// driver) reach the handler and come out as the suite's Portuguese messages.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <functional>

#include "Provocar.h"
#include "TestInstallation.h"
#include "db/SuiteAccount.h"
#include "errors/ExceptionHandler.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/UserInterface.h"

namespace {

const QString CR = "\r";
const QString LF = "\n";
// The frame for errors with no specific rule. The cause, or the text itself, follows `Erro:`
// directly.
const QString kOutro = "O seguinte erro ocorreu..." + CR + "Erro:";
// The frame for conversion errors. The explained conversion text follows it with no space.
const QString kConversao = "Data ou Número Inválido." + CR +
                           " Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro Ocorreu:";
// The system's words after their cause.
QString comCausa(const QString& causa, const QString& sistema) { return causa + " (mensagem do sistema: " + sistema + ")"; }

// One static data set is shared by every case. It is closed, redefined and recreated on each call,
// so each case starts with an open, empty data set in browse state. NOME is a required
// 10-character string.
ClientDataSet& vinculo() {
  static ClientDataSet cds(QStringLiteral("cdsVinculo"));
  cds.close();
  cds.setFieldDefs({FieldDef("CODIGO", FieldType::Int32), FieldDef("NOME", FieldType::String, 10, 0, true),
                    FieldDef("ANO", FieldType::Int16), FieldDef("PERC", FieldType::Float),
                    FieldDef("DATA", FieldType::Date)});
  cds.createDataSet();
  return cds;
}

// `provoca` gets a connection opened for the case. `reconecta` is the flag that classification
// must set, and it is true for connection failures and unknown tables or columns.
struct Caso {
  const char* nome;
  std::function<void(QSqlDatabase)> provoca;
  QString texto;        // the box; empty: none
  bool comeca = false;  // the box begins with `texto` (the rest names things of the moment)
  bool reconecta = false;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class Mapeamento : public ::testing::TestWithParam<Caso> {
 public:
  // Public and static so that a case lambda, which is not a member, can open a second attachment.
  static QSqlDatabase outraConexao() { return instalacao->openCurrent(); }

 protected:
  // One installation and one pair of tables serve every case of every instantiation below.
  static void SetUpTestSuite() {
    instalacao = new TestInstallation();
    criaMestreDetalhe(instalacao->openCurrent());
  }
  static void TearDownTestSuite() {
    delete instalacao;
    instalacao = nullptr;
  }

 protected:
  static TestInstallation* instalacao;
};
TestInstallation* Mapeamento::instalacao = nullptr;

TEST_P(Mapeamento, ShowsTheSuitesMessage) {
  const Caso& c = GetParam();
  QSqlDatabase db = instalacao->openCurrent();
  // The case's action runs and the exception it raises is captured; a case that raises nothing
  // fails right away.
  const std::exception_ptr erro = erroDe([&] { c.provoca(db); });
  ASSERT_TRUE(erro) << "nothing was raised";
  // The reconnect flag is checked on the classification alone, before any box is shown.
  EXPECT_EQ(erros::classifica(erros::descreve(erro)).reconecta, c.reconecta);

  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  // Every case, including the connection failures, must let the program go on.
  EXPECT_EQ(erros::trataExcecao(erro), erros::Desfecho::Continua);
  // An empty expected text means no box, as for a cancellation.
  if (c.texto.isEmpty()) {
    EXPECT_TRUE(tela.messages.isEmpty());
    return;
  }
  ASSERT_EQ(tela.messages.size(), 1);
  // `comeca` cases only check the start, because the rest names things of the moment such as a
  // transaction number or a host.
  if (c.comeca)
    EXPECT_TRUE(tela.messages[0].text.startsWith(c.texto)) << qPrintable(tela.messages[0].text);
  else
    EXPECT_EQ(tela.messages[0].text, c.texto);
}

// Errors raised by the data-set layer itself, with no server involved.
INSTANTIATE_TEST_SUITE_P(
    ConjuntoDeDados, Mapeamento,
    ::testing::Values(
        Caso{"CampoDesconhecido", [](QSqlDatabase) { vinculo().fieldByName("VINCULO"); },
             "O Campo \"VINCULO\" não foi encontrado na tabela cdsVinculo!! " + CR +
                 "Atualize a estrutura dos arquivos!!!",
             true},
        Caso{"ConjuntoFechado",
             [](QSqlDatabase) {
               // `vinculo` reopens the data set, so it is closed again here to make `append` fail.
               ClientDataSet& cds = vinculo();
               cds.close();
               cds.append();
             },
             "Um Arquivo utilizado por esta janela não está Aberto!!"},
        Caso{"CampoObrigatorio",
             [](QSqlDatabase) {
               // Posting with NOME never set breaks the required flag on that field.
               ClientDataSet& cds = vinculo();
               cds.append();
               cds.setValue("CODIGO", 1);
               cds.post();
             },
             "O Campo 'NOME' deve ser preenchido!!"},
        Caso{"ForaDeEdicao", [](QSqlDatabase) { vinculo().setValue("CODIGO", 1); },
             "O Arquivo não está em modo edição ou inserção!!"},
        Caso{"ConjuntoVazio", [](QSqlDatabase) { vinculo().deleteRecord(); },
             "Operação inválida em uma tabela vazia!!"},
        Caso{"ForaDaFaixa",
             [](QSqlDatabase) {
               ClientDataSet& cds = vinculo();
               cds.append();
               // 70000 does not fit in the Int16 field, whose range the message gives as -32768 to
               // 32767.
               cds.setValue("ANO", 70000);
             },
             "O Valor Informado de: <'70000'%> é Inválido!!  O Valor do Campo  <ANO>  deve estar entre  <-32768>  e  "
             "<32767%>"},
        Caso{"PacoteIlegivel", [](QSqlDatabase) { vinculo().loadFromBytes("<CONTAS/>", "CONTAS.XML"); },
             "Pacote de dados inválido \"CONTAS.XML\" (linha 1, coluna 9): o elemento principal é <CONTAS>, "
             "esperado <DATAPACKET>"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Typed text that does not convert to the field's type. Only the date cause adds a format hint,
// which ExplicacaoTest's prefix check does not see.
INSTANTIATE_TEST_SUITE_P(Conversoes, Mapeamento,
                         ::testing::Values(Caso{"Inteiro",
                                                [](QSqlDatabase) {
                                                  ClientDataSet& cds = vinculo();
                                                  cds.append();
                                                  cds.setValue("CODIGO", "abc");
                                                },
                                                kConversao + comCausa("\"abc\" não é um número inteiro",
                                                                      "'abc' is not a valid integer value")},
                                           Caso{"PontoFlutuante",
                                                [](QSqlDatabase) {
                                                  ClientDataSet& cds = vinculo();
                                                  cds.append();
                                                  cds.setValue("PERC", "1,2,3");
                                                },
                                                kConversao + comCausa("\"1,2,3\" não é um número",
                                                                      "'1,2,3' is not a valid floating point value")},
                                           Caso{"Data",
                                                [](QSqlDatabase) {
                                                  ClientDataSet& cds = vinculo();
                                                  cds.append();
                                                  cds.setValue("DATA", "31/02/2018");
                                                },
                                                kConversao + comCausa("\"31/02/2018\" não é uma data válida (use dd/mm/aaaa)",
                                                                      "'31/02/2018' is not a valid date")}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Real Firebird refusals through Qt's driver. The server joins the parts of a message with line
// feeds, and the explanations still match across them.
INSTANTIATE_TEST_SUITE_P(
    Servidor, Mapeamento,
    ::testing::Values(
        Caso{"TabelaDesconhecida", [](QSqlDatabase db) { fb::exec(db, "SELECT * FROM SIOPE_TIPO_2019"); },
             "A Tabela \"SIOPE_TIPO_2019\" não foi encontrada no banco de dados !! " + CR, true},
        Caso{"ColunaDesconhecida", [](QSqlDatabase db) { fb::exec(db, "SELECT SIOPE_ID2 FROM CADCLI"); },
             "O Campo \"SIOPE_ID2\" não foi encontrado na tabela !! " + CR, true},
        Caso{"ChavePrimaria", [](QSqlDatabase db) { fb::exec(db, "INSERT INTO MESTRE (ID, NOME) VALUES (1, 'B')"); },
             kOutro + comCausa("Já existe um registro com essa chave na tabela MESTRE (regra PK_MESTRE)",
                               "violation of PRIMARY or UNIQUE KEY constraint \"PK_MESTRE\" on table \"MESTRE\"" + LF +
                                   "Problematic key value is (\"ID\" = 1)")},
        Caso{"IndiceUnico", [](QSqlDatabase db) { fb::exec(db, "INSERT INTO MESTRE (ID, NOME) VALUES (2, 'A')"); },
             kOutro + comCausa("Já existe um registro com esse valor (índice único UNQ_MESTRE_NOME)",
                               "attempt to store duplicate value (visible to active transactions) in unique index "
                               "\"UNQ_MESTRE_NOME\"" +
                                   LF + "Problematic key value is (\"NOME\" = 'A')")},
        Caso{"ChaveEstrangeira", [](QSqlDatabase db) { fb::exec(db, "DELETE FROM MESTRE WHERE ID = 1"); },
             kOutro + comCausa("Existem registros que dependem deste, ou ele aponta para um registro que não existe "
                               "(regra FK_DETALHE_MESTRE da tabela DETALHE)",
                               "violation of FOREIGN KEY constraint \"FK_DETALHE_MESTRE\" on table \"DETALHE\"" + LF +
                                   "Foreign key references are present for the record" + LF +
                                   "Problematic key value is (\"ID\" = 1)")},
        Caso{"Nulo", [](QSqlDatabase db) { fb::exec(db, "INSERT INTO DETALHE (MESTRE) VALUES (1)"); },
             kOutro + comCausa("Um valor obrigatório ficou vazio ou não é permitido (coluna \"DETALHE\".\"ID\")",
                               "validation error for column \"DETALHE\".\"ID\", value \"*** null ***\"")},
        Caso{"Estouro", [](QSqlDatabase db) { fb::exec(db, "UPDATE MESTRE SET N = 100000 WHERE ID = 1"); },
             kOutro + comCausa("O número é grande demais para o campo",
                               "arithmetic exception, numeric overflow, or string truncation" + LF +
                                   "numeric value is out of range")},
        Caso{"Truncamento", [](QSqlDatabase db) { fb::exec(db, "UPDATE MESTRE SET NOME = 'ABCDEFGH' WHERE ID = 1"); },
             kOutro + comCausa("O texto é mais longo do que o campo aceita",
                               "arithmetic exception, numeric overflow, or string truncation" + LF +
                                   "string right truncation" + LF + "expected length 5, actual 8")},
        Caso{"ConflitoDeAtualizacao",
             [](QSqlDatabase db) {
               // The same snapshot-then-update sequence as GravacaoTest, but the conflict is
               // raised by a direct update on `outra`.
               QSqlDatabase outra = Mapeamento::outraConexao();
               outra.transaction();
               fb::exec(outra, "SELECT * FROM MESTRE");
               fb::exec(db, "UPDATE MESTRE SET NOME = 'X' WHERE ID = 1");
               // The destructor rolls back `outra` while the exception from the next line unwinds
               // the lambda, so its transaction never outlives the case.
               struct Desfaz {
                 QSqlDatabase c;
                 ~Desfaz() { c.rollback(); }
               } desfaz{outra};
               fb::exec(outra, "UPDATE MESTRE SET NOME = 'Y' WHERE ID = 1");
             },
             kOutro + "Outro usuário está alterando os mesmos registros (mensagem do sistema: deadlock" + LF +
                 "update conflicts with concurrent update" + LF + "concurrent transaction number is ",
             true},
        Caso{"RedeInacessivel",
             [](QSqlDatabase) {
               // Port 1 on the local host is not expected to answer, so opening fails with a
               // network error. That failure asks for a reconnect, and only the start of the box
               // is checked.
               fb::open({"127.0.0.1/1:/QUAX2018.FDB", suite::account(), {}}, "rede");
             },
             "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Não foi possível falar com o servidor da base de dados (servidor "
             "desligado, endereço errado ou rede fora do ar) (mensagem do sistema: Unable to complete network request "
             "to host \"127.0.0.1\".",
             true,
             true},
        Caso{"ConexaoFechada",
             [](QSqlDatabase db) {
               // Running on a closed connection gives the connection-failure box with nothing
               // after the frame, and still asks for a reconnect.
               db.close();
               fb::exec(db, "SELECT * FROM CADCLI");
             },
             "FALHA DE CONEXÃO. TENTE NOVAMENTE!!", false, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// Texts no rule knows appear after the generic frame unchanged, whether thrown as AppError or
// std::runtime_error. A cancellation shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Outros, Mapeamento,
    ::testing::Values(Caso{"ErroDoSistema",
                           [](QSqlDatabase) { throw AppError("Não é possível criar o diretório: /x/RTM\\"); },
                           kOutro + "Não é possível criar o diretório: /x/RTM\\"},
                      Caso{"ErroDaBiblioteca", [](QSqlDatabase) { throw std::runtime_error("bad file descriptor"); },
                           kOutro + "bad file descriptor"},
                      Caso{"Cancelamento", [](QSqlDatabase) { throw OperationAborted(); }, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// The end of the program comes back as a typed outcome: nothing is shown (its message was), nothing exits.
TEST(Desfecho, ProgramEndAsksTheCallerToEnd) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  // Only ProgramEnd asks the caller to end; a cancellation and a null exception pointer both go
  // on. None of the three shows a box.
  EXPECT_EQ(erros::trataExcecao(std::make_exception_ptr(ProgramEnd("Base de Dados do Sistema não encontrada"))),
            erros::Desfecho::EncerraPrograma);
  EXPECT_EQ(erros::trataExcecao(std::make_exception_ptr(OperationAborted())), erros::Desfecho::Continua);
  EXPECT_EQ(erros::trataExcecao(nullptr), erros::Desfecho::Continua);
  EXPECT_TRUE(tela.messages.isEmpty());
}

}  // namespace
