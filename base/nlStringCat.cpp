// nlStringCat: padding of 8-bit texts in fixed buffers; no heap, no state.
#include "nlStringCat.h"

#include "host/text/HostTypes.h"

#include <cstring>

extern "C" {

QV_EXPORT int nlStringCat_padWithChars(char* text, char fill, int count, int bufferSize) {
  if (!text) return count;
  const long long length = static_cast<long long>(std::strlen(text));
  if (length + count + 1 > bufferSize) count = static_cast<int>(bufferSize - length - 1);
  if (count > 0) {
    std::memset(text + length, fill, static_cast<size_t>(count));
    text[length + count] = '\0';
  }
  return count;
}

}  // extern "C"
