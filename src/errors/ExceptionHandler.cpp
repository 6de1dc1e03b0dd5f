/*
 * Turns a caught exception into what the user sees and whether the program goes on. descreve sorts
 * the exception by type into an ErroApp and rewrites texts from the data-set layer and the server
 * driver into one wording. classifica maps that to a Tratamento: a message box matched from known
 * English texts, plus a reconnect request for connection failures. trata shows the box, tries one
 * reconnect, and returns the outcome. protegeEvento wraps event delivery only after
 * instalaTratamentoDeExcecoes has been called.
 */
#include "errors/ExceptionHandler.h"

#include <QRegularExpression>
#include <QStringList>

#include "data/Tdm.h"
#include "errors/Explicacao.h"
#include "errors/TextoErro.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/DbError.h"
#include "platform/db/WriteTransaction.h"

namespace erros {
namespace {

using texto::copia;
using texto::CR;
using texto::LF;
using texto::maiusculas;
using texto::pos;
using texto::resto;

// Set once by instalaTratamentoDeExcecoes. Until then, protegeEvento lets exceptions pass through.
bool g_instalado = false;
// The site named in the structure advice. W1 to W4 read it each time they run, so setSiteDownloads
// affects every message built afterwards.
QString g_site = QStringLiteral("www.vandrel.com.br");

const QString kAtencao = QStringLiteral("Atenção");
const QString kEstrutura = QStringLiteral("ERRO DE ESTRUTURA");
const QString kFalhaConexao = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");

// The structure advice.
const QString A1 = QStringLiteral("Atualize a estrutura dos arquivos!!!");
const QString A2 =
    QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
const QString A3 = QStringLiteral(
    "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da "
    "Estrutura\"!!!");
QString W1() {
  return QStringLiteral(
             "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
             "pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \"") +
         g_site + QStringLiteral("\" - \"Downloads\".");
}
QString W2() {
  return QStringLiteral(
             "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela "
             "internet no site \"") +
         g_site + QStringLiteral("\" - \"Downloads\".");
}
QString W3() {
  return QStringLiteral(
             "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
             "pelo atualizador automático ou pela internet no site \"") +
         g_site + QStringLiteral("\" - \"Downloads\". ");
}
QString W4() {
  return QStringLiteral(
             "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
             "através do módulo \"atualizador automático via internet\" ou pelo site \"") +
         g_site + QStringLiteral("\" - \"Downloads\".");
}

// Every handled case goes through here: a box with Ok only, by default with the information icon
// and the "Atenção" title.
Tratamento caixa(const QString& text, ui::Icon icon = ui::Icon::Information, const QString& title = kAtencao) {
  Tratamento t;
  t.caixa = ui::Message{text, title, icon, ui::Ok, ui::Ok};
  return t;
}

Tratamento falhaDeConexao(const QString& m) {
  Tratamento t = caixa(kFalhaConexao + explica(m));
  // This only asks for a reconnect; trata acts on it only when reconnecting is still allowed.
  t.reconecta = true;
  return t;
}

// The field of "<table>: Field '<field>' ...": from the second character after "Field " up to the next quote.
QString campoCitado(const QString& m) {
  // For example, "qrItens: Field 'CODIGO' not found" gives CODIGO.
  const QString r = resto(m, pos(QStringLiteral("Field"), m) + 6);
  return texto::ate(resto(r, 2), u'\'');
}

Tratamento faixaInvalida(const QString& m) {
  // The value, field, minimum and maximum are cut out using the positions of the two fixed phrases
  // and of the first "to" in the text. The two known field names are replaced by readable titles.
  const qsizetype a = pos(QStringLiteral("is not a valid value for field"), m);
  const qsizetype b = pos(QStringLiteral("The allowed range is"), m);
  const qsizetype t = pos(QStringLiteral("to"), m);
  const QString valor = copia(m, 1, a - 1).trimmed();
  QString campo = copia(m, a + 32, b - a - 35).trimmed();
  const QString minimo = copia(m, b + 20, t - b - 20).trimmed();
  const QString maximo = resto(m, t + 2).trimmed();
  if (campo == QLatin1String("PercConsumo"))
    campo = QStringLiteral("Percentual de Consumo");
  else if (campo == QLatin1String("PercPerda"))
    campo = QStringLiteral("Percentual da Perda");
  return caixa(QStringLiteral("O Valor Informado de: <") + valor +
               QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + campo +
               QStringLiteral(">  deve estar entre  <") + minimo + QStringLiteral(">  e  <") + maximo +
               QStringLiteral("%>"));
}

Tratamento conjuntoDeDados(const QString& m) {
  const QString maius = maiusculas(m);
  auto has = [&m](const char* s) { return m.contains(QLatin1String(s)); };
  // Order matters. The exact text "Key violation" gets the short message first; any longer text
  // containing it falls through to the later rule, which appends the original text.
  if (has("Field") && maius.contains(QLatin1String("NOT FOUND")))
    return caixa(QStringLiteral("O Campo \"") + campoCitado(m) + QStringLiteral("\" não foi encontrado na tabela ") +
                     copia(m, 1, pos(QStringLiteral("Field"), m) - 3) + QStringLiteral("!! ") + CR + A1 + CR + A2 + CR +
                     CR + W1(),
                 ui::Icon::Information, kEstrutura);
  if (has("Field") && maius.contains(QLatin1String("IS NOT OF THE EXPECTED TYPE")))
    return caixa(QStringLiteral("O Tipo do Campo \"") + campoCitado(m) + QStringLiteral("\" foi modificado !!  ") + CR +
                     A1 + CR + A3 + CR + CR + W2(),
                 ui::Icon::Information, kEstrutura);
  if (m == QLatin1String("Key violation"))
    return caixa(QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"), ui::Icon::Warning);
  if (m == QLatin1String("Master has detail records. Cannot delete or modify."))
    return caixa(QStringLiteral("Não é possivel deletar este registro.") + CR +
                 QStringLiteral("Está sendo utilizado em outro(s) cadastro(s).") + CR + CR +
                 QStringLiteral("Verifique e tente novamente..."));
  if (has("a valid date")) return caixa(QStringLiteral("Data inválida, favor redigitá-la."));
  // Reads the field from a fixed offset, so the text must start with the word before the name.
  // textoConjuntoDeDados keeps that by removing the data set's name for this phrase.
  if (has("must have a value"))
    return caixa(QStringLiteral("O Campo ") + copia(m, 7, pos(QStringLiteral("must have a value"), m) - 8) +
                 QStringLiteral(" deve ser preenchido!!"));
  if (has("Record locked by another user"))
    return caixa(QStringLiteral("Acesso ao registro foi negado.") + CR + CR +
                 QStringLiteral("O mesmo esta em uso por outro usuário.") + CR + CR +
                 QStringLiteral("Verifique, ou tente mais tarde."));
  if (m == QLatin1String("Record/Key deleted"))
    return caixa(QStringLiteral("Este registro foi excluído por outro usuário!!"));
  if (has("Field value required")) {
    const qsizetype p = pos(QStringLiteral("Field:"), m);
    return caixa(QStringLiteral("O Campo ") + copia(m, p + 7, p + 27) + QStringLiteral(" deve ser preenchido!!"));
  }
  if (m == QLatin1String("Cannot perform this operation on a closed dataset"))
    return caixa(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"));
  if (has("There is no default printer currently selected"))
    return caixa(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."));
  if (has("Table does not exist"))
    return caixa(QStringLiteral("O Arquivo não existe. -> ") + resto(m, pos(QStringLiteral("File:"), m) + 6));
  if (has("Dataset not in edit or insert mode"))
    return caixa(QStringLiteral("O Arquivo não está em modo edição ou inserção!!"));
  if (has("Cannot focus a disable"))
    return caixa(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"));
  if (has("empty dataset")) return caixa(QStringLiteral("Operação inválida em uma tabela vazia!!"));
  if (has("Circular datalinks are not")) return caixa(QStringLiteral("Ocorreu um Circular Datalink!!"));
  if (has("is not a valid floating point")) return caixa(QStringLiteral("Número inválido favor redigitá-lo!"));
  if (has("Key violation"))
    return caixa(QStringLiteral("Violação de chave primária! Código já existe! Verifique! ") + CR + m);
  if (has("Invalid input value."))
    return caixa(
        QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
                       "conteúdo anterior"));
  if (has("is not a valid value for field")) return faixaInvalida(m);
  // Connection failures raised through the data-set layer also ask for a reconnect.
  if (maius.contains(QLatin1String("UNABLE TO COMPLETE"))) return falhaDeConexao(m);
  // An empty text gives a Tratamento with no box, so nothing is shown.
  if (m.isEmpty()) return {};
  return caixa(explica(m));
}

Tratamento outro(const ErroApp& erro) {
  const QString& m = erro.mensagem;
  const QString maius = maiusculas(m);
  if (maius.contains(QLatin1String("TABLE UNKNOWN"))) {
    // Relies on textoServidor putting each server line on its own line. For example, "Table
    // unknown" followed by the table's line yields that table's name, up to the next line feed.
    const QString tabela = texto::ate(resto(m, 15), u'\n');
    return caixa(QStringLiteral("A Tabela \"") + tabela +
                     QStringLiteral("\" não foi encontrada no banco de dados !! ") + CR + A1 + CR + A2 + CR + CR + W3(),
                 ui::Icon::Information, kEstrutura);
  }
  if (maius.contains(QLatin1String("COLUMN UNKNOWN"))) {
    const qsizetype u = pos(QStringLiteral("UNKNOWN"), maius);
    // Takes the name after "UNKNOWN" and its separator, up to the line's end, capped in length.
    const QString campo = texto::ate(resto(m, u + 8), u'\n').left(19999);
    return caixa(QStringLiteral("O Campo \"") + campo + QStringLiteral("\" não foi encontrado na tabela !! ") + CR +
                     A1 + CR + A2 + CR + CR + W4(),
                 ui::Icon::Information, kEstrutura);
  }
  // The connection-lost flag from descreve also triggers a reconnect when the text itself does not
  // show it.
  if (maius.contains(QLatin1String("UNABLE TO COMPLETE")) || erro.conexaoPerdida) return falhaDeConexao(m);
  return caixa(QStringLiteral("O seguinte erro ocorreu...") + CR + QStringLiteral("Erro:") + explica(m));
}

// ---------------------------------------------------------------------------------------------------
// Our layers' wording

// The data-set layer names its data set in front of the text ("qrItens: Field 'CODIGO' not found").
// The unknown-field and field-type rules read that name as the table; the rules that compare the whole
// text or read it from its start want it without the name, as the platform raised those.
QString textoConjuntoDeDados(const QString& m) {
  // An identifier, a colon and a space, then the rest; DotMatchesEverything lets the rest span
  // several lines.
  static const QRegularExpression prefixo(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*: (.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
  const auto match = prefixo.match(m);
  if (!match.hasMatch()) return m;
  const QString semNome = match.captured(1);
  // Only these whole texts and the two required-field phrases lose the name. Every other text
  // keeps it, so the field rules can read it as the table.
  for (const char* inteiro : {"Key violation", "Master has detail records. Cannot delete or modify.",
                              "Record/Key deleted", "Cannot perform this operation on a closed dataset"})
    if (semNome == QLatin1String(inteiro)) return semNome;
  if (semNome.contains(QLatin1String("must have a value")) || semNome.contains(QLatin1String("Field value required")))
    return semNome;
  return m;
}

// Qt's Firebird driver joins the server's lines with " - "; the suite's driver gave them one per line and
// began a statement error with its cause ("Table unknown", the table, ...) rather than with
// "Dynamic SQL Error" and the SQL error code.
QString textoServidor(const QString& serverText) {
  // For example, "Dynamic SQL Error - SQL error code = -204 - Table unknown - ITENS" becomes
  // "Table unknown", a line feed, then "ITENS". The first two lines are dropped only when at least
  // one more follows.
  QStringList linhas = serverText.split(QStringLiteral(" - "));
  if (linhas.size() > 2 && linhas[0] == QLatin1String("Dynamic SQL Error") &&
      linhas[1].startsWith(QLatin1String("SQL error code")))
    linhas.remove(0, 2);
  return linhas.join(LF);
}

Desfecho trata(std::exception_ptr erro, bool podeReconectar) {
  // ProgramEnd ends the program. OperationAborted continues silently. Anything else falls through
  // and is classified.
  if (!erro) return Desfecho::Continua;
  try {
    std::rethrow_exception(erro);
  } catch (const ProgramEnd&) {
    return Desfecho::EncerraPrograma;
  } catch (const OperationAborted&) {
    return Desfecho::Continua;
  } catch (...) {
  }
  const Tratamento t = classifica(descreve(erro));
  if (t.caixa) {
    try {
      ui::port().showMessage(*t.caixa);
    } catch (...) {
      // The box could not be shown; there is no one else to tell.
    }
  }
  if (t.reconecta && podeReconectar) {
    if (Tdm* dm = Tdm::dm()) {
      try {
        dm->reconnect();
      } catch (...) {
        // The retry runs with reconnecting disabled, so a failing reconnect shows its own box at
        // most once and is not retried again.
        return trata(std::current_exception(), false);
      }
    }
  }
  return Desfecho::Continua;
}

}  // namespace

// How a dropped connection reads in our driver: an established connection broken on the network, the
// attachment shut down by the server, or a connection that is no longer open (Qt gives no text then).
bool conexaoPerdida(const QString& serverText) {
  const QString maius = maiusculas(serverText.trimmed());
  // An empty text counts as lost, because Qt gives no text for a connection that is no longer
  // open.
  if (maius.isEmpty()) return true;
  for (const char* sinal : {"ERROR WRITING DATA TO THE CONNECTION", "ERROR READING DATA FROM THE CONNECTION",
                            "CONNECTION SHUTDOWN", "CONNECTION LOST TO DATABASE"})
    if (maius.contains(QLatin1String(sinal))) return true;
  return false;
}

Tratamento classifica(const ErroApp& erro) {
  // Already-explained errors show their own text with a warning icon and skip the kind rules.
  if (erro.explicado) return caixa(erro.mensagem, ui::Icon::Warning);
  switch (erro.tipo) {
    case TipoErro::ConjuntoDeDados:
      return conjuntoDeDados(erro.mensagem);
    case TipoErro::Conversao:
      return caixa(QStringLiteral("Data ou Número Inválido.") + CR +
                   QStringLiteral(" Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro "
                                  "Ocorreu:") +
                   explica(erro.mensagem));
    case TipoErro::ViolacaoDeAcesso:
      // Access violations give no box at all.
      return {};
    case TipoErro::Outro:
      break;
  }
  return outro(erro);
}

ErroApp descreve(std::exception_ptr erro) {
  if (!erro) return {};
  try {
    std::rethrow_exception(erro);
  } catch (const DataSetError& e) {
    return {TipoErro::ConjuntoDeDados, textoConjuntoDeDados(e.message())};
  } catch (const ConversionError& e) {
    // A value outside a field's range is the data-set layer's complaint; the rest are plain conversions.
    if (e.message().contains(QLatin1String("is not a valid value for field")))
      return {TipoErro::ConjuntoDeDados, e.message()};
    return {TipoErro::Conversao, e.message()};
  } catch (const fb::LockConflict& e) {
    ErroApp explicado{TipoErro::Outro, e.message()};
    // The lock conflict's message is shown exactly as raised.
    explicado.explicado = true;
    return explicado;
  } catch (const DatabaseError& e) {
    // The text is rewritten for display, but the connection check reads the raw server text.
    return {TipoErro::Outro, textoServidor(e.serverText()), conexaoPerdida(e.serverText())};
  } catch (const AppError& e) {
    return {TipoErro::Outro, e.message()};
  } catch (const std::exception& e) {
    return {TipoErro::Outro, QString::fromLocal8Bit(e.what())};
  } catch (...) {
    return {TipoErro::Outro, QStringLiteral("Erro desconhecido.")};
  }
}

// An entry point allows one reconnect attempt.
Desfecho trataExcecao(std::exception_ptr erro) { return trata(std::move(erro), true); }

Desfecho trataExcecaoAtual() { return trataExcecao(std::current_exception()); }

bool instalaTratamentoDeExcecoes() {
  // Returns true only on the first call; later calls change nothing.
  if (g_instalado) return false;
  g_instalado = true;
  return true;
}

bool tratamentoInstalado() { return g_instalado; }

bool protegeEvento(const std::function<bool()>& entrega, const std::function<void()>& encerra) {
  // Before installation, exceptions from the delivery propagate to the caller.
  if (!g_instalado) return entrega();
  try {
    return entrega();
  } catch (...) {
    // After handling, the delivery counts as not done. encerra runs only when the outcome is
    // program end and a callback was given.
    if (trataExcecaoAtual() == Desfecho::EncerraPrograma && encerra) encerra();
    return false;
  }
}

QString siteDownloads() { return g_site; }
void setSiteDownloads(const QString& endereco) { g_site = endereco; }

}  // namespace erros
