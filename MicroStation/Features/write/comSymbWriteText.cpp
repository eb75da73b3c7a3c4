// comSymbWriteText: text parameters from text styles (see the header).
#include "MicroStation/Features/write/comSymbWriteText.h"

#include <cmath>
#include <cstring>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/params/ActiveParams.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

using qv::kError;

namespace {

// Edits the host's text parameters and sizes in place; nothing is kept between calls. One entry
// point copies only the masked groups and drops their override bits, one stamps a style id, and
// one fills both structures from a style or the active settings before applying the annotation
// scale. The line-spacing type lives both in a member and in bits of flags, so whatever sets it
// goes through setSpacingType. Filling from a style does not store its id: a text that should also
// carry the style needs setTextStyleId as well.
constexpr UInt32 kKeptFlags = 0x7F80;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

void setSpacingType(TextParamWide* p, int type) {
  p->lineSpacingType = type;
  p->flags = (p->flags & ~UInt32(TEXTPARAM_FLAG_SPACING_MASK)) |
             ((UInt32(type) << TEXTPARAM_FLAG_SPACING_SHIFT) & TEXTPARAM_FLAG_SPACING_MASK);
}

}  // namespace

extern "C" {

QV_EXPORT int comSymbWrite_copyStyleGroups(TextParamWide* p, TextSizeParam* size, uint32_t mask,
                                           TextParamWide const* style, TextSizeParam const* styleSize) {
  if (!p || !mask) return 0;
  // Override bits go even without style values: overrides 0x3FF with mask 0x1 becomes 0x3FE while
  // the font stays.
  p->overrides[0] &= ~mask;
  if (style) {
    if (mask & COMSYMB_TEXTGROUP_FONT) p->font = style->font, p->bigFont = style->bigFont;
    if (mask & COMSYMB_TEXTGROUP_SPACING) p->lineSpacing = style->lineSpacing;
    if (mask & COMSYMB_TEXTGROUP_SPACINGTYPE) setSpacingType(p, style->lineSpacingType);
    if (mask & COMSYMB_TEXTGROUP_COLOUR) {
      p->colour = style->colour;
      // The flag bit is copied in both directions, so a style without it also clears it in the
      // target.
      p->flags = (p->flags & ~UInt32(TEXTPARAM_FLAG_COLOUR)) | (style->flags & TEXTPARAM_FLAG_COLOUR);
    }
    if (mask & COMSYMB_TEXTGROUP_SLANT) p->slant = style->slant;
    if (mask & COMSYMB_TEXTGROUP_CHARSPACING) p->charSpacing = style->charSpacing;
    if (mask & COMSYMB_TEXTGROUP_JUSTIFICATION) p->just = style->just;
  }
  // Sits outside the style block because the size needs only styleSize; style may be null here.
  if ((mask & COMSYMB_TEXTGROUP_SIZE) && size && styleSize) {
    size->width = styleSize->width;
    size->height = styleSize->height;
  }
  // overrides[1] is not touched by any mask, so a bit left there keeps the flag set.
  if (!p->overrides[0] && !p->overrides[1]) p->flags &= ~UInt32(TEXTPARAM_FLAG_OVERRIDES);
  return 0;
}

QV_EXPORT int comSymbWrite_setTextStyleId(TextParamWide* p, UInt32 styleId) {
  if (!p || !styleId) return kError;
  p->textStyleId = styleId;
  p->flags |= TEXTPARAM_FLAG_STYLE;
  return 0;
}

QV_EXPORT int comSymbWrite_paramsFromStyle(TextParamWide* p, TextSizeParam* size, int elementType, UInt32 styleId) {
  return rt::guarded(kError, [&]() -> int {
    if (!p || !size) return kError;
    bool node = elementType == MSELM_TYPE_TextNode;
    UInt32 keptFlags = p->flags & kKeptFlags;
    size->mode = 1;
    if (styleId) {
      auto style = DgnTextStyle::GetById(styleId, mdlSystem_getActiveDgnFile());
      // An unknown id leaves after size->mode has been set; all other values are still the
      // caller's.
      if (!style) return kError;
      TextStyleProps const& s = style->Props();
      p->font = s.font;
      p->just = node ? s.nodeJustification : s.justification;
      p->lineSpacing = s.lineSpacing;
      setSpacingType(p, s.lineSpacingType);
      p->slant = s.slant * kRadiansPerDegree;
      p->charSpacing = s.charSpacing;
      p->colour = s.color;
      // A zero in the style keeps the caller's width or height, which the annotation scale below
      // still multiplies.
      if (s.width != 0) size->width = s.width;
      if (s.height != 0) size->height = s.height;
    } else {
      UInt32 font = 0;
      Int32 just = 0;
      double height = 0, width = 0, spacing = 0, slant = 0;
      ActiveParams::GetValue(font, ACTIVEPARAM_FONT);
      ActiveParams::GetValue(just, node ? ACTIVEPARAM_NODEJUST : ACTIVEPARAM_TEXTJUST);
      ActiveParams::GetValue(height, ACTIVEPARAM_TEXTHEIGHT);
      ActiveParams::GetValue(width, ACTIVEPARAM_TEXTWIDTH);
      ActiveParams::GetValue(spacing, ACTIVEPARAM_LINESPACING);
      ActiveParams::GetValue(slant, ACTIVEPARAM_TEXTSLANT);
      p->font = font;
      p->just = just;
      p->lineSpacing = spacing;
      setSpacingType(p, qvText_getActiveLineSpaceType());
      p->slant = slant * kRadiansPerDegree;
      size->width = width;
      size->height = height;
    }
    DgnModelRefP model = mdlModelRef_getActive();
    double scale = 0;
    if (model && mdlModelRef_getModelFlag(model, MODELFLAG_AnnotationScaled) &&
        mdlModelRef_getEffectiveAnnotationScale(model, &scale) == 0 && scale > 0 && scale != 1) {
      size->width *= scale;
      size->height *= scale;
      // Spacing of the at-least type keeps its unscaled value. For the other types 0.05 at scale
      // 50 becomes 2.5.
      if (p->lineSpacingType != TEXTSTYLE_LINESPACING_AtLeast) p->lineSpacing *= scale;
      p->charSpacing *= scale;
    }
    // Puts back the bits saved on entry, whatever the steps between did to flags.
    p->flags = (p->flags & ~kKeptFlags) | keptFlags;
    return 0;
  });
}

}  // extern "C"
