#pragma once
#include <QByteArray>

// One input for each reader of outside input, as the fuzz targets drive it and as the regression tests
// replay the inputs the fuzzer found. A refusal (AppError with its message) is the expected answer to bad
// input; a broken invariant throws std::logic_error; anything worse is a crash the sanitizers report.
namespace fuzzing {

void dataPacket(const QByteArray& bytes);        // XML data packets: work documents, code lists
void filterExpression(const QByteArray& bytes);  // filter texts built from what users type
void iniFile(const QByteArray& bytes);           // QUAX.INI and the generator's SIOPEQUAX.INI
void reportTemplate(const QByteArray& bytes);    // stored report layouts (needs a QGuiApplication)
void relationshipFile(const QByteArray& bytes);  // expense-field relationship files

}  // namespace fuzzing
