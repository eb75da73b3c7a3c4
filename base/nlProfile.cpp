// nlProfile: INI-file values over the platform's profile strings (win_profile).
#include "nlProfile.h"

#include "host/text/HostTypes.h"
#include "nlStatus.h"
#include "platform/win/win_profile.h"

namespace {
using nl::kError;
}  // namespace

extern "C" {

// Passes INI reads and writes on to the platform's profile calls and returns their result, after
// refusing the null pointers named in each check.
QV_EXPORT int nlProfile_getProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                               uint32_t size, const char* iniFile) {
  if (!out || !defaultValue) return kError;
  return static_cast<int>(win_getPrivateProfileStringA(section, key, defaultValue, out, size, iniFile));
}

QV_EXPORT int nlProfile_writeProfileString(const char* section, const char* key, const char* value, const char* iniFile) {
  // Windows' own profile call takes a null key or value as a request to delete, so this refusal
  // limits the function to setting values.
  if (!key || !value) return kError;
  return win_writePrivateProfileStringA(section, key, value, iniFile);
}

}  // extern "C"
