// comSymbWriteElm: the type writers of linear elements, notes, hatches, text and text nodes.
// Linear elements carry only common properties (a B-spline curve is duplicated so the host
// rewrites it whole); a note dispatches its parts; a hatch gets its associative pattern again
// with the feature's values; a text is re-created with the feature's colour, slant, spacing,
// size (scale lock, the by-ranges dialog of Conform) and an upside-down text turned upright; a
// text node is rebuilt with its lines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/match/comSymbTag.h"
#include "MicroStation/Features/write/comSymbWriteText.h"
#include "MicroStation/Features/write/comSymbWrite.h"
#include "MicroStation/Features/write/comSymbWriteInternal.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/dialog/MessageBox.h"
#include "host/pattern/mdlPattern.h"
#include "host/textstyle/TextStyle.h"
#include "host/text/HostAlloc.h"
#include "host/stringlist/StringList.h"
#include "host/tag/mdlTag.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvMSWChar.h"
#include "qvText/qvText.h"

using qv::kError;
using namespace qvSymb;
using namespace comSymbWrite;

namespace {

// The symbology holds hatch angles and slant in degrees, while the values handed on through
// PatternParams and TextParamWide are in radians, so each such assignment multiplies by this
// factor: 45 becomes about 0.7854.
constexpr double kRadiansPerDegree = M_PI / 180.0;


RotMatrix multiply(RotMatrix const& a, RotMatrix const& b) {
  // The zero start matters because the loop accumulates with +=. In the product a * b, b acts
  // first, so multiplying a text's rotation by a turn on the right turns the text within its own
  // plane, whatever its tilt.
  RotMatrix r{};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 3; k++) r.form3d[i][j] += a.form3d[i][k] * b.form3d[k][j];
  return r;
}

RotMatrix turnZ(double degrees) { return rotationFromAngles(0, 0, degrees); }

// The point x along and y up the rotation's axes from o.
DPoint3d along(DPoint3d const& o, RotMatrix const& m, double x, double y = 0) {
  // The axes are the columns of the matrix: x scales column 0 and y scales column 1. With columns
  // (0,1,0) and (-1,0,0), x = 5 and y = 0 move the point by 5 in y.
  return {o.x + m.form3d[0][0] * x + m.form3d[0][1] * y, o.y + m.form3d[1][0] * x + m.form3d[1][1] * y,
          o.z + m.form3d[2][0] * x + m.form3d[2][1] * y};
}

// The line length (characters) a text node header keeps.
UInt16 nodeLineLength(MSElementCP node) {
  UInt16 n = 0;
  // Copied with memcpy so that the read depends neither on the alignment of the buffer position
  // nor on its declared type. A result of 0 means no limit to comSymb_writeTextNode, which then
  // breaks lines by line feeds alone.
  std::memcpy(&n, node->buf + 116, sizeof n);
  return n;
}


}  // namespace

extern "C" {

// Decides between writing the element in place and handing back a new descriptor. For a B-spline
// curve it fills newDescr, sets replaced and returns REPLACEDSCR. Other types, missing arguments
// and a failed duplication all return plain REPLACE, with replaced left as it was.
QV_EXPORT int comSymb_writeLinear(MSElementDescrH newDescr, MSElementDescrP descr, uint8_t* replaced,
                                  int elementType) {
  if (!newDescr || !descr || elementType != MSELM_TYPE_BsplineCurve) return MODIFY_STATUS_REPLACE;
  if (duplicateAlone(newDescr, descr) != 0 || !*newDescr) return MODIFY_STATUS_REPLACE;
  if (replaced) *replaced = 1;
  return MODIFY_STATUS_REPLACEDSCR;
}

// Routes one component of a note by its element type code. Linear types go to comSymb_writeLinear,
// text and text nodes to comSymb_writeText, and type 33 is rebuilt through its dimension style. A
// type not listed, or a missing argument, returns NOCHANGE, so the component stays as it is.
QV_EXPORT int comSymb_writeNote(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, uint8_t* replaced,
                                QVLIB_SYMBOLOGYDIALOG* o, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* c, bool width,
                                bool height, bool colour, uint8_t* colourDone, int type) {
  if (!el || !descr || !newDescr || !o || !c) return MODIFY_STATUS_NOCHANGE;
  switch (type) {
    case 3: case 4: case 6: case 11: case 12: case 14: case 15: case 16: case 27:
      return comSymb_writeLinear(newDescr, descr, replaced, type);
    case 17: case 7:
      // The null mismatch flags make comSymb_writeText treat every property as failed, so each
      // property whose switch is on is written, not just those that differed.
      return comSymb_writeText(el, descr, newDescr, replaced, o, model, c, width, height, colour, colourDone, type,
                               nullptr, false);
    case 33:
      // Success is reported as a new descriptor, so replaced may be set only after the call has
      // returned 0. On failure the dimension is left unchanged.
      if (comSymb_writeDimByDimStyle(el, descr, newDescr, o, model, c) != 0) return MODIFY_STATUS_NOCHANGE;
      if (replaced) *replaced = 1;
      return MODIFY_STATUS_REPLACEDSCR_ABORT;
    default:
      return MODIFY_STATUS_NOCHANGE;
  }
}

// Reads the associative pattern into p, overwrites the switched values there, and puts p back on a
// duplicate of the element. Until that duplicate is complete, every early exit returns REPLACE
// with replaced untouched, so the caller carries on with the original element.
QV_EXPORT int comSymb_writeHatch(MSElementDescrH newDescr, MSElementDescrP descr, uint8_t* replaced, int type,
                                 QVLIB_SYMBOLOGYDIALOG* o, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* c) {
  return rt::guarded(int(MODIFY_STATUS_REPLACE), [&]() -> int {
    if (!newDescr || !descr || !o || !c) return MODIFY_STATUS_REPLACE;
    // A pattern needs a boundary that encloses an area. A B-spline curve can be open or closed, so
    // it alone is tested further through its element.
    bool closed = type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_Shape || type == MSELM_TYPE_ComplexShape ||
                  type == MSELM_TYPE_Ellipse ||
                  (type == MSELM_TYPE_BsplineCurve && !qvElm_isOpen(&descr->el));
    if (!closed) return MODIFY_STATUS_REPLACE;
    PatternParams p{};
    // Just the pattern at index 0 is read. A nonzero status, as for an element without a pattern,
    // ends the work with nothing altered.
    if (mdlPattern_extractAssociative(&p, 0, &descr->el) != 0) return MODIFY_STATUS_REPLACE;
    QVLIB_SYMBOLOGYSWITCHES const& sw = o->switches;
    QVLIB_ELEMENTSYMBOLOGY const& f = o->symbology;
    double uors = uorsPerMaster(model);
    bool changed = false;
    // Spacing and angle are replaced where the pattern's modifiers say it already carries them; a
    // missing one is not added. The second spacing is written for hatchKind 1 and 2, the second
    // angle for kind 1 alone. Spacings go from master units to UORs: 0.5 at 1000 UORs per master
    // unit gives 500.
    if (on(sw.patternDeltaOn)) {
      if (p.modifiers & PATTERNPARAMS_Space1) p.primarySpacing = uors * f.hatchSpacing1, changed = true;
      if ((p.modifiers & PATTERNPARAMS_Space2) && (f.hatchKind == 1 || f.hatchKind == 2))
        p.secondarySpacing = uors * f.hatchSpacing2, changed = true;
    }
    if (on(sw.patternAngleOn)) {
      if (p.modifiers & PATTERNPARAMS_Angle1) p.primaryAngle = f.hatchAngle1 * kRadiansPerDegree, changed = true;
      if ((p.modifiers & PATTERNPARAMS_Angle2) && f.hatchKind == 1)
        p.secondaryAngle = f.hatchAngle2 * kRadiansPerDegree, changed = true;
    }
    // The cell name is replaced when the pattern has one, the feature names one, and the element's
    // own symbology holds one as well. An empty feature name therefore leaves the pattern's cell
    // alone.
    if (on(sw.patternCellOn) && (p.modifiers & PATTERNPARAMS_Cell) && f.patternCellName[0] &&
        c->elementSymbology && c->elementSymbology->patternCellName[0]) {
      std::u16string name = widen(f.patternCellName);
      // Clearing the whole field first, and copying at most PATTERN_MAX_CELLNAME - 1 characters,
      // keeps the name terminated. A longer name is cut, and no remainder of the old name follows
      // a shorter one.
      std::memset(p.cellName, 0, sizeof p.cellName);
      std::memcpy(p.cellName, name.data(), std::min(name.size(), size_t(PATTERN_MAX_CELLNAME - 1)) * sizeof(WChar));
      changed = true;
    }
    if (on(sw.patternScaleOn) && (p.modifiers & PATTERNPARAMS_Scale)) p.scale = f.patternScale, changed = true;
    // Unlike spacing and angle, colour, weight and style are also given to a pattern that had
    // none: the modifier bit is set together with the value, since that bit marks the value as
    // present.
    if (on(sw.hatchColourOn)) p.colour = UInt32(f.patternColour), p.modifiers |= PATTERNPARAMS_Color, changed = true;
    if (on(sw.hatchWeightOn)) p.weight = UInt32(f.patternWeight), p.modifiers |= PATTERNPARAMS_Weight, changed = true;
    if (on(sw.hatchStyleOn)) {
      p.style = mdlLineStyle_numberFromName(widen(f.patternStyle).c_str(), model, true);
      p.modifiers |= PATTERNPARAMS_Style;
    }
    // The style branch does not set changed, so its switch is tested here as well. Without that
    // second test a style-only rewrite would be dropped.
    if (!changed && !on(sw.hatchStyleOn)) return MODIFY_STATUS_REPLACE;
    if (duplicateAlone(newDescr, descr) != 0 || !*newDescr) return MODIFY_STATUS_REPLACE;
    // The linkages are edited on a full MSElement on the stack, because adding the pattern may
    // lengthen the element beyond what the duplicate's descriptor has room for. Only the used size
    // is copied in, and mdlElmdscr_replaceElement puts the result back.
    MSElement copy{};
    std::memcpy(&copy, &(*newDescr)->el, size_t(mdlElement_size(&(*newDescr)->el)));
    // The old pattern linkage has to go before the new one is added, or the element would carry
    // two.
    mdlLinkage_deleteFromElement(&copy, LINKAGEID_Pattern, 0, -1, nullptr, nullptr);
    if (mdlPattern_addAssociative(&copy, &p) != 0 || mdlElmdscr_replaceElement(newDescr, &copy) != 0) {
      // By now newDescr owns the duplicate. It is freed before falling back to REPLACE, so the
      // caller does not receive a half-finished descriptor.
      mdlElmdscr_freeAll(newDescr);
      return MODIFY_STATUS_REPLACE;
    }
    if (replaced) *replaced = 1;
    return MODIFY_STATUS_REPLACEDSCR_ABORT;
  });
}

QV_EXPORT int comSymb_getJustificationPoint(DPoint3d* point, DPoint3d const* origin, RotMatrix const* rotation,
                                            double width, double height, int just) {
  if (!point || !origin) return kError;
  // Fractions of the box along its width and height by justification code.
  struct Row { int code; double fx, fy; };
  static constexpr Row kRows[] = {
      {0, 0, 1},   {3, 0, 1},    {1, 0, 0.5},  {4, 0, 0.5}, {2, 0, 0},    {5, 0, 0},  {16, 0, 0},
      {6, 0.5, 1}, {7, 0.5, 0.5}, {8, 0.5, 0}, {20, 0.5, 0}, {9, 1, 1},   {12, 1, 1}, {10, 1, 0.5},
      {13, 1, 0.5}, {11, 1, 0},  {14, 1, 0},   {24, 1, 0},
  };
  *point = *origin;
  // Each code appears once in the table, so at most one row is applied. A code without a row
  // leaves the point at the origin and still returns 0, so callers cannot tell it from a code with
  // zero offset.
  for (Row const& r : kRows) {
    if (r.code != just) continue;
    double dx = r.fx * width, dy = r.fy * height;
    RotMatrix m = rotation ? *rotation : RotMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    point->x += m.form3d[0][0] * dx + m.form3d[0][1] * dy;
    point->y += m.form3d[1][0] * dx + m.form3d[1][1] * dy;
    point->z += m.form3d[2][0] * dx + m.form3d[2][1] * dy;
  }
  return 0;
}

// Moves the point in place, down the rotation's y axis, by lines times spacing. Two lines at
// spacing 150 lower it by 300 in an unrotated text. A negative count moves it up, and a null
// rotation counts as the identity.
QV_EXPORT int comSymb_offsetByLines(DPoint3d* point, int lines, double spacing, RotMatrix const* rotation) {
  if (!point) return kError;
  *point = along(*point, rotation ? *rotation : RotMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0,
                 -double(lines) * spacing);
  return 0;
}

// Rebuilds a node from the components of descr, which is only read. Each text component is
// re-created at a newly computed position and chained in texts, then a node is made around the
// chain. On success the caller receives the new descriptor in newDescr; on failure newDescr stays
// null and the status is returned.
QV_EXPORT int comSymb_writeTextNode(MSElementDescrH newDescr, MSElementDescrP descr, DPoint3d const* symbOrigin,
                                    RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                                    WCharCP strings, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* c) {
  return rt::guarded(kError, [&]() -> int {
    if (!newDescr || !descr || !rotation || !size || !params) return kError;
    *newDescr = nullptr;
    MSElementCP node = &descr->el;
    DPoint3d nodeOrigin{};
    TextSizeParam nodeSize{};
    TextParamWide nodeParams{};
    if (mdlTextNode_extract(&nodeOrigin, nullptr, &nodeSize, &nodeParams, node) != 0) return kError;
    double firstIndent = 0, paragraphIndent = 0;
    mdlText_extractIndentationLinkage(&firstIndent, &paragraphIndent, nullptr, nullptr, 0, node);
    // The node's justifications whose lines keep their own origins (centre, bottom, descender).
    static constexpr int kOwnOrigin[] = {1, 2, 7, 8, 13, 14, 16, 20, 24};
    bool ownOrigin = std::find(std::begin(kOwnOrigin), std::end(kOwnOrigin), nodeParams.just) != std::end(kOwnOrigin);
    // In mode 1 the width is explicit; otherwise it follows from the aspect ratio, so height 200
    // with ratio 0.8 gives 160. Signs are dropped because these values serve as distances for
    // placing lines and components.
    double width = std::fabs(size->mode == 1 ? size->width : size->height * size->aspectRatio);
    double height = std::fabs(size->height);
    double pitch = height + params->lineSpacing;
    UInt16 lineLength = nodeLineLength(node);
    std::vector<std::u16string> lines;
    // Splits at each line feed and keeps empty pieces, so "A\n\nB" gives three entries and a null
    // string gives one empty entry. The entry count is compared with the component count below,
    // which is why empty lines must not be skipped.
    for (std::u16string all = strings ? strings : u"";;) {
      size_t at = all.find(u'\n');
      lines.push_back(all.substr(0, at));
      if (at == std::u16string::npos) break;
      all.erase(0, at + 1);
    }
    size_t components = 0;
    for (MSElementDescrP t = descr->h.firstElem; t; t = t->h.next) components += t->el.GetType() == MSELM_TYPE_Text;
    // New strings can be assigned by position only when there is one for each text component.
    // Three strings for three components replace them in order; three strings for two components
    // leave each component its own text.
    bool ownStrings = lines.size() != components;

    // Each component re-placed: the first line at its own origin or the node's and moved by the
    // first-line indent; each later one after the previous on its line, or below it by the line
    // feeds its white space holds (or when the previous line reached the node's line length).
    MSElementDescrP texts = nullptr;
    // Selects how the node is put together at the end. It starts true when the node has no linkage
    // 10009, and turns true for good as soon as one component has edit fields or differs from the
    // node in font, compared flags or size.
    bool header = mdlLinkage_findById(node, 10009, 0) == nullptr;
    DPoint3d lineStart{}, previous{};
    double previousWidth = 0;
    int previousChars = 0, index = 0, written = 0;
    int status = 0;
    for (MSElementDescrP t = descr->h.firstElem; t && !status; t = t->h.next) {
      if (t->el.GetType() != MSELM_TYPE_Text) continue;
      WChar own[512] = {}, white[64] = {};
      DPoint3d lowLeft{};
      TextSizeParam ownSize{};
      TextParamWide ownParams{};
      TextEDParam ed{};
      if (mdlText_extractW(own, 512, &lowLeft, nullptr, nullptr, &ownSize, &ownParams, &ed, &t->el) != 0) continue;
      // Line feeds before the component: a component without a white-space linkage is a line of
      // its own (the host's nodes hold one line per component); white space without a line
      // feed continues the line.
      int feeds = 1;
      if (mdlText_extractWhiteSpaceLinkage(white, 64, &t->el) == 0) {
        feeds = 0;
        // A carriage return directly before a line feed is not counted, so "\r\n" is one feed and
        // "\n\r\n" is two. A lone carriage return counts as one.
        for (WChar const* w = white; *w; w++) feeds += *w == u'\n' || (*w == u'\r' && w[1] != u'\n');
      }
      std::u16string text = ownStrings || size_t(index) >= lines.size() ? std::u16string(own) : lines[size_t(index)];
      // An empty string becomes one blank, so an empty line still yields a component and keeps its
      // place in the node.
      if (text.empty()) text = u" ";
      DPoint3d at{};
      if (index == 0) {
        lineStart = ownOrigin ? lowLeft : nodeOrigin;
        at = along(lineStart, *rotation, firstIndent);
      } else if (feeds > 0 || (lineLength && previousChars >= int(lineLength))) {
        // lineStart holds the line's start without indent, so indents do not add up from line to
        // line. At least one line is moved, because a break caused by the line length comes with
        // zero feeds. With height 200, line spacing 100 and two feeds the next line starts 600
        // lower.
        comSymb_offsetByLines(&lineStart, std::max(feeds, 1), pitch, rotation);
        at = along(lineStart, *rotation, paragraphIndent);
      } else {
        at = along(previous, *rotation, previousWidth);
      }
      // The component keeps its justification; font and the flags of the new parameters are
      // the node's.
      TextParamWide lineParams = *params;
      lineParams.just = ownParams.just;
      // Bits 21, 23, 24 and 28 come from the new parameters; the other flag bits stay the
      // component's own, so formatting particular to one component survives the rebuild.
      lineParams.flags = (ownParams.flags & ~0x11A00000u) | (params->flags & 0x11A00000u);
      lineParams.font = params->font;
      // The comparison uses the old component against the old node, before any new value is
      // applied. Sizes may differ by up to 1 unit, which absorbs rounding.
      header = header || ed.numEDFields > 0 || comSymb_compareTextParams(&ownParams, &nodeParams) != 0 ||
               std::fabs(ownSize.width - nodeSize.width) > 1 || std::fabs(ownSize.height - nodeSize.height) > 1;
      MSElement line{};
      // Edit fields are handed on only if the new text is as long as the old one; with another
      // length their positions in the string might no longer fit.
      status = mdlText_createWithParams(&line, &t->el, text.c_str(), &at, rotation, size, &lineParams,
                                        ed.numEDFields && text.size() == rt_wcslen(own) ? &ed : nullptr, model);
      // The field array was allocated by the extraction in this pass, so it is freed here, whether
      // or not the creation worked, before the next pass declares a new ed.
      if (ed.edField) dlmSystem_mdlFree(ed.edField);
      MSElementDescrP one = nullptr;
      if (!status) status = mdlElmdscr_new(&one, nullptr, &line);
      if (!status) mdlElmdscr_addToChain(&texts, one);
      // The width is nominal, character width times character count: five characters at 100
      // advance a continuing component by 500. The count is also what the line length is tested
      // against.
      previous = at, previousWidth = width * double(text.size()), previousChars = int(text.size());
      index++, written++;
    }
    if (status) {
      mdlElmdscr_freeAll(&texts);
      return status;
    }
    // The node's origin stays for the justifications that place lines from it; otherwise the
    // element symbology's origin.
    DPoint3d origin = texts && !ownOrigin ? nodeOrigin : (symbOrigin ? *symbOrigin : nodeOrigin);
    MSElementDescrP rebuilt = nullptr;
    if (!texts) {
      status = mdlTextNode_createWide(&rebuilt, node, &origin, rotation, size, params, model);
    } else if (header) {
      // The node is created empty and the finished components are appended, so each keeps the
      // parameters given to it above.
      status = mdlTextNode_createWide(&rebuilt, node, &origin, rotation, size, params, model);
      if (!status && !(status = mdlElmdscr_appendDscr(rebuilt, texts))) {
        texts = nullptr;  // taken over by the node
        mdlElmdscr_validate(rebuilt, model);
      }
    } else {
      status = mdlTextNode_createEx(&rebuilt, node, texts, &origin, rotation, size, params, model);
    }
    // Frees the chain where it still belongs to this function: after mdlTextNode_createEx, or
    // after a failed create or append. After a successful append texts is null, which prevents a
    // double free.
    mdlElmdscr_freeAll(&texts);
    if (status || !rebuilt) {
      mdlElmdscr_freeAll(&rebuilt);
      return status ? status : kError;
    }
    // Counts components, not nodes, and adds to the caller's total only once the whole rebuild has
    // succeeded.
    if (c && c->changeCount) *c->changeCount += written;
    *newDescr = rebuilt;
    return 0;
  });
}

// Returns 0 for equal and kError for different, like a status and not like a bool. A null argument
// also counts as different. The mask leaves flag bits 7 to 14, 19 and 30 out of the comparison;
// size, justification, colour and spacing are not compared here.
QV_EXPORT int comSymb_compareTextParams(TextParamWide const* a, TextParamWide const* b) {
  if (!a || !b) return kError;
  return a->font == b->font && (a->flags & 0xBFF7807F) == (b->flags & 0xBFF7807F) ? 0 : kError;
}

// Extracts the element into local copies, applies the switched properties there, and re-creates
// the element once at the end if changed is set. Text and tags are written back into el with
// status REPLACE, so el must have room for a longer element; a text node comes back in newDescr.
// After extracting a text, every exit has to free ed.edField.
QV_EXPORT int comSymb_writeText(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, uint8_t* replaced,
                                QVLIB_SYMBOLOGYDIALOG* o, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* c,
                                bool writeWidth, bool writeHeight, bool writeColour, uint8_t* colourDone, int type,
                                QVLIB_MISMATCHFLAGS const* flags, bool) {
  return rt::guarded(int(MODIFY_STATUS_ERROR), [&]() -> int {
    if (!el || !descr || !newDescr || !o || !c || !c->elementSymbology) return MODIFY_STATUS_NOCHANGE;
    if (colourDone) *colourDone = 0;
    QVLIB_SYMBOLOGYSWITCHES const& sw = o->switches;
    QVLIB_ELEMENTSYMBOLOGY& f = o->symbology;
    QVLIB_ELEMENTSYMBOLOGY const& e = *c->elementSymbology;
    bool note = o->featureType == FEATURE_TYPE_Note;
    // A note takes its dimension text colour, otherwise the text override wins over the general
    // colour. colourDiffers later decides whether the colour is marked as an override of the text
    // style.
    int32_t textColour = note ? f.dimTextColour : on(sw.textColourOn) ? f.textColourOverride : f.colour;
    bool colourDiffers = note ? textColour != f.colour : on(sw.textColourOn);
    double uors = uorsPerMaster(model);

    // The element's placement and parameters, worked on in the feature copy.
    WChar text[512] = {};
    DPoint3d origin{}, user{};
    RotMatrix rotation{};
    TextSizeParam size{};
    TextParamWide params{};
    TextEDParam ed{};
    bool node = type == MSELM_TYPE_TextNode;
    if (node) {
      if (mdlTextNode_extract(&origin, &rotation, &size, &params, el) != 0) return MODIFY_STATUS_NOCHANGE;
      mdlText_extractStringsFromDscr(text, 512, descr);
    } else if (type == MSELM_TYPE_Text) {
      if (mdlText_extractW(text, 512, &origin, &user, &rotation, &size, &params, &ed, el) != 0)
        return MODIFY_STATUS_NOCHANGE;
    } else if (type == MSELM_TYPE_Tag) {
      DgnTagValue value{};
      if (mdlTag_extract(nullptr, 0, nullptr, 0, &value, nullptr, &origin, &rotation, &size, &params, el) != 0)
        return MODIFY_STATUS_NOCHANGE;
      if (value.type == MSELM_TAG_CHARACTER) std::memcpy(text, value.stringValue, sizeof text);
    } else {
      return MODIFY_STATUS_NOCHANGE;
    }
    // Upside down: turned between 90 and 270 degrees (as the matcher tests it), or mirrored both
    // ways (negative width and height, the same as a half turn).
    bool mirrored = e.textSize.width < 0 && e.textSize.height < 0;
    // Adding 360 before fmod brings angles from -360 upwards into 0 to 360. An angle of -170
    // becomes 190, which counts as turned. Exactly 90 and 270 do not.
    double zAngle = std::fmod(e.zAngle + 360.0, 360.0);
    bool turned = zAngle > 90 && zAngle < 270;
    int result = MODIFY_STATUS_REPLACE;
    bool changed = false;

    // Rotation and upside-down text.
    bool angleSwitch = on(sw.angleXOn) || on(sw.angleYOn) || on(sw.angleZOn) || on(sw.flipTextOn);
    // The angles are written only when one of them failed the match, or when no flags were passed.
    bool angleFailed = !flags || on(flags->angleXOn) || on(flags->angleYOn) || on(flags->angleZOn) ||
                       on(flags->flipTextOn);
    if (angleSwitch && angleFailed) {
      double z = on(sw.angleZOn) ? f.zAngle : e.zAngle;
      if (on(sw.flipTextOn) && (turned || mirrored)) {
        // A text at 190 degrees is written at 10. A text that is only mirrored keeps its angle,
        // because making its negative sizes positive below already turns it upright. The
        // justification is swapped to its opposite so the text stays on the same side of its
        // origin.
        z = turned ? zAngle - 180 : e.zAngle;  // turned upright
        params.just = comSymbMatch_getOppositeJustification(params.just);
      }
      rotation = rotationFromAngles(on(sw.angleXOn) ? f.xAngle : 0, on(sw.angleYOn) ? f.yAngle : 0, z);
      changed = true;
    } else if (mirrored) {
      // No angle is being written here, so the look must stay the same: the half turn makes up for
      // the signs removed below. A mirrored text at 30 degrees becomes an ordinary one at -150.
      rotation = multiply(rotation, turnZ(-180));
      changed = true;
    }
    if (mirrored) {
      size.width = std::fabs(size.width), size.height = std::fabs(size.height);
      // Bits 25 and 26 are cleared only when both are set, in step with both sizes becoming
      // positive. One bit alone is left as it is.
      if ((params.flags & (3u << 25)) == (3u << 25)) params.flags &= ~(3u << 25);
    }

    // Text style: the style's parameters for the groups the feature's mask gives the style.
    uint32_t mask = f.textStyleOverrides;
    if (on(sw.textStyleOn)) {
      // No style means id 0 and the style flag off. With the flag off, the step that marks
      // overrides further down is skipped.
      if (comSymb_textStyleIsNoneA(f.textStyleName)) {
        params.textStyleId = 0;
        params.flags &= ~UInt32(TEXTPARAM_FLAG_STYLE);
      } else {
        UInt32 id = DgnTextStyle::GetIdByName(widen(f.textStyleName).c_str(), mdlModelRef_getDgnFile(model));
        // A missing style stops the whole write: written is reset, stopped is set, and ERROR is
        // returned before el has been touched.
        if (!id) {
          c->written = 0, c->stopped = 1;
          warn(c, DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning,
               format(symbText::kWriteTextStyleMissing, widen(f.textStyleName).c_str(), widen(o->name).c_str()));
          if (ed.edField) dlmSystem_mdlFree(ed.edField);
          return MODIFY_STATUS_ERROR;
        }
        TextParamWide styleParams = params;
        TextSizeParam styleSize = size;
        if (comSymbWrite_paramsFromStyle(&styleParams, &styleSize, type, id) == 0) {
          comSymbWrite_setTextStyleId(&params, id);
          // The mask picks the groups copied from the style, and size is passed only if its group
          // is among them. Later steps test the same mask for font and line spacing, so that they
          // do not overwrite what the style has just given.
          comSymbWrite_copyStyleGroups(&params, (mask & COMSYMB_TEXTGROUP_SIZE) ? &size : nullptr, mask, &styleParams,
                                       &styleSize);
        }
      }
      changed = true;
    }
    // The properties themselves, when one of them failed (or everything is written).
    bool failed = !flags || on(flags->fontOn) || on(flags->lineSpacingOn) || on(flags->colourOn) ||
                  on(flags->textColourOn) || on(flags->stringOn) || on(flags->stringCaseOn) || on(flags->slantOn) ||
                  on(flags->angleXOn) || on(flags->angleYOn) || on(flags->angleZOn) || on(flags->flipTextOn) ||
                  on(flags->dimFontOn);
    uint32_t overridden = 0;
    if (failed) {
      bool fontOn = note ? on(sw.dimFontOn) : on(sw.fontOn);
      if (fontOn && !(mask & COMSYMB_TEXTGROUP_FONT)) {
        std::u16string name = widen(note ? f.dimFontName : f.fontName);
        UInt32 font = 0;
        // A note passes -1 as the font group, while other features pass their own fontType. A font
        // that cannot be found ends the write in the same way as a missing style.
        int group = note ? -1 : int(f.fontType);
        if (qvText_getFontNumFromNameAndModel(&font, name.c_str(), group, model, false, false) != 0) {
          c->written = 0, c->stopped = 1;
          warn(c, DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, format(symbText::kWriteFontMissing, name.c_str(), group));
          if (ed.edField) dlmSystem_mdlFree(ed.edField);
          return MODIFY_STATUS_ERROR;
        }
        if (params.font != font) overridden |= COMSYMB_TEXTGROUP_FONT;
        params.font = font;
        changed = true;
      }
      if (on(sw.lineSpacingOn) && !(mask & COMSYMB_TEXTGROUP_SPACING)) {
        // Type 3 spacing is taken as it stands; other types are converted to UORs. A spacing of
        // 0.5 at 1000 UORs per master unit becomes 500, but stays 0.5 for type 3.
        params.lineSpacing = f.lineSpacingType == 3 ? f.lineSpacing : f.lineSpacing * uors;
        overridden |= COMSYMB_TEXTGROUP_SPACING;
        if (!(mask & COMSYMB_TEXTGROUP_SPACINGTYPE) && params.lineSpacingType != f.lineSpacingType) {
          params.lineSpacingType = f.lineSpacingType;
          // The spacing type is held twice, in its own field and in the flag bits, and both must
          // be changed together.
          params.flags = (params.flags & ~UInt32(TEXTPARAM_FLAG_SPACING_MASK)) |
                         ((UInt32(f.lineSpacingType) << TEXTPARAM_FLAG_SPACING_SHIFT) & TEXTPARAM_FLAG_SPACING_MASK);
          overridden |= COMSYMB_TEXTGROUP_SPACINGTYPE;
        }
        changed = true;
      }
      if (on(sw.textColourOn) || on(sw.colourOn)) {
        // Set even when writeColour is false, so the caller learns that the colour belongs to this
        // function and not whether it was written.
        if (colourDone) *colourDone = 1;
        if (writeColour) {
          // The element's own colour gets the general feature colour, while the text parameters
          // get textColour, which may be the override. It has to happen before the re-creation
          // below, which takes el as its template.
          if (o->featureType == FEATURE_TYPE_Text) comSymb_setColour(el, UInt32(f.colour));
          params.colour = UInt32(textColour);
          params.flags |= TEXTPARAM_FLAG_COLOUR;
          if (colourDiffers) overridden |= COMSYMB_TEXTGROUP_COLOUR;
          changed = true;
        }
      }
      if (on(sw.slantOn)) {
        params.slant = f.slant * kRadiansPerDegree;
        overridden |= COMSYMB_TEXTGROUP_SLANT;
        changed = true;
      }
    }

    // Size, with the scale lock.
    bool widthOn = note ? on(sw.dimTextWidthOn) : on(sw.textWidthOn);
    bool heightOn = note ? on(sw.dimTextHeightOn) : on(sw.textHeightOn);
    double fw = note ? f.dimTextWidth : f.textWidth, fh = note ? f.dimTextHeight : f.textHeight;
    bool w = widthOn && writeWidth, h = heightOn && writeHeight;
    if (w) size.width = uors * fw, changed = true, overridden |= COMSYMB_TEXTGROUP_SIZE;
    if (h) size.height = uors * fh, changed = true, overridden |= COMSYMB_TEXTGROUP_SIZE;
    // The lock acts only when width and height differ by more than the tolerance. If one side was
    // written, it takes the feature's value for the other: with width already at 2000 and a
    // feature width of 2, a height just set to 3000 becomes 2000 at 1000 UORs per master unit. If
    // both or neither were written, silent or non-interactive runs use the height for both.
    if (on(sw.scaleLock) && !comSymb_matchTwoDoublesByModel(size.width, size.height, comSymb_getGlobalErrorUors(),
                                                             featureServices_errorScale(model), model, nullptr, nullptr,
                                                             true)) {
      if (h && !w) {
        size.height = uors * fw;
      } else if (w && !h) {
        size.width = uors * fh;
      } else if (c->silent || !c->interactive) {
        size.width = size.height;
      } else if (featureServices_byRangesQuestion() && featureServices_byRangesQuestion()(o) == 0) {
        // f refers to o->symbology, so a value the dialog callback stores in o is seen here, while
        // fw and fh still hold the earlier copies.
        size.width = uors * f.textWidth, size.height = uors * f.textHeight;
      } else {
        // Reached when no callback is installed or it returns nonzero. cancelled sets this exit
        // apart from the missing style and font, and no warning is shown.
        c->written = 0, c->stopped = 1, c->cancelled = 1;
        if (ed.edField) dlmSystem_mdlFree(ed.edField);
        return MODIFY_STATUS_ERROR;
      }
      changed = true;
    }
    // Marks the width as explicit. comSymb_writeTextNode tests this mode and would otherwise
    // derive the width from the aspect ratio, ignoring the value set above.
    size.mode = 1;

    // The written groups are marked as overridden against the style (the host's override
    // flags are the property-group bits), except those the style gives.
    if (on(sw.textStyleOn) && (params.flags & TEXTPARAM_FLAG_STYLE) && (overridden & ~mask)) {
      params.overrides[0] |= overridden & ~mask;
      params.flags |= TEXTPARAM_FLAG_OVERRIDES;
    }

    // String: rewritten to the feature's patterns, then its case.
    std::u16string s = text;
    if (on(sw.stringOn) && on(sw.stringMatch) && f.textString[0]) {
      std::vector<std::string> patterns = comSymbTag::listMembers(f.textString);
      bool fits = false;
      for (std::string const& p : patterns) {
        bool matched = false;
        // One matching pattern is enough, and the patterns after it are no longer tried. Case
        // counts in the comparison only when the case switch is on and stringCase is not 0.
        fits = fits || (qvStringMatch_withWildcards(&matched, widen(p.c_str()).c_str(), s.c_str(),
                                                    QVSTRING_WILDCARD_Level(o->stringRegex),
                                                    on(sw.stringCaseOn) && o->stringCase != 0) == 0 &&
                        matched);
      }
      if (!fits && !patterns.empty()) {
        // Silently the pattern text itself; otherwise the text remembered from the last answer
        // (the text prompt is the dialog toolkit's), else the pattern text.
        std::string remembered = gSettings.dialog.chooseText.cTextA;
        s = widen((c->silent || remembered.empty() ? patterns.front() : remembered).c_str());
        changed = true;
      }
    }
    if (on(sw.stringCaseOn) && (o->stringCase == 2 || o->stringCase == 3)) {
      std::u16string cased = s;
      for (char16_t& ch : cased)
        ch = o->stringCase == 2 ? (ch >= u'a' && ch <= u'z' ? char16_t(ch - 32) : ch)
                                : (ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch);
      if (cased != s) s = cased, changed = true;
    }
    if (!changed) {
      if (ed.edField) dlmSystem_mdlFree(ed.edField);
      return result;
    }

    if (type == MSELM_TYPE_Tag) {  // the tag made again in place with the new size, rotation and parameters
      BoolInt displayed = 1;
      // A second extraction fetches just the displayed state, so that a hidden tag stays hidden
      // when it is made again.
      mdlTag_extract(nullptr, 0, nullptr, 0, nullptr, &displayed, nullptr, nullptr, nullptr, nullptr, el);
      MSElement rebuilt{};
      if (mdlTag_createFromTag(&rebuilt, el, 0, nullptr, displayed, &rotation, &size, &params) != 0)
        return MODIFY_STATUS_NOCHANGE;
      rebuilt.ehdr.elementId = el->ehdr.elementId;
      std::memcpy(el, &rebuilt, size_t(mdlElement_size(&rebuilt)));
      return result;
    }
    if (type == MSELM_TYPE_Text) {
      MSElement rebuilt{};
      int status = mdlText_createWithParams(&rebuilt, el, s.c_str(), &origin, &rotation, &size, &params,
                                            ed.numEDFields ? &ed : nullptr, model);
      // Freed after the creation that uses it and before the status test, so that both outcomes
      // release it.
      if (ed.edField) dlmSystem_mdlFree(ed.edField);
      if (status != 0) return MODIFY_STATUS_NOCHANGE;  // a failed re-creation leaves the element
      // The new element takes over the old id before it is copied over el, so the element keeps
      // its identity in the file.
      rebuilt.ehdr.elementId = el->ehdr.elementId;
      std::memcpy(el, &rebuilt, size_t(mdlElement_size(&rebuilt)));
      return result;
    }
    // A text node rebuilt with its lines.
    MSElementDescrP rebuilt = nullptr;
    DPoint3d symbOrigin = get(e.origin);
    // el is not overwritten for a node. Ownership of the rebuilt descriptor passes to the caller
    // through newDescr, and replaced is set only once the rebuild has succeeded.
    if (comSymb_writeTextNode(&rebuilt, descr, &symbOrigin, &rotation, &size, &params, s.c_str(), model, c) != 0 ||
        !rebuilt)
      return MODIFY_STATUS_NOCHANGE;
    rebuilt->el.ehdr.elementId = el->ehdr.elementId;
    *newDescr = rebuilt;
    if (replaced) *replaced = 1;
    return MODIFY_STATUS_REPLACEDSCR_ABORT;
  });
}

}  // extern "C"
