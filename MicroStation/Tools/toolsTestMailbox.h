// Test support: file mailboxes in a test's temporary folder instead of the discipline folder.
#pragma once

#include <string>

#include "MicroStation/Tools/toolsMessages.h"
#include "platform/testing/rt_temp_dir.h"

namespace toolsTest {

inline rt::testing::TempDir*& mailboxFolder() {
  static rt::testing::TempDir* folder = nullptr;
  return folder;
}

inline int intoMailboxFolder(WCharP path, WCharCP name, WCharCP extension) {
  const std::u16string p = mailboxFolder()->win() + u"\\" + name + u"." + extension;
  std::char_traits<char16_t>::copy(path, p.c_str(), p.size() + 1);
  return 0;
}

// Mailbox files go to folder from now on (null: no folder, mailbox files cannot be written).
inline void useMailboxFolder(rt::testing::TempDir* folder) {
  mailboxFolder() = folder;
  toolsMessages_setFilePath(folder ? &intoMailboxFolder : nullptr);
  toolsMessages_resetForTests();
}

}  // namespace toolsTest
