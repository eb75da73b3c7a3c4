// PrefHelpText: the help-text registry (see PrefHelpText.h).
#include "PrefHelpText.h"

#include "PrefTexts.h"

namespace {

// Stores a help text for each control and cuts tagged sections out of it on request. AddTool
// resolves the string id once and keeps the text, so lookups by control work on that copy.
// GetSection finds its opening tag with exact case, while FindNextTag, which ends the section,
// ignores the case of ASCII letters.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool tagAt(const std::u16string& text, size_t at, const char16_t* tag) {
  const std::u16string t(tag);
  if (at + t.size() > text.size()) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (lower(text[at + i]) != lower(t[i])) return false;
  return true;
}

}  // namespace

bool CToolTipControl::CreateTipWindow(const void* owner) {
  if (!owner) return false;
  m_owner = owner;
  return true;
}

void CToolTipControl::AddTool(const void* control, unsigned nStringId) {
  if (!control) return;
  m_tools[control] = pref::text(nStringId);
}

std::u16string CToolTipControl::section(const void* control, const char16_t* tag) const {
  if (!control) return {};
  const auto it = m_tools.find(control);
  if (it == m_tools.end()) return {};
  int start = 0;
  return GetSection(it->second, tag, &start);
}

std::u16string CToolTipControl::GetToolDescription(const void* control) const { return section(control, u"<D>"); }
std::u16string CToolTipControl::GetToolVariable(const void* control) const { return section(control, u"<T>"); }

std::u16string CToolTipControl::GetSection(unsigned nStringId, const std::u16string& tag, int* start) {
  return GetSection(pref::text(nStringId), tag, start);
}

// For "<T>PATH<D>Search", tag "<T>" and *start 0, the section begins at 3, the next tag is at 7,
// "PATH" is returned and *start becomes 7. A following call for "<D>" returns "Search" and sets
// *start to 16, the text's length. If the tag is not found, *start stays unchanged.
std::u16string CToolTipControl::GetSection(const std::u16string& text, const std::u16string& tag, int* start) {
  if (text.empty() || tag.empty() || !start) return {};
  if (*start < 0 || static_cast<size_t>(*start) > text.size()) return {};
  const size_t at = text.find(tag, static_cast<size_t>(*start));  // the starting tag matches case exactly
  if (at == std::u16string::npos) return {};
  const int begin = static_cast<int>(at + tag.size());
  const int next = FindNextTag(text, begin);
  if (next == begin) {
    *start = begin;
    return {};
  }
  if (next > begin) {
    *start = next;
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(next - begin));
  }
  *start = static_cast<int>(text.size());
  return text.substr(static_cast<size_t>(begin));
}

int CToolTipControl::FindNextTag(const std::u16string& text, int start) {
  if (start < 0 || static_cast<size_t>(start) >= text.size()) return -1;
  // A '<' that opens none of the four tags is ordinary text: in "a<b<D>" the search passes index 1
  // and returns 3.
  for (size_t at = text.find(u'<', static_cast<size_t>(start)); at != std::u16string::npos; at = text.find(u'<', at + 1))
    for (const char16_t* tag : kTags)
      if (tagAt(text, at, tag)) return static_cast<int>(at);
  return -1;
}
