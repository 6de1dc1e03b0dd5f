#include <gtest/gtest.h>

#include <QDate>

#include "ReportFixtures.h"
#include "platform/reportengine/CompactRowSet.h"

using namespace report;

namespace {

// Every value of a row set, with its type, as a report reads it.
QStringList celulas(const Pipeline& p) {
  QStringList out;
  for (int r = 0; r < p.rowCount(); ++r)
    for (int c = 0; c < int(p.fieldNames().size()); ++c) {
      const QVariant v = p.value(r, c);
      out << QStringLiteral("%1,%2:%3:%4")
                 .arg(r)
                 .arg(c)
                 .arg(v.isNull() ? QStringLiteral("null") : QString::fromLatin1(v.typeName()))
                 .arg(v.toString());
    }
  return out;
}

}  // namespace

// The compact store reads back every value with the type and value it was given, as the plain row set
// does: repeated names, amounts, whole numbers of two widths, dates, nulls first, last and between,
// short rows, and a column whose values change type midway (what it held before stays as it was).
TEST(CompactRowSet, GivesBackEveryValueAsThePlainRowSet) {
  const QStringList campos{"NOME", "VALOR", "FICHA", "GRANDE", "DATA", "MISTO", "VAZIO", "FALTA"};
  const QList<QVariantList> linhas = {
      {QVariant(), 10.5, 1, qint64(1) << 40, QDate(2018, 1, 31), QString("a"), QVariant(), 1},
      {QString("Secretaria de Educação"), QVariant(), QVariant(), QVariant(), QVariant(), 2, QVariant()},
      {QString("Secretaria de Educação"), -0.25, 3, qint64(-7), QDate(2018, 12, 31), 2.5, QVariant(), 3},
      {QString(""), 0.0, 0, qint64(0), QVariant(), QVariant(), QVariant()},
      {QString("Secretaria de Educação "), 1e15, -5, qint64(5), QDate(2019, 1, 1), QString("b")},
  };
  CompactRowSet compacto(QStringLiteral("query2"), campos);
  for (const QVariantList& l : linhas) compacto.appendRow(l);
  QList<QVariantList> cheias;
  for (QVariantList l : linhas) {
    while (l.size() < campos.size()) l << QVariant();
    cheias << l;
  }
  const auto plano = makeRowSet(QStringLiteral("query2"), campos, cheias);

  EXPECT_EQ(compacto.name(), QStringLiteral("query2"));
  EXPECT_EQ(compacto.fieldNames(), campos);
  EXPECT_EQ(compacto.rowCount(), int(linhas.size()));
  EXPECT_EQ(celulas(compacto), celulas(*plano));
  EXPECT_EQ(compacto.value(2, 0).typeId(), QMetaType::QString);
  EXPECT_EQ(compacto.value(2, 2).typeId(), QMetaType::Int);
  EXPECT_EQ(compacto.value(2, 3).typeId(), QMetaType::LongLong);
  EXPECT_FALSE(compacto.value(1, 1).isValid());
  // Outside the rows and fields: nothing.
  EXPECT_FALSE(compacto.value(5, 0).isValid());
  EXPECT_FALSE(compacto.value(0, 8).isValid());
  EXPECT_FALSE(compacto.value(-1, 0).isValid());
}

// A report prints from the compact store as from the plain one: groups, totals and sort.
TEST(CompactRowSet, ReportPrintsTheSameLines) {
  const QStringList campos{"GRUPO", "CODIGO", "VALOR"};
  const QList<QVariantList> linhas = {{"B", "2", 3.5}, {"A", "1", 1.25}, {"B", "1", 2.0}, {"A", "2", QVariant()}};
  const auto imprime = [&](std::shared_ptr<Pipeline> dados) {
    Report r;
    r.setDataPipeline(std::move(dados));
    r.sortFields = {"GRUPO", "CODIGO"};
    Group& g = r.addGroup("G", "GRUPO");
    g.header().height = 5;
    g.header().addField("GR", "GRUPO", QRectF(0, 0, 20, 4));
    g.header().addTotal("SOMA", "VALOR", QRectF(100, 0, 30, 4), "#,0.00;-#,0.00");
    r.detail().height = 5;
    r.detail().addField("COD", "CODIGO", QRectF(10, 0, 30, 4));
    r.detail().addField("VAL", "VALOR", QRectF(100, 0, 30, 4), "#,0.00;-#,0.00");
    return fixtures::record(r).lineTexts();
  };
  auto compacto = std::make_shared<CompactRowSet>(QStringLiteral("query2"), campos);
  for (const QVariantList& l : linhas) compacto->appendRow(l);
  const QStringList esperadas = imprime(makeRowSet(QStringLiteral("query2"), campos, linhas));
  ASSERT_FALSE(esperadas.isEmpty());
  EXPECT_EQ(imprime(compacto), esperadas);
}
