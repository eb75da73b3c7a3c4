// importLevels: the levels of DGN libraries as features: a folder per library named after the
// file, in it a feature per level with the level test on (and ByLevel colour, style and weight
// when asked). A level that a feature of the loaded tree already tests (same level name, same
// feature type) adds nothing; the library's folder is added all the same.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/FTE/ftm.h"
#include "MicroStation/Features/featureDefaults.h"
#include "MicroStation/Features/featureKeyin.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/dgn/mdlLevel.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvWorkDgn.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::put;

namespace {

bool sameNoCase(const char* a, const char* b) {
  const std::string_view x(a), y(b);
  return x.size() == y.size() && importReader::startsNoCase(x, y);
}

// A feature (no group) of the tree testing the level with that feature type.
bool tested(QVLIB_SYMBOLOGYFEATURE* r, const char* level, int type) {
  for (; r; r = r->next) {
    if (!feature_isGroup(r) && r->options.switches.levelOn && r->options.featureType == type &&
        sameNoCase(r->options.symbology.levelName, level))
      return true;
    if (tested(r->firstChild, level, type)) return true;
  }
  return false;
}

int readLevels(WCharCP path, int target, void*) {
  const int status = fDesign_readDgnlibLevels(path, &gSettings, target);
  if (status == 0) {
    importReader::clearSelected(importReader::loadedTree());
    featureTable_initialise();
  }
  return status;
}

}  // namespace

extern "C" {

QV_EXPORT int fDesign_readDgnlibLevels(WCharCP path, DICTIONARY_SETTINGS* settings, int parentId) {
  if (!path || !path[0] || !settings) return kError;
  return rt::guarded<int>(kError, [&] {
    DgnModelRefP model = nullptr;
    const int opened = qvWorkDgn_openFile(&model, nullptr, nullptr, nullptr, path, nullptr, true);
    if (opened != 0 || !model) return opened != 0 ? opened : kError;
    auto const& d = settings->dialog.importDialog.dgnlib;
    QVLIB_SYMBOLOGYFEATURE* tree = importReader::loadedTree();
    QVLIB_SYMBOLOGYDIALOG folder{};
    put(folder.name, importReader::baseName(path));
    QVLIB_SYMBOLOGYFEATURE* added = feature_addNew(tree, &folder, parentId, FEATURE_FLAG_Group | FEATURE_FLAG_Open);
    std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> scratch(
        static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
    LevelIteratorP it = mdlLevelIterator_create(model);
    for (LevelId id = it ? mdlLevelIterator_getFirst(it) : 0; added && scratch && id != 0;
         id = mdlLevelIterator_getNext(it)) {
      WChar name[512] = {}, description[512] = {};
      if (mdlLevel_getName(name, 512, model, id) != 0 || !name[0]) continue;
      mdlLevel_getDescription(description, 512, model, id);
      std::memset(scratch.get(), 0, sizeof(QVLIB_SYMBOLOGYFEATURE));
      QVLIB_SYMBOLOGYDIALOG& o = scratch->options;
      o.featureType = d.iDefaultFeatureType;
      o.switches.levelOn = 1;
      const std::string level = rt::toUtf8(name), text = rt::toUtf8(description);
      put(o.symbology.levelName, level);
      uint32_t flags = FEATURE_FLAG_Selected;
      if (d.iDefaultFeatureName == 0) flags |= FEATURE_FLAG_AutoName;
      else put(o.name, d.iDefaultFeatureName == 2 && !text.empty() ? text : level);
      if (!(d.iDefaultFeatureName == 2 && !text.empty())) put(o.description, text);
      if (d.biByLevelColour) o.switches.colourOn = 1, o.symbology.colour = -1;
      if (d.biByLevelStyle) o.switches.styleOn = 1, put(o.symbology.lineStyle, T::kByLevel);
      if (d.biByLevelWeight) o.switches.weightOn = 1, o.symbology.weight = -1;
      if (tested(tree, o.symbology.levelName, o.featureType)) continue;
      scratch->flags = flags;
      feature_setDefaultOptions(scratch.get(), false, d.iDefaultFeatureName == 0, false, true, false, true);
      QVLIB_SYMBOLOGYFEATURE* f = feature_addNew(tree, &o, added->id, flags);
      if (f && d.iDefaultFeatureName == 0) {
        char autoName[FEATUREDEFAULTS_NAME_WORK + 1] = {};
        featureDefaults_getNameA(f, autoName, false);
        put(f->options.name, autoName);
      }
      featureTable_addListIds(tree);
    }
    mdlLevelIterator_free(&it);
    qvWorkDgn_closeFile(nullptr, model);
    return 0;
  });
}

QV_EXPORT void fDesign_importDgnlibLevelsKeyin(WCharCP unparsed) {
  rt::guarded<int>(kError, [&] {
    if (!fileCSV::mayEditFeatures() || dialog_checkIfReadOnly()) return kError;
    const FileImporterKeyin importer{T::kDgnlibFilter, T::kDgnlibTitle, T::kDgnlibHistory, nullptr,
                                     [](WCharCP path, int target, void*) {
                                       int action = 0;
                                       if (mdlDialog_openModal(&action, nullptr, FILEHOOKS_DgnlibDialogId) != 0 ||
                                           action != ACTIONBUTTON_OK_CODE)
                                         return kError;
                                       return readLevels(path, target, nullptr);
                                     },
                                     nullptr};
    return file_runImporterKeyin(unparsed, &importer);
  });
}

}  // extern "C"
