#pragma once
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/os/OutputGuard.h"

// The SIOPE import file: semicolon-separated lines in Windows-1252, CRLF, no header, no quoting.
// The lines go to a temporary file beside the target; only a finished run puts it under the target's
// name, so a run that fails never leaves a partial file there nor touches the previous one.
class ArquivoSiope {
 public:
  // Opens a device for the lines instead of the temporary file: tests hand a failing device.
  using Abridor = std::function<std::unique_ptr<QIODevice>(const QString& nativePath)>;

  explicit ArquivoSiope(QString nativePath, Abridor abridor = {});
  ~ArquivoSiope();  // a file never finished is removed

  // Creates the temporary file (the target stays as it is). False, with erro(), when that fails or the
  // output guard refuses the name.
  bool cria();
  // Appends one line: the first field, then separator and field for each further one, then CRLF; each
  // line goes to the file as it is written. False, with erro(), when it cannot be written.
  bool escreveLinha(const QStringList& campos, const QString& separador);
  // Puts the finished file under the target's name. False, with erro(), when that fails.
  bool conclui();
  // Keeps the unfinished file as "<name>.INCOMPLETO.csv" beside the target; its path, or empty when
  // even that failed (then it is removed).
  QString guardaIncompleto();
  // Removes the unfinished file.
  void descarta();

  const QString& caminho() const { return path_; }
  // What the system said about the last failure.
  const QString& erro() const { return erro_; }

  // "<folder>/<name without its last suffix>.INCOMPLETO.csv"
  static QString caminhoIncompleto(const QString& nativePath);
  // A code of exactly 11 characters is written c.cc.cc.cc.cc.cc; any other code unchanged.
  static QString FORMATA_CODIGO(const QString& codigo);
  // The absolute amount with two decimals, no thousands separator; null is zero.
  static QString formataValor(const QVariant& valor, const QString& separadorDecimal);
  // The description without leading and trailing blanks and control characters. A ";" inside would shift
  // the fields that follow, so it is written as ","; a line break or other control character inside
  // would split the record, so it is written as a blank.
  static QString limpaDescricao(const QString& descricao);

 private:
  QString path_;
  Abridor abridor_;
  os::OutputFile arquivo_;  // a name the output guard refuses is never created
  std::unique_ptr<QIODevice> device_;  // the test's device, when one was handed
  QString erro_;
};
