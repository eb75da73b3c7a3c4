// repFile: the key-in file of a batch start (see repFile.h).
#include "MicroStation/Reports/repFile.h"

#include <string>
#include <string_view>

#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportTexts.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/file/BeTextFile.h"
#include "host/input/InputQueue.h"
#include "platform/rt_guard.h"
#include "host/dgn/mdlElement.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "host/dialog/MessageBox.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "platform/rt_string.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvTextFile.h"
#include "qvElm/qvElm.h"

#include <cstdarg>
#include <cstring>
#include <tuple>

#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace T = reportTexts;

// Runs a text file of key-ins through the host's input queue, appends element lines to a batch
// output file, and tallies the components of cells for the report. The tally starts in
// repFile_tallyCellComponents, which hands its context through the element walk to tallyComponent
// and on to repFile_tallyCellComponent once for each visited component. Counters, lists and the
// error limit belong to the caller and are reached through pointers in that context, so they carry
// over from one component to the next. The answer for each component steers the walk: 0 goes on, 1
// leaves out a cell's components, kError ends it.
constexpr size_t kPathChars = 255;

// The first token: blanks and tabs skipped, double quotes removed.
std::u16string firstToken(std::u16string_view text) {
  // Text that is empty or all blanks gives npos here, so the loop never starts and the path stays
  // empty, which the caller refuses.
  size_t at = text.find_first_not_of(u" \t");
  std::u16string path;
  bool quoted = false;
  for (; at != std::u16string_view::npos && at < text.size(); ++at) {
    const char16_t c = text[at];
    // A quote only switches the state and is not copied, so blanks inside quotes belong to the
    // path: "C:\my jobs\a.txt" extra, with the quotes, gives C:\my jobs\a.txt. A quote that is
    // never closed takes in the rest of the text.
    if (c == u'"') quoted = !quoted;
    else if (!quoted && (c == u' ' || c == u'\t')) break;
    else path += c;
  }
  if (path.size() > kPathChars) path.resize(kPathChars);
  return path;
}

}  // namespace

namespace {
// A key-in file that cannot be opened: the information box of an interactive session, an error a
// batch run tells on the host's error stream.
void cannotOpenKeyinFile(const std::u16string& path) {
  errorMsg_logMessageV(DIALOGID_MsgBox,
                       gSettings.runtime.bGraphicsActive ? MessageBoxIconType_Information : MessageBoxIconType_Critical,
                       true, T::kCannotOpenFile, T::kKeyinFileKind, path.c_str());
}
}  // namespace

extern "C" QV_EXPORT int repFile_executeKeyinFile(WCharCP argument) {
  return rt::guarded(kError, [&]() -> int {
    const std::u16string path = firstToken(argument ? argument : u"");
    if (path.empty()) return kError;
    if (!qvFile_exists(path.c_str())) {
      cannotOpenKeyinFile(path);
      return kError;
    }
    comLog_print(true, 0, T::kOpeningCommandFile);
    BeFileStatus status = BeFileStatus::Success;
    auto file = BeTextFile::Open(status, path.c_str(), TextFileOpenType::Read, TextFileOptions::None);
    if (!file) {
      // A file that exists but cannot be opened ran nothing: reported, and not answered as done.
      cannotOpenKeyinFile(path);
      return kError;
    }
    WString line;
    while (file->GetLine(line) == TextFileReadStatus::Success) {
      // Only a line of no characters is skipped; a line of blanks is still sent.
      if (line.empty()) continue;
      comLog_print(true, 0, T::kExecutingKeyin, line.c_str());
      // Each key-in is put at the end of the queue, which keeps file order. The answer 0 therefore
      // says that the lines were queued, not that the commands succeeded.
      mdlInput_sendSynchronizedKeyin(line.c_str(), 0, INPUTQ_END, nullptr);
    }
    file->Close();
    comLog_print(true, 0, T::kClosingCommandFile, path.c_str());
    return 0;
  });
}

extern "C" QV_EXPORT int outputFile_exportElmdscr(MSElementDescrCP, WCharCP featureFullName, WCharCP symbologyText,
                                        UInt32 graphicGroup, DPoint3d const* point, WCharCP outputFile,
                                        WCharCP designFile, UInt32, DgnModelRefP, DraftTextRecord* record) {
  // Checked before the record is touched, so a refused call leaves its texts as they were. The
  // feature name and the symbology text may be null and are written as empty.
  if (!point || !outputFile || !*outputFile || !designFile || !record) return kError;
  return rt::guarded(kError, [&]() -> int {
    // Line feeds of the two texts become the two characters '\' 'n', in the caller's record.
    for (char* text : {record->text1, record->text2}) {
      std::string out;
      // The bound ends the reading of a text that fills its field without a terminator. A line
      // feed grows to two characters, so a, line feed, b turns from three characters into four;
      // that is why the result is built aside first.
      for (const char* c = text; *c && c < text + sizeof record->text1; ++c) out += *c == '\n' ? std::string("\\n") : std::string(1, *c);
      std::memset(text, 0, sizeof record->text1);
      // At most one character less than the field is copied over the zeros, so the text stays
      // terminated and an overlong result loses its end.
      std::memcpy(text, out.data(), std::min(out.size(), sizeof record->text1 - 1));
    }
    QVTextFile file{};
    // Append mode adds one line per call after those of earlier calls. The record's texts are
    // already rewritten at this point, even if the file does not open.
    if (qvTextFile_openExt(&file, outputFile, QVTEXTFILE_MODE_Append, true) != 0) return kError;
    qvTextFile_putStringV(&file, T::kExportLine, designFile, rt::fromUtf8(record->text1).c_str(),
                          rt::fromUtf8(record->text2).c_str(), featureFullName ? featureFullName : u"",
                          symbologyText ? symbologyText : u"", static_cast<int>(graphicGroup), point->x, point->y, point->z);
    qvTextFile_close(&file);
    return 0;
  });
}

namespace {

// After an error of an orphan cell's component: false when the user declines to go on with a
// cell that has passed its error limit (asked only in interactive runs).
bool largeOrphanGoesOn(RepFileTallyContext& c) {
  // Reaching the limit is still fine, only passing it asks: with a limit of 50, the 50th error
  // goes on silently and the 51st brings the question. OK raises the limit by one step, so the
  // next question waits until that is passed too.
  if (!c.orphanLimit || !c.errors || *c.errors <= *c.orphanLimit) return true;
  if ((c.orphanDontAsk && *c.orphanDontAsk) || !gSettings.runtime.bGraphicsActive || gSettings.runtime.bBatchActive)
    return true;
  WChar message[1024];
  rt_swprintf(message, 1024, T::kLargeOrphanMessage, c.orphanComponents, static_cast<int>(c.filePos), *c.errors,
              T::kLargeOrphanStep);
  int dontShow = 0;
  const int answer = qvDialogMsgBox_promptOKCancel(&dontShow, T::kLargeOrphanTitle, message, T::kDoNotShowAgain, nullptr,
                                                   nullptr, 0);
  // The choice is stored before the answer is looked at, so it also holds after Cancel: this cell
  // stops, and later calls go on without asking.
  if (dontShow && c.orphanDontAsk) *c.orphanDontAsk = true;
  if (answer != ACTIONBUTTON_OK) return false;
  *c.orphanLimit += T::kLargeOrphanStep;
  return true;
}

int tallyComponent(MSElementDescrP component, DgnModelRefP model, MSElementDescrP first, va_list args) {
  va_list copy;
  // The context is read from a copy, because va_arg would use up the walk's own argument list,
  // which it may need again for the next component.
  va_copy(copy, args);
  auto* context = va_arg(copy, RepFileTallyContext*);
  va_end(copy);
  return repFile_tallyCellComponent(first, model, component, context);
}

}  // namespace

extern "C" QV_EXPORT bool repFile_tallyCellComponents(MSElementDescrP element, DgnModelRefP model, RepFileTallyContext* context) {
  if (!element) return false;
  return rt::guarded(false, [&] {
    MSElementDescrP chain = element;
    return qvElm_modifyElementDescrV(&chain, model, 1, tallyComponent, context) == 0;
  });
}

extern "C" QV_EXPORT int repFile_tallyCellComponent(MSElementDescrP, DgnModelRefP model, MSElementDescrP component,
                                          RepFileTallyContext* context) {
  if (!component) return kError;
  return rt::guarded(kError, [&]() -> int {
    // Stands in for a null context: all its pointers are null and matching is off, so such a call
    // counts nothing and only gives the answer for the walk. Nothing below assigns to its fields,
    // so it stays zeroed between calls.
    static RepFileTallyContext defaults{};
    RepFileTallyContext& c = context ? *context : defaults;
    MSElementCP el = &component->el;
    const auto* bytes = reinterpret_cast<const uint8_t*>(el);
    // Elements the filter rejects and elements the Conform scan skips (bit 7 of byte 40).
    if (!qvSymb_elmIsSupported(el, false, c.filePos, model, false) || (bytes[40] & 0x80)) return 0;
    QVLIB_ELEMENTSYMBOLOGY local{};
    QVLIB_ELEMENTSYMBOLOGY& s = c.symbology ? *c.symbology : local;
    // Cleared for every component, since the caller's record is reused and must not keep values of
    // the one before.
    s = QVLIB_ELEMENTSYMBOLOGY{};
    qvSymb_readFromElement(component, el, c.filePos, model, &s);
    int answer = 0;
    if (mdlElement_getType(el) == MSELM_TYPE_CellHeader) {
      if (qvElm_isOrphanCell(el)) return 0;  // its components are tallied, the header is not
      // The 1 is only remembered here: the header still runs through the matching and the summary
      // below, so a named cell counts as one entry even when its components are left out.
      answer = gSettings.config.bCheckCellcomponents ? 0 : 1;
    }
    WChar name[1024] = {0}, description[512] = {0};
    if (c.matching) {
      const std::u16string multi = rt::fromUtf8(gSettings.tools.ToolsDrawingScale.MultiScales);
      QVLIB_SYMBOLOGYFEATURE* feature =
          c.features ? qvSymb_findMatchingFeatureExt(c.features, &s, gSettings.dialog.feature.scanType.iAllowRanges != 0,
                                                     c.applyScale, c.drawingScale, c.tolerance, c.errorScale,
                                                     !multi.empty(), multi.c_str(), model)
                     : nullptr;
      if (feature) {
        if (c.matched) ++*c.matched;
        feature_buildFullPathNameN(name, feature, false, false, std::size(name));
        // Cut to 511 characters so that the last element of the zeroed buffer remains the
        // terminator.
        const std::u16string text = rt::fromUtf8(feature->options.description).substr(0, 511);
        std::copy(text.begin(), text.end(), description);
      } else {
        if (c.unmatched) ++*c.unmatched;
        if (c.errors) ++*c.errors;
        rt_wcsncpy(name, T::kUnknownCellComponent, 1023);
        // Both error lists get the same entry, each only if it exists and its report is switched
        // on. The text is null here, while the feature summary below gets the unknown-component
        // name.
        for (auto [list, kind, on] : {std::tuple{c.allErrors, REPORT_KIND_AllErrors, gSettings.dialog.report.iAllErrors},
                                      std::tuple{c.errorSummary, REPORT_KIND_ErrorSummary, gSettings.dialog.report.iErrorSummary}})
          if (on && list)
            report_addFeatureToList(list, &s, nullptr, static_cast<int32_t>(c.filePos), c.elementId, model, 1, kind,
                                    c.applyScale, c.drawingScale, nullptr, nullptr);
        // Asked after the error has been counted and listed, so declining keeps it there; the
        // component's feature summary entry and the caller's name and description are then not
        // written.
        if (!largeOrphanGoesOn(c)) return kError;  // the rest of the cell stays unchecked
      }
      // Every matched or unmatched component overwrites these, so after a walk the caller holds
      // the texts of the last one.
      if (c.featureName) rt_wcscpy(c.featureName, name);
      if (c.description) rt_wcscpy(c.description, description);
    }
    // Runs with matching off as well; the name is then empty and null is passed for it.
    if (c.featureSummary)
      report_addFeatureToList(c.featureSummary, &s, name[0] ? name : nullptr, static_cast<int32_t>(c.filePos), c.elementId,
                              model, 1, REPORT_KIND_FeatureSummary, c.applyScale, c.drawingScale, description, nullptr);
    return answer;
  });
}
