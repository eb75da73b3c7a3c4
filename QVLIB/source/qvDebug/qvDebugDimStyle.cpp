// qvDebug: the dimension-style dump.
#include "qvDebug/qvDebug.h"

#include "qvDimStyle/qvDimStyle.h"
#include "host/text/HostStrings.h"
#include "platform/rt_number.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// One line of the dump: the property's name after "DIMSTYLE_PROP_" (group, name and type suffix),
// its number, and the separator when it is not its type's.
struct DumpLine {
  // Printed as it stands after the fixed prefix, giving for example
  // "DIMSTYLE_PROP_Text_Box_BOOLINT = 1". It is plain output text: nothing in the code derives the
  // type from its suffix or checks it against prop, so a new row has to spell both the same way.
  char const* name;
  // Selects everything but the printed name: the property type and with it the getter, the value
  // asked from the style, and the bit looked up in the mask.
  DimStyleProp prop;
  // Null for most rows, which then take the result of typeSeparator. Five rows set it: the style
  // description, the style name, the origin cell name and the tolerance accuracy use "= " where
  // their type has " = ", and the text style id uses " = " where other integers have "= ".
  // Programs that compare or parse dumps depend on these exact spaces.
  char const* separator = nullptr;
};

// The fixed order: the 118 booleans, then the 147 others, each half by group.
DumpLine const kLines[] = {
{"BallAndChain_IsActive_BOOLINT", DimStyleProp::BallAndChain_IsActive_BOOLINT},
    {"BallAndChain_ShowTextLeader_BOOLINT", DimStyleProp::BallAndChain_ShowTextLeader_BOOLINT},
    {"BallAndChain_NoDockOnDimLine_BOOLINT", DimStyleProp::BallAndChain_NoDockOnDimLine_BOOLINT},
    {"BallAndChain_UseElbowLength_BOOLINT", DimStyleProp::BallAndChain_UseElbowLength_BOOLINT},
    {"ExtensionLine_Join_BOOLINT", DimStyleProp::ExtensionLine_Join_BOOLINT},
    {"ExtensionLine_OverrideColor_BOOLINT", DimStyleProp::ExtensionLine_OverrideColor_BOOLINT},
    {"ExtensionLine_OverrideLineStyle_BOOLINT", DimStyleProp::ExtensionLine_OverrideLineStyle_BOOLINT},
    {"ExtensionLine_OverrideWeight_BOOLINT", DimStyleProp::ExtensionLine_OverrideWeight_BOOLINT},
    {"ExtensionLine_ShowAny_BOOLINT", DimStyleProp::ExtensionLine_ShowAny_BOOLINT},
    {"General_IgnoreLevelSymbology_BOOLINT", DimStyleProp::General_IgnoreLevelSymbology_BOOLINT},
    {"General_OverrideColor_BOOLINT", DimStyleProp::General_OverrideColor_BOOLINT},
    {"General_OverrideLineStyle_BOOLINT", DimStyleProp::General_OverrideLineStyle_BOOLINT},
    {"General_OverrideWeight_BOOLINT", DimStyleProp::General_OverrideWeight_BOOLINT},
    {"General_RelativeDimLine_BOOLINT", DimStyleProp::General_RelativeDimLine_BOOLINT},
    {"General_SuppressUnfitTerminators_BOOLINT", DimStyleProp::General_SuppressUnfitTerminators_BOOLINT},
    {"General_PushTextRight_BOOLINT", DimStyleProp::General_PushTextRight_BOOLINT},
    {"General_TightFitTextAbove_BOOLINT", DimStyleProp::General_TightFitTextAbove_BOOLINT},
    {"General_UseMinLeader_BOOLINT", DimStyleProp::General_UseMinLeader_BOOLINT},
    {"General_FitInclinedTextBox_BOOLINT", DimStyleProp::General_FitInclinedTextBox_BOOLINT},
    {"General_FrozenInSharedCell_BOOLINT", DimStyleProp::General_FrozenInSharedCell_BOOLINT},
    {"General_ExtendDimLineUnderText_BOOLINT", DimStyleProp::General_ExtendDimLineUnderText_BOOLINT},
    {"MLNote_ShowLeader_BOOLINT", DimStyleProp::MLNote_ShowLeader_BOOLINT},
    {"MLNote_LeaderType_BOOLINT", DimStyleProp::MLNote_LeaderType_BOOLINT},
    {"MLNote_ScaleFrame_BOOLINT", DimStyleProp::MLNote_ScaleFrame_BOOLINT},
    {"Placement_CompatibleV3_BOOLINT", DimStyleProp::Placement_CompatibleV3_BOOLINT},
    {"Placement_OverrideLevel_BOOLINT", DimStyleProp::Placement_OverrideLevel_BOOLINT},
    {"Placement_UseReferenceScale_BOOLINT", DimStyleProp::Placement_UseReferenceScale_BOOLINT},
    {"Placement_UseStyleAnnotationScale_BOOLINT", DimStyleProp::Placement_UseStyleAnnotationScale_BOOLINT},
    {"Terminator_NoLineThruArrow_BOOLINT", DimStyleProp::Terminator_NoLineThruArrow_BOOLINT},
    {"Terminator_NoLineThruDot_BOOLINT", DimStyleProp::Terminator_NoLineThruDot_BOOLINT},
    {"Terminator_NoLineThruOrigin_BOOLINT", DimStyleProp::Terminator_NoLineThruOrigin_BOOLINT},
    {"Terminator_NoLineThruStroke_BOOLINT", DimStyleProp::Terminator_NoLineThruStroke_BOOLINT},
    {"Terminator_OverrideColor_BOOLINT", DimStyleProp::Terminator_OverrideColor_BOOLINT},
    {"Terminator_OverrideLineStyle_BOOLINT", DimStyleProp::Terminator_OverrideLineStyle_BOOLINT},
    {"Terminator_OverrideWeight_BOOLINT", DimStyleProp::Terminator_OverrideWeight_BOOLINT},
    {"Terminator_UniformCellScale_BOOLINT", DimStyleProp::Terminator_UniformCellScale_BOOLINT},
    {"Terminator_DimLineThruArrow_BOOLINT", DimStyleProp::Terminator_DimLineThruArrow_BOOLINT},
    {"Terminator_DimLineThruDot_BOOLINT", DimStyleProp::Terminator_DimLineThruDot_BOOLINT},
    {"Terminator_DimLineThruOrigin_BOOLINT", DimStyleProp::Terminator_DimLineThruOrigin_BOOLINT},
    {"Terminator_DimLineThruStroke_BOOLINT", DimStyleProp::Terminator_DimLineThruStroke_BOOLINT},
    {"Terminator_SuppressLargeTerminator_BOOLINT", DimStyleProp::Terminator_SuppressLargeTerminator_BOOLINT},
    {"Text_Horizontal_BOOLINT", DimStyleProp::Text_Horizontal_BOOLINT},
    {"Text_AutoLift_BOOLINT", DimStyleProp::Text_AutoLift_BOOLINT},
    {"Text_LeadingZero_BOOLINT", DimStyleProp::Text_LeadingZero_BOOLINT},
    {"Text_Box_BOOLINT", DimStyleProp::Text_Box_BOOLINT},
    {"Text_Capsule_BOOLINT", DimStyleProp::Text_Capsule_BOOLINT},
    {"Text_DecimalComma_BOOLINT", DimStyleProp::Text_DecimalComma_BOOLINT},
    {"Text_Embed_BOOLINT", DimStyleProp::Text_Embed_BOOLINT},
    {"Text_Font_BOOLINT", DimStyleProp::Text_Font_BOOLINT},
    {"Text_OmitLeadingDelimiter_BOOLINT", DimStyleProp::Text_OmitLeadingDelimiter_BOOLINT},
    {"Text_OverrideColor_BOOLINT", DimStyleProp::Text_OverrideColor_BOOLINT},
    {"Text_OverrideHeight_BOOLINT", DimStyleProp::Text_OverrideHeight_BOOLINT},
    {"Text_OverrideWeight_BOOLINT", DimStyleProp::Text_OverrideWeight_BOOLINT},
    {"Text_OverrideWidth_BOOLINT", DimStyleProp::Text_OverrideWidth_BOOLINT},
    {"Text_SecLeadingZero_BOOLINT", DimStyleProp::Text_SecLeadingZero_BOOLINT},
    {"Text_ShowSecondary_BOOLINT", DimStyleProp::Text_ShowSecondary_BOOLINT},
    {"Text_Underline_BOOLINT", DimStyleProp::Text_Underline_BOOLINT},
    {"Text_OverrideStackedFractions_BOOLINT", DimStyleProp::Text_OverrideStackedFractions_BOOLINT},
    {"Text_StackedFractions_BOOLINT", DimStyleProp::Text_StackedFractions_BOOLINT},
    {"Text_OverrideUnderline_BOOLINT", DimStyleProp::Text_OverrideUnderline_BOOLINT},
    {"Tolerance_Mode_BOOLINT", DimStyleProp::Tolerance_Mode_BOOLINT},
    {"Tolerance_Show_BOOLINT", DimStyleProp::Tolerance_Show_BOOLINT},
    {"Tolerance_StackEqual_BOOLINT", DimStyleProp::Tolerance_StackEqual_BOOLINT},
    {"Tolerance_ShowSignForZero_BOOLINT", DimStyleProp::Tolerance_ShowSignForZero_BOOLINT},
    {"Value_AltIsActive_BOOLINT", DimStyleProp::Value_AltIsActive_BOOLINT},
    {"Value_AltSecIsActive_BOOLINT", DimStyleProp::Value_AltSecIsActive_BOOLINT},
    {"Value_AltSecShowDelimiter_BOOLINT", DimStyleProp::Value_AltSecShowDelimiter_BOOLINT},
    {"Value_AltSecShowMasterUnit_BOOLINT", DimStyleProp::Value_AltSecShowMasterUnit_BOOLINT},
    {"Value_AltSecShowSubUnit_BOOLINT", DimStyleProp::Value_AltSecShowSubUnit_BOOLINT},
    {"Value_AltSecShowUnitLabel_BOOLINT", DimStyleProp::Value_AltSecShowUnitLabel_BOOLINT},
    {"Value_AltSecShowWhenThresholdEqual_BOOLINT", DimStyleProp::Value_AltSecShowWhenThresholdEqual_BOOLINT},
    {"Value_AltSecShowWhenThresholdLess_BOOLINT", DimStyleProp::Value_AltSecShowWhenThresholdLess_BOOLINT},
    {"Value_AltSecShowZeroMasterUnit_BOOLINT", DimStyleProp::Value_AltSecShowZeroMasterUnit_BOOLINT},
    {"Value_AltShowDelimiter_BOOLINT", DimStyleProp::Value_AltShowDelimiter_BOOLINT},
    {"Value_AltShowMasterUnit_BOOLINT", DimStyleProp::Value_AltShowMasterUnit_BOOLINT},
    {"Value_AltShowSubUnit_BOOLINT", DimStyleProp::Value_AltShowSubUnit_BOOLINT},
    {"Value_AltShowUnitLabel_BOOLINT", DimStyleProp::Value_AltShowUnitLabel_BOOLINT},
    {"Value_AltShowWhenThresholdEqual_BOOLINT", DimStyleProp::Value_AltShowWhenThresholdEqual_BOOLINT},
    {"Value_AltShowWhenThresholdLess_BOOLINT", DimStyleProp::Value_AltShowWhenThresholdLess_BOOLINT},
    {"Value_AltShowZeroMasterUnit_BOOLINT", DimStyleProp::Value_AltShowZeroMasterUnit_BOOLINT},
    {"Value_AngleLeadingZero_BOOLINT", DimStyleProp::Value_AngleLeadingZero_BOOLINT},
    {"Value_AngleMeasure_BOOLINT", DimStyleProp::Value_AngleMeasure_BOOLINT},
    {"Value_AngleTrailingZeros_BOOLINT", DimStyleProp::Value_AngleTrailingZeros_BOOLINT},
    {"Value_RoundLSD_BOOLINT", DimStyleProp::Value_RoundLSD_BOOLINT},
    {"Value_SecShowDelimiter_BOOLINT", DimStyleProp::Value_SecShowDelimiter_BOOLINT},
    {"Value_SecShowMasterUnit_BOOLINT", DimStyleProp::Value_SecShowMasterUnit_BOOLINT},
    {"Value_SecShowSubUnit_BOOLINT", DimStyleProp::Value_SecShowSubUnit_BOOLINT},
    {"Value_SecShowTrailingZeros_BOOLINT", DimStyleProp::Value_SecShowTrailingZeros_BOOLINT},
    {"Value_SecShowUnitLabel_BOOLINT", DimStyleProp::Value_SecShowUnitLabel_BOOLINT},
    {"Value_SecShowZeroMasterUnit_BOOLINT", DimStyleProp::Value_SecShowZeroMasterUnit_BOOLINT},
    {"Value_ShowDelimiter_BOOLINT", DimStyleProp::Value_ShowDelimiter_BOOLINT},
    {"Value_ShowMasterUnit_BOOLINT", DimStyleProp::Value_ShowMasterUnit_BOOLINT},
    {"Value_ShowSubUnit_BOOLINT", DimStyleProp::Value_ShowSubUnit_BOOLINT},
    {"Value_ShowTrailingZeros_BOOLINT", DimStyleProp::Value_ShowTrailingZeros_BOOLINT},
    {"Value_ShowUnitLabel_BOOLINT", DimStyleProp::Value_ShowUnitLabel_BOOLINT},
    {"Value_ShowZeroMasterUnit_BOOLINT", DimStyleProp::Value_ShowZeroMasterUnit_BOOLINT},
    {"Value_NoReduceFraction_BOOLINT", DimStyleProp::Value_NoReduceFraction_BOOLINT},
    {"Value_NoReduceAltFraction_BOOLINT", DimStyleProp::Value_NoReduceAltFraction_BOOLINT},
    {"Value_NoReduceTolFraction_BOOLINT", DimStyleProp::Value_NoReduceTolFraction_BOOLINT},
    {"Value_ThousandsSeparator_BOOLINT", DimStyleProp::Value_ThousandsSeparator_BOOLINT},
    {"Value_ThousandsSpace_BOOLINT", DimStyleProp::Value_ThousandsSpace_BOOLINT},
    {"Value_UseWorkingUnits_BOOLINT", DimStyleProp::Value_UseWorkingUnits_BOOLINT},
    {"Value_OrdDecrementReverse_BOOLINT", DimStyleProp::Value_OrdDecrementReverse_BOOLINT},
    {"Value_OrdUseDatumValue_BOOLINT", DimStyleProp::Value_OrdUseDatumValue_BOOLINT},
    {"Value_LabelLineSuppressAngle_BOOLINT", DimStyleProp::Value_LabelLineSuppressAngle_BOOLINT},
    {"Value_LabelLineSuppressLength_BOOLINT", DimStyleProp::Value_LabelLineSuppressLength_BOOLINT},
    {"Value_LabelLineInvertLabels_BOOLINT", DimStyleProp::Value_LabelLineInvertLabels_BOOLINT},
    {"Value_NoReduceSecFraction_BOOLINT", DimStyleProp::Value_NoReduceSecFraction_BOOLINT},
    {"Value_NoReduceAltSecFraction_BOOLINT", DimStyleProp::Value_NoReduceAltSecFraction_BOOLINT},
    {"Value_NoReduceTolSecFraction_BOOLINT", DimStyleProp::Value_NoReduceTolSecFraction_BOOLINT},
    {"Value_LabelLineAdjacentLabels_BOOLINT", DimStyleProp::Value_LabelLineAdjacentLabels_BOOLINT},
    {"Value_OrdFreeLocation_BOOLINT", DimStyleProp::Value_OrdFreeLocation_BOOLINT},
    {"Value_ShowZeroSubUnit_BOOLINT", DimStyleProp::Value_ShowZeroSubUnit_BOOLINT},
    {"Value_AltShowZeroSubUnit_BOOLINT", DimStyleProp::Value_AltShowZeroSubUnit_BOOLINT},
    {"Value_SecShowZeroSubUnit_BOOLINT", DimStyleProp::Value_SecShowZeroSubUnit_BOOLINT},
    {"Value_AltSecShowZeroSubUnit_BOOLINT", DimStyleProp::Value_AltSecShowZeroSubUnit_BOOLINT},
    {"Value_SpaceAfterNonStackedFraction_BOOLINT", DimStyleProp::Value_SpaceAfterNonStackedFraction_BOOLINT},
    {"Value_SuperscriptLSD_BOOLINT", DimStyleProp::Value_SuperscriptLSD_BOOLINT},
    {"BallAndChain_Alignment_INTEGER", DimStyleProp::BallAndChain_Alignment_INTEGER},
    {"BallAndChain_ChainTerminator_INTEGER", DimStyleProp::BallAndChain_ChainTerminator_INTEGER},
    {"BallAndChain_ChainType_INTEGER", DimStyleProp::BallAndChain_ChainType_INTEGER},
    {"BallAndChain_ElbowLength_DOUBLE", DimStyleProp::BallAndChain_ElbowLength_DOUBLE},
    {"MLNote_ElbowLength_DOUBLE", DimStyleProp::MLNote_ElbowLength_DOUBLE},
    {"BallAndChain_Mode_INTEGER", DimStyleProp::BallAndChain_Mode_INTEGER},
    {"ExtensionLine_Color_COLOR", DimStyleProp::ExtensionLine_Color_COLOR},
    {"ExtensionLine_Extend_DOUBLE", DimStyleProp::ExtensionLine_Extend_DOUBLE},
    {"ExtensionLine_Left_TEMPLATEFLAG", DimStyleProp::ExtensionLine_Left_TEMPLATEFLAG},
    {"ExtensionLine_LineStyle_LINESTYLE", DimStyleProp::ExtensionLine_LineStyle_LINESTYLE},
    {"ExtensionLine_Offset_DOUBLE", DimStyleProp::ExtensionLine_Offset_DOUBLE},
    {"ExtensionLine_Right_TEMPLATEFLAG", DimStyleProp::ExtensionLine_Right_TEMPLATEFLAG},
    {"ExtensionLine_AngleChordAlign_TEMPLATEFLAG", DimStyleProp::ExtensionLine_AngleChordAlign_TEMPLATEFLAG},
    {"General_Alignment_INTEGER", DimStyleProp::General_Alignment_INTEGER},
    {"General_CenterMarkSize_DISTANCE", DimStyleProp::General_CenterMarkSize_DISTANCE},
    {"General_Color_COLOR", DimStyleProp::General_Color_COLOR},
    {"General_DimensionScale_DOUBLE", DimStyleProp::General_DimensionScale_DOUBLE},
    {"General_DimStyleDescription_MSWCHAR", DimStyleProp::General_DimStyleDescription_MSWCHAR, "= "},
    {"General_DimStyleName_MSWCHAR", DimStyleProp::General_DimStyleName_MSWCHAR, "= "},
    {"General_Font_FONT", DimStyleProp::General_Font_FONT},
    {"General_LineStyle_LINESTYLE", DimStyleProp::General_LineStyle_LINESTYLE},
    {"General_RadialMode_INTEGER", DimStyleProp::General_RadialMode_INTEGER},
    {"General_ShowCenterMark_TEMPLATEFLAG", DimStyleProp::General_ShowCenterMark_TEMPLATEFLAG},
    {"General_Stacked_TEMPLATEFLAG", DimStyleProp::General_Stacked_TEMPLATEFLAG},
    {"ExtensionLine_Weight_WEIGHT", DimStyleProp::ExtensionLine_Weight_WEIGHT},
    {"General_StackOffset_DISTANCE", DimStyleProp::General_StackOffset_DISTANCE},
    {"General_Weight_WEIGHT", DimStyleProp::General_Weight_WEIGHT},
    {"General_FitOption_INTEGER", DimStyleProp::General_FitOption_INTEGER},
    {"MLNote_FrameType_INTEGER", DimStyleProp::MLNote_FrameType_INTEGER},
    {"MLNote_Justification_INTEGER", DimStyleProp::MLNote_Justification_INTEGER},
    {"MLNote_VerticalJustification_INTEGER", DimStyleProp::MLNote_VerticalJustification_INTEGER},
    {"MLNote_TextRotation_INTEGER", DimStyleProp::MLNote_TextRotation_INTEGER},
    {"MLNote_HorAttachment_INTEGER", DimStyleProp::MLNote_HorAttachment_INTEGER},
    {"MLNote_VerLeftAttachment_INTEGER", DimStyleProp::MLNote_VerLeftAttachment_INTEGER},
    {"MLNote_VerRightAttachment_INTEGER", DimStyleProp::MLNote_VerRightAttachment_INTEGER},
    {"MLNote_LeftMargin_DOUBLE", DimStyleProp::MLNote_LeftMargin_DOUBLE},
    {"MLNote_LowerMargin_DOUBLE", DimStyleProp::MLNote_LowerMargin_DOUBLE},
    {"MLNote_FrameScale_DOUBLE", DimStyleProp::MLNote_FrameScale_DOUBLE},
    {"Placement_Level_LEVEL", DimStyleProp::Placement_Level_LEVEL},
    {"Placement_TextPosition_INTEGER", DimStyleProp::Placement_TextPosition_INTEGER},
    {"Placement_AnnotationScale_DOUBLE", DimStyleProp::Placement_AnnotationScale_DOUBLE},
    {"Symbol_DiameterChar_CHAR", DimStyleProp::Symbol_DiameterChar_CHAR},
    {"Symbol_DiameterFont_FONT", DimStyleProp::Symbol_DiameterFont_FONT},
    {"Symbol_DiameterType_INTEGER", DimStyleProp::Symbol_DiameterType_INTEGER},
    {"Symbol_LowerPrefixChar_CHAR", DimStyleProp::Symbol_LowerPrefixChar_CHAR},
    {"Symbol_LowerSuffixChar_CHAR", DimStyleProp::Symbol_LowerSuffixChar_CHAR},
    {"Symbol_MainPrefixChar_CHAR", DimStyleProp::Symbol_MainPrefixChar_CHAR},
    {"Symbol_MainSuffixChar_CHAR", DimStyleProp::Symbol_MainSuffixChar_CHAR},
    {"Symbol_PlusMinusChar_CHAR", DimStyleProp::Symbol_PlusMinusChar_CHAR},
    {"Symbol_PlusMinusType_INTEGER", DimStyleProp::Symbol_PlusMinusType_INTEGER},
    {"Symbol_Prefix_TEMPLATEFLAG", DimStyleProp::Symbol_Prefix_TEMPLATEFLAG},
    {"Symbol_PrefixCellName_MSWCHAR", DimStyleProp::Symbol_PrefixCellName_MSWCHAR},
    {"Symbol_PrefixChar_CHAR", DimStyleProp::Symbol_PrefixChar_CHAR},
    {"Symbol_PrefixFont_FONT", DimStyleProp::Symbol_PrefixFont_FONT},
    {"Symbol_PrefixType_INTEGER", DimStyleProp::Symbol_PrefixType_INTEGER},
    {"Symbol_Suffix_TEMPLATEFLAG", DimStyleProp::Symbol_Suffix_TEMPLATEFLAG},
    {"Symbol_SuffixCellName_MSWCHAR", DimStyleProp::Symbol_SuffixCellName_MSWCHAR},
    {"Symbol_SuffixChar_CHAR", DimStyleProp::Symbol_SuffixChar_CHAR},
    {"Symbol_SuffixFont_FONT", DimStyleProp::Symbol_SuffixFont_FONT},
    {"Symbol_SuffixType_INTEGER", DimStyleProp::Symbol_SuffixType_INTEGER},
    {"Symbol_TolPrefixChar_CHAR", DimStyleProp::Symbol_TolPrefixChar_CHAR},
    {"Symbol_TolSuffixChar_CHAR", DimStyleProp::Symbol_TolSuffixChar_CHAR},
    {"Symbol_UpperPrefixChar_CHAR", DimStyleProp::Symbol_UpperPrefixChar_CHAR},
    {"Symbol_UpperSuffixChar_CHAR", DimStyleProp::Symbol_UpperSuffixChar_CHAR},
    {"Terminator_ArrowCellName_MSWCHAR", DimStyleProp::Terminator_ArrowCellName_MSWCHAR},
    {"Terminator_ArrowChar_CHAR", DimStyleProp::Terminator_ArrowChar_CHAR},
    {"Terminator_ArrowFont_FONT", DimStyleProp::Terminator_ArrowFont_FONT},
    {"Terminator_ArrowType_INTEGER", DimStyleProp::Terminator_ArrowType_INTEGER},
    {"Terminator_Color_COLOR", DimStyleProp::Terminator_Color_COLOR},
    {"Terminator_DotCellName_MSWCHAR", DimStyleProp::Terminator_DotCellName_MSWCHAR},
    {"Terminator_DotChar_CHAR", DimStyleProp::Terminator_DotChar_CHAR},
    {"Terminator_DotFont_FONT", DimStyleProp::Terminator_DotFont_FONT},
    {"Terminator_DotType_INTEGER", DimStyleProp::Terminator_DotType_INTEGER},
    {"Terminator_First_TEMPLATEFLAG", DimStyleProp::Terminator_First_TEMPLATEFLAG},
    {"Terminator_Height_DOUBLE", DimStyleProp::Terminator_Height_DOUBLE},
    {"Terminator_Joint_TEMPLATEFLAG", DimStyleProp::Terminator_Joint_TEMPLATEFLAG},
    {"Terminator_Left_TEMPLATEFLAG", DimStyleProp::Terminator_Left_TEMPLATEFLAG},
    {"Terminator_LineStyle_LINESTYLE", DimStyleProp::Terminator_LineStyle_LINESTYLE},
    {"Terminator_MinLeader_DOUBLE", DimStyleProp::Terminator_MinLeader_DOUBLE},
    {"Terminator_Mode_INTEGER", DimStyleProp::Terminator_Mode_INTEGER},
    {"Terminator_OriginCellName_MSWCHAR", DimStyleProp::Terminator_OriginCellName_MSWCHAR, "= "},
    {"Terminator_OriginChar_CHAR", DimStyleProp::Terminator_OriginChar_CHAR},
    {"Terminator_OriginFont_FONT", DimStyleProp::Terminator_OriginFont_FONT},
    {"Terminator_OriginType_INTEGER", DimStyleProp::Terminator_OriginType_INTEGER},
    {"Terminator_Right_TEMPLATEFLAG", DimStyleProp::Terminator_Right_TEMPLATEFLAG},
    {"Terminator_Arrowhead_INTEGER", DimStyleProp::Terminator_Arrowhead_INTEGER},
    {"Terminator_StrokeCellName_MSWCHAR", DimStyleProp::Terminator_StrokeCellName_MSWCHAR},
    {"Terminator_StrokeChar_CHAR", DimStyleProp::Terminator_StrokeChar_CHAR},
    {"Terminator_StrokeFont_FONT", DimStyleProp::Terminator_StrokeFont_FONT},
    {"Terminator_StrokeType_INTEGER", DimStyleProp::Terminator_StrokeType_INTEGER},
    {"Terminator_Weight_WEIGHT", DimStyleProp::Terminator_Weight_WEIGHT},
    {"Terminator_Width_DOUBLE", DimStyleProp::Terminator_Width_DOUBLE},
    {"Terminator_Note_INTEGER", DimStyleProp::Terminator_Note_INTEGER},
    {"Terminator_NoteType_INTEGER", DimStyleProp::Terminator_NoteType_INTEGER},
    {"Terminator_NoteCellName_MSWCHAR", DimStyleProp::Terminator_NoteCellName_MSWCHAR},
    {"Terminator_NoteChar_CHAR", DimStyleProp::Terminator_NoteChar_CHAR},
    {"Terminator_NoteFont_FONT", DimStyleProp::Terminator_NoteFont_FONT},
    {"Text_ArcLengthSymbol_TEMPLATEFLAG", DimStyleProp::Text_ArcLengthSymbol_TEMPLATEFLAG},
    {"Text_Color_COLOR", DimStyleProp::Text_Color_COLOR},
    {"Text_Height_DISTANCE", DimStyleProp::Text_Height_DISTANCE},
    {"Text_HorizontalMargin_DOUBLE", DimStyleProp::Text_HorizontalMargin_DOUBLE},
    {"Text_Justification_INTEGER", DimStyleProp::Text_Justification_INTEGER},
    {"Text_NoFitVertical_TEMPLATEFLAG", DimStyleProp::Text_NoFitVertical_TEMPLATEFLAG},
    {"Text_Vertical_TEMPLATEFLAG", DimStyleProp::Text_Vertical_TEMPLATEFLAG},
    {"Text_VerticalMargin_DOUBLE", DimStyleProp::Text_VerticalMargin_DOUBLE},
    {"Text_Weight_WEIGHT", DimStyleProp::Text_Weight_WEIGHT},
    {"Text_Width_DISTANCE", DimStyleProp::Text_Width_DISTANCE},
    {"Text_TextStyleID_INTEGER", DimStyleProp::Text_TextStyleID_INTEGER, " = "},
    {"Text_StackedFractionAlignment_INTEGER", DimStyleProp::Text_StackedFractionAlignment_INTEGER},
    {"Text_StackedFractionType_INTEGER", DimStyleProp::Text_StackedFractionType_INTEGER},
    {"Text_StackedFractionScale_DOUBLE", DimStyleProp::Text_StackedFractionScale_DOUBLE},
    {"Text_Location_INTEGER", DimStyleProp::Text_Location_INTEGER},
    {"Text_FrameType_INTEGER", DimStyleProp::Text_FrameType_INTEGER},
    {"Text_InlineTextLift_DOUBLE", DimStyleProp::Text_InlineTextLift_DOUBLE},
    {"Text_SuperscriptMode_INTEGER", DimStyleProp::Text_SuperscriptMode_INTEGER},
    {"Tolerance_LowerValue_DISTANCE", DimStyleProp::Tolerance_LowerValue_DISTANCE},
    {"Tolerance_TextHorizontalMargin_DOUBLE", DimStyleProp::Tolerance_TextHorizontalMargin_DOUBLE},
    {"Tolerance_TextScale_DOUBLE", DimStyleProp::Tolerance_TextScale_DOUBLE},
    {"Tolerance_TextVerticalMargin_DOUBLE", DimStyleProp::Tolerance_TextVerticalMargin_DOUBLE},
    {"Tolerance_TextVerticalSeparation_DOUBLE", DimStyleProp::Tolerance_TextVerticalSeparation_DOUBLE},
    {"Tolerance_UpperValue_DISTANCE", DimStyleProp::Tolerance_UpperValue_DISTANCE},
    {"Tolerance_Accuracy_ACCURACY", DimStyleProp::Tolerance_Accuracy_ACCURACY, "= "},
    {"Tolerance_SecAccuracy_ACCURACY", DimStyleProp::Tolerance_SecAccuracy_ACCURACY},
    {"Value_Accuracy_ACCURACY", DimStyleProp::Value_Accuracy_ACCURACY},
    {"Value_AltAccuracy_ACCURACY", DimStyleProp::Value_AltAccuracy_ACCURACY},
    {"Value_AltSecAccuracy_ACCURACY", DimStyleProp::Value_AltSecAccuracy_ACCURACY},
    {"Value_AltSecThreshold_DISTANCE", DimStyleProp::Value_AltSecThreshold_DISTANCE},
    {"Value_AltThreshold_DISTANCE", DimStyleProp::Value_AltThreshold_DISTANCE},
    {"Value_AngleFormat_INTEGER", DimStyleProp::Value_AngleFormat_INTEGER},
    {"Value_AnglePrecision_INTEGER", DimStyleProp::Value_AnglePrecision_INTEGER},
    {"Value_SecAccuracy_ACCURACY", DimStyleProp::Value_SecAccuracy_ACCURACY},
    {"Value_UnitLabelMaster_MSWCHAR", DimStyleProp::Value_UnitLabelMaster_MSWCHAR},
    {"Value_UnitLabelSecMaster_MSWCHAR", DimStyleProp::Value_UnitLabelSecMaster_MSWCHAR},
    {"Value_UnitLabelSecSub_MSWCHAR", DimStyleProp::Value_UnitLabelSecSub_MSWCHAR},
    {"Value_UnitLabelSub_MSWCHAR", DimStyleProp::Value_UnitLabelSub_MSWCHAR},
    {"Value_OrdDatumValue_DISTANCE", DimStyleProp::Value_OrdDatumValue_DISTANCE},
    {"Value_Format_INTEGER", DimStyleProp::Value_Format_INTEGER},
    {"Value_AltFormat_INTEGER", DimStyleProp::Value_AltFormat_INTEGER},
    {"Value_SecFormat_INTEGER", DimStyleProp::Value_SecFormat_INTEGER},
    {"Value_AltSecFormat_INTEGER", DimStyleProp::Value_AltSecFormat_INTEGER},
    {"Value_AltThresholdComparison_INTEGER", DimStyleProp::Value_AltThresholdComparison_INTEGER},
    {"Value_AltSecThresholdComparison_INTEGER", DimStyleProp::Value_AltSecThresholdComparison_INTEGER},
    {"Value_ThousandsOpts_INTEGER", DimStyleProp::Value_ThousandsOpts_INTEGER},
    {"Value_LabelLineFormat_INTEGER", DimStyleProp::Value_LabelLineFormat_INTEGER},
    {"Value_DMSPrecisionMode_INTEGER", DimStyleProp::Value_DMSPrecisionMode_INTEGER},
    {"Value_RoundOff_DOUBLE", DimStyleProp::Value_RoundOff_DOUBLE},
    {"Value_SecRoundOff_DOUBLE", DimStyleProp::Value_SecRoundOff_DOUBLE},
};
// Ties the table to the 265 lines promised in the header, 118 booleans and 147 others. It checks
// the number of rows only: a property listed twice in place of another one still compiles, and so
// does a changed order, which would move lines in the dump.
static_assert(sizeof(kLines) / sizeof(kLines[0]) == 265);

// The two forms differ in the space before the equals sign. An integer row reads
// "DIMSTYLE_PROP_General_Alignment_INTEGER= 2", a boolean row "DIMSTYLE_PROP_Text_Box_BOOLINT =
// 1". The result is a string literal, so the caller may keep the pointer and has nothing to free.
char const* typeSeparator(DimStylePropType type) {
  switch (type) {
    // The four types listed here share the form without a leading space; the labels fall through
    // to the one return.
    case DimStylePropType::Integer:
    case DimStylePropType::LineStyle:
    case DimStylePropType::Double:
    case DimStylePropType::Distance: return "= ";
    // Covers the booleans, accuracies, colors, weights, fonts, template flags, characters, texts
    // and levels. A type unknown to this function also lands here, which does no harm since
    // writeLine prints nothing for a type it does not know.
    default: return " = ";
  }
}

// Reads the property and writes its value; false (nothing written) when the style cannot give it.
// `open` and `close` are the marks; the level line never carries them.
bool writeLine(FILE* out, DumpLine const& line, DimStylePropType type, DimensionStyleP style, DimensionType dimType,
               DgnModelP model, char const* open, char const* close) {
  // The separator of the row wins over that of the type. Text_TextStyleID_INTEGER, for example, is
  // an integer and would get "= ", but its row asks for " = ".
  char const* sep = line.separator ? line.separator : typeSeparator(type);
  // Every case follows the same order: read into a local, return false on a status other than 0,
  // and only then print. Keeping the single fprintf after the check is what guarantees that a
  // failed property leaves no half-written line.
  switch (type) {
    case DimStylePropType::BoolInt: {
      bool v = false;
      // The getters return a status, not the value, so a result other than 0 means failure and the
      // local must not be printed.
      if (qvDimStyle_getBoolIntProp(style, &v, line.prop)) return false;
      // The marks enclose the value alone, behind the separator: a true boolean whose mask bit is
      // set ends in " = (1)", an unmarked one in " = 1". Unmarked lines get two empty strings, so
      // one format serves both.
      fprintf(out, "DIMSTYLE_PROP_%s%s%s%d%s\n", line.name, sep, open, v ? 1 : 0, close);
      return true;
    }
    case DimStylePropType::Integer:
    case DimStylePropType::LineStyle: {
      // Integers and line styles are both signed 32-bit values, so they share the variable and the
      // print call and differ only in the getter.
      Int32 v = 0;
      // The type decides between the two getters. Only the two types of the case labels can arrive
      // here, so whatever is not an integer is a line style.
      int s = type == DimStylePropType::Integer ? qvDimStyle_getIntegerProp(style, &v, line.prop)
                                                : qvDimStyle_getLineStyleProp(style, &v, line.prop);
      if (s) return false;
      // Printed with a sign, so a negative value stays readable as such: a line style of -1 gives
      // "= -1", or "= (-1)" when marked.
      fprintf(out, "DIMSTYLE_PROP_%s%s%s%d%s\n", line.name, sep, open, v, close);
      return true;
    }
    case DimStylePropType::Accuracy: {
      // Accuracies are single bytes, so this case cannot share the variable of the integers: the
      // getter takes a pointer to a UInt8.
      UInt8 v = 0;
      if (qvDimStyle_getAccuracyProp(style, &v, line.prop)) return false;
      // The value is printed as a number from 0 to 255. The two tolerance accuracies differ in
      // their separator: Tolerance_Accuracy_ACCURACY has "= " from its row, while
      // Tolerance_SecAccuracy_ACCURACY takes " = " from its type.
      fprintf(out, "DIMSTYLE_PROP_%s%s%s%d%s\n", line.name, sep, open, int(v), close);
      return true;
    }
    case DimStylePropType::Color:
    case DimStylePropType::Weight:
    case DimStylePropType::Font: {
      // Colors, weights and fonts have unsigned 32-bit values in common, so one variable and one
      // format do for all three.
      UInt32 v = 0;
      // The font getter is the last branch and has no test of its own. Another type added to the
      // case labels above needs its own branch here, or it would be read as a font.
      int s = type == DimStylePropType::Color    ? qvDimStyle_getColorProp(style, &v, line.prop)
              : type == DimStylePropType::Weight ? qvDimStyle_getWeightProp(style, &v, line.prop)
                                                 : qvDimStyle_getFontProp(style, &v, line.prop);
      if (s) return false;
      // Unsigned output: a value with all 32 bits set appears as 4294967295 and not as -1, unlike
      // the integer and level lines.
      fprintf(out, "DIMSTYLE_PROP_%s%s%s%u%s\n", line.name, sep, open, v, close);
      return true;
    }
    case DimStylePropType::TemplateFlag: {
      UInt16 v = 0;
      // The only getter that is given dimType, because a template flag is looked up for one
      // dimension type. Dumps of the same style for two dimension types can therefore differ in
      // the TEMPLATEFLAG lines, and in no others.
      if (qvDimStyle_getTemplateFlagProp(style, &v, dimType, line.prop)) return false;
      // The 16-bit value is widened to match the %u of the format, so it prints as 0 to 65535.
      fprintf(out, "DIMSTYLE_PROP_%s%s%s%u%s\n", line.name, sep, open, unsigned(v), close);
      return true;
    }
    case DimStylePropType::Char: {
      UInt16 v = 0;
      // The getter delivers a 16-bit character code, of which the print call below uses just a
      // part.
      if (qvDimStyle_getCharProp(style, &v, line.prop)) return false;
      // Only the low byte reaches the stream, as a character and not as a number: 0x0041 prints A,
      // and 0x0141 prints A as well. A code of 0 is written as a zero byte, so the line keeps its
      // closing mark and line end, but a reader that treats it as a C string would stop there.
      fprintf(out, "DIMSTYLE_PROP_%s%s%s%c%s\n", line.name, sep, open, int(v & 0xFF), close);
      return true;
    }
    case DimStylePropType::Double:
    case DimStylePropType::Distance: {
      // Doubles and distances both end as a double and are printed alike; they differ in where the
      // number comes from.
      double v = 0;
      // Only a distance needs the model, since its number depends on the units it is expressed in.
      // A plain double, such as a scale or a margin, is the same whatever model is passed.
      int s = type == DimStylePropType::Double ? qvDimStyle_getDoubleProp(style, &v, line.prop)
                                               : qvDimStyle_getDistanceProp(style, &v, model, line.prop);
      if (s) return false;
      // The number is turned into text first and printed with %s, with 5 as the precision. The
      // temporary string lives until the end of the full expression, so its c_str() stays valid
      // for the whole fprintf call; storing that pointer in a variable beforehand would leave it
      // dangling.
      fprintf(out, "DIMSTYLE_PROP_%s%s%s%s%s\n", line.name, sep, open, rt::formatFixed(v, 5).c_str(), close);
      return true;
    }
    case DimStylePropType::MSWChar: {
      // Left uninitialised, which is fine because it is read only after the getter has reported
      // success. The 256 passed to the getter counts characters and must stay equal to the array
      // size.
      WChar text[256];
      if (qvDimStyle_getMSWCharProp(style, text, 256, line.prop)) return false;
      // The format prints 8-bit text, so the wide text has to be converted before it can go
      // through %s. The named object keeps the converted characters alive until the line is
      // written.
      AString narrow(text);   // characters the locale lacks become '?'
      // The text is written without quotes or escapes. An empty name leaves nothing behind the
      // separator, or "()" when the property is marked, so the marks are the only visible limits
      // of the value.
      fprintf(out, "DIMSTYLE_PROP_%s%s%s%s%s\n", line.name, sep, open, narrow.c_str(), close);
      return true;
    }
    case DimStylePropType::Level: {
      // Read as an unsigned id but printed as a signed number by the cast below.
      UInt32 v = 0;
      if (qvDimStyle_getLevelProp(style, &v, line.prop)) return false;
      // This format has two placeholders fewer than the others, because open and close are not
      // passed. A level whose mask bit is set therefore looks the same as one without it. The cast
      // turns an id of 4294967295 into -1.
      fprintf(out, "DIMSTYLE_PROP_%s%s%d\n", line.name, sep, int(v));
      return true;
    }
    // A type without a case has no getter to call, so it is treated like a property the style
    // cannot give: the line is left out and the dump goes on with the next row.
    default: return false;
  }
}

}  // namespace

// Makes a single pass over kLines, so the order of the table is the order of the output. For each
// row it looks up the mark and the type, then leaves reading and printing to writeLine. Lines go
// out one by one as they are read, and the stream stays the caller's to flush and close.
extern "C" QV_EXPORT int qvDebug_dimensionStyle(FILE* out, DimensionStyleP style, DimensionType dimType, DgnModelP model,
                                      DimStylePropMask const* mask) {
  // Checked before the first write, so a refused call leaves the stream as it was. The model and
  // the mask are not checked here: a null mask has a meaning of its own below, and the model is
  // simply handed on to the distance getter.
  if (!out || !style) return kError;
  for (DumpLine const& line : kLines) {
    // Declared inside the loop so that each row starts unmarked and cannot inherit the mark of the
    // row before.
    bool marked = false;
    // Without a mask no line is marked. The status of the lookup is not used; the mark depends
    // only on what ends up in the flag, which was preset to false.
    if (mask) qvDimStylePropMask_getPropertyBit(mask, line.prop, &marked);
    // The type comes from the property itself, not from the suffix in the row's name. The result
    // of writeLine is dropped deliberately: a property that cannot be read costs its own line and
    // never ends the dump, so the output may have fewer than 265 lines.
    writeLine(out, line, DimensionStyle::GetPropType(line.prop), style, dimType, model, marked ? "(" : "",
              marked ? ")" : "");
  }
  // Says only that the stream and the style were given. It is also the result when some or even
  // all properties were left out, so a caller who needs to know that must count the lines.
  return 0;
}
