#pragma once
#include <QString>

class QCoreApplication;

namespace traducoes {

// Puts Qt's own texts (standard buttons, file and print dialogs) into Brazilian Portuguese: the
// translation installed beside the program (share/siope/translations, as the package lays it out) wins
// over Qt's translation folder. Returns the file loaded, empty when none was found (texts stay English).
QString instala(QCoreApplication& app);

}  // namespace traducoes
