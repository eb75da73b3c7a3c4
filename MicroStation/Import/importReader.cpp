// importReader: lines, refusals and the temporary tree of the importers (importReader.h).
#include "MicroStation/Import/importReader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Import/importTexts.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_trim.h"
#include "platform/rt_wholefile.h"
#include "qvDialog/qvDialog.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"

namespace importReader {

namespace {

// The byte is written as two hex digits after the text, so byte 7 ends the reason with "0x07".
// snprintf cuts a longer text to the buffer.
std::string controlDamage(unsigned char c) {
  char why[64];
  std::snprintf(why, sizeof why, "%s 0x%02X", importText::kDamageControl, c);
  return why;
}

}  // namespace

// The bytes are first brought to UTF-8, then one pass both cuts the lines and looks for control
// characters. An empty file also gives no lines, so callers must test damage and not the size of
// the result.
QV_EXPORT std::vector<std::string> splitLines(std::string_view bytes, Damage& damage) {
  damage = Damage{};
  std::string text;
  const auto u8 = reinterpret_cast<const unsigned char*>(bytes.data());
  const bool le = bytes.size() >= 2 && u8[0] == 0xFF && u8[1] == 0xFE;
  const bool be = bytes.size() >= 2 && u8[0] == 0xFE && u8[1] == 0xFF;
  if (le || be) {
    if (bytes.size() % 2 != 0) {
      damage.line = 0;
      damage.offset = bytes.size() - 1;
      damage.why = importText::kDamageOddUtf16;
      return {};
    }
    std::u16string wide;
    wide.reserve(bytes.size() / 2);
    // Starts at 2 to leave the mark out. The bytes 41 00 in little-endian order and 00 41 in
    // big-endian order both give 0x0041.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      wide += char16_t(le ? (u8[i] | (u8[i + 1] << 8)) : ((u8[i] << 8) | u8[i + 1]));
    text = rt::toUtf8(wide);
  } else if (bytes.size() >= 3 && u8[0] == 0xEF && u8[1] == 0xBB && u8[2] == 0xBF) {
    text.assign(bytes.substr(3));
  } else {
    text.assign(bytes);
  }
  std::vector<std::string> lines;
  size_t start = 0, number = 1;
  // i runs one past the last character so that a last line without a line end is closed too; the
  // size test must stand before text[i] is read.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      size_t end = i;
      if (end > start && text[end - 1] == '\r') --end;
      // Blank lines before a line end are kept, so an entry's index plus one is its line number.
      // Nothing is added for the empty rest after the final line end: "a\n" gives one line,
      // "a\n\n" two.
      if (i < text.size() || end > start) lines.emplace_back(text, start, end - start);
      start = i + 1;
      ++number;
      continue;
    }
    // Unsigned, because UTF-8 bytes from 0x80 up would be negative in a signed char and would fall
    // under the 0x20 test below.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A trailing end-of-file mark of old editors is no damage.
    if (c == 0x1A && text.find_first_not_of("\x1A\r\n", i) == std::string::npos) {
      lines.emplace_back(text, start, i - start);
      break;
    }
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\f') {
      damage.line = number;
      damage.why = controlDamage(c);
      return {};
    }
  }
  return lines;
}

QV_EXPORT bool readFile(std::u16string const& path, std::string& bytes) {
  return !path.empty() && rt::readWholeFile(path, bytes) == 0;
}

QV_EXPORT void reportDamage(std::u16string const& path, Damage const& damage) {
  const std::u16string why = rt::fromUtf8(damage.why);
  if (damage.line > 0)
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, importText::kDamagedAtLine,
                             path.c_str(), int(damage.line), why.c_str());
  else
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, importText::kDamagedAtOffset,
                             path.c_str(), static_cast<unsigned long>(damage.offset), why.c_str());
}

// Only A to Z are folded, whatever the locale; the bytes of other UTF-8 characters must match
// exactly. An empty prefix matches every text.
QV_EXPORT bool startsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

QV_EXPORT size_t findNoCase(std::string_view text, std::string_view word) {
  // The sum avoids text.size() - word.size(), which would wrap to a huge number for a word longer
  // than the text. An empty word is found at 0.
  for (size_t i = 0; i + word.size() <= text.size(); ++i)
    if (startsNoCase(text.substr(i), word)) return i;
  return std::string_view::npos;
}

QV_EXPORT double toDouble(std::string_view text) {
  const double v = rt::parseLeadingDouble(rt::trimmed(text));
  // Only a NaN differs from itself, so it becomes 0 here.
  return v == v ? v : 0;
}

QV_EXPORT int toInt(std::string_view text) {
  const double v = toDouble(text);
  // The range is tested before the cast because converting a double that int cannot hold is
  // undefined; such values give 0. The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
  return v > -2147483648.0 && v < 2147483648.0 ? int(v) : 0;
}

QV_EXPORT std::string baseName(std::u16string const& path) {
  const size_t slash = path.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of(u'.');
  // Only the last extension goes ("b.tar.gz" gives "b.tar"), and a name whose only dot comes
  // first, such as ".cfg", stays whole.
  if (dot != std::u16string::npos && dot > 0) name.resize(dot);
  return rt::toUtf8(name);
}

QV_EXPORT bool zurezuTables() {
  QVLIB_LINKEDLISTNODE* tables = featureModel_getSettings()->loadedTables;
  const int n = tables ? qvList_getSize(tables) : 0;
  for (int i = 0; i < n; ++i)
    if (auto* e = static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(tables, i)); e && e->zurezu) return true;
  return false;
}

// root_ can stay null when the list is not created; add and paste test for that.
Builder::Builder(std::u16string const& tableName) { root_ = featureTable_createList(tableName.c_str()); }

// Frees whatever still hangs under the root: the whole tree after a refused parse, but only the
// root once paste has taken the chain off.
Builder::~Builder() {
  if (root_) featureTable_destroyList(&root_);
}

QVLIB_SYMBOLOGYFEATURE* Builder::add(QVLIB_SYMBOLOGYFEATURE* parent, QVLIB_SYMBOLOGYDIALOG const& options,
                                     uint32_t flags, bool defaultName) {
  if (!root_) return nullptr;
  QVLIB_SYMBOLOGYFEATURE* r = feature_addNewUnderFeature(root_, &options, parent ? parent : root_, flags);
  if (!r) return nullptr;
  if (!defaultName) {
    // strnlen keeps the read inside the field even when the caller's name has no terminator.
    put(r->options.name, std::string_view(options.name, strnlen(options.name, sizeof options.name)));
  } else if (r->options.featureType != FEATURE_TYPE_Separator && !r->options.name[0]) {
    if (feature_isGroup(r)) {
      put(r->options.name, featureText::kUntitledGroupA);
    } else {
      r->flags |= FEATURE_FLAG_AutoName;
      char name[FEATUREDEFAULTS_NAME_WORK + 1] = {};
      featureDefaults_getNameA(r, name, false);
      put(r->options.name, name);
    }
  }
  return r;
}

int Builder::paste(QVLIB_SYMBOLOGYFEATURE* list, int targetId) {
  if (!root_ || !root_->firstChild) return 0;
  // Returns before the chain is detached, so the destructor still frees the features.
  if (!list) return qv::kError;
  QVLIB_SYMBOLOGYFEATURE* chain = root_->firstChild;
  // The chain must leave the root before it is pasted, or the destructor would free features that
  // now belong to list. A second paste then finds nothing and returns 0.
  root_->firstChild = nullptr;
  // Only the top level pointed at the temporary root, which is about to be freed; deeper features
  // keep their parents, which move with them.
  for (QVLIB_SYMBOLOGYFEATURE* c = chain; c; c = c->next) c->parent = nullptr;
  return feature_pasteChainById(list, chain, targetId, FEATURE_PASTE_After, true);
}

QV_EXPORT int readAndPaste(std::u16string const& path, QVLIB_SYMBOLOGYFEATURE* tree, Parser const& parse,
                           WCharCP notFound, int notFoundIcon, bool markTable) {
  if (!tree || path.empty()) return qv::kError;
  std::string bytes;
  if (!readFile(path, bytes)) {
    if (notFound) qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, notFoundIcon, notFound, path.c_str());
    return qv::kError;
  }
  // The selection is taken before parsing, so the mark and the paste below use the same target
  // whatever the parser does.
  const int target = selectedId();
  Builder builder(path);
  const Damage damage = parse(bytes, builder);
  // Damage counts as set only when why is filled, so a parser that showed its own message must
  // still give a reason besides setting reported. Returning here leaves tree untouched, and the
  // builder frees what was built.
  if (damage) {
    if (!damage.reported) reportDamage(path, damage);
    return qv::kError;
  }
  if (markTable) markModified(target);
  return builder.paste(tree, target);
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_getSettings()->loadedTree; }

QV_EXPORT int selectedId() {
  const int id = fteDialog_getSelectedId();
  return id < 0 ? 0 : id;
}

QV_EXPORT void clearSelected(QVLIB_SYMBOLOGYFEATURE* r) {
  // Siblings are walked in the loop and children by recursion, so the call depth follows the
  // nesting and not the number of features. The siblings after the given record are cleared too.
  for (; r; r = r->next) {
    r->flags &= ~uint32_t(FEATURE_FLAG_Selected);
    clearSelected(r->firstChild);
  }
}

QV_EXPORT void scaleBackByDrawingScale(QVLIB_ELEMENTSYMBOLOGY* symbology) {
  if (!symbology || !gSettings.tools.ToolsDrawingScale.UseScale) return;
  qvSymb_applyDrawingScale(symbology, toolsDrawingScale_getEffective(), false,
                           gSettings.dialog.conform.chooseCell.iApplyDrawingScale != 0, false);
}

QV_EXPORT std::vector<std::u16string> variableEntries(WCharCP name) {
  std::vector<std::u16string> out;
  WString value;
  if (!name || mdlSystem_getCfgVar(&value, name) != 0) return out;
  const std::u16string text(value.c_str());
  // An empty value still makes one pass, whose blank entry is dropped. " a ; ;b" gives "a" and
  // "b".
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(u';', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string entry = text.substr(start, end - start);
    const size_t first = entry.find_first_not_of(u" \t");
    if (first != std::u16string::npos) out.push_back(entry.substr(first, entry.find_last_not_of(u" \t") - first + 1));
    start = end + 1;
  }
  return out;
}

QV_EXPORT std::u16string firstFolderOf(WCharCP name) {
  const std::vector<std::u16string> entries = variableEntries(name);
  if (entries.empty()) return {};
  const std::u16string& entry = entries.front();
  std::error_code error;
  // The error_code form does not throw; a path that cannot be examined counts as no folder.
  if (std::filesystem::is_directory(std::filesystem::path(rt::toUtf8(entry)), error)) return entry;
  const size_t slash = entry.find_last_of(u"/\\");
  // The slash is kept: "c:/x/a.dat" gives "c:/x/". An entry with no slash names no folder and
  // gives an empty text.
  return slash == std::u16string::npos ? std::u16string() : entry.substr(0, slash + 1);
}

QV_EXPORT std::vector<std::u16string> chooseFiles(WCharCP folder, WCharCP filter, WCharCP title, WCharCP listTitle) {
  std::vector<std::u16string> out;
  int action = FILELIST_ACTION_CANCEL;
  StringListP files = mdlFileList_edit(&action, folder, filter, title, listTitle, 0);
  if (!files) return out;
  // The action is tested in the loop condition so that a cancelled choice skips the members but
  // still reaches the destroy call. Each path is copied into out before the list goes.
  for (int i = 0; action == FILELIST_ACTION_OK && i < mdlStringList_size(files); ++i) {
    WCharCP member = nullptr;
    if (mdlStringList_getMember(&member, nullptr, files, i) == 0 && member && member[0]) out.emplace_back(member);
  }
  mdlStringList_destroy(files);
  return out;
}

QV_EXPORT void markModified(int id) {
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  // The id is looked up in the loaded tree, so it must be one of that tree's ids and not one from
  // a Builder's temporary tree.
  QVLIB_SYMBOLOGYFEATURE* selected = feature_getById(model->loadedTree, id);
  featureTable_setModifiedByFeature(model->loadedTables, selected ? selected : model->loadedTree, true);
}

}  // namespace importReader
