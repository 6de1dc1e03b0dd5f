// A libFuzzer entry point over one reader (chosen at build time by QUAX_FUZZ_<TARGET>).
#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

#include "FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
#if defined(QUAX_FUZZ_DATAPACKET)
  fuzzing::dataPacket(bytes);
#elif defined(QUAX_FUZZ_FILTER)
  fuzzing::filterExpression(bytes);
#elif defined(QUAX_FUZZ_INI)
  fuzzing::iniFile(bytes);
#elif defined(QUAX_FUZZ_TEMPLATE)
  // Laying out and measuring texts takes the graphical application, on the offscreen platform.
  static int argc = 1;
  static char name[] = "fuzz_template";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  fuzzing::reportTemplate(bytes);
#elif defined(QUAX_FUZZ_RELATIONSHIP_FILE)
  fuzzing::relationshipFile(bytes);
#endif
  return 0;
}
