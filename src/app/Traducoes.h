#pragma once

// Qt's own Brazilian Portuguese translations (Debian's qt6-translations-l10n), so that the standard
// dialogs (save, open, print, PDF) speak the program's language: "Salvar", "Cancelar", "Procurar em:".
namespace app {

// Loads them into the application once; false when the translation files are not installed.
bool instalaTraducoes();

}  // namespace app
