// usersList: the session's users list and its list-box rows (see usersList.h).
#include "MicroStation/Common/usersList.h"

#include <optional>
#include <utility>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

// Holds the process's one users list and turns its profiles into list-box rows. users_setList
// takes over the list it is given; users_getList hands out the same pointer, which must not be
// used once another list replaces it. Building the rows walks the nodes and passes each profile to
// the row filler, which widens the narrow names.
QVLIB_LINKEDLISTNODE* gList = nullptr;

}  // namespace

namespace usersList {

std::u16string wide(const char* text) {
  if (!text) return {};
  std::optional<std::u16string> exact = rt::fromLocaleExact(text);
  return exact ? std::move(*exact) : rt::fromLatin1(text);
}

}  // namespace usersList

extern "C" {

QV_EXPORT QVLIB_LINKEDLISTNODE* users_getList(void) { return gList; }

QV_EXPORT void users_setList(QVLIB_LINKEDLISTNODE* list) {
  // Setting the current list again must not destroy it, or gList would point at freed nodes.
  if (gList && gList != list) qvList_destroy(&gList);
  gList = list;
}

QV_EXPORT bool users_isGroup(const UserProfile* profile) {
  return profile && (profile->ulPrivileges & USERPRIV_Group) != 0;
}

QV_EXPORT void usersDialog_fillListRow(ListRowP row, const UserProfile* u, int columns) {
  if (!row || !u) return;
  using namespace usersListTexts;
  const std::u16string texts[3] = {usersList::wide(u->cLoginNameA), usersList::wide(u->cFullNameA),
                                   users_isGroup(u) ? kTypeGroup : kTypeUser};
  // A column count above 3 is cut to the three texts; 0 or less fills nothing.
  for (int c = 0; c < columns && c < 3; ++c) {
    ListCellP cell = mdlListRow_getCellAtIndex(row, c);
    mdlListCell_setDisplayText(cell, texts[c].c_str());
    mdlListCell_setStringValue(cell, texts[c].c_str(), false);
  }
}

QV_EXPORT int usersDialog_buildListModelFromUsers(ListModelP model, QVLIB_LINKEDLISTNODE* list, int columns) {
  if (!model) return kError;
  return rt::guarded(kError, [&]() -> int {
    // The first node is a head whose data is not read, so rows start at its successor.
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
      if (!n->data) continue;
      ListRowP row = mdlListRow_create(model);
      usersDialog_fillListRow(row, static_cast<UserProfile*>(n->data), columns);
      mdlListModel_addRow(model, row);
    }
    return 0;
  });
}

}  // extern "C"
