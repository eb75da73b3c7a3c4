// qvMath: tolerance comparisons, number texts, bit arrays, integer lists and small conversions.
//
// The comparisons of lengths read the units of the active (or the given) model through
// qvDgnFile and round with the host's rounding; number texts are written by the runtime's
// formatter of the current locale and trimmed with the user's decimal separator (qvMisc), the
// two agreeing when the process runs in the user's locale.
#include "qvMath/qvMath.h"

#include <cmath>
#include <cstring>
#include <string>

#include "host/geom/mdlGeom.h"
#include "host/text/HostAlloc.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
constexpr WChar kUnknownUnitLabel[] = u"MU";

// The master-unit label of the model, "MU" when its units cannot be read.
void masterUnitLabel(WChar (&label)[QVDGNFILE_UNIT_LABEL_SIZE], DgnModelRefP model) {
  if (qvDgnFile_getUnits(label, nullptr, nullptr, nullptr, model) != 0) qvTChar_copyN(label, kUnknownUnitLabel, 2);
}

using IntCompare = bool (*)(int, int);
// The operator value is the index into this table, so the entries must stay in the order of
// QVMATH_LOGIC_Operator, 0 to 4.
constexpr IntCompare kOperators[] = {
    [](int a, int b) { return a < b; },  [](int a, int b) { return a <= b; }, [](int a, int b) { return a == b; },
    [](int a, int b) { return a >= b; }, [](int a, int b) { return a > b; },
};

// The simple token reader by character width (blank skip and trim, or a trim set only).
size_t readToken(WChar* dst, const WChar* src, const WChar* skip, const WChar* trim) {
  return qvStringToken_getTToken(dst, src, skip, trim, nullptr, nullptr, nullptr);
}
size_t readToken(char* dst, const char* src, const char* skip, const char* trim) {
  return qvStringToken_getAToken(dst, src, skip, trim, nullptr, nullptr, nullptr);
}

// The user's decimal separator in the character width of the text: the wide character, or its
// multibyte form in the current locale ('.' when it has none).
std::u16string separatorFor(const WChar*) {
  // The preset point stays in force when the call leaves sep unwritten.
  WChar sep = u'.';
  qvMisc_getDecimalSeparator(&sep);
  return std::u16string(1, sep);
}
std::string separatorFor(const char*) {
  // The second element ends the separator as a string, which the multibyte conversion below reads.
  WChar sep[2] = {u'.', 0};
  qvMisc_getDecimalSeparator(sep);
  char bytes[16];
  size_t n = qvTChar_tombs(bytes, sep, sizeof bytes);
  return (n == 0 || n == static_cast<size_t>(-1)) ? std::string(".") : std::string(bytes);
}

// One body serves both character widths: the pointer type of text picks the matching readToken and
// separatorFor.
template <typename Ch>
int trimDouble(Ch* text, int minDecimals) {
  if (!text) return kError;
  return qvText::guarded(kError, [&] {
    static constexpr Ch kBlank[] = {Ch(' '), Ch(0)};
    static constexpr Ch kZero[] = {Ch('0'), Ch(0)};
    const auto sep = separatorFor(text);
    size_t minimum = minDecimals > 0 ? static_cast<size_t>(minDecimals) : 0;
    // Room for the longest result: the text, an appended separator, all the padding zeros and the
    // terminator. '12' with one decimal and a one-character separator needs 2 + 1 + 1 + 1 = 5
    // characters for '12.0'.
    size_t room = qvText::length(text) + sep.size() + minimum + 1;
    Ch* work = static_cast<Ch*>(dlmSystem_mdlMalloc(room * sizeof(Ch)));
    if (!work) return kError;
    work[0] = Ch(0);
    readToken(work, text, kBlank, kBlank);
    std::basic_string_view<Ch> view(work);
    size_t at = view.find(sep);
    size_t len = view.size();
    if (at != view.npos) {
      // Zeros are trimmed only when a separator was found; without that condition '100' would lose
      // its zeros. The length is measured again because view still has the size from before the
      // trim.
      readToken(work, work, nullptr, kZero);
      len = qvText::length(work);
    } else {
      at = len;
      std::memcpy(work + len, sep.data(), sep.size() * sizeof(Ch));
      len += sep.size();
    }
    // Padding follows trimming, so surplus zeros go first and only the missing ones return: '12.5'
    // with a minimum of 3 has 4 - 2 - 1 = 1 decimal and gets two zeros, '12.500'.
    for (size_t decimals = len - at - sep.size(); decimals < minimum; ++decimals) work[len++] = Ch('0');
    work[len] = Ch(0);
    // The text is overwritten only here, terminator included, so a failed allocation leaves it as
    // it was.
    std::memcpy(text, work, (len + 1) * sizeof(Ch));
    dlmSystem_mdlFree(work);
    return 0;
  });
}

}  // namespace

// The negated comparison matters: infinity minus infinity is not a number, which this form accepts
// as equal and a plain <= would reject.
extern "C" QV_EXPORT bool qvMath_compareDoubles(double a, double b, double tolerance) { return !(std::fabs(a - b) > tolerance); }

extern "C" QV_EXPORT bool qvMath_compareDoublesAsMaster(double value, double reference, double tolerancePercent,
                                              WCharP description) {
  double uors = qvDgnFile_getUors();
  double a = std::fabs(value * uors), b = std::fabs(reference * uors);
  // The factor 0.01 turns per cent into a fraction: a reference of 100 with 1 per cent allows a
  // difference of 1 master unit. A reference of 0 allows none.
  double tolerance = std::fabs(reference * uors * tolerancePercent * 0.01);
  if (!(std::fabs(a - b) > tolerance)) return true;
  // The rounded values serve only the description, since the decision above is made on the
  // doubles. They are held signed so that their difference can be negative.
  int64_t ia = mdlCnv_roundDoubleToULong(a), ib = mdlCnv_roundDoubleToULong(b);
  if (!description) return false;
  WChar label[QVDGNFILE_UNIT_LABEL_SIZE];
  masterUnitLabel(label, qvDgnFile_getActiveModel());
  // When both sides round to 0 the reference is written. Together the two zero tests also keep ib
  // from being 0 in the division for the percentage.
  if (ia == 0) {
    qvTChar_sprintf(description, u"%6.3f%s", reference, label);
  } else if (ib == 0) {
    qvTChar_sprintf(description, u"%6.3f%s", value, label);
  } else {
    // The difference is a double here: the UOR difference is formatted with "%6.3f".
    double percent = std::fabs(static_cast<double>(ia - ib) / static_cast<double>(ib)) * 100;
    // Reference minus value, so it is negative when the value is larger. With 1000 UORs per master
    // unit and a reference of 2, a value of 2.2 is 10 per cent off and gives '10%', 2.02 gives
    // '1.000%', and 30 is 1400 per cent off and gives -28 with the label. The test for 1000 must
    // come before the one for 5, which would catch the same values.
    double difference = static_cast<double>(ib - ia);
    if (percent < 0.001)
      qvTChar_sprintf(description, u"%6.3fPU", difference);
    else if (percent > 1000)
      qvTChar_sprintf(description, u"%.0f%s", difference / uors, label);
    else if (percent > 5)
      qvTChar_sprintf(description, u"%2.0f%%", percent);
    else
      qvTChar_sprintf(description, u"%5.3f%%", percent);
  }
  return false;
}

extern "C" QV_EXPORT bool qvMath_compareDoublesWithinUOR(double a, double b, DgnModelRefP model, double toleranceUors,
                                               WCharP description, bool inUors) {
  double uors = inUors ? 1.0 : qvDgnFile_getUnitsByModel(model);
  double difference = std::fabs(a * uors - b * uors);
  if (!(difference > toleranceUors)) return true;
  if (!description) return false;
  // After the zero cases, a difference above a hundredth of a master unit is written in master
  // units, a smaller one in UORs. With 1000 UORs per unit, 25 UORs give 0.025 with the label, 8
  // give '8 UORs', 1 gives '1 UOR' and 0.5 gives '0.500 UORs'.
  WChar label[QVDGNFILE_UNIT_LABEL_SIZE];
  masterUnitLabel(label, model);
  if (a == 0)
    qvTChar_sprintf(description, u"%6.3f%s", b, label);
  else if (b == 0)
    qvTChar_sprintf(description, u"%6.3f%s", a, label);
  else if (100 * difference > uors)
    qvTChar_sprintf(description, u"%6.3f%s", difference / uors, label);
  else if (difference < 1)
    qvTChar_sprintf(description, u"%.3f UOR%s", difference, u"s");
  else
    qvTChar_sprintf(description, u"%.0f UOR%s", difference, difference == 1 ? u"" : u"s");
  return false;
}

extern "C" QV_EXPORT bool qvMath_matchIntByOperator(int a, int op, int b) {
  // Guards the table index, so an unknown operator compares false instead of reading past the
  // table.
  if (op < 0 || op >= static_cast<int>(std::size(kOperators))) return false;
  return kOperators[op](a, b);
}

extern "C" QV_EXPORT double qvMath_roundToDecimalPlaces(double x, int n) {
  // With n 1 the scale is 100: 2.346 becomes 234.6, then floor(235.1) = 235, and the result is
  // 2.35. Halves go towards positive infinity, so -2.5 rounded to a whole number gives -2.
  double scale = std::pow(10.0, n + 1);
  return std::floor(x * scale + 0.5) / scale;
}

extern "C" QV_EXPORT int qvMath_formatDoubleToSigFigsAsString(WCharP text, double x, int n) {
  if (!text) return kError;
  int figures = n < 0 ? -n : n;
  int decimals = 1;
  // The logarithm is not defined for 0 and for values that are not finite: one decimal.
  if (x != 0 && std::isfinite(x)) {
    // The truncation goes towards zero, also for values below 1. 1234.56 with 5 figures has e = 3
    // and gets 2 decimals; 0.05 with 3 figures has e = -1 and gets 4, '0.0500'.
    int e = static_cast<int>(std::trunc(std::log10(std::fabs(x))));
    decimals = e > figures ? 1 : figures - e;
  }
  qvTChar_sprintf(text, u"%.*lf", decimals, x);
  return 0;
}

extern "C" QV_EXPORT int qvMath_formatDoubleAsString(WCharP text, double x, int minDecimals, int decimals) {
  if (!text) return kError;
  if (decimals < 0)
    qvMath_formatDoubleToSigFigsAsString(text, x, -decimals);
  else
    qvTChar_sprintf(text, u"%.*f", decimals, x);
  qvMath_trimDoubleAsTString(text, minDecimals);
  WChar sep = u'.';
  qvMisc_getDecimalSeparator(&sep);
  size_t len = qvTChar_strlen(text);
  // The trim leaves or appends a separator even when no decimals follow, and it is dropped here:
  // 12 with no decimals goes from '12' to '12.' and back to '12'. With a minimum of 1 the text
  // ends in '0' and stays '12.0'.
  if (len > 0 && text[len - 1] == sep) text[len - 1] = 0;
  return 0;
}

extern "C" QV_EXPORT int qvMath_trimDoubleAsTString(WCharP text, int minDecimals) { return trimDouble(text, minDecimals); }
extern "C" QV_EXPORT int qvMath_trimDoubleAsAString(char* text, int minDecimals) { return trimDouble(text, minDecimals); }

extern "C" QV_EXPORT int qvMath_extractBitsFromByte(int value, int low, int high) {
  // Masking first means a negative value contributes just its low eight bits: -1 with bits 4 to 7
  // gives 15.
  return static_cast<int>(qvMath_extractBitsFromLong(static_cast<uint32_t>(value) & 0xFFu, low, high < 7 ? high : 7));
}

extern "C" QV_EXPORT uint32_t qvMath_extractBitsFromLong(uint32_t value, int low, int high) {
  // The cap must come before the range check: low 32 with high 40 then counts as empty and returns
  // 0, and the shift below stays under 32.
  if (high > 31) high = 31;
  if (low < 0 || low > high) return 0;
  int width = high - low + 1;
  // Shifting a 32-bit value by 32 is undefined, so the full width has its own mask. Bits 4 to 11
  // of 0xABCD have width 8 and mask 0xFF, which gives 0xBC.
  uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
  return (value >> low) & mask;
}

extern "C" QV_EXPORT int qvMath_setBitMask(int bit, uint8_t* buffer, int length, int operation) {
  if (!buffer || length <= 0) return kError;
  // The sign needs its own test because division truncates towards zero: -1 / 8 is 0 and would
  // pass as byte 0.
  bool inside = bit >= 0 && bit / 8 < length;
  // byte is null for a bit outside the buffer, so an operation that uses it must test inside
  // first. Bit 10 lies in byte 1 with mask 4.
  uint8_t* byte = inside ? buffer + bit / 8 : nullptr;
  uint8_t mask = static_cast<uint8_t>(1u << (inside ? bit % 8 : 0));
  switch (operation) {
    case QVMATH_BITMASK_SetAll:
      std::memset(buffer, 0xFF, length);
      return 0;
    case QVMATH_BITMASK_ClearAll:
      std::memset(buffer, 0, length);
      return 0;
    case QVMATH_BITMASK_Set:
      if (!inside) return kError;
      *byte |= mask;
      return 0;
    case QVMATH_BITMASK_Clear:
      if (!inside) return kError;
      *byte &= static_cast<uint8_t>(~mask);
      return 0;
    case QVMATH_BITMASK_Toggle:
      if (!inside) return kError;
      *byte ^= mask;
      return 0;
    case QVMATH_BITMASK_Test:
      return inside && (*byte & mask) ? 0 : kError;
    case QVMATH_BITMASK_Invert:
      for (int i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(~buffer[i]);
      return 0;
    case QVMATH_BITMASK_AnySet:
      for (int i = 0; i < length; ++i)
        if (buffer[i]) return 0;
      return kError;
    // Both scans number bits as the single-bit operations do: in the bytes 0x00, 0x14 the lowest
    // set bit is 10 and the highest 12.
    case QVMATH_BITMASK_LowestSet:
      for (int i = 0; i < length * 8; ++i)
        if (buffer[i / 8] & (1u << (i % 8))) return i;
      return -1;
    case QVMATH_BITMASK_HighestSet:
      for (int i = length * 8 - 1; i >= 0; --i)
        if (buffer[i / 8] & (1u << (i % 8))) return i;
      return -1;
    default:
      return inside ? 0 : kError;
  }
}

extern "C" QV_EXPORT int qvMath_addIntToList(int** list, int value, int* count) {
  if (!list || !count || value <= 0 || *count < 0) return kError;
  // The list grows by one entry per call. The new pointer is kept apart until it is checked, so a
  // failure does not replace the caller's list with null.
  int* grown = static_cast<int*>(dlmSystem_mdlRealloc(*list, (static_cast<size_t>(*count) + 1) * sizeof(int)));
  if (!grown) return kError;
  grown[*count] = value;
  *list = grown;
  ++*count;
  return 0;
}

extern "C" QV_EXPORT int qvMath_freeIntList(int** list, int) {
  // A second call on the same list fails here, since the first one nulled the pointer. The
  // caller's count is not reset, so it must be set to 0 before the list is filled again.
  if (!list || !*list) return kError;
  dlmSystem_mdlFree(*list);
  *list = nullptr;
  return 0;
}

extern "C" QV_EXPORT bool qvMath_isIntInList(const int* list, int count, int value) {
  if (!list) return false;
  // A count of 0 or less skips the loop and gives false.
  for (int i = 0; i < count; ++i)
    if (list[i] == value) return true;
  return false;
}

// The high word is widened before it is shifted, as a 32-bit value cannot be shifted by 32. The
// words 2 and 1 give 0x100000002.
extern "C" QV_EXPORT int qvMath_convert32BitTo64Bit(UInt64* value, const UInt32 words[2]) {
  if (!value || !words) return kError;
  *value = static_cast<UInt64>(words[0]) | (static_cast<UInt64>(words[1]) << 32);
  return 0;
}

extern "C" QV_EXPORT int qvMath_convert64BitTo32Bit(UInt32 words[2], const UInt64* value) {
  if (!value || !words) return kError;
  words[0] = static_cast<UInt32>(*value);
  words[1] = static_cast<UInt32>(*value >> 32);
  return 0;
}

extern "C" QV_EXPORT int qvMath_convert64BitToStringA(WCharP text, Int64 value) {
  if (!text) return kError;
  // A double holds whole numbers exactly up to 2^53; beyond that the text shows the nearest
  // double, so 9007199254740993 is written as 9007199254740992.
  qvTChar_sprintf(text, u"%.0lf", static_cast<double>(value));
  return 0;
}

extern "C" QV_EXPORT int qvMath_convertDPoint2dTo3d(DPoint3d* out, const DPoint2d* in, int n) {
  if (!out || !in || n < 1) return kError;
  for (int i = 0; i < n; ++i) out[i] = DPoint3d{in[i].x, in[i].y, 0.0};
  return 0;
}

extern "C" QV_EXPORT double qvMath_angleBetweenThreePoints(const DPoint3d* p1, const DPoint3d* p2, const DPoint3d* p3) {
  if (!p1 || !p2 || !p3) return 0;
  // Both vectors follow the path from p1 over p2 to p3, so the result is the change of direction
  // and not the inner angle at p2: going straight on gives 0, a square turn pi/2, and turning back
  // to p1 gives pi.
  double u[3] = {p2->x - p1->x, p2->y - p1->y, p2->z - p1->z};
  double v[3] = {p3->x - p2->x, p3->y - p2->y, p3->z - p2->z};
  double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Coinciding points leave a vector without direction, and the division below would be by 0.
  if (lu == 0 || lv == 0) return 0;
  double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (lu * lv);
  // Rounding can push the cosine of parallel vectors just past 1 or -1, where acos gives no
  // number, hence the clamp.
  return std::acos(c > 1 ? 1 : (c < -1 ? -1 : c));
}
