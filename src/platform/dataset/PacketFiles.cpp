// Loading and saving a client data set as an XML data packet (files, devices, memory).
#include <QFile>
#include <QFileInfo>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/SystemErrors.h"

// Messages carry the path and the file's error text, with its cause. The whole file is read before
// loadFromBytes, so a read error leaves the data set as it was.
void ClientDataSet::loadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw DataPacketError(QStringLiteral("Não foi possível abrir \"%1\": %2")
                              .arg(path, os::withCause(os::fileErrorCause(file.errorString()), file.errorString())),
                          path);
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw DataPacketError(QStringLiteral("Não foi possível ler \"%1\": %2")
                              .arg(path, os::withCause(os::fileErrorCause(file.errorString()), file.errorString())),
                          path);
  loadFromBytes(bytes, path);
}

void ClientDataSet::loadFromDevice(QIODevice& device, const QString& sourceName) {
  // An already open device is read as it stands, from its current position; a closed one is opened
  // read-only.
  if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
    throw DataPacketError(QStringLiteral("Não foi possível abrir \"%1\": %2").arg(sourceName, device.errorString()), sourceName);
  loadFromBytes(device.readAll(), sourceName);
}

void ClientDataSet::loadFromBytes(const QByteArray& bytes, const QString& sourceName) {
  // Any open edit or insert is cancelled first, even when reading the packet then throws.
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
  // A short write counts as a failure; the error carries no path, as a device has none.
  if (device.write(bytes) != bytes.size())
    throw DataPacketError(QStringLiteral("Não foi possível gravar o pacote de dados: %1").arg(device.errorString()), QString());
}

void ClientDataSet::saveToFile(const QString& path, SaveOptions options) const {
  const QByteArray bytes = saveToBytes(options);
  // Work documents skip forcing to disk: they live for one run, and a crash leaves the old whole file.
  QString why;
  // Disk sync is requested unless SkipDiskSync is set.
  if (!os::writeFileAtomically(path, bytes, &why, !options.testFlag(SaveOption::SkipDiskSync)))
    throw DataPacketError(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, why), path);
}
