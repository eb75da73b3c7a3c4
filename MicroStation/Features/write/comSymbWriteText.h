// comSymbWriteText: text parameters from text styles, for the writers that give an element a
// feature's text. Moves property groups between the host's text parameters (TextParamWide):
// copying the groups a style fixes from the style's parameters, marking a text as carrying a
// style, and building parameters and sizes from a style or from the active text settings,
// scaled for an annotation-scaled model.
//
// Property groups (bits): 0x1 font, 0x2 width and height, 0x4 line spacing, 0x8 colour, 0x10
// slant, bold and font style, 0x20 character spacing, 0x40 justification, 0x80 underline and
// overline, 0x100 other settings, 0x200 line-spacing type. The override flags of a group are its
// bit in the parameters' overrides[0]; TEXTPARAM_FLAG_OVERRIDES says that any is set. The host's
// parameters have no members for the underline, overline and other groups yet: those groups
// only clear their flags.
#pragma once

#include <cstdint>

#include "host/textelm/TextElm.h"

enum : uint32_t {
  COMSYMB_TEXTGROUP_FONT = 0x1,
  COMSYMB_TEXTGROUP_SIZE = 0x2,
  COMSYMB_TEXTGROUP_SPACING = 0x4,
  COMSYMB_TEXTGROUP_COLOUR = 0x8,
  COMSYMB_TEXTGROUP_SLANT = 0x10,
  COMSYMB_TEXTGROUP_CHARSPACING = 0x20,
  COMSYMB_TEXTGROUP_JUSTIFICATION = 0x40,
  COMSYMB_TEXTGROUP_UNDERLINE = 0x80,
  COMSYMB_TEXTGROUP_OTHER = 0x100,
  COMSYMB_TEXTGROUP_SPACINGTYPE = 0x200,
};

extern "C" {

// For every group of mask: clears its override flags and, when the style's values are given,
// copies the group's members from them (the size group from styleSize). Clears the
// overrides-present flag when no override is left. 0, also without parameters or mask.
int comSymbWrite_copyStyleGroups(TextParamWide* params, TextSizeParam* size, uint32_t mask,
                                 TextParamWide const* styleParams, TextSizeParam const* styleSize);
// Stores the style id and sets the style-applied flag; 32768 for missing parameters or id 0.
int comSymbWrite_setTextStyleId(TextParamWide* params, UInt32 styleId);
// Fills the parameters and the size (mode 1) from the text style of the active design file
// (text-node justification for element type 7), or without a style id from the active text
// settings; scaled by the active model's annotation scale when it is annotation-scaled. The
// flag bits 0x7F80 of the parameters keep their values. 0, or 32768 for a missing argument or a
// style id the file does not have.
int comSymbWrite_paramsFromStyle(TextParamWide* params, TextSizeParam* size, int elementType, UInt32 styleId);

}  // extern "C"
