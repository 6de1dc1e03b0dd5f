// The run lock within one process: taken again at once by a nested holder, free again once released.
// Two processes meet on it in the command line tests.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/os/RunLock.h"

TEST(RunLock, NestedInOneProcessAndFreeOnceReleased) {
  QTemporaryDir dir;
  const QString path = dir.filePath("SIOPEQUAX.LOCK");
  os::RunLock lock(path);
  ASSERT_EQ(lock.tryLock("ANA"), os::RunLock::Result::Taken);
  os::RunLock again(path);
  EXPECT_EQ(again.tryLock("ANA"), os::RunLock::Result::Taken);  // this process holds it already
  again.unlock();
  EXPECT_TRUE(QFile::exists(path));  // the first holder still has it

  lock.unlock();
  EXPECT_FALSE(QFile::exists(path));
  os::RunLock next(path);
  EXPECT_EQ(next.tryLock("BETO"), os::RunLock::Result::Taken);
}
