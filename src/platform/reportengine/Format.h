#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// Display formats of report fields, written the way the suite's layouts write them:
//   numbers  "#,0.00;-#,0.00"  "##0.00;-##0.00"  "00"  "pag 00"
//   dates    "dd/mm/yyyy"  "dd/mm/yyyy hh:nn"
// In a number picture "0" is a digit always shown, "#" a digit shown when significant, "." the decimal
// point and "," (anywhere before it) turns thousands grouping on; the separators printed come from the
// locale (Brazilian: "1.234,56"). Up to three sections split by ";": positive, negative (given the absolute
// value, so the section writes its own minus), zero. Text between quotes and any other character is
// copied. A value that rounds to zero counts as zero, so "-0,00" is never printed.
namespace report {

struct NumberSymbols {
  QString decimal = QStringLiteral(",");
  QString group = QStringLiteral(".");
  static NumberSymbols of(const QLocale& locale);
};

// Formats a number with a picture; an empty picture gives up to 15 significant digits and no grouping.
// Rounding is half away from zero on the value's 15 significant decimal digits (2.675 -> "2,68").
QString formatNumber(double value, const QString& picture, const NumberSymbols& symbols = {});

// Formats a date/time with a picture: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz;
// "m" right after an hour means minutes; "/" and ":" print as themselves; quoted text is copied.
QString formatDateTime(const QDateTime& value, const QString& picture, const QLocale& locale);

// How a field value prints: numbers and dates through the picture (when given), text as it is with
// trailing blanks dropped, null as nothing.
QString formatValue(const QVariant& value, const QString& picture, const QLocale& locale,
                    bool blankWhenZero = false);

// True for the variant types that hold a number.
bool isNumeric(const QVariant& value);

}  // namespace report
