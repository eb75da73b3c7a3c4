// mdlUnits: distances in the active model's working units, as numbers and as text.
//
// The model's units come from the document model (mdlModelRef): UORs per master unit and sub
// units per master unit; the text form and its decimals from the model's linear precision code.
// A text is built from the magnitude, rounded once in its last unit before it is split into whole
// master (and sub) units, so that no part ever shows a full unit of the next part ("1:1000.0") and
// a negative distance carries one sign for all its parts ("-1:500.0" is -1.5 master units).
#include "host/units/mdlUnits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"

namespace {

// The active model's units; valid is false without an active model.
struct Units {
  bool valid = false;
  double uorPerMaster = 0, uorPerSub = 0, subPerMaster = 0;
};

Units unitsOf(DgnModelRefP model) {
  Units u;
  double subPerMaster = 0;
  double uorPerMaster = mdlModelRef_getUorPerMaster(model);
  if (!(uorPerMaster > 0) || mdlModelRef_getSubUnit(model, &subPerMaster, nullptr, 0) != DGN_SUCCESS ||
      !(subPerMaster > 0))
    return u;
  u.valid = true;
  u.uorPerMaster = uorPerMaster;
  u.subPerMaster = subPerMaster;
  u.uorPerSub = uorPerMaster / subPerMaster;
  return u;
}

// Text forms by linear precision code: the number of parts (1 master units, 2 master:sub,
// 3 master:sub:positional) and the decimals of the last part (code - low).
struct TextForm {
  int low, high, parts;
};
constexpr TextForm kTextForms[] = {
    {100, 108, 1},
    {200, 208, 2},
    {300, 308, 3},
};
// A model whose code is none of the above (or cannot be read) writes decimal master units.
constexpr TextForm kDefaultForm = {100, 108, 1};
constexpr int kDefaultDecimals = 4;
// The most decimals a text is written with.
constexpr int kMaxDecimals = 8;

void formOf(DgnModelRefP model, int* parts, int* decimals) {
  int code = 0;
  *parts = kDefaultForm.parts;
  *decimals = kDefaultDecimals;
  if (mdlModelRef_getLinearPrecision(model, &code) != DGN_SUCCESS) return;
  for (TextForm const& f : kTextForms)
    if (code >= f.low && code <= f.high) {
      *parts = f.parts;
      *decimals = code - f.low;
      return;
    }
}

double roundTo(double x, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::round(x * scale) / scale;
}

// Rounding errors of the split: a rest this close to a whole unit (relative to it) is that unit.
constexpr double kSplitTolerance = 1e-9;

// Splits whole units of size unit off value (rounded already); the rest lies in [0, unit).
double splitWhole(double* value, double unit) {
  double whole = std::floor(*value / unit);
  double rest = *value - whole * unit;
  if (rest > unit * (1 - kSplitTolerance)) {
    whole += 1;
    rest -= unit;
  }
  if (rest < 0) rest = 0;
  *value = rest;
  return whole;
}

std::string format(double uors, Units const& u, int parts, int decimals) {
  double magnitude = std::fabs(uors);
  // The last part's unit: master, sub or positional (one UOR).
  double const lastUnit = parts == 1 ? u.uorPerMaster : parts == 2 ? u.uorPerSub : 1.0;
  double rest = roundTo(magnitude / lastUnit, decimals);
  bool negative = uors < 0 && rest > 0;
  std::string text = negative ? "-" : "";
  if (parts >= 2) {
    double perMaster = parts == 2 ? u.subPerMaster : u.uorPerMaster;  // last units per master unit
    text += rt::formatFixed(splitWhole(&rest, perMaster), 0) + ':';
  }
  if (parts == 3) {
    text += rt::formatFixed(splitWhole(&rest, u.uorPerSub), 0) + ':';
  }
  return text + rt::formatFixed(rest, decimals);
}

bool isDigit(WChar c) { return c >= u'0' && c <= u'9'; }

// One unsigned decimal number at text (digits with an optional point); 0 when there is none.
// *digits tells whether a digit was read.
double readNumber(WCharCP* text, bool* digits) {
  std::string ascii;
  WCharCP p = *text;
  for (; isDigit(*p); ++p) ascii += static_cast<char>(*p);
  if (*p == u'.') {
    ascii += '.';
    for (++p; isDigit(*p); ++p) ascii += static_cast<char>(*p);
  }
  *text = p;
  double value = 0;
  *digits = ascii.find_first_of("0123456789") != std::string::npos;
  if (*digits) std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return value;
}

}  // namespace

extern "C" {

int mdlString_fromUors(WCharP out, int maxChars, double uors) {
  return mdlString_fromUorsWithDecimals(out, maxChars, uors, -1);
}

int mdlString_fromPoint(WCharP out, int maxChars, DPoint3d const* point) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!out || maxChars <= 0) return DGN_ERROR;
    out[0] = 0;
    if (!point) return DGN_ERROR;
    const double coordinates[] = {point->x, point->y, point->z};
    const int count = mdlModelRef_is3D(mdlModelRef_getActive()) ? 3 : 2;
    std::u16string text;
    for (int i = 0; i < count; ++i) {
      WChar one[64];
      if (mdlString_fromUors(one, 64, coordinates[i]) != DGN_SUCCESS) return DGN_ERROR;
      if (i) text += u", ";
      text += one;
    }
    if (text.size() + 1 > static_cast<size_t>(maxChars)) return DGN_ERROR;
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return DGN_SUCCESS;
  });
}

int mdlString_fromUorsWithDecimals(WCharP out, int maxChars, double uors, int minDecimals) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!out || maxChars <= 0) return DGN_ERROR;
    out[0] = 0;
    DgnModelRefP active = mdlModelRef_getActive();
    Units u = unitsOf(active);
    if (!u.valid || !std::isfinite(uors)) return DGN_ERROR;
    int parts = 1, decimals = 0;
    formOf(active, &parts, &decimals);
    decimals = std::max(decimals, std::min(minDecimals, kMaxDecimals));
    std::string text = format(uors, u, parts, decimals);
    if (text.size() + 1 > static_cast<size_t>(maxChars)) return DGN_ERROR;
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<WChar>(text[i]);
    out[text.size()] = 0;
    return DGN_SUCCESS;
  });
}

int mdlString_toUors(double* uors, WCharCP text) {
  if (!uors || !text) return DGN_ERROR;
  Units u = unitsOf(mdlModelRef_getActive());
  if (!u.valid) return DGN_ERROR;
  WCharCP p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  double sign = 1;
  if (*p == u'-' || *p == u'+') sign = *p++ == u'-' ? -1 : 1;
  // master, sub and positional units; an empty part (":500") counts as 0.
  double const unitOfPart[] = {u.uorPerMaster, u.uorPerSub, 1.0};
  double total = 0;
  bool anyDigit = false;
  for (int part = 0; part < 3; ++part) {
    bool digits = false;
    total += readNumber(&p, &digits) * unitOfPart[part];
    anyDigit = anyDigit || digits;
    if (part == 2 || *p != u':') break;
    ++p;
  }
  if (!anyDigit) return DGN_ERROR;
  *uors = sign * total;
  return DGN_SUCCESS;
}

double mdlCnv_uorsToMasterUnits(double uors) {
  double master = 0;
  return mdlCnv_UORToMaster(&master, uors, mdlModelRef_getActive()) == DGN_SUCCESS ? master : 0;
}

double mdlCnv_masterUnitsToUors(double masterUnits) {
  double uors = 0;
  return mdlCnv_masterToUOR(&uors, masterUnits, mdlModelRef_getActive()) == DGN_SUCCESS ? uors : 0;
}

double mdlCnv_subUnitsToUors(double subUnits) {
  Units u = unitsOf(mdlModelRef_getActive());
  return u.valid ? subUnits * u.uorPerSub : 0;
}

int mdlCnv_UORToMaster(double* masterUnits, double uors, DgnModelRefP modelRef) {
  Units u = unitsOf(modelRef);
  if (!masterUnits || !u.valid) return DGN_ERROR;
  *masterUnits = uors / u.uorPerMaster;
  return DGN_SUCCESS;
}

int mdlCnv_masterToUOR(double* uors, double masterUnits, DgnModelRefP modelRef) {
  Units u = unitsOf(modelRef);
  if (!uors || !u.valid) return DGN_ERROR;
  *uors = masterUnits * u.uorPerMaster;
  return DGN_SUCCESS;
}

}  // extern "C"
