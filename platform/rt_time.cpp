// rt_time: the runtime's wide time texts and 64-bit time functions.
//
// rt_wcsftime parses the format itself, as the MSVC runtime does: a conversion it does not know
// fails the call (0, errno EINVAL) instead of being copied, the '#' flag means MSVC's "no leading
// zeros" / "long form", and in the "C" locale %c is MSVC's "%m/%d/%y %H:%M:%S". Each conversion
// is then formatted by the C library's strftime and converted from the locale's multibyte text.
// The 64-bit ctime/localtime accept MSVC's range of times: 0 up to 3001-01-01 07:59:59 UTC.
#include "platform/rt_time.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/rt_convert.h"

namespace {

// MSVC's _MAX__TIME64_T: the last time its 64-bit time functions accept.
constexpr int64_t kMaxTime64 = 0x793406FFFLL;
// Room for any ctime text the accepted times give (26) with the margin the formatter asks for.
constexpr size_t kCtimeSize = 72;

// The conversions of MSVC's strftime. cForm/cLongForm replace the conversion in the "C"
// locale without and with '#'; `numeric` conversions lose their leading zeros with '#'.
struct Conversion {
  char letter;
  bool numeric;
  const char* cForm;
  const char* cLongForm;
};
constexpr Conversion kConversions[] = {
    {'a', false, nullptr, nullptr}, {'A', false, nullptr, nullptr},
    {'b', false, nullptr, nullptr}, {'B', false, nullptr, nullptr},
    {'c', false, "%m/%d/%y %H:%M:%S", "%A, %B %d, %Y, %H:%M:%S"},
    {'C', true, nullptr, nullptr},  {'d', true, nullptr, nullptr},
    {'D', false, nullptr, nullptr}, {'e', true, nullptr, nullptr},
    {'F', false, nullptr, nullptr}, {'g', true, nullptr, nullptr},
    {'G', true, nullptr, nullptr},  {'h', false, nullptr, nullptr},
    {'H', true, nullptr, nullptr},  {'I', true, nullptr, nullptr},
    {'j', true, nullptr, nullptr},  {'m', true, nullptr, nullptr},
    {'M', true, nullptr, nullptr},  {'n', false, nullptr, nullptr},
    {'p', false, nullptr, nullptr}, {'r', false, nullptr, nullptr},
    {'R', false, nullptr, nullptr}, {'S', true, nullptr, nullptr},
    {'t', false, nullptr, nullptr}, {'T', false, nullptr, nullptr},
    {'u', true, nullptr, nullptr},  {'U', true, nullptr, nullptr},
    {'V', true, nullptr, nullptr},  {'w', true, nullptr, nullptr},
    {'W', true, nullptr, nullptr},  {'x', false, nullptr, "%A, %B %d, %Y"},
    {'X', false, nullptr, nullptr}, {'y', true, nullptr, nullptr},
    {'Y', true, nullptr, nullptr},  {'z', false, nullptr, nullptr},
    {'Z', false, nullptr, nullptr}, {'%', false, nullptr, nullptr},
};

const Conversion* findConversion(char16_t letter) {
  for (const Conversion& c : kConversions)
    if (letter == static_cast<unsigned char>(c.letter)) return &c;
  return nullptr;
}

bool timeLocaleIsC() {
  const char* name = std::setlocale(LC_TIME, nullptr);
  return name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
                  std::strncmp(name, "C.", 2) == 0);
}

// One conversion as UTF-16 appended to out; false when its text is not valid locale text.
bool appendConversion(std::u16string& out, const Conversion& c, bool alt, bool cLocale,
                      const struct tm* t) {
  const char* form = cLocale ? (alt && c.cLongForm ? c.cLongForm : c.cForm) : nullptr;
  char directive[3] = {'%', c.letter, 0};
  char text[256];
  size_t n = std::strftime(text, sizeof text, form ? form : directive, t);
  text[n] = 0;
  const char* start = text;
  if (alt && c.numeric)
    while ((*start == '0' || *start == ' ') && start[1]) ++start;
  size_t units = rt_mbstowcs(nullptr, start, 0);
  if (units == static_cast<size_t>(-1)) return false;
  size_t at = out.size();
  out.resize(at + units + 1);
  rt_mbstowcs(out.data() + at, start, units + 1);
  out.resize(at + units);
  return true;
}

bool acceptedTime(const int64_t* t) {
  if (t && *t >= 0 && *t <= kMaxTime64) return true;
  errno = EINVAL;
  return false;
}

}  // namespace

extern "C" {

size_t rt_wcsftime(char16_t* dst, size_t max, const char16_t* fmt, const struct tm* t) {
  if (!dst || !fmt || !t || max == 0) {
    errno = EINVAL;
    return 0;
  }
  try {
    bool cLocale = timeLocaleIsC();
    std::u16string out;
    for (const char16_t* p = fmt; *p; ++p) {
      if (*p != u'%') {
        out.push_back(*p);
        continue;
      }
      bool alt = p[1] == u'#';
      if (alt) ++p;
      const Conversion* c = findConversion(p[1]);
      if (!c) {
        errno = EINVAL;
        dst[0] = 0;
        return 0;
      }
      ++p;
      if (!appendConversion(out, *c, alt, cLocale, t)) {
        errno = EILSEQ;
        dst[0] = 0;
        return 0;
      }
    }
    if (out.size() >= max) {
      dst[0] = 0;
      return 0;
    }
    std::memcpy(dst, out.c_str(), (out.size() + 1) * sizeof(char16_t));
    return out.size();
  } catch (...) {
    dst[0] = 0;
    return 0;
  }
}

struct tm* rt_localtime64(const int64_t* t) {
  thread_local struct tm local;
  if (!acceptedTime(t)) return nullptr;
  time_t value = static_cast<time_t>(*t);
  return localtime_r(&value, &local);
}

char* rt_ctime64(const int64_t* t) {
  static constexpr const char kDays[] = "SunMonTueWedThuFriSat";
  static constexpr const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  thread_local char text[kCtimeSize];
  const struct tm* lt = rt_localtime64(t);
  if (!lt) return nullptr;
  // MSVC's form: the day of the month has two digits ("Jan 02", where C has "Jan  2").
  std::snprintf(text, sizeof text, "%.3s %.3s %02d %02d:%02d:%02d %4d\n", kDays + 3 * lt->tm_wday,
                kMonths + 3 * lt->tm_mon, lt->tm_mday, lt->tm_hour, lt->tm_min, lt->tm_sec,
                lt->tm_year + 1900);
  return text;
}

char16_t* rt_wctime64(const int64_t* t) {
  thread_local char16_t text[kCtimeSize];
  const char* narrow = rt_ctime64(t);
  if (!narrow) return nullptr;
  size_t i = 0;
  for (; narrow[i]; ++i) text[i] = static_cast<unsigned char>(narrow[i]);
  text[i] = 0;
  return text;
}

int64_t rt_mktime64(struct tm* t) {
  if (!t) {
    errno = EINVAL;
    return -1;
  }
  int64_t value = static_cast<int64_t>(std::mktime(t));
  return acceptedTime(&value) ? value : -1;
}

}  // extern "C"
