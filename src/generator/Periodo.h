#pragma once
#include <QString>

// The period of a run: from the first of January to the last day of the bimester's second month.
struct Periodo {
  int bimestre = 0;  // 1..6
  QString DTI;       // dd/mm/yyyy
  QString DTF;       // dd/mm/yyyy

  // `texto` is the bimester combo box text, whose first character is the bimester number.
  static Periodo doBimestre(const QString& texto, int ano);
  bool anual() const { return bimestre == 6; }
};

// "dd/mm/yyyy" with dots, as Firebird reads a date literal: "31.12.2018".
QString dataComPontos(const QString& ddmmyyyy);
