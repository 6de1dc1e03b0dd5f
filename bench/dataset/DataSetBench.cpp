// Loading, saving and filtering a large client data set, measured side by side in one run against a
// bare QXmlStreamReader pass over the same packet. Prints times, ratios and memory.
//
//   bench_dataset [rows]      (default 200000)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>
#include <malloc.h>
#include <functional>

#include "platform/dataset/ClientDataSet.h"

namespace {

// Returns the number after key in /proc/self/status: "VmHWM:   12345 kB" gives 12345. Returns -1
// if the file cannot be read or the key is absent.
long statusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
  return -1;
}

// Bytes the allocator has handed out and not got back.
double heapMb() { return mallinfo2().uordblks / 1048576.0; }

// Best of several runs, in milliseconds.
double best(int runs, const std::function<void()>& work) {
  // Starts huge so the first run always becomes the best.
  double bestMs = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    bestMs = std::min(bestMs, t.nsecsElapsed() / 1e6);
  }
  return bestMs;
}

// Seven fields are defined. Change logging is off while the rows are appended so the bulk fill is
// not recorded as edits, and it is switched back on at the end.
void fill(ClientDataSet& ds, int rows) {
  ds.setFieldDefs({{"TIPO", FieldType::String, 30},
                   {"CODIGO", FieldType::String, 30},
                   {"DESCRICAO", FieldType::String, 255},
                   {"CHAVE", FieldType::String, 30},
                   {"VALOR", FieldType::Float},
                   {"FICHA", FieldType::Int32},
                   {"DATA", FieldType::Date}});
  ds.createDataSet();
  ds.setLogChanges(false);
  const QStringList words = {QString::fromUtf8("Água"), "Material", "de", "Consumo", QString::fromUtf8("Educação"),
                             "Infantil", QString::fromUtf8("Pré-Escola"), "Transporte", "Escolar", "Pessoal"};
  // A fixed-seed linear congruential generator, so every run builds the same rows. rnd returns
  // bits 8 to 23 of the state, a value from 0 to 65535.
  quint32 seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  for (int i = 0; i < rows; ++i) {
    QString description;
    // Five words, each followed by a space; the trailing space is trimmed when the record is
    // appended.
    for (int w = 0; w < 5; ++w) description += words[rnd() % words.size()] + u' ';
    // A "3" or "4" followed by 100000+i, so every code is unique and about half match LIKE '3%'.
    // For example, i=0 with rnd()%2=0 gives "3100000".
    const QString code = QString::number(3 + rnd() % 2) + QString::number(100000 + i);
    // TIPO is "C" in about two rows of three, otherwise "T". CHAVE is "#"+code in about three of
    // four, otherwise "N". VALOR runs from 0 to 999.99 and DATA falls within 2018.
    ds.appendRecord({rnd() % 3 ? "C" : "T", code, description.trimmed(), rnd() % 4 ? "#" + code : "N",
                     (rnd() % 100000) / 100.0, i, QDate(2018, 1, 1).addDays(rnd() % 365)});
  }
  ds.setLogChanges(true);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A non-numeric or non-positive argument gives one row.
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;
  QTemporaryDir dir;
  const QString path = dir.filePath("BENCH.XML");

  ClientDataSet source;
  fill(source, rows);
  // The file left on disk is the one from the last save; its bytes give the packet size.
  const double saveMs = best(3, [&] { source.saveToFile(path); });
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  const double fileMb = bytes.size() / 1048576.0;
  std::printf("packet: %d rows, %.1f MB\n", rows, fileMb);

  // The reference: a bare pass that reads every token and touches every attribute value.
  qint64 sink = 0;
  // Adding to sink makes the result observable, so the pass cannot be dropped as dead work.
  auto bareAttributes = [&] {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(f.readAll());
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement)
        for (const QXmlStreamAttribute& a : xml.attributes()) sink += a.value().size();
  };
  // Adds each token-type enum value; this pass is the 1.00 baseline every ratio divides by.
  auto bareTokens = [&] {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(f.readAll());
    while (!xml.atEnd()) sink += xml.readNext();
  };
  const double serializeMs = best(3, [&] { sink += source.saveToBytes().size(); });
  source.close();

  ClientDataSet loaded;
  double tokensMs = 0, attrsMs = 0, loadMs = 0;
  // Interleaved, best of five each, so that both see the same machine.
  tokensMs = attrsMs = loadMs = 1e300;
  // Each round runs all three loads back to back, so a busy spell slows them alike.
  for (int i = 0; i < 5; ++i) {
    tokensMs = std::min(tokensMs, best(1, bareTokens));
    attrsMs = std::min(attrsMs, best(1, bareAttributes));
    loadMs = std::min(loadMs, best(1, [&] { loaded.loadFromFile(path); }));
  }
  // Closing and then loading once more measures the heap that a single loaded data set keeps, as
  // the mallinfo2 difference.
  loaded.close();
  const double heapBefore = heapMb();
  loaded.loadFromFile(path);
  const double heapHeld = heapMb() - heapBefore;

  std::printf("\n%-44s %10s %10s\n", "load", "ms", "ratio");
  std::printf("%-44s %10.1f %10s\n", "bare QXmlStreamReader, tokens only", tokensMs, "1.00");
  std::printf("%-44s %10.1f %10.2f\n", "bare QXmlStreamReader, attributes read", attrsMs, attrsMs / tokensMs);
  std::printf("%-44s %10.1f %10.2f   (goal <= 2 x bare tokens)\n", "ClientDataSet::loadFromFile", loadMs, loadMs / tokensMs);
  std::printf("%-44s %10.1f %10.2f\n", "ClientDataSet::saveToBytes (in memory)", serializeMs, serializeMs / tokensMs);
  std::printf("%-44s %10.1f %10.2f\n", "ClientDataSet::saveToFile (temp + rename)", saveMs, saveMs / tokensMs);

  // Filters: compiled once, evaluated per record; compared with a hand-written loop doing the same test.
  struct FilterCase {
    const char* text;
    std::function<bool(ClientDataSet&)> byHand;
  };
  // Field indices are looked up once. TIPO is read as index 0 in the third case because it is the
  // first field defined.
  const int codigo = loaded.fieldIndex("CODIGO");
  const int chave = loaded.fieldIndex("CHAVE");
  const int descricao = loaded.fieldIndex("DESCRICAO");
  const int valor = loaded.fieldIndex("VALOR");
  std::printf("\n%-60s %8s %8s %8s %6s\n", "filter over all rows", "rows", "ms", "hand ms", "ratio");
  const QList<QPair<QString, std::function<bool(int)>>> cases = {
      {"CODIGO LIKE '3%' AND CHAVE LIKE '#%'",
       [&](int r) {
         return loaded.valueAt(r, codigo).toString().startsWith(u'3') && loaded.valueAt(r, chave).toString().startsWith(u'#');
       }},
      {"Upper(DESCRICAO) like '%ÁGUA%'",
       [&](int r) { return loaded.valueAt(r, descricao).toString().toUpper().contains(QString::fromUtf8("ÁGUA")); }},
      {"TIPO = 'T'AND VALOR > 500 OR CHAVE = 'N'",
       [&](int r) {
         // Mirrors the filter text's grouping, with AND binding tighter than OR.
         return (loaded.valueAt(r, 0).toString() == u"T" && loaded.valueAt(r, valor).toDouble() > 500) ||
                loaded.valueAt(r, chave).toString() == u"N";
       }},
  };
  for (const auto& [text, byHand] : cases) {
    int visible = 0;
    // Filtering is switched off before the new text is set, so each run compiles and applies the
    // filter afresh; recordCount then gives the visible rows.
    const double ms = best(3, [&] {
      loaded.setFiltered(false);
      loaded.setFilter(text);
      loaded.setFiltered(true);
      visible = loaded.recordCount();
    });
    // Filtering off again so recordCount covers every row for the hand-written loop.
    loaded.setFiltered(false);
    int handCount = 0;
    const double handMs = best(3, [&] {
      handCount = 0;
      for (int r = 0; r < loaded.recordCount(); ++r) handCount += byHand(r) ? 1 : 0;
    });
    // MISMATCH is printed when the filter and the hand-written test count different rows.
    std::printf("%-60s %8d %8.1f %8.1f %6.2f%s\n", text.toUtf8().constData(), visible, ms, handMs, ms / handMs,
                visible == handCount ? "" : "  MISMATCH");
  }
  // The index is cleared first so every run builds the CHAVE;CODIGO order from scratch.
  const double sortMs = best(3, [&] {
    loaded.setIndexFieldNames("");
    loaded.setIndexFieldNames("CHAVE;CODIGO");
  });
  std::printf("%-60s %8d %8.1f\n", "index CHAVE;CODIGO", loaded.recordCount(), sortMs);

  std::printf("\nmemory: the loaded data set holds %.1f MB of heap (%.1f x the packet file); process peak (VmHWM) %.1f MB\n",
              heapHeld, heapHeld / fileMb, statusKb("VmHWM:") / 1024.0);
  // Testing sink uses its value so no measured pass is optimised away; the exit status is 0 unless
  // the sum happens to equal -1.
  return sink == -1 ? 1 : 0;
}
