#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <exception>

#include "platform/db/Firebird.h"

// The error an action raises, caught for the handler.
template <class Acao>
std::exception_ptr erroDe(Acao acao) {
  try {
    acao();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// The server's number for a connection's attachment.
inline qlonglong anexo(QSqlDatabase db) {
  QSqlQuery q = fb::exec(db, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
  return q.next() ? q.value(0).toLongLong() : -1;
}

// What an administrator does to a connection: the server shuts the attachment down.
inline void derruba(QSqlDatabase admin, qlonglong attachment) {
  fb::exec(admin, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {attachment});
}

// A master table with a unique index and a detail table with a foreign key, one row in each.
inline void criaMestreDetalhe(QSqlDatabase db) {
  fb::exec(db, QStringLiteral("CREATE TABLE MESTRE (ID INTEGER NOT NULL, NOME VARCHAR(5), N SMALLINT, "
                              "CONSTRAINT PK_MESTRE PRIMARY KEY (ID))"));
  fb::exec(db, QStringLiteral("CREATE TABLE DETALHE (ID INTEGER NOT NULL, MESTRE INTEGER, CONSTRAINT PK_DETALHE "
                              "PRIMARY KEY (ID), CONSTRAINT FK_DETALHE_MESTRE FOREIGN KEY (MESTRE) REFERENCES "
                              "MESTRE (ID))"));
  fb::exec(db, QStringLiteral("CREATE UNIQUE INDEX UNQ_MESTRE_NOME ON MESTRE (NOME)"));
  fb::exec(db, QStringLiteral("INSERT INTO MESTRE (ID, NOME, N) VALUES (1, 'A', 1)"));
  fb::exec(db, QStringLiteral("INSERT INTO DETALHE (ID, MESTRE) VALUES (1, 1)"));
}
