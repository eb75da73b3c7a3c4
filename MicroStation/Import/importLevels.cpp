// importLevels: the levels of DGN libraries as features: a folder per library named after the
// file, in it a feature per level with the level test on (and ByLevel colour, style and weight
// when asked). A level that a feature of the loaded tree already tests (same level name, same
// feature type) adds nothing; the library's folder is added all the same.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importReader.h"
#include "MicroStation/Import/importTexts.h"
#include "host/dgn/mdlLevel.h"
#include "host/dialog/FileDialog.h"
#include "host/font/NameListRows.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvWorkDgn.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::put;

namespace {

// The list box joins the chosen entries with this separator and quote, and the counting and token
// calls split them again, so all three must be given the same pair.
constexpr WChar kSelectionSeparator[] = u";";
constexpr WChar kSelectionQuote[] = u"\"";

// The equal lengths turn the prefix test into a whole-name test; without them "Walls" would match
// "Wall".
bool sameNoCase(const char* a, const char* b) {
  const std::string_view x(a), y(b);
  return x.size() == y.size() && importReader::startsNoCase(x, y);
}

// A feature (no group) of the tree testing the level with that feature type.
bool tested(QVLIB_SYMBOLOGYFEATURE* r, const char* level, int type) {
  // Walks the siblings and recurses into each one's children, so a call on the first node covers
  // the whole tree; a null node gives false.
  for (; r; r = r->next) {
    // A group never counts as a match itself, but its children are still searched below. A feature
    // that holds the level name with its level switch off does not count either.
    if (!feature_isGroup(r) && r->options.switches.levelOn && r->options.featureType == type &&
        sameNoCase(r->options.symbology.levelName, level))
      return true;
    if (tested(r->firstChild, level, type)) return true;
  }
  return false;
}

// The active DGN libraries (the entries of MS_DGNLIBLIST) the user selects.
std::vector<std::u16string> selectActive(std::vector<std::u16string> const& active) {
  std::vector<std::u16string> out;
  ListModelP model = mdlListModel_create(1);
  if (!model) return out;
  for (std::u16string const& entry : active) dgnNameList::addRow(model, entry.c_str(), 0);
  WCharP selection = nullptr;
  const int answer = qvDialogMsgBox_listBoxSelectOKCancel(
      &selection, kSelectionSeparator, kSelectionQuote, &model, nullptr, T::kDgnlibActivePrompt, T::kDgnlibActiveTitle,
      nullptr, T::kDgnlibActiveColumn, nullptr, LISTATTR_MULTISELECT, false, nullptr, -1, 0);
  if (answer == ACTIONBUTTON_OK && selection) {
    const int count = qvStringAsList_countMembers(selection, kSelectionSeparator, kSelectionQuote, nullptr, nullptr);
    // Sized for the whole selection plus the terminator, so any single member fits: a selection of
    // 40 characters gives a buffer of 41.
    std::u16string member(std::char_traits<char16_t>::length(selection) + 1, u'\0');
    for (int i = 0; i < count; ++i) {
      std::fill(member.begin(), member.end(), u'\0');
      // An entry that cannot be extracted is skipped and the others are kept.
      if (qvStringAsList_getEntryToken(member.data(), selection, kSelectionSeparator, kSelectionQuote, i) != 0) continue;
      // Going through c_str() cuts the text at its first null, so the unused tail of the buffer
      // does not become part of the path.
      const std::u16string path(member.c_str());
      if (!path.empty()) out.push_back(path);
    }
  }
  // Freed only here, after the paths have been copied into out, and on the cancelled route as
  // well.
  qvStringDynamic_free(&selection);
  mdlListModel_destroy(model, true);
  return out;
}

// The libraries to import: the one the key-in names, else as the user chooses (one picked,
// several from the file-list editor, or some of the active ones). None when cancelled.
std::vector<std::u16string> chooseLibraries(WCharCP unparsed) {
  const std::u16string argument = fileCSV::trimmedArgument(unparsed);
  WChar found[MAXFILELENGTH] = {};
  // An argument the finder cannot resolve is not an error: control falls through to the question
  // below.
  if (!argument.empty() && qvFile_find(found, argument.c_str(), nullptr, nullptr) == 0) return {found};
  int how = 0;
  if (qvDialogMsgBox_radioOKCancel(&how, nullptr, T::kDgnlibOptionsTitle, T::kDgnlibOptionsQuestion,
                                   T::kDgnlibBrowseOne, T::kDgnlibSelectSeveral, T::kDgnlibSelectActive, nullptr,
                                   nullptr, 0) != ACTIONBUTTON_OK)
    return {};
  const std::vector<std::u16string> active = importReader::variableEntries(T::kDgnlibListVariable);
  const std::u16string folder = importReader::firstFolderOf(T::kDgnlibListVariable);
  // An answer of 1 opens the file-list editor and 2 the list of active libraries; anything else
  // goes on to the single-file picker.
  if (how == 1) return importReader::chooseFiles(folder.c_str(), T::kDgnlibListFilter, T::kDgnlibListTitle,
                                                 T::kDgnlibListLabel);
  if (how == 2) return selectActive(active);
  FileOpenParams params{};
  params.openMode = FILEOPEN_MODE_Open;
  const std::u16string_view filters(T::kDgnlibFilter);
  // The default filter is the part of the filter text before its first comma, or the whole text
  // when it has none.
  rt::copyWhole(filters.substr(0, filters.find(u',')), params.defaultFilter, MAXFILELENGTH);
  rt::copyWhole(filters, params.filterString, FILEOPEN_FILTER_LENGTH);
  rt::copyWhole(std::u16string_view(T::kDgnlibTitle), params.title, MAXFILELENGTH);
  // Cut one short of the field's length to leave room for the terminator.
  rt::copyWhole(std::u16string_view(folder).substr(0, MAXFILELENGTH - 1), params.defaultDir, MAXFILELENGTH);
  params.userPrefId = T::kDgnlibHistory;
  WChar chosen[MAXFILELENGTH] = {};
  if (qvDialog_requestSingleFileExt(chosen, &params) != 0 || !chosen[0]) return {};
  return {chosen};
}

}  // namespace

extern "C" {

// Opens the library, adds its folder under parentId, then builds each level's options in one
// scratch feature and adds them to the tree as a new feature. Returns 0 once the library has
// opened and been walked, even if no level was added. Marking the tree modified and refreshing the
// lists are left to the caller.
QV_EXPORT int fDesign_readDgnlibLevels(WCharCP path, DICTIONARY_SETTINGS* settings, int parentId) {
  if (!path || !path[0] || !settings) return kError;
  return rt::guarded<int>(kError, [&] {
    DgnModelRefP model = nullptr;
    const int opened = qvWorkDgn_openFile(&model, nullptr, nullptr, nullptr, path, nullptr, true);
    // An open that reports success but yields no model still has to return non-zero, as the caller
    // takes 0 for success.
    if (opened != 0 || !model) return opened != 0 ? opened : kError;
    auto const& d = settings->dialog.importDialog.dgnlib;
    QVLIB_SYMBOLOGYFEATURE* tree = importReader::loadedTree();
    QVLIB_SYMBOLOGYDIALOG folder{};
    put(folder.name, importReader::baseName(path));
    QVLIB_SYMBOLOGYFEATURE* added = feature_addNew(tree, &folder, parentId, FEATURE_FLAG_Group | FEATURE_FLAG_Open);
    // Zeroed heap memory from the mdl allocator, paired with that allocator's own free, which runs
    // however the lambda is left.
    std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> scratch(
        static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
    LevelIteratorP it = mdlLevelIterator_create(model);
    // A missing iterator gives id 0, and a missing folder or scratch stops the loop before its
    // first pass, so the clean-up below still runs.
    for (LevelId id = it ? mdlLevelIterator_getFirst(it) : 0; added && scratch && id != 0;
         id = mdlLevelIterator_getNext(it)) {
      WChar name[512] = {}, description[512] = {};
      if (mdlLevel_getName(name, 512, model, id) != 0 || !name[0]) continue;
      mdlLevel_getDescription(description, 512, model, id);
      // The scratch is reused, so without this reset the switches and texts of the previous level
      // would carry over.
      std::memset(scratch.get(), 0, sizeof(QVLIB_SYMBOLOGYFEATURE));
      QVLIB_SYMBOLOGYDIALOG& o = scratch->options;
      o.featureType = d.iDefaultFeatureType;
      o.switches.levelOn = 1;
      const std::string level = rt::toUtf8(name), text = rt::toUtf8(description);
      put(o.symbology.levelName, level);
      uint32_t flags = FEATURE_FLAG_Selected;
      // Naming mode 0 leaves the name to be generated after the add, 2 takes the description if
      // there is one, and the rest take the level name. For level "A-WALL" described as "Walls",
      // mode 2 gives the name "Walls" and no description, while mode 1 gives the name "A-WALL" and
      // the description "Walls".
      if (d.iDefaultFeatureName == 0) flags |= FEATURE_FLAG_AutoName;
      else put(o.name, d.iDefaultFeatureName == 2 && !text.empty() ? text : level);
      if (!(d.iDefaultFeatureName == 2 && !text.empty())) put(o.description, text);
      if (d.biByLevelColour) o.switches.colourOn = 1, o.symbology.colour = -1;
      if (d.biByLevelStyle) o.switches.styleOn = 1, put(o.symbology.lineStyle, T::kByLevel);
      if (d.biByLevelWeight) o.switches.weightOn = 1, o.symbology.weight = -1;
      // The search covers the loaded tree with what earlier passes added, so a level shared by two
      // chosen libraries is added from the first one only, unless its feature type differs.
      if (tested(tree, o.symbology.levelName, o.featureType)) continue;
      importReader::scaleBackByDrawingScale(&o.symbology);
      scratch->flags = flags;
      feature_setDefaultOptions(scratch.get(), false, d.iDefaultFeatureName == 0, false, true, false, true);
      QVLIB_SYMBOLOGYFEATURE* f = feature_addNew(tree, &o, added->id, flags);
      // The automatic name is worked out from the feature in the tree, so it can only be set after
      // the add.
      if (f && d.iDefaultFeatureName == 0) {
        char autoName[FEATUREDEFAULTS_NAME_WORK + 1] = {};
        featureDefaults_getNameA(f, autoName, false);
        put(f->options.name, autoName);
      }
      featureTable_addListIds(tree);
    }
    // The iterator walks the model's levels, so it is released before the file is closed.
    mdlLevelIterator_free(&it);
    qvWorkDgn_closeFile(nullptr, model);
    return 0;
  });
}

QV_EXPORT void fDesign_importDgnlibLevelsKeyin(WCharCP unparsed) {
  rt::guarded<int>(kError, [&] {
    if (!fileCSV::mayEditFeatures() || dialog_checkIfReadOnly()) return kError;
    const std::vector<std::u16string> libraries = chooseLibraries(unparsed);
    int status = kError;
    // Starts as cancel, so a dialog that closes without setting an action imports nothing.
    int action = ACTIONBUTTON_CANCEL_CODE;
    if (!libraries.empty() && mdlDialog_openModal(&action, nullptr, FILEHOOKS_DgnlibDialogId) == 0 &&
        action == ACTIONBUTTON_OK_CODE) {
      // Read once before the loop, so the folders of all the libraries go under the same feature.
      const int parent = importReader::selectedId();
      status = 0;
      for (std::u16string const& library : libraries) {
        fileCSV_setLastImportedFile(library.c_str());
        // A failure does not stop the loop, and a later success does not reset the status: if the
        // second of three libraries fails, the third is still read and the result is kError.
        if (fDesign_readDgnlibLevels(library.c_str(), &gSettings, parent) != 0) status = kError;
      }
      if (status == 0) {
        importReader::clearSelected(importReader::loadedTree());
        importReader::markModified(parent);
      }
      // Also runs after a failure, since other libraries may have added features by then.
      featureTable_initialise();
    }
    ftm_runConformInitialise(nullptr);
    dialog_refreshAllFeatureListBoxes();
    return status;
  });
}

}  // extern "C"
