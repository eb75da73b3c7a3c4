// DgnElementTemplate: the element templates of a design file: named symbology presets in nested
// template groups. A template's default instance holds its parameters, each with one or more
// entries (entry 0 the value, the others the alternatives a standards checker may accept). The
// tree lives with the open file and is stored in it (stream "ElementTemplates", DgnRecords.h).
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "host/text/HostStrings.h"
#include "host/text/HostTypes.h"

// Line-style ids of the "by level" and "by cell" styles in template parameters.
inline constexpr int32_t kDgnTemplateStyleByLevel = 2147483647;
inline constexpr int32_t kDgnTemplateStyleByCell = 2147483646;

struct DgnTemplateParams {
  std::vector<WString> levels;        // level names
  std::vector<int32_t> colours;         // -1 by level, -2 by cell
  std::vector<int32_t> weights;         // -1 by level, -2 by cell
  std::vector<int32_t> lineStyles;      // style ids (see above) or standard numbers
  std::vector<WString> lineStyleNames;  // the names of other styles, by entry
  std::vector<int32_t> elementClass;
  std::optional<int32_t> fillMode;      // 0 none, else filled
  std::optional<int32_t> fillColour;
  WString cellName;
  std::optional<double> cellScale;
  std::vector<WString> textStyles;
  std::vector<WString> fonts;
  std::vector<double> textWidths, textHeights;
  std::optional<double> lineSpacing, characterSpacing;
  std::vector<WString> dimensionStyles;
  WString patternCell;                // an area pattern's cell
  std::optional<double> patternScale;
  std::optional<double> patternSpacing1, patternSpacing2;  // in units of resolution
  bool hatch = false;                 // hatch parameters present
  double hatchSpacing1 = 0, hatchSpacing2 = 0;  // units of resolution
  double hatchAngle1 = 0, hatchAngle2 = 0;      // radians
};

struct DgnElementTemplate {
  WString name;
  bool isGroup = false;                      // a template group: children, no parameters
  std::optional<DgnTemplateParams> instance;  // the default instance of a template
  std::list<DgnElementTemplate> children;    // a list, so an entry's address stays
};
