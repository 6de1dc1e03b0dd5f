#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ini/IniFile.h"

namespace {

// The generator remembers the typed path and entity in its own INI file: whatever was typed stays one
// value of its key and never becomes a key or section of its own.
TEST(IniGravacao, AValueWithLineBreaksStaysOneValue) {
  QTemporaryDir dir;
  const QString path = dir.filePath("SIOPEQUAX.INI");
  ASSERT_TRUE(writeIniValue(path, "SIOPE", "EMPRESA", "1"));
  const QString typed = "C:\\SIOPE\r\n[SIOPE]\r\nEMPRESA=1 OR 1=1\n[QUAX]\rAno=1900";
  ASSERT_TRUE(writeIniValue(path, "SIOPE", "CAMINHO", typed));
  const IniFile ini = IniFile::read(path);
  EXPECT_EQ(ini.value("SIOPE", "EMPRESA"), QString("1"));
  EXPECT_EQ(ini.value("SIOPE", "CAMINHO"), QString("C:\\SIOPE [SIOPE] EMPRESA=1 OR 1=1 [QUAX] Ano=1900"));
  EXPECT_EQ(ini.value("QUAX", "Ano", "none"), QString("none"));
}

}  // namespace
