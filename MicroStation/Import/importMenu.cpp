// importMenu: bar menus (.mdf) and SiteMenu files (.lst). Each entry becomes a feature whose key-in
// script is the entry's command, parsed into the feature's options; submenus and menu headings
// become folders.
//
// Bar menu lines: "label, command" entries, "-" separators, a line without a comma opens a
// submenu that "}" closes; "#", ";" and "@" lines, "{" lines and "title=" lines are ignored.
// SiteMenu lines: "|"-separated, field 3 the entry name, 4 its label, 5 its key-in; a line with
// neither name nor key-in is a heading, one folder level under the file's folder.
#include <cctype>
#include <string>
#include <vector>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::Damage;
using importReader::put;
using rt::trimmed;

namespace importFormats {

namespace {

// Parses a command into the options (both parse switches on); false when it does not parse.
bool parseCommand(QVLIB_SYMBOLOGYDIALOG& o, std::string_view command, bool zurezu) {
  put(o.keyinScript, command);
  const std::u16string wide = rt::fromUtf8(o.keyinScript);
  if (featureKeyin_getDialogFromKeyin(&o, wide.c_str(), zurezu, true, true, nullptr, nullptr) != 0) return false;
  featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
  return true;
}

// A text that may be quoted: the quoted part (the closing quote required) or up to the first of
// the enders. false for an unterminated quote.
bool quotedOrUntil(std::string_view t, std::string_view enders, std::string& out) {
  t = trimmed(t);
  out.clear();
  if (!t.empty() && t[0] == '"') {
    const size_t close = t.find('"', 1);
    if (close == std::string_view::npos) return false;
    out.assign(t.substr(1, close - 1));
    return true;
  }
  out.assign(trimmed(t.substr(0, t.find_first_of(enders))));
  return true;
}

}  // namespace

QV_EXPORT Damage parseBarMenu(std::string_view bytes, importReader::Builder& builder, std::u16string const& name) {
  Damage damage;
  const std::vector<std::string> lines = importReader::splitLines(bytes, damage);
  if (damage || !builder.root()) return damage;
  const bool zurezu = importReader::zurezuTables();
  QVLIB_SYMBOLOGYFEATURE* folder = builder.root();
  struct Entry {
    size_t line;
    std::string label, command;
  };
  // The whole file is checked before anything is added.
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = trimmed(lines[n]);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '@' || line[0] == '{') continue;
    if (line[0] == '}') {
      folder = folder->parent ? folder->parent : builder.root();
      continue;
    }
    if (importReader::startsNoCase(line, T::kMdfTitleKey)) continue;
    QVLIB_SYMBOLOGYDIALOG o{};
    if (line[0] == '-') {
      o.featureType = FEATURE_TYPE_Separator;
      put(o.name, " ");
      builder.add(folder, o, 0);
      continue;
    }
    std::string label;
    size_t comma = line.find(',');
    if (line[0] == '"') {
      const size_t close = line.find('"', 1);
      if (close == std::string_view::npos) return Damage{n + 1, 0, T::kDamageQuote};
      comma = line.find(',', close);
    }
    if (comma == std::string_view::npos) {
      put(o.name, trimmed(line, " \t\"").substr(0, 63));
      if (QVLIB_SYMBOLOGYFEATURE* added = builder.add(folder, o, FEATURE_FLAG_Group)) folder = added;
      continue;
    }
    label.assign(trimmed(line.substr(0, comma), " \t\"").substr(0, 63));
    std::string command;
    if (!quotedOrUntil(line.substr(comma + 1), ";", command)) return Damage{n + 1, 0, T::kDamageQuote};
    command.resize(std::min<size_t>(command.size(), 130));
    if (command.empty()) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, T::kMdfMissingCommand, int(n + 1),
                               name.c_str());
      continue;
    }
    o.featureType = FEATURE_TYPE_Linear;
    if (!parseCommand(o, command, zurezu)) continue;
    put(o.name, label);
    builder.add(folder, o, 0);
  }
  return damage;
}

QV_EXPORT Damage parseSiteMenu(std::string_view bytes, importReader::Builder& builder, std::u16string const& name) {
  Damage damage;
  const std::vector<std::string> lines = importReader::splitLines(bytes, damage);
  if (damage || !builder.root()) return damage;
  const bool zurezu = importReader::zurezuTables();
  QVLIB_SYMBOLOGYDIALOG fileFolder{};
  const std::string base = importReader::baseName(name);
  put(fileFolder.name, base);
  put(fileFolder.description, base);
  QVLIB_SYMBOLOGYFEATURE* top = builder.add(builder.root(), fileFolder, FEATURE_FLAG_Group);
  QVLIB_SYMBOLOGYFEATURE* folder = top;
  for (std::string const& raw : lines) {
    const std::string_view line = trimmed(raw);
    if (line.empty() || line[0] == '@') continue;
    std::string_view fields[5];
    size_t at = 0;
    for (int i = 0; i < 5 && at <= line.size(); ++i) {
      const size_t bar = line.find('|', at);
      fields[i] = line.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
      at = bar == std::string_view::npos ? line.size() + 1 : bar + 1;
    }
    const std::string_view entry = fields[2].substr(0, 126), label = fields[3].substr(0, 127);
    std::string keyin(fields[4].substr(0, 4095));
    for (char& c : keyin) c = char(std::tolower(static_cast<unsigned char>(c)));
    QVLIB_SYMBOLOGYDIALOG o{};
    o.featureType = FEATURE_TYPE_Linear;
    if (!keyin.empty() || !entry.empty()) {
      if (entry.empty() && label.empty()) continue;
      put(o.name, label);
      if (!keyin.empty() && !parseCommand(o, keyin, zurezu)) put(o.keyinScript, keyin);
      builder.add(folder, o, 0, false);
    } else {
      put(o.name, label);
      if (QVLIB_SYMBOLOGYFEATURE* added = builder.add(top, o, FEATURE_FLAG_Group)) folder = added;
    }
  }
  return damage;
}

}  // namespace importFormats

namespace {

using MenuParser = Damage (*)(std::string_view, importReader::Builder&, std::u16string const&);

// A menu file read into tree under the editor's selection; notFound is the message of a file that
// does not open.
int parseMenuFile(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP path, MenuParser parse, WCharCP notFound) {
  if (!tree || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string file = path;
    return importReader::readAndPaste(
        file, tree, [&](std::string_view bytes, importReader::Builder& builder) { return parse(bytes, builder, file); },
        notFound, MessageBoxIconType_Warning, false);
  });
}

int readBarMenu(WCharCP path, int, void*) { return fBarMenu_readTextFile(&gSettings, path); }
int readSiteMenu(WCharCP path, int, void*) { return fSiteMenu_readTextFile(&gSettings, path); }

}  // namespace

extern "C" {

QV_EXPORT int fBarMenu_parseTextFile(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP path) {
  return parseMenuFile(tree, path, importFormats::parseBarMenu, T::kMdfNotFound);
}

QV_EXPORT int fBarMenu_readTextFile(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path) return kError;
  fileCSV_setLastImportedFile(path);
  const int status = fBarMenu_parseTextFile(importReader::loadedTree(), path);
  if (status == 0)
    featureTable_checkFeatureTableMapping(importReader::loadedTree(), true, true, true, true, true, true, true, true);
  featureTable_initialise();
  return status;
}

QV_EXPORT int fSiteMenu_parseTextFile(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP path) {
  return parseMenuFile(tree, path, importFormats::parseSiteMenu, T::kLstNotFound);
}

QV_EXPORT int fSiteMenu_readTextFile(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path) return kError;
  fileCSV_setLastImportedFile(path);
  const int status = fSiteMenu_parseTextFile(importReader::loadedTree(), path);
  featureTable_initialise();
  return status;
}

QV_EXPORT void fBarMenu_importKeyin(WCharCP unparsed) {
  const FileImporterKeyin importer{T::kMdfFilter, T::kMdfTitle, T::kMdfHistory, nullptr, readBarMenu, nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

QV_EXPORT void fSiteMenu_importKeyin(WCharCP unparsed) {
  const FileImporterKeyin importer{T::kLstFilter, T::kLstTitle, T::kLstHistory, nullptr, readSiteMenu, nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

}  // extern "C"
