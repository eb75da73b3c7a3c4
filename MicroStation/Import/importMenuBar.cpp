// importMenuBar: the host's main menu bar as features: a group per menu named after its title, in
// it a feature per entry whose key-in script is the entry's key-in, a separator per separator
// entry and a nested group per submenu. Once an entry's key-in does not parse, the rest of its
// menu is left out; the menus after it are imported. A submenu that names a menu being imported
// (a loop) is not followed. An entry's key-in is the one the host rebuilds from its command
// number and task (the command's words, then the entry's text), except for entries of the
// drafting palette and entries without a command, whose text is the whole key-in.
#include <algorithm>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/Keyins.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::put;

namespace {

std::u16string entryKeyin(DialogMgrMenuEntry const& entry) {
  const std::u16string_view text = entry.commandText ? entry.commandText : u"";
  if (entry.commandNumber && entry.taskName && entry.taskName[0] &&
      rt_stricmp(entry.taskName, T::kDraftPaletteTask) != 0) {
    std::vector<WChar> full(T::kMenuKeyinChars + 1);
    const std::u16string unparsed(text);
    if (mdlParse_keyinFromCommandNumber(full.data(), T::kMenuKeyinChars + 1, entry.commandNumber, entry.taskName,
                                        unparsed.c_str()) == 0)
      return full.data();
  }
  return std::u16string(text.substr(0, T::kMenuTextChars));
}

// path: the menus being imported, outermost first; a submenu on it is not followed again.
int importMenu(importReader::Builder& builder, DialogItem* bar, QVLIB_SYMBOLOGYFEATURE* parent, PulldownMenuP menu,
               WCharCP title, std::vector<PulldownMenuP>& path) {
  path.push_back(menu);
  QVLIB_SYMBOLOGYDIALOG group{};
  const std::string name = title && title[0] ? rt::toUtf8(title) : std::string(T::kEmptyMenu);
  put(group.name, name);
  QVLIB_SYMBOLOGYFEATURE* g = builder.add(parent, group, FEATURE_FLAG_Group);
  if (!g) g = builder.root();
  const int count = dialogMgr_pdmEntryCount(menu);
  for (int i = 0; i < count; ++i) {
    DialogMgrMenuEntry entry{};
    if (!dialogMgr_pdmEntry(menu, i, &entry)) continue;
    QVLIB_SYMBOLOGYDIALOG o{};
    if (!entry.label || std::u16string_view(entry.label) == u"-") {
      o.featureType = FEATURE_TYPE_Separator;
      put(o.name, " ");
      builder.add(g, o, 0);
      continue;
    }
    if (entry.subMenuId != 0) {
      PulldownMenuP sub = mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, entry.subMenuId);
      if (sub && std::find(path.begin(), path.end(), sub) == path.end()) importMenu(builder, bar, g, sub, entry.label, path);
      continue;
    }
    const std::string keyin = rt::toUtf8(entryKeyin(entry));
    o.featureType = FEATURE_TYPE_Linear;
    put(o.keyinScript, keyin);
    const std::u16string script = rt::fromUtf8(o.keyinScript);
    if (featureKeyin_getDialogFromKeyin(&o, script.c_str(), true, true, true, nullptr, nullptr) != 0) break;
    featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
    put(o.name, rt::toUtf8(entry.label));
    builder.add(g, o, 0);
  }
  path.pop_back();
  return 0;
}

}  // namespace

namespace importFormats {

QV_EXPORT int importMenuBar(QVLIB_SYMBOLOGYFEATURE* list, DialogItem* bar, MenuImporter importMenu) {
  if (!list || !importMenu) return kError;
  return rt::guarded<int>(kError, [&] {
    const int target = importReader::selectedId();
    importReader::Builder builder(T::kMenuBarRoot);
    if (!bar) return kError;
    int status = kError;
    for (int i = 0;; ++i) {
      PulldownMenuP menu = dialogMgr_menuBarMenuAt(bar, i);
      if (!menu) break;
      if (dialogMgr_menuIsSubMenu(menu)) continue;
      // Each menu goes under the temporary root: an id of the editor's tree would name some
      // other feature of the temporary one.
      status = importMenu(&builder, dialogMgr_menuLabel(menu), -1, bar, menu);
    }
    // What the menus gave is pasted whatever the last one answered: a failing last menu does
    // not take the menus before it away.
    const bool read = builder.root() && builder.root()->firstChild;
    const int pasted = builder.paste(list, target);
    if (pasted != 0) return pasted;
    if (read) importReader::markModified(target);
    return status;
  });
}

}  // namespace importFormats

extern "C" {

QV_EXPORT int fileMenuBar_importMenu(importReader::Builder* root, WCharCP title, int parentId, DialogItem* menuBar,
                                     PulldownMenuP menu) {
  if (!root || !root->root() || !menu) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYFEATURE* parent = feature_getById(root->root(), parentId);
    std::vector<PulldownMenuP> path;
    return importMenu(*root, menuBar, parent ? parent : root->root(), menu, title, path);
  });
}

QV_EXPORT int fileMenuBar_importAll(QVLIB_SYMBOLOGYFEATURE* list) {
  return importFormats::importMenuBar(list, mdlDialog_menuBarGetCmdWinP(), fileMenuBar_importMenu);
}

QV_EXPORT void fileMenuBar_importKeyin(WCharCP) {
  rt::guarded<int>(kError, [&] {
    if (!fileCSV::mayEditFeatures()) return kError;
    int status = kError;
    if (!dialog_checkIfReadOnly() &&
        qvDialog_openMessageBox(DIALOGID_MsgBoxConfirm, T::kMenuBarQuestion, MessageBoxIconType_Question) ==
            ACTIONBUTTON_OK)
      status = fileMenuBar_importAll(importReader::loadedTree());
    featureTable_initialise();
    ftm_runConformInitialise(nullptr);
    dialog_refreshAllFeatureListBoxes();
    return status;
  });
}

}  // extern "C"
