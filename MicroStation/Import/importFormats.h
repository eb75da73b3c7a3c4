// importFormats: the importers of other products' definition files: J/Check rule files (.rgl),
// Enforcer control files (.ctl), bar menus (.mdf), SiteMenu files (.lst), dictionaries (.dict and
// the legacy binary .dct), GDM ASCII rules with their format file (.hdr) and Geopak D&C manager
// files. Each reads the whole file first and builds its features in a temporary tree that is
// pasted under the feature selected in the editor only when the whole file was read: a damaged
// file is refused with a message naming the file and the line (or byte offset) and nothing of it
// is imported.
//
// Status results: 0, or 32768 for a missing argument, a file that cannot be opened or a damaged
// file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Import/importReader.h"
#include "host/dgn/DgnElementTemplate.h"
#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

extern "C" {

// Key-ins of the file group (file named on the key-in, else picked).
QV_EXPORT void fileJCheck_importKeyin(WCharCP unparsed);
QV_EXPORT void fControl_importKeyin(WCharCP unparsed);
QV_EXPORT void fBarMenu_importKeyin(WCharCP unparsed);
QV_EXPORT void fSiteMenu_importKeyin(WCharCP unparsed);
QV_EXPORT void fDict_importKeyin(WCharCP unparsed);
QV_EXPORT void fGDMAscii_importKeyin(WCharCP unparsed);
QV_EXPORT void fGDMAscii_pickHeaderKeyin(WCharCP unparsed);
QV_EXPORT void fGeopak_importKeyin(WCharCP unparsed);

// The J/Check rule file through the delimited-text reader with the fixed column map (which stays
// in the settings with "*" as characters to skip); path: the argument, else the picker.
QV_EXPORT int fileJCheck_importRGLFile(WCharCP path);
QV_EXPORT int fileJCheck_readRGLFile(DICTIONARY_SETTINGS* settings, WCharCP path);
// Enforcer control file: 0 when read into the loaded tree, else 32768 or the reader's status (a
// null record, a file that cannot be read); the table is marked modified here.
QV_EXPORT int fControl_readControlFile(DICTIONARY_SETTINGS* settings, WCharCP path);
// Bar menu: records the path as the last imported file, parses into the loaded tree, checks the
// table's fonts, levels and line styles against the active file.
QV_EXPORT int fBarMenu_readTextFile(DICTIONARY_SETTINGS* settings, WCharCP path);
QV_EXPORT int fBarMenu_parseTextFile(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP path);
QV_EXPORT int fSiteMenu_readTextFile(DICTIONARY_SETTINGS* settings, WCharCP path);
QV_EXPORT int fSiteMenu_parseTextFile(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP path);
// Dictionaries: .dict through the dictionary loader, .dct (any case) by the legacy reader.
QV_EXPORT int fDict_readFeatureDictionary(DICTIONARY_SETTINGS* settings, WCharCP path);
QV_EXPORT int fDCT_readOldDictionary(DICTIONARY_SETTINGS* settings, WCharCP path);
// One feature's options from one 168-byte record.
QV_EXPORT int fDCT_featureFromRecord(QVLIB_SYMBOLOGYDIALOG* options, const void* record);
// GDM: asks the GDM dialog (113); with a format file reads the rules by its column map, else
// starts the interactive delimited-text import.
QV_EXPORT int fGDMAscii_readGDMAsciiFile(DICTIONARY_SETTINGS* settings, WCharCP path);
QV_EXPORT int fGDMAscii_pickHeaderFile(void);
// The number of columns the format file names (0 when it cannot be opened or is damaged); the
// separator buffer holds 256 bytes, the column map 40 entries.
QV_EXPORT int fGDMAscii_readHeaderFile(WCharCP path, int* fields, char* separator);
// The format file the GDM import reads (256 characters), chosen in its dialog.
QV_EXPORT WCharCP fGDMAscii_getHeaderFile(void);
QV_EXPORT void fGDMAscii_setHeaderFile(WCharCP path);
// Geopak D&C manager file.
QV_EXPORT int fGeopak_readTextFile(DICTIONARY_SETTINGS* settings, WCharCP path);
QV_EXPORT int fGeopak_parseTextFile(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP path);
QV_EXPORT int fGeopak_setAttributeOpen(QVLIB_SYMBOLOGYDIALOG* options);
// Design file: a feature for every distinct symbology no feature matches; DWG and DXF refused.
QV_EXPORT int fDesign_readDesignFile(DICTIONARY_SETTINGS* settings, WCharCP path);
QV_EXPORT void fDesign_importDesignFileKeyin(WCharCP unparsed);
// Database table: the rows of the settings' table in the settings' data source (attached first
// when it is not the attached one; the attached database when none is named), restricted by the
// row condition, under the editor's selection; 0, or the database's error code (shown).
QV_EXPORT int fileODBC_importTable(DICTIONARY_SETTINGS* settings, QVLIB_SYMBOLOGYFEATURE* list);
QV_EXPORT void fileODBC_importKeyin(WCharCP unparsed);
// The host's main menu bar under the editor's selection: the last menu's result, 32768 without
// a menu bar or a menu.
QV_EXPORT int fileMenuBar_importAll(QVLIB_SYMBOLOGYFEATURE* list);
// One menu of the menu bar into the import's temporary tree: a group named after the title
// ("Empty Menu" without one) under the feature with parentId (the temporary root when the tree
// holds none), with a feature per entry, a separator per separator entry and a nested group per
// submenu (a submenu already being imported is not followed again). 0, or 32768 when the root
// or the menu is missing.
QV_EXPORT int fileMenuBar_importMenu(importReader::Builder* root, WCharCP title, int parentId, DialogItem* menuBar,
                                     PulldownMenuP menu);
QV_EXPORT void fileMenuBar_importKeyin(WCharCP unparsed);
// The title of a sidebar line (UTF-8): the text after "=" of the part that begins at the word
// TITLE (any case) and runs to the next "," or ":" outside quotes, trimmed and unquoted, into
// title (size bytes, cut there); *length (may be null) its length. 0 when the line has a title,
// 32768 otherwise (title empty) or for a null argument.
QV_EXPORT int fileSidebar_getTitle(char* title, size_t size, const char* line, size_t* length);
// Sidebar menu (asks how features of unknown type are imported) and steel tables.
QV_EXPORT int fileSidebar_readFile(DICTIONARY_SETTINGS* settings, WCharCP path);
QV_EXPORT void fileSidebar_importKeyin(WCharCP unparsed);
QV_EXPORT void fileSteel_importKeyin(WCharCP unparsed);
// The levels of one DGN library into a folder under the feature with parentId of the loaded tree.
QV_EXPORT int fDesign_readDgnlibLevels(WCharCP path, DICTIONARY_SETTINGS* settings, int parentId);
QV_EXPORT void fDesign_importDgnlibLevelsKeyin(WCharCP unparsed);
// A cell library, one Cell feature per cell under the feature with parentId; naming 0 default
// names, 1 the cell name, 2 "cell: description". 0 when a cell was read, else 32768.
QV_EXPORT int fDesign_readCellLibrary(DICTIONARY_SETTINGS* settings, WCharCP path, int parentId, int listRow,
                                      bool matchLibrary, int naming, bool matchDefinition);
// One Cell feature for a whole library (named by the library file or by default); a library off
// the cell search path is stored by its short name or full path as pathChoice says (0, 1; -1
// asks and stores the answer, kPathQuestionCancelled when the question is cancelled). 0, or
// 32768 when cancelled or the library has no attach name (skipped).
enum { kPathQuestionCancelled = -2 };
QV_EXPORT int fDesign_addCellLibraryFeature(WCharCP path, int parentId, bool nameByLibrary, bool matchLibrary,
                                            bool matchDefinition, int* pathChoice);
QV_EXPORT void fDesign_importCellLibraryKeyin(WCharCP unparsed);
// Element templates: the options of one template; the whole tree of a file under the feature
// with parentId (its parent when it is a feature). 32768 (with a warning) when the file holds no
// template, or without the right to edit features.
QV_EXPORT int fileTemplate_optionsFromTemplate(QVLIB_SYMBOLOGYDIALOG* options, DgnElementTemplate const* node,
                                               DgnModelRefP model);
QV_EXPORT int fileTemplate_importFromFile(DgnFileP file, DgnModelRefP model, int parentId);
// One template group as a group (open parent, flag 8) under the feature parentId of the loaded
// tree, named after the node: its id, or -1 without edit permission, a parent id below 0 or one
// no feature has.
QV_EXPORT int fileTemplate_addGroup(int parentId, DgnElementTemplate const* node);
// One template as a feature with the template's options (model: the file's model the levels are
// read in) under the group parentId of the loaded tree, or after the feature parentId with its
// automatic-name flag: the new feature's id, or -1 when none was added.
QV_EXPORT int fileTemplate_addFeature(int parentId, DgnElementTemplate const* node, DgnModelRefP model);
QV_EXPORT void fileTemplate_importKeyin(WCharCP unparsed);

}  // extern "C"

namespace importFormats {

// The readers on a file's bytes: the features go into builder; damage says why the file is
// refused (builder then holds nothing to paste). name is the file's path (folder names).
struct GeopakChoice {
  bool asLinear = true;
  bool matchAttributes = true;
};
QV_EXPORT importReader::Damage parseControl(std::string_view bytes, importReader::Builder& builder);
QV_EXPORT importReader::Damage parseBarMenu(std::string_view bytes, importReader::Builder& builder,
                                           std::u16string const& name);
QV_EXPORT importReader::Damage parseSiteMenu(std::string_view bytes, importReader::Builder& builder,
                                            std::u16string const& name);
QV_EXPORT importReader::Damage parseDct(std::string_view bytes, importReader::Builder& builder);
QV_EXPORT importReader::Damage parseGdmHeader(std::string_view bytes, int* fields, std::string& separator, int& count);
QV_EXPORT importReader::Damage parseGeopak(std::string_view bytes, importReader::Builder& builder,
                                          GeopakChoice const& choice);
// A table or column name as a quoted SQL identifier.
QV_EXPORT std::string quotedIdentifier(std::string_view name);
// The row condition written again from its tokens: column names (quoted), values (texts with
// their apostrophes doubled), comparison operators, parentheses and the words AND, OR, NOT, LIKE,
// IS, NULL, IN, BETWEEN; false for anything else.
QV_EXPORT bool safeCondition(std::string_view condition, std::string& out);
// The menus of a menu bar, each read by importMenu into one temporary tree that is then pasted
// under the editor's selection (marking its table modified when anything was read), whatever the
// last menu answered; the last menu's result, 32768 without a bar or a menu.
using MenuImporter = int (*)(importReader::Builder* root, WCharCP title, int parentId, DialogItem* menuBar,
                             PulldownMenuP menu);
QV_EXPORT int importMenuBar(QVLIB_SYMBOLOGYFEATURE* list, DialogItem* bar, MenuImporter importMenu);
// The ODBC import dialog's lists: the data sources (the names of the file DSNs on the file-DSN
// search path, else the standards database's name alone), the standards database (the attached
// one; empty when none is), the tables of the attached database (false when they cannot be read)
// and the columns of one of its tables (false when it cannot be described).
QV_EXPORT std::vector<std::u16string> odbcDataSources();
QV_EXPORT std::u16string odbcStandardsDatabase();
QV_EXPORT bool odbcTables(std::vector<std::u16string>& out);
QV_EXPORT bool odbcColumns(std::u16string const& table, std::vector<std::u16string>& out);
// Attaches the data source of that name unless it is the attached one: the file DSN of that name
// on the search path, else the ODBC data source. 0, or the attach's status (shown).
QV_EXPORT int odbcAttach(std::u16string const& name);
// Sidebar menu; asCommands: features whose type the key-in does not tell are command features.
QV_EXPORT importReader::Damage parseSidebar(std::string_view bytes, importReader::Builder& builder, bool asCommands);
// The lines of a file handed to the delimited-text reader checked for damage (rule and GDM files).
QV_EXPORT importReader::Damage checkText(std::string_view bytes);

}  // namespace importFormats
