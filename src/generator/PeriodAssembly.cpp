#include "generator/PeriodAssembly.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include "platform/db/CharPadding.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"

namespace periodassembly {
namespace {

using statements::PeriodAmounts;

constexpr int kAmounts = 5;  // DOTAC, ALTDO, EMPATUAL, LIQATUAL, PAGOATUAL
const char* const kAmountColumns[kAmounts] = {"DOTAC", "ALTDO", "EMPATUAL", "LIQATUAL", "PAGOATUAL"};

// An amount as the driver reads it (a double), back in units of 10^-scale: exact while the units stay
// well inside a double's mantissa (the driver's one rounding and ours are then far below half a unit).
std::optional<qint64> unitsOf(const QVariant& value, int scale) {
  const double units = value.toDouble() * std::pow(10.0, scale);
  if (!(std::fabs(units) < 1e15)) return std::nullopt;
  return std::llround(units);
}

// SUM of one column over a group: null until a value comes, as the engine's.
struct Sum {
  qint64 units = 0;
  bool any = false;
  bool add(std::optional<qint64> value) {
    if (!value) return true;
    any = true;
    return !__builtin_add_overflow(units, *value, &units);
  }
};

// One row of the result: a budget record and the categories of its movements that share a name and an
// account (the engine's group).
struct Group {
  int record = 0;          // row of the records
  int category = 0;        // row of the categories of its first movement (NOME and CODIGO)
  int leastCategory = 0;   // row of its least category (CATEC_MOVIMENTO)
  std::array<Sum, kAmounts> sums;
};

struct GroupKey {
  qint64 record;
  int name, account;
  bool operator==(const GroupKey& o) const { return record == o.record && name == o.name && account == o.account; }
};
struct GroupKeyHash {
  size_t operator()(const GroupKey& k) const {
    return std::hash<qint64>()(k.record) ^ (std::hash<int>()(k.name) * 31u) ^ (std::hash<int>()(k.account) * 1000003u);
  }
};

// A sum with the scale it has in units of 10^-`to` (the engine adds numerics of two scales at the larger).
std::optional<qint64> rescaled(qint64 units, int from, int to) {
  for (int d = from; d < to; ++d)
    if (__builtin_mul_overflow(units, 10, &units)) return std::nullopt;
  return units;
}

}  // namespace

QMap<QString, QString> procedureTypes(QSqlDatabase db) {
  QMap<QString, QString> types;
  QSqlQuery q = fb::exec(db, statements::procedureOutputTypes());
  while (q.next())
    types.insert(q.value(0).toString().trimmed().toUpper(),
                 statements::sqlType(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                     q.value(5).toInt()));
  return types;
}

double asDriverReads(qint64 units, int scale) { return static_cast<double>(units) * std::pow(10.0, -scale); }

std::shared_ptr<ClientDataSet> assemble(QSqlDatabase db, const Request& request) {
  const bool current = request.amounts == PeriodAmounts::Current;
  const int amountCount = current ? kAmounts : 1;
  std::array<int, kAmounts> scales{};
  for (int c = 0; c < amountCount; ++c) {
    const std::optional<int> scale =
        statements::exactScale(request.procedureTypes.value(QString::fromLatin1(kAmountColumns[c])));
    if (!scale || *scale == 0) return nullptr;  // the engine's sums of those are read in other forms
    scales[static_cast<size_t>(c)] = *scale;
  }
  if (statements::exactScale(request.procedureTypes.value(QStringLiteral("FICHA"))) != 0 || !request.codes) return nullptr;

  ClientDataSet records(QStringLiteral("qrFichas"));
  try {
    records.loadFromSql(db, statements::expenseRecords(request.predicates, request.types, request.subfunctions, request.entity),
                        QVariantList{});
  } catch (const DatabaseError&) {
    // The predicates are asked of every record here, the engine's query asks them only of records with
    // movements: one of the others may fail them (a resource code that is not a number). The engine's
    // query tells whether the run can go on.
    return nullptr;
  }
  ClientDataSet categories(QStringLiteral("qrCategorias"));
  categories.loadFromSql(db, statements::expenseCategories(), QVariantList{});

  // Each sub-function's rank, by the text as it was written: one written otherwise (equal only under the
  // collation) is not among them.
  QHash<QString, int> subfunctionOrder;
  const ClientDataSet& codes = *request.codes;
  const int sSubfunction = codes.fieldIndex(QStringLiteral("SUBFUNCAO")), sOrder = codes.fieldIndex(QStringLiteral("ORDEM_SUBFUNCAO"));
  for (int r = 0; r < codes.recordCount(); ++r)
    subfunctionOrder.insert(codes.valueAt(r, sSubfunction).toString(), codes.valueAt(r, sOrder).toInt());
  const int rRecord = records.fieldIndex(QStringLiteral("FICHA"));
  const int rSubfunction = records.fieldIndex(QStringLiteral("SUBFUNCAO"));
  std::unordered_map<qint64, int> recordRow;
  std::vector<int> recordSubfunctionOrder;
  recordRow.reserve(static_cast<size_t>(records.recordCount()));
  for (int r = 0; r < records.recordCount(); ++r) {
    if (!recordRow.emplace(records.valueAt(r, rRecord).toLongLong(), r).second) return nullptr;  // not one row per record
    const auto order = subfunctionOrder.constFind(records.valueAt(r, rSubfunction).toString());
    if (order == subfunctionOrder.constEnd()) return nullptr;
    recordSubfunctionOrder.push_back(*order);
  }

  const int cCategory = categories.fieldIndex(QStringLiteral("CATEC"));
  const int cName = categories.fieldIndex(QStringLiteral("NOME")), cAccount = categories.fieldIndex(QStringLiteral("CODIGO"));
  const int cCategoryOrder = categories.fieldIndex(QStringLiteral("ORDEM_CATEC"));
  const int cNameOrder = categories.fieldIndex(QStringLiteral("ORDEM_NOME"));
  const int cAccountOrder = categories.fieldIndex(QStringLiteral("ORDEM_CODIGO"));
  // Categories by their code as the engine compares it (trailing blanks do not count), and their ranks.
  QHash<QString, int> categoryRow;
  std::vector<int> categoryOrder, nameOrder, accountOrder;
  for (int r = 0; r < categories.recordCount(); ++r) {
    categoryRow.insert(fb::withoutPadding(categories.valueAt(r, cCategory).toString()).toString(), r);
    categoryOrder.push_back(categories.valueAt(r, cCategoryOrder).toInt());
    nameOrder.push_back(categories.valueAt(r, cNameOrder).toInt());
    accountOrder.push_back(categories.valueAt(r, cAccountOrder).toInt());
  }

  std::vector<Group> groups;
  std::unordered_map<GroupKey, int, GroupKeyHash> groupOf;
  {
    const QString sql = statements::expenseMovements(request.amounts);
    QSqlQuery q = fb::execForwardOnly(
        db, sql, {request.dates.value(QStringLiteral(":DATAINI")), request.dates.value(QStringLiteral(":DATAFIM"))});
    QString lastCode;  // a record's movements mostly come category by category
    int lastCategory = -1;
    while (q.next()) {
      if (q.isNull(0) || q.isNull(1)) continue;  // joins to nothing
      const auto record = recordRow.find(q.value(0).toLongLong());
      if (record == recordRow.end()) continue;  // a budget record the query does not take
      const QString code = q.value(1).toString();
      if (lastCategory < 0 || code != lastCode) {
        const auto category = categoryRow.constFind(fb::withoutPadding(code).toString());
        if (category == categoryRow.constEnd()) return nullptr;  // none, or one equal only under the collation
        lastCode = code;
        lastCategory = *category;
      }
      const int c = lastCategory;
      const GroupKey key{record->first, nameOrder[static_cast<size_t>(c)], accountOrder[static_cast<size_t>(c)]};
      auto [at, added] = groupOf.try_emplace(key, static_cast<int>(groups.size()));
      if (added) groups.push_back(Group{record->second, c, c, {}});
      Group& g = groups[static_cast<size_t>(at->second)];
      if (c != g.category) {
        // Equal for the engine: the same text, or the program cannot tell which of them the engine shows.
        if (categories.valueAt(c, cName) != categories.valueAt(g.category, cName) ||
            categories.valueAt(c, cAccount) != categories.valueAt(g.category, cAccount))
          return nullptr;
        if (categoryOrder[static_cast<size_t>(c)] < categoryOrder[static_cast<size_t>(g.leastCategory)]) g.leastCategory = c;
      }
      for (int a = 0; a < amountCount; ++a) {
        std::optional<qint64> units;
        if (!q.isNull(2 + a)) {
          units = unitsOf(q.value(2 + a), scales[static_cast<size_t>(a)]);
          if (!units) return nullptr;
        }
        if (!g.sums[static_cast<size_t>(a)].add(units)) return nullptr;
      }
    }
    if (q.lastError().isValid()) throw DatabaseError::from(q.lastError(), sql.left(200));
  }

  // The engine's order: sub-function, account, record, name (the other sorted columns are the record's).
  using SortKey = std::tuple<int, int, qint64, int>;
  std::vector<std::pair<SortKey, int>> order;
  order.reserve(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    const Group& g = groups[i];
    order.emplace_back(SortKey{recordSubfunctionOrder[static_cast<size_t>(g.record)],
                               accountOrder[static_cast<size_t>(g.category)],
                               records.valueAt(g.record, rRecord).toLongLong(),
                               nameOrder[static_cast<size_t>(g.category)]},
                       static_cast<int>(i));
  }
  std::sort(order.begin(), order.end());

  // The fields as the period query has them.
  const auto defOf = [](const ClientDataSet& d, const char* column, const char* as = nullptr) {
    FieldDef def = d.fields().at(d.fieldIndex(QString::fromLatin1(column)));
    if (as) def.name = QString::fromLatin1(as);
    return def;
  };
  const auto amountDef = [](const char* name, int scale) { return FieldDef(QString::fromLatin1(name), FieldType::Bcd, 8, scale); };
  const int currentScale = current ? std::max(scales[0], scales[1]) : scales[0];
  FieldDefs fields{defOf(records, "FICHA"),          defOf(records, "CATEC"),    defOf(records, "SUBFUNCAO"),
                   defOf(categories, "NOME"),        defOf(records, "SIOPE_ID"), defOf(records, "CAMPO_PLANILHA"),
                   defOf(records, "TIPO"),           defOf(categories, "CODIGO"), defOf(records, "CONDICOES"),
                   defOf(categories, "CATEC", "CATEC_MOVIMENTO"), amountDef("DOT_ATUAL", currentScale)};
  if (current)
    fields << amountDef("EMPENHADO", scales[2]) << amountDef("LIQUIDADO", scales[3]) << amountDef("PAGO", scales[4])
           << amountDef("SOMA_DOTAC", scales[0]) << amountDef("SOMA_ALTDO", scales[1]);

  const auto amount = [](const Sum& s, int scale) { return s.any ? QVariant(asDriverReads(s.units, scale)) : QVariant(); };
  std::vector<std::vector<QVariant>> rows;
  rows.reserve(order.size());
  std::vector<int> recordColumns;
  for (const char* column : {"FICHA", "CATEC", "SUBFUNCAO", "SIOPE_ID", "CAMPO_PLANILHA", "TIPO", "CONDICOES"})
    recordColumns.push_back(records.fieldIndex(QLatin1String(column)));
  for (const auto& [sortKey, i] : order) {
    const Group& g = groups[static_cast<size_t>(i)];
    std::vector<QVariant> row;
    row.reserve(static_cast<size_t>(fields.size()));
    const auto fromRecord = [&](int n) { row.push_back(records.valueAt(g.record, recordColumns[static_cast<size_t>(n)])); };
    fromRecord(0), fromRecord(1), fromRecord(2);
    row.push_back(categories.valueAt(g.category, cName));
    fromRecord(3), fromRecord(4), fromRecord(5);
    row.push_back(categories.valueAt(g.category, cAccount));
    fromRecord(6);
    row.push_back(categories.valueAt(g.leastCategory, cCategory));
    const Sum& dotac = g.sums[0];
    if (current) {
      const Sum& altdo = g.sums[1];
      QVariant total;
      if (dotac.any && altdo.any) {
        const auto a = rescaled(dotac.units, scales[0], currentScale), b = rescaled(altdo.units, scales[1], currentScale);
        qint64 sum = 0;
        if (!a || !b || __builtin_add_overflow(*a, *b, &sum)) return nullptr;
        total = asDriverReads(sum, currentScale);
      }
      row.push_back(total);
      for (int a = 2; a < kAmounts; ++a) row.push_back(amount(g.sums[static_cast<size_t>(a)], scales[static_cast<size_t>(a)]));
      row.push_back(amount(dotac, scales[0]));
      row.push_back(amount(g.sums[1], scales[1]));
    } else {
      row.push_back(amount(dotac, scales[0]));
    }
    rows.push_back(std::move(row));
  }
  auto data = std::make_shared<ClientDataSet>(QStringLiteral("qrPeriodo"));
  data->loadRecords(fields, std::move(rows));
  return data;
}

}  // namespace periodassembly
