// symbMessages: the exact texts of the symbology engine, one table, so that code and tests name
// each text once.
#pragma once

#include "host/text/HostTypes.h"

enum SymbTextId : int {
  SYMBTEXT_LevelRangeTitle,
  SYMBTEXT_LevelRangeQuestion,   // %d characters of the range, %d the size
  SYMBTEXT_UseLevelNumbers,
  SYMBTEXT_UseLevelNames,
  SYMBTEXT_LevelRangeTruncated,  // %d characters of the range, %d the size
  SYMBTEXT_ColourBackground,     // colour 255 in colour ranges
  SYMBTEXT_AttribLength,         // %d feature length, %d element length
  SYMBTEXT_AttribEquals,         // %s the feature's bytes as printable text
  SYMBTEXT_AttribContains,
  SYMBTEXT_AttribStartsWith,
  SYMBTEXT_AttribEndsWith,
  SYMBTEXT_AttribEtc,            // follows feature bytes cut to 21 characters
  SYMBTEXT_TagValueMissing,      // %s set, %s tag
  SYMBTEXT_TagType,              // %s set, %s tag, %s the feature's type name
  SYMBTEXT_TagValue,             // %s set, %s tag
  SYMBTEXT_TagDisplay,           // %s set, %s tag, %s On or Off
  SYMBTEXT_On,
  SYMBTEXT_Off,
  SYMBTEXT_DontCheck,
  SYMBTEXT_TypeCharacter,
  SYMBTEXT_TypeInteger,
  SYMBTEXT_TypeReal,
  SYMBTEXT_TagListAll,
  SYMBTEXT_TagListNone,
  SYMBTEXT_ItemTypeMissing,      // %hs the name of the feature's first entry
  SYMBTEXT_ItemTypeValue,        // %hs name, %hs the element's value
  SYMBTEXT_MatchUnsupported,      // %d the element's host type
  SYMBTEXT_MatchLevel,            // %s the feature's level name
  SYMBTEXT_MatchValue,            // %s property name, %s the feature's value
  SYMBTEXT_MatchColour,
  SYMBTEXT_MatchWeight,
  SYMBTEXT_MatchStyle,
  SYMBTEXT_MatchTextColour,       // %s the feature's text colour
  SYMBTEXT_MatchTextWeight,       // %s the feature's text weight
  SYMBTEXT_MatchStyleScale,       // %.*f decimals and the element's scale
  SYMBTEXT_MatchDesignModel,      // %s the feature's list
  SYMBTEXT_MatchClass,            // %s the feature's class name
  SYMBTEXT_MatchSizeKB,           // %.0lf value, %.0lf maximum
  SYMBTEXT_MatchSizeComponents,   // %.0lf value, %.0lf maximum
  SYMBTEXT_MatchGraphicGroup,     // %d the feature's group
  SYMBTEXT_MatchNoAttribute,
  SYMBTEXT_MatchAttribute,        // %d the feature's attribute id
  SYMBTEXT_MatchTagSetCount,      // %d the feature's count
  SYMBTEXT_MatchTagSet,           // %s the element's set missing from the feature's list
  SYMBTEXT_MatchRequiredTag,      // %s set, %s tag
  SYMBTEXT_MatchAngleX,           // %.1f the feature's angle
  SYMBTEXT_MatchAngleY,
  SYMBTEXT_MatchAngleZ,
  SYMBTEXT_MatchCellNotShared,
  SYMBTEXT_MatchCellShared,
  SYMBTEXT_MatchNotClosed,
  SYMBTEXT_MatchFillType,         // %s "filled" or "none"
  SYMBTEXT_MatchFilled,
  SYMBTEXT_MatchNone,
  SYMBTEXT_MatchFillColour,       // %s the feature's fill colour
  SYMBTEXT_Match3DObject,
  SYMBTEXT_HatchRowSpacing,       // %s the element's value
  SYMBTEXT_HatchSpacing,
  SYMBTEXT_HatchColumnSpacing,
  SYMBTEXT_HatchCrossSpacing,
  SYMBTEXT_HatchAngle,            // %s the feature's angle
  SYMBTEXT_PatternCell,           // %s the feature's cell
  SYMBTEXT_PatternScale,          // %s the element's value
  SYMBTEXT_PatternColour,         // names for SYMBTEXT_MatchValue
  SYMBTEXT_PatternWeight,
  SYMBTEXT_PatternStyle,
  SYMBTEXT_CellName,              // %s the feature's pattern
  SYMBTEXT_CellIsGraphic,
  SYMBTEXT_CellIsPoint,
  SYMBTEXT_CellIsAnnotation,
  SYMBTEXT_CellNotAnnotation,
  SYMBTEXT_CellAnnotationScaleOn,
  SYMBTEXT_CellAnnotationScaleOff,
  SYMBTEXT_CellScaleX,            // %.2f the feature's scale
  SYMBTEXT_CellScaleY,
  SYMBTEXT_CellScaleZ,
  SYMBTEXT_CellNonProportional,   // %.2lf x %.2lf the element's scales
  SYMBTEXT_CellTagMissing,
  SYMBTEXT_CellTagDisallowed,
  SYMBTEXT_CellDataFields,        // name for SYMBTEXT_MatchValue
  SYMBTEXT_CellNotInLibrary,      // %s the library
  SYMBTEXT_CellLibraryNotFound,   // %s the library's file name
  SYMBTEXT_CellGeometry,
  SYMBTEXT_CellLevels,
  SYMBTEXT_CellLibraryNewer,      // %s the element's time
  SYMBTEXT_CellDataFieldCount,    // %d the element's count, %d the definition's
  SYMBTEXT_CellNotInStandard,
  SYMBTEXT_TextStyle,             // %s the feature's style or "none"
  SYMBTEXT_TextStyleNone,         // "none" for SYMBTEXT_TextStyle
  SYMBTEXT_TextFont,              // %s the feature's font
  SYMBTEXT_TextSpacing,           // %s the feature's spacing
  SYMBTEXT_TextSpacingType,       // %s the type name
  SYMBTEXT_TextWidth,             // %s the matcher's text
  SYMBTEXT_TextHeight,
  SYMBTEXT_TextNonProportional,
  SYMBTEXT_TextOverrideColourNone,
  SYMBTEXT_TextOverrideColour,    // %s the feature's colour
  SYMBTEXT_TextString,            // %s the element's string, 8 characters at most
  SYMBTEXT_TextStringCase,        // %s "UPPER-CASE" or "lower-case"
  SYMBTEXT_TextUpperCase,
  SYMBTEXT_TextLowerCase,
  SYMBTEXT_TextSlant,             // %.1lf the feature's slant
  SYMBTEXT_TextUpsideDown,        // %.0lf the angle
  SYMBTEXT_TextStyleReadError,
  SYMBTEXT_TextStyleOverride,     // %s the differing property groups, ", " between them
  SYMBTEXT_TextGroupUnderline,    // property-group names of SYMBTEXT_TextStyleOverride, in order
  SYMBTEXT_TextGroupOverline,
  SYMBTEXT_TextGroupJustification,
  SYMBTEXT_TextGroupCharSpacing,
  SYMBTEXT_TextGroupSlant,
  SYMBTEXT_TextGroupBold,
  SYMBTEXT_TextGroupFontStyle,
  SYMBTEXT_TextGroupLineSpacing,
  SYMBTEXT_TextGroupLineSpacingType,
  SYMBTEXT_TextGroupWidth,
  SYMBTEXT_TextGroupHeight,
  SYMBTEXT_TextGroupColour,
  SYMBTEXT_TextGroupFont,
  SYMBTEXT_TextGroupMisc,
  SYMBTEXT_DimStyle,
  SYMBTEXT_DimStyleNone,
  SYMBTEXT_DimAnnotationScale,
  SYMBTEXT_DimStackOffset,
  SYMBTEXT_DimExtensionLines,
  SYMBTEXT_DimOn,
  SYMBTEXT_DimOff,
  SYMBTEXT_DimExtensionColour,
  SYMBTEXT_DimExtensionWeight,
  SYMBTEXT_DimExtensionStyle,
  SYMBTEXT_DimExtensionOffset,
  SYMBTEXT_DimExtensionOverlap,
  SYMBTEXT_DimArrowhead,
  SYMBTEXT_DimOpen,
  SYMBTEXT_DimClosed,
  SYMBTEXT_DimFilled,
  SYMBTEXT_DimTerminatorWidth,
  SYMBTEXT_DimTerminatorHeight,
  SYMBTEXT_DimMinLeader,
  SYMBTEXT_DimTerminatorColour,
  SYMBTEXT_DimTerminatorWeight,
  SYMBTEXT_DimTerminatorStyle,
  SYMBTEXT_DimOrientation,
  SYMBTEXT_DimInLine,
  SYMBTEXT_DimAbove,
  SYMBTEXT_DimHorizontal,
  SYMBTEXT_DimCellScale,
  SYMBTEXT_DimSymbolCharacter,
  SYMBTEXT_DimSymbolFont,
  SYMBTEXT_DimSymbolCell,
  SYMBTEXT_DimSymbolKind,
  SYMBTEXT_DimKindDefault,
  SYMBTEXT_DimKindSymbol,
  SYMBTEXT_DimKindCell,
  SYMBTEXT_DimArrow,
  SYMBTEXT_DimOrigin,
  SYMBTEXT_DimStroke,
  SYMBTEXT_DimDot,
  SYMBTEXT_DimNote,
  SYMBTEXT_DimLocation,
  SYMBTEXT_DimOutside,
  SYMBTEXT_DimTopLeft,
  SYMBTEXT_DimJustification,
  SYMBTEXT_DimLeft,
  SYMBTEXT_DimCentreLeft,
  SYMBTEXT_DimCentreRight,
  SYMBTEXT_DimRight,
  SYMBTEXT_DimTextFrame,
  SYMBTEXT_DimFrameNone,
  SYMBTEXT_DimBox,
  SYMBTEXT_DimCapsule,
  SYMBTEXT_DimNotesTextFrame,
  SYMBTEXT_DimHorizMargin,
  SYMBTEXT_DimVertMargin,
  SYMBTEXT_DimFont,
  SYMBTEXT_DimTextStyle,
  SYMBTEXT_DimTextStyleNone,
  SYMBTEXT_DimTextColour,
  SYMBTEXT_DimTextWeight,
  SYMBTEXT_DimTextWidth,
  SYMBTEXT_DimTextHeight,
  SYMBTEXT_DimNonProportional,
  SYMBTEXT_DimScale,
  SYMBTEXT_TagSymbology,          // %s the texts of the tag's comparison
  SYMBTEXT_TagSymbologyMultiple,
  SYMBTEXT_TagFeatureNotFound,    // %s the feature's full name
  SYMBTEXT_WriteTooBigKB,         // %.0lf allowed, %.0lf found
  SYMBTEXT_WriteTooBigComponents, // %.0lf allowed, %.0lf found
  SYMBTEXT_WriteCustomStyle,      // %s the style name
  SYMBTEXT_WriteDesignModel,      // %s the feature's design/model template list
  SYMBTEXT_WriteLinkageNoData,
  SYMBTEXT_WriteLinkagePartial,
  SYMBTEXT_WriteNotRewritten,
  SYMBTEXT_WriteLinkageFailed,  // %d the host's status
  SYMBTEXT_WriteTagCount,  // %s operator, %.0lf required, %.0lf attached
  SYMBTEXT_WriteTagsManually,
  SYMBTEXT_WriteTagSetsMissing,  // %s the missing sets
  SYMBTEXT_WriteTagMissingLine,  // %s Set, %s set, %s Tag, %s tag
  SYMBTEXT_WriteTagSet,
  SYMBTEXT_WriteTag,
  SYMBTEXT_WriteTagsMissing,  // %s the lines
  SYMBTEXT_WriteTagOptionsTitle,
  SYMBTEXT_WriteTagLibraryOnly,
  SYMBTEXT_WriteTagBoth,
  SYMBTEXT_WriteTagInstanceOnly,
  SYMBTEXT_WriteTagRetainLibrary,
  SYMBTEXT_WriteTagRetainInstance,
  SYMBTEXT_WriteTagDelete,
  SYMBTEXT_WriteTagCancelled,
  SYMBTEXT_WriteCellNotFoundBrowse,  // %s the cell name
  SYMBTEXT_WriteCellNotFound,  // %s the cell name
  SYMBTEXT_WriteCellLevels,  // %s mode, %s cell, %s level, %d id, %s question
  SYMBTEXT_WriteCellContinue,
  SYMBTEXT_WriteRelative,
  SYMBTEXT_WriteAbsolute,
  SYMBTEXT_WriteDataFieldTitle,
  SYMBTEXT_WriteDataFieldNone,  // %d the old count
  SYMBTEXT_WriteDataFieldOther,  // %d new count, %d old count
  SYMBTEXT_WriteDataFieldCopy,
  SYMBTEXT_WriteDataFieldDrop,
  SYMBTEXT_WriteDataFieldIgnore,
  SYMBTEXT_WriteDataFieldDropped,
  SYMBTEXT_WriteDataFieldEnter,  // %d the field number
  SYMBTEXT_WriteInternalError,  // %d the code
  SYMBTEXT_WriteDimTextStyle,  // %s style, %s feature
  SYMBTEXT_WriteDimScaleTitle,
  SYMBTEXT_WriteDimScaleQuestion,
  SYMBTEXT_WriteDimScaleField,
  SYMBTEXT_WriteDimScaleApply,
  SYMBTEXT_WriteAborted,
  SYMBTEXT_WriteTextStyleMissing,  // %s style, %s feature
  SYMBTEXT_WriteFontMissing,  // %s font, %d group
  SYMBTEXT_WriteTagSymbology,  // %s the feature
  SYMBTEXT_WriteTagFeatureNotFound,
  SYMBTEXT_WriteInternal,  // %s cause, %d code
  SYMBTEXT_WriteListModelCreate,
  SYMBTEXT_WriteTagRowMissing,  // %d row, %d column
  SYMBTEXT_WriteRequiredType,
  SYMBTEXT_WriteActualType,
  SYMBTEXT_WriteRequiredValue,
  SYMBTEXT_WriteActualValue,
  SYMBTEXT_WriteRequiredDisplay,
  SYMBTEXT_WriteActualDisplay,
  SYMBTEXT_WriteEditTagValues,
  SYMBTEXT_WriteTagColumns,  // the five column titles
  SYMBTEXT_WriteTagColumnSet,
  SYMBTEXT_WriteTagColumnTag,
  SYMBTEXT_WriteTagColumnType,
  SYMBTEXT_WriteTagColumnValue,
  SYMBTEXT_WriteTagColumnDisplay,
  SYMBTEXT_WriteTagValuesIntro,
  SYMBTEXT_WriteTagFirstError,
  SYMBTEXT_WriteTagErrorLines,  // Tag Set, set, Tag, tag, required label and text, actual label and text
  SYMBTEXT_WriteTagAborted,
  SYMBTEXT_COUNT,
};

// The text of an id; an empty text for an unknown id.
WCharCP symbText(int id);
