// reportTables: the report kinds, their columns and the builders of their definitions (see
// reportTables.h).
//
// Each kind is one table of column rows below; a row's switch is read when a definition is
// built. The database and XML forms differ only for the information kind (another column order)
// and are otherwise the same list. Custom columns (design-file kind) come from the custom command
// table: their names become SQL and XML names, so a cleaned name must be a plain identifier
// (letter or underscore, then letters, digits and underscores) and unique in its table; any
// other name is refused with a message instead of being spliced into a statement.
#include "MicroStation/Reports/reportTables.h"

#include <array>
#include <cstring>
#include <string_view>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportOpts.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportXml.h"
#include "MicroStation/Reports/reportsTable.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvXML/qvXMLDomElement.h"

namespace reportTables {
namespace {

namespace T = reportTexts;
using qv::kError;

// A column row: the switch is null for a column that is always there.
struct Row {
  // Column name exactly as it goes into the CREATE TABLE statement and as an XML element name.
  const char16_t* name;
  SqlType type;
  // Called each time a column list is made, so a row holds no switch value of its own. A nonzero
  // result puts the column in.
  int (*on)();
};

// Makes a captureless lambda, which converts to the plain function pointer of Row::on. The path is
// read from gSettings when the lambda is called, not when the constexpr table is set up, so the
// tables can be constants and still follow the settings.
#define QV_SW(path) [] { return gSettings.dialog.report.path; }
constexpr SqlType V = SqlType::Varchar, I = SqlType::Integer, B = SqlType::Bit, F = SqlType::Float;

// The model columns follow Design_File in every kind but the information kind.
constexpr Row kModelColumns[] = {{u"Model_Name", V, nullptr}, {u"Reference_Logical_Name", V, nullptr}};

// Row order is column order, in the statement as well as in the XML element. Origin_X, Origin_Y
// and Origin_Z share the one switch iGlobalOrg, so they come and go together. No row is
// unconditional: with every switch off only Design_File, the model columns if shown and the custom
// columns are left.
constexpr Row kDesign[] = {
    {u"MSLevel", V, QV_SW(design.iMSLevel)},
    {u"Master_Units", I, QV_SW(design.iMasterUnits)},
    {u"Sub_Units", I, QV_SW(design.iSubUnits)},
    {u"MU_Name", V, QV_SW(design.iMasterUnitsLabel)},
    {u"SU_Name", V, QV_SW(design.iSubUnitsLabel)},
    {u"Origin_X", F, QV_SW(design.iGlobalOrg)},
    {u"Origin_Y", F, QV_SW(design.iGlobalOrg)},
    {u"Origin_Z", F, QV_SW(design.iGlobalOrg)},
    {u"Ref_Scale", V, QV_SW(design.iRefScale)},
    {u"Drawing_Scale", V, QV_SW(design.iDgnScale)},
    {u"Feature_Discipline", V, QV_SW(design.iActiveDiscipline)},
    {u"Feature_Tables", V, QV_SW(design.iActiveFeatureTables)},
    {u"Branded_Discipline", V, QV_SW(design.iBrandedDiscipline)},
    {u"Branded_Tables", V, QV_SW(design.iBrandedFeatureTables)},
    {u"Num_Passed", I, QV_SW(design.iNumElmsPassed)},
    {u"Num_Errors", I, QV_SW(design.iNumElmsFailed)},
    {u"Num_Missing_Refs", I, QV_SW(design.iMissingRefFiles)},
    {u"Valid_File_Name", B, QV_SW(design.iValidFileName)},
    {u"Valid_Model_Name", B, QV_SW(design.iValidModelName)},
    {u"Valid_Border", B, QV_SW(design.iCorrectBorder)},
    {u"Valid_Colour_Table", B, QV_SW(design.iValidColourTable)},
    {u"No_Outside_Border", B, QV_SW(design.iNothingOutsideBorder)},
    {u"Num_Design_Models", I, QV_SW(design.iNumDesignModels)},
    {u"Num_Sheet_Models", I, QV_SW(design.iNumSheetModels)},
};

// The symbology columns of the element kinds, with the switches of one group. The individual
// errors carry Components among them, the summaries after the descriptions.
#define QV_SYMBOLOGY_COLUMNS(G)                                                                      \
  {u"Feature_Type", V, QV_SW(G.iFeatureType)}, {u"Element_Type", V, QV_SW(G.iElementType)},         \
      {u"MSLevel", V, QV_SW(G.iElementLevel)}, {u"Line_Colour", V, QV_SW(G.iLineColour)},           \
      {u"Line_Style", V, QV_SW(G.iLineStyle)}, {u"Line_Weight", V, QV_SW(G.iLineWeight)},           \
      {u"Cell_Name", V, QV_SW(G.iCellName)}
// Like the macro above, it ends without a comma, so the table that uses it supplies the separator.
// G is pasted into a settings path, so the group named must have a member for every switch listed
// here.
#define QV_TEXT_COLUMNS(G)                                                                           \
  {u"Text_Size", V, QV_SW(G.iTextSize)}, {u"Text_Height", V, QV_SW(G.iTextHeight)},                 \
      {u"Text_Font", V, QV_SW(G.iTextFont)}, {u"Text_Style", V, QV_SW(G.iTextStyle)},               \
      {u"Dim_Style", V, QV_SW(G.iDimStyle)}, {u"Dim_Scale", F, QV_SW(G.iDimScale)},                 \
      {u"Symbology", V, QV_SW(G.iSymbologyDescription)},                                            \
      {u"Full_Description", V, QV_SW(G.iFullDescription)},                                          \
      {u"Brief_Description", V, QV_SW(G.iPartialDescription)}

// Every row here has a switch, so with all of them off the kind shrinks to Design_File plus the
// model columns if shown.
constexpr Row kAllErrors[] = {
    QV_SYMBOLOGY_COLUMNS(detail.error),
    {u"Components", I, QV_SW(detail.error.iComponentCount)},
    QV_TEXT_COLUMNS(detail.error),
    {u"XCoord", F, QV_SW(detail.error.iXCoord)},
    {u"YCoord", F, QV_SW(detail.error.iYCoord)},
    {u"FilePos", I, QV_SW(detail.error.iFilePos)},
    // The whole 64-bit element id: an INTEGER column would cut ids of 2^31 and more.
    {u"Element_ID", SqlType::BigInt, QV_SW(detail.error.iElementID)},
};

// Num_Errors has no switch and stays last, so a summary keeps its count even when all other output
// is switched off.
constexpr Row kErrorSummary[] = {
    QV_SYMBOLOGY_COLUMNS(summary.error),
    QV_TEXT_COLUMNS(summary.error),
    {u"Components", I, QV_SW(summary.error.iComponentCount)},
    {u"Num_Errors", I, nullptr},
};

// Num_Found is the count that is always there, as Num_Errors is for the error summary.
constexpr Row kFeatureSummary[] = {
    QV_SYMBOLOGY_COLUMNS(summary.feature),
    QV_TEXT_COLUMNS(summary.feature),
    {u"Components", I, QV_SW(summary.feature.iComponentCount)},
    {u"Feature", V, QV_SW(summary.feature.iFeatureName)},
    {u"Description", V, QV_SW(summary.feature.iFeatureDescr)},
    {u"Full_Name", V, QV_SW(summary.feature.iFullPath)},
    {u"Num_Found", I, nullptr},
};

// This table and the three after it have no switches: only the design-file name option changes
// their columns, by adding or leaving out the two model columns.
constexpr Row kWatermarks[] = {
    {u"Action_Date", V, nullptr}, {u"User_Name", V, nullptr}, {u"Feature_Tables", V, nullptr},
    {u"WaterMark_Status", V, nullptr}};
constexpr Row kSearchReplace[] = {
    {u"Original_Symbology", V, nullptr}, {u"New_Symbology", V, nullptr}, {u"Search_For", V, nullptr},
    {u"Replace_With", V, nullptr}, {u"Num_Features", I, nullptr}};
// FilePos is text in this kind but INTEGER in kAllErrors, so the two columns can't share one way
// of binding.
constexpr Row kMatchList[] = {
    {u"Symbology", V, nullptr}, {u"XCoord", F, nullptr}, {u"YCoord", F, nullptr}, {u"Search_For", V, nullptr},
    {u"FilePos", V, nullptr}};
constexpr Row kMatchSummary[] = {{u"Feature", V, nullptr}, {u"Symbology", V, nullptr}, {u"Num_Features", I, nullptr}};

// The same seven columns as kInfoXml in another order: here Action comes before Action_Date and
// Num_Passed before Num_Errors. A value placed by its position in one list would land in the wrong
// column of the other, so a column added to one must be added to the other as well.
constexpr Row kInfoDatabase[] = {
    {u"Report_Number", I, nullptr}, {u"User_Name", V, nullptr}, {u"Action", V, nullptr},
    {u"Action_Date", V, nullptr},   {u"Scan_Type", V, nullptr}, {u"Num_Passed", I, nullptr},
    {u"Num_Errors", I, nullptr}};
constexpr Row kInfoXml[] = {
    {u"Report_Number", I, nullptr}, {u"User_Name", V, nullptr}, {u"Action_Date", V, nullptr},
    {u"Scan_Type", V, nullptr},     {u"Action", V, nullptr},    {u"Num_Errors", I, nullptr},
    {u"Num_Passed", I, nullptr}};

#undef QV_SW

// A view of one of the constant tables above. It owns nothing, and copying it copies only the
// pointer and the count.
struct KindRows {
  const Row* rows;
  size_t count;
};
// N is deduced from the array, so the count follows the table when rows are added or removed.
template <size_t N>
constexpr KindRows rowsOf(const Row (&rows)[N]) {
  return {rows, N};
}

// By kind index: 1, 2, 4, 8, 16, 32, 64, 128, 256.
constexpr std::array<KindRows, REPORT_NUM_KINDS> kKinds = {
    rowsOf(kInfoDatabase), rowsOf(kAllErrors),  rowsOf(kErrorSummary),  rowsOf(kFeatureSummary), rowsOf(kDesign),
    rowsOf(kWatermarks),   rowsOf(kSearchReplace), rowsOf(kMatchList), rowsOf(kMatchSummary)};

// Custom column types: SQL type and the ColumnType of the XML definition.
struct CustomType {
  SqlType sql;
  int xml;
};
// Codes 0, 1 and 2 have types of their own. Code 3 and any value outside the list fall to text, so
// an unexpected code still gives a usable column.
CustomType customTypeOf(int code) {
  switch (code) {
    case 0: return {SqlType::Bit, 6};
    case 1: return {SqlType::Integer, 4};
    case 2: return {SqlType::Real, 2};
    default: return {SqlType::Varchar, 1};
  }
}

// Only these characters are forgiven. Others that don't fit an identifier, such as a quote or a
// semicolon, are left in the name and make isPlainIdentifier refuse it.
constexpr std::u16string_view kReplacedByUnderscore = u" .*&%(){}!^-+=/\\";
// Counted in bytes of the stored name, before it is converted to UTF-16.
constexpr size_t kCustomNameChars = 251;

// Letters are the ASCII ones only, so an accented letter is refused. A digit may stand anywhere
// but in front: "A1" passes, "9lives" doesn't. The empty name is refused first, which also makes
// front() valid.
bool isPlainIdentifier(std::u16string_view name) {
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
  if (name.empty() || !letter(name.front())) return false;
  for (char16_t c : name)
    if (!letter(c) && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

// Indexed by kindIndex. A slot is filled by build, or by definitionOf as long as nothing has been
// built for the kind; builtFlags tells the two apart.
std::array<std::vector<Column>, REPORT_NUM_KINDS>& builtDefinitions() {
  static std::array<std::vector<Column>, REPORT_NUM_KINDS> built;
  return built;
}
// Goes up with each build of any kind and with the test reset, even if the columns came out the
// same. Compare it for a difference, not for a particular value.
unsigned gGeneration = 0;

// True once build has stored the kind's definition. From then on definitionOf returns that one and
// no longer follows the settings.
std::array<bool, REPORT_NUM_KINDS>& builtFlags() {
  static std::array<bool, REPORT_NUM_KINDS> flags{};
  return flags;
}

// Static storage starts as zeros, so every command is off until the table is filled.
ReportCustomCommand gCustomCommands[REPORT_MAX_CUSTOM_COMMANDS];

// Call it last: the uniqueness check compares with the columns already in the list, both the fixed
// ones and the custom ones added before. Of two equal names the first command therefore keeps the
// column and the later one is refused.
void appendCustomColumns(std::vector<Column>& columns, bool reportMessages) {
  // The count comes from the settings, so it is held to the table's size. Zero or less adds
  // nothing.
  const int count = std::min<int>(gSettings.dialog.report.design.iNumCustomCmds, REPORT_MAX_CUSTOM_COMMANDS);
  for (int i = 0; i < count; ++i) {
    const ReportCustomCommand& command = gCustomCommands[i];
    if (!command.on) continue;
    std::u16string name = customColumnName(command.name);
    bool unique = !name.empty();
    // Case is ignored, as SQL takes unquoted Count and count for one column.
    for (const Column& c : columns)
      if (unique && rt_wcsicmp(c.name.c_str(), name.c_str()) == 0) unique = false;
    if (!unique) {
      if (reportMessages) {
        // The message shows the name as it was entered, not the cleaned one. strnlen bounds the
        // read in case the field has no terminator within the limit.
        std::string raw(command.name, strnlen(command.name, kCustomNameChars));
        errorMsg_logInfoV(T::kBadCustomColumn, rt::fromLocale(raw).c_str());
      }
      continue;
    }
    const CustomType type = customTypeOf(command.type);
    // The index kept is the place in the command table, not among the columns. With command 1 off,
    // command 2 becomes the second custom column but still carries index 2.
    columns.push_back({std::move(name), type.sql, type.xml, i});
  }
}

// Whether the kind's builder starts a statement with this storage type.
bool buildsStatement(int kind) {
  // Only these two kinds look at the storage type; they give a statement for type 0 alone. The
  // other seven give one whatever the storage.
  if (kind == REPORT_KIND_DesignFiles || kind == REPORT_KIND_ErrorSummary) return gSettings.dialog.report.iType == 0;
  return true;
}

// Works in three steps: it stores the database columns as the kind's definition, adds ColumnNames
// to the XML document if there is one, then appends the statement. The first two stand even if the
// third fails, so after an error return the definition may already be the new one. A missing table
// name is turned away before any of them.
int build(int kind, WCharP* sql, WCharCP table) {
  if (!table || !*table) return kError;
  return rt::guarded<int>(kError, [&] {
    const int index = kindIndex(kind);
    // The only call that asks for messages. The XML list below is made silently, so a refused
    // custom name is reported once for each build and not twice.
    std::vector<Column> database = columnsOf(kind, false, true);
    builtDefinitions()[index] = database;
    builtFlags()[index] = true;
    ++gGeneration;

    XmlDomRef* dom = nullptr;
    XmlNodeRef* root = nullptr;
    XmlNodeRef* rows = nullptr;
    // A kind without a prepared document skips the XML part, and the statement is still built.
    // Failures in this part don't change the return value.
    if (reportXml_getDomRefAndRootNode(kind, &dom, &root, &rows) == 0 && *dom && *root) {
      XmlNodeRef names = nullptr;
      if (mdlXMLDom_createElement(&names, *dom, u"ColumnNames") == 0) {
        for (const Column& c : columnsOf(kind, true)) {
          XmlNodeRef child = nullptr;
          if (mdlXMLDom_createElement(&child, *dom, c.name.c_str()) != 0) continue;
          // Only custom columns carry ColumnType; fixed ones are bare elements.
          if (c.customIndex >= 0) {
            const int32_t type = c.xmlType;
            mdlXMLDomElement_addAttribute(child, u"ColumnType", XMLVALUE_Int32, &type);
          }
          mdlXMLDomElement_appendChild(names, child);
          // Releases the local reference once the element has been appended; the element itself
          // stays in the document.
          mdlXMLDomNode_free(child);
        }
        mdlXMLDomElement_appendChild(*root, names);
        mdlXMLDomNode_free(names);
      }
    }

    // A null sql is allowed and asks for the definition and the XML only.
    if (!sql || !buildsStatement(kind)) return 0;
    // Put together in a local string, so a refused name leaves the caller's *sql as it was. For an
    // error summary with all switches off and the name option 0 the text is: CREATE TABLE
    // Report_Sum_1 (Design_File VARCHAR(255), Num_Errors INTEGER);
    std::u16string statement = u"CREATE TABLE ";
    if (!reportDb::appendName(statement, table)) return kError;
    statement += u" (";
    for (size_t i = 0; i < database.size(); ++i) {
      if (i) statement += u", ";
      if (!reportDb::appendName(statement, database[i].name)) return kError;
      (statement += u' ') += sqlTypeText(database[i].type);
    }
    statement += u");";
    return qvStringDynamic_add(sql, statement.c_str()) == 0 ? 0 : kError;
  });
}

}  // namespace

// Kinds are single bits, so 16 gives 4. Zero, a combination such as 3, and 512, which is past the
// last kind, all give -1.
int kindIndex(int kind) {
  for (int i = 0; i < REPORT_NUM_KINDS; ++i)
    if (kind == (1 << i)) return i;
  return -1;
}

// Only 0 and 4 hide the columns; any other value, even one such as 9, shows them.
bool modelColumnsShown() {
  const int option = gSettings.dialog.report.iDesignFileNameOpt;
  return option != 0 && option != 4;
}

// Order is fixed: Design_File, the model columns, the kind's own rows, then custom columns. The
// information kind has neither of the first two. An unknown kind gives an empty list.
std::vector<Column> columnsOf(int kind, bool forXml, bool reportMessages) {
  std::vector<Column> columns;
  const int index = kindIndex(kind);
  if (index < 0) return columns;
  KindRows rows = kKinds[index];
  if (kind == REPORT_KIND_Info) {
    if (forXml) rows = rowsOf(kInfoXml);
  } else {
    columns.push_back({u"Design_File", SqlType::Varchar, 0, -1});
    if (modelColumnsShown())
      for (const Row& r : kModelColumns) columns.push_back({r.name, r.type, 0, -1});
  }
  for (size_t i = 0; i < rows.count; ++i)
    if (!rows.rows[i].on || rows.rows[i].on() != 0) columns.push_back({rows.rows[i].name, rows.rows[i].type, 0, -1});
  if (kind == REPORT_KIND_DesignFiles) appendCustomColumns(columns, reportMessages);
  return columns;
}

// Without a build the list is worked out again on every call, so it follows the settings. The
// reference is to the shared slot, whose contents change with the next build or such a call; copy
// it to keep it.
const std::vector<Column>& definitionOf(int kind) {
  static std::vector<Column> none;
  const int index = kindIndex(kind);
  if (index < 0) return none;
  if (!builtFlags()[index]) builtDefinitions()[index] = columnsOf(kind, false);
  return builtDefinitions()[index];
}

unsigned definitionGeneration() { return gGeneration; }

const WChar* sqlTypeText(SqlType type) {
  switch (type) {
    case SqlType::Varchar: return u"VARCHAR(255)";
    case SqlType::Integer: return u"INTEGER";
    case SqlType::BigInt: return u"BIGINT";
    case SqlType::Bit: return u"BIT";
    case SqlType::Float: return u"FLOAT";
    case SqlType::Real: return u"REAL";
  }
  // Reached only by a value outside the enum, which is treated as text.
  return u"VARCHAR(255)";
}

// The numbers are ODBC's type codes: 12 is SQL_VARCHAR, 4 SQL_INTEGER, -5 SQL_BIGINT and 8
// SQL_DOUBLE, which serves both FLOAT and REAL.
int16_t bindType(SqlType type) {
  switch (type) {
    case SqlType::Varchar: return 12;
    case SqlType::Integer: return 4;
    case SqlType::BigInt: return -5;
    case SqlType::Bit: return 12;  // "0" or "1" as text: each server reads it into its BIT type
    case SqlType::Float: return 8;
    case SqlType::Real: return 8;
  }
  return 12;
}

// "Check (A/B)" becomes Check__A_B_: the blank, both brackets and the slash each turn into one
// underscore, and runs aren't merged. Different names can thus end up the same, which
// appendCustomColumns catches.
std::u16string customColumnName(const char* name) {
  if (!name) return {};
  std::u16string wide = rt::fromLocale(std::string_view(name, strnlen(name, kCustomNameChars)));
  for (char16_t& c : wide)
    if (kReplacedByUnderscore.find(c) != std::u16string_view::npos) c = u'_';
  return isPlainIdentifier(wide) ? wide : std::u16string();
}

// The generation goes up here too, so statements kept from the forgotten definitions count as out
// of date.
void resetForTests() {
  ++gGeneration;
  for (auto& d : builtDefinitions()) d.clear();
  builtFlags().fill(false);
  std::memset(gCustomCommands, 0, sizeof gCustomCommands);
}

}  // namespace reportTables

extern "C" {

// Two 4-byte integers and five 256-byte texts: 8 + 1280 = 1288, with no padding.
static_assert(sizeof(ReportCustomCommand) == 1288, "the options dialog's custom command layout");

// Hands out the live table, not a copy. A change shows in the next columnsOf, but not in a
// definition already built.
QV_EXPORT ReportCustomCommand* report_getCustomCommands(void) { return reportTables::gCustomCommands; }

// The caller's buffer must hold the name, 11 more characters and the terminator: "12" gives
// Report_Inf_12, which needs 14. All checks come before the first write, so an error leaves the
// buffer alone.
QV_EXPORT int report_getReportName(WCharP out, WCharCP name, int kind) {
  const int index = reportTables::kindIndex(kind);
  if (!out || !name || index < 0) return qv::kError;
  std::u16string text = reportTexts::kTableNameFormats[index];
  text.replace(text.find(u"%s"), 2, name);
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return 0;
}

QV_EXPORT int report_createInfoTable(WCharP* sql, WCharCP table) { return reportTables::build(REPORT_KIND_Info, sql, table); }
QV_EXPORT int report_createDesignTable(WCharP* sql, WCharCP table) { return reportTables::build(REPORT_KIND_DesignFiles, sql, table); }
QV_EXPORT int report_createDetailedErrorTable(WCharP* sql, WCharCP table) { return reportTables::build(REPORT_KIND_AllErrors, sql, table); }
QV_EXPORT int report_createErrorSummaryTable(WCharP* sql, WCharCP table) { return reportTables::build(REPORT_KIND_ErrorSummary, sql, table); }
QV_EXPORT int report_createFeatureSummaryTable(WCharP* sql, WCharCP table) {
  return reportTables::build(REPORT_KIND_FeatureSummary, sql, table);
}
QV_EXPORT int report_createWatermarkTable(WCharP* sql, WCharCP table) { return reportTables::build(REPORT_KIND_Watermarks, sql, table); }
QV_EXPORT int report_createSearchReplaceTable(WCharP* sql, WCharCP table) {
  return reportTables::build(REPORT_KIND_SearchReplace, sql, table);
}
QV_EXPORT int report_createMatchListTable(WCharP* sql, WCharCP table) { return reportTables::build(REPORT_KIND_MatchList, sql, table); }
QV_EXPORT int report_createMatchSummaryTable(WCharP* sql, WCharCP table) {
  return reportTables::build(REPORT_KIND_MatchSummary, sql, table);
}

QV_EXPORT void report_defaultSQL(char* buffer) {
  if (!buffer) return;
  // sizeof takes in the terminator, so the buffer needs the full 23 bytes.
  std::memcpy(buffer, reportTexts::kDefaultSQL, sizeof reportTexts::kDefaultSQL);
  // If the options dialog is open, its items are synchronised so that they match the variables
  // behind them.
  if (MSDialogP options = mdlDialog_find(REPORTOPTS_DIALOG_ID, nullptr)) mdlDialog_itemsSynch(options);
}

}  // extern "C"

// The reset above, for tests outside the library.
extern "C" QV_EXPORT void reportTables_resetForTests(void) { reportTables::resetForTests(); }
