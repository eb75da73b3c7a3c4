// qvCell: cell libraries and cells (qvCell.h has the search orders).
//
// Almost every function is a guard around one host call. What is the product's own: the search
// orders over MS_CELLLIST and MS_BLOCKLIST, the shift of a cell's origin by its model's global
// origin, the conversion of a placed cell into a shared-cell instance, and the warning shown when
// a library cannot be attached. Keeps no state: the attached library and the library objects are
// the host's.
#include "qvCell/qvCell.h"

#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "host/system/ControlBlock.h"
#include "host/text/HostAlloc.h"
#include "host/units/mdlUnits.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvFileCad.h"
#include "qvMisc/qvMisc.h"
#include "qvParams/qvParams.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringArray.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"

namespace {

using qv::kError;
constexpr size_t kEntryChars = 255;
// The text holds one %s for the library. kWarningInvalid adds a second %s and kWarningPath adds
// none, so the ending chosen in showAttachWarning decides how many arguments the message box call
// must pass.
constexpr WCharCP kWarning = u"WARNING: Could not attach cell library in path:\n '%s'\n\n";
constexpr WCharCP kWarningInvalid = u"Please ensure this is a valid %s cell library.";
constexpr WCharCP kWarningPath = u"Please ensure the path to the cell library is defined correctly.";

// The expanded value of a configuration variable; false when it is not set.
bool expandedVar(std::u16string& out, WCharCP name) {
  WCharP v = qvSystem_getExpandedCfgVar(name);
  // out is left untouched when the variable is not set. qvCell_findCellWithWildcards ignores the
  // result and relies on this: its string stays empty and yields no entries.
  if (!v) return false;
  out.assign(v);
  // The value is a separate allocation released here, which is why it is copied into out first.
  dlmSystem_mdlFree(v);
  return true;
}

// The non-empty entries of a ';'-list, blanks around them removed, each cut to 255 characters.
std::vector<std::u16string> listEntries(WCharCP list) {
  std::vector<std::u16string> entries;
  if (!list) return entries;
  // One entry can be as long as the whole list, so the token buffer takes the full length plus the
  // terminator. The null check above has to come first, because the length of a null string cannot
  // be measured.
  std::vector<WChar> token(std::char_traits<char16_t>::length(list) + 1);
  for (WCharCP p = list;;) {
    size_t used = qvStringToken_getTToken(token.data(), p, u" \t", u" \t", nullptr, u";", nullptr);
    // A count of zero consumed characters ends the loop, not an empty token. An empty entry
    // between two semicolons is therefore dropped below while the entries after it are still read.
    if (used == 0) break;
    p += used;
    std::u16string entry(token.data());
    if (entry.size() > kEntryChars) entry.resize(kEntryChars);
    if (!entry.empty()) entries.push_back(entry);
  }
  return entries;
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// folder + name in the host's syntax (every separator a backslash), so that one file reached
// through two entries gives one path.
std::u16string joinFolder(std::u16string folder, WCharCP name) {
  // A separator is added only when the folder is non-empty and does not already end in one; an
  // empty folder leaves the name bare. For example, "lib/std" and "a.cel" give "lib\std\a.cel",
  // and so does "lib\std\" with the same name. qvCell_findCellInStdLibs depends on this when it
  // compares paths to skip repeats.
  if (!folder.empty() && !isSeparator(folder.back())) folder += u'\\';
  folder += name;
  for (char16_t& c : folder)
    if (c == u'/') c = u'\\';
  return folder;
}

// The files an entry lists, as full paths in listing order: an entry with a folder separator
// is a path pattern; any other is a name pattern looked for in the folders of $(MS_CELL).
std::vector<std::u16string> entryFiles(std::u16string const& entry) {
  std::vector<std::u16string> paths;
  findfileinfo* records = nullptr;
  int count = 0;
  if (entry.find_first_of(u"\\/") != std::u16string::npos) {
    if (qvFile_findFiles(&records, &count, entry.c_str(), QVFILE_FIND_Files) == 0) {
      std::u16string folder = entry.substr(0, entry.find_last_of(u"\\/") + 1);
      for (int i = 0; i < count; i++) paths.push_back(joinFolder(folder, records[i].name));
    }
  } else {
    // Here each match can come from a different folder, so a second array runs parallel to the
    // records: folders[i] belongs to records[i]. A missing folder leaves the name on its own.
    WCharP* folders = nullptr;
    if (qvFile_findFilesExt(&records, &folders, &count, u"$(MS_CELL)", entry.c_str(), QVFILE_FIND_Files) == 0)
      for (int i = 0; i < count; i++)
        paths.push_back(joinFolder(folders && folders[i] ? std::u16string(folders[i]) : std::u16string(),
                                   records[i].name));
    qvStringDynamic_arrayFree(&folders);
  }
  // The names have been copied into paths by now, so the records can go. This line is reached on
  // both branches and also when the search failed, so nothing between the search and here may
  // return early.
  dlmSystem_mdlFree(records);
  return paths;
}

void copyPath(WCharP out, WCharCP path) {
  // A null out means the caller does not want the path, so callers hand their optional parameter
  // straight on. At most 255 characters are copied, which leaves room for the terminator in a
  // 256-character buffer, even though the source may be a longer MAXFILELENGTH buffer.
  if (out) qvString_copyN(out, path, QVCELL_PATH_SIZE - 1);
}

// The warning names the library as given; its ending tells a file that is there but cannot be
// attached from one that cannot be found.
void showAttachWarning(WCharCP library) {
  // Only the status matters here, so no output buffer is passed. The lookup uses the MS_CELL
  // folders and the .CEL extension, the same as in qvCell_findCellInLibraryList.
  const bool exists = qvFile_find(nullptr, library, u"MS_CELL", u".CEL") == 0;
  std::u16string format = std::u16string(kWarning) + (exists ? kWarningInvalid : kWarningPath);
  if (exists)
    qvDialog_openMessageBoxV(QVCELL_WARNING_DIALOG, MessageBoxIconType_Warning, format.c_str(), library,
                             qvMisc_getMSFormatString(true));
  else
    qvDialog_openMessageBoxV(QVCELL_WARNING_DIALOG, MessageBoxIconType_Warning, format.c_str(), library);
}

// Adds the cell model's global origin, converted from its units to the active model's, to origin.
void shiftByGlobalOrigin(DPoint3d& origin, DgnModelRefP cellModel) {
  DPoint3d g{0, 0, 0};
  // Without a global origin the placement goes ahead unshifted; this is not reported as an error.
  if (mdlModelRef_getGlobalOrigin(cellModel, &g) != 0) return;
  DgnModelRefP active = mdlModelRef_getActive();
  double* c[3] = {&g.x, &g.y, &g.z};
  // The two models may divide a master unit differently, so raw coordinates cannot be added
  // directly. With 1000 units per master unit in the cell model and 10000 in the active one, a
  // global origin x of 5000 becomes 5 master units and then 50000, which is what gets added to the
  // origin.
  for (double* v : c) {
    double master = 0;
    mdlCnv_UORToMaster(&master, *v, cellModel);
    mdlCnv_masterToUOR(v, master, active);
  }
  origin.x += g.x, origin.y += g.y, origin.z += g.z;
}

void shiftByCellModel(DPoint3d& origin, DgnFileP library, WCharCP cellName) {
  DgnModelRefP working = nullptr;
  // If no working model can be made for the cell, the origin stays as it was and the caller is not
  // told.
  if (mdlModelRef_createWorkingByName(&working, library, cellName, false, false) != 0) return;
  shiftByGlobalOrigin(origin, working);
  // The working model exists just for reading the global origin, and has to be freed here because
  // this function created it.
  mdlModelRef_freeWorking(working);
}

// Turns the placed cell into a shared-cell instance with its definition in the model (null: the
// active model).
int makeShared(MSElementDescrH out, RotMatrix const* rotation, DgnFileP library, DgnModelRefP model) {
  MSElement instance;
  // The steps depend on each other: the instance is built from the header of the placed cell, and
  // that instance then tells the next call which definition must exist. *out is handed over for
  // change only in the last step, so an earlier failure leaves the ordinary placed cell in it.
  if (int s = mdlSharedCell_fromCellHeader(&instance, &(*out)->el, rotation)) return s;
  if (int s = mdlSharedCell_makeSureDefExists(&instance, library, model ? model : mdlModelRef_getActive())) return s;
  MSElementDescrP d = nullptr;
  if (int s = mdlElmdscr_new(&d, nullptr, &instance)) return s;
  return mdlElmdscr_replaceDscr(out, d);
}

// The arguments of one placement, gathered so that three exported functions can share placeExt.
// They fill it by position, so a field that is added or moved has to be changed in each of those
// initialisers too. The pointers are borrowed for the duration of the call.
struct Placing {
  MSElementDescrH out;
  MSElementDescrH tags;   // null: no tags asked for
  WCharCP name;
  DPoint3d const* origin;
  DPoint3d const* scale;
  RotMatrix const* rotation;
  int graphicGroup, shared;
  bool shift, trueScale, updateMaster;
  DgnModelRefP destination;
  // Read only when library is null, since a given library skips the search.
  bool sharedFallback;
  DgnFileP library;  // null: found by name in the attached and design libraries
};

// The shared steps of qvCell_getElmDscrExt and qvCell_getElmDscrWithTags.
int placeExt(Placing const& p) {
  if (!p.out || !p.name || !*p.name) return kError;
  DgnFileP library = p.library;
  UInt64 sharedId = 0;
  DgnModelRefP sharedModel = nullptr;
  // A given library bypasses the search. After a successful search, a library that is still null
  // means the cell exists only as a shared-cell definition, and sharedModel may then name the
  // model holding it. The steps below branch on that.
  if (!library && qvCell_findCellExt(p.name, &library, true, p.sharedFallback, &sharedId, &sharedModel, true) != 0)
    return kError;
  // The shift works on a copy, so the caller's origin is not altered.
  DPoint3d origin = p.origin ? *p.origin : DPoint3d{0, 0, 0};
  if (p.shift) {
    // A cell found in a library shifts by its cell model, shared or not; one found only as a
    // shared-cell definition by the model that holds the definition.
    if (library)
      shiftByCellModel(origin, library, p.name);
    else if (sharedModel)
      shiftByGlobalOrigin(origin, sharedModel);
  }
  MSElementDescrP textNodes = nullptr;
  // The flag is also set when library is null, because the cell can then come only from a
  // shared-cell definition, even if the caller did not ask for a shared result.
  int s = mdlCell_getElmDscrExtended(p.out, &textNodes, p.tags, &origin, p.scale, p.trueScale, p.rotation, nullptr,
                                     UInt32(p.graphicGroup), p.shared || !library, p.updateMaster, p.name, library,
                                     p.destination);
  // The host hands text nodes back separately and no caller here wants them, so they are released
  // whether or not the placement succeeded.
  mdlElmdscr_freeAll(&textNodes);
  // The conversion follows the caller's request alone. A cell found through the fall-back with
  // shared at 0 is returned as the host made it.
  if (s == 0 && p.shared) s = makeShared(p.out, p.rotation, library, p.destination);
  return s;
}

}  // namespace

extern "C" {

// --- libraries ----------------------------------------------------------------------------------

QV_EXPORT int qvCell_attachLibraryEx(WCharP fullPath, WCharCP library, WCharCP thirdText, int option1, int option2) {
  if (!library) return kError;
  if (!mdlSystem_getActiveDgnFile()) return kError;
  // The host writes to a local buffer, so fullPath changes only after a successful attach and is
  // cut to its own size by copyPath.
  WChar full[MAXFILELENGTH] = u"";
  int s = mdlCell_attachLibraryEx(full, library, thirdText, option1, option2);
  if (s == 0) copyPath(fullPath, full);
  return s;
}

QV_EXPORT int qvCell_attachLibrary(WCharP fullPath, WCharCP library, WCharCP thirdText, bool showWarning, bool extended) {
  if (!library) return kError;
  WChar full[MAXFILELENGTH] = u"";
  int s = kError;
  // A library that fails this check is never passed to the host. The status then stays at kError
  // and control goes to the warning branch, as it does for a failed attach.
  if (qvFile_canAttachCellLibrary(library)) {
    // The extended route also requires an open design file, because qvCell_attachLibraryEx checks
    // for one; the plain route has no such check here.
    s = extended ? qvCell_attachLibraryEx(full, library, thirdText, 1, 2)
                 : mdlCell_attachLibrary(full, library, thirdText, 1);
  }
  if (s == 0) {
    copyPath(fullPath, full);
  } else if (showWarning) {
    // The warning does not alter the result: the caller still gets the status of the failed
    // attach.
    showAttachWarning(library);
  }
  return s;
}

QV_EXPORT int qvCell_attachLibraryA(char* fullPath, const char* library, const char* thirdText, bool showWarning,
                          bool extended) {
  if (!library) return kError;
  WChar lib[MAXFILELENGTH], third[MAXFILELENGTH], full[MAXFILELENGTH] = u"";
  qvTChar_frommbs(lib, library, MAXFILELENGTH);
  if (thirdText) qvTChar_frommbs(third, thirdText, MAXFILELENGTH);
  // A null thirdText is passed on as null, not as a buffer, since third is filled only when there
  // is text to convert.
  int s = qvCell_attachLibrary(full, lib, thirdText ? third : nullptr, showWarning, extended);
  if (s == 0 && fullPath) qvTChar_tombs(fullPath, full, QVCELL_PATH_SIZE);
  return s;
}

// Detaching is the host's attach call without a library name. It goes to the host directly because
// qvCell_attachLibrary refuses a null library.
QV_EXPORT int qvCell_detachLibrary(void) { return mdlCell_attachLibrary(nullptr, nullptr, nullptr, 0); }

QV_EXPORT int qvCell_getActiveLibrary(WCharP out) {
  WChar path[QVCELL_PATH_SIZE] = u"";
  // An empty path counts as having no active library, even when the parameter itself was read
  // without error.
  if (qvParams_getActiveTChar(path, QVCELL_PATH_SIZE, ACTIVEPARAM_CELLLIBRARYNAME) != 0 || !path[0]) return kError;
  copyPath(out, path);
  return 0;
}

QV_EXPORT int qvCell_getActiveLibraryA(char* out) {
  WChar path[QVCELL_PATH_SIZE];
  int s = qvCell_getActiveLibrary(path);
  // path is filled only on success, so it must not be converted on any other status.
  if (s == 0 && out) qvTChar_tombs(out, path, QVCELL_PATH_SIZE);
  return s;
}

QV_EXPORT DgnFileP qvCell_getLibraryObject(WCharCP path) { return path ? mdlCell_getLibraryObject(path) : nullptr; }

// --- finding cells ------------------------------------------------------------------------------

QV_EXPORT bool qvCell_existsInLibrary(WCharCP cellName) {
  // A null or empty name is answered with false before the host is asked.
  return cellName && *cellName && mdlCell_findCell(cellName, nullptr, 0) == 0;
}

QV_EXPORT int qvCell_findCell(WCharCP cellName, DgnFileP* library, int searchFlag) {
  if (!cellName) return kError;
  return mdlCell_findCell(cellName, library, searchFlag);
}

QV_EXPORT int qvCell_findCellExt(WCharCP cellName, DgnFileP* library, bool searchFlag, bool searchShared, UInt64* sharedCellId,
                       DgnModelRefP* modelRef, bool) {
  if (!cellName) return kError;
  DgnFileP found = nullptr;
  int s = mdlCell_findCell(cellName, &found, searchFlag);
  if (s == 0) {
    // On a library hit sharedCellId and modelRef are not written. On a shared-cell hit library is
    // not written, although the status is 0 in both cases. Callers tell the two apart by setting
    // their outputs to null or zero beforehand, as placeExt does.
    if (library) *library = found;
    return 0;
  }
  if (!searchShared) return s;
  UInt64 id = 0;
  DgnModelRefP where = nullptr;
  s = mdlSharedCell_find(&id, &where, cellName, nullptr);
  if (s == 0) {
    // Values of zero or null are not passed on, so the caller's variable keeps what it held.
    if (sharedCellId && id) *sharedCellId = id;
    if (modelRef && where) *modelRef = where;
  }
  return s;
}

QV_EXPORT int qvCell_findCellWithWildcardsByDgnFileObj(WCharP foundName, ModelId* modelId, WCharCP pattern, DgnFileP library,
                                             bool cellsOnly, QVSTRING_WILDCARD_Level level) {
  if (!pattern || !library) return kError;
  ModelIteratorP it = nullptr;
  if (mdlModelIterator_create(&it, library) != 0) return kError;
  if (cellsOnly) mdlModelIterator_setAcceptCellsOnly(it, true);
  // This status stands when the iteration ends without a match, and also when the file has no
  // models to offer.
  int status = kError;
  WChar name[QVCELL_NAME_SIZE];
  while (ModelItemP item = mdlModelIterator_getNext(it)) {
    mdlModelItem_getName(item, name, QVCELL_NAME_SIZE);
    bool matched = false;
    int m = qvStringMatch_withWildcards(&matched, pattern, name, level, false);
    // A matcher error is not the same as no match: it stops the walk and its code is returned,
    // since the same pattern would be used on the remaining models.
    if (m != 0) {
      status = m;
      break;
    }
    if (matched) {
      // The first matching model in iteration order wins. The outputs are written only here, so
      // they stay unchanged on failure.
      if (modelId) *modelId = mdlModelItem_getModelID(item);
      if (foundName) qvString_copyN(foundName, name, QVCELL_NAME_SIZE - 1);
      status = 0;
      break;
    }
  }
  // The loop is left by break, never by return, so that the iterator is freed on each way out.
  mdlModelIterator_free(&it);
  return status;
}

QV_EXPORT int qvCell_findCellWithWildcards(WCharP foundName, ModelId* modelId, WCharCP pattern, DgnFileP* library,
                                 DgnFileP firstLibrary, bool searchLists, bool cellsOnly,
                                 QVSTRING_WILDCARD_Level level) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!pattern) return kError;
    int status = kError;
    // Each search overwrites status, so a run without a match returns the result of the last
    // library searched, or kError if there was none. library is set only on a match.
    auto search = [&](DgnFileP lib) {
      status = qvCell_findCellWithWildcardsByDgnFileObj(foundName, modelId, pattern, lib, cellsOnly, level);
      if (status == 0 && library) *library = lib;
      return status == 0;
    };
    if (firstLibrary && search(firstLibrary)) return 0;
    WChar active[QVCELL_PATH_SIZE];
    if (qvCell_getActiveLibrary(active) == 0)
      if (DgnFileP lib = mdlCell_getLibraryObject(active); lib && search(lib)) return 0;
    if (!searchLists) return status;

    // The entries of MS_CELLLIST, then those of MS_BLOCKLIST (an unset variable has none).
    std::u16string cells, blocks;
    expandedVar(cells, u"MS_CELLLIST");
    expandedVar(blocks, u"MS_BLOCKLIST");
    std::vector<std::u16string> entries = listEntries(cells.c_str()), blockEntries = listEntries(blocks.c_str());
    entries.insert(entries.end(), blockEntries.begin(), blockEntries.end());
    for (std::u16string const& entry : entries) {
      for (std::u16string const& path : entryFiles(entry)) {
        // A name pattern can list files of other kinds. Files that give no information or are not
        // valid design files are passed over before a library object is requested.
        if (!qvFile_getInfo(path.c_str(), nullptr) || !qvFile_validDesignFile(path.c_str(), 0, true)) continue;
        // The library is searched through its object without an attach call here, unlike in
        // qvCell_findCellInStdLibs. A match is handed back through library and can be placed with
        // qvCell_getElmDscrFromLibrary.
        DgnFileP lib = mdlCell_getLibraryObject(path.c_str());
        if (lib && search(lib)) return 0;
      }
    }
    return status;
  });
}

QV_EXPORT int qvCell_findCellWithWildcardsA(char* foundName, ModelId* modelId, const char* pattern, DgnFileP* library,
                                  DgnFileP firstLibrary, bool searchLists, bool cellsOnly,
                                  QVSTRING_WILDCARD_Level level) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!pattern) return kError;
    // The converted text needs no more wide characters than the pattern has bytes, so the byte
    // length plus the terminator is enough.
    std::vector<WChar> wide(std::char_traits<char>::length(pattern) + 1);
    qvTChar_frommbs(wide.data(), pattern, wide.size());
    // The search always gets this local buffer, even when the caller wants no name; foundName is
    // written only after a match.
    WChar name[QVCELL_NAME_SIZE] = u"";
    int s = qvCell_findCellWithWildcards(name, modelId, wide.data(), library, firstLibrary, searchLists, cellsOnly, level);
    if (s == 0 && foundName) qvTChar_tombs(foundName, name, QVCELL_NAME_SIZE);
    return s;
  });
}

QV_EXPORT int qvCell_findCellInStdLibs(WCharP libraryPath, WCharCP cellName) {
  return rt::guarded<int>(kError, [&]() -> int {
    std::u16string list;
    if (!cellName || !*cellName || !expandedVar(list, u"MS_CELLLIST")) return kError;
    WCharP* tried = nullptr;
    int triedCount = 0;
    int status = kError;
    for (std::u16string const& entry : listEntries(list.c_str())) {
      for (std::u16string const& path : entryFiles(entry)) {
        // The same library reached through two entries is attached once.
        if (qvStringArray_findString(nullptr, path.c_str(), tried, triedCount, false)) continue;
        // The path is recorded before the attach is tried, so a library that failed to attach is
        // not tried again either.
        qvStringArray_addString(path.c_str(), &tried, &triedCount);
        // The attach has to come first, because the check asks about the library that is then
        // attached. No warning is requested, since a file in the list that cannot be attached just
        // means moving on to the next one.
        if (qvCell_attachLibrary(nullptr, path.c_str(), nullptr, false, false) == 0 && qvCell_existsInLibrary(cellName)) {
          copyPath(libraryPath, path.c_str());
          status = 0;
          // This leaves only the loop over one entry's files; the status test after it ends the
          // loop over the entries.
          break;
        }
      }
      if (status == 0) break;
    }
    // Both the successful and the failed search end up here, so the list of tried paths is
    // released once in either case.
    qvStringArray_free(&tried, triedCount);
    return status;
  });
}

QV_EXPORT int qvCell_findCellInLibraryList(WCharCP cellName, WCharCP libraryList, DgnFileP* library) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!cellName || !libraryList) return kError;
    int status = kError;
    for (std::u16string const& entry : listEntries(libraryList)) {
      WChar found[MAXFILELENGTH];
      // An entry that cannot be found, or found but not attached, is skipped without changing
      // status. The final result is therefore that of the last library that was attached and
      // searched, or kError if none was.
      if (qvFile_find(found, entry.c_str(), u"MS_CELL", u".CEL") != 0) continue;
      if (qvCell_attachLibrary(nullptr, found, nullptr, false, false) != 0) continue;
      status = qvCell_findCell(cellName, library, 0);
      // The first library that holds the cell ends the search and stays attached.
      if (status == 0) break;
    }
    return status;
  });
}

// --- cell elements ------------------------------------------------------------------------------

QV_EXPORT int qvCell_getElmDscr(MSElementDescrH out, WCharCP cellName, DPoint3d const* origin, DPoint3d const* scale,
                      RotMatrix const* rotation, int graphicGroup, int shared, bool shift, bool trueScale) {
  if (!out || !cellName || !*cellName) return kError;
  DgnFileP library = nullptr;
  // Any search failure is reported as kError here; the host's own status is not passed on.
  if (qvCell_findCell(cellName, &library, 1) != 0) return kError;
  // The shift is applied to this copy, so the caller's origin stays as given.
  DPoint3d at = origin ? *origin : DPoint3d{0, 0, 0};
  if (shift) shiftByCellModel(at, library, cellName);
  MSElementDescrP textNodes = nullptr;
  int s = mdlCell_getElmDscr(out, &textNodes, &at, scale, trueScale, rotation, nullptr, UInt32(graphicGroup), shared,
                             true, cellName, library);
  mdlElmdscr_freeAll(&textNodes);
  return s;
}

QV_EXPORT int qvCell_getElmDscrExt(MSElementDescrH out, WCharCP cellName, DPoint3d const* origin, DPoint3d const* scale,
                         RotMatrix const* rotation, int graphicGroup, int shared, bool shift, bool trueScale,
                         DgnModelRefP, bool sharedFallback) {
  // No tags are requested, and the null destination makes a shared result put its definition in
  // the active model. The null library at the end makes placeExt search by name.
  return placeExt(Placing{out, nullptr, cellName, origin, scale, rotation, graphicGroup, shared, shift, trueScale, true,
                          nullptr, sharedFallback, nullptr});
}

QV_EXPORT int qvCell_getElmDscrWithTags(MSElementDescrH out, MSElementDescrH tags, WCharCP cellName, DPoint3d const* origin,
                              DPoint3d const* scale, RotMatrix const* rotation, int graphicGroup, int shared,
                              bool shift, bool trueScale, DgnModelRefP destination, bool sharedFallback) {
  return placeExt(Placing{out, tags, cellName, origin, scale, rotation, graphicGroup, shared, shift, trueScale, false,
                          destination, sharedFallback, nullptr});
}

QV_EXPORT int qvCell_getElmDscrFromLibrary(MSElementDescrH out, MSElementDescrH tags, WCharCP cellName, DgnFileP library,
                                           DPoint3d const* origin, DPoint3d const* scale, RotMatrix const* rotation,
                                           int graphicGroup, int shared, bool trueScale, DgnModelRefP destination) {
  // A null library would make placeExt search by name instead of using the caller's choice, so it
  // is refused here.
  if (!library) return kError;
  return placeExt(Placing{out, tags, cellName, origin, scale, rotation, graphicGroup, shared, false, trueScale, false,
                          destination, false, library});
}

QV_EXPORT int qvCell_extract(DPoint3d* origin, DPoint3d* shape, RotMatrix* rotation, DPoint3d* scale, WCharP name, int nameSize,
                   MSElementCP cell) {
  if (!cell) return kError;
  return mdlCell_extract(origin, shape, rotation, scale, name, nameSize, cell);
}

QV_EXPORT int qvSharedCell_extract(DPoint3d* origin, DPoint3d* shape, RotMatrix* rotation, DPoint3d* scale,
                         SCOverride* overrides, WCharP name, int nameSize, MSElementCP sharedCell,
                         DgnModelRefP modelRef) {
  if (!sharedCell) return kError;
  return mdlSharedCell_extract(origin, shape, rotation, scale, overrides, name, nameSize, sharedCell, modelRef);
}

QV_EXPORT int qvCell_extractName(WCharP name, MSElementCP cell) {
  if (!name || !cell) return kError;
  int s = mdlCell_extractName(name, QVCELL_NAME_SIZE, cell);
  if (s != 0) name[0] = 0;
  return s;
}

QV_EXPORT int qvCell_extractNameA(char* name, MSElementCP cell) {
  if (!name || !cell) return kError;
  WChar wide[QVCELL_NAME_SIZE];
  int s = qvCell_extractName(wide, cell);
  if (s == 0)
    qvTChar_tombs(name, wide, QVCELL_NAME_SIZE);
  else
    name[0] = 0;
  return s;
}

QV_EXPORT bool qvCell_isAnnotationCell(MSElementCP cell) {
  // The type is tested before the flags because the cell_3d fields only have meaning on a cell
  // header.
  return cell && cell->GetType() == MSELM_TYPE_CellHeader && (cell->cell_3d.cellFlags & MSELM_CELL_ANNOTATION) != 0;
}

QV_EXPORT int qvCell_setRange(MSElementDescrP descr, DgnModelRefP modelRef) {
  if (!descr) return 0;
  DPoint3d corners[8];
  if (descr->el.GetType() != MSELM_TYPE_SharedCell) {
    mdlElmdscr_validate(descr, modelRef);
  } else if (mdlSharedCell_extractRangeBlock(corners, &descr->el, modelRef) == 0) {
    // An instance spans its definition's range as the instance places it.
    DRange3d& r = descr->el.hdr.dhdr.range;
    // The range is reset and then grown over all eight corners, since two opposite corners are not
    // enough once the instance is rotated. In plan, a unit square turned 45 degrees about its
    // corner at 0,0 has its opposite corner at 0,1.41; those two alone give no width, while the
    // other two give 1.41. If the corners cannot be read, the old range stays.
    dgnGeom::rangeInit(&r);
    for (DPoint3d const& p : corners) dgnGeom::rangeExtend(&r, p);
  }
  return 0;
}

QV_EXPORT int qvCell_fixv7LevelMask(MSElementDescrP, DgnModelRefP, int) { return kError; }

QV_EXPORT bool qvCell_usesLevel(MSElementDescrCP descr, LevelId levelId) {
  // Levels are numbered from 1 but bits from 0, so level 1 is bit 0 and level 64 is bit 63. Level
  // 0 has no bit and is refused before the subtraction.
  if (!descr || levelId == 0) return false;
  BitMaskP mask = nullptr;
  if (mdlBitMask_create(&mask, false) != 0) return false;
  // The result is stored first so that the mask can be freed before returning. If the levels
  // cannot be collected, the answer is false.
  bool used = mdlElmdscr_getUsedLevels(mask, descr) == 0 && mdlBitMask_testBit(mask, levelId - 1);
  mdlBitMask_free(&mask);
  return used;
}

// --- active parameters ----------------------------------------------------------------------------

QV_EXPORT int qvCell_getActiveCellW(WCharP name) {
  if (!name) return kError;
  return qvParams_getActiveWChar(name, QVCELL_NAME_SIZE, ACTIVEPARAM_CELLNAME);
}

QV_EXPORT int qvCell_getActiveCellA(char* name) {
  if (!name) return kError;
  return qvParams_getActiveChar(name, QVCELL_NAME_SIZE, ACTIVEPARAM_CELLNAME);
}

QV_EXPORT int qvCell_getActiveCellT(WCharP name) { return qvParams_getActiveTChar(name, QVCELL_NAME_SIZE, ACTIVEPARAM_CELLNAME); }

QV_EXPORT bool qvCell_getActiveTrueScaleLock(void) { return tcb_getTrueScaleLock(); }

QV_EXPORT void qvCell_setActiveTrueScaleLock(bool on) { tcb_setTrueScaleLock(on); }

}  // extern "C"
