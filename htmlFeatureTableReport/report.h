// report: the parts of the report page above the row writers: the style block, the summary with
// the section of every data row, the feature-type sections, and the cells section with its
// previews and symbol-library sections.
#pragma once

#include <string>
#include <vector>

#include "exportFile.h"
#include "htmlTable.h"

namespace dictasheet {

// What the writers need of the run.
struct ReportContext {
  ReportContext(HtmlPage& p, std::vector<ReportDictionary>& d, bool layer = false,
                bool pictures = true, std::string images = "Images\\", std::string folder = {})
      : page(p), dictionaries(d), layerVocabulary(layer), picturesOn(pictures),
        imageFolder(std::move(images)), pageFolder(std::move(folder)) {}
  HtmlPage& page;
  std::vector<ReportDictionary>& dictionaries;
  bool layerVocabulary = false;
  bool picturesOn = true;
  std::string imageFolder = "Images\\";  // ends with a backslash
  std::string pageFolder;                 // drive and folder of the page path, "" for none
};

// A section code, the feature type value and the element types that select it.
struct TypeCategory {
  int section;
  int featureType;
  std::vector<int> elementTypes;
};
const std::vector<TypeCategory>& report_typeCategories();

void report_writeStyleBlock(HtmlPage& destination, const ReportDictionary* firstDictionary,
                            bool picturesOn);
// Gives every row the section of the last category it matches and stores each category's count
// (a row counts for every category it matches), in one pass over the rows.
void report_countSections(ReportDictionary& dictionary);
// The summary table; assigns every row its section and stores the section counts.
void report_writeSummary(ReportContext& context);
// The sections of one dictionary, each when its count is at least 1, in the page's order.
void report_writeSections(ReportContext& context, const ReportDictionary& dictionary);

void report_writeLinear(ReportContext& context, const ReportDictionary& dictionary);
void report_writeAnnotation(ReportContext& context, const ReportDictionary& dictionary);
void report_writeDimensions(ReportContext& context, const ReportDictionary& dictionary);
void report_writeLeaders(ReportContext& context, const ReportDictionary& dictionary);
void report_writeSolids(ReportContext& context, const ReportDictionary& dictionary);
void report_writeHatching(ReportContext& context, const ReportDictionary& dictionary);
void report_writeCells(ReportContext& context, const ReportDictionary& dictionary);

// The file name part of a library path without folder and extension.
std::string report_libraryFileName(const std::string& libraryPath);

}  // namespace dictasheet
