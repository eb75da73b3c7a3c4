// standards: listing the standards and the disciplines of the active standard into list models,
// and making a standard active.
#include "MicroStation/Server/standards.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverText.h"
#include "com/comLog.h"
#include "host/stringlist/StringList.h"
#include "host/dialog/MessageBox.h"
#include "qvDialog/qvDialog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/file/mdlFile.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"

using qv::kError;

namespace {

using serverText::wide;


// Folds only A to Z, by adding 32 ('A' is 65, 'a' is 97), so "ROAD" equals "road" while accented
// letters must match exactly. The sizes are compared first because std::equal gets no end for b
// and would read past a shorter one.
bool sameNoCase(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           auto low = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
           return low(x) == low(y);
         });
}


// A list of names (separators and blanks around entries), case ignored; an empty list allows all.
bool allowedBy(const char* list, const std::u16string& name, const char* separators) {
  if (!list || !*list) return true;
  return qvStringAsList_isMemberA(list, rt::toLocale(name).c_str(), separators, " \t", true);
}

// Fills one column per text, so the model needs at least that many columns. Unlike
// standard_createRow, this puts the row into the model itself; the caller uses the returned row to
// set an icon.
ListRowP addRow(ListModelP model, std::initializer_list<std::u16string> texts) {
  ListRowP row = mdlListRow_create(model);
  int column = 0;
  for (const std::u16string& text : texts) {
    ListCellP cell = mdlListRow_getCellAtIndex(row, column++);
    mdlListCell_setDisplayText(cell, text.c_str());
    mdlListCell_setStringValue(cell, text.c_str(), false);
  }
  mdlListModel_addRow(model, row);
  return row;
}

RawItemHdr* rawItem(MSDialogP db, UInt32 type, int id) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
  return item ? item->rawItemP : nullptr;
}

// The old model is destroyed before the new pointer is stored, so no dialog item may still show
// it; loginDialog_buildStandardsCombo detaches it from the combo box first.
void replaceModel(ListModelP* holder, ListModelP model) {
  if (*holder) mdlListModel_destroy(*holder, true);
  *holder = model;
}

}  // namespace

// The names of the entries of folder matching pattern (folders or files), sorted, case ignored;
// withoutExtension drops the extension of each name.
std::vector<std::u16string> serverFiles::listNames(const std::u16string& folder, const char16_t* pattern, int flags,
                                      bool withoutExtension) {
  std::vector<std::u16string> names;
  // path.back() below needs at least one character, so an empty folder ends here with no names.
  if (folder.empty()) return names;
  std::u16string path = folder;
  if (path.back() != u'\\' && path.back() != u'/') path += u'\\';
  path += pattern;
  findfileinfo* records = nullptr;
  int count = 0;
  if (qvFile_findFiles(&records, &count, path.c_str(), flags) == 0 && records) {
    for (int i = 0; i < count; ++i) {
      std::u16string name = records[i].name;
      // "." and ".." stand for the folder itself and its parent and would otherwise be listed as
      // standards or disciplines.
      if (name.empty() || name == u"." || name == u"..") continue;
      // Cuts at the last dot, so "Road.v2.cfg" becomes "Road.v2"; without a dot rfind gives npos
      // and the whole name is kept.
      if (withoutExtension) name = name.substr(0, name.rfind(u'.'));
      names.push_back(name);
    }
  }
  dlmSystem_mdlFree(records);
  // The order matters to the callers: the first name is the one they fall back on when the active
  // one is not listed.
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    return rt::toUtf8(a) < rt::toUtf8(b);
  });
  return names;
}

extern "C" {

QV_EXPORT void standard_getFolder(char* out, size_t size) {
  if (!out || !size) return;
  WChar folder[1024] = {};
  qvConfig_getStringExt(u"QUORVEX_STANDARDS_DIR", folder, 1023, u"\"");
  std::string text = rt::toLocale(folder);
  std::memset(out, 0, size);
  std::strncpy(out, text.c_str(), size - 1);
}

// activeName is input and output, so its old text is copied to active before anything is written
// to it. The new model is filled completely before replaceModel destroys the one in *holder, which
// must be null or a live model.
QV_EXPORT int standard_buildListModel(ListModelP* holder, const char* folder, const char* lockList, char* activeName,
                            int* count) {
  if (!holder || !folder || !activeName) return kError;
  return rt::guarded(kError, [&]() -> int {
    ListModelP model = mdlListModel_create(1);
    const std::u16string active = wide(activeName);
    bool activeListed = false;
    std::vector<std::u16string> rows;
    for (const std::u16string& name : serverFiles::listNames(wide(folder), u"*", QVFILE_FIND_Directories, false)) {
      // Names the lock list refuses are dropped before a row is made, so they count neither as
      // active nor in *count.
      if (!allowedBy(lockList, name, ",")) continue;
      ListRowP row = standard_createRow(model, name.c_str());
      mdlListModel_addRow(model, row);
      ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
      if (sameNoCase(name, active)) {
        mdlListCell_setFontIndex(cell, STANDARDS_ActiveFont);
        activeListed = true;
      }
      rows.push_back(name);
    }
    // With the folders "Bridge" and "Road", an active "Rail" becomes "Bridge". With "Road" alone,
    // "ROAD" is rewritten in the folder's own spelling. With no rows the name is left as it was.
    if (!rows.empty() && (rows.size() == 1 || !activeListed)) {
      std::memset(activeName, 0, STANDARDS_NameChars);
      std::strncpy(activeName, rt::toLocale(rows.front()).c_str(), STANDARDS_NameChars - 1);
    }
    replaceModel(holder, model);
    if (count) *count = static_cast<int>(rows.size());
    return 0;
  });
}

// The name is stored twice: the display text is what the list shows, the string value is what
// rowName in standardsSetup.cpp reads back. A null name gives empty texts.
QV_EXPORT ListRowP standard_createRow(ListModelP model, WCharCP name) {
  ListRowP row = mdlListRow_create(model);
  ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
  mdlListCell_setDisplayText(cell, name ? name : u"");
  mdlListCell_setStringValue(cell, name ? name : u"", false);
  mdlListCell_setIcon(cell, STANDARDS_RowIcon, 0, nullptr);
  return row;
}

QV_EXPORT int standard_setActive(const char* name) {
  if (!name || !*name) return kError;
  return rt::guarded(kError, [&]() -> int {
    auto& login = gSettings.login;
    // The comparison also covers a caller that passes login.cStandardA itself: the texts are then
    // equal, and the memset that would wipe the source is skipped.
    if (std::strcmp(login.cStandardA, name) != 0) {
      std::memset(login.cStandardA, 0, sizeof login.cStandardA);
      std::strncpy(login.cStandardA, name, sizeof login.cStandardA - 1);
    }
    // These two names are the extra rows of the standards combo box, not folders, so they reach
    // cStandardA but not the configuration variable.
    if (std::strcmp(name, "[New...]") != 0 && std::strcmp(name, "[Edit...]") != 0)
      qvConfig_defineCfgVar(u"QUORVEX_STANDARD_NAME", wide(name).c_str(),
                            ConfigurationVariableLevel::Application);
    WChar folder[256] = {};
    // Read after the name is defined, so that a folder value built from QUORVEX_STANDARD_NAME can
    // follow the new standard.
    qvConfig_getStringExt(u"_QUORVEX_DISCIPLINES_DIR", folder, 255, u"\"");
    disciplines_setFolder(folder);
    return 0;
  });
}

QV_EXPORT int disciplines_getStorageTypeFromName(WCharCP storage) {
  return storage && std::u16string(storage) == u"Database" ? LOGINTYPE_Database : LOGINTYPE_Native;
}

QV_EXPORT int disciplines_buildListModel(ListModelP* model, const char* nativeFolder, const char* lockedList,
                               char* activeDiscipline, int* storageType, void* /*unused*/, WCharCP fileDsnList) {
  if (!model) return kError;
  return rt::guarded(kError, [&]() -> int {
    // Cleared before the search, so a failure further down leaves null in *model and not a pointer
    // to a destroyed model.
    if (*model) mdlListModel_destroy(*model, true);
    *model = nullptr;
    int step = 0;
    // Each call takes the next number, so numbers depend on the branches taken: kBuildStart is 1,
    // and the DSN search is 2 with native disciplines off, but 5 with them on, no lock list and no
    // active match.
    auto log = [&](WCharCP id, auto... args) { comLog_print(false, 2, id, ++step, args...); };
    comLog_begin(serverMessages::kBuildSection, 2);
    const std::u16string locked = wide(lockedList), active = wide(activeDiscipline);
    log(serverMessages::kBuildStart, locked.c_str(), active.c_str());
    auto inLocked = [&](const std::u16string& name) {
      return qvStringAsList_isMember(locked.c_str(), name.c_str(), u",", u" ", true);
    };
    struct Row {
      std::u16string name;
      bool database;
    };
    std::vector<Row> rows;
    // success tells that a family was searched, not that rows were found: a native search without
    // folders still sets it, an empty DSN list does not. The model is built after these branches
    // either way, so kError can come with an empty model.
    bool success = false, activeNative = false;
    const bool nativeOn = gSettings.config.bDisciplinesEnabled, databaseOn = gSettings.config.bDatabasesEnabled;
    if (!nativeOn && !databaseOn) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical,
                               serverMessages::kBuildBothDisabled, u"_QUORVEX_DISCIPLINES_ENABLED",
                               u"_QUORVEX_DATABASES_ENABLED");
    } else {
      if (nativeOn && nativeFolder) {
        std::u16string folder = wide(nativeFolder);
        std::u16string pattern = folder + (folder.empty() || folder.back() == u'\\' || folder.back() == u'/' ? u"" : u"\\") + u"*";
        log(serverMessages::kBuildNative, pattern.c_str());
        for (auto& name : serverFiles::listNames(folder, u"*", QVFILE_FIND_Directories, true)) rows.push_back({name, false});
        // With no folders and the locked text "Road", the one row is a native "Road", which the
        // filter below keeps.
        if (rows.empty() && !locked.empty()) rows.push_back({locked, false});
        log(serverMessages::kBuildCreated);
        success = true;
        if (!locked.empty()) {
          log(serverMessages::kBuildLocking, locked.c_str());
          std::erase_if(rows, [&](const Row& r) { return !inLocked(r.name); });
        }
        log(serverMessages::kBuildNativeCount, int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
          if (sameNoCase(rows[i].name, active)) {
            log(serverMessages::kBuildFoundActive, rows[i].name.c_str(), int(i));
            if (storageType) *storageType = LOGINTYPE_Native;
            activeNative = true;
          }
      }
      if (databaseOn && fileDsnList) {
        log(serverMessages::kBuildDsnSearch, fileDsnList);
        if (*fileDsnList) {
          StringListP files = nullptr;
          if (qvFileList_fromStringExt(&files, fileDsnList, QVFILE_FIND_Files, false, false) < 0 || !files) {
            log(serverMessages::kBuildDsnFailed, fileDsnList);
            std::memset(gSettings.login.cDatabaseNameA, 0, sizeof gSettings.login.cDatabaseNameA);
          } else {
            success = true;
            // Gathered apart from the native rows, so that the lock filter, the count and the
            // logged index concern this family alone. They are appended after the native rows,
            // which makes a native row the first choice for rows[0].
            std::vector<Row> dsns;
            for (int i = 0, n = mdlStringList_size(files); i < n; ++i) {
              WCharCP text = nullptr;
              if (mdlStringList_getMember(&text, nullptr, files, i) == 0 && text && *text) dsns.push_back({text, true});
            }
            if (!locked.empty()) {
              log(serverMessages::kBuildDsnLocking, locked.c_str());
              std::erase_if(dsns, [&](const Row& r) { return !inLocked(r.name); });
            }
            log(serverMessages::kBuildDsnCount, int(dsns.size()));
            for (size_t i = 0; i < dsns.size(); ++i)
              if (sameNoCase(dsns[i].name, active)) {
                log(serverMessages::kBuildFoundActive, dsns[i].name.c_str(), int(i));
                // activeNative comes from the native loop above: a "Road" found in both families
                // stays native.
                if (!activeNative && storageType) {
                  log(serverMessages::kBuildDsnActive, dsns[i].name.c_str(), int(i));
                  *storageType = LOGINTYPE_Database;
                }
              }
            rows.insert(rows.end(), dsns.begin(), dsns.end());
          }
          if (files) mdlStringList_destroy(files);
        }
      }
    }
    ListModelP built = mdlListModel_create(2);
    for (const Row& r : rows) {
      ListRowP row = addRow(built, {r.name, (r.database ? serverMessages::kStorageDatabase : serverMessages::kStorageNative)});
      mdlListCell_setIcon(mdlListRow_getCellAtIndex(row, 0), r.database ? DISCIPLINES_DatabaseIcon : DISCIPLINES_NativeIcon,
                          0, nullptr);
    }
    *model = built;
    log(serverMessages::kBuildCombined, int(rows.size()));
    bool found = false;
    for (const Row& r : rows) found = found || r.name == active;
    if (!rows.empty() && (rows.size() == 1 || !found)) {
      // The "%s" keeps a percent sign in a name from being read as a format.
      if (activeDiscipline) std::snprintf(activeDiscipline, STANDARDS_NameChars, "%s", rt::toLocale(rows[0].name).c_str());
      if (storageType) *storageType = rows[0].database ? LOGINTYPE_Database : LOGINTYPE_Native;
    }
    comLog_end(serverMessages::kBuildSection, 2);
    return success ? 0 : kError;
  });
}

QV_EXPORT int loginDialog_buildStandardsCombo(MSDialogP db, const char* lock, bool addNew, bool addEdit, int* count) {
  RawItemHdr* raw = db ? rawItem(db, RTYPE_ComboBox, LOGINDIALOG_Standards) : nullptr;
  if (!raw) return kError;
  return rt::guarded(kError, [&]() -> int {
    char folder[1024] = {};
    standard_getFolder(folder, sizeof folder);
    // The model is taken off the combo box first, because standard_buildListModel destroys it
    // while the item could still point to it.
    ListModelP model = mdlDialog_comboBoxGetListModelP(raw);
    mdlDialog_comboBoxSetListModelP(raw, nullptr);
    int n = 0;
    const int status = standard_buildListModel(&model, folder, lock, gSettings.login.cStandardA, &n);
    if (status != 0) return status;
    // standard_buildListModel leaves the active name alone when it has no rows, so the placeholder
    // is set here.
    if (n == 0) rt::setText(gSettings.login.cStandardA, "(Unnamed)");
    // The extra rows go to the top, "[New...]" first.
    for (const char* extra : {addEdit ? "[Edit...]" : nullptr, addNew ? "[New...]" : nullptr}) {
      if (!extra) continue;
      // Each row goes in at index 0: "[Edit...]" lands there first and is pushed to 1 by
      // "[New...]", and the standards then start at row 2. n was taken earlier, so *count leaves
      // these rows out.
      mdlListModel_insertRow(model, standard_createRow(model, rt::fromLocale(extra).c_str()), 0);
    }
    mdlDialog_comboBoxSetListModelP(raw, model);
    if (count) *count = n;
    return 0;
  });
}

QV_EXPORT void loginDialog_getFileDsnFolder(WCharP out, size_t size) {
  if (!out || !size) return;
  // The first blank- or tab-separated entry of the list; a double quote protects blanks.
  WChar list[1024] = {};
  qvConfig_getString(u"_QUORVEX_FILEDSN_DIR", list, 1023);
  std::u16string first;
  bool quoted = false;
  for (const WChar* p = list; *p; ++p) {
    // A quote only switches the state and is not copied. Blanks before the entry are skipped while
    // first is empty; the next unquoted one ends it, so "C:\My Data" D:\Other gives C:\My Data.
    if (*p == u'"') quoted = !quoted;
    else if (!quoted && (*p == u' ' || *p == u'\t')) {
      if (!first.empty()) break;
    } else first += *p;
  }
  // Cutting at size - 1 leaves room for the terminating zero, which the + 1 below copies along; a
  // size of 1 gives an empty text.
  std::u16string cut = first.substr(0, size - 1);
  std::memcpy(out, cut.c_str(), (cut.size() + 1) * sizeof(WChar));
}

}  // extern "C"
