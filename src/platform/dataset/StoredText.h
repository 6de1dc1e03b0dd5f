#pragma once
#include <QString>
#include <QVariant>

// The text held by a stored value, without copying it; nullptr when the value holds no QString.
inline const QString* storedText(const QVariant& v) {
  return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}
