// PrefCmdLine: the command line (see PrefCmdLine.h).
#include "PrefCmdLine.h"

namespace {

constexpr const char16_t* kDefault = u"DEFAULT:";
constexpr const char16_t* kCurrent = u"CURRENT:";
constexpr const char16_t* kUser = u"USER:";

bool startsWith(const std::u16string& text, const char16_t* prefix) {
  // A text shorter than the prefix compares unequal, so no length check is needed.
  return text.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

}  // namespace

void CCmdLineInfo::ParseParam(const std::u16string& param, bool bSwitch, bool bLast) {
  struct Prefix {
    const char16_t* text;
    // A pointer to member lets one loop fill whichever field belongs to the matching prefix.
    std::u16string CCmdLineInfo::*slot;
  };
  static const Prefix prefixes[] = {{kDefault, &CCmdLineInfo::m_strDefaultPath},
                                    {kCurrent, &CCmdLineInfo::m_strCurrentPath},
                                    {kUser, &CCmdLineInfo::m_strUser}};
  for (const Prefix& p : prefixes)
    if (startsWith(param, p.text)) {
      // A prefixed argument overwrites its field, so the last one wins; "USER:" alone empties the
      // user, which a later plain argument can then fill.
      this->*p.slot = param.substr(std::char_traits<char16_t>::length(p.text));
      return;
    }
  if (param.empty() || bSwitch) return;
  // Plain arguments go by which fields are still empty, not by position: after "DEFAULT:a.cfg", a
  // plain "b.cfg" becomes the current path.
  if (m_strDefaultPath.empty()) {
    m_strDefaultPath = param;
    if (bLast) m_strCurrentPath = param;
  } else if (m_strCurrentPath.empty()) {
    m_strCurrentPath = param;
  } else if (m_strUser.empty()) {
    m_strUser = param;
  }
}

void CCmdLineInfo::ParseCommandLine(const std::vector<std::u16string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::u16string arg = args[i];
    bool isSwitch = false;
    // A path such as /home/a.cfg is an argument, not a switch.
    const bool absolutePath = !arg.empty() && arg[0] == u'/' && arg.find(u'/', 1) != std::u16string::npos;
    if (!arg.empty() && (arg[0] == u'-' || arg[0] == u'/') && !absolutePath) {
      isSwitch = true;
      // Only one leading character goes, so "--x" reaches ParseParam as "-x", still marked as a
      // switch.
      arg.erase(0, 1);
    }
    ParseParam(arg, isSwitch, i + 1 == args.size());
  }
}
