// The handler's rules over the texts the suite's layers raise: each example text gives its message.
#include <gtest/gtest.h>

#include "errors/ExceptionHandler.h"

namespace {

using erros::ErroApp;
using erros::TipoErro;

// The expected texts join their sentences with a lone carriage return, not CR LF. A1 to A3 are the
// update or correction steps a structure error shows, and W1 to W4 are the closing advice, one
// variant per rule.
const QString CR = "\r";
const QString A1 = "Atualize a estrutura dos arquivos!!!";
const QString A2 = "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!";
const QString A3 =
    "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!";
// The four variants differ in small ways, W3 even by a trailing blank. Box texts are compared
// exactly, so each case must use the very variant its rule produces.
const QString W1 =
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
    "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \"www.vandrel.com.br\" - \"Downloads\".";
const QString W2 =
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no "
    "site \"www.vandrel.com.br\" - \"Downloads\".";
const QString W3 =
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
    "atualizador automático ou pela internet no site \"www.vandrel.com.br\" - \"Downloads\". ";
const QString W4 =
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através "
    "do módulo \"atualizador automático via internet\" ou pelo site \"www.vandrel.com.br\" - "
    "\"Downloads\".";

// One example for the handler: the kind and raw text go in, and the expected box comes out. The
// defaults are the plain notice, titled Atenção, with the information icon and no reconnect, so
// most cases fill only the first four fields.
struct Caso {
  const char* nome;
  TipoErro tipo;
  QString mensagem;
  QString texto;  // empty: no box
  QString titulo = "Atenção";
  ui::Icon icone = ui::Icon::Information;
  bool reconecta = false;
};

// gtest prints a failing parameter through this overload, found by argument-dependent lookup in
// this namespace; only the case name is printed.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class Regras : public ::testing::TestWithParam<Caso> {};

// classifica only decides the treatment and shows nothing, so no screen is set up here. The
// reconnect flag is checked in every case. Then either there is no box at all, or the box's text,
// title, icon and single Ok button must all match.
TEST_P(Regras, GiveTheirMessage) {
  const Caso& c = GetParam();
  const erros::Tratamento t = erros::classifica(ErroApp{c.tipo, c.mensagem});
  EXPECT_EQ(t.reconecta, c.reconecta);
  if (c.texto.isEmpty()) {
    // The streamed text is built only when the expectation fails, that is, when a box exists, so
    // caixa is dereferenced only then.
    EXPECT_FALSE(t.caixa.has_value()) << qPrintable(t.caixa->text);
    return;
  }
  ASSERT_TRUE(t.caixa.has_value());
  EXPECT_EQ(t.caixa->text, c.texto);
  EXPECT_EQ(t.caixa->title, c.titulo);
  EXPECT_EQ(t.caixa->icon, c.icone);
  EXPECT_EQ(t.caixa->buttons, ui::Ok);
}

// Short names for the two kinds most rows use; the last two rows of the second group spell out
// Conversao and ViolacaoDeAcesso.
const auto D = TipoErro::ConjuntoDeDados;
const auto O = TipoErro::Outro;
// Title of every structure-error box; the first two rows of each group use it.
const QString kEstrutura = "ERRO DE ESTRUTURA";

// Worked: 'qrItens: Field 'CODIGO' not found.' yields CODIGO and qrItens, lifted from the raw
// text. A bare 'Key violation' gets a warning, while a longer key text gets another sentence with
// the raw text after a CR. The range rule copies the value and bounds, and '%' follows the upper
// bound even for ANO. An unknown text comes back unchanged, an empty one gives no box, and only
// the network case asks to reconnect.
INSTANTIATE_TEST_SUITE_P(
    ConjuntoDeDados, Regras,
    ::testing::Values(
        Caso{"CampoNaoEncontrado", D, "qrItens: Field 'CODIGO' not found.",
             "O Campo \"CODIGO\" não foi encontrado na tabela qrItens!! " + CR + A1 + CR + A2 + CR + CR + W1,
             kEstrutura},
        Caso{"TipoDoCampo", D, "cdsRecursos: Field 'VALOR' is not of the expected type",
             "O Tipo do Campo \"VALOR\" foi modificado !!  " + CR + A1 + CR + A3 + CR + CR + W2, kEstrutura},
        Caso{"ViolacaoDeChave", D, "Key violation", "Não foi possível inserir este Registro. Violação de Chave!!",
             "Atenção", ui::Icon::Warning},
        Caso{"ViolacaoDeChaveLonga", D, "Key violation on index PK_VINCULO",
             "Violação de chave primária! Código já existe! Verifique! " + CR + "Key violation on index PK_VINCULO"},
        Caso{"MestreComDetalhes", D, "Master has detail records. Cannot delete or modify.",
             "Não é possivel deletar este registro." + CR + "Está sendo utilizado em outro(s) cadastro(s)." + CR + CR +
                 "Verifique e tente novamente..."},
        Caso{"DataInvalida", D, "'31/02/2018' is not a valid date", "Data inválida, favor redigitá-la."},
        Caso{"ValorObrigatorio", D, "Field 'NOME' must have a value", "O Campo 'NOME' deve ser preenchido!!"},
        Caso{"RegistroBloqueado", D, "Record locked by another user.",
             "Acesso ao registro foi negado." + CR + CR + "O mesmo esta em uso por outro usuário." + CR + CR +
                 "Verifique, ou tente mais tarde."},
        Caso{"RegistroExcluido", D, "Record/Key deleted", "Este registro foi excluído por outro usuário!!"},
        Caso{"ValorRequerido", D, "Field value required. Field: NOME", "O Campo NOME deve ser preenchido!!"},
        Caso{"ConjuntoFechado", D, "Cannot perform this operation on a closed dataset",
             "Um Arquivo utilizado por esta janela não está Aberto!!"},
        Caso{"SemImpressora", D, "There is no default printer currently selected",
             "ATENÇÃO! Não existe impressora instala ou definida como padrão."},
        Caso{"TabelaInexistente", D, "Table does not exist. File: C:\\DADOS\\VINCULO.DB",
             "O Arquivo não existe. -> C:\\DADOS\\VINCULO.DB"},
        Caso{"ForaDeEdicao", D, "cdsVinculo: Dataset not in edit or insert mode",
             "O Arquivo não está em modo edição ou inserção!!"},
        Caso{"FocoDesabilitado", D, "Cannot focus a disabled or invisible window",
             "Não é possível focar uma janela invisível ou inexistente!!"},
        Caso{"ConjuntoVazio", D, "cdsVinculo: Cannot perform this operation on an empty dataset",
             "Operação inválida em uma tabela vazia!!"},
        Caso{"CircularDatalink", D, "Circular datalinks are not allowed", "Ocorreu um Circular Datalink!!"},
        Caso{"PontoFlutuante", D, "'1,2,3' is not a valid floating point value", "Número inválido favor redigitá-lo!"},
        Caso{"EntradaInvalida", D, "Invalid input value.  Use escape key to abandon changes",
             "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior"},
        Caso{"FaixaPercPerda", D, "'150' is not a valid value for field 'PercPerda'. The allowed range is 0 to 100",
             "O Valor Informado de: <'150'%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve estar entre  "
             "<0>  e  <100%>"},
        Caso{"FaixaPercConsumo", D, "'-5' is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100",
             "O Valor Informado de: <'-5'%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve estar entre  "
             "<0>  e  <100%>"},
        Caso{"FaixaOutroCampo", D, "'70000' is not a valid value for field 'ANO'. The allowed range is -32768 to 32767",
             "O Valor Informado de: <'70000'%> é Inválido!!  O Valor do Campo  <ANO>  deve estar entre  <-32768>  e  "
             "<32767%>"},
        Caso{"SemConexao", D, "Unable to complete network request to host \"srv\".",
             "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Não foi possível falar com o servidor da base de dados (servidor desligado, endereço errado ou rede fora do ar) (mensagem do sistema: Unable to complete network request to host "
             "\"srv\".)",
             "Atenção",
             ui::Icon::Information, true},
        Caso{"Outra", D, "cdsVinculo: Field index out of range", "cdsVinculo: Field index out of range"},
        Caso{"Vazia", D, "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// Multi-line driver texts give the name from their second line, so 'Table
// unknown\nSIOPE_TIPO\n...' names SIOPE_TIPO. The network rule also matches in lower case. An
// unmatched text is wrapped under 'O seguinte erro ocorreu...', as a readable sentence with the
// raw text in parentheses. A conversion error names the value, and an access violation gives no
// box.
INSTANTIATE_TEST_SUITE_P(
    Outros, Regras,
    ::testing::Values(
        Caso{"TabelaDesconhecida", O, "Table unknown\nSIOPE_TIPO\nAt line 1, column 15",
             "A Tabela \"SIOPE_TIPO\" não foi encontrada no banco de dados !! " + CR + A1 + CR + A2 + CR + CR + W3,
             kEstrutura},
        Caso{"ColunaDesconhecida", O, "Column unknown\nSIOPE_ID\nAt line 1, column 8",
             "O Campo \"SIOPE_ID\" não foi encontrado na tabela !! " + CR + A1 + CR + A2 + CR + CR + W4, kEstrutura},
        Caso{"RedeEmMinusculas", O, "unable to complete network request to host \"srv\"",
             "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Não foi possível falar com o servidor da base de dados (servidor desligado, endereço errado ou rede fora do ar) (mensagem do sistema: unable to complete network request to host "
             "\"srv\")",
             "Atenção",
             ui::Icon::Information, true},
        Caso{"Qualquer", O, "violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"",
             "O seguinte erro ocorreu..." + CR +
                 "Erro:Já existe um registro com essa chave na tabela X (regra PK_X) (mensagem do sistema: violation of "
                 "PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\")"},
        Caso{"Conversao", TipoErro::Conversao, "'abc' is not a valid integer value",
             "Data ou Número Inválido." + CR +
                 " Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro "
                 "Ocorreu:\"abc\" não é um número inteiro (mensagem do sistema: 'abc' is not a valid integer value)"},
        Caso{"ViolacaoDeAcesso", TipoErro::ViolacaoDeAcesso, "Access violation at address 00401A2B", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// A dropped connection told in our driver's own words goes the way of "Unable to complete network request".
TEST(Regras, ConexaoPerdidaEmOutrasPalavras) {
  // With the third ErroApp field true, as here, 'connection shutdown' gets the wording for a
  // connection that fell, not the unreachable-server wording of the SemConexao rows, and it still
  // asks to reconnect.
  const erros::Tratamento t = erros::classifica(ErroApp{O, "connection shutdown", true});
  ASSERT_TRUE(t.caixa.has_value());
  EXPECT_EQ(t.caixa->text, QString("FALHA DE CONEXÃO. TENTE NOVAMENTE!!A conexão com a base de dados caiu (o servidor foi desligado ou a rede foi interrompida) (mensagem do sistema: connection shutdown)"));
  EXPECT_TRUE(t.reconecta);
}

}  // namespace
