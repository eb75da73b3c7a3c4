// comSymbTag: the tag and item-type requirements of a feature and their tests.
//
// Texts (8-bit, as the symbology record holds them):
//   - tag-set list: set names, "," separated, double quotes protecting members; "<ALL>" and
//     "<NONE>" stand for every set of the feature's tag-set list;
//   - pair list: set1,tag1,set2,tag2 ... read two members at a time (an odd last member is
//     ignored), or "<ALL>" / "<NONE>";
//   - tag-value definition string: rows "%s`%s`%s;" of type ("0" Character, "1" Integer,
//     "2" Real), value (one CSV field with the backtick as separator and '"' as quote) and display
//     ("1" On, "0" Off, "2" Don't Check). A feature's row n belongs to pair n (or to the n-th tag
//     over the definitions of its listed sets); an element's rows follow its own pairs;
//   - item-type list: entries "library.itemType.property,check,level,value" separated by ";"
//     (double quotes protecting entries); a feature's value is a ";" list of patterns.
//   - count requirement: an operator 0 "<", 1 "<=", 2 "=", 3 ">=", 4 ">" and a number, written
//     "%s%.0lf".
//
// Tag-set definitions come from a TagSetDefinitions provider (HostDefinitions: the host's tag-set
// lookup of the model); the exported forms take the model and use the host's provider.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Common/qvSymb.h"
#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

namespace comSymbTag {

// One tag of a tag-set definition.
struct TagDefinition {
  std::string name;
  int type = 1;        // 0 Character, 1 Integer, 2 Real
  std::string value;   // the default value as text
  bool hidden = false;
};

// The tag-set definitions of a model, by set name; false when the set cannot be had.
class QV_EXPORT TagSetDefinitions {
 public:
  virtual ~TagSetDefinitions() = default;
  virtual bool get(std::string const& setName, std::vector<TagDefinition>* tags) const = 0;
};
// The tag-set definitions of a model's file (the active model for null) through the host's
// tag-set lookup (mdlTag_getSetDef): types 1 character to 0, 4 double to 2, others to 1; defaults
// as text (reals in their shortest exact form); hidden from the definition's flags.
class QV_EXPORT HostDefinitions : public TagSetDefinitions {
 public:
  explicit HostDefinitions(DgnModelRefP model) : m_model(model) {}
  bool get(std::string const& setName, std::vector<TagDefinition>* tags) const override;

 private:
  DgnModelRefP m_model;
};
inline HostDefinitions hostDefinitions(DgnModelRefP model) { return HostDefinitions(model); }

// One row of a definition string.
struct QV_EXPORT TagRow {
  std::string type, value, display;
};
// The rows of a definition string (rows up to each ';', fields up to each backtick outside
// double quotes, quotes removed).
QV_EXPORT std::vector<TagRow> parseRows(const char* definition);
// "%s`%s`%s;" with the value as a CSV field quoted where it holds a backtick or a quote.
QV_EXPORT std::string formatRow(std::string const& type, std::string const& value, std::string const& display);
// One field of a separated text: in double quotes (each quote doubled) when it holds the
// separator or a quote, else as it stands.
QV_EXPORT std::string quoteField(std::string const& value, char separator);
// The members of a "," list (double quotes protecting them, blanks trimmed, empty ones dropped).
QV_EXPORT std::vector<std::string> listMembers(const char* list);

QV_EXPORT int findTagIndex(const char* set, const char* tag, const char* pairList, const char* setList,
                 TagSetDefinitions const& definitions);

// The feature's side of the tag-value test.
struct TagRequirements {
  const char* tagSetNames = "";   // the feature's tag-set list
  const char* requiredTags = "";  // the required-tag (pair) list
  const char* tagValues = "";     // the tag-value definition string
  bool requiredTagsOn = false;    // the required-tag switch
  int wildcardLevel = 3;          // wildcard level of Character values
};

// The tag requirements of a feature's options block.
QV_EXPORT TagRequirements requirementsOf(QVLIB_SYMBOLOGYDIALOG const& options);

// The results of one tag-value test (every pointer may be null).
struct TagOutcome {
  int* failingIndex = nullptr;
  int* failureKind = nullptr;  // 0 type, 1 value, 2 display
  int* processed = nullptr;
  std::string* set = nullptr;
  std::string* tag = nullptr;
  std::string* value = nullptr;
};

QV_EXPORT bool matchTagValues(TagRequirements const& feature, QVLIB_ELEMENTSYMBOLOGY const& element, WCharP* mismatchList,
                    QVLIB_MATCHSCORE* score, bool stopAtFirst, TagSetDefinitions const& definitions,
                    TagOutcome const& outcome = {});
QV_EXPORT bool matchItemTypes(const char* featureItemTypes, QVLIB_ELEMENTSYMBOLOGY const& element, WCharP* mismatchList,
                    QVLIB_MATCHSCORE* score, bool stopAtFirst);

// The tag list model: one row per tag with cells 0 set, 1 tag, 2 type name, 3 value, 4 display
// ("On", "Off", "Don't Check"). Each cell's info fields carry what the dialog shows of it:
// the dialog palette indexes of its text (2 fixed) and of its background and selected background
// (4 and 5 for a difference only marked), and the item id of its editor. A row filled against a
// second definition owns that definition's value text (cell 0, info field kTagRowData).
enum : int {
  kTagCellForeground = 0,
  kTagCellBackground = 1,
  kTagCellSelectedBackground = 2,
  kTagCellEditor = 3,
  kTagRowData = 4,
};
inline constexpr int kTagPaletteFixed = 2, kTagPaletteDiffers = 4, kTagPaletteDiffersSelected = 5;
inline constexpr int kTagEditorType = 37295, kTagEditorValue = 36708, kTagEditorValueAgainst = 55220,
                     kTagEditorDisplay = 37296, kTagEditorDisplayAgainst = 37297;

// A tag definition's three texts: its tag-set list, its (set, tag) pair list and its values; as the
// second definition a model is filled against, all three texts or none.
struct TagAgainst {
  const char* setList = nullptr;
  const char* pairList = nullptr;
  const char* definition = nullptr;
};

QV_EXPORT int fillListModel(ListModelP model, TagAgainst const& tags, TagAgainst const& against, int* fixed,
                            int* marked, TagSetDefinitions const& definitions, int wildcardLevel, bool autoFix);

}  // namespace comSymbTag

extern "C" {

// Fills the tag list model from the feature's lists and definition, each row checked against the
// second lists and definition when all three are given: differences are fixed (autoFix, the
// setting iAutoFixTagValues) or marked, counted in *fixed and *marked (may be null). 0; 32768
// without a model.
int tagValue_fillListModel(ListModelP model, const char* setList, const char* pairList, const char* definition,
                           const char* secondSetList, const char* secondPairList, const char* secondDefinition,
                           int* fixed, int* marked, DgnModelRefP tagModel, int wildcardLevel, bool autoFix);
// Frees the application data of a row (the second definition's value text).
void tagValue_freeRowData(ListRowP row);
// Destroys the model and its rows with their data; null is allowed.
void tagValue_destroyListModel(ListModelP model);

// Index (from 0) of the first pair equal to (set, tag), compared exactly; -1 when absent or an
// input is missing.
int tagValue_findInList(const char* set, const char* tag, const char* pairList);
// The row of (set, tag): the pair's index for a pair list, else the running position of the tag
// over the definitions of the sets in setList; -1 when not found or an input is missing.
int tagValue_findTagIndex(const char* set, const char* tag, const char* pairList, const char* setList,
                          DgnModelRefP model);
// The tag-value test of a feature's requirements against an element; true when no tag failed.
// set, tag and value outs (may be null) hold 32, 32 and 512 bytes.
bool comSymbMatch_tagValuesExt(comSymbTag::TagRequirements const* feature, QVLIB_ELEMENTSYMBOLOGY const* element,
                               WCharP* mismatchList, QVLIB_MATCHSCORE* score, bool stopAtFirst, DgnModelRefP model,
                               int* failingIndex, int* failureKind, int* processed, char* setOut, char* tagOut,
                               char* valueOut, DgnModelRefP tagModel);
// The tag-value test of the feature whose options block is given (its tag sets, required tags,
// tag values and pattern level), as comSymbMatch_tagValuesExt.
bool comSymbMatch_tagValues(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                            WCharP* mismatchList, QVLIB_MATCHSCORE* score, bool stopAtFirst, DgnModelRefP model,
                            int* failingIndex, int* failureKind, int* processed, char* setOut, char* tagOut,
                            char* valueOut, DgnModelRefP tagModel);
// The item-type test of the feature whose options block is given (its symbology's item types).
bool comSymbMatch_itemTypes(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                            WCharP* mismatchList, QVLIB_MATCHSCORE* score, bool stopAtFirst);
// The item-type test: true when the element has item types; value misses only score and report.
bool comSymbMatch_itemTypesExt(const char* featureItemTypes, QVLIB_ELEMENTSYMBOLOGY const* element,
                               WCharP* mismatchList, QVLIB_MATCHSCORE* score, bool stopAtFirst);

// Compare operators: the symbol of 0..4 (other operators leave the buffer), the operator of a
// symbol (other texts leave it), "%s%.0lf", and the operator and number of a count text.
int tagValue_getOperatorText(WCharP buffer, int op);
int tagValue_getOperatorFromText(int* op, WCharCP text);
int tagValue_formatOperatorValue(WCharP buffer, int op, double number);
int tagValue_parseOperatorValue(int* op, double* number, WCharCP text);
// Appends one row "%s`%s`%s;" per row of a tag list model (cells: 2 type name, 3 value, 4 display
// "On", "Off" or another text for Don't Check) to the growing string. 32768 for a missing model or
// string, or a model without rows.
int tagValue_buildDefinitionString(ListModelP model, WCharP* definition);
// The type name of a tag type ("Character" 0, "Integer" 1, "Real" otherwise) and back (-1 unknown).
WCharCP tagValue_getTypeName(int type);
int tagValue_getTypeFromName(WCharCP name);

}  // extern "C"
