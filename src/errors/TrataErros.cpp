/*
 * Explains why the server refused a saved row. The text is upper-cased (letters a to z only) and
 * tested against a series of independent keyword checks, and every check that fits shows its own
 * box, so one text can give several boxes in turn. When none showed anything, a general box with
 * explica's text is shown. Two checks read the exercise database through ConexaoPrivada, a named
 * connection of their own that is closed on every way out; any std::exception there turns that
 * check into "shown nothing". A deadlock is remembered and raised as ProgramEnd only after all the
 * checks have run.
 */
#include "errors/TrataErros.h"

#include <QSqlQuery>

#include "data/Configuracao.h"
#include "db/SuiteAccount.h"
#include "errors/Explicacao.h"
#include "errors/TextoErro.h"
#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"
#include "platform/db/RowSet.h"
#include "platform/ui/UserInterface.h"

namespace erros {
namespace {

using texto::CR;
using texto::LF;

const QString kAtencao = QStringLiteral("Atenção");
const QString kErro = QStringLiteral("Erro");
// Opens the error boxes of the specific checks, followed by two blank lines.
const QString kAtencaoExcl = QStringLiteral("Atenção!!! ");

// Error boxes carry the title "Erro" and the error icon; warnings carry "Atenção" and the warning
// icon.
void erro(const QString& text) { ui::showMessage(text, kErro, ui::Icon::Error); }
void aviso(const QString& text) { ui::showMessage(text, kAtencao, ui::Icon::Warning); }

// LF and the message from the keyword on, up to and including the next double quote: for a constraint
// in a server message, its name with the closing quote.
QString parteCitada(const QString& mensagem, const QString& maiusculas, const QString& chave) {
  // The keyword is found in the upper-cased copy but used as a position in the original text. This
  // works because maiusculas changes letters one for one, keeping every position. Callers call
  // this only after finding the keyword.
  const qsizetype inicio = maiusculas.indexOf(chave);
  const qsizetype aspas = mensagem.indexOf(u'"', inicio);
  // For example, `... constraint "FK_X" on table` with the keyword "FK_" gives LF followed by
  // `FK_X"`. When no quote follows the keyword, the text runs to its end.
  return LF + (aspas < 0 ? mensagem.mid(inicio) : mensagem.mid(inicio, aspas - inicio + 1));
}

// A connection of its own to the current exercise database, closed when it goes out of scope. The
// database comes from Ano and the "B" path kind; the availability test is not run.
class ConexaoPrivada {
 public:
  // The database file is the "B" path followed by "QUAX", the Ano value of the QUAX section, and
  // ".FDB".
  ConexaoPrivada() {
    const QString ano = config::lerQuaxIni().value(QStringLiteral("QUAX"), QStringLiteral("Ano"));
    const QString banco =
        config::Retorna_Caminho(QStringLiteral("B")) + QStringLiteral("QUAX") + ano + QStringLiteral(".FDB");
    // Opening under kConexaoPrivada keeps these reads off the shared connection. Callers build
    // this object inside a try block, so a failure here counts only as that explanation being left
    // out.
    fb::open(fb::ConnectionSettings{config::connectionString(banco), suite::account(), {}},
             kConexaoPrivada);
  }
  // Runs also when a query throws, because the object lives inside the callers' try block.
  ~ConexaoPrivada() { fb::close(kConexaoPrivada); }
  // A copy would close the same named connection a second time.
  ConexaoPrivada(const ConexaoPrivada&) = delete;
  ConexaoPrivada& operator=(const ConexaoPrivada&) = delete;

  RowSet consulta(const QString& sql) const {
    // Passing false fetches the connection the constructor opened without opening it again.
    QSqlQuery query = fb::exec(QSqlDatabase::database(kConexaoPrivada, false), sql);
    return RowSet::fetchAll(query);
  }
};

// The detail-discount unique key: explained only when the suite controls the discount's balance by the
// revenue record's detail (one of the two options off).
bool detalheDesconto(const QString& m, const QString& maius) {
  // All four names must be present in the upper-cased text. The first one missing returns false
  // before any database is touched.
  for (const char* chave : {"UNQ1_DESCON_DETALHE", "_RECEIT_DESCON_DETALHE", "_DESCSUB", "_SUBORD"})
    if (!maius.contains(QLatin1String(chave))) return false;
  QString receitaDetalhe;
  QString ctaPagDesco;
  try {
    ConexaoPrivada conexao;
    // Each parameter comes from the VALOR column of the first row returned.
    receitaDetalhe = conexao
                         .consulta(QStringLiteral("SELECT A.* FROM CONFIG_QUAX A WHERE A.modulo = 'CONTAS' AND "
                                                  "A.parametro = 'RECEITA_DETALHE' "))
                         .value(0, QStringLiteral("VALOR"))
                         .toString()
                         .trimmed();
    ctaPagDesco = conexao
                      .consulta(QStringLiteral("SELECT A.* FROM CONFIG_QUAX A WHERE A.modulo = 'CONTAS' AND "
                                               "A.parametro = 'CTA_PAG_DESCO' "))
                      .value(0, QStringLiteral("VALOR"))
                      .toString()
                      .trimmed();
  } catch (const std::exception&) {
    // A failed read makes this explanation silent, and TrataErroGravacao goes on with the other
    // checks.
    return false;
  }
  // The box is shown when at least one of the two options is "N". For example, RECEITA_DETALHE "S"
  // with CTA_PAG_DESCO "N" is shown, while "S" for both returns false.
  if (receitaDetalhe != QLatin1String("N") && ctaPagDesco != QLatin1String("N")) return false;
  aviso(QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!") + CR + CR +
        QStringLiteral("Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo "
                       "Detalhamento da Ficha de Receita. ") +
        CR + CR +
        QStringLiteral("Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento da Ficha de "
                       "Receita. ") +
        CR + CR +
        QStringLiteral("OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente possuir data "
                       "de encerramento. ") +
        CR + CR + QStringLiteral("Descrição do problema: ") + CR + m);
  // True tells the caller a box was shown, so the general one is not added.
  return true;
}

// The database locked for maintenance: who locked it and why, from the municipality record.
bool bancoBloqueado(const QString& m) {
  QString bloqueado;
  QString nome;
  QString mensagemUsuario;
  try {
    ConexaoPrivada conexao;
    // Only the first CADCLI row is read.
    const RowSet cadcli = conexao.consulta(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
    bloqueado = cadcli.value(0, QStringLiteral("BLOQBANCO")).toString();
    nome = cadcli.value(0, QStringLiteral("BLOQNOME")).toString();
    mensagemUsuario = cadcli.value(0, QStringLiteral("BLOQMSG")).toString();
  } catch (const std::exception&) {
    return false;
  }
  // "S" gives the maintenance box with who locked the database and their message. Any other value
  // still shows the server's text as an error. Both cases return true, so the general box is
  // skipped.
  if (bloqueado == QLatin1String("S"))
    erro(kAtencaoExcl + CR + CR + QStringLiteral("Operação não permitida, banco de dados bloqueado para manutenção!") +
         CR + CR + QStringLiteral("A Operação será cancelada.") + CR + CR +
         QStringLiteral("Usuário responsável pelo bloqueio: ") + nome + CR + QStringLiteral("Mensagem do usuário: ") +
         mensagemUsuario + CR + CR + QStringLiteral("Erro:") + m);
  else
    erro(m);
  return true;
}

}  // namespace

void TrataErroGravacao(const QString& mensagem) {
  const QString& m = mensagem;
  // Keyword tests run on this copy. Its positions match m, which parteCitada relies on.
  const QString maius = texto::maiusculas(m);
  bool mostrou = false;
  // The end is only noted here, so that every box that fits is shown before ProgramEnd is thrown.
  bool encerra = false;

  // Runs first, so its warning comes before any other box the same text also fits.
  if (detalheDesconto(m, maius)) mostrou = true;

  // The deadlock box is a warning, not an error; the program ends after the remaining checks.
  if (maius.contains(QLatin1String("DEADLOCK"))) {
    aviso(QStringLiteral("Ocorreram Problemas e o sistema será finalizado!") + CR + CR +
          QStringLiteral("Tente novamente! Se persistir o problema entre em contato com seu representante ou "
                         "suporte técnico, informando o problema abaixo.") +
          CR + CR + QStringLiteral("Descrição do problema: ") + CR + m);
    mostrou = true;
    encerra = true;
  }

  if (maius.contains(QLatin1String("VALOR_MENOR_ANULADO"))) {
    erro(kAtencaoExcl + CR + CR +
         QStringLiteral("Erro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma "
                        "anulação! ") +
         CR + QStringLiteral("A Operação será cancelada.") + CR + CR + QStringLiteral(" Checagem:") +
         parteCitada(m, maius, QStringLiteral("VALOR_MENOR_ANULADO")));
    mostrou = true;
  }

  // "FK_" may appear anywhere in the text. The box quotes the text from its first occurrence up to
  // the next double quote.
  if (maius.contains(QLatin1String("FK_"))) {
    erro(kAtencaoExcl + CR + CR +
         QStringLiteral("Existem Registros que dependem do Registro que você está tentando alterar ou excluir...") +
         CR + QStringLiteral("A Operação será cancelada.") + CR + CR + QStringLiteral(" Erro de chave estrangeira:") +
         parteCitada(m, maius, QStringLiteral("FK_")));
    mostrou = true;
  }

  // This box shows the whole upper-cased text, not the original m.
  if (maius.contains(QLatin1String("UNIQUE INDEX")) || maius.contains(QLatin1String("PK_"))) {
    erro(kAtencaoExcl + CR + CR + QStringLiteral("Violação de Chave Primária! Registro já Existe...") + CR + CR +
         QStringLiteral("A Operação será cancelada.") + CR + maius);
    mostrou = true;
  }

  if (maius.contains(QLatin1String("MUST HAVE A VALUE"))) {
    erro(kAtencaoExcl + CR + CR + QStringLiteral("Campo de Preenchimento Obrigatório!!!") + CR + CR +
         QStringLiteral("Favor Informar um Valor"));
    mostrou = true;
  }

  if (maius.contains(QLatin1String("COLUMN UNKNOWN"))) {
    erro(kAtencaoExcl + CR + CR + QStringLiteral("Campo não encontrado na Tabela do Banco de Dados...") + CR +
         QStringLiteral("Efetuar Atualização do TABDEF...") + CR + CR +
         QStringLiteral("Pode ser Necessário Atualizar o Banco do Exercicio Anterior") + CR + CR +
         QStringLiteral("Erro Campo Não Encontrado:") + maius);
    mostrou = true;
  }

  // The keywords are written the way maiusculas leaves them: accented letters stay lowercase, so
  // "Operação" becomes "OPERAçãO". A fully capitalised "OPERAÇÃO" would never match.
  if (maius.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
      maius.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
    // False only when the private read failed; then the general box speaks instead.
    if (bancoBloqueado(m)) mostrou = true;
  }

  // explica gives the Portuguese cause followed by the system's words, or m as it is when no rule
  // knows it.
  if (!mostrou) erro(QStringLiteral("Ocorreram Problemas...") + CR + explica(m));

  // Reached after every box has been shown; the thrown ProgramEnd carries the server's text.
  if (encerra) throw ProgramEnd(m);
}

}  // namespace erros
