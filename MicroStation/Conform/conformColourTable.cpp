// conformColourTable: the colour-table check, the attach with its remap choice and the remap of
// every model.
//
// The difference count of the attach message covers entries 0 to 254, the same entries the
// remap changes, so a table differing only in entry 253 or 254 is reported too.
#include "MicroStation/Conform/conformColourTable.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/color/mdlColor.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvFileColour.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"

namespace T = conformDialogTexts;

namespace {

// Set while conformKeyin_attachColourTable leaves a sheet and comes back, so that other code can
// tell these model changes from the user's own.
bool gSwitchingModel = false;

bool isSheet(DgnModelRefP model) {
  DgnModelP m = model ? mdlModelRef_getDgnModel(model) : nullptr;
  return m && m->GetModelType() == DgnModelType_Sheet;
}

// A setting that was never filled in may be null; it reads as an empty list.
std::u16string configText(const char* text) { return rt::fromUtf8(text ? text : ""); }

// The members of a ';' list.
std::vector<std::u16string> members(std::u16string const& list) {
  std::vector<std::u16string> out;
  const int n = qvStringAsList_getCount(list.c_str(), u";", u"\"", false);
  for (int i = 0; i < n; ++i) {
    WCharCP start = qvStringAsList_getEntryP(list.c_str(), u";", u"\"", i);
    if (!start) continue;
    // The entry pointer refers into the whole list, so the text is cut at the next separator.
    std::u16string m = start;
    m = m.substr(0, m.find(u';'));
    while (!m.empty() && m.back() == u' ') m.pop_back();
    while (!m.empty() && m.front() == u' ') m.erase(0, 1);
    // Quotes go after the outer blanks, so blanks inside the quotes stay: the list ' "a b" ; c '
    // gives 'a b' and 'c'. Entries that end up empty are dropped.
    if (m.size() >= 2 && m.front() == u'"' && m.back() == u'"') m = m.substr(1, m.size() - 2);
    if (!m.empty()) out.push_back(m);
  }
  return out;
}

// The table file of a name along _USTN_PROJECTDATA (or the name as it stands).
bool findTable(std::u16string const& name, std::u16string& path) {
  char16_t found[1024] = {};
  // The result must be non-empty as well as successful. When both searches fail, path keeps its
  // old value and the caller has to go by the return value.
  if (qvFile_find(found, name.c_str(), u"_USTN_PROJECTDATA", u".tbl") == 0 && found[0]) {
    path = found;
    return true;
  }
  if (qvFile_find(found, name.c_str(), nullptr, nullptr) == 0 && found[0]) {
    path = found;
    return true;
  }
  return false;
}

bool readTable(std::u16string const& path, RgbColorDef* table) {
  return qvFile_readColourTableToRGBArray(table, path.c_str()) == 0;
}

// A level whose name cannot be read counts as not ignored, so its elements are still remapped.
// Names in the list may be separated by ';' or ','.
bool levelIgnored(DgnModelRefP model, LevelId level, std::u16string const& ignored) {
  if (ignored.empty()) return false;
  char16_t name[512] = {};
  if (mdlLevel_getName(name, 512, model, level) != 0) return false;
  return qvStringAsList_isMember(ignored.c_str(), name, u";,", u" ", true);
}

}  // namespace

extern "C" {

QV_EXPORT bool conformKeyin_isSwitchingModel(void) { return gSwitchingModel; }
QV_EXPORT void conformKeyin_setSwitchingModel(bool on) { gSwitchingModel = on; }

// Returns true when no compared entry differs. The outputs are zeroed first, so a missing table
// gives false with a difference count of 0; callers must not take that 0 for equality.
QV_EXPORT bool conformKeyin_compareColourTables(RgbColorDef const* tableA, RgbColorDef const* tableB, int count, int* differing,
                                      double* score, bool stopAtFirst) {
  if (differing) *differing = 0;
  if (score) *score = 0;
  if (!tableA || !tableB) return false;
  // In a sheet the comparison leaves out entry 0. With 256 entries it covers 0 to 254 in a design
  // model and 1 to 254 in a sheet.
  const int first = isSheet(mdlModelRef_getActive()) ? 1 : 0;
  int differ = 0, compared = 0;
  double sum = 0;
  for (int i = first; i < count - 1 && i < COLOURTABLE_Entries; ++i) {
    RgbColorDef const &a = tableA[i], &b = tableB[i];
    ++compared;
    if (score) sum += comSymbMatch_getRGBColourScore(&a, &b);
    if (a.red != b.red || a.green != b.green || a.blue != b.blue) {
      ++differ;
      // After this early stop the count is 1 and the score averages just the entries seen so far,
      // so callers that want either figure pass false.
      if (stopAtFirst) break;
    }
  }
  if (differing) *differing = differ;
  // The average is over the entries compared. An empty range divides by 1 and gives 0 instead of
  // dividing by zero.
  if (score) *score = sum / (compared > 0 ? compared : 1);
  return differ == 0;
}

// Average likeness of a table file to the active table. A missing name, a file that is not found
// or not readable, and a failed read of the active table all give 0.
QV_EXPORT double conformKeyin_scoreColourTableFile(WCharCP fileName) {
  if (!fileName) return 0;
  std::u16string path;
  RgbColorDef file[COLOURTABLE_Entries] = {}, active[COLOURTABLE_Entries] = {};
  if (!findTable(fileName, path) || !readTable(path, file) || mdlColor_getColorTable(active, nullptr) != 0) return 0;
  double score = 0;
  conformKeyin_compareColourTables(file, active, COLOURTABLE_Entries, nullptr, &score, false);
  return score;
}

// Distance is the sum of the differences in red, green and blue: for (255,0,0), an entry (250,0,0)
// at 5 beats (255,10,0) at 10. On a tie the lowest index wins, and the last entry is never chosen.
QV_EXPORT int conformKeyin_closestColourIndex(RgbColorDef const* table, RgbColorDef rgb) {
  if (!table) return 0;
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < COLOURTABLE_Entries - 1; ++i) {
    const int d = std::abs(table[i].red - rgb.red) + std::abs(table[i].green - rgb.green) +
                  std::abs(table[i].blue - rgb.blue);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

QV_EXPORT UInt32 conformKeyin_remapSymbologyColour(UInt32 colour, UInt8 const* indexMap) {
  // Values above 255 are not indexes into the 256-entry map and must pass unchanged; looking them
  // up would read beyond it.
  if (!indexMap || colour > 255) return colour;
  return indexMap[colour];
}

// Maps line colour and fill of an element and all its components in memory. The return value tells
// the caller whether a rewrite is needed at all.
QV_EXPORT bool conformKeyin_remapElementColours(MSElementDescrP descr, UInt8 const* indexMap) {
  if (!descr || !indexMap) return false;
  bool changed = false;
  for (MSElementDescrP e = descr; e; e = mdlElmdscr_next(e, true)) {
    if (e != descr && e->h.myHeader == nullptr) break;  // the chain beyond the element
    UInt32 colour = 0, weight = 0;
    Int32 style = 0;
    if (mdlElement_getSymbology(&colour, &weight, &style, &e->el) == 0) {
      const UInt32 mapped = conformKeyin_remapSymbologyColour(colour, indexMap);
      if (mapped != colour) {
        // Null for weight and style leaves both as they are.
        mdlElement_setSymbology(&e->el, &mapped, nullptr, nullptr);
        changed = true;
      }
    }
    UInt32 fill = 0;
    // Entered only for an element that has a fill, so an unfilled one does not gain one.
    if (mdlElement_getFill(&fill, &e->el)) {
      const UInt32 mapped = conformKeyin_remapSymbologyColour(fill, indexMap);
      if (mapped != fill) {
        mdlElement_setFill(&e->el, 1, mapped);
        changed = true;
      }
    }
  }
  return changed;
}

// Rewrites every graphic element whose colours change and adds to *remapped, counting a complex
// element once. The first failed rewrite ends the run, with the earlier elements already changed.
QV_EXPORT int conformKeyin_remapModelColours(DgnModelRefP model, UInt8 const* indexMap, int* remapped) {
  DgnModelP m = model ? mdlModelRef_getDgnModel(model) : nullptr;
  if (!m || !indexMap) return qv::kError;
  const std::u16string ignored = configText(gSettings.config.cCheckIgnoredLevelsP);
  // The end is taken once. If a rewrite places an element behind it, the loop does not reach that
  // copy and map it twice: with 3 to 7 and 7 to 9, a second pass would turn 3 into 9.
  const UInt32 eof = m->GetEof();
  for (UInt32 pos = m->GetGraphicStart(); pos < eof; ++pos) {
    MSElementCP raw = m->PeekElement(pos);
    // Components are left out here because they are mapped and written with their header's
    // descriptor.
    if (!raw || mdlElement_isDeleted(raw) || mdlElement_isComplexComponent(raw) || !mdlElement_isGraphic(raw)) continue;
    LevelId level = 0;
    mdlElement_getProperties(&level, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, raw);
    // The level of the header decides for the whole complex element; the levels of its components
    // are not looked at.
    if (levelIgnored(model, level, ignored)) continue;
    MSElementDescrP descr = nullptr;
    UInt32 readPos = 0;
    // The read may land on a later element. Going on with it would write that element at the wrong
    // position, so it is left until the loop gets there.
    if (mdlElmdscr_read(&descr, pos, model, false, &readPos) <= 0 || !descr || readPos != pos) {
      mdlElmdscr_freeAll(&descr);
      continue;
    }
    if (conformKeyin_remapElementColours(descr, indexMap)) {
      if (mdlElmdscr_rewriteInModel(descr, pos, model) == 0) {
        mdlElmdscr_freeAll(&descr);
        return qv::kError;
      }
      if (remapped) ++*remapped;
    }
    mdlElmdscr_freeAll(&descr);
  }
  return 0;
}

// Builds one index map from the two tables and applies it to each model except cells.
// *changedEntries is reset here, but *remapped and *models are only added to, so the caller sets
// them to 0.
QV_EXPORT int conformKeyin_remapColours(RgbColorDef const* newTable, RgbColorDef const* oldTable, int* changedEntries,
                              int* remapped, int* models) {
  if (changedEntries) *changedEntries = 0;
  if (!newTable || !oldTable) return qv::kError;
  if (std::memcmp(newTable, oldTable, sizeof(RgbColorDef) * COLOURTABLE_Entries) == 0) return 0;
  UInt8 map[COLOURTABLE_Entries];
  int changed = 0;
  for (int i = 0; i < COLOURTABLE_Entries; ++i) {
    map[i] = UInt8(i);
    // The last entry maps to itself and is not counted, in line with the range of the comparison.
    if (i == COLOURTABLE_Entries - 1) break;
    RgbColorDef const &o = oldTable[i], &n = newTable[i];
    if (o.red == n.red && o.green == n.green && o.blue == n.blue) continue;
    ++changed;
    // Looks for the old colour in the new table, so elements keep their look: if entry 7 was red
    // and red is now nearest at 12, map[7] becomes 12.
    map[i] = UInt8(conformKeyin_closestColourIndex(newTable, o));
  }
  if (changedEntries) *changedEntries = changed;
  // Tables that differ only in the last entry need no element changes, so no model is activated.
  if (changed == 0) return 0;
  DgnFileP file = mdlSystem_getActiveDgnFile();
  DgnModelRefP active = mdlModelRef_getActive();
  if (!file || !active) return qv::kError;
  // The id is kept so that the model can be found again after the loop has activated others.
  const ModelId activeId = mdlModelRef_getModelID(active);
  int status = 0;
  for (size_t i = 0; i < file->GetModelCount() && status == 0; ++i) {
    DgnModelP model = file->GetModelByIndex(i);
    if (!model || model->IsCell()) continue;
    DgnModelRefP ref = model->GetModelRef();
    if (!mdlModelRef_isActiveModel(ref)) mdlModelRef_activateAndDisplay(ref);
    if (models) ++*models;
    status = conformKeyin_remapModelColours(ref, map, remapped);
  }
  // Reached after a failed model too, so the user returns to the model that was active before.
  if (DgnModelP back = file->FindModelById(activeId)) mdlModelRef_activateAndDisplay(back->GetModelRef());
  return status;
}

// Joins three sentences on differences, elements and models, each with its own singular text. A
// count of 0 differences or elements takes the plural form; 0 or 1 models takes the text for the
// active model.
QV_EXPORT int conformKeyin_describeColourTableChange(WCharP text, int size, int differing, int remapped, int models) {
  if (!text || size < 1) return qv::kError;
  char16_t a[256], b[256], c[256];
  if (differing == 1)
    rt_snwprintf(a, 256, u"%s", T::kOneColourDiffers);
  else
    rt_snwprintf(a, 256, T::kColoursDiffer, differing);
  if (remapped == 1)
    rt_snwprintf(b, 256, u"%s", T::kOneElementRemapped);
  else
    rt_snwprintf(b, 256, T::kElementsRemapped, remapped);
  if (models <= 1)
    rt_snwprintf(c, 256, u"%s", T::kOnlyActiveModel);
  else
    rt_snwprintf(c, 256, T::kModelsProcessed, models);
  rt_snwprintf(text, size_t(size), u"%s %s %s", a, b, c);
  text[size - 1] = 0;
  return 0;
}

// oldTable must be the table in use before the call, as both the count and the remap compare it
// with the one just attached.
QV_EXPORT int conformKeyin_attachColourTable(WCharCP tableName, RgbColorDef const* oldTable, bool* tableOk, int* differing,
                                   int* remapped, int* models) {
  if (differing) *differing = 0;
  if (remapped) *remapped = 0;
  if (models) *models = 0;
  if (!tableName || !oldTable) return qv::kError;
  return rt::guarded(int(qv::kError), [&] {
        int choice = gSettings.config.iPromptColourtableRemap;
        // A setting with either known choice is used without asking; any other value brings up the
        // question. Cancel returns before a model or table has changed.
        if (choice != COLOURTABLE_KeepIndexes && choice != COLOURTABLE_Remap) {
          int radio = 0;
          if (qvDialogMsgBox_radioOKCancel(&radio, nullptr, T::kAttachTitle, T::kAttachText, T::kKeepIndexes,
                                           T::kRemapIndexes, nullptr, nullptr, nullptr, 0) != ACTIONBUTTON_OK_CODE)
            return int(qv::kError);
          choice = radio == 1 ? COLOURTABLE_Remap : COLOURTABLE_KeepIndexes;
        }
        DgnFileP file = mdlSystem_getActiveDgnFile();
        DgnModelRefP active = mdlModelRef_getActive();
        const ModelId sheetId = active ? mdlModelRef_getModelID(active) : ModelId(-1);
        // A sheet is left for the file's default model while the table is attached. Without a
        // default model the work goes on in the sheet.
        const bool switched = file && isSheet(active) && file->GetDefaultModel();
        if (switched) {
          // Raised before the first activation and lowered after the sheet is back, so both model
          // changes fall within the flag.
          gSwitchingModel = true;
          mdlModelRef_activateAndDisplay(file->GetDefaultModel()->GetModelRef());
        }
        std::u16string path;
        int status = qv::kError;
        if (findTable(tableName, path)) status = qvFile_attachColourTable(path.c_str());
        if (status != 0) {
          qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, 2, T::kAttachFailed, tableName);
        } else {
          if (tableOk) *tableOk = true;
          RgbColorDef fresh[COLOURTABLE_Entries] = {};
          // Read back from the host, so the comparison uses the table now in force.
          mdlColor_getColorTable(fresh, nullptr);
          if (choice == COLOURTABLE_KeepIndexes) {
            int d = 0;
            // Keeping the indexes writes no element, so only the differences are counted and
            // *remapped stays 0.
            conformKeyin_compareColourTables(fresh, oldTable, COLOURTABLE_Entries, &d, nullptr, false);
            if (differing) *differing = d;
            if (models) *models = 1;
          } else {
            int d = 0, r = 0, m = 0;
            conformKeyin_remapColours(fresh, oldTable, &d, &r, &m);
            if (differing) *differing = d;
            if (remapped) *remapped = r;
            if (models) *models = m;
          }
        }
        // Runs whether or not the attach succeeded, since the sheet has been left in both cases.
        if (switched) {
          if (DgnModelP sheet = file->FindModelById(sheetId)) mdlModelRef_activateAndDisplay(sheet->GetModelRef());
          gSwitchingModel = false;
        }
        return status;
      });
}

// Returns 0 only when the active table equals one from the configured list. After a successful
// attach the result is still an error, so callers read *tableOk to learn whether the table is
// acceptable.
QV_EXPORT int conformKeyin_checkColourTable(bool* tableOk) {
  return rt::guarded(int(qv::kError), [&] {
        auto const& cfg = gSettings.config;
        DgnModelRefP active = mdlModelRef_getActive();
        const std::u16string list = configText(cfg.cColourtablesP);
        // When there is nothing to check, the table counts as acceptable although the return value
        // is an error.
        if (!active || mdlModelRef_isReadOnly(active) || isSheet(active) || cfg.bAllowAnyColourtable ||
            list.empty()) {
          if (tableOk) *tableOk = true;
          return int(qv::kError);
        }
        RgbColorDef current[COLOURTABLE_Entries] = {};
        mdlColor_getColorTable(current, nullptr);
        const std::vector<std::u16string> tables = members(list);
        for (std::u16string const& name : tables) {
          std::u16string path;
          RgbColorDef table[COLOURTABLE_Entries] = {};
          // One difference rules a table out, so the comparison stops there. Tables that cannot be
          // found or read are passed over.
          if (findTable(name, path) && readTable(path, table) &&
              conformKeyin_compareColourTables(table, current, COLOURTABLE_Entries, nullptr, nullptr, true)) {
            if (tableOk) *tableOk = true;
            return 0;
          }
        }
        // The setting can hold text and still name no table, for example just blanks and
        // separators.
        if (tables.empty()) return int(qv::kError);
        std::u16string chosen = tables.front();
        // A single configured table is attached without asking which one.
        if (tables.size() > 1) {
          ListModelP model = mdlListModel_create(1);
          for (auto const& t : tables) {
            ListRowP row = mdlListRow_create(model);
            mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), t.c_str(), false);
            mdlListModel_addRow(model, row);
          }
          WCharP selection = nullptr;
          const int action = qvDialogMsgBox_listBoxSelectOKCancel(
              &selection, u";", u"\"", &model, nullptr, T::kChooseTableText, T::kChooseTableTitle,
              T::kChooseTableLabel, T::kChooseTableColumn, nullptr, 0, true, nullptr, 0, 0);
          // Copied before the string is freed on the next line.
          if (selection) chosen = selection;
          qvStringDynamic_free(&selection);
          // The box receives the address of the pointer, so the model is destroyed only if the
          // pointer is still set afterwards.
          if (model) mdlListModel_destroy(model, true);
          if (action != ACTIONBUTTON_OK_CODE) return int(qv::kError);
        }
        int differing = 0, remapped = 0, models = 0;
        if (conformKeyin_attachColourTable(chosen.c_str(), current, tableOk, &differing, &remapped, &models) == 0) {
          auto& prompts = gSettings.dialog.prompts.enabled;
          // The summary appears only with graphics active, the prompt enabled and at least one
          // entry different. Ticking the box turns the prompt off for later runs.
          if (gSettings.runtime.bGraphicsActive && prompts.iColourTableChanged && differing > 0) {
            char16_t text[1024];
            conformKeyin_describeColourTableChange(text, 1024, differing, remapped, models);
            int doNotShow = 0;
            qvDialogMsgBox_promptOKCancel(&doNotShow, T::kNewTableTitle, text, T::kDoNotShow, nullptr, nullptr, 0);
            if (doNotShow) prompts.iColourTableChanged = 0;
          }
        }
        return int(qv::kError);
      });
}

}  // extern "C"
