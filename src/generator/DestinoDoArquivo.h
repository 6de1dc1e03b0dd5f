#pragma once
#include <QString>

#include "platform/os/RunLock.h"

// The run's own files beside the SIOPE file. (Where the SIOPE file itself may go is the output guard's
// to say: os::outputRefusal, with the installation's rule of data/InstallationFiles.h.)
namespace destino {

// The generator's settings file and the lock file of its runs, in the data folder of the year.
QString arquivoConfiguracao();
QString arquivoTrava();

// Takes the lock of the installation's runs for the suite's user (else the system's login). False after
// its message: another run holds it (`*erroDeArquivo` false), or its file cannot be made (true).
bool trava(os::RunLock& trava, bool* erroDeArquivo);

}  // namespace destino
