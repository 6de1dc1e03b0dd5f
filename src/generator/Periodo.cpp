/*
 * Builds a run's period from the bimester combo text, and rewrites a date with dots for a Firebird
 * literal.
 */
#include "generator/Periodo.h"

#include <QDate>

Periodo Periodo::doBimestre(const QString& texto, int ano) {
  Periodo p;
  p.bimestre = texto.isEmpty() ? 0 : texto.at(0).digitValue();
  const int mes = 2 * p.bimestre;
  // Bimester 6 gives month 12, so the period ends the day before 1 January of the next year:
  // 31/12.
  const QDate primeiroSeguinte = mes >= 12 ? QDate(ano + 1, 1, 1) : QDate(ano, mes + 1, 1);
  const QDate ultimo = primeiroSeguinte.addDays(-1);
  p.DTI = QStringLiteral("01/01/") + QString::number(ano);
  p.DTF = ultimo.toString(QStringLiteral("dd/MM/")) + QString::number(ano);
  return p;
}

QString dataComPontos(const QString& ddmmyyyy) { return QString(ddmmyyyy).replace('/', '.'); }
