// symbMessages: the exact texts of the symbology engine, one table (symbText::k...), so that
// code and tests name each text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

namespace symbText {

inline constexpr WChar kLevelRangeTitle[] = u"Level Ranges";
// %d characters of the range, %d the size
inline constexpr WChar kLevelRangeQuestion[] =
    u"WARNING: The levels names in this range (%d characters) exceeds the maximum allowed size (%d "
    u"characters). To get around this limitation, Quorvex can store level numbers instead of the level "
    u"names.\n\nNote that this may cause problems if all users do not use the same DGNLIB files, as it is "
    u"possible for the user to create a level with the correct name but a different level number.\n\nIf you "
    u"want to avoid using level numbers and instead use level names, you may wish to use a wildcard in the "
    u"level name. For example, 'CIVIL-EXIST-B*' would match all levels that begin with 'CIVIL-EXIST-' such as "
    u"'CIVIL-EXIST-BRIDGES' and 'CIVIL-EXIST-BREAKLINES'.\n\nWhich would you prefer to define your level range "
    u"with?";
inline constexpr WChar kUseLevelNumbers[] = u"Use Level Numbers";
inline constexpr WChar kUseLevelNames[] = u"Use Level Names";
// %d characters of the range, %d the size
inline constexpr WChar kLevelRangeTruncated[] =
    u"WARNING: The number of characters in this range (%d) exceeds the maximum allowed size (%d). The range "
    u"has therefore been truncated.\n\nTo get around this limitation you may need to create additional "
    u"features and split the ranges between them, or consider using wildcards for the level names.";
// colour 255 in colour ranges
inline constexpr WChar kColourBackground[] = u"BG";
// %d feature length, %d element length
inline constexpr WChar kAttribLength[] = u"Attribute (length %d vs %d)";
// %s the feature's bytes as printable text
inline constexpr WChar kAttribEquals[] = u"Attribute (equals '%s')";
inline constexpr WChar kAttribContains[] = u"Attribute (contains '%s')";
inline constexpr WChar kAttribStartsWith[] = u"Attribute (starts with '%s')";
inline constexpr WChar kAttribEndsWith[] = u"Attribute (ends with '%s')";
// follows feature bytes cut to 21 characters
inline constexpr WChar kAttribEtc[] = u"[etc]";
// %s set, %s tag
inline constexpr WChar kTagValueMissing[] = u"tag value missing (%s.%s)";
// %s set, %s tag, %s the feature's type name
inline constexpr WChar kTagType[] = u"tag type (%s.%s : %s)";
// %s set, %s tag
inline constexpr WChar kTagValue[] = u"tag value (%s.%s)";
// %s set, %s tag, %s On or Off
inline constexpr WChar kTagDisplay[] = u"tag display (%s.%s : %s)";
inline constexpr WChar kOn[] = u"On";
inline constexpr WChar kOff[] = u"Off";
inline constexpr WChar kDontCheck[] = u"Don't Check";
inline constexpr WChar kTypeCharacter[] = u"Character";
inline constexpr WChar kTypeInteger[] = u"Integer";
inline constexpr WChar kTypeReal[] = u"Real";
inline constexpr WChar kTagListAll[] = u"<ALL>";
inline constexpr WChar kTagListNone[] = u"<NONE>";
// %hs the name of the feature's first entry
inline constexpr WChar kItemTypeMissing[] = u"Item Type missing: '%hs'";
// %hs name, %hs the element's value
inline constexpr WChar kItemTypeValue[] = u"Item Type '%hs' Value: %hs";
// %d the element's host type
inline constexpr WChar kMatchUnsupported[] = u"Unsupported element (type %d)";
// %s the feature's level name
inline constexpr WChar kMatchLevel[] = u"level (%s)";
// %s property name, %s the feature's value
inline constexpr WChar kMatchValue[] = u"%s (%s)";
inline constexpr WChar kMatchColour[] = u"colour";
inline constexpr WChar kMatchWeight[] = u"weight";
inline constexpr WChar kMatchStyle[] = u"style";
// %s the feature's text colour
inline constexpr WChar kMatchTextColour[] = u"text colour (%s)";
// %s the feature's text weight
inline constexpr WChar kMatchTextWeight[] = u"text weight (%s)";
// %.*f decimals and the element's scale
inline constexpr WChar kMatchStyleScale[] = u"linestyle scale (%.*f)";
// %s the feature's list
inline constexpr WChar kMatchDesignModel[] = u"Not in design/model '%s'";
// %s the feature's class name
inline constexpr WChar kMatchClass[] = u"class (%s)";
// %.0lf value, %.0lf maximum
inline constexpr WChar kMatchSizeKB[] = u"Element over maximum size (%.0lf / %.0lf kB)";
// %.0lf value, %.0lf maximum
inline constexpr WChar kMatchSizeComponents[] = u"Element over maximum size (%.0lf / %.0lf components)";
// %d the feature's group
inline constexpr WChar kMatchGraphicGroup[] = u"Gfx Group (%d)";
inline constexpr WChar kMatchNoAttribute[] = u"No Attribute Set";
// %d the feature's attribute id
inline constexpr WChar kMatchAttribute[] = u"Attribute (%d)";
// %d the feature's count
inline constexpr WChar kMatchTagSetCount[] = u"attached tag sets (%d)";
// %s the element's set missing from the feature's list
inline constexpr WChar kMatchTagSet[] = u"tag set (%s)";
// %s set, %s tag
inline constexpr WChar kMatchRequiredTag[] = u"required tag missing (%s.%s)";
// %.1f the feature's angle
inline constexpr WChar kMatchAngleX[] = u"X angle (%.1f°)";
inline constexpr WChar kMatchAngleY[] = u"Y angle (%.1f°)";
inline constexpr WChar kMatchAngleZ[] = u"Z angle (%.1f°)";
inline constexpr WChar kMatchCellNotShared[] = u"Cell is not shared";
inline constexpr WChar kMatchCellShared[] = u"Cell is shared";
inline constexpr WChar kMatchNotClosed[] = u"not closed element";
// %s "filled" or "none"
inline constexpr WChar kMatchFillType[] = u"fill type (%s)";
inline constexpr WChar kMatchFilled[] = u"filled";
inline constexpr WChar kMatchNone[] = u"none";
// %s the feature's fill colour
inline constexpr WChar kMatchFillColour[] = u"fill colour (%s)";
inline constexpr WChar kMatch3DObject[] = u"Cell missing 3D Object attributes";
// %s the element's value
inline constexpr WChar kHatchRowSpacing[] = u"row spacing (%s)";
inline constexpr WChar kHatchSpacing[] = u"hatch spacing (%s)";
inline constexpr WChar kHatchColumnSpacing[] = u"column spacing (%s)";
inline constexpr WChar kHatchCrossSpacing[] = u"cross-hatch spacing (%s)";
// %s the feature's angle
inline constexpr WChar kHatchAngle[] = u"hatch angle (%s\u00b0)";
// %s the feature's cell
inline constexpr WChar kPatternCell[] = u"pattern cell (%s)";
// %s the element's value
inline constexpr WChar kPatternScale[] = u"pattern scale (%s)";
// names for symbText::kMatchValue
inline constexpr WChar kPatternColour[] = u"pattern colour";
inline constexpr WChar kPatternWeight[] = u"pattern weight";
inline constexpr WChar kPatternStyle[] = u"pattern style";
// %s the feature's pattern
inline constexpr WChar kCellName[] = u"cell name (%s)";
inline constexpr WChar kCellIsGraphic[] = u"is a graphic cell";
inline constexpr WChar kCellIsPoint[] = u"is a point cell";
inline constexpr WChar kCellIsAnnotation[] = u"is annotation cell";
inline constexpr WChar kCellNotAnnotation[] = u"not annotation cell";
inline constexpr WChar kCellAnnotationScaleOn[] = u"annotation scale is on";
inline constexpr WChar kCellAnnotationScaleOff[] = u"annotation scale is off";
// %.2f the feature's scale
inline constexpr WChar kCellScaleX[] = u"X scale (%.2f)";
inline constexpr WChar kCellScaleY[] = u"Y scale (%.2f)";
inline constexpr WChar kCellScaleZ[] = u"Z scale (%.2f)";
// %.2lf x %.2lf the element's scales
inline constexpr WChar kCellNonProportional[] = u"Non-proportional scale (%.2lf x %.2lf)";
inline constexpr WChar kCellTagMissing[] = u"Tag missing";
inline constexpr WChar kCellTagDisallowed[] = u"Disallowed tag";
// name for symbText::kMatchValue
inline constexpr WChar kCellDataFields[] = u"data fields incorrect";
// %s the library
inline constexpr WChar kCellNotInLibrary[] = u"not in library '%s'";
// %s the library's file name
inline constexpr WChar kCellLibraryNotFound[] = u"library not found: '%s'";
inline constexpr WChar kCellGeometry[] = u"Cell differs from library definition";
inline constexpr WChar kCellLevels[] = u"Cell levels are not correct";
// %s the element's time
inline constexpr WChar kCellLibraryNewer[] = u"Cell lib definition is newer (%s)";
// %d the element's count, %d the definition's
inline constexpr WChar kCellDataFieldCount[] = u"%d data fields (expected %d)";
inline constexpr WChar kCellNotInStandard[] = u"Not in standard cell libraries";
// %s the feature's style or "none"
inline constexpr WChar kTextStyle[] = u"text style (%s)";
// "none" for SYMBTEXT_TextStyle
inline constexpr WChar kTextStyleNone[] = u"none";
// %s the feature's font
inline constexpr WChar kTextFont[] = u"font (%s)";
// %s the feature's spacing
inline constexpr WChar kTextSpacing[] = u"spacing (%s)";
// %s the type name
inline constexpr WChar kTextSpacingType[] = u"spacing type (%s)";
// %s the matcher's text
inline constexpr WChar kTextWidth[] = u"text width (%s)";
inline constexpr WChar kTextHeight[] = u"text height (%s)";
inline constexpr WChar kTextNonProportional[] = u"non-proportional text size";
inline constexpr WChar kTextOverrideColourNone[] = u"override colour (none)";
// %s the feature's colour
inline constexpr WChar kTextOverrideColour[] = u"override colour (%s)";
// %s the element's string, 8 characters at most
inline constexpr WChar kTextString[] = u"string (%s)";
// %s "UPPER-CASE" or "lower-case"
inline constexpr WChar kTextStringCase[] = u"String Case: '%s'";
inline constexpr WChar kTextUpperCase[] = u"UPPER-CASE";
inline constexpr WChar kTextLowerCase[] = u"lower-case";
// %.1lf the feature's slant
inline constexpr WChar kTextSlant[] = u"slant (%.1lf)";
// %.0lf the angle
inline constexpr WChar kTextUpsideDown[] = u"Upside down (%.0lf\u00b0)";
inline constexpr WChar kTextStyleReadError[] = u"Textstyle read error";
// %s the differing property groups, ", " between them
inline constexpr WChar kTextStyleOverride[] = u"style override (%s)";
// property-group names of SYMBTEXT_TextStyleOverride, in order
inline constexpr WChar kTextGroupUnderline[] = u"underline";
inline constexpr WChar kTextGroupOverline[] = u"overline";
inline constexpr WChar kTextGroupJustification[] = u"just";
inline constexpr WChar kTextGroupCharSpacing[] = u"char spacing";
inline constexpr WChar kTextGroupSlant[] = u"slant";
inline constexpr WChar kTextGroupBold[] = u"bold";
inline constexpr WChar kTextGroupFontStyle[] = u"font style";
inline constexpr WChar kTextGroupLineSpacing[] = u"Line Spacing";
inline constexpr WChar kTextGroupLineSpacingType[] = u"line-spacing type";
inline constexpr WChar kTextGroupWidth[] = u"width";
inline constexpr WChar kTextGroupHeight[] = u"height";
inline constexpr WChar kTextGroupColour[] = u"colour";
inline constexpr WChar kTextGroupFont[] = u"font";
inline constexpr WChar kTextGroupMisc[] = u"misc.";
inline constexpr WChar kDimStyle[] = u"dimension style (%s)";
inline constexpr WChar kDimStyleNone[] = u"dimension style (none)";
inline constexpr WChar kDimAnnotationScale[] = u"Annotation scale (%s)";
inline constexpr WChar kDimStackOffset[] = u"stack offset (%s)";
inline constexpr WChar kDimExtensionLines[] = u"extension lines (%s)";
inline constexpr WChar kDimOn[] = u"on";
inline constexpr WChar kDimOff[] = u"off";
inline constexpr WChar kDimExtensionColour[] = u"extension line colour (%s)";
inline constexpr WChar kDimExtensionWeight[] = u"extension line weight (%s)";
inline constexpr WChar kDimExtensionStyle[] = u"extension style (%s)";
inline constexpr WChar kDimExtensionOffset[] = u"extension line offset (%s)";
inline constexpr WChar kDimExtensionOverlap[] = u"extension overlap (%s)";
inline constexpr WChar kDimArrowhead[] = u"terminator arrowhead (%s)";
inline constexpr WChar kDimOpen[] = u"Open";
inline constexpr WChar kDimClosed[] = u"Closed";
inline constexpr WChar kDimFilled[] = u"filled";
inline constexpr WChar kDimTerminatorWidth[] = u"terminator width (%s)";
inline constexpr WChar kDimTerminatorHeight[] = u"terminator height (%s)";
inline constexpr WChar kDimMinLeader[] = u"terminator min. leader (%s)";
inline constexpr WChar kDimTerminatorColour[] = u"terminator colour (%s)";
inline constexpr WChar kDimTerminatorWeight[] = u"terminator weight (%s)";
inline constexpr WChar kDimTerminatorStyle[] = u"terminator style (%s)";
inline constexpr WChar kDimOrientation[] = u"orientation (%s)";
inline constexpr WChar kDimInLine[] = u"In Line";
inline constexpr WChar kDimAbove[] = u"Above";
inline constexpr WChar kDimHorizontal[] = u"Horizontal";
inline constexpr WChar kDimCellScale[] = u"terminator cell scale";
inline constexpr WChar kDimSymbolCharacter[] = u"terminator %s character";
inline constexpr WChar kDimSymbolFont[] = u"terminator %s (font %d)";
inline constexpr WChar kDimSymbolCell[] = u"terminator %s (cell '%s')";
inline constexpr WChar kDimSymbolKind[] = u"terminator %s (%s)";
inline constexpr WChar kDimKindDefault[] = u"Default";
inline constexpr WChar kDimKindSymbol[] = u"Symbol";
inline constexpr WChar kDimKindCell[] = u"Cell";
inline constexpr WChar kDimArrow[] = u"arrow";
inline constexpr WChar kDimOrigin[] = u"origin";
inline constexpr WChar kDimStroke[] = u"stroke";
inline constexpr WChar kDimDot[] = u"dot";
inline constexpr WChar kDimNote[] = u"note";
inline constexpr WChar kDimLocation[] = u"location (%s)";
inline constexpr WChar kDimOutside[] = u"Outside";
inline constexpr WChar kDimTopLeft[] = u"Top Left";
inline constexpr WChar kDimJustification[] = u"justification (%s)";
inline constexpr WChar kDimLeft[] = u"Left";
inline constexpr WChar kDimCentreLeft[] = u"Centre > Left";
inline constexpr WChar kDimCentreRight[] = u"Centre > Right";
inline constexpr WChar kDimRight[] = u"Right";
inline constexpr WChar kDimTextFrame[] = u"text frame (%s)";
inline constexpr WChar kDimFrameNone[] = u"none";
inline constexpr WChar kDimBox[] = u"Box";
inline constexpr WChar kDimCapsule[] = u"Capsule";
inline constexpr WChar kDimNotesTextFrame[] = u"notes text frame (%s)";
inline constexpr WChar kDimHorizMargin[] = u"text horiz margin (%s)";
inline constexpr WChar kDimVertMargin[] = u"text vert margin (%s)";
inline constexpr WChar kDimFont[] = u"font (%s)";
inline constexpr WChar kDimTextStyle[] = u"dim text style (%s)";
inline constexpr WChar kDimTextStyleNone[] = u"dim text style (none)";
inline constexpr WChar kDimTextColour[] = u"text colour (%s)";
inline constexpr WChar kDimTextWeight[] = u"text weight (%s)";
inline constexpr WChar kDimTextWidth[] = u"text width (%s)";
inline constexpr WChar kDimTextHeight[] = u"text height (%s)";
inline constexpr WChar kDimNonProportional[] = u"non-proportional text size";
inline constexpr WChar kDimScale[] = u"dimension scale (%.2lf)";
// %s the texts of the tag's comparison
inline constexpr WChar kTagSymbology[] = u"tag symbology: (%s)";
inline constexpr WChar kTagSymbologyMultiple[] = u"Multiple tag symbologies defined";
// %s the feature's full name
inline constexpr WChar kTagFeatureNotFound[] = u"tag feature not found (%s)";
// %.0lf allowed, %.0lf found
inline constexpr WChar kWriteTooBigKB[] =
    u"WARNING: this element is beyond the maximum allowed size.\n\nSize allowed: %.0lf KB\nSize found: %.0lf "
    u"KB.\n\nYou will need to edit this element manually to resize it.";
// %.0lf allowed, %.0lf found
inline constexpr WChar kWriteTooBigComponents[] =
    u"WARNING: this element is beyond the maximum allowed size.\n\nNumber of components allowed: %.0lf\nNumber "
    u"of components found: %.0lf.\n\nYou will need to edit this element manually to resize it.";
// %s the style name
inline constexpr WChar kWriteCustomStyle[] =
    u"WARNING: Could not set custom linestyle: '%s'.\nPlease check that the appropriate linestyle resources are "
    u"attached in this workspace.";
// %s the feature's design/model template list
inline constexpr WChar kWriteDesignModel[] =
    u"WARNING: This feature can only be written to a design/model matching the template string:\n'%s'.\n\nYou need "
    u"to either manually move the feature to this design/model, rename the current design/model to match this name, "
    u"or choose a different feature to change it to.";
inline constexpr WChar kWriteLinkageNoData[] = u"ERROR: Can't add element linkage, no user data defined.\n\nQuorvex can not fix this element, you will need to use the original tool to place it again.";
inline constexpr WChar kWriteLinkagePartial[] = u"ERROR: Can't add element linkage, this feature does not have the linkage fully defined.\n\nQuorvex can not fix this element, you will need to use the original tool to place it again.";
inline constexpr WChar kWriteNotRewritten[] = u"WARNING: The element could not be rewritten. Please ensure that the active design file is not opened as read-only.";
// %d the host's status
inline constexpr WChar kWriteLinkageFailed[] = u"ERROR: Couldn't attach element linkage data, error code: %d";
// %s operator, %.0lf required, %.0lf attached
inline constexpr WChar kWriteTagCount[] = u"This feature requires: %s %.0lf tag set(s).\nThere are %.0lf tag set(s) currently attached to this element.\n\n";
inline constexpr WChar kWriteTagsManually[] = u"Missing or extra tag sets need to be added or removed manually, as required.";
// %s the missing sets
inline constexpr WChar kWriteTagSetsMissing[] = u"This feature is missing the following required tag sets:\n'%s'.\n\n";
// %s Set, %s set, %s Tag, %s tag
inline constexpr WChar kWriteTagMissingLine[] = u"%s: '%s', %s: '%s'";
inline constexpr WChar kWriteTagSet[] = u"Set";
inline constexpr WChar kWriteTag[] = u"Tag";
// %s the lines
inline constexpr WChar kWriteTagsMissing[] = u"This feature is missing the following required tags:\n'%s'.\n\n";
inline constexpr WChar kWriteTagOptionsTitle[] = u"Tag Options";
inline constexpr WChar kWriteTagLibraryOnly[] = u"There are tags attached to the original cell library definition of the cell to replace. Do you wish to retain these tags for the replaced cell?";
inline constexpr WChar kWriteTagBoth[] = u"There are tags attached to both the instance of the cell to replace and also the original cell library definition. Which tags do you wish to retain for the replaced cell?";
inline constexpr WChar kWriteTagInstanceOnly[] = u"There are tags attached to the existing cell to replace. Do you wish to retain these tags for the replaced cell?";
inline constexpr WChar kWriteTagRetainLibrary[] = u"Retain original cell library tags";
inline constexpr WChar kWriteTagRetainInstance[] = u"Retain existing cell instance tags";
inline constexpr WChar kWriteTagDelete[] = u"Delete existing tags";
inline constexpr WChar kWriteTagCancelled[] = u"Updating of the tags on the current cell was cancelled.";
// %s the cell name
inline constexpr WChar kWriteCellNotFoundBrowse[] = u"WARNING: Couldn't find cell '%s' in any standard cell libraries.\n\nPress 'OK' to browse for it manually or 'Cancel' to choose another feature.";
// %s the cell name
inline constexpr WChar kWriteCellNotFound[] = u"ERROR: Couldn't find cell '%s'.\n\nCheck that the Workspace configuration variable $(MS_CELLLIST) has been defined correctly, and that this cell exists in one of the defined search libraries.";
// %s mode, %s cell, %s level, %d id, %s question
inline constexpr WChar kWriteCellLevels[] = u"WARNING: Could not set %s levels for cell '%s' on base level '%s' (ID = %d).\n\nThis probably means that one of the component levels does not exist.\n\n%s";
inline constexpr WChar kWriteCellContinue[] = u"Do you wish to continue?";
inline constexpr WChar kWriteRelative[] = u"relative";
inline constexpr WChar kWriteAbsolute[] = u"absolute";
inline constexpr WChar kWriteDataFieldTitle[] = u"Data Field Options";
// %d the old count
inline constexpr WChar kWriteDataFieldNone[] = u"WARNING: You are replacing a cell with %d Enter Data Fields with a cell that has none.\n\nHow do you wish to handle the existing Enter Data Fields?,";
// %d new count, %d old count
inline constexpr WChar kWriteDataFieldOther[] = u"WARNING: The cell you are replacing with has a different number of Enter Data Fields (%d) to the original cell (%d).\n\nHow do you wish to handle the existing Enter Data Fields?,";
inline constexpr WChar kWriteDataFieldCopy[] = u"Copy as many as possible to the new cell";
inline constexpr WChar kWriteDataFieldDrop[] = u"Drop the existing Enter Data Fields";
inline constexpr WChar kWriteDataFieldIgnore[] = u"Ignore the existing Enter Data Fields";
inline constexpr WChar kWriteDataFieldDropped[] = u"NOTE: Any non-blank Data Fields from the original cell will now be placed as separate text elements.\n\nThese elements can then be copy/pasted to the new cell's Data Fields as desired.";
// %d the field number
inline constexpr WChar kWriteDataFieldEnter[] = u"Enter String for Data Field: %d";
// %d the code
inline constexpr WChar kWriteInternalError[] = u"Unknown internal error code: %d";
// %s style, %s feature
inline constexpr WChar kWriteDimTextStyle[] = u"WARNING: text style '%s' is not defined in this model. The feature '%s' could not be applied.";
inline constexpr WChar kWriteDimScaleTitle[] = u"Dimension Scale";
inline constexpr WChar kWriteDimScaleQuestion[] = u"The existing dimension has a scale applied. Enter the scale for the new dimension.";
inline constexpr WChar kWriteDimScaleField[] = u"Scale Factor";
inline constexpr WChar kWriteDimScaleApply[] = u"Apply this scale";
inline constexpr WChar kWriteAborted[] = u"Change All operation aborted by user.";
// %s style, %s feature
inline constexpr WChar kWriteTextStyleMissing[] = u"WARNING: Text style '%s' is not defined in this model. The feature '%s' could not be applied.";
// %s font, %d group
inline constexpr WChar kWriteFontMissing[] = u"WARNING: Couldn't find a font named '%s' in font group %d.";
// %s the feature
inline constexpr WChar kWriteTagSymbology[] = u"Cannot conform tags to match symbology of feature:\n '%s'.\n\n";
inline constexpr WChar kWriteTagFeatureNotFound[] = u"The feature could not be found in the currently loaded feature tables.";
// %s cause, %d code
inline constexpr WChar kWriteInternal[] = u"Internal error in Quorvex caused by:\n%s\n\nError code: %d. Please report this to Norlith Software.";
inline constexpr WChar kWriteListModelCreate[] = u"ListModel create";
// %d row, %d column
inline constexpr WChar kWriteTagRowMissing[] = u"Mismatched Tag Not Found for row %d, col %d";
inline constexpr WChar kWriteRequiredType[] = u"Required Type";
inline constexpr WChar kWriteActualType[] = u"Actual Type";
inline constexpr WChar kWriteRequiredValue[] = u"Required Value";
inline constexpr WChar kWriteActualValue[] = u"Actual Value";
inline constexpr WChar kWriteRequiredDisplay[] = u"Required Display";
inline constexpr WChar kWriteActualDisplay[] = u"Actual Display";
inline constexpr WChar kWriteEditTagValues[] = u"Edit Tag Values";
// the five column titles
inline constexpr WChar kWriteTagColumns[] = u"%s, %s, %s, %s, %s";
inline constexpr WChar kWriteTagColumnSet[] = u"Tag Set";
inline constexpr WChar kWriteTagColumnTag[] = u"Tag";
inline constexpr WChar kWriteTagColumnType[] = u"Type";
inline constexpr WChar kWriteTagColumnValue[] = u"Match Tag Value";
inline constexpr WChar kWriteTagColumnDisplay[] = u"Display";
inline constexpr WChar kWriteTagValuesIntro[] = u"Enter the tag type, value and display status information below.\nRed fields represent values that require changing to meet the required standard.\nGreen fields represent fields that were automatically changed to the template value.";
inline constexpr WChar kWriteTagFirstError[] = u"The first error is shown below:";
// Tag Set, set, Tag, tag, required label and text, actual label and text
inline constexpr WChar kWriteTagErrorLines[] = u"\n\n%s: %s\n%s: %s\n%s: %s\n%s: %s";
inline constexpr WChar kWriteTagAborted[] = u"Tag modification aborted.";

}  // namespace symbText
