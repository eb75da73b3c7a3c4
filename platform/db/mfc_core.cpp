// mfc_core: run-time class records, CString, the exception base and the two maps.
// Case mapping and no-case order come from rt_string, formatting from rt_format.
#include "platform/db/mfc_core.h"

#include <algorithm>
#include <vector>

#include "platform/rt_format.h"
#include "platform/rt_string.h"

// --- run-time classes -----------------------------------------------------------------------------
const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), nullptr};

// A class derived from CObject without the DECLARE_DYNAMIC and IMPLEMENT_DYNAMIC pair inherits
// this answer, or that of its nearest ancestor with the pair, so IsKindOf cannot tell it from that
// ancestor.
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

// Walks the m_pBaseClass links from this record up to CObject, whose link is null. Records are
// compared by address, not by class name. A class counts as derived from itself; a null pBase
// gives FALSE, because the loop ends before null is compared.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBase) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBase) return TRUE;
  return FALSE;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return GetRuntimeClass()->IsDerivedFrom(pClass);
}

// --- CString ----------------------------------------------------------------------------------------
CString::CString(const char16_t* s) : m_str(rt::view(s)) {}

// Takes nLength units as they are, embedded terminators included, so s must have that many
// readable units. A null s or a length of zero or less leaves the string empty.
CString::CString(const char16_t* s, int nLength) {
  if (s && nLength > 0) m_str.assign(s, static_cast<size_t>(nLength));
}

CString::CString(char16_t ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(const char16_t* s) {
  m_str = rt::view(s);
  return *this;
}

CString& CString::operator+=(const char16_t* s) {
  m_str += rt::view(s);
  return *this;
}

int CString::Compare(const char16_t* s) const { return rt_wcscmp(m_str.c_str(), s ? s : u""); }

int CString::CompareNoCase(const char16_t* s) const { return rt_wcsicmp(m_str.c_str(), s ? s : u""); }

CString CString::Left(int n) const {
  return CString(m_str.substr(0, static_cast<size_t>(std::clamp(n, 0, GetLength()))));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int n) const {
  first = std::clamp(first, 0, GetLength());
  // n is limited after first, because the room left depends on the clamped start. With "Report
  // 1.2" (10 units), Mid(50, 3) gives first = 10 and n = 0, so empty text; Mid(7, 99) gives n = 3
  // and "1.2".
  n = std::clamp(n, 0, GetLength() - first);
  return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(n)));
}

CString CString::Right(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(m_str.substr(m_str.size() - static_cast<size_t>(n)));
}

int CString::Find(char16_t ch, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  size_t p = m_str.find(ch, static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char16_t* sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t p = m_str.find(rt::view(sub), static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t ch) const {
  size_t p = m_str.rfind(ch);
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(const char16_t* oldText, const char16_t* newText) {
  std::u16string_view from = rt::view(oldText), to = rt::view(newText);
  if (from.empty()) return 0;
  int count = 0;
  // The search resumes behind the inserted text, so a newText that contains oldText does not loop:
  // in "a.b", "." to ".." matches at 1 and goes on from 3. Both arguments are views, not copies,
  // and must not point into this string's own buffer.
  for (size_t p = m_str.find(from); p != std::u16string::npos; p = m_str.find(from, p + to.size())) {
    m_str.replace(p, from.size(), to);
    ++count;
  }
  return count;
}

CString& CString::MakeUpper() {
  for (char16_t& c : m_str) c = rt_towupper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char16_t& c : m_str) c = rt_towlower(c);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && rt_iswspace(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && rt_iswspace(m_str[n - 1])) --n;
  m_str.resize(n);
  return *this;
}

// Formats in two passes, one to measure and one to write. The measuring pass reads its own
// va_copy, because a va_list that has been read through cannot serve a second pass. The result is
// built beside m_str and moved in last, so an argument may point at this string's current text.
void CString::FormatV(const char16_t* fmt, va_list ap) {
  va_list measure;
  va_copy(measure, ap);
  int need = rt_vscwprintf(fmt, measure);
  va_end(measure);
  if (need < 0) {
    m_str.clear();
    return;
  }
  std::u16string out(static_cast<size_t>(need) + 1, u'\0');
  int n = rt_vswprintf(out.data(), out.size(), fmt, ap);
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  m_str = std::move(out);
}

void CString::Format(const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  FormatV(fmt, ap);
  va_end(ap);
}

void CString::AppendFormat(const char16_t* fmt, ...) {
  CString more;
  va_list ap;
  va_start(ap, fmt);
  more.FormatV(fmt, ap);
  va_end(ap);
  m_str += more.m_str;
}

char16_t* CString::GetBuffer(int nMinLength) {
  // Growing adds null units, and GetLength reports the larger size until ReleaseBuffer cuts the
  // text back.
  if (nMinLength > GetLength()) m_str.resize(static_cast<size_t>(nMinLength));
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  size_t n = nNewLength < 0 ? rt_wcsnlen(m_str.data(), m_str.size())
                            : std::min(static_cast<size_t>(nNewLength), m_str.size());
  m_str.resize(n);
}

// --- exceptions -------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  CString text = Message();
  if (lpszError && nMaxError > 0) {
    // One unit is held back for the terminator; the nMaxError > 0 test keeps the subtraction from
    // wrapping. The return value depends on the message alone, so a null buffer still gives TRUE
    // when there is one.
    size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(nMaxError) - 1);
    std::copy_n(text.GetString(), n, lpszError);
    lpszError[n] = u'\0';
  }
  return !text.IsEmpty();
}

CString CMemoryException::Message() const { return CString(u"Out of memory."); }

// --- maps -------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
