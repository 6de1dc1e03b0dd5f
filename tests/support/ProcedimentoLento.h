#pragma once
#include <QSqlDatabase>
#include <QString>

// One of the schema's selectable procedures (DESPESA_NIVEL, RECEITA_NIVEL) made slow in a test database:
// it spins for `ms` before doing its work, so that a test knows a statement runs in the engine while it
// sends its signal or presses "Cancelar". Throws DatabaseError.
void tornaLento(QSqlDatabase db, const QString& procedimento, int ms);
