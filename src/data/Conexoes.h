#pragma once
#include <QSqlDatabase>
#include <QString>

// The before-connect steps of the three connections: every opening finds its file again from the
// configuration, tests that it opens, and tells the user when it does not.
namespace conexoes {

// Current exercise database. Missing: the error box, then ProgramEnd.
QSqlDatabase abreExercicio(const QString& connectionName);

// How the missing following year is told: the context's connection warns that the operation is cancelled;
// the generator's run informs and stops.
enum class AvisoSeguinte { OperacaoCancelada, Informacao };

// Why the following exercise database cannot be opened: the text of the box that says so (empty when it
// opens), and whether it is there but held by another program.
struct FaltaSeguinte {
  QString mensagem;
  bool emUso = false;
  bool falta() const { return !mensagem.isEmpty(); }
};
FaltaSeguinte faltaExercicioSeguinte(AvisoSeguinte aviso);

// Following exercise database. Missing: the box, then OperationAborted (the operation that wanted it stops
// silently). Ano not a number: ConversionError.
QSqlDatabase abreExercicioSeguinte(const QString& connectionName,
                                   AvisoSeguinte aviso = AvisoSeguinte::OperacaoCancelada);

// The state's PCASP database in TABDEF. No Firebird driver, or the file missing: the error box, then
// ProgramEnd.
QSqlDatabase abrePCASP(const QString& connectionName);

inline const QString kFalhaBaseSistema =
    QStringLiteral("Base de Dados do Sistema não encontrada !!! O Sistema será finalizado.");
inline const QString kTituloErroBase = QStringLiteral("Erro na Base de Dados");

// A message of the suite with the reason beneath it ("Motivo: ..."), when there is one.
QString comMotivo(const QString& mensagem, const QString& motivo);

// What is said, instead of "not found", when a database is there but another program holds it
// exclusively or it is locked (shut down for maintenance).
QString mensagemBaseEmUso(const QString& file);

// The warning shown when the following year's database is missing.
QString mensagemExercicioSeguinte(int ano, AvisoSeguinte aviso);

}  // namespace conexoes
