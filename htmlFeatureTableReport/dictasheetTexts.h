// dictasheetTexts: every fixed text of Dictasheet, once: console messages, the page frame, the
// table and row formats, the style block, section titles, header labels and the key-in keywords.
// Formats are printf formats written through the page's formatted writer, so "%%" is one "%".
// Values inserted into them are HTML-escaped by the caller (reportValue_html), never here.
// The texts themselves stand in dictasheet.texts, which the build writes into
// dictasheetTextsTable.h; this header adds the sections and the steps that join its column tables.
#pragma once

#include "dictasheetTextsTable.h"

namespace dictasheet::text {
template <size_t N>
constexpr int countOf(const SectionColumn (&)[N]) {
  return static_cast<int>(N);
}

// A plain section: one data row per feature.
struct PlainSection {
  const char* title;
  int section;
  int alsoSection;  // a second code the section takes, or 0
  const SectionColumn* columns;
  int columnCount;
};

// The plain sections: title, section codes and their columns.
inline constexpr PlainSection kLinearSection = {"Linear", 2, 3, kLinearColumns, countOf(kLinearColumns)};
inline constexpr PlainSection kAnnotationSection = {"Annotation", 4, 0, kAnnotationColumns, countOf(kAnnotationColumns)};
inline constexpr PlainSection kSolidsSection = {"3D Solids", 6, 0, kSolidsColumns, countOf(kSolidsColumns)};
inline constexpr PlainSection kHatchingSection = {"Hatching", 8, 0, kHatchingColumns, countOf(kHatchingColumns)};

// Dimensions and leaders: per feature a block of rows with nested tables. A step is one data row
// (Row), a header row and a data row (Table), or the end of a nested table (Close).
enum class Step { Row, Table, Close };
struct BlockStep {
  Step step;
  const SectionColumn* columns;
  int columnCount;
};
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
// The text blocks of dimensions and leaders.
inline constexpr BlockStep kDimensionsText = DICTASHEET_STEP(Table, kBlockDimText);
inline constexpr BlockStep kLeadersText = DICTASHEET_STEP(Table, kBlockLeaderText);
#undef DICTASHEET_STEP
}  // namespace dictasheet::text
