// DimensionStyle: the typed property table, the style's values, masks and template flags, the
// stored encoding of a style, the design file's style table with its search modes, and the
// session's active style (see the header for the rules).
#include "host/dimstyle/DimensionStyle.h"

#include <algorithm>
#include <cmath>

#include "host/dgn/DgnBytes.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/DgnStyleTable.h"
#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_string.h"

namespace {

// One row of the property table. The type decides which member of a stored value is used, which
// accessors accept the property and how it is written to a file.
struct PropType {
  DimStyleProp prop;
  DimStylePropType type;
};

// Every property the host knows and its value type, in rising number order.
constexpr PropType kPropTypes[] = {
    {DimStyleProp::BallAndChain_Alignment_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::BallAndChain_ChainTerminator_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::BallAndChain_ChainType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::BallAndChain_IsActive_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::BallAndChain_ShowTextLeader_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::BallAndChain_NoDockOnDimLine_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::BallAndChain_ElbowLength_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::MLNote_ElbowLength_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::BallAndChain_UseElbowLength_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::BallAndChain_Mode_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::ExtensionLine_Color_COLOR, DimStylePropType::Color},
    {DimStyleProp::ExtensionLine_Extend_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::ExtensionLine_Join_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::ExtensionLine_Left_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::ExtensionLine_LineStyle_LINESTYLE, DimStylePropType::LineStyle},
    {DimStyleProp::ExtensionLine_Offset_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::ExtensionLine_OverrideColor_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::ExtensionLine_OverrideLineStyle_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::ExtensionLine_OverrideWeight_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::ExtensionLine_Right_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::ExtensionLine_ShowAny_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::ExtensionLine_Weight_WEIGHT, DimStylePropType::Weight},
    {DimStyleProp::ExtensionLine_AngleChordAlign_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::General_Alignment_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::General_CenterMarkSize_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::General_Color_COLOR, DimStylePropType::Color},
    {DimStyleProp::General_DimensionScale_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::General_DimStyleDescription_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::General_DimStyleName_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::General_Font_FONT, DimStylePropType::Font},
    {DimStyleProp::General_IgnoreLevelSymbology_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_LineStyle_LINESTYLE, DimStylePropType::LineStyle},
    {DimStyleProp::General_OverrideColor_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_OverrideLineStyle_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_OverrideWeight_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_RadialMode_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::General_RelativeDimLine_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_ShowCenterMark_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::General_Stacked_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::General_StackOffset_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::General_Weight_WEIGHT, DimStylePropType::Weight},
    {DimStyleProp::General_FitOption_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::General_SuppressUnfitTerminators_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_PushTextRight_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_TightFitTextAbove_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_UseMinLeader_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_FitInclinedTextBox_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_FrozenInSharedCell_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::General_ExtendDimLineUnderText_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::MLNote_FrameType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::MLNote_Justification_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::MLNote_ShowLeader_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::MLNote_VerticalJustification_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::MLNote_LeaderType_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::MLNote_TextRotation_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::MLNote_HorAttachment_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::MLNote_VerLeftAttachment_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::MLNote_VerRightAttachment_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::MLNote_LeftMargin_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::MLNote_LowerMargin_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::MLNote_ScaleFrame_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::MLNote_FrameScale_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Placement_CompatibleV3_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Placement_Level_LEVEL, DimStylePropType::Level},
    {DimStyleProp::Placement_OverrideLevel_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Placement_TextPosition_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Placement_UseReferenceScale_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Placement_UseStyleAnnotationScale_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Placement_AnnotationScale_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Symbol_DiameterChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_DiameterFont_FONT, DimStylePropType::Font},
    {DimStyleProp::Symbol_DiameterType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Symbol_LowerPrefixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_LowerSuffixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_MainPrefixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_MainSuffixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_PlusMinusChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_PlusMinusType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Symbol_Prefix_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Symbol_PrefixCellName_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Symbol_PrefixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_PrefixFont_FONT, DimStylePropType::Font},
    {DimStyleProp::Symbol_PrefixType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Symbol_Suffix_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Symbol_SuffixCellName_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Symbol_SuffixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_SuffixFont_FONT, DimStylePropType::Font},
    {DimStyleProp::Symbol_SuffixType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Symbol_TolPrefixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_TolSuffixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_UpperPrefixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Symbol_UpperSuffixChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Terminator_ArrowCellName_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Terminator_ArrowChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Terminator_ArrowFont_FONT, DimStylePropType::Font},
    {DimStyleProp::Terminator_ArrowType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Terminator_Color_COLOR, DimStylePropType::Color},
    {DimStyleProp::Terminator_DotCellName_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Terminator_DotChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Terminator_DotFont_FONT, DimStylePropType::Font},
    {DimStyleProp::Terminator_DotType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Terminator_First_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Terminator_Height_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Terminator_Joint_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Terminator_Left_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Terminator_LineStyle_LINESTYLE, DimStylePropType::LineStyle},
    {DimStyleProp::Terminator_MinLeader_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Terminator_Mode_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Terminator_NoLineThruArrow_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_NoLineThruDot_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_NoLineThruOrigin_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_NoLineThruStroke_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_OriginCellName_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Terminator_OriginChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Terminator_OriginFont_FONT, DimStylePropType::Font},
    {DimStyleProp::Terminator_OriginType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Terminator_OverrideColor_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_OverrideLineStyle_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_OverrideWeight_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_Right_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Terminator_Arrowhead_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Terminator_StrokeCellName_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Terminator_StrokeChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Terminator_StrokeFont_FONT, DimStylePropType::Font},
    {DimStyleProp::Terminator_StrokeType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Terminator_Weight_WEIGHT, DimStylePropType::Weight},
    {DimStyleProp::Terminator_Width_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Terminator_Note_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Terminator_NoteType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Terminator_NoteCellName_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Terminator_NoteChar_CHAR, DimStylePropType::Char},
    {DimStyleProp::Terminator_NoteFont_FONT, DimStylePropType::Font},
    {DimStyleProp::Terminator_UniformCellScale_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_DimLineThruArrow_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_DimLineThruDot_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_DimLineThruOrigin_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_DimLineThruStroke_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Terminator_SuppressLargeTerminator_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_ArcLengthSymbol_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Text_AutoLift_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Box_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Capsule_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Color_COLOR, DimStylePropType::Color},
    {DimStyleProp::Text_DecimalComma_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Embed_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Font_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Height_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::Text_Horizontal_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_HorizontalMargin_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Text_Justification_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Text_LeadingZero_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_NoFitVertical_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Text_OmitLeadingDelimiter_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_OverrideColor_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_OverrideHeight_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_OverrideWeight_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_OverrideWidth_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_SecLeadingZero_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_ShowSecondary_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Underline_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Vertical_TEMPLATEFLAG, DimStylePropType::TemplateFlag},
    {DimStyleProp::Text_VerticalMargin_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Text_Weight_WEIGHT, DimStylePropType::Weight},
    {DimStyleProp::Text_Width_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::Text_TextStyle_TEXTSTYLE, DimStylePropType::TextStyle},
    {DimStyleProp::Text_TextStyleID_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Text_StackedFractionAlignment_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Text_StackedFractions_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_StackedFractionType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Text_StackedFractionScale_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Text_OverrideStackedFractions_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_OverrideUnderline_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Text_Location_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Text_FrameType_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Text_InlineTextLift_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Text_SuperscriptMode_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Tolerance_LowerValue_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::Tolerance_Mode_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Tolerance_Show_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Tolerance_StackEqual_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Tolerance_TextHorizontalMargin_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Tolerance_TextScale_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Tolerance_TextVerticalMargin_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Tolerance_TextVerticalSeparation_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Tolerance_UpperValue_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::Tolerance_Accuracy_ACCURACY, DimStylePropType::Accuracy},
    {DimStyleProp::Tolerance_SecAccuracy_ACCURACY, DimStylePropType::Accuracy},
    {DimStyleProp::Tolerance_ShowSignForZero_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_Accuracy_ACCURACY, DimStylePropType::Accuracy},
    {DimStyleProp::Value_AltAccuracy_ACCURACY, DimStylePropType::Accuracy},
    {DimStyleProp::Value_AltIsActive_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecAccuracy_ACCURACY, DimStylePropType::Accuracy},
    {DimStyleProp::Value_AltSecIsActive_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecShowDelimiter_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecShowMasterUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecShowSubUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecShowUnitLabel_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecShowWhenThresholdEqual_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecShowWhenThresholdLess_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecShowZeroMasterUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecThreshold_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::Value_AltShowDelimiter_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltShowMasterUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltShowSubUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltShowUnitLabel_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltShowWhenThresholdEqual_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltShowWhenThresholdLess_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltShowZeroMasterUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltThreshold_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::Value_AngleFormat_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_AngleLeadingZero_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AngleMeasure_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AnglePrecision_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_AngleTrailingZeros_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_RoundLSD_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_SecAccuracy_ACCURACY, DimStylePropType::Accuracy},
    {DimStyleProp::Value_SecShowDelimiter_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_SecShowMasterUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_SecShowSubUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_SecShowTrailingZeros_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_SecShowUnitLabel_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_SecShowZeroMasterUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_ShowDelimiter_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_ShowMasterUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_ShowSubUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_ShowTrailingZeros_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_ShowUnitLabel_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_ShowZeroMasterUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_NoReduceFraction_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_NoReduceAltFraction_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_NoReduceTolFraction_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_SuperscriptLSD_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_ThousandsSeparator_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_ThousandsSpace_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_UnitLabelMaster_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Value_UnitLabelSecMaster_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Value_UnitLabelSecSub_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Value_UnitLabelSub_MSWCHAR, DimStylePropType::MSWChar},
    {DimStyleProp::Value_UseWorkingUnits_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_OrdDecrementReverse_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_OrdUseDatumValue_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_OrdDatumValue_DISTANCE, DimStylePropType::Distance},
    {DimStyleProp::Value_LabelLineSuppressAngle_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_LabelLineSuppressLength_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_LabelLineInvertLabels_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_NoReduceSecFraction_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_NoReduceAltSecFraction_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_NoReduceTolSecFraction_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_LabelLineAdjacentLabels_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_OrdFreeLocation_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_Format_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_AltFormat_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_SecFormat_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_AltSecFormat_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_AltThresholdComparison_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_AltSecThresholdComparison_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_ThousandsOpts_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_Unit_UNITS, DimStylePropType::Units},
    {DimStyleProp::Value_SecUnit_UNITS, DimStylePropType::Units},
    {DimStyleProp::Value_LabelLineFormat_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_ShowZeroSubUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltShowZeroSubUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_SecShowZeroSubUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_AltSecShowZeroSubUnit_BOOLINT, DimStylePropType::BoolInt},
    {DimStyleProp::Value_DMSPrecisionMode_INTEGER, DimStylePropType::Integer},
    {DimStyleProp::Value_RoundOff_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Value_SecRoundOff_DOUBLE, DimStylePropType::Double},
    {DimStyleProp::Value_SpaceAfterNonStackedFraction_BOOLINT, DimStylePropType::BoolInt},
};

// GetPropType finds a property by binary search, so the numbers must rise strictly.
static_assert(std::adjacent_find(std::begin(kPropTypes), std::end(kPropTypes),
                                 [](PropType const& a, PropType const& b) { return int(a.prop) >= int(b.prop); }) ==
              std::end(kPropTypes));

// Host defaults that are not the zero of their type.
struct NumberDefault {
  DimStyleProp prop;
  // Held as a double for all types; the constructor turns it into a whole number for the
  // integer-valued ones, so 1 also stands for a true flag.
  double value;
};
// The order does not matter here, as the constructor walks the list from start to end. A property
// that is not listed starts as zero or as an empty text.
NumberDefault const kDefaults[] = {
    {DimStyleProp::ExtensionLine_Join_BOOLINT, 1},
    {DimStyleProp::ExtensionLine_ShowAny_BOOLINT, 1},
    {DimStyleProp::ExtensionLine_Extend_DOUBLE, 0.5},
    {DimStyleProp::ExtensionLine_Offset_DOUBLE, 0.5},
    {DimStyleProp::General_DimensionScale_DOUBLE, 1.0},
    {DimStyleProp::MLNote_FrameScale_DOUBLE, 1.0},
    {DimStyleProp::Placement_AnnotationScale_DOUBLE, 1.0},
    {DimStyleProp::Terminator_Height_DOUBLE, 0.5},
    {DimStyleProp::Terminator_Width_DOUBLE, 1.0},
    {DimStyleProp::Terminator_MinLeader_DOUBLE, 1.0},
    {DimStyleProp::Text_HorizontalMargin_DOUBLE, 0.5},
    {DimStyleProp::Text_VerticalMargin_DOUBLE, 0.5},
    {DimStyleProp::Text_StackedFractionScale_DOUBLE, 1.0},
    {DimStyleProp::Tolerance_TextScale_DOUBLE, 1.0},
    {DimStyleProp::Value_Accuracy_ACCURACY, 1},
    {DimStyleProp::Value_ShowMasterUnit_BOOLINT, 1},
    {DimStyleProp::Value_UseWorkingUnits_BOOLINT, 1},
};

// The two types whose value lies in the d member. They differ in that a distance is scaled by the
// model on its way in and out.
bool isDoubleType(DimStylePropType t) { return t == DimStylePropType::Double || t == DimStylePropType::Distance; }

bool isFiniteValue(double v) { return std::isfinite(v); }

// Written as the first field of an encoded style; Decode refuses data with another number, so a
// change of the layout needs a new one.
enum : UInt16 { kEncodingVersion = 1 };

}  // namespace

// ---- mask --------------------------------------------------------------------------------------

int DimStylePropMask::SetPropertyBit(DimStyleProp prop, bool on) {
  // Unknown numbers are refused before the bit is touched, so the mask can only ever flag
  // properties of the table and the index stays within the bit set.
  if (DimensionStyle::GetPropType(prop) == DimStylePropType::None) return DGN_ERROR;
  m_bits.set(size_t(prop), on);
  return DGN_SUCCESS;
}

bool DimStylePropMask::GetPropertyBit(DimStyleProp prop) const {
  int n = int(prop);
  // The range is checked first because test throws on a position outside the bit set. A number out
  // of range simply reads as not set.
  return n >= 0 && n <= DIMSTYLE_PROP_MAXID && m_bits.test(size_t(n));
}

UInt32 DimStylePropMask::GetWord(int k) const {
  UInt32 w = 0;
  for (int b = 0; b < 32; b++) {
    // Bit b of word k stands for property number k * 32 + b: bit 5 of word 2 is property 69.
    // SetWord uses the same layout, so the words can be written out and read back.
    int n = k * 32 + b;
    // Positions past the highest property number stay 0 in the last word.
    if (n >= 0 && n <= DIMSTYLE_PROP_MAXID && m_bits.test(size_t(n))) w |= 1u << b;
  }
  return w;
}

void DimStylePropMask::SetWord(int k, UInt32 bits) {
  for (int b = 0; b < 32; b++) {
    int n = k * 32 + b;
    if (n < 0 || n > DIMSTYLE_PROP_MAXID) continue;
    // Only property numbers can be flagged; other bits of a stored word are dropped.
    bool on = (bits >> b) & 1u;
    // Clearing is allowed for any number in range, setting only for a known property. The word
    // replaces all 32 of its positions, so a 0 bit takes away a flag set earlier.
    if (!on || DimensionStyle::GetPropType(DimStyleProp(n)) != DimStylePropType::None) m_bits.set(size_t(n), on);
  }
}

// ---- the property table ------------------------------------------------------------------------

DimStylePropType DimensionStyle::GetPropType(DimStyleProp prop) {
  // Finds the first row whose number is not below the wanted one. For a number missing from the
  // table that is the next higher property or the end.
  auto it = std::lower_bound(std::begin(kPropTypes), std::end(kPropTypes), prop,
                             [](PropType const& p, DimStyleProp v) { return int(p.prop) < int(v); });
  // The second test rejects such a neighbour. None is the answer for an unknown number, and other
  // methods here use it as their test for whether a property exists.
  return it != std::end(kPropTypes) && it->prop == prop ? it->type : DimStylePropType::None;
}

std::vector<DimStyleProp> const& DimensionStyle::AllProps() {
  // Built once, on the first call, and then shared. The numbers come in table order, so they rise.
  static std::vector<DimStyleProp> const all = [] {
    std::vector<DimStyleProp> v;
    for (PropType const& p : kPropTypes) v.push_back(p.prop);
    return v;
  }();
  return all;
}

DimensionStyle::DimensionStyle(WCharCP name) {
  // Gives every property of the table an entry, template flags included. Find and the at calls
  // further down rely on this: a known property is never missing from m_values.
  for (PropType const& p : kPropTypes) m_values[int(p.prop)] = Value();
  for (NumberDefault const& d : kDefaults) {
    Value& v = m_values[int(d.prop)];
    // The type chooses the member to fill: the 0.5 of ExtensionLine_Extend goes into d, the 1 of
    // ExtensionLine_Join into i. A value put in the wrong member would never be read.
    if (isDoubleType(GetPropType(d.prop)))
      v.d = d.value;
    else
      v.i = Int64(d.value);
  }
  // Has to follow the loops above, because the name is itself a property and needs its entry in
  // the map. A null name is stored as an empty one.
  SetName(name);
}

// The pointer leads into the stored string, so it is good only until the name is changed or the
// style goes away.
WCharCP DimensionStyle::GetName() const { return m_values.at(int(DimStyleProp::General_DimStyleName_MSWCHAR)).s.c_str(); }

void DimensionStyle::SetName(WCharCP name) { SetStringProp(name, DimStyleProp::General_DimStyleName_MSWCHAR); }

DimensionStyle::Value const* DimensionStyle::Find(DimStyleProp prop, DimStylePropType type) const {
  // The type must match exactly, which is what makes the typed accessors fail for a property of
  // another kind: asking for a distance through GetDoubleProp is an error. Unknown numbers have
  // type None and fail for any real type.
  if (GetPropType(prop) != type) return nullptr;
  auto it = m_values.find(int(prop));
  return it == m_values.end() ? nullptr : &it->second;
}

DimensionStyle::Value* DimensionStyle::Find(DimStyleProp prop, DimStylePropType type) {
  // Casting the const away is allowed because this overload is called on a style that is not
  // const; the search is written just once.
  return const_cast<Value*>(static_cast<DimensionStyle const*>(this)->Find(prop, type));
}

// The integer-valued accessors share one body each way.
#define DIMSTYLE_INT_ACCESSORS(Name, CType, TypeTag)                                  \
  int DimensionStyle::Get##Name##Prop(CType& value, DimStyleProp prop) const {        \
    Value const* v = Find(prop, DimStylePropType::TypeTag);                           \
    if (!v) return DGN_ERROR;                                                         \
    value = CType(v->i);                                                              \
    return DGN_SUCCESS;                                                               \
  }                                                                                   \
  int DimensionStyle::Set##Name##Prop(CType value, DimStyleProp prop) {               \
    Value* v = Find(prop, DimStylePropType::TypeTag);                                 \
    if (!v) return DGN_ERROR;                                                         \
    v->i = Int64(value);                                                              \
    return DGN_SUCCESS;                                                               \
  }

// These types all share the 64-bit member i and differ in the type tag checked and in the C++ type
// handed out. The wide member keeps unsigned 32-bit values whole: a colour of 0xFFFFFFFF is stored
// as 4294967295 and not as -1. For Boolean, any number other than 0 reads as true.
DIMSTYLE_INT_ACCESSORS(Integer, Int32, Integer)
DIMSTYLE_INT_ACCESSORS(LineStyle, Int32, LineStyle)
DIMSTYLE_INT_ACCESSORS(Accuracy, UInt8, Accuracy)
DIMSTYLE_INT_ACCESSORS(Color, UInt32, Color)
DIMSTYLE_INT_ACCESSORS(Weight, UInt32, Weight)
DIMSTYLE_INT_ACCESSORS(Font, UInt32, Font)
DIMSTYLE_INT_ACCESSORS(Level, LevelId, Level)
DIMSTYLE_INT_ACCESSORS(Char, UInt16, Char)
DIMSTYLE_INT_ACCESSORS(Boolean, bool, BoolInt)
#undef DIMSTYLE_INT_ACCESSORS

static double uorPerMaster(DgnModelP model) { return model ? model->GetUnits().uorPerMaster : 1.0; }

// Doubles and distances: a distance is kept in master units and read in the model's UORs (scale).
int DimensionStyle::GetRealProp(double& value, DimStyleProp prop, DimStylePropType type, double scale) const {
  // On a wrong type the caller's variable is left as it was, so the result has to be checked
  // before the value is used.
  Value const* v = Find(prop, type);
  if (!v) return DGN_ERROR;
  // For a distance the scale is the model's units per master unit: with 1000 of them, a stored 2.5
  // is read as 2500. Plain doubles pass a scale of 1.
  value = v->d * scale;
  return DGN_SUCCESS;
}

int DimensionStyle::SetRealProp(double value, DimStyleProp prop, DimStylePropType type, double scale) {
  Value* v = Find(prop, type);
  // NaN and infinity are refused. A NaN would differ even from itself in SameValue, and Decode
  // rejects a whole style that holds either.
  if (!v || !isFiniteValue(value)) return DGN_ERROR;
  // The reverse of GetRealProp: with 1000 units per master unit, a given 2500 is kept as 2.5. The
  // stored number therefore does not depend on the model.
  v->d = value / scale;
  return DGN_SUCCESS;
}

int DimensionStyle::GetDoubleProp(double& value, DimStyleProp prop) const {
  return GetRealProp(value, prop, DimStylePropType::Double, 1.0);
}

int DimensionStyle::SetDoubleProp(double value, DimStyleProp prop) {
  return SetRealProp(value, prop, DimStylePropType::Double, 1.0);
}

int DimensionStyle::GetDistanceProp(double& value, DimStyleProp prop, DgnModelP model) const {
  // Without a model the scale is 1, so the distance comes out in master units, just as it is
  // stored.
  return GetRealProp(value, prop, DimStylePropType::Distance, uorPerMaster(model));
}

int DimensionStyle::SetDistanceProp(double value, DimStyleProp prop, DgnModelP model) {
  // The value is taken to be in this model's units. Reading it through a model with another scale
  // gives another number for the same length.
  return SetRealProp(value, prop, DimStylePropType::Distance, uorPerMaster(model));
}

int DimensionStyle::GetStringProp(WString& value, DimStyleProp prop) const {
  // Only plain text properties match. The name of a text style also lies in the s member, but is
  // reached through GetTextStyleProp.
  Value const* v = Find(prop, DimStylePropType::MSWChar);
  if (!v) return DGN_ERROR;
  value = v->s;
  return DGN_SUCCESS;
}

int DimensionStyle::SetStringProp(WCharCP value, DimStyleProp prop) {
  Value* v = Find(prop, DimStylePropType::MSWChar);
  if (!v) return DGN_ERROR;
  v->s.assign(value ? value : u"");
  return DGN_SUCCESS;
}

// Packs property and dimension type into one number: property 3 with type 5 is 0x305. With the
// property in the upper bits, the flags of one property lie side by side in the ordered map, which
// the range searches in SameValue and CopyMasked need. The dimension type has to fit in 8 bits, or
// it would run into the property number.
static UInt32 templateKey(DimStyleProp prop, DimensionType type) { return (UInt32(prop) << 8) | UInt32(type); }

int DimensionStyle::GetTemplateFlagProp(UInt16& value, DimensionType type, DimStyleProp prop) const {
  // Template flags do not go through Find, since their values lie in a map of their own with one
  // entry per dimension type. The type is checked as well, because a larger one would form the key
  // of another property.
  if (GetPropType(prop) != DimStylePropType::TemplateFlag || int(type) < 0 || int(type) > DimensionType_Max)
    return DGN_ERROR;
  auto it = m_templateFlags.find(templateKey(prop, type));
  // A missing entry means 0 and is no error, as zero flags are never stored.
  value = it == m_templateFlags.end() ? 0 : it->second;
  return DGN_SUCCESS;
}

int DimensionStyle::SetTemplateFlagProp(UInt16 value, DimensionType type, DimStyleProp prop) {
  if (GetPropType(prop) != DimStylePropType::TemplateFlag || int(type) < 0 || int(type) > DimensionType_Max)
    return DGN_ERROR;
  // Zero removes the entry instead of storing it, so there is just one form for "no flags".
  // Otherwise a stored 0 and a missing entry would compare as different in SameValue.
  if (value)
    m_templateFlags[templateKey(prop, type)] = value;
  else
    m_templateFlags.erase(templateKey(prop, type));
  return DGN_SUCCESS;
}

int DimensionStyle::GetTextStyleProp(DgnTextStyle& value, DimStyleProp prop) const {
  Value const* v = Find(prop, DimStylePropType::TextStyle);
  if (!v) return DGN_ERROR;
  // A text style is kept in two parts, its name in s and its settings in textStyle, and is put
  // together again here.
  value.SetName(v->s.c_str());
  value.Props() = v->textStyle;
  return DGN_SUCCESS;
}

int DimensionStyle::SetTextStyleProp(DgnTextStyle const& value, DimStyleProp prop) {
  Value* v = Find(prop, DimStylePropType::TextStyle);
  if (!v) return DGN_ERROR;
  // The style is copied by value, so later changes to the caller's text style do not reach the
  // dimension style.
  v->s.assign(value.GetName());
  v->textStyle = value.Props();
  return DGN_SUCCESS;
}

int DimensionStyle::GetUnitsProp(UnitDefinition& master, UnitDefinition& sub, DimStyleProp prop) const {
  Value const* v = Find(prop, DimStylePropType::Units);
  if (!v) return DGN_ERROR;
  // The first unit is the master unit and the second the sub-unit; SetUnitsProp, Encode and Decode
  // keep the same order.
  master = v->units[0];
  sub = v->units[1];
  return DGN_SUCCESS;
}

static bool validUnit(UnitDefinition const& u) {
  // Both parts of the ratio must be finite and above zero, so it can be divided either way. The
  // label needs its end mark inside the array, because sameUnit and putUnit read it as a
  // terminated string and would otherwise run past its end.
  return isFiniteValue(u.numerator) && isFiniteValue(u.denominator) && u.numerator > 0 && u.denominator > 0 &&
         std::find(std::begin(u.label), std::end(u.label), u'\0') != std::end(u.label);
}

int DimensionStyle::SetUnitsProp(UnitDefinition const& master, UnitDefinition const& sub, DimStyleProp prop) {
  Value* v = Find(prop, DimStylePropType::Units);
  // Both units are checked before either is stored, so a bad sub-unit does not leave a new master
  // unit beside the old sub-unit.
  if (!v || !validUnit(master) || !validUnit(sub)) return DGN_ERROR;
  v->units[0] = master;
  v->units[1] = sub;
  return DGN_SUCCESS;
}

// ---- copies and comparisons --------------------------------------------------------------------

void DimensionStyle::CopyValues(DimensionStyle const& other) {
  if (&other == this) return;
  // The style's name is one of the values and is copied along with them. The id and the file are
  // not, so this style stays tied to the record it came from.
  m_values = other.m_values;
  m_templateFlags = other.m_templateFlags;
}

static bool sameUnit(UnitDefinition const& a, UnitDefinition const& b) {
  // The ratio is compared part by part and not by its quotient: 1/2 and 2/4 count as different.
  // Labels are compared up to their end mark, so what lies behind it has no say.
  return a.base == b.base && a.system == b.system && a.numerator == b.numerator && a.denominator == b.denominator &&
         rt_wcscmp(a.label, b.label) == 0;
}

bool DimensionStyle::SameValue(DimStyleProp prop, DimensionStyle const& other) const {
  DimStylePropType type = GetPropType(prop);
  if (type == DimStylePropType::TemplateFlag) {
    // From type 0 to the highest dimension type the keys cover all the flags of this property and
    // none of another, so each pair of positions encloses one property's entries.
    auto lo = m_templateFlags.lower_bound(templateKey(prop, DimensionType(0)));
    auto hi = m_templateFlags.upper_bound(templateKey(prop, DimensionType_Max));
    auto olo = other.m_templateFlags.lower_bound(templateKey(prop, DimensionType(0)));
    auto ohi = other.m_templateFlags.upper_bound(templateKey(prop, DimensionType_Max));
    // This form of std::equal also compares the lengths, so a flag that one style has and the
    // other lacks makes them differ. Keys and values are both compared.
    return std::equal(lo, hi, olo, ohi);
  }
  // Properties of the table are present in any style, because the constructor enters them all. A
  // number outside the table makes at throw, so only known properties may be passed.
  Value const& a = m_values.at(int(prop));
  Value const& b = other.m_values.at(int(prop));
  switch (type) {
    case DimStylePropType::Double:
    // An exact comparison without tolerance. Distances are compared in master units, so no model
    // is needed.
    case DimStylePropType::Distance: return a.d == b.d;
    case DimStylePropType::MSWChar: return a.s == b.s;
    case DimStylePropType::TextStyle:
      // The settings are compared through their encoded bytes, which covers whatever Encode writes
      // without naming the fields here. Both sides get an empty name, since the real names were
      // compared just before.
      return a.s == b.s && DgnTextStyle(u"", a.textStyle).Encode() == DgnTextStyle(u"", b.textStyle).Encode();
    case DimStylePropType::Units: return sameUnit(a.units[0], b.units[0]) && sameUnit(a.units[1], b.units[1]);
    // The remaining types all keep their value in i.
    default: return a.i == b.i;
  }
}

// Sets a bit for each property that differs. The name is a property too, so two styles that are
// alike apart from their names still give a mask with one bit. The result can be handed to
// CopyMasked or Encode to carry over just the differences.
DimStylePropMask DimensionStyle::Compare(DimensionStyle const& other) const {
  DimStylePropMask mask;
  for (PropType const& p : kPropTypes)
    if (!SameValue(p.prop, other)) mask.SetPropertyBit(p.prop, true);
  return mask;
}

void DimensionStyle::CopyMasked(DimensionStyle const& other, DimStylePropMask const& mask) {
  for (PropType const& p : kPropTypes) {
    if (!mask.GetPropertyBit(p.prop)) continue;
    if (p.type == DimStylePropType::TemplateFlag) {
      auto lo = m_templateFlags.lower_bound(templateKey(p.prop, DimensionType(0)));
      // The old flags must go first: insert does not replace an existing key, and a flag that is
      // zero in the other style has no entry there that could clear the one here.
      m_templateFlags.erase(lo, m_templateFlags.upper_bound(templateKey(p.prop, DimensionType_Max)));
      auto olo = other.m_templateFlags.lower_bound(templateKey(p.prop, DimensionType(0)));
      auto ohi = other.m_templateFlags.upper_bound(templateKey(p.prop, DimensionType_Max));
      m_templateFlags.insert(olo, ohi);
    } else {
      // The whole value is copied, whichever of its members the type uses. Properties outside the
      // mask keep what they have.
      m_values[int(p.prop)] = other.m_values.at(int(p.prop));
    }
  }
}

// ---- stored form -------------------------------------------------------------------------------
//
//   u16 version (1), u32 count, then per property: u16 number, u16 type, the value:
//     integer types  i64
//     Double, Distance  f64 (distances in master units)
//     MSWChar        string (u32 units, UTF-16)
//     TextStyle      string (name), blob (DgnTextStyle::Encode)
//     Units          twice: i32 base, i32 system, f64 numerator, f64 denominator, string label
//   then u32 count of template flags, each u16 number, u16 dimension type, u16 flags.

static void putUnit(dgnBytes::Writer& w, UnitDefinition const& u) {
  // The fields must stay in the order in which getUnit reads them, because nothing in the data
  // marks where one ends.
  w.put<Int32>(u.base);
  w.put<Int32>(u.system);
  w.put<double>(u.numerator);
  w.put<double>(u.denominator);
  w.str(WString(u.label));
}

static bool getUnit(dgnBytes::Reader& r, UnitDefinition& u) {
  u.base = r.get<Int32>("unit base");
  u.system = r.get<Int32>("unit system");
  u.numerator = r.get<double>("unit numerator");
  u.denominator = r.get<double>("unit denominator");
  WString label = r.str("unit label");
  // One place is kept for the end mark, so a label as long as the array itself is already too long
  // and is refused, not cut short.
  if (label.size() >= std::size(u.label)) return false;
  // Clearing the whole array supplies the end mark behind the copied label and leaves no
  // characters of an earlier one.
  std::fill(std::begin(u.label), std::end(u.label), u'\0');
  std::copy(label.c_str(), label.c_str() + label.size(), u.label);
  // A unit from a file has to meet the same rules as one given to SetUnitsProp, so a zero or
  // negative ratio makes the style unreadable.
  return validUnit(u);
}

// A null mask stands for all properties, so this writes the complete style.
std::vector<uint8_t> DimensionStyle::Encode() const { return Encode(nullptr); }

std::vector<uint8_t> DimensionStyle::Encode(DimStylePropMask const* mask) const {
  dgnBytes::Writer w;
  w.put<UInt16>(kEncodingVersion);
  // The chosen properties are gathered first because their count is written ahead of them.
  // Template flags are left out here and follow in their own section.
  std::vector<PropType> chosen;
  for (PropType const& p : kPropTypes)
    if (p.type != DimStylePropType::TemplateFlag && (!mask || mask->GetPropertyBit(p.prop))) chosen.push_back(p);
  w.put<UInt32>(UInt32(chosen.size()));
  for (PropType const& p : chosen) {
    Value const& v = m_values.at(int(p.prop));
    w.put<UInt16>(UInt16(p.prop));
    // The type is stored beside the number so that a reader can tell how long the value is and
    // step over it, even when it does not know the property or expects another type.
    w.put<UInt16>(UInt16(p.type));
    switch (p.type) {
      case DimStylePropType::Double:
      case DimStylePropType::Distance: w.put<double>(v.d); break;
      case DimStylePropType::MSWChar: w.str(v.s); break;
      case DimStylePropType::TextStyle:
        w.str(v.s);
        // The name was written just before, so the settings are encoded under an empty one and the
        // name is not stored twice.
        w.blob(DgnTextStyle(u"", v.textStyle).Encode());
        break;
      case DimStylePropType::Units:
        putUnit(w, v.units[0]);
        putUnit(w, v.units[1]);
        break;
      default: w.put<Int64>(v.i); break;
    }
  }
  // Gathered first for the same reason as the properties: the count comes before the entries.
  // Since the map is ordered, they come out sorted by property and then by dimension type.
  std::vector<std::pair<UInt32, UInt16>> flags;
  for (auto const& [key, value] : m_templateFlags)
    if (!mask || mask->GetPropertyBit(DimStyleProp(key >> 8))) flags.emplace_back(key, value);
  w.put<UInt32>(UInt32(flags.size()));
  for (auto const& [key, value] : flags) {
    // Takes the key of templateKey apart again: 0x305 is written as property 3 and dimension type
    // 5.
    w.put<UInt16>(UInt16(key >> 8));
    w.put<UInt16>(UInt16(key & 0xFF));
    w.put<UInt16>(value);
  }
  // The writer is not used again, so its buffer can be moved out instead of copied.
  return std::move(w.bytes());
}

bool DimensionStyle::Decode(uint8_t const* data, size_t size) {
  // A null pointer is accepted only together with a size of 0; the reader then decides about the
  // empty data.
  if (!data && size) return false;
  try {
    dgnBytes::Reader r(data, size);
    // Checked before anything else is read, as data of another version may be laid out differently
    // from here on.
    if (r.get<UInt16>("dimension style version") != kEncodingVersion) return false;
    UInt32 count = r.count(12, "dimension style properties");
    for (UInt32 k = 0; k < count; k++) {
      DimStyleProp prop = DimStyleProp(r.get<UInt16>("property number"));
      DimStylePropType type = DimStylePropType(r.get<UInt16>("property type"));
      // A fresh value for each entry, stored only once it has been read in full, so an entry cut
      // off in the middle does not spoil the property. Entries stored before the damage do stay in
      // this style, and properties the data does not mention keep their present values.
      Value v;
      switch (type) {
        case DimStylePropType::Double:
        case DimStylePropType::Distance:
          v.d = r.get<double>("property value");
          // Keeps out the same numbers that SetRealProp refuses, since this path writes to the map
          // without going through the setter.
          if (!isFiniteValue(v.d)) return false;
          break;
        case DimStylePropType::MSWChar: v.s = r.str("property text"); break;
        case DimStylePropType::TextStyle: {
          v.s = r.str("text style name");
          if (!DgnTextStyle::Decode(r.blob("text style"), v.textStyle)) return false;
          break;
        }
        case DimStylePropType::Units:
          if (!getUnit(r, v.units[0]) || !getUnit(r, v.units[1])) return false;
          break;
        case DimStylePropType::None:
        // Neither type can stand in the property list: Encode never writes them there, and nothing
        // tells how many bytes such a value would take, so the rest could not be read either.
        case DimStylePropType::TemplateFlag: return false;
        default: v.i = r.get<Int64>("property value"); break;
      }
      // A property of another type than the host's (or an unknown number) is skipped.
      if (GetPropType(prop) == type) m_values[int(prop)] = v;
    }
    // Six bytes is the size of one entry, three u16 fields.
    UInt32 flags = r.count(6, "template flags");
    for (UInt32 k = 0; k < flags; k++) {
      DimStyleProp prop = DimStyleProp(r.get<UInt16>("template flag property"));
      DimensionType type = DimensionType(r.get<UInt16>("template flag type"));
      UInt16 value = r.get<UInt16>("template flag");
      // The result is ignored on purpose of the format: the setter refuses an unknown property or
      // a dimension type out of range, and such an entry is skipped like an unknown property
      // above. A stored 0 clears the flag.
      SetTemplateFlagProp(value, type, prop);
    }
    r.end("dimension style");
  } catch (dgnBytes::Damaged const&) {
    // Reads that run into damaged data throw, which is how a failure deep inside a value ends here
    // as a plain false.
    return false;
  }
  return true;
}

// ---- the design file's table -------------------------------------------------------------------

static DimensionStylePtr fromRecord(DgnStyleRecord const& rec) {
  // The style begins with the host's defaults, so a property that the record does not hold has a
  // sensible value all the same.
  auto style = std::make_shared<DimensionStyle>(rec.name.c_str());
  // The result is not looked at: a record that cannot be read in full still yields a style, with
  // defaults for whatever was not reached.
  style->Decode(rec.data.data(), rec.data.size());
  style->SetName(rec.name.c_str());   // the record's name is the style's name
  return style;
}

// Lets the functions of this file that are not members set the id and the file of a style, without
// offering public setters for them.
struct DimensionStyleAccess {
  static void Bind(DimensionStyle& style, UInt32 id, DgnFileP file) {
    style.m_id = id;
    style.m_file = file;
  }
};

// Makes a style from a record and ties it to its place in the file. The style is a copy: changes
// to it reach the file only through AddToFile.
static DimensionStylePtr bound(DgnStyleRecord const& rec, DgnFileP file) {
  DimensionStylePtr s = fromRecord(rec);
  DimensionStyleAccess::Bind(*s, rec.id, file);
  return s;
}

DimensionStylePtr DimensionStyle::GetById(UInt32 id, DgnFileP file) {
  // Without a file there is nothing to search and the result is null, the same as for an id that
  // is not found.
  DgnStyleRecord const* rec = file ? dgnStyles::findById(file->Tables().dimStyles, id) : nullptr;
  return rec ? bound(*rec, file) : nullptr;
}

DimensionStylePtr DimensionStyle::GetByNameInFile(WCharCP name, DgnFileP file) {
  // The pointer leads into the file's table and is used at once to build the copy, so nothing
  // handed out depends on the table staying as it is.
  DgnStyleRecord const* rec = file ? dgnStyles::findByName(file->Tables().dimStyles, name) : nullptr;
  return rec ? bound(*rec, file) : nullptr;
}

std::vector<DimensionStylePtr> DimensionStyle::GetFileStyles(DgnFileP file) {
  std::vector<DimensionStylePtr> out;
  if (!file) return out;
  // Record 0 is not a style of its own but holds the file's active settings, which SetActiveNone
  // reads, so it is left out of the list.
  for (DgnStyleRecord const& rec : file->Tables().dimStyles)
    if (rec.id != 0) out.push_back(bound(rec, file));
  return out;
}

UInt32 DimensionStyle::AddToFile(DgnFileP file) {
  WCharCP name = GetName();
  // Returns 0 when there is no file, the style has no name or the file is read-only. The style and
  // the file are then both unchanged.
  if (!file || !*name || file->IsReadOnly()) return 0;
  // The complete style is written, without a mask. The id that comes back is kept together with
  // the file, so from here on the style counts as the one stored there.
  m_id = dgnStyles::put(file->Tables().dimStyles, name, Encode(), nullptr);
  m_file = file;
  file->MarkDirty();
  return m_id;
}

// ---- the session -------------------------------------------------------------------------------

static int collectLibrary(DgnModelRefP modelRef, WCharCP, void* arg) {
  auto* files = static_cast<std::vector<DgnFileP>*>(arg);
  // A library model that has no file behind it is passed over, so the list never holds a null.
  if (DgnFileP f = mdlModelRef_getDgnFile(modelRef)) files->push_back(f);
  return 0;
}

static std::vector<DgnFileP> searchFiles(int mode) {
  // The order is the search order: the active file comes before the libraries. A mode that is none
  // of the known ones leaves the list empty, and a missing active file does not stop the libraries
  // from being searched.
  std::vector<DgnFileP> files;
  if (mode == DIMSTYLE_SEARCH_File || mode == DIMSTYLE_SEARCH_All)
    if (DgnFileP f = mdlSystem_getActiveDgnFile()) files.push_back(f);
  if (mode == DIMSTYLE_SEARCH_Libraries || mode == DIMSTYLE_SEARCH_All) mdlDgnLib_iterate(collectLibrary, 0, &files);
  return files;
}

DimensionStylePtr DimensionStyle::GetByName(WCharCP name, int searchMode) {
  if (!name || !*name) return nullptr;
  // The first match wins, so with all files searched a style in the active file hides one of the
  // same name in a library.
  for (DgnFileP f : searchFiles(searchMode))
    if (DimensionStylePtr s = GetByNameInFile(name, f)) return s;
  return nullptr;
}

std::vector<DimensionStylePtr> DimensionStyle::GetStyleList(int kind) {
  std::vector<DimensionStylePtr> out;
  // Nothing is filtered by name, so a style found in both the active file and a library is listed
  // twice. The pointers can be moved because each file's list is a temporary of this loop.
  for (DgnFileP f : searchFiles(kind))
    for (DimensionStylePtr& s : GetFileStyles(f)) out.push_back(std::move(s));
  return out;
}

// The variable lives inside a function so that it is created on first use and does not depend on
// the order in which the program's static objects are set up.
static DimensionStylePtr& activeStyle() {
  static DimensionStylePtr active;
  return active;
}

// Gives out the active style itself and not a copy, so a change made through this pointer changes
// the active style. It is null while none has been set.
DimensionStylePtr DimensionStyle::GetActive() { return activeStyle(); }

int DimensionStyle::SetActive(DimensionStyle const& style) {
  // The active style is a copy of its own, so later changes to the caller's style do not touch it.
  // The copy is complete before the old one is let go, so passing the active style itself works
  // too.
  auto copy = std::make_shared<DimensionStyle>(style);
  activeStyle() = copy;
  return DGN_SUCCESS;
}

void DimensionStyle::SetActiveNone() {
  DgnFileP file = mdlSystem_getActiveDgnFile();
  // With no open file there are no settings to fall back on, so there is no active style at all
  // afterwards.
  if (!file) {
    activeStyle().reset();
    return;
  }
  auto settings = std::make_shared<DimensionStyle>();
  // Record 0 holds the file's own settings and is laid over the defaults. If the file has no such
  // record the defaults stand as they are.
  for (DgnStyleRecord const& rec : file->Tables().dimStyles)
    if (rec.id == 0) settings->Decode(rec.data.data(), rec.data.size());
  // Has to come after Decode, which may have brought in a name from the record. The empty name and
  // the id 0 mark settings that belong to no named style, while the file is still recorded.
  settings->SetName(u"");
  DimensionStyleAccess::Bind(*settings, 0, file);
  activeStyle() = settings;
}

// Drops only this reference; a caller that still holds the pointer from GetActive keeps the style
// alive.
void DimensionStyle::ClearActive() { activeStyle().reset(); }

static void resetDimensionStyles() { DimensionStyle::ClearActive(); }
// Registers the function with the session reset as the program starts. The active style remembers
// its file, so it must not be carried from one session into the next.
static dgnSession::ResetHook hook(&resetDimensionStyles);
