// PrefHelpText: the help-text registry (CToolTipControl). It remembers which help text of the
// string table belongs to which control and cuts a text into its tagged sections: "<T>" the
// variable the control edits, "<H>" a heading, "<D>" the description, "<S>" a section break.
// The wizard shows the description and variable of the focused control; the configuration
// writer turns the description into the comment block above a variable.
//
// Controls are identified by an opaque handle (the widget's address); a null handle is "no
// window" and is ignored. One registry exists per program (CPreferencesApp owns it); nothing
// here needs a window.
#pragma once

#include <map>
#include <string>

class CToolTipControl {
 public:
  // The four tags, in the order the registry keeps them.
  static constexpr const char16_t* kTags[4] = {u"<H>", u"<T>", u"<D>", u"<S>"};

  // Remembers the owner window; nothing is created without one. True when created.
  bool CreateTipWindow(const void* owner);
  bool HasTipWindow() const { return m_owner != nullptr; }
  // Registers a control with string nStringId; a registered control gets the new text.
  void AddTool(const void* control, unsigned nStringId);
  std::u16string GetToolDescription(const void* control) const;
  std::u16string GetToolVariable(const void* control) const;
  // The section after tag, searched with exact case from *start; *start moves to where the
  // section ended (see the .cpp). Empty when the text, the tag or the section is empty.
  static std::u16string GetSection(const std::u16string& text, const std::u16string& tag, int* start);
  static std::u16string GetSection(unsigned nStringId, const std::u16string& tag, int* start);
  // The index of the next tag (any of the four, ignoring case) at or after start; -1 when none.
  static int FindNextTag(const std::u16string& text, int start);
  size_t ToolCount() const { return m_tools.size(); }

 private:
  std::u16string section(const void* control, const char16_t* tag) const;
  const void* m_owner = nullptr;
  std::map<const void*, std::u16string> m_tools;
};
