// ftmOpenTables: choosing and opening feature tables. The manager's table list is filled from the
// store for the duration of one selection; the selection step picks tables automatically (the
// design's branding, the user's locked tables, a store of one table, the tables already open) or
// through the manager dialog; the chosen tables are then opened into the loaded dictionary.
//
// Design notes:
// - The opened-tables list is the feature model's loaded-table list and the loaded tree its chain
//   of table roots. A selection builds a new list: an entry whose modified stamp is unchanged and
//   whose root holds features keeps that root; a changed or empty one is loaded again; roots of
//   tables no longer chosen are dropped. The new list then replaces the old one.
// - The manager's table list (ftm_getManagerTableList) exists only while a selection runs; the
//   dialog and its commands rebuild it in place.
// - A failed load stops the loop; the tables opened before it stay open and the tree is tidied.
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmManagerInternal.h"
#include "MicroStation/Manager/brandingRules.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Tools/toolsHide.h"
#include "MicroStation/Tools/toolsSuggest.h"
#include "MicroStation/Tools/toolsSuggestDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvData/dgnData.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"

namespace {

using qv::kError;
namespace T = ftmText;

constexpr size_t kSelectionChars = 512;
constexpr size_t kOpenedTextChars = 511;

std::u16string text(WCharCP t) { return t ? std::u16string(t) : std::u16string(); }
uint32_t privileges() { return gSettings.currentUser.ulPrivileges; }
bool has(uint32_t bit) { return (privileges() & bit) != 0; }

struct ManagerState {
  QVLIB_LINKEDLISTNODE* tableList = nullptr;
  bool manageMode = false;
  bool zurezuMode = false;
  std::u16string title;
} gState;
FtmDialogRunner gRunner = nullptr;  // constant-initialised: the dialog hands it over at load

template <typename F>
void forEachEntry(QVLIB_LINKEDLISTNODE* list, F f) {
  if (!list) return;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next)
    if (n->data) f(*static_cast<FeatureTableEntry*>(n->data));
}

bool isMember(std::u16string const& list, std::u16string const& name, WCharCP separators = u",") {
  return !list.empty() && qvStringAsList_isMember(list.c_str(), name.c_str(), separators, u" ", true);
}

bool isZurezu(FeatureTableEntry const& e) {
  const std::u16string z = rt::fromLocale(e.zurezuText);
  if (z.size() >= 11 && !rt_wcsicmp(z.substr(0, 11).c_str(), T::kZurezuPrefix)) return true;
  return !rt_wcsicmp(z.c_str(), T::kZurezuPlain);
}

void freeTexts(std::initializer_list<WCharP> texts) {
  for (WCharP t : texts) dlmSystem_mdlFree(t);
}

// Offers the review of suggested features to an editor of feature tables while the store holds
// suggestions and the user has not turned the question off ("Do not ask me again.").
void offerReviewOfSuggestions() {
  auto& disabled = gSettings.tools.Prompts.Disabled.SuggestedFeatures;
  if (!has(USERPRIV_EditFeatureTables) || disabled) return;
  if (!ftmIO_findTable(T::kSuggestedTable, true) || ftm_getNumTableRows(T::kSuggestedTable) <= 0) return;
  int toggle = 0;
  const int answer = qvDialogMsgBox_promptOKCancel(&toggle, T::kReviewSuggestedTitle, T::kReviewSuggestedText,
                                                   T::kDoNotAskAgain, nullptr, nullptr, T::kReviewSuggestedPromptId);
  if (toggle) disabled = 1;
  if (answer == ACTIONBUTTON_OK) toolsSuggestFeature_openReview(u"");
}

}  // namespace

QV_EXPORT int ftm_readBranding(FtmBranding* out) {
  if (!out) return kError;
  *out = FtmBranding{};
  WCharP standard = nullptr, discipline = nullptr, database = nullptr, names = nullptr, versions = nullptr,
         modified = nullptr, checksums = nullptr;
  const int status = dgnData_readDisciplineFromDGN(mdlModelRef_getActive(), &standard, &discipline, &database, &names,
                                                   &versions, &modified, &checksums, nullptr);
  if (status == 0 && names && *names) {
    out->branded = true;
    out->standard = text(standard);
    out->discipline = text(discipline);
    out->database = text(database);
    out->tableNames = text(names);
  }
  freeTexts({standard, discipline, database, names, versions, modified, checksums});
  return out->branded ? 0 : kError;
}

extern "C" {

QV_EXPORT QVLIB_LINKEDLISTNODE* ftm_getManagerTableList(void) { return gState.tableList; }
QV_EXPORT bool ftmDialog_isManageMode(void) { return gState.manageMode; }
QV_EXPORT WCharCP ftmDialog_getTitle(void) { return gState.title.c_str(); }
QV_EXPORT bool ftm_isZurezuMode(void) { return gState.zurezuMode; }
QV_EXPORT FtmDialogRunner ftmDialog_setRunner(FtmDialogRunner runner) {
  handOver_record(__func__);
  FtmDialogRunner old = gRunner;
  gRunner = runner;
  return old;
}

QV_EXPORT int ftmDialog_open(WCharCP title, bool manageMode, bool autoSelect, bool noAutoBrand, bool* opened) {
  return rt::guarded(int(ACTIONBUTTON_CANCEL), [&]() -> int {
    gState.manageMode = manageMode;
    if (opened) *opened = false;
    auto& ftm = gSettings.dialog.ftm;
    QVLIB_LINKEDLISTNODE* list = gState.tableList;
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    const bool treeLoaded = model->loadedTree && !featureTable_isEmpty(model->loadedTree);
    FtmBranding brand;
    ftm_readBranding(&brand);
    const std::u16string store = brand.database.empty() ? (brand.discipline.empty() ? u"" : T::kStoreDiscipline)
                                                         : T::kStoreDatabase;
    const std::u16string storeName = brand.database.empty() ? brand.discipline : brand.database;
    const size_t brandedCount = brand.branded ? ftmManager::splitNames(brand.tableNames).size() : 0;
    const std::u16string allowed = rt::fromLocale(gSettings.config.cAllowedTableNamesP);
    const std::u16string locked = rt::fromLocale(gSettings.currentUser.cLockedFeatureTablesA);
    const bool lockedOnly = has(USERPRIV_LockFeatureTables) && !has(USERPRIV_AddFeatureTables);
    const bool tryAuto = !manageMode && autoSelect &&
                         ((brand.branded && !gSettings.config.bBrandingDisableAutoload) || ftm.iNumTables == 1 ||
                          lockedOnly || (treeLoaded && !gSettings.tools.Prompts.Disabled.ConfirmFeatureTables));
    if (tryAuto && list) {
      ftm.iNumSelected = 0;
      int total = 0, brandedAllowed = 0, brandedNotAllowed = 0, lockedAllowed = 0, lockedNotAllowed = 0;
      std::u16string selection;
      const std::u16string opened = rt::fromLocale(gSettings.dialog.feature.cLastShortNameListA);
      for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) {
        auto* e = static_cast<FeatureTableEntry*>(n->data);
        if (!e) continue;
        const std::u16string name = rt::fromLocale(e->name);
        const bool isAllowed = allowed.empty() || isMember(allowed, name);
        bool choose = false, excluded = false;
        if (brand.branded) {
          if (isMember(brand.tableNames, name)) {
            (isAllowed ? brandedAllowed : brandedNotAllowed)++;
            choose = isAllowed;
          } else {
            e->selectedMark = 0;
            excluded = true;
          }
        }
        if (e->lockedMark) {
          (isAllowed ? lockedAllowed : lockedNotAllowed)++;
          choose = choose || isAllowed;
        }
        bool select = choose || (ftm.iNumTables == 1 && isAllowed);
        if (!select)
          select = treeLoaded && isAllowed && !excluded && ftm_findTableByName(model->loadedTables, name.c_str());
        e->selectedMark = select ? 1 : 0;
        if (!select) continue;
        total += e->featureCount;
        ftm.iNumSelected++;
        if (selection.size() + name.size() + 1 < kSelectionChars) selection += (selection.empty() ? u"" : u",") + name;
      }
      bool accept = false;
      if (brandedNotAllowed > 0) {
        errorMsg_logMessageV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true, T::kBrandedNotAllowed,
                             brand.tableNames.c_str(), store.c_str(), storeName.c_str(), allowed.c_str());
      } else if (brand.branded && size_t(brandedAllowed) != brandedCount) {
        errorMsg_logMessageV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true, T::kBrandedMissing,
                             brand.tableNames.c_str(), store.c_str(), storeName.c_str());
      } else if (lockedNotAllowed > 0) {
        errorMsg_logMessageV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true, T::kLockedNotAllowed,
                             allowed.c_str(), locked.c_str());
      } else {
        accept = lockedAllowed > 0 || brandedAllowed > 0 || ftm.iNumTables == 1 || (treeLoaded && ftm.iNumSelected > 0);
      }
      if (accept) {
        const std::string cut = hostText::toLocale(ftmManager::cutAtComma(selection, 64));
        std::snprintf(ftm.selected.cShortNameA, 64, "%s", cut.c_str());
        ftm.selected.iNumFeatures = total;
        return ACTIONBUTTON_OK;
      }
    }
    // The manager dialog.
    gState.title = title && *title ? std::u16string(title).substr(0, 63) : std::u16string();
    int answer = ACTIONBUTTON_CANCEL;
    if (!gRunner || gRunner(&answer) != 0) return ACTIONBUTTON_CANCEL;
    if (opened) *opened = true;
    if (answer != ACTIONBUTTON_OK) return ACTIONBUTTON_CANCEL;
    if (gSettings.config.bBrandingAuto && has(USERPRIV_BrandNewFile) && ftm.biAutoBrand && !noAutoBrand) {
      std::u16string notAllowed;
      forEachEntry(list, [&](FeatureTableEntry& e) {
        if (e.selectedMark && !allowed.empty() && !isMember(allowed, rt::fromLocale(e.name))) notAllowed += rt::fromLocale(e.name) + u"\n";
      });
      auto const& login = gSettings.login;
      if (!notAllowed.empty()) {
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kAutoBrandSkipped,
                             notAllowed.c_str());
      } else if (brand.branded) {
        if (has(USERPRIV_ModifyBranding)) {
          (void)ftm_unbrandAll();  // it names a missing privilege
          // It names a missing privilege.
          (void)ftm_brandSelected(list, login.cStandardA, login.cDatabaseNameA, login.Discipline, true);
        }
      } else {
        // It names a missing privilege.
        (void)ftm_brandSelected(list, login.cStandardA, login.cDatabaseNameA, login.Discipline, true);
      }
    }
    return ACTIONBUTTON_OK;
  });
}

QV_EXPORT int ftm_checkFeatureTable(WCharCP title, bool manageMode, bool autoSelect, bool importOptionA, bool importOptionB,
                          bool brandingOption, bool offerSuggestionReview, bool includeLocked, bool noAutoBrand) {
  return rt::guarded(kError, [&]() -> int {
    // The model's branding may switch the standard, discipline or database first; a branding
    // that cannot be used leaves the choice to the user.
    bool failed = false;
    // A load that failed without a word is a failure too: the tables are not chosen for the user.
    if (branding_loadFromModel(mdlModelRef_getActive(), brandingOption, true, importOptionA, &failed) != 0)
      failed = true;
    if (failed) autoSelect = false;
    if (offerSuggestionReview) offerReviewOfSuggestions();
    auto const& login = gSettings.login;
    auto& ftm = gSettings.dialog.ftm;
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    const bool zurezuSupport = gSettings.config.bSupportZurezu != 0;
    const std::u16string database = rt::fromLocale(login.cDatabaseNameA), discipline = rt::fromLocale(login.Discipline);
    const std::u16string locked = rt::fromLocale(gSettings.currentUser.cLockedFeatureTablesA);

    QVLIB_LINKEDLISTNODE* newOpened = ftm_createTableList();
    qvList_destroy(&gState.tableList);
    gState.tableList = ftm_createTableList();
    if (!newOpened || !gState.tableList) {
      qvList_destroy(&newOpened);
      return 0;
    }
    // An unreadable store leaves the list empty, which the dialog shows.
    (void)ftm_readFeatureTableList(gState.tableList, &ftm.iNumTables, locked.c_str(), database.c_str(),
                                   rt::fromLocale(gSettings.config.cFiledsnDirP).c_str(), discipline.c_str(),
                                   rt::fromLocale(gSettings.config.cDisallowedTableNamesP).c_str());
    if (!model->loadedTables) {
      model->loadedTables = ftm_createTableList();
      featureTable_destroyList(&model->loadedTree);
      draftDialog_close(nullptr, false);
    }

    int result = 0;
    bool opened = false;
    if (ftmDialog_open(title && *title ? title : T::kSelectTablesTitle, manageMode, autoSelect, noAutoBrand,
                       &opened) != ACTIONBUTTON_OK) {
      qvList_destroy(&newOpened);
      qvList_destroy(&gState.tableList);
      return kError;
    }

    std::u16string openedText;
    int sortMode = 0;
    for (QVLIB_LINKEDLISTNODE* n = gState.tableList->next; n; n = n->next) {
      auto* entry = static_cast<FeatureTableEntry*>(n->data);
      if (!entry) continue;
      if (!(entry->selectedMark || (entry->lockedMark && includeLocked && has(USERPRIV_LockFeatureTables)))) continue;
      const std::u16string name = rt::fromLocale(entry->name);
      FeatureTableEntry copy = *entry;
      bool load = true;
      if (FeatureTableEntry* old = ftm_findTableByName(model->loadedTables, name.c_str())) {
        if (std::strcmp(old->modified, entry->modified) == 0 && old->root && !featureTable_isEmpty(old->root)) {
          copy = *old;  // unchanged and loaded: the root is kept
          load = false;
        } else if (old->root) {
          featureTable_destroyChain(&model->loadedTree, old->root);
          old->root = nullptr;
        }
      }
      if (load) {
        if (int status = featureTable_importTable(entry, &model->loadedTree, database.c_str(), discipline.c_str(),
                                                  login.Type, importOptionA, importOptionB)) {
          result = status;
          break;
        }
        copy = *entry;
      }
      if (sortMode == 0 && gSettings.config.bDraftMenusOrderbydescription) {
        bool all = true;
        for (QVLIB_SYMBOLOGYFEATURE* r = model->loadedTree; r; r = r->next) all = all && r->options.description[0];
        if (all) sortMode = FEATURE_SORT_Description;
      }
      featureTable_sortSiblings(model->loadedTree, sortMode);
      while (model->loadedTree && model->loadedTree->prev) model->loadedTree = model->loadedTree->prev;
      copy.selectedMark = 1;  // an opened table counts as selected (branding takes the selected ones)
      qvList_insertAfterMemberIndex(newOpened, -1, 1, &copy);
      openedText += (openedText.empty() ? u"" : u",") + name;
    }

    toolsHide_unusedOff();
    // Roots of tables no longer chosen go.
    for (QVLIB_SYMBOLOGYFEATURE* r = model->loadedTree; r;) {
      QVLIB_SYMBOLOGYFEATURE* next = r->next;
      if (!ftm_findTableByName(newOpened, rt::fromLocale(r->options.name).c_str())) featureTable_destroyChain(&model->loadedTree, r);
      r = next;
    }
    feature_promptMultiDeleteFlag(0, true);
    if (model->loadedTree) featureList_deleteAndClearByFlag(model->loadedTree, 0x20 | 0x800);
    const std::string last = hostText::toLocale(openedText.substr(0, kOpenedTextChars));
    std::snprintf(gSettings.dialog.feature.cLastShortNameListA, kOpenedTextChars + 1, "%s", last.c_str());
    qvList_destroy(&model->loadedTables);
    model->loadedTables = newOpened;
    if (model->loadedTree) ftm_resetFeaturesTablePtrs(model->loadedTree, model->loadedTables);

    if (zurezuSupport) {
      int zurezu = 0, plain = 0;
      forEachEntry(model->loadedTables, [&](FeatureTableEntry& e) { (isZurezu(e) ? zurezu : plain)++; });
      if (plain == 0) {
        gState.zurezuMode = true;
      } else if (zurezu == 0) {
        gState.zurezuMode = false;
      } else {
        errorMsg_logMessage(T::kZurezuMix, DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, true);
        result = kError;
      }
    }

    // The suggestions: out of the tree while the manager edits the tables, else loaded again
    // (only the user's own unless every user's are to be shown).
    if (manageMode && !autoSelect)
      toolsSuggestFeature_unload(&model->loadedTree);
    else if (QVLIB_SYMBOLOGYFEATURE* suggestions =
                 toolsSuggestFeature_reloadIfRequired(&model->loadedTree, !gSettings.config.bFeaturesShowsuggested);
             suggestions && !suggestions->parent && !suggestions->prev && model->loadedTree != suggestions)
      featureTable_destroyList(&suggestions);  // handed back unlinked: no suggestions to show

    draft_initialise();
    featureTable_initialise();
    reportDialog_initialise(false);
    ftm_runConformInitialise(openedText.c_str());
    qvList_destroy(&gState.tableList);
    return result;
  });
}

QV_EXPORT int ftm_checkDesignBranding(void) {
  FtmBranding brand;
  if (ftm_readBranding(&brand) != 0 || gSettings.config.bBrandingDisableAutoload) return 0;
  return ftm_checkFeatureTable(nullptr, false, true, true, true, true, false, true, true) == 0 ? 1 : 0;
}

}  // extern "C"
