// win_olestg: OLE structured storage: compound files and their property sets, read through
// libgsf.
//
// Owns opening a compound file, looking at the elements of its root storage, and reading a
// property set addressed by its format identifier (FMTID): the property-set streams of the root
// storage (names beginning with "\005") are searched for a section with that FMTID, so the
// summary set is found in "\005SummaryInformation" and both the document-summary and the
// user-defined sets in "\005DocumentSummaryInformation". Property values are decoded from the
// stream as the property-set format stores them (type, value, the section's dictionary of
// names and code page), so callers see the stored variant types. Any file is refused cleanly:
// a malformed stream gives an error, never a read outside the data.
//
// Results are HRESULT values of structured storage (WIN_S_OK, WIN_STG_E_...).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

enum : uint32_t {
  WIN_S_OK = 0,
  WIN_STG_E_FILENOTFOUND = 0x80030002u,      // no such file, or no such element / property set
  WIN_STG_E_ACCESSDENIED = 0x80030005u,
  WIN_STG_E_INSUFFICIENTMEMORY = 0x80030008u,
  WIN_STG_E_READFAULT = 0x8003001Eu,
  WIN_STG_E_FILEALREADYEXISTS = 0x80030050u,  // the file is not a compound file
  WIN_STG_E_INVALIDHEADER = 0x800300FBu,      // a property-set stream that cannot be read
  WIN_E_INVALIDARG = 0x80070057u,
};

// Variant types of property values (and the flag bits).
enum : uint16_t {
  WIN_VT_EMPTY = 0, WIN_VT_NULL = 1, WIN_VT_I2 = 2, WIN_VT_I4 = 3, WIN_VT_R4 = 4, WIN_VT_R8 = 5,
  WIN_VT_CY = 6, WIN_VT_DATE = 7, WIN_VT_BSTR = 8, WIN_VT_ERROR = 10, WIN_VT_BOOL = 11,
  WIN_VT_VARIANT = 12, WIN_VT_DECIMAL = 14, WIN_VT_I1 = 16, WIN_VT_UI1 = 17, WIN_VT_UI2 = 18,
  WIN_VT_UI4 = 19, WIN_VT_I8 = 20, WIN_VT_UI8 = 21, WIN_VT_INT = 22, WIN_VT_UINT = 23,
  WIN_VT_LPSTR = 30, WIN_VT_LPWSTR = 31, WIN_VT_FILETIME = 64, WIN_VT_BLOB = 65,
  WIN_VT_STREAM = 66, WIN_VT_STORAGE = 67, WIN_VT_STREAMED_OBJECT = 68,
  WIN_VT_STORED_OBJECT = 69, WIN_VT_BLOB_OBJECT = 70, WIN_VT_CF = 71, WIN_VT_CLSID = 72,
  WIN_VT_VECTOR = 0x1000, WIN_VT_ARRAY = 0x2000, WIN_VT_BYREF = 0x4000,
};

struct win_FMTID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

extern const struct win_FMTID WIN_FMTID_SummaryInformation;     // {F29F85E0-4FF9-1068-AB91-08002B27B3D9}
extern const struct win_FMTID WIN_FMTID_DocSummaryInformation;  // {D5CDD502-2E9C-101B-9397-08002B2CF9AE}
extern const struct win_FMTID WIN_FMTID_UserDefinedProperties;  // {D5CDD505-2E9C-101B-9397-08002B2CF9AE}

// One property value. Only the fields of its type are set; the pointers live until the visitor
// returns.
struct win_PropVariant {
  uint16_t vt;
  int64_t intValue;          // I1, I2, I4, I8, UI1, UI2, UI4, UI8, INT, UINT, ERROR, CY; BOOL 1/0
  double realValue;          // R4, R8, DATE
  uint64_t fileTime;         // FILETIME: 100-ns intervals since 1 January 1601 (UTC)
  const char16_t* text;      // BSTR and LPSTR decoded by the section's code page; LPWSTR
  const char* bytes;         // BSTR and LPSTR as stored (without terminator); BLOB and CF data
  uint32_t byteCount;
  uint32_t clipboardFormat;  // CF
};

// Called once per property in stored order (the dictionary, id 0, and the code page, id 1, are
// not passed). name is the dictionary's name of the property, or null. Non-zero stops.
typedef int (*win_PropertyVisitor)(void* context, uint32_t propertyId, const char16_t* name,
                                   const struct win_PropVariant* value);

// WIN_S_OK when the file is a compound file; WIN_STG_E_FILENOTFOUND for a missing file,
// WIN_STG_E_FILEALREADYEXISTS for a file that is not a compound file, WIN_STG_E_ACCESSDENIED.
uint32_t win_stgIsCompoundFile(const char16_t* path);

// Whether the root storage holds an element of that name (exact), and whether it is a storage.
// *found is 1 for a storage, 2 for a stream, 0 for none; the result is that of opening the file.
uint32_t win_stgFindRootElement(const char16_t* path, const char16_t* name, int* found);

// Reads the property set with that FMTID and visits its properties. WIN_S_OK;
// WIN_STG_E_FILENOTFOUND when the file holds no such set (or does not exist);
// WIN_STG_E_INVALIDHEADER for a stream that cannot be read; the file errors above.
uint32_t win_stgReadPropertySet(const char16_t* path, const struct win_FMTID* fmtid,
                                win_PropertyVisitor visitor, void* context);

// The parts of a FILETIME in local time.
struct win_SystemTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
// 0, or WIN_ERROR_INVALID_PARAMETER for a time before 1970 or one the C library cannot convert.
int win_fileTimeToLocalTime(uint64_t fileTime, struct win_SystemTime* out);

// Decodes one property-set stream held in memory (what win_stgReadPropertySet does after reading
// the stream): visits the section with that FMTID. WIN_STG_E_FILENOTFOUND when the stream has no
// such section, WIN_STG_E_INVALIDHEADER when it cannot be read.
uint32_t win_propertySetStreamRead(const uint8_t* data, size_t size, const struct win_FMTID* fmtid,
                                   win_PropertyVisitor visitor, void* context);

}  // extern "C"
