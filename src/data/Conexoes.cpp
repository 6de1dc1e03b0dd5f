/*
 * Opens the program's three databases: the current exercise, the following exercise, and PCASP in
 * TABDEF. Each goes through config::abreBase, which reads the configuration again and returns an
 * fb::Probe. Each failure is sorted into "in use by another program" or any other failure, and
 * each case gets its own text with the probe's reason added by comMotivo. Failures of the current
 * exercise and PCASP end the program through finaliza. The following exercise yields a
 * FaltaSeguinte instead, which abreExercicioSeguinte shows and turns into OperationAborted. On
 * success the connection already opened under the given name is returned.
 */
#include "data/Conexoes.h"

#include "data/Configuracao.h"
#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

namespace conexoes {
namespace {

const QString kTabdefFile = QStringLiteral("TCE_PCASP.FDB");

// Shows the error box with the reason under the text, then throws ProgramEnd carrying the text
// alone; being noreturn, it can end any failure branch without a return value.
[[noreturn]] void finaliza(const QString& text, const QString& motivo = {}) {
  ui::showMessage(comMotivo(text, motivo), kTituloErroBase, ui::Icon::Error);
  throw ProgramEnd(text);
}

}  // namespace

QString mensagemExercicioSeguinte(int ano, AvisoSeguinte aviso) {
  const QString crlf = QStringLiteral("\r\n");
  // For ano 2019 the text names "(2019)", then a blank line, then two lines saying the budget
  // values of the following year are needed.
  QString texto = QStringLiteral("Não foi encontrado a Base de dados do Exercicio Seguinte (") + QString::number(ano) +
                  ")" + crlf + crlf +
                  QStringLiteral("Para gerar os Arquivos do SIOPE Anual será necessário o acesso ao Exercicio Seguinte ") +
                  crlf + QStringLiteral("Afim de encontrar os valores do Orçamento!");
  // Only OperacaoCancelada adds the cancellation line; Informacao ends the text at the budget
  // sentence.
  if (aviso == AvisoSeguinte::OperacaoCancelada) texto += crlf + crlf + QStringLiteral("Operação Cancelada!");
  return texto;
}

QString comMotivo(const QString& mensagem, const QString& motivo) {
  // An empty reason returns the message unchanged, so callers can pass a probe's reason without
  // checking it first.
  if (motivo.isEmpty()) return mensagem;
  return mensagem + QStringLiteral("\r\n\r\nMotivo: ") + motivo;
}

QString mensagemBaseEmUso(const QString& file) {
  return QStringLiteral("A Base de Dados ") + file +
         QStringLiteral(" está em uso por outro programa ou bloqueada !!!\r\r"
                        "Feche o programa que a mantém aberta (ou aguarde o fim da manutenção) e tente novamente.");
}

QSqlDatabase abreExercicio(const QString& connectionName) {
  const QString ano = config::lerQuaxIni().value(QStringLiteral("QUAX"), QStringLiteral("ano"));
  // With ano 2018 the file is QUAX2018.FDB, looked for in the folder of code "D", which
  // sondaOuAbre reads as "B".
  const QString file = QStringLiteral("QUAX") + ano + QStringLiteral(".FDB");
  const fb::Probe base = config::abreBase(file, QStringLiteral("D"), connectionName);
  // InUse is tested before opens() so a locked base gets its own message rather than the generic
  // "not found" one.
  if (base.failure == fb::OpenFailure::InUse)
    finaliza(mensagemBaseEmUso(file) + QStringLiteral("\r\rO Sistema será finalizado."), base.reason);
  if (!base.opens()) finaliza(kFalhaBaseSistema, base.reason);
  // The false argument fetches the connection abreBase already opened under this name without
  // opening it again.
  return QSqlDatabase::database(connectionName, false);
}

namespace {

// What is missing of the following exercise, probed, or opened as `connectionName` when one is given.
FaltaSeguinte faltaOuAbreSeguinte(AvisoSeguinte aviso, const QString& connectionName) {
  // anoSeguinte throws ConversionError when Ano is not a number, and that exception leaves this
  // function uncaught.
  const int ano = config::anoSeguinte();
  const QString file = QStringLiteral("QUAX") + QString::number(ano) + QStringLiteral(".FDB");
  // With no connection name the base is only probed and nothing stays open; "DS" becomes "BS" in
  // sondaOuAbre.
  const fb::Probe base = connectionName.isEmpty() ? config::sondaBase(file, QStringLiteral("DS"))
                                                  : config::abreBase(file, QStringLiteral("DS"), connectionName);
  const QString motivo = base.reason;
  if (base.failure == fb::OpenFailure::InUse)
    return {comMotivo(mensagemBaseEmUso(file) + QStringLiteral("\r\rOperação Cancelada!"), motivo), true};
  if (!base.opens()) return {comMotivo(mensagemExercicioSeguinte(ano, aviso), motivo), false};
  // An empty FaltaSeguinte means the base opens: falta() is false.
  return {};
}

}  // namespace

FaltaSeguinte faltaExercicioSeguinte(AvisoSeguinte aviso) { return faltaOuAbreSeguinte(aviso, QString()); }

QSqlDatabase abreExercicioSeguinte(const QString& connectionName, AvisoSeguinte aviso) {
  if (const FaltaSeguinte falta = faltaOuAbreSeguinte(aviso, connectionName); falta.falta()) {
    // In use, or warned as cancelled: Warning icon; missing under Informacao: Information icon.
    ui::showMessage(falta.mensagem, QStringLiteral("Atenção"),
                    falta.emUso || aviso == AvisoSeguinte::OperacaoCancelada ? ui::Icon::Warning
                                                                             : ui::Icon::Information);
    throw OperationAborted();
  }
  return QSqlDatabase::database(connectionName, false);
}

QSqlDatabase abrePCASP(const QString& connectionName) {
  // The suite checks for its driver library here; ours is Qt's Firebird driver.
  if (!fb::driverAvailable())
    finaliza(QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
                            "(dbxfb.dlll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
                            "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será "
                            "finalizado."));
  // Closes the connection of this name before opening the PCASP base again under it.
  fb::close(connectionName);
  const fb::Probe base = config::abreBase(kTabdefFile, QStringLiteral("TD"), connectionName);
  const QString motivo = base.reason;
  if (base.failure == fb::OpenFailure::InUse)
    finaliza(mensagemBaseEmUso(kTabdefFile) + QStringLiteral("\r\rO Sistema será finalizado."), motivo);
  if (!base.opens())
    finaliza(QStringLiteral("Base de Dados do PCASP (") + kTabdefFile +
                 QStringLiteral(") não encontrada na pasta TABDEF!!! O Sistema será finalizado."),
             motivo);
  return QSqlDatabase::database(connectionName, false);
}

}  // namespace conexoes
