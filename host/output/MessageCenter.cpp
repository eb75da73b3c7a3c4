// The headless message centre and status bar (see MessageCenter.h).
//
// Design notes. State: the present text of each field, the message-centre entries, the record
// (every field write and every posted entry; deques keep their texts where they are), the
// verbose switch and the console stream. Every write updates the state; it is recorded and
// printed as the dialog host's mode says (recording(), printing()): a quiet batch run keeps
// neither, so a long run does not pile up texts nobody reads.
#include "host/output/MessageCenter.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/dialog/MessageBox.h"
#include "host/system/ControlBlock.h"
#include "host/system/StatusGuard.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"

namespace {

using hostsys::kError;
constexpr size_t kMaxText = 4096;   // characters of one formatted field text

// The console texts: field names and message-centre priorities, one table each.
struct Name {
  int number;
  char const* text;
};
// This table also decides which fields exist: writeField refuses a number without a row, such as
// 7, so a new field needs one here.
constexpr Name kFieldNames[] = {
    {MSG_FIELD_Command, "Command"}, {MSG_FIELD_Prompt, "Prompt"}, {MSG_FIELD_Message, "Message"},
    {MSG_FIELD_Keyin, "Key-in"},    {MSG_FIELD_Error, "Error"},   {MSG_FIELD_Temporary, "Status"},
};
// A priority without a row is still accepted; its line is printed under the label "Message".
constexpr Name kPriorityNames[] = {
    {OUTPUT_MESSAGE_Error, "Error"}, {OUTPUT_MESSAGE_Warning, "Warning"}, {OUTPUT_MESSAGE_Info, "Info"},
    {OUTPUT_MESSAGE_Debug, "Debug"}, {OUTPUT_MESSAGE_Temporary, "Status"},
};
constexpr char kDetailIndent[] = "  ";

// Returns null for a number that is not in the table, and the caller decides whether that is an
// error.
template <size_t N>
char const* nameOf(Name const (&table)[N], int number) {
  for (Name const& n : table)
    if (n.number == number) return n.text;
  return nullptr;
}

// Owns the texts of an entry; the MessageCenterEntry handed to callers only points into them.
struct Entry {
  int priority;
  std::u16string brief, detail;
  int alert;
};

// centreView, postedView and writes hold raw pointers into centre, posted and writeTexts, so each
// pair must grow and be emptied together. Appending to a deque leaves its elements in place; a
// vector could move them, and a short string keeps its characters inside the object, so its
// pointer would dangle.
struct State {
  std::map<int, std::u16string> fields;
  std::deque<Entry> centre;
  std::deque<MessageCenterEntry> centreView;
  std::deque<Entry> posted;
  std::deque<MessageCenterEntry> postedView;
  std::deque<std::u16string> writeTexts;
  std::deque<MessageFieldWrite> writes;
  bool verbose = false;
  FILE* stream = nullptr;
};

// Built at the first call, so code that runs during static initialization also gets a finished
// object.
State& state() {
  static State s;
  return s;
}

// The result borrows from e, so e must be the stored element and not a local copy.
MessageCenterEntry viewOf(Entry const& e) { return {e.priority, e.brief.c_str(), e.detail.c_str(), e.alert}; }

// Scripted mode stays silent even when verbose is on; the switch matters in batch mode only.
bool printing() {
  int mode = dlgHost_getMode();
  return mode == DLGHOST_MODE_CONSOLE || (mode == DLGHOST_MODE_BATCH && state().verbose);
}

// Unlike printing(), this holds in scripted mode, which is how tests can read back what was not
// printed.
bool recording() { return dlgHost_getMode() != DLGHOST_MODE_BATCH || state().verbose; }

void print(char const* label, std::u16string const& text, std::u16string const* detail = nullptr) {
  // An empty text and one of spaces only both give npos, so clearing a field prints no line. A
  // blank brief drops its detail too.
  if (!printing() || text.find_first_not_of(u' ') == std::u16string::npos) return;
  FILE* out = state().stream ? state().stream : stdout;
  std::fprintf(out, "%s: %s\n", label, rt::toUtf8(text).c_str());
  // A detail that merely repeats the brief is not printed a second time.
  if (detail && !detail->empty() && *detail != text)
    std::fprintf(out, "%s%s\n", kDetailIndent, rt::toUtf8(*detail).c_str());
  // Flushed after each message so that it shows at once, even when the stream is buffered.
  std::fflush(out);
}

// The one way into a field for printf, error, prompt and command. The text is taken by value
// because it may be blanked here.
int writeField(int field, std::u16string text) {
  char const* label = nameOf(kFieldNames, field);
  if (!label) return kError;
  // Blanking comes before storing, so a hidden prompt also erases the field's previous text and is
  // recorded as an empty write. tcb is read for these two fields only.
  if ((field == MSG_FIELD_Prompt && (tcb->controlFlags & TCB_CONTROL_NoPrompts)) ||
      (field == MSG_FIELD_Command && (tcb->controlFlags & TCB_CONTROL_NoCommandDisplay)))
    text.clear();
  State& s = state();
  try {
    s.fields[field] = text;
    if (recording()) {
      s.writeTexts.push_back(text);
      // The record points at the copy just stored in writeTexts; the local text is gone after the
      // return.
      s.writes.push_back({field, s.writeTexts.back().c_str()});
    }
  } catch (...) {
    return kError;
  }
  print(label, text);
  return 0;
}

std::u16string orEmpty(WCharCP text) { return text ? std::u16string(text) : std::u16string(); }

// Ties outputHost_reset to the session reset, so this state does not outlive a session.
dgnSession::ResetHook resetHook(&outputHost_reset);

}  // namespace

extern "C" {

int mdlOutput_printf(int field, WCharCP format, ...) {
  if (!format) return kError;
  // The extra character is for the terminating null: 4096 characters of text need 4097 places.
  std::vector<char16_t> buf(kMaxText + 1);
  va_list ap;
  va_start(ap, format);
  rt_vswprintf(buf.data(), buf.size(), format, ap);   // a longer text is cut
  va_end(ap);
  return writeField(field, buf.data());
}

void mdlOutput_error(WCharCP text) { writeField(MSG_FIELD_Error, orEmpty(text)); }
void mdlOutput_prompt(WCharCP text) { writeField(MSG_FIELD_Prompt, orEmpty(text)); }
void mdlOutput_command(WCharCP text) { writeField(MSG_FIELD_Command, orEmpty(text)); }

// The centre receives the entry in every mode; the record and the console follow recording() and
// printing().
void mdlOutput_messageCenter(int priority, WCharCP brief, WCharCP detail, int alert) {
  State& s = state();
  try {
    s.centre.push_back({priority, orEmpty(brief), orEmpty(detail), alert});
    s.centreView.push_back(viewOf(s.centre.back()));
    if (recording()) {
      // The record takes its own copy of the texts, so its views stay valid after
      // mdlOutput_clearMessageCenter empties the centre.
      s.posted.push_back(s.centre.back());
      s.postedView.push_back(viewOf(s.posted.back()));
    }
  } catch (...) {
    return;
  }
  char const* label = nameOf(kPriorityNames, priority);
  print(label ? label : "Message", s.centre.back().brief, &s.centre.back().detail);
}

// Entry pointers obtained from outputHost_getMessageCenterEntry are invalid after this call.
void mdlOutput_clearMessageCenter(void) {
  state().centre.clear();
  state().centreView.clear();
}

// The pointer holds until the field is next written or the state is reset, so copy the text to
// keep it. Looking up with find keeps a read from creating a field.
WCharCP outputHost_getField(int field) {
  auto const& f = state().fields;
  auto it = f.find(field);
  return it != f.end() ? it->second.c_str() : u"";
}

int outputHost_messageCenterCount(void) { return int(state().centreView.size()); }

MessageCenterEntry const* outputHost_getMessageCenterEntry(int index) {
  auto const& v = state().centreView;
  return index >= 0 && size_t(index) < v.size() ? &v[size_t(index)] : nullptr;
}

int outputHost_postedCount(void) { return int(state().postedView.size()); }

MessageCenterEntry const* outputHost_getPosted(int index) {
  auto const& v = state().postedView;
  return index >= 0 && size_t(index) < v.size() ? &v[size_t(index)] : nullptr;
}

int outputHost_fieldWriteCount(void) { return int(state().writes.size()); }

MessageFieldWrite const* outputHost_getFieldWrite(int index) {
  auto const& v = state().writes;
  return index >= 0 && size_t(index) < v.size() ? &v[size_t(index)] : nullptr;
}

void outputHost_setVerbose(bool verbose) { state().verbose = verbose; }

void outputHost_setStream(void* file) { state().stream = static_cast<FILE*>(file); }

// Ends the life of every pointer handed out before. The stream is dropped but not closed; that is
// left to whoever opened it.
void outputHost_reset(void) { state() = State(); }

}  // extern "C"
