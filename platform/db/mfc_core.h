// mfc_core: the application-framework basics the database classes and their callers are written
// over: the Windows scalar and text types, CObject with run-time class records, the wide string
// class CString, the exception base CException (and CMemoryException), and the two maps the
// connection layer keeps (CMapWordToOb, CMapStringToString).
//
// Text is UTF-16 (`char16_t`, TCHAR); Windows `long` is 32 bits (LONG, DWORD). Exceptions are
// thrown by value and caught by reference (`catch (CException& e)`); there is no Delete().
// The maps iterate in key order (the framework's hash order is unspecified, so callers never
// relied on one). Formatting (CString::Format) follows the runtime's MSVC dialect (rt_format).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// --- Windows scalar and text types --------------------------------------------------------------
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef UINT* PUINT;
typedef int64_t INT_PTR;
typedef char16_t TCHAR;
typedef char16_t WCHAR;
typedef const char16_t* LPCTSTR;
typedef char16_t* LPTSTR;
typedef const char16_t* LPCWSTR;
typedef char16_t* LPWSTR;
typedef const char* LPCSTR;
typedef char* LPSTR;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Iteration position of the maps (opaque).
struct __POSITION {};
typedef __POSITION* POSITION;

// --- run-time class records ---------------------------------------------------------------------
struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  const CRuntimeClass* m_pBaseClass;
  // True when this class is pBase or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* pBase) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
#define DECLARE_DYNAMIC(class_name)                \
 public:                                           \
  static const CRuntimeClass class##class_name;    \
  const CRuntimeClass* GetRuntimeClass() const override;
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                      \
  const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name),     \
                                                       RUNTIME_CLASS(base_class_name)};     \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

class CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// --- CString: a growing UTF-16 string -------------------------------------------------------------
class CString {
 public:
  CString() = default;
  CString(const char16_t* s);  // null is the empty string
  CString(const char16_t* s, int nLength);
  CString(char16_t ch, int nRepeat = 1);
  CString(std::u16string_view s) : m_str(s) {}
  CString(std::u16string s) : m_str(std::move(s)) {}

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  char16_t GetAt(int i) const { return m_str.at(static_cast<size_t>(i)); }
  void SetAt(int i, char16_t ch) { m_str.at(static_cast<size_t>(i)) = ch; }
  char16_t operator[](int i) const { return GetAt(i); }
  operator const char16_t*() const { return m_str.c_str(); }
  const char16_t* GetString() const { return m_str.c_str(); }

  // Not part of the framework's class: the text as a standard string.
  const std::u16string& str() const { return m_str; }
  std::u16string_view view() const { return m_str; }

  CString& operator=(const char16_t* s);
  CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
  CString& operator+=(const char16_t* s);
  CString& operator+=(char16_t ch) { m_str += ch; return *this; }

  // Code-unit order, and the MSVC no-case order (rt_wcsicmp).
  int Compare(const char16_t* s) const;
  int CompareNoCase(const char16_t* s) const;

  CString Left(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;
  CString Right(int n) const;
  // Position of the first match at or after start; -1 when absent.
  int Find(char16_t ch, int start = 0) const;
  int Find(const char16_t* sub, int start = 0) const;
  int ReverseFind(char16_t ch) const;
  // Replaces every occurrence; returns how many were replaced.
  int Replace(const char16_t* oldText, const char16_t* newText);
  CString& MakeUpper();
  CString& MakeLower();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();

  // MSVC wide printf dialect. A format error leaves the string empty.
  void Format(const char16_t* fmt, ...);
  void FormatV(const char16_t* fmt, va_list ap);
  void AppendFormat(const char16_t* fmt, ...);

  // A writable buffer of at least nMinLength units (plus the terminator); ReleaseBuffer takes
  // the text up to nNewLength units, or up to the first terminator for -1.
  char16_t* GetBuffer(int nMinLength = 0);
  void ReleaseBuffer(int nNewLength = -1);

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
  friend CString operator+(const CString& a, const char16_t* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char16_t* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char16_t b) { CString r(a); r += b; return r; }
  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

 private:
  std::u16string m_str;
};

// --- exceptions -----------------------------------------------------------------------------------
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException() = default;
  // Copies the message (at most nMaxError - 1 units, terminated) into lpszError. False, with an
  // empty text, when the exception has no message. The help context is always 0.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;

 protected:
  // The message of GetErrorMessage; empty by default.
  virtual CString Message() const { return CString(); }
};

// Out of memory inside the framework classes (the standard allocator's failure, translated).
class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 protected:
  CString Message() const override;
};

// --- maps -----------------------------------------------------------------------------------------
// Neither map owns the objects it points to. nBlockSize is accepted for the framework's shape.
// Both are one template: Key/Value are stored, KeyArg/ValueArg are what the methods take.
template <class Key, class Value, class KeyArg, class ValueArg>
class CMapOf : public CObject {
 public:
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_map.empty(); }
  BOOL Lookup(KeyArg key, Value& rValue) const {
    auto it = m_map.find(Key(key));
    if (it == m_map.end()) return FALSE;
    rValue = it->second;
    return TRUE;
  }
  void SetAt(KeyArg key, ValueArg newValue) { m_map[Key(key)] = Value(newValue); }
  Value& operator[](KeyArg key) { return m_map[Key(key)]; }
  BOOL RemoveKey(KeyArg key) { return m_map.erase(Key(key)) != 0; }
  void RemoveAll() { m_map.clear(); }
  // Iteration in ascending key order; a null position ends it. Removing the key just returned
  // keeps the position valid. A position is the address of the entry to be returned next.
  POSITION GetStartPosition() const { return m_map.empty() ? nullptr : PositionOf(m_map.begin()); }
  void GetNextAssoc(POSITION& rPos, Key& rKey, Value& rValue) const {
    auto it = m_map.find(reinterpret_cast<const typename Map::value_type*>(rPos)->first);
    rKey = it->first;
    rValue = it->second;
    ++it;
    rPos = it == m_map.end() ? nullptr : PositionOf(it);
  }

 protected:
  CMapOf() = default;

 private:
  using Map = std::map<Key, Value>;
  static POSITION PositionOf(typename Map::const_iterator it) {
    return reinterpret_cast<POSITION>(const_cast<typename Map::value_type*>(&*it));
  }
  Map m_map;
};

class CMapWordToOb : public CMapOf<WORD, CObject*, WORD, CObject*> {
  DECLARE_DYNAMIC(CMapWordToOb)
 public:
  explicit CMapWordToOb(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
};

// Keys compare exactly (case matters), as the framework's map does.
class CMapStringToString : public CMapOf<CString, CString, LPCTSTR, LPCTSTR> {
  DECLARE_DYNAMIC(CMapStringToString)
 public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
};
