// disciplineFile: the paths of the files of the active discipline and of the active reporting
// discipline, the discipline's configuration file, and the small discipline-name helpers (see
// disciplines.h).
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverText.h"
#include "MicroStation/Server/standards.h"
#include "MicroStation/Tools/toolsMessages.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"

namespace {

using serverText::wide;

using qv::kError;
// The limit leaves out the closing zero, so a buffer handed to copyPath must hold 256 characters.
constexpr size_t kPathChars = 255;

// An empty folder stays empty, so a name joined to it stays relative instead of starting at the
// root. A slash of either kind counts as a separator already there.
std::u16string withSeparator(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder;
}
// A longer path is cut to its first 255 characters, and the caller is not told.
void copyPath(WCharP out, std::u16string const& path) {
  std::u16string cut = path.substr(0, kPathChars);
  std::copy(cut.begin(), cut.end(), out);
  out[cut.size()] = 0;
}
std::u16string fileName(WCharCP name, WCharCP extension) {
  std::u16string out = name;
  if (extension && *extension) out += u"." + std::u16string(extension);
  return out;
}

}  // namespace

extern "C" {

// The path is written to out before the folder is checked or made, so a kError after a failed
// mkdir still leaves the whole path in the buffer; disciplineFile_find relies on this. With
// discipline "Piping", name "plan" and extension "cfg", the path ends in "Piping\plan.cfg".
QV_EXPORT int disciplineFile_buildFileName(WCharP out, WCharCP name, WCharCP extension) {
  if (!out || !name) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string folder = withSeparator(disciplines_getFolder()) + wide(gSettings.login.Discipline);
    copyPath(out, withSeparator(folder) + fileName(name, extension));
    if (qvFile_pathIsDirectory(folder.c_str())) return 0;
    if (qvFile_mkdir(folder.c_str()) == 0) return 0;
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical,
                             serverMessages::kFolderCreateFailed,
                             serverMessages::kDisciplineWord, folder.c_str());
    return kError;
  });
}

QV_EXPORT bool disciplineFile_dirExists(WCharCP disciplineName) {
  if (!disciplineName || !*disciplineName) return false;
  return rt::guarded<bool>(false, [&] {
    WChar folder[1024] = {0};
    return disciplines_getActiveDir(folder, disciplines_getFolder(), disciplineName) == 0 && qvFile_pathIsDirectory(folder);
  });
}

// The lookup goes through disciplineFile_buildFileName, so it also makes the active discipline's
// folder when that is missing. It gives up early only when no path was written at all.
QV_EXPORT bool disciplineFile_find(WCharCP name, WCharCP extension) {
  WChar path[kPathChars + 1] = {0};
  if (disciplineFile_buildFileName(path, name, extension) != 0 && !path[0]) return false;
  return qvFile_exists(path);
}

QV_EXPORT bool disciplineFile_matchName(const char* memberName, WCharCP name) {
  if (!memberName || !name) return false;
  return wide(memberName) == name;
}

// True means that the name is already in the list. The walk starts at list->next, so data held by
// the head node is not compared.
QV_EXPORT bool disciplineFile_getUnique(WCharCP name, QVLIB_LINKEDLISTNODE* list) {
  if (!name || !list) return false;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next)
    if (n->data && disciplineFile_matchName(static_cast<const char*>(n->data), name)) return true;
  return false;
}

// The storage type is named by the text of the cell at index 1. A missing model, row or cell, or
// an empty text, gives -1.
QV_EXPORT int disciplines_getStorageTypeFromListModelRow(ListModelP model, int row) {
  if (!model) return -1;
  ListRowP r = mdlListModel_getRowAtIndex(model, row);
  ListCellP cell = r ? mdlListRow_getCellAtIndex(r, 1) : nullptr;
  WCharCP text = nullptr;
  if (!cell || mdlListCell_getStringValue(cell, &text) != 0 || !text || !*text) return -1;
  return disciplines_getStorageTypeFromName(text);
}

QV_EXPORT int disciplines_getDefaultDir(WCharP out) {
  if (!out) return kError;
  return rt::guarded<int>(kError, [&] {
    WString value;
    std::u16string text;
    // The variable may list several folders separated by semicolons, and the first one wins:
    // "D:\a;D:\b" gives "D:\a". An unset or empty variable falls back to a folder built from the
    // active standard's name.
    if (mdlSystem_getCfgVar(&value, u"_QUORVEX_DISCIPLINES_DIR") == 0 && !value.empty()) {
      text = value.c_str();
      size_t end = text.find_first_of(u";");
      if (end != std::u16string::npos) text.resize(end);
    } else {
      WString format;
      format.Sprintf(serverMessages::kDefaultDisciplinesDir, wide(gSettings.login.cStandardA).c_str());
      text = format.c_str();
    }
    WString expanded;
    // When the expansion fails, the text is returned unexpanded and the result is still 0.
    if (msMacro_expandMacroExpression(&expanded, text.c_str(), true, true) == 0) text = expanded.c_str();
    copyPath(out, text);
    return 0;
  });
}

}  // extern "C"
