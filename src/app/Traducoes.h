#pragma once

// Qt's own Brazilian Portuguese translations (Debian's qt6-translations-l10n), so that the standard
// dialogs (save, open, print, PDF) speak the program's language: "Salvar", "Cancelar", "Procurar em:".
namespace app {

// Loads them into the application once: the translation installed beside the program
// (share/siope/translations, as the package lays it out) wins over Qt's translation folder. False when
// none is installed (the texts stay English).
bool instalaTraducoes();

}  // namespace app
