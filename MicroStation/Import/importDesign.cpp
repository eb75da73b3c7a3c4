// importDesign: every distinct symbology of a design file that no feature matches yet becomes a
// feature under the editor's selection. Each new feature is in the tree at once, so later
// elements of the same symbology match it and a second import of the file adds nothing. An ASCII
// DXF file is read the same way: the host opens it as a work file of levels (its layers) and
// elements with their symbology; DWG and binary DXF files are refused.
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvWorkDgn.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;

namespace {

int readDesign(WCharCP path, int, void*) { return fDesign_readDesignFile(&gSettings, path); }

// Tells why the file did not open: a DWG or binary DXF file by its kind, a malformed DXF file with
// the host's reason, anything else as no valid design file.
void refuseDesign(WCharCP path, int status) {
  if (status == DGN_FILE_DWG || status == DGN_FILE_DXF_BINARY) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning,
                             status == DGN_FILE_DWG ? T::kDesignDwg : T::kDesignBinaryDxf, path);
  } else if (status == DGN_FILE_DXF_DAMAGED) {
    WChar reason[512];
    if (mdlWorkDgn_getOpenFailure(reason, 512) != 0) reason[0] = 0;
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, T::kDesignBadDxf, path, reason);
  } else {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, T::kDesignInvalid, path);
  }
}

}  // namespace

extern "C" {

QV_EXPORT int fDesign_readDesignFile(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    DgnModelRefP model = nullptr;
    const int opened = qvWorkDgn_openFile(&model, nullptr, nullptr, nullptr, path, nullptr, true);
    if (opened != 0 || !model) {
      refuseDesign(path, opened);
      return kError;
    }
    QVLIB_SYMBOLOGYFEATURE* tree = importReader::loadedTree();
    const int target = importReader::selectedId();
    auto const& scale = gSettings.tools.ToolsDrawingScale;
    const std::u16string multi = rt::fromUtf8(scale.MultiScales);
    const bool ranges = gSettings.dialog.feature.scanType.iAllowRanges != 0;
    std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> scratch(
        static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
    std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> symbology(new QVLIB_ELEMENTSYMBOLOGY{});
    const UInt32 eof = mdlModelRef_getEof(model);
    for (UInt32 pos = 0; tree && scratch && pos < eof;) {
      MSElementDescrP d = nullptr;
      UInt32 next = pos + 1;
      if (qvWorkDgn_read(&d, pos, nullptr, model, &next, false) == 0 && d) {
        if (qvSymb_elmIsSupported(&d->el, false, pos, model, false)) {
          *symbology = QVLIB_ELEMENTSYMBOLOGY{};
          qvSymb_readFromElement(d, &d->el, pos, model, symbology.get());
          if (!qvSymb_findMatchingFeatureExt(tree, symbology.get(), ranges, scale.UseScale != 0, scale.ActiveScale, 0,
                                             1, scale.MultiScale != 0, multi.c_str(), model)) {
            // The feature holds the unscaled sizes the drawing scale multiplies when matching.
            importReader::scaleBackByDrawingScale(symbology.get());
            if (featureDefine_featureFromSymbology(scratch.get(), symbology.get()) == 0) {
              feature_addNew(tree, &scratch->options, target, scratch->flags & FEATURE_FLAG_AutoName);
              featureTable_addListIds(tree);
            }
          }
        }
        mdlElmdscr_freeAll(&d);
      }
      pos = next > pos ? next : pos + 1;
    }
    qvWorkDgn_closeFile(nullptr, model);
    featureTable_initialise();
    return 0;
  });
}

QV_EXPORT void fDesign_importDesignFileKeyin(WCharCP unparsed) {
  // A file named on the key-in is looked up beside the active design file, and the picker starts
  // there.
  DgnFileP active = mdlModelRef_getDgnFile(mdlModelRef_getActive());
  std::u16string folder = active && active->GetFileName() ? active->GetFileName() : u"";
  const size_t cut = folder.find_last_of(u"/\\");
  folder.resize(cut == std::u16string::npos ? 0 : cut + 1);
  const FileImporterKeyin importer{T::kDesignFilter, T::kDesignTitle, T::kDesignHistory,
                                   folder.empty() ? nullptr : folder.c_str(), readDesign, nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

}  // extern "C"
