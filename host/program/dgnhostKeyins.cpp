// The dgnhost program's own key-ins (dgnhostKeyins.h).
#include "host/program/dgnhostKeyins.h"

#include <string>

#include "host/app/AppLoader.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/Keyins.h"
#include "host/system/HostTasks.h"
#include "platform/rt_trim.h"

namespace dgnhostCli {

namespace {

std::u16string trim(std::u16string const& s) { return std::u16string(rt::trimmed(s)); }

// Whether text is an integer ("-" and up to nine digits).
bool isId(std::u16string const& text) {
  const size_t start = !text.empty() && text[0] == u'-';
  if (text.size() == start || text.size() - start > 9) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

// "dialog png [ID] FILE": a first word that is an integer is the dialog id; the rest, unquoted,
// the file.
int dialogPng(WCharCP unparsed, CharCP* message) {
  std::u16string rest = trim(unparsed ? unparsed : u"");
  int id = 0;
  const std::u16string first = rest.substr(0, rest.find_first_of(u" \t"));
  if (isId(first) && first.size() < rest.size()) {
    id = std::stoi(std::string(first.begin(), first.end()));
    rest = trim(rest.substr(first.size()));
  }
  if (rest.size() >= 2 && rest.front() == u'"' && rest.back() == u'"') rest = rest.substr(1, rest.size() - 2);
  if (rest.empty()) {
    *message = kDialogPngUsage;
    return KEYIN_Failed;
  }
  if (id ? !mdlDialog_find(id, nullptr) : !dialogMgr_openDialogAt(0)) {
    *message = id ? kNoSuchDialog : kNoOpenDialog;
    return KEYIN_Failed;
  }
  if (dialogMgr_writePngOfOpenDialog(id, rest.c_str()) != 0) {
    *message = kPngNotWritten;
    return KEYIN_Failed;
  }
  return KEYIN_Done;
}

}  // namespace

void installSessionKeyins() {
  appHost_installKeyins();
  hostTask::Scope scope(HOSTTASK_Host);
  keyinHost_addHostKeyin(kDialogPngWords, &dialogPng);
}

}  // namespace dgnhostCli
