#pragma once
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include "platform/db/Firebird.h"

// The program and the command line run as real processes by the tests.

// Their environment: no display needed, a fixed language.
inline QProcessEnvironment ambienteDosProgramas() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("LC_ALL", "C.UTF-8");
  return env;
}

// Attachments to the database other than our own (of every process on the machine).
inline int outrasConexoes(QSqlDatabase nossa) {
  QSqlQuery q = fb::exec(nossa, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                "AND MON$SYSTEM_FLAG = 0");
  return q.next() ? q.value(0).toInt() : -1;
}

// Waits until `processo` has the database open; false when it never did (or ended).
inline bool esperaConexao(QSqlDatabase nossa, const QProcess& processo) {
  QElapsedTimer relogio;
  relogio.start();
  while (relogio.elapsed() < 30000 && processo.state() == QProcess::Running) {
    if (outrasConexoes(nossa) >= 1) return true;
    QThread::msleep(100);
  }
  return false;
}
