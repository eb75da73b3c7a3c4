// qvFileCad: CAD file kinds from their headers, the cell-library check and a design file's
// creation time (qvFileCad.h has the header formats).
#include "qvFile/qvFileCad.h"

#include <cstdio>
#include <cstring>

#include "host/dgn/DgnFileIO.h"
#include "host/file/mdlFile.h"
#include "nlFile.h"
#include "qvFile/qvFile.h"
#include "qvTChar/qvTChar.h"

namespace {

// Recognises CAD files by their opening bytes and passes that verdict on to a cell-library check.
// The path-based test opens the file, reads four bytes, tries the signatures in turn and falls
// back on the older element header; the stream-based test applies similar rules at the caller's
// position. The library check first locates the file, then accepts some of the kinds the
// path-based test reports. Creation time comes from a property of the design file instead of these
// headers.
constexpr int kError = QVFILE_ERROR;
// Must hold the largest header accepted below: 4 + 2 * 767 = 1538 bytes.
constexpr size_t kHeaderBytes = 1544;
constexpr size_t kV7FlagByte = 1214;   // bit 6: the design is 3-D
constexpr unsigned char kCompound[4] = {0xD0, 0xCF, 0x11, 0xE0};
constexpr unsigned char kDxf[4] = {0x20, 0x20, 0x30, 0x0D};

// Owns the open file, so every early return closes it; a copy would close it twice.
struct Stream {
  rt_FILE* f;
  ~Stream() {
    if (f) qvFile_fclose(f);
  }
};

template <class T>
void set(T* out, T value) {
  if (out) *out = value;
}

// The path as 8-bit text for the base library; false when it cannot be converted.
bool narrow(char (&out)[1024], WCharCP path) {
  // out is a reference to an array, so sizeof gives 1024 and not the size of a pointer.
  size_t n = qvTChar_tombs(out, path, sizeof out);
  return n != static_cast<size_t>(-1) && out[0];
}

// "AC10" is followed by the format number: 15, 18 and 21 stand for themselves, older ones read as
// 15 and newer ones as 22; the numbers between have no release and give 0.
int dwgVersion(unsigned char const digits[2]) {
  // Reading stops at the first non-digit. "09" gives 9 and so 15, "24" gives 22, "16" gives 0.
  int v = 0;
  for (int i = 0; i < 2 && digits[i] >= '0' && digits[i] <= '9'; i++) v = v * 10 + (digits[i] - '0');
  if (v < 15) return 15;
  if (v > 21) return 22;
  return v == 15 || v == 18 || v == 21 ? v : 0;
}

}  // namespace

extern "C" {

QV_EXPORT int qvFile_getCADFileType(WCharCP path, int* kind, int* version, bool* is3D) {
  set(kind, 0);
  set(version, 0);
  set(is3D, false);
  if (!path || !*path) return kError;
  Stream s{qvFile_fopen(path, u"rb")};
  if (!s.f) return kError;
  unsigned char header[kHeaderBytes] = {};
  // A file of one to three bytes goes on from here, with zeros from the cleared buffer in place of
  // the missing bytes.
  if (qvFile_fread(header, 1, 4, s.f) == 0) return kError;

  if (std::memcmp(header, kCompound, 4) == 0) {
    char path8[1024];
    // The 3-D flag is not determined for this kind and keeps its cleared value.
    if (!narrow(path8, path) || !nlFile_isV8Dgn(path8)) return kError;
    set(kind, int(QVFILE_CAD_DesignFile));
    set(version, 8);
    return 0;
  }
  if (std::memcmp(header, "AC10", 4) == 0) {
    set(kind, int(QVFILE_CAD_DWG));
    // A file that ends after "AC10" still counts as DWG, with version 0.
    if (version && qvFile_fread(header + 4, 1, 2, s.f) == 2) *version = dwgVersion(header + 4);
    return 0;
  }
  if (std::memcmp(header, kDxf, 4) == 0) {
    set(kind, int(QVFILE_CAD_DXF));
    return 0;
  }

  const int type = header[1] & 0x7F;
  const size_t words = header[2] | (header[3] << 8);
  // This bound keeps the read of the words inside header, so it has to come first.
  if (words == 0 || words >= 768 || (type != 9 && type != 5)) return kError;
  set(kind, int(type == 9 ? QVFILE_CAD_DesignFile : QVFILE_CAD_CellLibraryV7));
  set(version, 7);
  // Byte 1214 is reached only from 606 words on; with fewer, the cleared buffer makes a design
  // file 2-D. For a cell library the first byte decides: 72 is 3-D, 8 is 2-D.
  if (qvFile_fread(header + 4, 2, words, s.f) != words) return kError;
  set(is3D, type == 9 ? (header[kV7FlagByte] & 0x40) != 0 : (header[0] & 0x7F) > 64);
  return 0;
}

QV_EXPORT int qvFile_checkDesignFile(rt_FILE* stream, bool* is3D, int* kind) {
  // The stream stays open and its position moves. Outputs are written only on success.
  if (!stream) return kError;
  unsigned char head[28];
  if (qvFile_fread(head, 1, 4, stream) != 4) return kError;
  const size_t words = head[2] | (head[3] << 8);
  if (words < 1 || words > 768 || qvFile_fread(head + 4, 1, 24, stream) != 24) return kError;
  unsigned char body[1536];
  if (head[1] == 9) {
    unsigned char flag = 0;
    // 28 bytes are already consumed, so skipping 1186 more puts the next read at byte 1214 of the
    // header.
    if (qvFile_fread(body, 1, kV7FlagByte - 28, stream) != kV7FlagByte - 28 || qvFile_fread(&flag, 1, 1, stream) != 1)
      return kError;
    set(is3D, (flag & 0x40) != 0);
    set(kind, int(QVFILE_CHECK_DesignFile));
    return 0;
  }
  if (head[1] == 5 && head[0] == 8) {
    // 768 words fill body exactly; body[0] is byte 28 of the header.
    if (qvFile_fread(body, 2, words, stream) != words) return kError;
    set(is3D, (body[0] & 0x40) != 0);
    set(kind, int(QVFILE_CHECK_CellLibrary));
    return 0;
  }
  return kError;
}

QV_EXPORT bool qvFile_isAutoCADVersionSupported(int kind, int version) {
  // A DXF file from qvFile_getCADFileType carries version 0 and therefore fails here.
  return (kind == QVFILE_CAD_DWG || kind == QVFILE_CAD_DXF) && (version == 15 || version == 18 || version == 21);
}

QV_EXPORT bool qvFile_canAttachCellLibrary(WCharCP libraryName) {
  WChar found[MAXFILELENGTH];
  if (!libraryName || !*libraryName || qvFile_find(found, libraryName, u"MS_CELL", u".CEL") != 0) return false;
  int kind = 0, version = 0;
  if (qvFile_getCADFileType(found, &kind, &version, nullptr) != 0) return false;
  return kind == QVFILE_CAD_DesignFile || kind == QVFILE_CAD_CellLibraryV7 ||
         qvFile_isAutoCADVersionSupported(kind, version);
}

QV_EXPORT bool qvFile_validDesignFile(WCharCP path, int, bool) {
  return path && mdlFile_validDesignFile(path);
}

QV_EXPORT int qvFile_getFileCreationTime(WCharCP path, int* year, int* month, int* day, int* hour, int* minute, int* second,
                               int* millisecond) {
  char path8[1024], text[1024] = "";
  if (!path || !narrow(path8, path)) return 0;
  const int read = dgnV8_getProperty(path8, "Created", text);
  if (read) {
    // hour:minute:second:millisecond day/month/year
    for (char* p = text; *p; p++)
      if (*p == ':' || *p == '/') *p = ' ';
    int v[7] = {};
    // With the separators blanked, "14:05:09:000 3/7/2023" gives 14, 5, 9, 0, 3, 7, 2023: time
    // first, then day, month and year. Parts that are missing stay 0.
    std::sscanf(text, "%d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    set(year, v[6]);
    set(month, v[5]);
    set(day, v[4]);
    set(hour, v[0]);
    set(minute, v[1]);
    set(second, v[2]);
    set(millisecond, v[3]);
  }
  return read;
}

}  // extern "C"
