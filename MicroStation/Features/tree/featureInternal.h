// featureInternal: helpers the feature model's modules share (not exported).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"

namespace featureModel {

// 8-bit text of the host's code page to wide text and back.
std::u16string widen(const char* text);
std::string narrow(std::u16string_view text);
// The colour and weight texts of the symbology engine ("ByLevel", "ByCell", the number, ...).
std::u16string colourText(int32_t colour);
std::u16string weightText(int32_t weight);
// A formatted wide text of any length (the runtime's wide formats).
std::u16string format(const char16_t* fmt, ...);
// Copies a name into the options (at most 254 bytes).
void setName(QVLIB_SYMBOLOGYDIALOG& options, std::string_view name);
// Full dotted names without a length limit.
std::u16string fullName(const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable, bool escape);
std::string fullNameA(const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable, bool escape);
// Splits a full name at its last separator (escaped dots are no separators).
void split(std::u16string_view full, bool escape, std::u16string* name, std::u16string* path);
// A zero-filled record of the host heap with the flags; null when it cannot be allocated.
QVLIB_SYMBOLOGYFEATURE* newRecord(uint32_t flags);
// Frees the record and its descendants (the record must be unlinked or its links dropped).
void freeSubtree(QVLIB_SYMBOLOGYFEATURE* record);
// Tells the change listener that a tree's structure is about to change.
void structureChanging();
// Raises the options revision when it goes out of scope, so that a writer's changes count from
// its last write (a walk run while it writes cannot keep a half-written state).
struct OptionsWriter {
  OptionsWriter() = default;
  OptionsWriter(OptionsWriter const&) = delete;
  OptionsWriter& operator=(OptionsWriter const&) = delete;
  ~OptionsWriter();
};
// While one is alive, the writers work on a record of no tree (one being built from nothing):
// they change no tree's options and raise no revision, so a first-match search keeps its arrays.
struct LooseRecordWrites {
  LooseRecordWrites();
  ~LooseRecordWrites();
  LooseRecordWrites(LooseRecordWrites const&) = delete;
  LooseRecordWrites& operator=(LooseRecordWrites const&) = delete;
};
// Whether record is top or lies below it.
bool isInSubtree(const QVLIB_SYMBOLOGYFEATURE* record, const QVLIB_SYMBOLOGYFEATURE* top);

}  // namespace featureModel

inline FEATURE_MODEL_SETTINGS& featureModel_settings() { return *featureModel_getSettings(); }
