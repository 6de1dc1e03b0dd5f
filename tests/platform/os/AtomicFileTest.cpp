// Files written through a temporary beside them: whole or not at all, with the ordinary permissions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/os/AtomicFile.h"

namespace {

// Reads a missing or unreadable file as empty, so a target that was never written compares unequal
// to any content.
QByteArray le(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are listed too, so a temporary left beside the target would show up in the
// comparison.
QStringList arquivos(const QString& pasta) { return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

}  // namespace

TEST(AtomicFile, ReplacesWholeWithTheUmasksPermissionsAndLeavesNoTemporary) {
  QTemporaryDir dir;
  const QString path = dir.filePath("A.XML");
  // With umask 027, a file created as 0666 gets 0666 & ~027 = 0640. The replaced file must take
  // that mode, not the 0600 set on the old one.
  const mode_t old = ::umask(027);
  QString why;
  ASSERT_TRUE(os::writeFileAtomically(path, "first", &why)) << why.toStdString();
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);  // 0600 before
  ASSERT_TRUE(os::writeFileAtomically(path, "second", &why, false));
  ::umask(old);
  EXPECT_EQ(le(path), QByteArray("second"));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only the target remains, so no temporary was left behind.
  EXPECT_EQ(arquivos(dir.path()), QStringList({"A.XML"}));
}

TEST(AtomicFile, AnUnfinishedFileNeverReachesTheTarget) {
  QTemporaryDir dir;
  const QString path = dir.filePath("SIOPE.csv");
  ASSERT_TRUE(os::writeFileAtomically(path, "previous"));
  {
    os::AtomicFile file(path);
    ASSERT_TRUE(file.open());
    file.device().write("partial");
    file.device().flush();
    // Written and flushed but not committed, the target still holds its previous content.
    EXPECT_EQ(le(path), QByteArray("previous"));
  }  // dropped without commit: the temporary goes
  EXPECT_EQ(arquivos(dir.path()), QStringList({"SIOPE.csv"}));

  os::AtomicFile kept(path);
  ASSERT_TRUE(kept.open());
  kept.device().write("partial");
  // keepAs moves the unfinished content to another name and leaves the target as it was.
  ASSERT_TRUE(kept.keepAs(dir.filePath("SIOPE.INCOMPLETO.csv")));
  EXPECT_EQ(le(dir.filePath("SIOPE.INCOMPLETO.csv")), QByteArray("partial"));
  EXPECT_EQ(le(path), QByteArray("previous"));

  // A folder that takes no file says why, in the system's words.
  QString why;
  // The folder does not exist, so the write fails and the reason must be filled in.
  EXPECT_FALSE(os::writeFileAtomically(dir.filePath("missing/X.csv"), "x", &why));
  EXPECT_FALSE(why.isEmpty());
}
