// dictasheetTexts: every fixed text of Dictasheet, once: console messages, the page frame, the
// table and row formats, the style block, section titles, header labels and the key-in keywords.
// Formats are printf formats written through the page's formatted writer, so "%%" is one "%".
// Values inserted into them are HTML-escaped by the caller (reportValue_html), never here.
#pragma once

namespace dictasheet::text {

// --- console messages and their exit codes --------------------------------------------------
inline constexpr const char* kCouldNotOpen = "Could not open %s. Exit ...\n";
inline constexpr const char* kNoOutput =
    "Html output file not defined in %s \n(should contain out=[file path])\nExiting\n";
inline constexpr const char* kErrorReading = "Error reading %s. Exit ...\n";
inline constexpr const char* kCouldNotCreate = "Could not create %s. Exit ...\n";
inline constexpr const char* kOutOfMemory = "Not enough memory to write %s. Exit ...\n";
inline constexpr const char* kUnknownField = "Ignore unknown field: '%s'\n";
inline constexpr int kExitOk = 0;
inline constexpr int kExitControl = -1;  // a process status of 255
inline constexpr int kExitExport = -2;   // a process status of 254

// --- control file ----------------------------------------------------------------------------
inline constexpr const char* kKeyOut = "out=";
inline constexpr const char* kKeyImg = "img=";
inline constexpr const char* kKeyCss = "css=";
inline constexpr const char* kNotGiven = "0";
inline constexpr const char* kDefaultImages = "Images\\";
inline constexpr const char* kNoImages = "noimages";
inline constexpr const char* kEmbed = "embed";
inline constexpr const char* kStyleFile = "style.css";

// --- page frame ------------------------------------------------------------------------------
inline constexpr const char* kPageHead = "<HTML><HEAD><TITLE>CAD Standards Report</TITLE>\n";
// The page links the style file under the name it is written as (a case-sensitive file system
// would not find a differently spelt name).
inline constexpr const char* kStyleLink = "<link rel=\"stylesheet\" type=\"text/css\" href=\"%s\" />";
inline constexpr const char* kHeadEnd = "</HEAD>\n";
inline constexpr const char* kBody = "<BODY>\n";
inline constexpr const char* kBreak = "<BR>\n";
inline constexpr const char* kBodyEnd = "</BODY>\n";
inline constexpr const char* kHtmlEnd = "</HTML>\n";
inline constexpr const char* kReportName = "Quorvex Dictionary Report";
inline constexpr const char* kReportDescription = "%s<br>Produced By Quorvex";

// --- tables and rows -------------------------------------------------------------------------
inline constexpr const char* kHeading =
    "<TABLE><TR><TD class='cfeaturetypeheading'>%s</TD></TR></TABLE>\n";
inline constexpr const char* kFeatureTable = "<TABLE cellspacing='1' class='featuretable'>\n";
inline constexpr const char* kNestedTable = "<TABLE cellspacing='1' class='featuretable'>";
// A cell that holds a nested table stays open until the nested table ends, so the page's
// markup nests properly.
inline constexpr const char* kNestedCell = "<TD class= '%s'>%s";
inline constexpr const char* kNestedEnd = "</TD></TR>\n";
inline constexpr const char* kTableEnd = "</TABLE>\n";
inline constexpr const char* kRowStart = "<TR>";
inline constexpr const char* kDataRowStart = "<TR class='cfeature'>";
inline constexpr const char* kRowEnd = "</TR>\n";
inline constexpr const char* kHeaderCellWidth = "<TD width='%d' class='cfeatureheading %s'>%s</TD>";
// A header cell of a column with a class but no width carries the class, so that the style
// block hides a column's label together with its cells.
inline constexpr const char* kHeaderCellClass = "<TD class='cfeatureheading %s'>%s</TD>";
inline constexpr const char* kHeaderCell = "<TD class='cfeatureheading'>%s</TD>";
inline constexpr const char* kDataCell = "<TD class= '%s'>%s</TD>";
inline constexpr const char* kDictTable = "<TABLE class='tablefolder'>";
inline constexpr const char* kDictName = "<TR><TD class='dictname'>%s</TD></TR>";
inline constexpr const char* kDictDesc = "<TR><TD class='dictdesc'>%s</TD></TR>";
inline constexpr const char* kDictVersion = "<TR><TD class='dictdesc'>V%s</TD></TR>";
inline constexpr const char* kVersionNotSet = "not set";

// --- style block -----------------------------------------------------------------------------
// The visibility rules use valid CSS: "display:none" hides, and a shown column or picture
// cell is "display:table-cell" (an inline cell would fall out of the table's grid).
inline constexpr const char* kStyleStart[] = {
    "<style>\n",
    "@page jpage { size: 10cm 10cm }\n",
    ".tablefolder {page:jpage;width:100%%;background-color:D6D3CE;}\n",
    ".dictname{text-align:center;font-family: Verdana,Helvetica,Arial;font-size: 17pt;font-weight:bold;}\n",
    ".dictdesc{text-align:center;font-family: Verdana,Helvetica,Arial;font-size: 17pt;}\n",
    ".foldername{text-align:center;font-family: Verdana,Helvetica,Arial;font-size: 12pt;font-weight:bold;}\n",
    ".folderdesc{text-align:center;font-family: Verdana,Helvetica,Arial;font-size: 10pt;font-weight:bold;}\n",
    ".featuretable {page:jpage;width:100%%;border-width:0;background-color:000;}\n",
    ".cfeaturetypeheading {text-align:left;font-family: Verdana,Helvetica,Arial;font-size: 10pt;font-weight:bold;}\n",
    ".cfeatureheading {text-align:left;font-family: Verdana,Helvetica,Arial;font-size: 8pt;font-weight:bold;background-color:D6D3CE;}\n",
    ".cfeature{text-align:left;font-family: Verdana,Helvetica,Arial;font-size: 8pt;font-weight:normal;background-color:EFEFEF;}\n",
};
inline constexpr const char* kStylePicturesOn[] = {
    ".csymbolpic {height:100;width:100;display:table-cell;} \n",
    ".colLibTableName {display:table-cell;} \n",
    ".colLibTableDesc {display:table-cell;} \n",
};
inline constexpr const char* kStylePicturesOff[] = {
    ".csymbolpic {height:100;width:100;display:none;} \n",
    ".colLibTableName {display:none;} \n",
    ".colLibTableDesc {display:none;} \n",
};
inline constexpr const char* kStyleGap = "\n";
inline constexpr const char* kStyleEnd = "</style>\n";

// One visibility line per column class: shown when the first dictionary has a heading of the
// kind, hidden otherwise.
struct ColumnStyle {
  int kind;
  const char* shown;
  const char* hidden;
};
inline constexpr ColumnStyle kColumnStyles[] = {
    {0, ".colName {display:table-cell;} \n", ".colName {display:none;} \n"},
    {1, ".colLevel {display:table-cell;} \n", ".colLevel {display:none;} \n"},
    {2, ".colColour {display:table-cell;} \n", ".colColour {display:none;} \n"},
    {4, ".colWeight {display:table-cell;} \n", ".colWeight {display:none;} \n"},
    {5, ".colLineStyle {display:table-cell;} \n", ".colLineStyle {display:none;} \n"},
    {16, ".colLineStyleScale {display:table-cell;} \n", ".colLineStyleScale {display:none;} \n"},
    {6, ".colTextScale {display:table-cell;} \n", ".colTextScale {display:none;} \n"},
    {7, ".colTextFont {display:table-cell;} \n", ".colTextFont {display:none;} \n"},
    {15, ".colTextWeight {display:table-cell;} \n", ".colTextWeight {display:none;} \n"},
    {8, ".colLineSpacing {display:table-cell;} \n", ".colTextLineSpacing {display:none;} \n"},
    {9, ".colCellName {display:table-cell;} \n", ".colCellName {display:none;} \n"},
    {10, ".colTextStyle {display:table-cell;} \n", ".colTextStyle {display:none;} \n"},
    {11, ".colDimStyle {display:table-cell;} \n", ".colDimStyle {display:none;} \n"},
    {12, ".colKeyin {display:table-cell;} \n", ".colKeyin {display:none;} \n"},
    {12, ".colCellLibrary {display:table-cell;} \n", ".colCellLibrary {display:none;} \n"},
    {12, ".colExtra {display:table-cell;} \n", ".colExtra {display:none;} \n"},
    {12, ".colFill {display:table-cell;} \n", ".colFill {display:none;} \n"},
    {13, ".colFeatureType {display:table-cell;} \n", ".colFeatureType {display:none;} \n"},
    {14, ".colElmType {display:table-cell;} \n", ".colElmType {display:none;} \n"},
};

// --- summary ---------------------------------------------------------------------------------
inline constexpr const char* kSummaryTitle = "Dictionary Summary";
struct SummaryColumn {
  const char* layerLabel;
  const char* levelLabel;
  int width;
};
inline constexpr SummaryColumn kSummaryColumns[] = {
    {"Dictionary", "Dictionary", 200}, {"Version", "Version", 50},
    {"#Blocks", "#Cells", 50},         {"#Linear", "#Linear", 50},
    {"#Annotation", "#Text", 50},      {"#Dimensions", "#Dimensions", 50},
    {"#3D Solids", "#3D Solids", 50},  {"#Leaders", "#Leaders", 50},
    {"#Hatching", "#Hatching", 50},
};

// --- section tables ------------------------------------------------------------------------------
// One column of a section: its header label in the layer and the level vocabulary, where its
// cell text comes from (with an argument: a column kind or a sub-item), and the class its data
// cells and its header cell carry. A column marked levelOnly exists only in the level vocabulary;
// headerLevelOnly drops only the header label (the data cell stays in both vocabularies).
enum class Source {
  Decoded,         // reportValue_decode of kind arg
  KeyinFill,       // keyin_fill
  KeyinClass,      // keyin_class
  ClassOrNbsp,     // keyin_class, "&nbsp" when empty
  TextWidth,       // width of the text size of kind 6
  TextHeight,      // its height
  Spacing,         // kind 8, zero-trimmed
  KeyinScale,      // keyin_scale
  KeyinCellExtra,  // keyin_cellExtra
  CellName,        // kind 9
  Library,         // keyin_libraryText
  DimExtension,    // keyin_dimExtension, sub-item arg
  DimTerminator,   // keyin_dimTerminator, sub-item arg
  DimText,         // keyin_dimText, sub-item arg
  Label,           // the level label itself
  BoldName,        // kind 0 in bold
  Empty,           // an empty text
  Nested,          // the nested-table text
};
struct SectionColumn {
  const char* layerLabel;
  const char* levelLabel;
  Source source;
  int arg;
  const char* cssClass;
  bool levelOnly = false;
  bool headerLevelOnly = false;
};

inline constexpr SectionColumn kLinearColumns[] = {
    {"Feature", "Feature", Source::Decoded, 0, "colName"},
    {"Layer", "Level", Source::Decoded, 1, "colLevel"},
    {"Color", "Color", Source::Decoded, 2, "colColour"},
    {"Fill", "Fill", Source::KeyinFill, 0, "colFill", true},
    {"Linetype", "Line Style", Source::Decoded, 5, "colLineStyle"},
    {"Linetype Scale", "Line Style Scale", Source::Decoded, 16, "colLineStyleScale"},
    {"Weight", "Weight", Source::Decoded, 4, "colWeight"},
    {"Extra", "Extra", Source::KeyinClass, 0, "colExtra"},
};
inline constexpr SectionColumn kAnnotationColumns[] = {
    {"Feature", "Feature", Source::Decoded, 0, "colName"},
    {"Layer", "Level", Source::Decoded, 1, "colLevel"},
    {"Text Style", "Text Style", Source::Decoded, 10, "colTextStyle"},
    {"Colour", "Colour", Source::Decoded, 2, "colColour"},
    {"Linetype", "Style", Source::Decoded, 5, "colLineStyle"},
    {"Weight", "Weight", Source::Decoded, 4, "colWeight"},
    {"Font", "Font", Source::Decoded, 7, "colTextFont"},
    {"Width", "Width", Source::TextWidth, 0, "colScale"},
    {"Height", "Height", Source::TextHeight, 0, "colScale"},
    {"Spacing", "Spacing", Source::Spacing, 0, "colTextLineSpacing"},
    {"Extra", "Extra", Source::KeyinClass, 0, "colExtra", false, true},
};
inline constexpr SectionColumn kSolidsColumns[] = {
    {"Feature", "Feature", Source::Decoded, 0, "colName"},
    {"Layer", "Level", Source::Decoded, 1, "colLevel"},
    {"Color", "Color", Source::Decoded, 2, "colColour"},
    {"Linetype", "Style", Source::Decoded, 5, "colLineStyle"},
    {"Weight", "Weight", Source::Decoded, 4, "colWeight"},
    {"Extra", "Extra", Source::KeyinClass, 0, "colExtra"},
};
inline constexpr SectionColumn kHatchingColumns[] = {
    {"Feature", "Feature", Source::Decoded, 0, "colName"},
    {"Layer", "Level", Source::Decoded, 1, "colLevel"},
    {"Color", "Color", Source::Decoded, 2, "colColour"},
    {"Fill", "Fill", Source::KeyinFill, 0, "colFill"},
    {"Linetype", "Style", Source::Decoded, 5, "colLineStyle"},
    {"Weight", "Weight", Source::Decoded, 4, "colWeight"},
    {"Extra", "Extra", Source::KeyinClass, 0, "colExtra", false, true},
};

// A plain section: one data row per feature.
struct PlainSection {
  const char* title;
  int section;
  int alsoSection;  // a second code the section takes, or 0
  const SectionColumn* columns;
  int columnCount;
};
template <size_t N>
constexpr int countOf(const SectionColumn (&)[N]) {
  return static_cast<int>(N);
}
inline constexpr PlainSection kLinearSection = {"Linear", 2, 3, kLinearColumns, countOf(kLinearColumns)};
inline constexpr PlainSection kAnnotationSection = {"Annotation", 4, 0, kAnnotationColumns, countOf(kAnnotationColumns)};
inline constexpr PlainSection kSolidsSection = {"3D Solids", 6, 0, kSolidsColumns, countOf(kSolidsColumns)};
inline constexpr PlainSection kHatchingSection = {"Hatching", 8, 0, kHatchingColumns, countOf(kHatchingColumns)};

// Dimensions and leaders: per feature a block of rows with nested tables. A step is one data row
// (Row), a header row and a data row (Table), or the end of a nested table (Close).
inline constexpr const char* kDimensionsTitle = "Dimensions";
inline constexpr const char* kLeadersTitle = "Leaders";
inline constexpr SectionColumn kBlockHeader[] = {
    {"Feature", "Feature", Source::Empty, 0, ""},
    {"Details", "Details", Source::Empty, 0, ""},
};
enum class Step { Row, Table, Close };
struct BlockStep {
  Step step;
  const SectionColumn* columns;
  int columnCount;
};
inline constexpr SectionColumn kBlockName[] = {
    {"", "", Source::BoldName, 0, "colName"}, {"", "", Source::Empty, 0, "colName"}};
inline constexpr SectionColumn kBlockDimStyle[] = {
    {"", "Dimension Style", Source::Label, 0, "colDimStyle"},
    {"", "", Source::Decoded, 11, "colDimStyle"}};
// The row that holds the Lines table carries no column class: its table shows level, colour,
// style and weight, which must not go when the dictionary has no DIM STYLE column.
inline constexpr SectionColumn kBlockLinesLabel[] = {
    {"", "Lines", Source::Label, 0, ""}, {"", "", Source::Nested, 0, ""}};
inline constexpr SectionColumn kBlockLines[] = {
    {"Layer", "Level", Source::Decoded, 1, "colLevel"},
    {"Color", "Color", Source::Decoded, 2, "colColour"},
    {"Linetype", "Style", Source::Decoded, 5, "colLineStyle"},
    {"Weight", "Weight", Source::Decoded, 4, "colWeight"},
    {"Extra", "Extra", Source::ClassOrNbsp, 0, "colExtra"}};
inline constexpr SectionColumn kBlockExtensionLabel[] = {
    {"", "Extension Lines", Source::Label, 0, ""}, {"", "", Source::Nested, 0, ""}};
inline constexpr SectionColumn kBlockExtension[] = {
    {"Linetype", "Style", Source::DimExtension, 0, "colDimStyle"},
    {"Weight", "Weight", Source::DimExtension, 1, ""},
    {"Offset", "Offset", Source::DimExtension, 2, ""},
    {"Extent", "Extent", Source::DimExtension, 3, ""},
    {"Extra", "Extra", Source::ClassOrNbsp, 0, "colExtra"}};
inline constexpr SectionColumn kBlockTerminatorLabel[] = {
    {"", "Terminators", Source::Label, 0, ""}, {"", "", Source::Nested, 0, ""}};
inline constexpr SectionColumn kBlockTerminator[] = {
    {"Arrow", "Arrow", Source::DimTerminator, 0, ""},
    {"Width", "Width", Source::DimTerminator, 1, ""},
    {"Height", "Height", Source::DimTerminator, 2, ""},
    {"Min.Leader", "Min.Leader", Source::DimTerminator, 3, ""},
    {"Extra", "Extra", Source::ClassOrNbsp, 0, ""}};
inline constexpr SectionColumn kBlockTextLabel[] = {
    {"", "Text", Source::Label, 0, ""}, {"", "", Source::Nested, 0, ""}};
inline constexpr SectionColumn kBlockDimText[] = {
    {"Weight", "Weight", Source::DimText, 0, ""},
    {"Font", "Font", Source::DimText, 1, ""},
    {"Width", "Width", Source::DimText, 2, ""},
    {"Height", "Height", Source::DimText, 3, ""},
    {"Orient", "Orient", Source::DimText, 4, ""},
    {"Frame", "Frame", Source::DimText, 5, ""},
    {"Margin", "Margin", Source::DimText, 6, ""},
    {"Just", "Just", Source::DimText, 7, ""},
    {"Extra", "Extra", Source::ClassOrNbsp, 0, "colExtra"}};
inline constexpr SectionColumn kBlockLeaderText[] = {
    {"Text Style", "Text Style", Source::Decoded, 10, "colTextStyle"},
    {"Colour", "Colour", Source::Decoded, 2, "colColour"},
    {"Weight", "Weight", Source::Decoded, 4, "colWeight"},
    {"Font", "Font", Source::Decoded, 7, "colTextFont"},
    {"Width", "Width", Source::TextWidth, 0, "colScale"},
    {"Height", "Height", Source::TextHeight, 0, "colScale"},
    {"Spacing", "Spacing", Source::Spacing, 0, "colTextLineSpacing"},
    {"Extra", "Extra", Source::ClassOrNbsp, 0, "colExtra"}};
#define DICTASHEET_STEP(kind, columns) {Step::kind, columns, countOf(columns)}
inline constexpr BlockStep kBlockStart[] = {
    DICTASHEET_STEP(Row, kBlockName),
    DICTASHEET_STEP(Row, kBlockDimStyle),
    DICTASHEET_STEP(Row, kBlockLinesLabel),
    DICTASHEET_STEP(Table, kBlockLines),
    {Step::Close, nullptr, 0},
    DICTASHEET_STEP(Row, kBlockExtensionLabel),
    DICTASHEET_STEP(Table, kBlockExtension),
    {Step::Close, nullptr, 0},
    DICTASHEET_STEP(Row, kBlockTerminatorLabel),
    DICTASHEET_STEP(Table, kBlockTerminator),
    {Step::Close, nullptr, 0},
    DICTASHEET_STEP(Row, kBlockTextLabel),
};
inline constexpr BlockStep kDimensionsText = DICTASHEET_STEP(Table, kBlockDimText);
inline constexpr BlockStep kLeadersText = DICTASHEET_STEP(Table, kBlockLeaderText);
#undef DICTASHEET_STEP

// The cells section: the preview and feature columns are written by the cells writer, the
// others come from this table.
inline constexpr const char* kCellsTitleLayer = "Blocks";
inline constexpr const char* kCellsTitleLevel = "Cells";
inline constexpr const char* kPreviewLabel = "Preview";
inline constexpr const char* kPictureClass = "csymbolpic";
inline constexpr int kPreviewWidth = 100;
inline constexpr SectionColumn kCellsFeature = {"Feature", "Feature", Source::Decoded, 0, "colName"};
inline constexpr SectionColumn kCellsColumns[] = {
    {"Block", "Cell", Source::CellName, 0, "colCellName"},
    {"Library", "Library", Source::Library, 0, "colCellLibrary"},
    {"Layer", "Level", Source::Decoded, 1, "colLevel"},
    {"Color", "Color", Source::Decoded, 2, "colColour"},
    {"Linetype", "Style", Source::Decoded, 5, "colLineStyle"},
    {"Weight", "Weight", Source::Decoded, 4, "colWeight"},
    {"Scale", "Scale", Source::KeyinScale, 0, "colScale"},
    {"Extra", "Extra", Source::KeyinCellExtra, 0, "colExtra", false, true},
};
inline constexpr const char* kLibraryColumns[] = {"Name", "Description", "Cell"};
inline constexpr const char* kLibraryNameClass = "colLibTableName";
inline constexpr const char* kLibraryDescClass = "colLibTableDesc";

// --- decoded values --------------------------------------------------------------------------
inline constexpr const char* kYes = "yes";
inline constexpr const char* kBracketForm = "%s[%s]";
inline constexpr const char* kTextHeight = "h = ";
inline constexpr const char* kTextWidth = "w = ";
inline constexpr const char* kBoldName = "<b>%s</b>";
inline constexpr const char* kColourPlain =
    "<TABLE align='right'><TR class='cfeature'><TD>%s</TD></TABLE>";
inline constexpr const char* kColourSwatch =
    "<TABLE align='right'><TR class='cfeature'><TD>%s</TD><TD  width='15' bgcolor='#%s'><font color='#%s'>W</font></TD></TABLE>";
inline constexpr const char* kColourInner =
    "<TABLE align='right'><TR class='cfeature'><TD>%s[%s]</TD></TABLE>";
inline constexpr const char* kColourInnerSwatch =
    "<TABLE align='right'><TR class='cfeature'><TD>%s[%s]</TD><TD  width='15' bgcolor='#%s'><font color='#%s'>W</font></TD></TABLE>";
inline constexpr const char* kByLevel = "bylevel";
inline constexpr const char* kByLayer = "bylayer";
inline constexpr const char* kByCell = "bycell";
inline constexpr const char* kByBlock = "byblock";
inline constexpr const char* kByLayerName = "ByLayer";
inline constexpr const char* kByBlockName = "ByBlock";
inline constexpr const char* kByCellName = "ByCell";
// A complete character reference (a bare "&nbsp" is an error to HTML parsers).
inline constexpr const char* kNbsp = "&nbsp;";

// --- key-in keywords -------------------------------------------------------------------------
inline constexpr const char* kFillColor = "active fillcolor ";
inline constexpr const char* kFillOn = "active fill on";
inline constexpr const char* kFillYes = "Yes";
inline constexpr const char* kClass = "active class ";
inline constexpr const char* kClassPrefix = "Class: ";
inline constexpr const char* kLibraryRc = "rc=";
inline constexpr const char* kLibraryAttach = "attach library ";
inline constexpr const char* kScaleKeywords[] = {"active scale ", "as=", "active pattern scale ",
                                                 "ps=", "ts="};
struct AxisScale {
  const char* label;
  const char* keyword;
  const char* shortKeyword;
};
inline constexpr AxisScale kAxisScales[] = {
    {"x:", "active xscale ", "xs="},
    {"y:", "active yscale ", "ys="},
    {"z:", "active zscale ", "zs="},
};
inline constexpr const char* kPlaceCell = "place cell ";
inline constexpr const char* kPlacePrefix = "Place ";
inline constexpr const char* kPlaceIcon = "Place icon";
inline constexpr const char* kTerminatorKeywords[] = {"lt=", "active terminator "};
inline constexpr const char* kPlaceTerminator = "Place Terminator";
inline constexpr const char* kPatternKeywords[] = {"active pattern scale ", "ps="};
inline constexpr const char* kPlacePattern = "Place Pattern";
inline constexpr const char* kArrowWords[] = {"open", "closed", "filled"};
inline constexpr const char* kOrientWords[] = {"Inline", "Above", "Horiz."};

// The dimension readers, one row per sub-item in the order of its enum (reportValue.h): the
// keyword, the one used when it is missing, whether the value is zero-trimmed, and for a value
// read as an integer the words for 0, 1 and 2.
struct DimKeyword {
  const char* keyword;
  const char* otherKeyword;
  bool trimmed;
  const char* const* words;
};
inline constexpr DimKeyword kDimExtension[] = {
    {"dimension extension style ", nullptr, false, nullptr},
    {"dimension extension weight ", nullptr, false, nullptr},
    {"dimension extension offset ", nullptr, true, nullptr},
    {"dimension extension extent ", nullptr, true, nullptr},
};
inline constexpr DimKeyword kDimTerminator[] = {
    {"dimension terminator orientterm ", "dimension terminator orienthead ", false, kArrowWords},
    {"dimension terminator width ", nullptr, true, nullptr},
    {"dimension terminator height ", nullptr, true, nullptr},
    {"dimension terminator minleader ", nullptr, true, nullptr},
};
inline constexpr DimKeyword kDimText[] = {
    {"dimension text weight ", nullptr, false, nullptr},
    {"dimension font ", "dimension text font ", false, nullptr},
    {"dimension text width ", nullptr, true, nullptr},
    {"dimension text height ", nullptr, true, nullptr},
    {"dimension text orient ", nullptr, false, kOrientWords},
    {"dimension text box ", "dimension text capsule ", false, nullptr},
    {"dimension text margin ", nullptr, true, nullptr},
    {"dimension justification ", "dimension text just ", false, nullptr},
};

// --- cells and symbol libraries ----------------------------------------------------------------
inline constexpr const char* kLibraryImage = "LIBRARY_IMAGE.png";
inline constexpr const char* kContentsFile = "\\DIR_CONTENTS.csv";
inline constexpr const char* kLibraryPicture =
    " <a href=\"#%s\" title=\"%s\"> <img src= \"%sLIBRARY_IMAGE.png\" class='csymbolpic'/> </a>";
inline constexpr const char* kCellPictureInLibrary =
    "<img src=\"%s%s\\%s.png\" alt='%s%s\\%s.png' class='csymbolpic'/>";
inline constexpr const char* kCellPicture = "<img src=\"%s%s.png\" alt='%s%s.png' class='csymbolpic'/>";
inline constexpr const char* kLibraryLink = "<a href=\"#%s\" title=\"%s\"> %s </a>";
inline constexpr const char* kLibraryAnchor = "<A id=\"%s\"></A>\n";
inline constexpr const char* kLibraryTitle = "Symbol Library: %s";
inline constexpr const char* kContentsPicture = "<img src=\"%s%s\" alt=\"%s%s\" class='csymbolpic'/>";

}  // namespace dictasheet::text
