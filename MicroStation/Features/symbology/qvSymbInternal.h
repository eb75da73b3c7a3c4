// qvSymbInternal: helpers the element readers share (8-bit field copies, settings the readers
// consult, the conversions between host values and record values).
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "MicroStation/Common/qvSymb.h"
#include "host/dgn/DgnTypes.h"

namespace qvSymb {

// Copies text into a field of size bytes, cut at max characters (max < size), zero-terminated.
void put(char* field, size_t size, std::string_view text, size_t max);
template <size_t N>
void put(char (&field)[N], std::string_view text, size_t max = N - 1) {
  put(field, N, text, max);
}
// Wide text to 8-bit text of the current locale.
std::string narrow(std::u16string_view text);
std::string narrow(WCharCP text);
std::u16string widen(const char* text);

// Settings the readers consult. The configuration values live with the product's settings
// record; until its configuration area is filled these are their defaults.
struct ReaderSettings {
  bool checkTags = true;              // _QUORVEX_CHECK_TAGS
  bool checkItemTypes = true;         // _QUORVEX_CHECK_ITEMTYPES
  double maxErrorUors = 0;            // _QUORVEX_MAX_ERROR_UORS
  int reportRefUnscaleDims = 0;       // _QUORVEX_REPORT_REF_UNSCALE_DIMS
  bool watermarkFontNums = false;     // _QUORVEX_WATERMARKS_CHECK_FONTNUMS
  bool watermarkFontNames = false;    // _QUORVEX_WATERMARKS_CHECK_FONTNAMES
};
ReaderSettings& settings();

// Record values of host symbology.
int32_t colourOf(UInt32 hostColour);   // -1 ByLevel, -2 ByCell
int32_t weightOf(UInt32 hostWeight);
// The line style number as the record writes it: "ByLevel", "ByCell", its name in the model's
// file (the active model's for none) or its number ("%d"). Kept with the values-as-text
// functions of qvSymbText.h, whose words and style names it shares. Fonts as text are the
// toolkit's (qvText_getFontNameFromNumA: the name in the model or the number).
std::string styleText(Int32 style, DgnModelRefP model);

double degrees(double radians);
// X, Y and Z angles (degrees) of a rotation matrix that is a pure rotation with scale; false
// (angles untouched) otherwise.
bool anglesOf(RotMatrix const& m, double* x, double* y, double* z);
// The rotation Rz * Ry * Rx of X, Y and Z angles in degrees (the inverse of anglesOf).
RotMatrix rotationFromAngles(double x, double y, double z);

double uorsPerMaster(DgnModelRefP model);

// Packed record members of host types, copied through locals.
template <typename T>
void set(T& packedField, T const& value) {
  std::memcpy(static_cast<void*>(&packedField), &value, sizeof(T));
}
template <typename T>
T get(T const& packedField) {
  T v;
  std::memcpy(&v, static_cast<void const*>(&packedField), sizeof(T));
  return v;
}

}  // namespace qvSymb
