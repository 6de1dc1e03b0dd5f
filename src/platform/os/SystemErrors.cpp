/*
 * Turns errno values and the file-error texts the system or Qt gives into a Portuguese cause a
 * user can act on, with the system's own words kept in parentheses after it. kCauses serves both
 * directions: systemErrorCause looks an errno up in it, and fileErrorCause tries each entry's
 * English and local strerror wording against a text.
 */
#include "platform/os/SystemErrors.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

#include "platform/os/AtomicFile.h"

namespace os {
namespace {

struct Cause {
  int errnoValue;
  const char* text;
};

// fileErrorCause takes the first entry whose wording the text contains, so the order of the
// entries decides when a text holds two wordings.
const Cause kCauses[] = {
    {ENOSPC, "não há espaço livre no disco"},
    {EDQUOT, "a cota de disco do usuário acabou"},
    {EROFS, "o disco ou a pasta só permite leitura"},
    {EACCES, "o usuário não tem permissão para usar esse arquivo ou pasta"},
    {EPERM, "a operação não é permitida nesse arquivo ou pasta"},
    {ENOENT, "o arquivo ou a pasta não existe"},
    {ENOTDIR, "uma parte do caminho não é uma pasta"},
    {EISDIR, "o caminho indicado é uma pasta, não um arquivo"},
    {EIO, "erro de leitura ou gravação no disco"},
    {ENAMETOOLONG, "o nome do arquivo é longo demais"},
    {EMFILE, "há arquivos demais abertos"},
    {ENFILE, "há arquivos demais abertos no sistema"},
    {EFBIG, "o arquivo ficou grande demais"},
    {ETXTBSY, "o arquivo está em uso por um programa"},
    {EBUSY, "o arquivo ou o dispositivo está em uso"},
    {EEXIST, "já existe um arquivo com esse nome"},
    {EXDEV, "o destino está em outro disco"},
    {ENODEV, "o dispositivo não existe"},
    {ENXIO, "o dispositivo não existe ou não está pronto"},
    {ESTALE, "a pasta compartilhada não está mais acessível"},
};

// The C library's words for an errno value in English, whatever the user's language.
QString englishWords(int errnoValue) {
  // Made once, on first use; if newlocale fails it stays null, the English words are empty and
  // only the local wording is matched.
  static locale_t english = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return english ? QString::fromLocal8Bit(strerror_l(errnoValue, english)) : QString();
}

}  // namespace

QString systemErrorCause(int errnoValue) {
  for (const Cause& c : kCauses)
    if (c.errnoValue == errnoValue) return QString::fromUtf8(c.text);
  return {};
}

bool saysSystemError(const QString& text, int errnoValue) {
  const QString english = englishWords(errnoValue);
  const QString local = QString::fromLocal8Bit(std::strerror(errnoValue));
  return (!english.isEmpty() && text.contains(english, Qt::CaseInsensitive)) ||
         (!local.isEmpty() && text.contains(local, Qt::CaseInsensitive));
}

QString fileErrorCause(const QString& systemWords) {
  const QString words = systemWords.trimmed();
  if (words.isEmpty()) return {};
  // Qt's wording for opening a folder as a file matches no strerror text, so it is mapped to
  // EISDIR's cause here.
  if (words.contains(QLatin1String("file to open is a directory"), Qt::CaseInsensitive))
    return systemErrorCause(EISDIR);
  for (const Cause& c : kCauses)
    if (saysSystemError(words, c.errnoValue)) return QString::fromUtf8(c.text);
  return {};
}

QString withCause(const QString& cause, const QString& systemWords) {
  if (cause.isEmpty()) return systemWords;
  // Example: cause "não há espaço livre no disco" and words " No space left on device " give "não
  // há espaço livre no disco (No space left on device)".
  if (systemWords.trimmed().isEmpty()) return cause;
  return cause + QStringLiteral(" (") + systemWords.trimmed() + ')';
}

// The system's words for an errno value, with their cause in Portuguese first.
QString systemErrorText(int errnoValue) {
  return withCause(systemErrorCause(errnoValue), QString::fromLocal8Bit(std::strerror(errnoValue)));
}

}  // namespace os
