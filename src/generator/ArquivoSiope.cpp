/*
 * Writes the SIOPE lines either to an os::OutputFile, a temporary file that is committed to the
 * target, or to the device returned by an Abridor when one was given. Whether device_ is set
 * decides which path each method takes. The expected order is cria, then escreveLinha for each
 * line, then conclui, or guardaIncompleto or descarta on failure; the destructor calls descarta.
 * Failures leave their reason in erro_ and return false. The static helpers shape the fields:
 * codes, amounts and descriptions.
 */
#include "generator/ArquivoSiope.h"

#include <QFileInfo>
#include <cmath>

#include "platform/text/Windows1252.h"

// arquivo_ is built from path_ after the move, which works because path_ is declared before
// arquivo_ and is therefore initialised first.
ArquivoSiope::ArquivoSiope(QString nativePath, Abridor abridor)
    : path_(std::move(nativePath)), abridor_(std::move(abridor)), arquivo_(path_) {}

ArquivoSiope::~ArquivoSiope() { descarta(); }

bool ArquivoSiope::cria() {
  // Discarding first lets a second cria start over instead of appending to an earlier attempt.
  descarta();
  if (abridor_) {
    device_ = abridor_(path_);
    // A null device has no errorString of its own to report, so a fixed reason is stored.
    if (!device_) erro_ = QStringLiteral("não foi possível abrir o arquivo");
    return device_ != nullptr;
  }
  if (!arquivo_.open()) {
    erro_ = arquivo_.errorString();
    return false;
  }
  return true;
}

bool ArquivoSiope::escreveLinha(const QStringList& campos, const QString& separador) {
  // For example, {"a","b"} with ";" gives the bytes "a;b\r\n" in Windows-1252.
  const QByteArray bytes = text::toWindows1252(campos.join(separador) + QStringLiteral("\r\n"));
  if (device_) {
    // A short write also counts as a failure.
    const bool ok = device_->write(bytes) == bytes.size();
    if (!ok) erro_ = device_->errorString();
    return ok;
  }
  if (!arquivo_.isOpen()) {
    erro_ = QStringLiteral("arquivo não aberto");
    return false;
  }
  // Straight to the file: a full disk shows at this line, with the system's reason.
  if (arquivo_.write(bytes)) return true;
  erro_ = arquivo_.errorString();
  return false;
}

bool ArquivoSiope::conclui() {
  if (device_) {
    // On the device path, closing it is the whole of concluding; nothing is renamed.
    device_->close();
    device_.reset();
    return true;
  }
  if (arquivo_.commit()) return true;
  erro_ = arquivo_.errorString();
  return false;
}

QString ArquivoSiope::guardaIncompleto() {
  if (device_) {
    device_->close();
    device_.reset();
    return {};
  }
  const QString incompleto = caminhoIncompleto(path_);
  if (arquivo_.keepAs(incompleto)) return incompleto;
  return {};
}

void ArquivoSiope::descarta() {
  if (device_) device_->close();
  device_.reset();
  arquivo_.discard();
}

QString ArquivoSiope::caminhoIncompleto(const QString& nativePath) {
  const QFileInfo info(nativePath);
  const QString nome = info.fileName();
  // Only the last suffix is dropped, and only after the first character. "arq.a.b" gives
  // "arq.a.INCOMPLETO.csv", and ".x" keeps its whole name: ".x.INCOMPLETO.csv".
  const qsizetype ponto = nome.lastIndexOf('.');
  return info.absolutePath() + '/' + (ponto > 0 ? nome.left(ponto) : nome) + QStringLiteral(".INCOMPLETO.csv");
}

QString ArquivoSiope::FORMATA_CODIGO(const QString& c) {
  if (c.size() != 11) return c;
  // For example, "12345678901" gives "1.23.45.67.89.01".
  return c.left(1) + '.' + c.mid(1, 2) + '.' + c.mid(3, 2) + '.' + c.mid(5, 2) + '.' + c.mid(7, 2) + '.' + c.mid(9, 2);
}

QString ArquivoSiope::formataValor(const QVariant& valor, const QString& separadorDecimal) {
  // The sign is dropped, and a null value is written as zero.
  const double amount = valor.isNull() ? 0.0 : std::fabs(valor.toDouble());
  // Rounds half away from zero on the decimal value, as a person would (1234.565 -> 1234.57).
  const double cents = std::round(amount * 100.0 + 1e-7);
  QString text = QString::number(cents / 100.0, 'f', 2);
  // For example, 1234.5 with "," gives "1234,50".
  return text.replace('.', separadorDecimal);
}

QString ArquivoSiope::limpaDescricao(const QString& descricao) {
  // Any character with a code up to a blank counts as blank here, so tabs, CR and LF at either end
  // are trimmed as well.
  qsizetype start = 0;
  qsizetype end = descricao.size();
  while (start < end && descricao.at(start).unicode() <= ' ') ++start;
  while (end > start && descricao.at(end - 1).unicode() <= ' ') --end;
  QString limpa = descricao.mid(start, end - start);
  for (QChar& c : limpa) {
    if (c == ';')
      c = ',';
    else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = ' ';
  }
  return limpa;
}
