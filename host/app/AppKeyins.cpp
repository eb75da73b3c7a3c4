// The loader's key-ins and command: "mdl load <name|path> [args]", "mdl unload <name>" and the
// host's unload command 0x79020000, added to the key-in dispatcher for the host's task, with the
// VBA projects' "vba load" and "vba unload" (VbaProjects.h).
#include <string>
#include <vector>

#include "host/app/AppInternal.h"
#include "host/app/AppTexts.h"
#include "host/app/VbaProjects.h"
#include "host/events/HostEvents.h"
#include "host/input/Keyins.h"
#include "host/system/HostTasks.h"
#include "host/text/TextFill.h"
#include "platform/rt_convert.h"

namespace {

// The failure text of the last key-in (the dispatcher keeps the pointer until it records it).
std::string& message() {
  static std::string text;
  return text;
}

int failed(std::string why, CharCP* out) {
  message() = std::move(why);
  *out = message().c_str();
  return KEYIN_Failed;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Blank-separated words; double quotes group blanks into a word and are removed. False for an
// unclosed quote.
bool splitArguments(std::u16string_view text, std::vector<std::u16string>& words) {
  std::u16string word;
  bool quoted = false, inWord = false;
  for (char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
      inWord = true;
    } else if (isBlank(c) && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return !quoted;
}

int loadKeyin(WCharCP unparsed, CharCP* out) {
  std::vector<std::u16string> words;
  if (!splitArguments(unparsed, words))
    return failed(hostText::fill(appText::kBadArguments, {rt::toUtf8(unparsed)}), out);
  if (words.empty()) return failed(appText::kNoName, out);
  const std::u16string name = words.front();
  words.erase(words.begin());
  std::string why;
  if (appHost::loadWithWhy(name, words, why) != 0) return failed(why, out);
  return KEYIN_Done;
}

int unloadKeyin(WCharCP unparsed, CharCP* out) {
  std::vector<std::u16string> words;
  if (!splitArguments(unparsed, words) || words.size() != 1) return failed(appText::kNoUnloadName, out);
  const std::string name = rt::toUtf8(words.front());
  MdlDesc* app = mdlSystem_findMdlDesc(name.c_str());
  if (!app) return failed(hostText::fill(appText::kNotLoaded, {name}), out);
  appHost::unloadFromKeyin(app);
  return KEYIN_Done;
}

void unloadCommand(WCharCP) { appHost::unloadCurrentByCommand(); }

}  // namespace

extern "C" void appHost_installKeyins(void) {
  hostTask::Scope scope(HOSTTASK_Host);
  keyinHost_addHostKeyin(appText::kLoadWords, &loadKeyin);
  keyinHost_addHostKeyin(appText::kUnloadWords, &unloadKeyin);
  static MdlCommandNumber const commands[] = {{&unloadCommand, APPHOST_UnloadCommand}, {nullptr, 0}};
  mdlSystem_registerCommandNumbers(commands);
  vbaHost_installKeyins();
}
