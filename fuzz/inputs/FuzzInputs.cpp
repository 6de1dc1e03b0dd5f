/*
 * Drives each reader of outside input with arbitrary bytes and checks a property of whatever it
 * accepts. An AppError from the reader ends a case quietly, while check turns a broken property
 * into std::logic_error. The data-packet and template cases read the input, write it back and read
 * that again. Input files go into one QTemporaryDir kept for the whole process. The filter case
 * reuses one three-row ClientDataSet built on first use, so it resets the filter at the end of
 * every call.
 */
#include "FuzzInputs.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FilterParser.h"
#include "platform/ini/IniFile.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/Template.h"
#include "relationship/ArquivoRelacionamento.h"

namespace fuzzing {
namespace {

void check(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

// A file in a private folder that lives as long as the process.
QString writeFile(const QString& name, const QByteArray& bytes) {
  // The folder is static, so it and each file outlive the call. A later call with the same name
  // truncates and rewrites the earlier file.
  static QTemporaryDir dir;
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write the input file");
  f.write(bytes);
  return path;
}

ClientDataSet& filterSample() {
  static ClientDataSet* cds = [] {
    auto* d = new ClientDataSet(QStringLiteral("cds"));
    d->setFieldDefs({FieldDef(QStringLiteral("COD_EMPRESA"), FieldType::String, 10),
                     FieldDef(QStringLiteral("VALOR"), FieldType::Float), FieldDef(QStringLiteral("N"), FieldType::Int32),
                     FieldDef(QStringLiteral("DATA"), FieldType::Date)});
    d->createDataSet();
    // The three rows mix a quote inside text, negative and zero numbers, and nulls in every
    // column.
    d->appendRecord({"1", 10.5, 3, QDate(2018, 12, 31)});
    d->appendRecord({"O'Hara", -1.0, 0, QVariant()});
    d->appendRecord({QVariant(), QVariant(), QVariant(), QDate(2019, 1, 1)});
    return d;
  }();
  return *cds;
}

}  // namespace

void dataPacket(const QByteArray& bytes) {
  ClientDataSet cds;
  try {
    cds.loadFromBytes(bytes, QStringLiteral("fuzz"));
  } catch (const AppError&) {
    return;
  }
  // What was read is written and read again to the same rows.
  ClientDataSet copy;
  // Unlike the first load, a refusal here is not caught: bytes the set wrote itself must load
  // again.
  copy.loadFromBytes(cds.saveToBytes(), QStringLiteral("fuzz-again"));
  check(copy.recordCount() == cds.recordCount(), "a packet read back has another number of rows");
}

void filterExpression(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  try {
    // Parsing alone is tried first, then the same text as a live filter on the sample.
    parseFilter(text);
  } catch (const AppError&) {
  }
  ClientDataSet& cds = filterSample();
  try {
    cds.setFilter(text);
    cds.setFiltered(true);
    // Three is the sample's row count, and filtering may only hide rows.
    check(cds.recordCount() <= 3, "a filter added rows");
  } catch (const AppError&) {
  }
  // Turned off whatever happened, because every later input shares the sample set.
  cds.setFiltered(false);
  cds.setFilter({});
}

void iniFile(const QByteArray& bytes) {
  const QString path = writeFile(QStringLiteral("QUAX.INI"), bytes);
  const IniFile ini = IniFile::read(path);
  const QString ano = ini.value(QStringLiteral("QUAX"), QStringLiteral("Ano"));
  // A written key reads back as written, whatever else the file holds.
  const QString valor = QStringLiteral("C:\\QUAX_8\\ARQ") + ano.left(8).trimmed();
  // The read-back check applies only when writeIniValue reports success.
  if (writeIniValue(path, QStringLiteral("SIOPE"), QStringLiteral("CAMINHO"), valor))
    check(IniFile::read(path).value(QStringLiteral("SIOPE"), QStringLiteral("CAMINHO")) == valor,
          "a written key does not read back");
}

void reportTemplate(const QByteArray& bytes) {
  report::Report relatorio;
  try {
    relatorio.loadTemplate(bytes);
  } catch (const AppError&) {
    return;
  }
  // A template that loads saves and loads again.
  QByteArray saved;
  QBuffer out(&saved);
  out.open(QIODevice::WriteOnly);
  relatorio.saveTemplate(out);
  report::Report copia;
  // A refusal of the saved template is not caught, so it escapes the case as a failure.
  copia.loadTemplate(saved);
}

void relationshipFile(const QByteArray& bytes) {
  const QString path = writeFile(QStringLiteral("relacionamento.xml"), bytes);
  ClientDataSet linhas(QStringLiteral("cdsDespesa"));
  linhas.setFieldDefs({FieldDef(QStringLiteral("FICHA"), FieldType::Int32),
                       FieldDef(QStringLiteral("SIOPE_ID"), FieldType::Int32)});
  linhas.createDataSet();
  // Five rows, FICHA 1 to 5 with a null SIOPE_ID. The check below demands that the import, whether
  // it fails or not, leaves exactly five.
  for (int ficha = 1; ficha <= 5; ++ficha) linhas.appendRecord({ficha, QVariant()});
  try {
    arquivo_relacionamento::importaCampos(linhas, path);
  } catch (const AppError&) {
  }
  check(linhas.recordCount() == 5, "an import changed the number of rows");
}

}  // namespace fuzzing
