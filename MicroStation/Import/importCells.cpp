// importCells: the cells of a cell library as Cell features, one per cell model, named by the
// naming rule (0 the default name, 1 the cell name, 2 "cell: description"); with the switches the
// features also test the library (by its attach name) and the library's definition.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importReader.h"
#include "MicroStation/Import/importTexts.h"
#include "host/cell/mdlCell.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::put;

extern "C" {

// Turns cell libraries into Cell features of the loaded tree, under the selected feature: one for
// each cell model, or one for a library as a whole. The key-in first tries its argument as a file
// and otherwise asks for a list of files and two sets of options, which decide the way used for
// all of them. Both ways fill a zeroed scratch feature, add it to the tree and, for default
// naming, write the generated name into the added feature afterwards. One library read with status
// 0 is enough for the key-in to mark the table modified.
QV_EXPORT int fDesign_readCellLibrary(DICTIONARY_SETTINGS* settings, WCharCP path, int parentId, int,
                                      bool matchLibrary, int naming, bool matchDefinition) {
  if (!settings || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    DgnFileP library = mdlCell_getLibraryObject(path);
    if (!library) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, T::kCellLibraryInvalid,
                               T::kCellLibraryProduct, path);
      return kError;
    }
    QVLIB_SYMBOLOGYFEATURE* tree = importReader::loadedTree();
    WChar attach[MAXFILELENGTH] = {};
    comSymb_getCellLibAttachName(attach, path);
    const std::string attachName = rt::toUtf8(attach);
    // One scratch feature serves all cells and is freed by mdlFree on every way out, matching the
    // mdlCalloc that made it.
    std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> scratch(
        static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
    int read = 0;
    // A missing tree or scratch feature skips the loop, so read stays 0 and the result is kError.
    for (size_t i = 0; tree && scratch && i < library->GetModelCount(); ++i) {
      ModelIndexItem* item = library->GetModelItemByIndex(i);
      if (!item || !item->IsCell()) continue;
      // Without this the switches and texts of the previous cell would carry over, such as
      // cellKindOn from a point cell to one of another type.
      std::memset(scratch.get(), 0, sizeof(QVLIB_SYMBOLOGYFEATURE));
      QVLIB_SYMBOLOGYDIALOG& o = scratch->options;
      o.featureType = FEATURE_TYPE_Cell;
      o.symbology.elementType = 2;
      const std::string name = rt::toUtf8(item->GetName() ? item->GetName() : u"");
      const std::string description = rt::toUtf8(item->GetDescription() ? item->GetDescription() : u"");
      uint32_t flags = 0;
      if (naming == 1) {
        put(o.name, name);
      } else if (naming == 2) {
        char both[512];
        std::snprintf(both, sizeof both, T::kCellNameAndDescription, name.c_str(), description.c_str());
        // An empty description falls back to the cell name alone, so no separator is left hanging
        // after it. The combined text is cut at 511 bytes by the buffer.
        put(o.name, description.empty() ? name : std::string(both));
      } else {
        flags = FEATURE_FLAG_AutoName;
      }
      o.switches.cellNameOn = 1;
      o.selectCellRegex = 0;
      put(o.symbology.cellName, name);
      put(o.description, description);
      // graphicCell is 0 for a point cell, the same as its zeroed state, so cellKindOn is what
      // makes that 0 count as a value. Other cell types leave both untouched.
      if (item->GetCellType() == DgnCellType_Graphic || item->GetCellType() == DgnCellType_Point) {
        o.switches.cellKindOn = 1;
        o.symbology.graphicCell = item->GetCellType() == DgnCellType_Point ? 0 : 1;
      }
      if (matchLibrary) {
        o.switches.cellLibraryOn = 1;
        put(o.symbology.cellLibrary, attachName);
      }
      if (matchDefinition) o.switches.libraryDateOn = o.switches.libraryChecksumOn = 1;
      scratch->flags = flags;
      feature_setDefaultOptions(scratch.get(), false, naming == 0, false, true, false, true);
      QVLIB_SYMBOLOGYFEATURE* f = feature_addNew(tree, &o, parentId, flags);
      // The default name is worked out from the feature as added to the tree, not from the scratch
      // copy, and is written straight into it.
      if (f && naming == 0) {
        char autoName[FEATUREDEFAULTS_NAME_WORK + 1] = {};
        featureDefaults_getNameA(f, autoName, false);
        put(f->options.name, autoName);
      }
      featureTable_addListIds(tree);
      ++read;
    }
    featureTable_initialise();
    // A library that opens but holds no cell models counts as a failure, which sends the key-in on
    // to the file chooser.
    return read > 0 ? 0 : kError;
  });
}

}  // extern "C"

extern "C" {

// Adds one feature that stands for the whole library. pathChoice goes in and out: negative means
// not asked yet, 0 the short name, another value from 0 up the full path. Passing the same
// variable for each library keeps the question to once an import; with null the question is put on
// each call that needs it.
QV_EXPORT int fDesign_addCellLibraryFeature(WCharCP path, int parentId, bool nameByLibrary, bool matchLibrary,
                                            bool matchDefinition, int* pathChoice) {
  if (!path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    WChar attach[MAXFILELENGTH] = {};
    comSymb_getCellLibAttachName(attach, path);
    std::u16string name = attach;
    if (name.empty()) return kError;
    const std::u16string full = path;
    const size_t slash = full.find_last_of(u"/\\");
    const std::u16string fileName = slash == std::u16string::npos ? full : full.substr(slash + 1);
    // An attach name equal to the path given is the sign that no shorter name was found. For
    // "C:/lib/doors.cel" an attach name of "doors.cel" skips the question.
    if (name == full) {
      // Not on the cell search path: the short name or the full path, asked once an import.
      int choice = pathChoice && *pathChoice >= 0 ? *pathChoice : -1;
      if (choice < 0) {
        WChar message[2048] = {};
        rt_swprintf(message, 2048, T::kCellLibraryNotOnPath, path);
        // The dialog reads and writes choice, so the -1 for "not asked" must become a real button
        // first; 0 preselects the short name.
        choice = 0;
        if (qvDialogMsgBox_radioOKCancel(&choice, nullptr, T::kCellLibraryImportTitle, message, T::kCellLibraryShortName,
                                         T::kCellLibraryFullPath, nullptr, nullptr, nullptr, 0) != ACTIONBUTTON_OK) {
          // The marker lets the caller tell a cancel, which ends the import, from an ordinary
          // failure, after which it goes on to the next library.
          if (pathChoice) *pathChoice = kPathQuestionCancelled;
          return kError;
        }
        if (pathChoice) *pathChoice = choice;
      }
      // Choice 0 tests for "doors.cel"; otherwise name keeps the full "C:/lib/doors.cel".
      if (choice == 0) name = fileName;
    }
    std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> scratch(
        static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
    QVLIB_SYMBOLOGYFEATURE* tree = importReader::loadedTree();
    if (!scratch || !tree) return kError;
    QVLIB_SYMBOLOGYDIALOG& o = scratch->options;
    o.featureType = FEATURE_TYPE_Cell;
    o.symbology.elementType = 2;
    const uint32_t flags = nameByLibrary ? 0u : uint32_t(FEATURE_FLAG_AutoName);
    scratch->flags = flags;
    feature_setDefaultOptions(scratch.get(), false, !nameByLibrary, false, true, false, true);
    // Taken from the file name rather than the attach name, so the answer to the path question
    // does not change the feature's name.
    if (nameByLibrary) put(o.name, importReader::baseName(fileName));
    if (matchLibrary) {
      o.switches.cellLibraryOn = 1;
      put(o.symbology.cellLibrary, rt::toUtf8(name));
    }
    if (matchDefinition) o.switches.libraryDateOn = o.switches.libraryChecksumOn = 1;
    o.cellChooser = 2;
    // The key-in is built from the options, so it has to come after the switches and library name
    // are set and before the feature is added from them.
    featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
    QVLIB_SYMBOLOGYFEATURE* f = feature_addNew(tree, &o, parentId, flags);
    if (f && !nameByLibrary) {
      char autoName[FEATUREDEFAULTS_NAME_WORK + 1] = {};
      featureDefaults_getNameA(f, autoName, false);
      put(f->options.name, autoName);
    }
    featureTable_addListIds(tree);
    return f ? 0 : kError;
  });
}

}  // extern "C"

namespace {

// The libraries chosen in the file-list editor, the method and naming questions; a feature per
// cell or per library of each. 0 when some library added features; 32768 when nothing was
// chosen, a question was cancelled (which ends the import) or no library was read.
int chooseAndRead(int parent) {
  const std::vector<std::u16string> libraries = importReader::chooseFiles(
      importReader::firstFolderOf(T::kCellVariable).c_str(), T::kCellListFilter, T::kCellImportTitle, T::kCellListTitle);
  if (libraries.empty()) return kError;
  // Button 0 is per cell and 1 per library, so the dialog opens on per library with the library
  // test ticked.
  int method = 1, matchLibrary = 1;
  if (qvDialogMsgBox_radioOKCancel(&method, &matchLibrary, T::kCellOptionsTitle, T::kCellOptionsQuestion,
                                   T::kCellPerCell, T::kCellPerLibrary, nullptr, nullptr, T::kCellMatchLibrary,
                                   0) != ACTIONBUTTON_OK)
    return kError;
  // The answer is the button's index: per cell it is the naming rule 0 to 2 itself; per library
  // there is no third button, and 1 means named by the library.
  int naming = 0, matchDefinition = 0;
  const bool perLibrary = method == 1;
  if (qvDialogMsgBox_radioOKCancel(&naming, &matchDefinition, T::kCellNamingTitle,
                                   perLibrary ? T::kLibraryNamingQuestion : T::kCellNamingQuestion,
                                   T::kCellNamingDefault, perLibrary ? T::kLibraryNamingName : T::kCellNamingName,
                                   perLibrary ? nullptr : T::kCellNamingBoth, nullptr, T::kCellMatchDefinition,
                                   0) != ACTIONBUTTON_OK)
    return kError;
  // Starts as a failure and is only ever turned to 0, so with three libraries of which the second
  // fails the import still succeeds.
  int status = kError;
  int pathChoice = -1;  // asked once an import
  for (std::u16string const& library : libraries) {
    fileCSV_setLastImportedFile(library.c_str());
    const int read = perLibrary ? fDesign_addCellLibraryFeature(library.c_str(), parent, naming == 1, matchLibrary != 0,
                                                                matchDefinition != 0, &pathChoice)
                                : fDesign_readCellLibrary(&gSettings, library.c_str(), parent, 0, matchLibrary != 0,
                                                          naming, matchDefinition != 0);
    if (read == 0) status = 0;
    // Status is kept: if the first library was added and the question is cancelled at the second,
    // the result is still 0 and the table gets marked modified.
    if (pathChoice == kPathQuestionCancelled) break;  // ends the whole import
  }
  return status;
}

}  // namespace

extern "C" {

QV_EXPORT void fDesign_importCellLibraryKeyin(WCharCP unparsed) {
  rt::guarded<int>(kError, [&] {
    if (!fileCSV::mayEditFeatures() || dialog_checkIfReadOnly()) return kError;
    const int parent = importReader::selectedId();
    const std::u16string argument = fileCSV::trimmedArgument(unparsed);
    WChar found[MAXFILELENGTH] = {};
    int status = kError;
    // A file named on the key-in is read without questions: a feature per cell, default names, and
    // no test of the library or its definition.
    if (!argument.empty() && qvFile_find(found, argument.c_str(), nullptr, nullptr) == 0)
      status = fDesign_readCellLibrary(&gSettings, found, parent, 0, false, 0, false);
    // Reached with no argument, with a file that was not found, and also with one that was found
    // but gave no cells.
    if (status != 0) status = chooseAndRead(parent);
    if (status == 0) importReader::markModified(parent);
    ftm_runConformInitialise(nullptr);
    dialog_refreshAllFeatureListBoxes();
    return status;
  });
}

}  // extern "C"
