#pragma once
#include <QString>

#include "platform/os/RunLock.h"

// Where the SIOPE file may go. The run replaces whatever the chosen name holds, so a name that holds a
// folder, a device or one of the installation's own files (databases, configuration, TABDEF lists,
// settings, work documents, report layouts) is refused before anything is written.
namespace destino {

// The reason `nativePath` must not receive the SIOPE file, as shown to the user; empty when it may.
QString recusa(const QString& nativePath);

// The generator's settings file and the lock file of its runs, in the data folder of the year.
QString arquivoConfiguracao();
QString arquivoTrava();

// Takes the lock of the installation's runs for the suite's user (else the system's login). False after
// its message: another run holds it (`*erroDeArquivo` false), or its file cannot be made (true).
bool trava(os::RunLock& trava, bool* erroDeArquivo);

}  // namespace destino
