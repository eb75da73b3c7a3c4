// comSymbMatchTextStyle: a text against its text style. Reads a style's text parameters and size
// (comSymbMatch_getTextStyleParams), compares the property groups of a text with the style's
// (comSymbMatch_textStyleOverrides, for the text matcher) and gives the mask of the groups that
// equal the style (comSymbMatch_getTextStyleEqualMask, for the element reader). Both use one
// group comparison; the host's text parameters have no underline, overline, bold, font-style or
// other-settings members, so those groups hold nothing that can differ.
#include <cmath>
#include <string>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbMatchInternal.h"
#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/write/comSymbWriteText.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "host/dgn/mdlModelRef.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"

using qv::kError;

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr double kSlantTolerance = 1e-6;  // radians

// The values of one side, lengths in UORs.
struct TextValues {
  UInt32 font = 0;
  int just = 0;
  double charSpacing = 0, slant = 0, lineSpacing = 0, width = 0, height = 0;
  int lineSpacingType = 0;
  int32_t colour = 0;
};

// The members of the groups in comparison order, with their names and flags.
enum Member : int { Just, CharSpacing, Slant, LineSpacing, LineSpacingType, Width, Height, Colour, Font };
struct MemberInfo {
  uint32_t group;
  WCharCP text;
  int32_t QVLIB_MISMATCHFLAGS::*flag;
};
constexpr MemberInfo kMembers[] = {
    {COMSYMB_TEXTGROUP_JUSTIFICATION, symbText::kTextGroupJustification, nullptr},
    {COMSYMB_TEXTGROUP_CHARSPACING, symbText::kTextGroupCharSpacing, nullptr},
    {COMSYMB_TEXTGROUP_SLANT, symbText::kTextGroupSlant, nullptr},
    {COMSYMB_TEXTGROUP_SPACING, symbText::kTextGroupLineSpacing, &QVLIB_MISMATCHFLAGS::lineSpacingOn},
    {COMSYMB_TEXTGROUP_SPACINGTYPE, symbText::kTextGroupLineSpacingType, nullptr},
    {COMSYMB_TEXTGROUP_SIZE, symbText::kTextGroupWidth, &QVLIB_MISMATCHFLAGS::textWidthOn},
    {COMSYMB_TEXTGROUP_SIZE, symbText::kTextGroupHeight, &QVLIB_MISMATCHFLAGS::textHeightOn},
    {COMSYMB_TEXTGROUP_COLOUR, symbText::kTextGroupColour, &QVLIB_MISMATCHFLAGS::textColourOn},
    {COMSYMB_TEXTGROUP_FONT, symbText::kTextGroupFont, &QVLIB_MISMATCHFLAGS::fontOn},
};

// How the groups are compared.
struct Compare {
  uint32_t mask;            // the groups to compare
  uint32_t overrides;       // in overrides-only mode the element's override flags, else all groups
  bool node;                // the element is a text node
  bool spacingEqualOffNode; // off a text node line spacing and its type count as equal (else skipped)
  double tolUors, errScale;
  DgnModelRefP model;
};

bool distancesEqual(double a, double b, Compare const& c) {
  return comSymb_matchTwoDoublesByModel(a, b, c.tolUors, c.errScale, c.model, nullptr, nullptr, true);
}

// Calls visit(member, equal) for every compared member in order; stops when visit returns false.
// The groups without host members are never visited.
template <typename Visit>
void compareGroups(TextValues const& e, TextValues const& s, Compare const& c, Visit visit) {
  for (int m = Just; m <= Font; ++m) {
    uint32_t group = kMembers[m].group;
    if (!(c.mask & group) || !(c.overrides & group)) continue;
    bool equal = true;
    switch (Member(m)) {
      case Just: equal = e.just == s.just; break;
      case CharSpacing: equal = distancesEqual(e.charSpacing, s.charSpacing, c); break;
      case Slant: equal = std::fabs(e.slant - s.slant) <= kSlantTolerance; break;
      case LineSpacing:
      case LineSpacingType:
        if (!c.node) {
          if (!c.spacingEqualOffNode) continue;
        } else {
          equal = m == LineSpacing ? distancesEqual(e.lineSpacing, s.lineSpacing, c)
                                   : e.lineSpacingType == s.lineSpacingType;
        }
        break;
      case Width: equal = distancesEqual(e.width, s.width, c); break;
      case Height: equal = distancesEqual(e.height, s.height, c); break;
      case Colour: equal = e.colour == s.colour; break;
      case Font: equal = e.font == s.font; break;
    }
    if (!visit(Member(m), equal)) return;
  }
}

// The style's values from its parameters and size; length in master units when toUors is given.
TextValues styleValues(TextParamWide const& p, double width, double height, double toUors) {
  TextValues v;
  v.font = p.font;
  v.just = p.just;
  v.charSpacing = p.charSpacing;
  v.slant = p.slant;
  v.lineSpacingType = p.lineSpacingType;
  bool factor = (p.flags & TEXTPARAM_FLAG_SPACING_MASK) == TEXTPARAM_FLAG_SPACING_MASK;
  v.lineSpacing = factor ? p.lineSpacing : p.lineSpacing * toUors;
  v.width = width * toUors;
  v.height = height * toUors;
  v.colour = int32_t(p.colour);
  return v;
}

// The element's values from its own text parameters; the size and colour are set by the caller.
TextValues elementValues(QVLIB_ELEMENTSYMBOLOGY const& e) {
  TextParamWide const p = qvSymb::get(e.textParams);
  TextValues v;
  v.font = p.font;
  v.just = p.just;
  v.charSpacing = p.charSpacing;
  v.slant = p.slant;
  v.lineSpacing = std::fabs(p.lineSpacing);
  v.lineSpacingType = int((p.flags & TEXTPARAM_FLAG_SPACING_MASK) >> TEXTPARAM_FLAG_SPACING_SHIFT);
  return v;
}

}  // namespace

extern "C" {

QV_EXPORT int comSymbMatch_getTextStyleParams(TextParamWide* params, TextSizeParam* size, UInt32 styleId,
                                              bool textNode, bool toMasterUnits, DgnModelRefP model) {
  if (!params || !size) return kError;
  return rt::guarded(kError, [&]() -> int {
    auto style = DgnTextStyle::GetById(styleId, mdlModelRef_getDgnFile(model));
    if (!style) return kError;
    TextStyleProps const& s = style->Props();
    *params = TextParamWide{};
    params->font = s.font;
    params->just = textNode ? s.nodeJustification : s.justification;
    params->lineSpacing = s.lineSpacing;
    params->lineSpacingType = s.lineSpacingType;
    params->flags = (UInt32(s.lineSpacingType) << TEXTPARAM_FLAG_SPACING_SHIFT) & TEXTPARAM_FLAG_SPACING_MASK;
    params->slant = s.slant * kRadiansPerDegree;
    params->charSpacing = s.charSpacing;
    params->colour = s.color;
    params->textStyleId = styleId;
    double const uors = qvSymb::uorsPerMaster(model);
    size->mode = 1;
    size->width = s.width != 0 ? s.width : uors;
    size->height = s.height != 0 ? s.height : uors;
    if (toMasterUnits && uors != 0) {
      size->width /= uors;
      size->height /= uors;
      if ((params->flags & TEXTPARAM_FLAG_SPACING_MASK) != TEXTPARAM_FLAG_SPACING_MASK) params->lineSpacing /= uors;
    }
    return 0;
  });
}

QV_EXPORT bool comSymbMatch_textStyleOverrides(uint32_t propertyMask, QVLIB_ELEMENTSYMBOLOGY const* element,
                                               TextParamWide const* styleParams, TextSizeParam const* styleSize,
                                               TextParamWide const* elementParams, WCharP* mismatchList,
                                               QVLIB_MISMATCHFLAGS* flags, double errScale, double tolUors,
                                               DgnModelRefP model, bool overridesOnly, int* outScore) {
  if (outScore) *outScore = 100;
  if (!element || !styleParams || !styleSize) return true;
  return rt::guarded(false, [&] {
    QVLIB_ELEMENTSYMBOLOGY const& e = *element;
    double const uors = qvSymb::uorsPerMaster(model);
    TextValues ev = elementValues(e);
    ev.lineSpacing = e.lineSpacingType == 3 ? e.lineSpacing : e.lineSpacing * uors;
    ev.width = e.textWidth * uors;
    ev.height = e.textHeight * uors;
    ev.colour = e.colour;
    TextValues sv = styleValues(*styleParams, styleSize->width, styleSize->height, uors);
    TextParamWide const ownParams = elementParams ? *elementParams : qvSymb::get(e.textParams);
    Compare c{propertyMask, overridesOnly ? ownParams.overrides[0] : ~0u, e.isTextNode != 0, true, tolUors, errScale,
              model};
    bool const quick = !mismatchList && !flags && !outScore;
    bool equal = true;
    uint32_t lastGroup = 0, groupEqual = true;
    int count = 0, sum = 0;
    std::u16string names;
    auto closeGroup = [&] {
      if (lastGroup) ++count, sum += groupEqual ? 100 : 0;
    };
    compareGroups(ev, sv, c, [&](Member m, bool same) {
      MemberInfo const& info = kMembers[m];
      if (info.group != lastGroup) closeGroup(), lastGroup = info.group, groupEqual = true;
      if (same) return true;
      equal = false;
      groupEqual = false;
      if (quick) return false;
      if (!names.empty()) names += u", ";
      names += info.text;
      if (flags && info.flag) flags->*info.flag = 1;
      return true;
    });
    closeGroup();
    if (!equal && !quick) {
      if (flags) QVSYMB_FLAG_textStyleOverride(*flags) = 1;
      if (mismatchList) qvStringDynamic_listAppendV(mismatchList, symbText::kTextStyleOverride, names.c_str());
    }
    if (outScore) *outScore = count ? sum / count : 100;
    return equal;
  });
}

QV_EXPORT int comSymbMatch_getTextStyleEqualMask(uint32_t* mask, QVLIB_ELEMENTSYMBOLOGY const* element,
                                                 TextParamWide const* styleParams, double styleWidth,
                                                 double styleHeight, double tolUors, double errScale,
                                                 DgnModelRefP model, bool overridesOnly) {
  if (!mask) return kError;
  *mask = 0;
  if (!element || !styleParams) return kError;
  return rt::guarded(kError, [&]() -> int {
    QVLIB_ELEMENTSYMBOLOGY const& e = *element;
    QVLIB_TEXTSIZE const size = qvSymb::get(e.textSize);
    TextValues ev = elementValues(e);
    ev.width = size.width;
    ev.height = size.height;
    ev.colour = e.textColour;
    TextValues sv = styleValues(*styleParams, styleWidth, styleHeight, 1);
    TextParamWide const ownParams = qvSymb::get(e.textParams);
    Compare c{~0u, overridesOnly ? ownParams.overrides[0] : ~0u, e.isTextNode != 0, false, tolUors, errScale, model};
    // Groups start equal when compared, and the groups without host members are equal as they are.
    uint32_t compared = COMSYMB_TEXTGROUP_UNDERLINE | COMSYMB_TEXTGROUP_OTHER, differing = 0;
    compareGroups(ev, sv, c, [&](Member m, bool same) {
      compared |= kMembers[m].group;
      if (!same) differing |= kMembers[m].group;
      return true;
    });
    *mask = compared & ~differing;
    return *mask ? 0 : kError;
  });
}

}  // extern "C"
