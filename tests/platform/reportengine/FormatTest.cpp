/*
 * Checks how the report engine turns values into text. `formatNumber` takes a picture of up to
 * three sections separated by semicolons: positive, then negative, then zero. With the Brazilian
 * locale used here it prints a period between thousands and a comma before decimals. `formatValue`
 * picks the formatting from the QVariant's type and the QLocale it is given. Null values, and zero
 * when the blank flag is set, come out empty.
 */
#include <gtest/gtest.h>

#include "platform/reportengine/Format.h"

using namespace report;

namespace {
// One table row: the input number, the picture it is printed with, and the exact text expected.
struct NumberCase {
  double value;
  const char* picture;
  const char* expected;
};
}  // namespace

TEST(Format, NumberPicturesPrintBrazilianSeparators) {
  // Rounding happens before grouping, so 999.995 becomes 1000,00 and only then gets its separator.
  // A value that rounds to zero, such as -0.004, loses its minus sign. "00" pads to two digits but
  // never cuts 123. An empty picture prints the plain number with a comma, and "#" prints nothing
  // for zero.
  const NumberCase cases[] = {
      {1234.56, "#,0.00;-#,0.00", "1.234,56"},
      {-1234.56, "#,0.00;-#,0.00", "-1.234,56"},
      {0, "#,0.00;-#,0.00", "0,00"},
      {-0.004, "#,0.00;-#,0.00", "0,00"},  // rounds to zero: no minus
      {1234567.891, "#,0.00;-#,0.00", "1.234.567,89"},
      {999.995, "#,0.00;-#,0.00", "1.000,00"},
      {2.675, "#,0.00;-#,0.00", "2,68"},  // half away from zero on the decimal digits
      {-2.675, "#,0.00;-#,0.00", "-2,68"},
      {0.1 + 0.2, "#,0.00", "0,30"},
      {12.5, "##0.00;-##0.00", "12,50"},
      {1234.5, "##0.00;-##0.00", "1234,50"},
      {-7, "##0.00;-##0.00", "-7,00"},
      {0.5, "##0.00", "0,50"},
      {3, "00", "03"},
      {3, "pag 00", "pag 03"},
      {123, "pag 00", "pag 123"},
      {-5, "0.00", "-5,00"},  // one section: automatic minus
      {5, "0.00;(0.00);zero", "5,00"},
      {-5, "0.00;(0.00);zero", "(5,00)"},
      {0, "0.00;(0.00);zero", "zero"},
      {1.5, "0.##", "1,5"},
      {1, "0.##", "1"},
      {0, "#", ""},
      {1234, "#,##0", "1.234"},
      {123456789012.0, "#,0.00", "123.456.789.012,00"},
      {1234.5, "", "1234,5"},
      {5, "\"R$ \"#,0.00", "R$ 5,00"},
  };
  // On failure the value and picture are streamed, so the failing table row can be found.
  for (const NumberCase& c : cases)
    EXPECT_EQ(formatNumber(c.value, c.picture).toStdString(), std::string(c.expected))
        << c.value << " with " << c.picture;
}

TEST(Format, ValuesByTypeAndLocale) {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  EXPECT_EQ(formatValue(QVariant(1234.5), "#,0.00;-#,0.00", br), "1.234,50");
  EXPECT_EQ(formatValue(QVariant(42), {}, br), "42");
  EXPECT_EQ(formatValue(QVariant(QString("ABC   ")), {}, br), "ABC");  // CHAR padding dropped
  EXPECT_EQ(formatValue(QVariant(), "#,0.00", br), "");
  // The fourth argument set to true turns a zero into an empty cell instead of 0,00.
  EXPECT_EQ(formatValue(QVariant(0.0), "#,0.00", br, true), "");
  EXPECT_EQ(formatValue(QVariant(QDate(2018, 12, 31)), {}, br), "31/12/2018");
  // In this picture "mm" after "dd/" is the month and "nn" the minutes. At the next check, "mm"
  // directly after "hh:" reads as minutes.
  EXPECT_EQ(formatValue(QVariant(QDateTime(QDate(2018, 2, 3), QTime(14, 5))), "dd/mm/yyyy hh:nn", br),
            "03/02/2018 14:05");
  EXPECT_EQ(formatDateTime(QDateTime(QDate(2018, 2, 3), QTime(14, 5)), "hh:mm", br), "14:05");
  // The same value under a US locale swaps the separators, so `formatValue` takes them from the
  // locale it is passed, not from the picture.
  EXPECT_EQ(formatValue(QVariant(1234.5), "#,0.00", QLocale(QLocale::English, QLocale::UnitedStates)), "1,234.50");
}
