#pragma once
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The SIOPE import file: semicolon-separated lines in Windows-1252, CRLF, no header, no quoting.
class ArquivoSiope {
 public:
  // Opens a device for appending to the file; the run uses a QFile, tests may hand a failing device.
  using Abridor = std::function<std::unique_ptr<QIODevice>(const QString& nativePath)>;

  explicit ArquivoSiope(QString nativePath, Abridor abridor = {});
  ~ArquivoSiope();

  // Deletes an existing file and creates it empty. False when that fails.
  bool cria();
  // Appends one line: the first field, then separator and field for each further one, then CRLF; each
  // part goes to disk as it is written. False at the first part that cannot be written.
  bool escreveLinha(const QStringList& campos, const QString& separador);
  void fecha();
  const QString& caminho() const { return path_; }

  // A code of exactly 11 characters is written c.cc.cc.cc.cc.cc; any other code unchanged.
  static QString FORMATA_CODIGO(const QString& codigo);
  // The absolute amount with two decimals, no thousands separator; null is zero.
  static QString formataValor(const QVariant& valor, const QString& separadorDecimal);
  // The description without leading and trailing blanks and control characters. A ";" inside would shift
  // the fields that follow, so it is written as ",".
  static QString limpaDescricao(const QString& descricao);

 private:
  bool escreve(const QString& parte);
  QString path_;
  Abridor abridor_;
  std::unique_ptr<QIODevice> device_;
};
