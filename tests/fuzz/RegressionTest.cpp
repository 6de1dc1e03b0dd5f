// Every input the fuzzer found that showed a fault, read again through the same reader: each must now be
// refused with a message or read, never crash or break an invariant. Seeds of the fuzzer are replayed too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "FuzzInputs.h"

namespace {

struct Leitor {
  const char* pasta;  // folder under regressions/ and fuzz/seeds/
  std::function<void(const QByteArray&)> le;
};

void replay(const Leitor& leitor, const QString& raiz) {
  const QDir dir(raiz + '/' + leitor.pasta);
  for (const QString& nome : dir.entryList(QDir::Files)) {
    SCOPED_TRACE((dir.filePath(nome)).toStdString());
    QFile f(dir.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_NO_THROW(leitor.le(f.readAll()));
  }
}

const Leitor kLeitores[] = {
    {"fuzz_datapacket", fuzzing::dataPacket},       {"fuzz_filter", fuzzing::filterExpression},
    {"fuzz_ini", fuzzing::iniFile},                 {"fuzz_template", fuzzing::reportTemplate},
    {"fuzz_relationship_file", fuzzing::relationshipFile},
};

TEST(FuzzRegressions, FoundInputsAndSeedsAreReadOrRefused) {
  for (const Leitor& leitor : kLeitores) {
    replay(leitor, QStringLiteral(QUAX_FUZZ_REGRESSIONS));
    replay(leitor, QStringLiteral(QUAX_FUZZ_SEEDS));
  }
}

}  // namespace
