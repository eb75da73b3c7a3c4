// sharewellTexts: every text the share library shows or composes, one table (sharewellText::k...),
// so that code and tests name a text once; and the reason shown for each error number of the share
// services. Formats are wide printf formats.
#pragma once

namespace sharewellText {
inline constexpr char16_t kRemark[] = u"Quorvex Share Folder";
inline constexpr char16_t kDebugCaption[] = u"Installer debug info";
inline constexpr char16_t kErrorCaption[] = u"Installer Error: Add Network share failed";
inline constexpr char16_t kDeleteFailed[] = u"Error deleting existing network share: %d";
inline constexpr char16_t kErrorHead[] =
    u"The installer can not create the share named:\n '%s'\non computer '%s' with the path:\n "
    u"'%s'. Windows has returned the error:\n";
inline constexpr char16_t kUnknownComputer[] = u"[UNKNOWN]";
inline constexpr char16_t kErrorTail[] =
    u"\n\nYou will need to create the share name manually on the server after this installation "
    u"is complete.";
inline constexpr char16_t kUnknownError[] = u"Unknown error code: %d\n";
inline constexpr char16_t kTestText[] = u"Testing Sharewell.dll...";

// The reason shown for an error number of the share services.
struct Reason {
  int error;
  const char16_t* text;
};
inline constexpr Reason kReasons[] = {
    {5, u"The current logged in user does not have the required access privileges."},
    {53, u"Bad network path."},
    {87, u"The specified parameter is invalid."},
    {123, u"The share name or the file path is invalid."},
    {124, u"The value specified for the level parameter is invalid."},
    {2116, u"The device or directory does not exist."},
    {2117,
     u"The operation is invalid for a redirected resource. The specified device name is assigned "
     u"to a shared resource."},
    {2118, u"The share name is already in use on this server."},
};

}  // namespace sharewellText

// The reason of an error number, or null for a number the table does not hold.
inline const char16_t* sharewell_reason(int error) {
  for (const sharewellText::Reason& r : sharewellText::kReasons)
    if (r.error == error) return r.text;
  return nullptr;
}
