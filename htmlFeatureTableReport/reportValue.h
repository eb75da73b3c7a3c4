// reportValue: the cell values of the report page, decoded from an export row: names with
// bracketed numbers, colours with their RGB swatch, text sizes, trimmed numbers, and the
// settings picked from a feature's key-in script.
//
// Every value a page cell shows is HTML: the export's values are escaped where they are put
// into the page (reportValue_html), the markup the rules add (the swatch table, "&nbsp") is not.
// Functions named ...Text return plain text for the callers that build paths from it.
#pragma once

#include <string>
#include <string_view>

#include "exportFile.h"
#include "htmlTable.h"

namespace dictasheet {
namespace text {
struct DimKeyword;
struct SectionColumn;
}

// The text with & < > " and ' written as character references, for text and attribute values.
std::string reportValue_html(std::string_view text);

struct BracketSplit {
  std::string name;
  std::string inner;
  bool hasBrackets = false;
};
// Splits "Walls [12]" into "Walls" and "12"; 0, or kError for an empty text.
int reportValue_splitBracket(std::string_view text, BracketSplit& out, char quote);

// The HTML of a section column's cell for the row, written straight into out: every value the
// page shows is made here (the string forms below are made by the same writers).
void reportValue_writeColumn(HtmlOut out, const ReportDictionary& dictionary, size_t row,
                             const text::SectionColumn& column, bool layerVocabulary);
// Whether a section column's cell text is the same for every row (a label, an empty cell, the
// start of a nested table), with that text (HTML).
bool reportValue_fixedColumn(const text::SectionColumn& column, std::string_view& html);
// The displayed value of a column kind (HTML).
std::string reportValue_decode(const ReportDictionary& dictionary, size_t row, int kind,
                               bool layerVocabulary);

// Width and height from a TEXT SCALE value (plain text).
void reportValue_textSize(std::string_view text, std::string& width, std::string& height,
                          char quote);
// Shortens the decimal number at the end of the text: zeros after the point, then the point.
void reportValue_trimZeros(std::string& text);
// The decimal integer at the start of a text (blanks and a sign allowed); false without digits.
bool reportValue_leadingInteger(std::string_view text, long& value);
// A number text read as a decimal number and printed with six decimals, zero-trimmed.
std::string reportValue_number(std::string_view text);

// Key-in readers over the row's KEY-IN column.
std::string keyin_fill(const ReportDictionary& dictionary, size_t row);        // HTML
std::string keyin_class(const ReportDictionary& dictionary, size_t row);       // HTML
std::string keyin_libraryText(const ReportDictionary& dictionary, size_t row);  // plain
std::string keyin_scale(const ReportDictionary& dictionary, size_t row);       // HTML
std::string keyin_cellExtra(const ReportDictionary& dictionary, size_t row);   // HTML

enum DimExtension { DIMEXT_Style, DIMEXT_Weight, DIMEXT_Offset, DIMEXT_Extent };
enum DimTerminator { DIMTERM_Arrow, DIMTERM_Width, DIMTERM_Height, DIMTERM_MinLeader };
enum DimText {
  DIMTEXT_Weight,
  DIMTEXT_Font,
  DIMTEXT_Width,
  DIMTEXT_Height,
  DIMTEXT_Orientation,
  DIMTEXT_Frame,
  DIMTEXT_Margin,
  DIMTEXT_Justification,
};
std::string keyin_dimExtension(const ReportDictionary& dictionary, size_t row, int item);   // HTML
std::string keyin_dimTerminator(const ReportDictionary& dictionary, size_t row, int item);  // HTML
std::string keyin_dimText(const ReportDictionary& dictionary, size_t row, int item);        // HTML

}  // namespace dictasheet
