// qvsamples: turns the sample standard's text sources into the product's own files with the
// product's own writers.
//
//   qvsamples dict FEATURES OUTDIR   the feature list (samples/standard/Demo.features) as the
//                                    dictionary file OUTDIR/<table>.dict: each feature's options
//                                    come from its key-in script through the feature key-in
//                                    reader, the tree is built with the feature-tree functions
//                                    and written with the dictionary writer (format 4)
//   qvsamples db FEATURES CONNECT    the same feature list written as the feature table of the
//                                    standards database CONNECT (an ODBC connect string) by the
//                                    database store's write-back: "Table_<table>" and its
//                                    information table, replacing tables of that name
//   qvsamples csv CSV OUTDIR         the same standard brought in from a spreadsheet: the CSV file
//                                    (samples/standard/Demo.csv) read by the delimited-text
//                                    importer into the table "Demo" and written as OUTDIR/Demo.dict
//   qvsamples seal FILE              a settings file written by hand (its Login element) given the
//                                    CRC check element the product's settings reader expects
//   qvsamples users FILE             the users file of the sample installation: the group
//                                    "Drafters" (Conform, Reporting), which the demo's workspace logs in as,
//                                    and the group "Certifiers" (also Certify, Place Marker Cells) with no
//                                    certify cells of its own, which the demo's certify report job logs in as
//
// Relies on libQuorvex.so (featureDefine, feature, fileDict, serverTables, users). Exit status 0, or 1 with a
// message naming the file and line that could not be read or written.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettingsTexts.h"
#include "MicroStation/Common/mainSettingsXml.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "platform/rt_convert.h"
#include "platform/rt_locale.h"
#include "qvDB/qvDBWin.h"
#include "qvXML/qvXMLDomElement.h"

namespace {

// The type words of the feature list.
struct TypeWord {
  const char* word;
  int type;
};
constexpr TypeWord kTypes[] = {
    {"cell", FEATURE_TYPE_Cell},           {"linear", FEATURE_TYPE_Linear}, {"shape", FEATURE_TYPE_Shape},
    {"text", FEATURE_TYPE_Text},           {"dimension", FEATURE_TYPE_Dimension},
    {"hatch", FEATURE_TYPE_Hatch},
};

// The tests a feature runs: those of the properties its script names (the editor's switches).
struct CheckedKeyin {
  const char* words;
  int32_t QVLIB_SYMBOLOGYSWITCHES::*on;
};
constexpr CheckedKeyin kChecked[] = {
    {"active level ", &QVLIB_SYMBOLOGYSWITCHES::levelOn},   {"active color ", &QVLIB_SYMBOLOGYSWITCHES::colourOn},
    {"active weight ", &QVLIB_SYMBOLOGYSWITCHES::weightOn}, {"active style ", &QVLIB_SYMBOLOGYSWITCHES::styleOn},
    {"active font ", &QVLIB_SYMBOLOGYSWITCHES::fontOn},     {"active cell ", &QVLIB_SYMBOLOGYSWITCHES::cellNameOn},
    {"textstyle active ", &QVLIB_SYMBOLOGYSWITCHES::textStyleOn},
    {"dimstyle active ", &QVLIB_SYMBOLOGYSWITCHES::dimStyleOn},
};

std::string trim(std::string s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> fields(std::string const& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t bar = line.find('|', start);
    out.push_back(trim(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

template <size_t N>
void setText(char (&out)[N], std::string const& text) {
  std::snprintf(out, N, "%s", text.c_str());
}

struct Failure {
  std::string what;
};

int typeOf(std::string const& word) {
  for (TypeWord const& t : kTypes)
    if (word == t.word) return t.type;
  throw Failure{"unknown feature type \"" + word + "\""};
}

// The feature list as a tree (ids numbered) and its entry; the caller destroys the tree.
QVLIB_SYMBOLOGYFEATURE* readFeatures(std::string const& source, FeatureTableEntry& entry) {
  std::ifstream in(source);
  if (!in) throw Failure{"cannot read " + source};
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  QVLIB_SYMBOLOGYFEATURE* group = nullptr;
  int lineNumber = 0;
  try {
    for (std::string raw; std::getline(in, raw);) {
      ++lineNumber;
      std::string line = trim(raw);
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> f = fields(line);
      if (line.rfind("table ", 0) == 0) {
        if (tree) throw Failure{"a second table"};
        std::string name = trim(f[0].substr(6));
        tree = featureTable_createList(rt::fromUtf8(name).c_str());
        setText(entry.name, name);
        setText(entry.description, f.size() > 1 ? f[1] : "");
        setText(tree->options.description, entry.description);
        continue;
      }
      if (!tree) throw Failure{"a feature before the table line"};
      QVLIB_SYMBOLOGYDIALOG options{};
      if (line.rfind("group ", 0) == 0) {
        setText(options.name, trim(f[0].substr(6)));
        setText(options.description, f.size() > 1 ? f[1] : "");
        options.featureType = FEATURE_TYPE_Unknown;
        group = feature_addNewUnderFeature(tree, &options, tree, FEATURE_FLAG_Group);
        if (!group) throw Failure{"the group could not be added"};
        continue;
      }
      if (f.size() != 4) throw Failure{"expected NAME | type | description | key-in script"};
      if (!group) throw Failure{"a feature outside a group"};
      std::u16string script = rt::fromUtf8(f[3]);
      const int type = typeOf(f[1]);
      if (featureDefine_dialogFromKeyin(&options, script.c_str(), type, false) != 0)
        throw Failure{"the key-in script could not be read"};
      // The reader derives the type from placement key-ins, which the list leaves out: the
      // list's type stands, with its element type and accepted element types.
      options.featureType = type;
      options.symbology.elementType = featureDefaults_getElmTypeFromFeatureType(type);
      std::memset(options.switches.allowedElementTypes, 0, sizeof options.switches.allowedElementTypes);
      featureDefaults_setElmTypeMask(&options, type, false);
      for (CheckedKeyin const& k : kChecked)
        if (f[3].find(k.words) != std::string::npos) options.switches.*k.on = 1;
      // The stored script is the one the key-in writer makes of the options, as the editor saves it.
      if (featureKeyin_getKeyinFromDialog(&options, options.keyinScript) != 0)
        throw Failure{"the key-in script could not be written"};
      setText(options.name, f[0]);
      setText(options.description, f[2]);
      if (!feature_addNewUnderFeature(tree, &options, group, 0)) throw Failure{"the feature could not be added"};
    }
    if (!tree) throw Failure{"no table line"};
  } catch (Failure& failure) {
    featureTable_destroyList(&tree);
    failure.what = source + ":" + std::to_string(lineNumber) + ": " + failure.what;
    throw;
  }
  featureTable_addListIds(tree);
  setText(entry.created, "Sat Dec 19 12:00:00 2026");
  setText(entry.modified, "Sat Dec 19 12:00:00 2026 by samples.");
  setText(entry.versionText, "1.0");
  entry.featureCount = featureTable_getListSize(tree);
  return tree;
}

int writeDictionary(std::string const& source, std::string const& outDir) {
  FeatureTableEntry entry{};
  QVLIB_SYMBOLOGYFEATURE* tree = readFeatures(source, entry);
  entry.root = tree;
  std::string path = outDir + "/" + entry.name + ".dict";
  int status = fDict_saveDictionary(&entry, rt::fromUtf8(path).c_str(), u"Quorvex samples", 4);
  featureTable_destroyList(&tree);
  if (status != 0) throw Failure{"cannot write " + path};
  return 0;
}

// The columns of Demo.csv, after its three comment lines and its title line.
constexpr int kCsvFields[] = {FILECSV_F_Name,      FILECSV_F_Description, FILECSV_F_FeatureType, FILECSV_F_Level,
                              FILECSV_F_Colour,    FILECSV_F_Weight,      FILECSV_F_LineStyle,   FILECSV_F_CellName,
                              FILECSV_F_TextStyle, FILECSV_F_Font,        FILECSV_F_DimStyle,    FILECSV_F_Keyin};

int writeDictionaryFromCsv(std::string const& source, std::string const& outDir) {
  FeatureTableEntry entry{};
  setText(entry.name, "Demo");
  setText(entry.description, "Quorvex sample standard: roads, drainage and annotation");
  QVLIB_SYMBOLOGYFEATURE* tree = featureTable_createList(u"Demo");
  setText(tree->options.description, entry.description);
  const int count = int(sizeof kCsvFields / sizeof kCsvFields[0]);
  int status = fileCSV_importReadCSVFile(tree, rt::fromUtf8(source).c_str(), count, "{Comma}", "\"", "", "#", 4,
                                         kCsvFields, nullptr, 0, 0, "UTF-8");
  if (status != 0) {
    featureTable_destroyList(&tree);
    throw Failure{"cannot import " + source};
  }
  featureTable_addListIds(tree);
  setText(entry.created, "Sat Dec 19 12:00:00 2026");
  setText(entry.modified, "Sat Dec 19 12:00:00 2026 by samples.");
  setText(entry.versionText, "1.0");
  entry.featureCount = featureTable_getListSize(tree);
  entry.root = tree;
  std::string path = outDir + "/" + entry.name + ".dict";
  status = fDict_saveDictionary(&entry, rt::fromUtf8(path).c_str(), u"Quorvex samples", 4);
  featureTable_destroyList(&tree);
  if (status != 0) throw Failure{"cannot write " + path};
  return 0;
}

int writeDatabase(std::string const& source, std::string const& connect) {
  FeatureTableEntry entry{};
  QVLIB_SYMBOLOGYFEATURE* tree = readFeatures(source, entry);
  int status = qvDBWin_attachDatabaseW(rt::fromUtf8(connect).c_str());
  // No database name: the store's cache of the table is not written.
  if (status == 0) status = server_exportTable(&entry, tree, u"Quorvex samples", u"");
  qvDBWin_disconnectDatabase();
  featureTable_destroyList(&tree);
  if (status != 0) throw Failure{"cannot write the table " + std::string(entry.name) + " to " + connect};
  return 0;
}

// The settings file's root gets its CRC element, computed as the product's writer does.
int sealSettings(std::string const& path) {
  const std::u16string file = rt::fromUtf8(path);
  XmlDomRef dom = nullptr;
  XmlNodeRef root = nullptr, check = nullptr;
  uint32_t crc = 0;
  char text[16];
  bool done = mdlXMLDom_createWithParameters(&dom, 0) == 0 && mdlXMLDom_load(dom, XMLDOM_SOURCE_File, file.c_str()) == 0 &&
              settingsXml_rootCrc(dom, &crc) == 0 && mdlXMLDom_getRootNode(&root, dom) == 0 &&
              mdlXMLDom_createElement(&check, dom, mainSettingsTexts::kCrcElement) == 0;
  std::snprintf(text, sizeof text, "%u", unsigned(crc));
  done = done && qvXMLDomElement_addAttribute(check, XMLVALUE_CharString, mainSettingsTexts::kCrcAttribute, text) == 0 &&
         mdlXMLDomElement_appendChild(root, check) == 0 &&
         mdlXMLDom_save(dom, XMLDOM_TARGET_File, file.c_str(), nullptr, nullptr, mainSettingsTexts::kEncoding, true, true,
                        true) == 0;
  mdlXMLDomNode_free(check);
  mdlXMLDomNode_free(root);
  mdlXMLDom_free(dom);
  if (!done) throw Failure{"cannot seal the settings file " + path};
  return 0;
}

int writeUsers(std::string const& path) {
  QVLIB_LINKEDLISTNODE* list = users_createList();
  UserProfile drafters{};
  setText(drafters.cLoginNameA, "Drafters");
  drafters.ulPrivileges = users_normalisePrivileges(USERPRIV_Group | USERPRIV_Conform | USERPRIV_Reporting);
  users_appendProfile(list, &drafters);
  UserProfile certifiers{};
  setText(certifiers.cLoginNameA, "Certifiers");
  certifiers.ulPrivileges = users_normalisePrivileges(USERPRIV_Group | USERPRIV_Conform | USERPRIV_Reporting |
                                                      USERPRIV_Certify | USERPRIV_PlaceMarkerCells);
  users_appendProfile(list, &certifiers);
  int status = users_writeUsersFile(rt::fromUtf8(path).c_str(), list);
  qvList_destroy(&list);
  if (status != 0) throw Failure{"cannot write " + path};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  rt_initLocale();
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "dict") return writeDictionary(args[1], args[2]);
    if (args.size() == 3 && args[0] == "csv") return writeDictionaryFromCsv(args[1], args[2]);
    if (args.size() == 3 && args[0] == "db") return writeDatabase(args[1], args[2]);
    if (args.size() == 2 && args[0] == "seal") return sealSettings(args[1]);
    if (args.size() == 2 && args[0] == "users") return writeUsers(args[1]);
  } catch (Failure const& failure) {
    std::cerr << "qvsamples: " << failure.what << "\n";
    return 1;
  }
  std::cerr << "usage: qvsamples dict FEATURES OUTDIR | qvsamples csv CSV OUTDIR | qvsamples db FEATURES CONNECT | qvsamples seal FILE | qvsamples users FILE\n";
  return 1;
}
