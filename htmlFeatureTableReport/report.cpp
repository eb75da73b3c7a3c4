// report: the style block, the section of every data row and the summary.
//
// A row's section comes from its ELEMENT TYPE column when the export has one, else from its
// FEATURE TYPE column. The categories run in a fixed order and a row takes the code of the last
// one that matches it, so a cell row ("Cell[2]") counted for cells and 3D solids is shown under
// 3D Solids. The element-type text is the cell's own value, and every range test starts from
// the bounds 0 to 110, so no row's outcome depends on the rows before it.
#include "report.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "dictasheetTexts.h"
#include "nlString.h"
#include "nlStringAsList.h"
#include "reportValue.h"

namespace dictasheet {
namespace {

constexpr int kTokenMax = 511;
constexpr int kRangeLow = 0;
constexpr int kRangeHigh = 110;
constexpr int kElementTypeWildcards = 3;

// The type cell of one row, read once for every category.
struct RowType {
  int kind = COLUMN_FeatureType;
  bool known = false;     // feature type: a leading integer; element type: a non-empty token
  long featureType = 0;
  BracketSplit split;
};

RowType rowType(const ReportDictionary& d, size_t row, int kind) {
  RowType t;
  t.kind = kind;
  const std::string_view cell = exportRow_cellText(d, row, kind);
  // A feature type of digits alone (the usual one) is its own token and number.
  constexpr size_t kDigitsMax = 9;  // fits a long
  if (kind == COLUMN_FeatureType && !cell.empty() && cell.size() <= kDigitsMax &&
      cell.find(d.data.quote) == std::string_view::npos &&
      std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    t.known = reportValue_leadingInteger(cell, t.featureType);
    return t;
  }
  const std::string value(cell);  // the token reader reads up to a zero
  const char quotes[2] = {d.data.quote, 0};
  std::string token(value.size() + 1, '\0');
  nlString_getTokenSizedExtA(token.data(), value.c_str(), " \t", " \t", nullptr, "\n", nullptr,
                             quotes, kTokenMax);
  token.resize(std::strlen(token.c_str()));
  if (kind == COLUMN_FeatureType)
    t.known = reportValue_leadingInteger(token, t.featureType);
  else
    t.known = reportValue_splitBracket(token, t.split, d.data.quote) == 0;
  return t;
}

bool rowMatches(const ReportDictionary& d, const RowType& t, const TypeCategory& category) {
  if (!t.known) return false;
  if (t.kind == COLUMN_FeatureType) return t.featureType == category.featureType;
  const char quotes[2] = {d.data.quote, 0}, separators[2] = {d.data.separator, 0};
  for (int type : category.elementTypes) {
    const std::string number = std::to_string(type);
    if (t.split.name == number) return true;
    if (!t.split.hasBrackets) continue;
    int low = kRangeLow, high = kRangeHigh, isRange = 0;
    if (nlStringAsList_matchStringInAlphaNumericRangeA(t.split.inner.c_str(), number.c_str(),
                                                       kElementTypeWildcards, " \t", " \t", nullptr,
                                                       separators, quotes, &low, &high, &isRange,
                                                       0))
      return true;
  }
  return false;
}

}  // namespace

const std::vector<TypeCategory>& report_typeCategories() {
  static const std::vector<TypeCategory> categories = {
      {SECTION_Cells, 0, {2, 35}},
      {SECTION_Linear, 1, {3, 4, 6, 11, 12, 14, 15, 16, 27}},
      {SECTION_Annotation, 3, {7, 17, 37}},
      {SECTION_Dimensions, 6, {33}},
      {SECTION_Solids, 9, {2, 18, 19, 23, 24, 105}},
      {SECTION_Leaders, 7, {}},
      {SECTION_Hatching, 8, {}},
  };
  return categories;
}

void report_writeStyleBlock(HtmlPage& destination, const ReportDictionary* first,
                            bool picturesOn) {
  for (const char* line : text::kStyleStart) destination.put(line);
  for (const char* line : picturesOn ? text::kStylePicturesOn : text::kStylePicturesOff)
    destination.put(line);
  destination.put(text::kStyleGap);
  for (const text::ColumnStyle& c : text::kColumnStyles) {
    // Without a dictionary every column line is the hidden one.
    const bool shown = first && exportColumn_find(*first, c.kind) >= 0;
    destination.put(shown ? c.shown : c.hidden);
  }
  destination.put(text::kStyleEnd);
}

void report_countSections(ReportDictionary& d) {
  std::fill(std::begin(d.sectionCounts), std::end(d.sectionCounts), 0);
  int kind = COLUMN_ElementType;
  int column = exportColumn_find(d, kind);
  if (column < 0) {
    kind = COLUMN_FeatureType;
    column = exportColumn_find(d, kind);
  }
  if (column < 0) return;
  const std::vector<TypeCategory>& categories = report_typeCategories();
  for (size_t r = 0; r < d.data.rows.size(); ++r) {
    ExportRow& row = d.data.rows[r];
    if (row.cellCount <= static_cast<size_t>(column)) continue;
    const RowType type = rowType(d, r, kind);
    for (const TypeCategory& category : categories) {
      if (kind == COLUMN_ElementType && category.elementTypes.empty()) continue;
      if (!rowMatches(d, type, category)) continue;
      row.section = category.section;
      ++d.sectionCounts[category.section];
    }
  }
}

void report_writeSummary(ReportContext& c) {
  htmlTable_writeHeading(c.page, text::kSummaryTitle);
  HtmlRow row;
  for (const text::SummaryColumn& s : text::kSummaryColumns)
    row.add(c.layerVocabulary ? s.layerLabel : s.levelLabel, "", s.width);
  htmlRow_writeHeader(c.page, row);
  for (ReportDictionary& d : c.dictionaries) {
    row.add(reportValue_html(d.name));
    row.add(reportValue_html(d.version));
    report_countSections(d);
    for (const TypeCategory& category : report_typeCategories())
      row.add(std::to_string(d.sectionCounts[category.section]));
    htmlRow_writeData(c.page, row);
  }
  htmlTable_close(c.page);
}

void report_writeSections(ReportContext& c, const ReportDictionary& d) {
  const int* n = d.sectionCounts;
  if (n[SECTION_Linear] >= 1 || n[SECTION_Shapes] >= 1) report_writeLinear(c, d);
  if (n[SECTION_Annotation] >= 1) report_writeAnnotation(c, d);
  if (n[SECTION_Dimensions] >= 1) report_writeDimensions(c, d);
  if (n[SECTION_Cells] >= 1) report_writeCells(c, d);
  if (n[SECTION_Solids] >= 1) report_writeSolids(c, d);
  if (n[SECTION_Hatching] >= 1) report_writeHatching(c, d);
  if (n[SECTION_Leaders] >= 1) report_writeLeaders(c, d);
}

}  // namespace dictasheet
