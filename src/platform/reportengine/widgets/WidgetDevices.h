#pragma once

namespace report {

// Installs the windowed devices of the report engine: "Screen" opens the preview (modal, maximised when
// the report asks), "Printer" goes through the system's print dialog, exported files open with the
// desktop's program. Called once by the application after its QApplication exists.
void installWidgetDevices();

}  // namespace report
