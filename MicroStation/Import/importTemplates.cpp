// importTemplates: the element templates of a DGN library or design file as features: a group per
// template group (nested as the groups are), a feature per template whose tests come from the
// template's default instance. Entry 0 of a parameter is the value; further entries become the
// property's range. The kind of feature follows the first parameter family found: fill (Shape),
// cell name (Cell), text style, font or sizes (Text), dimension style (Dimension), pattern or
// hatch (Hatch), else Any Element.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/cell/mdlCell.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElementTemplate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/font/DgnFontManager.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvWorkDgn.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::put;

namespace {

std::string colourText(int32_t v) {
  // Also used for weights, where -1 and -2 have the same meaning. Other numbers are written as
  // they are, so 5 gives "5".
  return v == -1 ? std::string(T::kByLevel) : v == -2 ? std::string(T::kByCell) : std::to_string(v);
}

std::string styleText(DgnTemplateParams const& p, size_t i) {
  // The two special values are tested before the names, so a name stored beside them is not used.
  // lineStyleNames runs parallel to lineStyles but may be shorter or hold empty names, and then
  // the style number is written instead.
  const int32_t v = p.lineStyles[i];
  if (v == kDgnTemplateStyleByLevel) return T::kByLevel;
  if (v == kDgnTemplateStyleByCell) return T::kByCell;
  if (i < p.lineStyleNames.size() && !p.lineStyleNames[i].empty()) return rt::toUtf8(p.lineStyleNames[i].c_str());
  return std::to_string(v);
}

// Entry 0 into value (with its test), entries 1 onward joined with "," into the range.
template <typename List, typename Text>
bool entries(List const& list, Text text, char* value, size_t valueSize, int32_t& on, char* range, int32_t& rangeOn,
             QVLIB_SYMBOLOGYDIALOG& o) {
  // An empty list changes nothing and gives false. Colours 3, 5, 7 put "3" into value and "5,7"
  // into range and switch both tests on, while a single entry leaves the range alone. Numeric
  // callers may pass a null value with size 0, since snprintf then writes nothing.
  if (list.empty()) return false;
  const std::string first = text(0);
  std::snprintf(value, valueSize, "%s", first.c_str());
  on = 1;
  if (list.size() >= 2) {
    std::string joined;
    for (size_t i = 1; i < list.size(); ++i) joined += (i > 1 ? "," : "") + text(i);
    // The limit is fixed, so range must point to at least 256 bytes. A longer list is cut after
    // 255 bytes.
    std::snprintf(range, 256, "%s", joined.c_str());
    rangeOn = 1;
    o.switches.draftByRangesOn = 1;
  }
  return true;
}

// The fonts as entries: entry 0 gives the font and its test, entries 1 onward the font range,
// each only when the font is in the font map of the model's file.
bool fontEntries(std::vector<WString> const& fonts, DgnModelRefP model, char* value, size_t valueSize, int32_t& on,
                 char* range, int32_t& rangeOn, QVLIB_SYMBOLOGYDIALOG& o) {
  // A font that cannot be found is left out rather than tested for. Unlike entries, this can set
  // the range without the value: if the first of three fonts is missing and the others exist, just
  // the range is switched on.
  auto present = [&](WString const& name) {
    return !name.empty() && DgnFontManager::FindFontByName(model, name.c_str()) != nullptr;
  };
  bool found = false;
  if (!fonts.empty() && present(fonts[0])) {
    std::snprintf(value, valueSize, "%s", rt::toUtf8(fonts[0].c_str()).c_str());
    on = 1;
    found = true;
  }
  std::string joined;
  for (size_t i = 1; i < fonts.size(); ++i)
    if (present(fonts[i])) joined += (joined.empty() ? "" : ",") + rt::toUtf8(fonts[i].c_str());
  if (!joined.empty()) {
    std::snprintf(range, 256, "%s", joined.c_str());
    rangeOn = 1;
    o.switches.draftByRangesOn = 1;
    found = true;
  }
  return found;
}

std::string numberText(double v) {
  char b[64];
  // Writes six decimals, so 2.5 becomes "2.500000". The text is cut at 63 characters.
  std::snprintf(b, sizeof b, "%f", v);
  return b;
}

double uorsOf(DgnModelRefP model) {
  // Falls back to 1 without a model or with a factor that is not positive, so the spacings can be
  // divided by the result without a check for zero.
  const double u = model ? mdlModelRef_getUorPerMaster(model) : 0;
  return u > 0 ? u : 1;
}

// The feature parentId of the loaded tree (tree set to that tree) when a node is given and the
// user may edit features; else null.
QVLIB_SYMBOLOGYFEATURE* editableParent(DgnElementTemplate const* node, int parentId, QVLIB_SYMBOLOGYFEATURE*& tree) {
  // tree is set before the tests, so callers must go by the returned parent and not by tree. A
  // parent comes back only if it exists in that tree and editing is allowed.
  tree = importReader::loadedTree();
  if (!node || parentId < 0 || !tree) return nullptr;
  QVLIB_SYMBOLOGYFEATURE* parent = feature_getById(tree, parentId);
  return parent && fileCSV::mayEditFeatures() ? parent : nullptr;
}

// The children of a template node under the feature parentId of the loaded tree: groups for
// template groups (their children under them), features for templates.
void addEntries(DgnElementTemplate const& node, int parentId, DgnModelRefP model) {
  for (DgnElementTemplate const& child : node.children) {
    if (child.isGroup) {
      // The id of the new group is the parent for the next level down. When the group could not be
      // added, its whole branch is skipped and the loop goes on with the next child.
      const int group = fileTemplate_addGroup(parentId, &child);
      if (group >= 0) addEntries(child, group, model);
    } else {
      fileTemplate_addFeature(parentId, &child, model);
    }
  }
}

}  // namespace

extern "C" {

// Fills the options from scratch, so earlier content is lost. General symbology is read first,
// then one parameter family sets the type, and the element type mask and key-in are derived last.
// A node without a default instance keeps its name and the type Any Element, and still gives 0.
QV_EXPORT int fileTemplate_optionsFromTemplate(QVLIB_SYMBOLOGYDIALOG* options, DgnElementTemplate const* node,
                                               DgnModelRefP model) {
  if (!options || !node) return kError;
  QVLIB_SYMBOLOGYDIALOG& o = *options;
  std::memset(&o, 0, sizeof o);
  put(o.name, rt::toUtf8(node->name.c_str()));
  o.featureType = FEATURE_TYPE_Any;
  if (!node->instance) return 0;
  DgnTemplateParams const& p = *node->instance;
  QVLIB_SYMBOLOGYSWITCHES& s = o.switches;
  QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
  entries(p.levels, [&](size_t i) { return rt::toUtf8(p.levels[i].c_str()); }, y.levelName, sizeof y.levelName,
          s.levelOn, o.levelRange, s.levelRangeOn, o);
  // Receives the value text of colours and weights, which entries must write somewhere. It is not
  // read afterwards, because the number itself goes into the symbology.
  char text[256];
  if (entries(p.colours, [&](size_t i) { return colourText(p.colours[i]); }, text, sizeof text, s.colourOn,
              o.colourRange, s.colourRangeOn, o))
    y.colour = p.colours[0];
  if (entries(p.weights, [&](size_t i) { return colourText(p.weights[i]); }, text, sizeof text, s.weightOn,
              o.weightRange, s.weightRangeOn, o))
    y.weight = p.weights[0];
  entries(p.lineStyles, [&](size_t i) { return styleText(p, i); }, y.lineStyle, sizeof y.lineStyle, s.styleOn,
          o.styleRange, s.styleRangeOn, o);
  // Just the first class counts; further entries do not become a range as they do for the other
  // properties.
  if (!p.elementClass.empty()) y.elementClass = p.elementClass[0], s.classOn = 1;

  const double uors = uorsOf(model);
  int type = FEATURE_TYPE_Any;
  // The families exclude one another in this order. A template with both a fill mode and a cell
  // name becomes a Shape, and its cell name is not tested.
  if (p.fillMode) {
    type = FEATURE_TYPE_Shape;
    // A fill mode of 0 still switches the test on, so the feature then asks for unfilled shapes.
    y.filled = *p.fillMode != 0;
    s.fillOn = 1;
    // -1 is the value colourText writes as ByLevel. It stays unless the shape is filled and a fill
    // colour is given, and only then is the fill colour tested.
    y.fillColour = -1;
    if (y.filled && p.fillColour) y.fillColour = *p.fillColour, s.fillColourOn = 1;
    o.shapePlacement = 6;
  } else if (!p.cellName.empty()) {
    type = FEATURE_TYPE_Cell;
    put(y.cellName, rt::toUtf8(p.cellName.c_str()));
    s.cellNameOn = 1;
    DgnFileP library = nullptr;
    // The library test is added only if the cell is found in a library now. Otherwise the feature
    // tests the cell name alone.
    if (mdlCell_findCell(p.cellName.c_str(), &library, 1) == 0 && library) {
      put(y.cellLibrary, rt::toUtf8(library->GetFileName()));
      s.cellLibraryOn = 1;
    }
    if (p.cellScale) {
      // The template has a single scale, so it is tested on all three axes.
      y.scale.x = y.scale.y = y.scale.z = *p.cellScale;
      s.scaleXOn = s.scaleYOn = s.scaleZOn = 1;
    }
  } else {
    bool text = entries(p.textStyles, [&](size_t i) { return rt::toUtf8(p.textStyles[i].c_str()); }, y.textStyleName,
                        sizeof y.textStyleName, s.textStyleOn, o.textStyleRange, s.textStyleRangeOn, o);
    // The "|=" makes the fonts run even when a text style was found already. With a short-circuit
    // test a template with both would lose its font.
    text |= fontEntries(p.fonts, model, y.fontName, sizeof y.fontName, s.fontOn, o.fontRange, s.fontRangeOn, o);
    // The texts are needed for the range alone. The first width goes into the symbology as a
    // number, so no value buffer is passed.
    if (entries(p.textWidths, [&](size_t i) { return numberText(p.textWidths[i]); }, nullptr, 0,
                s.textWidthOn, o.textWidthRange, s.textWidthRangeOn, o))
      y.textWidth = p.textWidths[0], text = true;
    if (entries(p.textHeights, [&](size_t i) { return numberText(p.textHeights[i]); }, nullptr, 0, s.textHeightOn,
                o.textHeightRange, s.textHeightRangeOn, o))
      y.textHeight = p.textHeights[0], text = true;
    if (p.lineSpacing) y.lineSpacing = *p.lineSpacing, s.lineSpacingOn = 1, text = true;
    // Any single text parameter makes this a Text feature, and dimension styles, patterns and
    // hatches are then not read.
    if (text) {
      type = FEATURE_TYPE_Text;
    } else if (entries(p.dimensionStyles, [&](size_t i) { return rt::toUtf8(p.dimensionStyles[i].c_str()); },
                       y.dimStyleName, sizeof y.dimStyleName, s.dimStyleOn, o.dimStyleRange, s.dimStyleRangeOn, o)) {
      type = FEATURE_TYPE_Dimension;
      o.dimPlacement = 8;
    } else {
      bool hatch = false;
      // Pattern and hatch are not alternatives: a template with both goes through the two blocks
      // in turn. The hatch then sets the kind, the placement and both spacings, while the pattern
      // cell and scale tests stay on.
      if (!p.patternCell.empty()) {
        put(y.patternCellName, rt::toUtf8(p.patternCell.c_str()));
        s.patternCellOn = 1;
        y.hatchKind = 2;
        o.hatchPlacement = 17;
        if (p.patternScale) y.patternScale = *p.patternScale, s.patternScaleOn = 1;
        // Template spacings are in units of resolution and the options hold master units. With
        // 1000 units per master unit a spacing of 500 becomes 0.5.
        if (p.patternSpacing1) y.hatchSpacing1 = *p.patternSpacing1 / uors, s.patternDeltaOn = 1;
        if (p.patternSpacing2) y.hatchSpacing2 = *p.patternSpacing2 / uors, s.patternDeltaOn = 1;
        hatch = true;
      }
      if (p.hatch) {
        y.hatchKind = 1;
        o.hatchPlacement = 9;
        y.hatchSpacing1 = p.hatchSpacing1 / uors;
        y.hatchSpacing2 = p.hatchSpacing2 / uors;
        // Angles are in radians in the template and in degrees in the options: a quarter of pi
        // becomes 45.
        y.hatchAngle1 = p.hatchAngle1 * 180.0 / M_PI;
        y.hatchAngle2 = p.hatchAngle2 * 180.0 / M_PI;
        s.patternDeltaOn = s.patternAngleOn = 1;
        hatch = true;
      }
      if (hatch) type = FEATURE_TYPE_Hatch;
    }
  }
  o.featureType = type;
  // These steps need the final type, so they come after the families. The mask also depends on the
  // setting that lets shapes count as linear.
  featureDefaults_setElmTypeMask(&o, type, gSettings.config.bCheckShapesaslinear != 0);
  y.elementType = featureDefaults_getElmTypeFromFeatureType(type);
  // The key-in is written from the finished options, so a property set after this call would be
  // absent from it.
  featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
  return 0;
}

// Returns the id of the new group, or -1 when there is no node, no such parent, no right to edit
// or the add fails. addEntries uses the id as the next parent.
QV_EXPORT int fileTemplate_addGroup(int parentId, DgnElementTemplate const* node) {
  return rt::guarded<int>(-1, [&] {
    QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
    QVLIB_SYMBOLOGYFEATURE* parent = editableParent(node, parentId, tree);
    if (!parent) return -1;
    // A group gets a name and otherwise zeroed options; the template's instance is not looked at.
    QVLIB_SYMBOLOGYDIALOG o{};
    put(o.name, rt::toUtf8(node->name.c_str()));
    // A parent group is marked open before the new entry is added to it.
    if (feature_isGroup(parent)) parent->flags |= FEATURE_FLAG_Open;
    QVLIB_SYMBOLOGYFEATURE* g = feature_addNew(tree, &o, parentId, FEATURE_FLAG_Group);
    featureTable_addListIds(tree);
    return g ? g->id : -1;
  });
}

// Returns the new feature's id or -1, under the same conditions as fileTemplate_addGroup. model
// supplies the font map and the units for fileTemplate_optionsFromTemplate.
QV_EXPORT int fileTemplate_addFeature(int parentId, DgnElementTemplate const* node, DgnModelRefP model) {
  return rt::guarded<int>(-1, [&] {
    QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
    QVLIB_SYMBOLOGYFEATURE* parent = editableParent(node, parentId, tree);
    if (!parent) return -1;
    QVLIB_SYMBOLOGYDIALOG o{};
    fileTemplate_optionsFromTemplate(&o, node, model);
    const bool group = feature_isGroup(parent);
    if (group) parent->flags |= FEATURE_FLAG_Open;
    // Under a group; after a feature, with its automatic-name flag.
    QVLIB_SYMBOLOGYFEATURE* f = feature_addNew(tree, &o, parentId, group ? 0 : (parent->flags & FEATURE_FLAG_AutoName));
    featureTable_addListIds(tree);
    return f ? f->id : -1;
  });
}

// Adds all templates of the file under the feature parentId, or under the root of the tree if that
// id is not found. The result tells whether the import could run; entries that could not be added
// do not change it.
QV_EXPORT int fileTemplate_importFromFile(DgnFileP file, DgnModelRefP model, int parentId) {
  if (!file) return kError;
  return rt::guarded<int>(kError, [&] {
    if (mdlElementTemplate_getTopCount(file) == 0) {
      std::u16string text = std::u16string(T::kTemplateNoneTitle) + u"\n\n" + T::kTemplateNone;
      qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, text.c_str(), MessageBoxIconType_Warning);
      return kError;
    }
    if (!fileCSV::mayEditFeatures()) return kError;
    QVLIB_SYMBOLOGYFEATURE* tree = importReader::loadedTree();
    QVLIB_SYMBOLOGYFEATURE* parent = feature_getById(tree, parentId);
    // A target that is not a group is replaced by its parent, so the templates land beside it.
    if (parent && !feature_isGroup(parent) && parent->parent) parent = parent->parent;
    if (!parent) parent = tree;
    if (!tree || !parent) return kError;
    // A stand-alone top node holds the file's templates, so addEntries can treat the first level
    // like the deeper ones. The node itself adds no feature, since addEntries handles just
    // children.
    DgnElementTemplate top;
    top.isGroup = true;
    top.children = file->Tables().elementTemplates;
    addEntries(top, parent->id, model);
    // The parent is marked once and the table set up again after the whole tree has been added,
    // not for each entry.
    importReader::markModified(parent->id);
    featureTable_initialise();
    return 0;
  });
}

QV_EXPORT void fileTemplate_importKeyin(WCharCP unparsed) {
  const FileImporterKeyin importer{
      T::kTemplateFilter, T::kTemplateTitle, 0, T::kDgnlibListVariable,
      [](WCharCP path, int target, void*) {
        DgnModelRefP active = mdlModelRef_getActive();
        DgnFileP activeFile = active ? mdlModelRef_getDgnFile(active) : nullptr;
        // Equal length together with a match from the start means the names are the same, case
        // ignored. The active file is then read as it is open, without a second work file.
        if (activeFile && activeFile->GetFileName() &&
            std::u16string_view(activeFile->GetFileName()).size() == std::u16string_view(path).size() &&
            importReader::startsNoCase(rt::toUtf8(activeFile->GetFileName()), rt::toUtf8(path)))
          return fileTemplate_importFromFile(activeFile, active, target);
        DgnModelRefP work = nullptr;
        if (qvWorkDgn_openFile(&work, nullptr, nullptr, nullptr, path, nullptr, true) != 0 || !work) return kError;
        // The status is kept until after the close, because the file and its model belong to the
        // work file and must stay open while the templates are read.
        const int status = fileTemplate_importFromFile(mdlModelRef_getDgnFile(work), work, target);
        qvWorkDgn_closeFile(nullptr, work);
        return status;
      },
      nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

}  // extern "C"
