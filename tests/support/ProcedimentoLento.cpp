/*
 * Rewrites a procedure of the exercise schema script as an ALTER that busy-waits on the engine's
 * clock before its own body, then runs it in the given database.
 */
#include "ProcedimentoLento.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

#include "db/SuiteDatabases.h"
#include "platform/db/Firebird.h"

void tornaLento(QSqlDatabase db, const QString& procedimento, int ms) {
  const QString texto = suite::exerciseSchemaScript();
  const qsizetype inicio = texto.indexOf("CREATE PROCEDURE " + procedimento + " ");
  const qsizetype fim = texto.indexOf("END^", inicio);
  if (inicio < 0 || fim < 0) throw std::runtime_error("no procedure " + procedimento.toStdString());
  QString corpo = texto.mid(inicio, fim + 4 - inicio);  // through "END^"
  // Swaps the six letters of CREATE for ALTER, keeping parameters and body as written.
  corpo.replace(0, 6, "ALTER");
  const qsizetype as = corpo.indexOf(QRegularExpression("\\nAS\\n"));
  // The match starts at the newline before AS, so +4 puts the declaration right after the AS line.
  corpo.insert(as + 4, "DECLARE VARIABLE INICIO_DA_ESPERA TIMESTAMP;\n");
  const qsizetype begin = corpo.indexOf(QRegularExpression("\\nBEGIN\\n"));
  // +7 likewise skips the BEGIN line, so the wait runs before the body's first statement.
  corpo.insert(begin + 7, QString("  INICIO_DA_ESPERA = CAST('NOW' AS TIMESTAMP);\n"
                                  "  WHILE (DATEDIFF(MILLISECOND FROM INICIO_DA_ESPERA TO CAST('NOW' AS TIMESTAMP)) < %1) DO\n"
                                  "    INICIO_DA_ESPERA = INICIO_DA_ESPERA;\n")
                              .arg(ms));
  // The text ends with END^, so the terminator is switched to ^ around it.
  fb::runScript(db, "SET TERM ^ ;\n" + corpo + "\nSET TERM ; ^\n");
}
