#include "generator/ArquivoSiope.h"

#include <QFile>
#include <cmath>

#include "platform/text/Windows1252.h"

ArquivoSiope::ArquivoSiope(QString nativePath, Abridor abridor)
    : path_(std::move(nativePath)), abridor_(std::move(abridor)) {
  if (!abridor_) {
    abridor_ = [](const QString& path) -> std::unique_ptr<QIODevice> {
      auto file = std::make_unique<QFile>(path);
      if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) return nullptr;
      return file;
    };
  }
}

ArquivoSiope::~ArquivoSiope() { fecha(); }

bool ArquivoSiope::cria() {
  fecha();
  if (QFile::exists(path_) && !QFile::remove(path_)) return false;
  QFile empty(path_);
  if (!empty.open(QIODevice::WriteOnly)) return false;
  empty.close();
  device_ = abridor_(path_);
  return device_ != nullptr;
}

void ArquivoSiope::fecha() {
  if (device_) device_->close();
  device_.reset();
}

bool ArquivoSiope::escreve(const QString& parte) {
  if (!device_) device_ = abridor_(path_);
  if (!device_) return false;
  const QByteArray bytes = text::toWindows1252(parte);
  if (device_->write(bytes) != bytes.size()) return false;
  if (auto* file = qobject_cast<QFile*>(device_.get())) return file->flush();
  return true;
}

bool ArquivoSiope::escreveLinha(const QStringList& campos, const QString& separador) {
  for (int i = 0; i < campos.size(); ++i)
    if (!escreve(i == 0 ? campos[i] : separador + campos[i])) return false;
  return escreve(QStringLiteral("\r\n"));
}

QString ArquivoSiope::FORMATA_CODIGO(const QString& c) {
  if (c.size() != 11) return c;
  return c.left(1) + '.' + c.mid(1, 2) + '.' + c.mid(3, 2) + '.' + c.mid(5, 2) + '.' + c.mid(7, 2) + '.' + c.mid(9, 2);
}

QString ArquivoSiope::formataValor(const QVariant& valor, const QString& separadorDecimal) {
  const double amount = valor.isNull() ? 0.0 : std::fabs(valor.toDouble());
  // Rounds half away from zero on the decimal value, as a person would (1234.565 -> 1234.57).
  const double cents = std::round(amount * 100.0 + 1e-7);
  QString text = QString::number(cents / 100.0, 'f', 2);
  return text.replace('.', separadorDecimal);
}

QString ArquivoSiope::limpaDescricao(const QString& descricao) {
  qsizetype start = 0;
  qsizetype end = descricao.size();
  while (start < end && descricao.at(start).unicode() <= ' ') ++start;
  while (end > start && descricao.at(end - 1).unicode() <= ' ') --end;
  return descricao.mid(start, end - start).replace(';', ',');
}
