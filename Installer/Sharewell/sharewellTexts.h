// sharewellTexts: every text the share library shows or composes, one table, so that code and
// tests name a text once; and the reason shown for each error number of the share services.
// Formats are wide printf formats.
#pragma once

#define SHAREWELL_TEXTS(X)                                                                         \
  X(Remark, u"Quorvex Share Folder")                                                               \
  X(DebugCaption, u"Installer debug info")                                                         \
  X(ErrorCaption, u"Installer Error: Add Network share failed")                                    \
  X(DeleteFailed, u"Error deleting existing network share: %d")                                    \
  X(ErrorHead,                                                                                     \
    u"The installer can not create the share named:\n '%s'\non computer '%s' with the path:\n "    \
    u"'%s'. Windows has returned the error:\n")                                                    \
  X(UnknownComputer, u"[UNKNOWN]")                                                                 \
  X(ErrorTail,                                                                                     \
    u"\n\nYou will need to create the share name manually on the server after this installation " \
    u"is complete.")                                                                               \
  X(UnknownError, u"Unknown error code: %d\n")                                                     \
  X(Replaced,                                                                                      \
    u"The existing network share '%s' on computer '%s' with the path:\n '%s'\nwas replaced by the " \
    u"share of the path:\n '%s'.")                                                                 \
  X(TestText, u"Testing Sharewell.dll...")

#define SHAREWELL_REASONS(X)                                                                       \
  X(5, u"The current logged in user does not have the required access privileges.")                \
  X(53, u"Bad network path.")                                                                      \
  X(87, u"The specified parameter is invalid.")                                                    \
  X(123, u"The share name or the file path is invalid.")                                           \
  X(124, u"The value specified for the level parameter is invalid.")                               \
  X(2116, u"The device or directory does not exist.")                                              \
  X(2117,                                                                                          \
    u"The operation is invalid for a redirected resource. The specified device name is assigned "  \
    u"to a shared resource.")                                                                      \
  X(2118, u"The share name is already in use on this server.")

enum SharewellText {
#define SHAREWELL_TEXT_ID(name, text) SHAREWELLTXT_##name,
  SHAREWELL_TEXTS(SHAREWELL_TEXT_ID)
#undef SHAREWELL_TEXT_ID
  SHAREWELLTXT_Count
};

inline const char16_t* sharewell_text(SharewellText id) {
  static const char16_t* const texts[] = {
#define SHAREWELL_TEXT_VALUE(name, text) text,
      SHAREWELL_TEXTS(SHAREWELL_TEXT_VALUE)
#undef SHAREWELL_TEXT_VALUE
  };
  return texts[id];
}

// The reason of an error number, or null for a number the table does not hold.
inline const char16_t* sharewell_reason(int error) {
  switch (error) {
#define SHAREWELL_REASON_CASE(number, text) \
  case number: return text;
    SHAREWELL_REASONS(SHAREWELL_REASON_CASE)
#undef SHAREWELL_REASON_CASE
    default: return nullptr;
  }
}
