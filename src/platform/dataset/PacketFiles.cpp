// Loading and saving a client data set as an XML data packet (files, devices, memory).
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"

void ClientDataSet::loadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw DataPacketError(QStringLiteral("Não foi possível abrir \"%1\": %2").arg(path, file.errorString()), path);
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw DataPacketError(QStringLiteral("Não foi possível ler \"%1\": %2").arg(path, file.errorString()), path);
  loadFromBytes(bytes, path);
}

void ClientDataSet::loadFromDevice(QIODevice& device, const QString& sourceName) {
  if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
    throw DataPacketError(QStringLiteral("Não foi possível abrir \"%1\": %2").arg(sourceName, device.errorString()), sourceName);
  loadFromBytes(device.readAll(), sourceName);
}

void ClientDataSet::loadFromBytes(const QByteArray& bytes, const QString& sourceName) {
  if (isActive() && (state_ == State::Edit || state_ == State::Insert)) cancel();
  DataSetContent content = datapacket::read(bytes, sourceName);  // throws before anything changes
  adopt(std::move(content));
}

QByteArray ClientDataSet::saveToBytes(SaveOptions options) const {
  requireActive();
  return datapacket::write(*this, options);
}

void ClientDataSet::saveToDevice(QIODevice& device, SaveOptions options) const {
  const QByteArray bytes = saveToBytes(options);
  if (device.write(bytes) != bytes.size())
    throw DataPacketError(QStringLiteral("Não foi possível gravar o pacote de dados: %1").arg(device.errorString()), QString());
}

void ClientDataSet::saveToFile(const QString& path, SaveOptions options) const {
  const QByteArray bytes = saveToBytes(options);
  if (options.testFlag(SaveOption::SkipDiskSync)) {
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(true);
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush())
      throw DataPacketError(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, temp.errorString()), path);
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
      throw DataPacketError(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))), path);
    temp.setAutoRemove(false);
    return;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw DataPacketError(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, file.errorString()), path);
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw DataPacketError(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, file.errorString()), path);
}
