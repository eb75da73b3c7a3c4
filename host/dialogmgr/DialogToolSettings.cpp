// The tool settings window follows the running command (DialogMgr.h): at each command start the
// items of the previous command's tool settings go and those of the new one's come, after the
// window's own items. What the window shows is remembered by its first loaded item, so a window
// closed by the user (its items gone with it) is simply opened again by the next command.
#include <algorithm>

#include "host/dialog/DialogHost.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogMgrCalls.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dgn/SessionReset.h"

using namespace dlgmgr;

namespace {

struct Shown {
  MSDialogP window = nullptr;
  int listId = 0;
  int first = -1;
  Item* firstItem = nullptr;   // the first loaded item, to know the window still holds it
  bool following = false;      // a hook run by the load started another command
};

Shown& shown() {
  static Shown s;
  return s;
}

void forget() { shown() = Shown{}; }
dgnSession::ResetHook resetHook(&forget);

// The window and the index of the loaded items while the window still holds them.
bool stillShown(Shown const& s, Dialog** out) {
  Dialog* d = dialogOf(s.window);
  if (!d || d->id != DIALOGID_ToolSettings || s.first < 0 || itemAt(*d, s.first) != s.firstItem) return false;
  *out = d;
  return true;
}

// The window grows to hold every item it shows (dialog units to pixels).
void fit(Dialog& d) {
  int right = d.extent.width, bottom = d.extent.height;
  for (auto const& it : d.items) {
    if (!it->visible) continue;
    right = std::max(right, it->raw.itemRect.x + it->raw.itemRect.width + 6);
    bottom = std::max(bottom, it->raw.itemRect.y + it->raw.itemRect.height + 6);
  }
  d.widthPx = std::max(d.widthPx, mdlDialog_toPixels(nullptr, right));
  d.heightPx = std::max(d.heightPx, mdlDialog_toPixels(nullptr, bottom));
}

}  // namespace

extern "C" {

void dialogMgr_toolSettingsFollowCommand(int commandName) {
  Shown& s = shown();
  if (s.following) return;
  rt::guarded([&] {
    const int list = commandName ? toolSettingsListOf(commandName) : 0;
    Dialog* d = nullptr;
    const bool showing = stillShown(s, &d);
    if (showing && list == s.listId) return;   // the same tool settings stay as they are
    s.following = true;
    if (showing) dialogMgr_itemsFree(s.window, s.first);
    s = Shown{nullptr, 0, -1, nullptr, true};
    if (list) {
      MSDialogP window = mdlDialog_find(DIALOGID_ToolSettings, nullptr);
      if (!window) window = mdlDialog_open(nullptr, DIALOGID_ToolSettings);
      int first = -1;
      Dialog* w = dialogOf(window);
      if (w && mdlDialog_itemsLoad(window, list, 0, 0, &first) == 0 && dialogOf(window)) {
        s = Shown{window, list, first, itemAt(*w, first), true};
        fit(*w);
      } else if (window) {
        dlghost::logLine(u"tool settings of command " + number16(commandName) + u": item list " + number16(list) +
                         u" could not be shown");
      }
    }
    s.following = false;
  });
  s.following = false;
}

int dialogMgr_toolSettingsList(int* firstIndex) {
  Shown const& s = shown();
  Dialog* d = nullptr;
  const bool showing = stillShown(s, &d);
  if (firstIndex) *firstIndex = showing ? s.first : -1;
  return showing ? s.listId : 0;
}

}  // extern "C"
