// Test support: file mailboxes in a test's temporary folder instead of the discipline folder.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "MicroStation/Tools/toolsMessages.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvList/qvList.h"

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

// What a stored mailbox holds as "name|text|status" lines (the sender in an Inbox, else the
// recipients), sorted, since a database keeps no row order; nothing when it cannot be read.
inline std::optional<std::vector<std::string>> storedMailbox(const std::string& login, int box) {
  QVLIB_LINKEDLISTNODE* list = qvList_create(sizeof(UserMessage), 0, 0, 0);
  std::optional<std::vector<std::string>> out;
  if (toolsMessages_importAllMessages(list, login.c_str(), box) == 0) {
    out.emplace();
    for (int i = 1; i <= qvList_getSize(list); ++i) {
      auto* m = static_cast<UserMessage*>(qvList_getMemberByIndex(list, i));
      out->push_back(std::string(box == MAILBOX_Inbox ? m->from : m->to) + "|" + m->message + "|" +
                     std::to_string(m->status));
    }
    std::sort(out->begin(), out->end());
  }
  qvList_destroy(&list);
  return out;
}

}  // namespace toolsTest
