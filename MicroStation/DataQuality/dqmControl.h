// dqmControl: the DQM control file imported as features. Each rule line becomes a cell or linear
// feature tagged with a DQM id (a 12-byte user-data record, linkage 31575), with companion
// features for its label text, land-requirement text and cross arms, and a " Chain" feature
// before cells named "CAP ENDS"; "{" / "(" lines open folders (drop-down groups), "}" / ")"
// close them.
//
// Data path: key-in 03 0F 08 0E 09..0C (mode 0..3) -> file_runImporterKeyin (log-in, picker,
// last imported file) -> the options box -> dqmControl::importText: rules built in a temporary
// table -> pasted after the editor's selection -> fileDQMControl_chainFeature over the loaded
// tree: every feature's post-placement action drafts the next (label, arms, the feature its
// linked DQM id names).
//
// Modes 0 and 3 read the URD columns (linked id, land text, arms); modes 1 and 2 do not have
// them, so the label columns follow the text column directly. Mode 3 places cells through the
// typed-cell key-in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "host/text/HostTypes.h"

// One collected (DQM id, linked id) pair; linked 0 when absent.
struct DQM_ID_PAIR {
  int32_t id;
  int32_t linkedId;
  int32_t reserved;
};

struct DqmImportOptions {
  int mode = 0;
  bool cellAngleZero = false;   // "Match on Cell angle zero"
  bool textAngleZero = false;   // "Match on Text angle zero"
  bool cellDefinition = false;  // "Match on Cell definition"
  bool cellLibrary = false;     // "Match on Cell library (if found)"
};

namespace dqmControl {
// Reads the control file's text into list after the feature targetId (0: at the end), then chains
// the loaded features of list. Unsupported "!" commands are reported per line. missingCells
// (may be null) receives the cells searched for in the standard libraries and not found. 0 when
// the features were pasted (also when the file has no rule), else 32768.
QV_EXPORT int importText(QVLIB_SYMBOLOGYFEATURE* list, std::string_view text, DqmImportOptions const& options,
                         int targetId, std::u16string_view tableName, std::vector<std::u16string>* missingCells);
// The DQM id a feature tests for (both attribute tests on, 12 bytes of a DQM record), else 0.
QV_EXPORT int dqmIdOf(QVLIB_SYMBOLOGYFEATURE const* feature);
}  // namespace dqmControl

extern "C" {

// Writes the 12-byte DQM record: 8, 0, id, 0, measure switch, 0 (16-bit words). 0, or 32768.
QV_EXPORT int fileDQMControl_setAttributeData(uint8_t* data, int id, int measure);
// Visitor of the loaded tree: chains F to its companions and its linked feature. Always 0.
QV_EXPORT int fileDQMControl_chainFeature(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_SYMBOLOGYFEATURE* root,
                                          DQM_ID_PAIR const* pairs, int count);
// 32768 when the feature's DQM id equals id, else 0.
QV_EXPORT int fileDQMControl_matchDqmId(QVLIB_SYMBOLOGYFEATURE const* feature, int id);
QV_EXPORT DQM_ID_PAIR const* fileDQMControl_findIdPair(DQM_ID_PAIR const* pairs, int count, int id);
// Reads the file into the loaded tree under the editor's selection; 32768 in every case.
QV_EXPORT int fileDQMControl_readDQMControlFile(WCharCP path, int mode, bool cellAngleZero, bool textAngleZero,
                                                bool cellDefinition, bool cellLibrary);
// The import key-in of a mode (the argument, when given, names the file).
QV_EXPORT int fileDQMControl_importControlFileKeyin(WCharCP unparsed, int mode);
QV_EXPORT void fileDQMControl_importMode0Keyin(WCharCP unparsed);
QV_EXPORT void fileDQMControl_importMode1Keyin(WCharCP unparsed);
QV_EXPORT void fileDQMControl_importMode2Keyin(WCharCP unparsed);
QV_EXPORT void fileDQMControl_importMode3Keyin(WCharCP unparsed);

}  // extern "C"
