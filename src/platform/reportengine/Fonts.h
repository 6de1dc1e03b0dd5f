#pragma once
#include <QString>

// The fonts the reports are measured and drawn with travel inside the program: Liberation Sans and
// Liberation Mono (SIL Open Font License, fonts/LICENSE), metric-compatible with Arial and Courier New, the
// families the layouts name. So a report breaks its lines and sizes its bands the same way on every
// machine, whatever fonts happen to be installed there.
namespace report {

// Registers the bundled fonts with the application (once; needs a QGuiApplication). True when they are
// available.
bool registerBundledFonts();

// The family a layout's font is drawn with: a bundled one for the families it stands in for, any other
// family unchanged.
QString drawnFamily(const QString& family);

}  // namespace report
