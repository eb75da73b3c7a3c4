// DimensionStyle: the host's dimension styles, their typed properties, the session's active
// style and the design file's style table.
//
// A style is a set of typed properties addressed by DimStyleProp number (grouped by hundreds:
// ball and chain 1xx, extension line 2xx, general 3xx, multiline note 4xx, placement 5xx,
// symbol 6xx, terminator 7xx, text 8xx, tolerance 9xx, value 10xx). Every property has one
// value type and is read and written through the accessor of that type only; an unknown number
// or the accessor of another type gives DGN_ERROR and changes nothing. A style's name and
// description are its properties 306 and 305.
//
// Distances are kept in master units and read and written in units of resolution of the model
// given (without a model, as they are). Template flags are kept per DimensionType.
//
// Styles live in three places:
//   - the design file's table (DgnFileTables::dimStyles, records {id, name, data}; `data` is
//     Encode()'s layout, see host/dimstyle/README.md); ids start at 1 and are unique in a file;
//   - the design libraries of the session (mdlDgnLib_iterate), read-only here;
//   - the session's active style: one shared object that GetActive hands out. Changing it
//     changes the active settings; nothing is written to a file. The session starts without
//     one; dgnHost_resetSession removes it.
#pragma once

#include <bitset>
#include <map>
#include <memory>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/textstyle/TextStyle.h"

enum class DimStyleProp : int {
  BallAndChain_Alignment_INTEGER = 101,
  BallAndChain_ChainTerminator_INTEGER = 102,
  BallAndChain_ChainType_INTEGER = 103,
  BallAndChain_IsActive_BOOLINT = 104,
  BallAndChain_ShowTextLeader_BOOLINT = 105,
  BallAndChain_NoDockOnDimLine_BOOLINT = 106,
  BallAndChain_ElbowLength_DOUBLE = 107,
  MLNote_ElbowLength_DOUBLE = 108,
  BallAndChain_UseElbowLength_BOOLINT = 109,
  BallAndChain_Mode_INTEGER = 110,
  ExtensionLine_Color_COLOR = 201,
  ExtensionLine_Extend_DOUBLE = 202,
  ExtensionLine_Join_BOOLINT = 203,
  ExtensionLine_Left_TEMPLATEFLAG = 204,
  ExtensionLine_LineStyle_LINESTYLE = 205,
  ExtensionLine_Offset_DOUBLE = 206,
  ExtensionLine_OverrideColor_BOOLINT = 207,
  ExtensionLine_OverrideLineStyle_BOOLINT = 208,
  ExtensionLine_OverrideWeight_BOOLINT = 209,
  ExtensionLine_Right_TEMPLATEFLAG = 210,
  ExtensionLine_ShowAny_BOOLINT = 211,
  ExtensionLine_Weight_WEIGHT = 212,
  ExtensionLine_AngleChordAlign_TEMPLATEFLAG = 213,
  General_Alignment_INTEGER = 301,
  General_CenterMarkSize_DISTANCE = 302,
  General_Color_COLOR = 303,
  General_DimensionScale_DOUBLE = 304,
  General_DimStyleDescription_MSWCHAR = 305,
  General_DimStyleName_MSWCHAR = 306,
  General_Font_FONT = 307,
  General_IgnoreLevelSymbology_BOOLINT = 308,
  General_LineStyle_LINESTYLE = 309,
  General_OverrideColor_BOOLINT = 310,
  General_OverrideLineStyle_BOOLINT = 311,
  General_OverrideWeight_BOOLINT = 312,
  General_RadialMode_INTEGER = 313,
  General_RelativeDimLine_BOOLINT = 314,
  General_ShowCenterMark_TEMPLATEFLAG = 315,
  General_Stacked_TEMPLATEFLAG = 316,
  General_StackOffset_DISTANCE = 317,
  General_Weight_WEIGHT = 318,
  General_FitOption_INTEGER = 319,
  General_SuppressUnfitTerminators_BOOLINT = 320,
  General_PushTextRight_BOOLINT = 321,
  General_TightFitTextAbove_BOOLINT = 322,
  General_UseMinLeader_BOOLINT = 323,
  General_FitInclinedTextBox_BOOLINT = 324,
  General_FrozenInSharedCell_BOOLINT = 325,
  General_ExtendDimLineUnderText_BOOLINT = 326,
  MLNote_FrameType_INTEGER = 401,
  MLNote_Justification_INTEGER = 402,
  MLNote_ShowLeader_BOOLINT = 403,
  MLNote_VerticalJustification_INTEGER = 404,
  MLNote_LeaderType_BOOLINT = 405,
  MLNote_TextRotation_INTEGER = 406,
  MLNote_HorAttachment_INTEGER = 407,
  MLNote_VerLeftAttachment_INTEGER = 408,
  MLNote_VerRightAttachment_INTEGER = 409,
  MLNote_LeftMargin_DOUBLE = 410,
  MLNote_LowerMargin_DOUBLE = 411,
  MLNote_ScaleFrame_BOOLINT = 412,
  MLNote_FrameScale_DOUBLE = 413,
  Placement_CompatibleV3_BOOLINT = 501,
  Placement_Level_LEVEL = 502,
  Placement_OverrideLevel_BOOLINT = 503,
  Placement_TextPosition_INTEGER = 504,
  Placement_UseReferenceScale_BOOLINT = 505,
  Placement_UseStyleAnnotationScale_BOOLINT = 506,
  Placement_AnnotationScale_DOUBLE = 507,
  Symbol_DiameterChar_CHAR = 601,
  Symbol_DiameterFont_FONT = 602,
  Symbol_DiameterType_INTEGER = 603,
  Symbol_LowerPrefixChar_CHAR = 604,
  Symbol_LowerSuffixChar_CHAR = 605,
  Symbol_MainPrefixChar_CHAR = 606,
  Symbol_MainSuffixChar_CHAR = 607,
  Symbol_PlusMinusChar_CHAR = 608,
  Symbol_PlusMinusType_INTEGER = 609,
  Symbol_Prefix_TEMPLATEFLAG = 610,
  Symbol_PrefixCellName_MSWCHAR = 611,
  Symbol_PrefixChar_CHAR = 612,
  Symbol_PrefixFont_FONT = 613,
  Symbol_PrefixType_INTEGER = 614,
  Symbol_Suffix_TEMPLATEFLAG = 615,
  Symbol_SuffixCellName_MSWCHAR = 616,
  Symbol_SuffixChar_CHAR = 617,
  Symbol_SuffixFont_FONT = 618,
  Symbol_SuffixType_INTEGER = 619,
  Symbol_TolPrefixChar_CHAR = 620,
  Symbol_TolSuffixChar_CHAR = 621,
  Symbol_UpperPrefixChar_CHAR = 622,
  Symbol_UpperSuffixChar_CHAR = 623,
  Terminator_ArrowCellName_MSWCHAR = 701,
  Terminator_ArrowChar_CHAR = 702,
  Terminator_ArrowFont_FONT = 703,
  Terminator_ArrowType_INTEGER = 704,
  Terminator_Color_COLOR = 705,
  Terminator_DotCellName_MSWCHAR = 706,
  Terminator_DotChar_CHAR = 707,
  Terminator_DotFont_FONT = 708,
  Terminator_DotType_INTEGER = 709,
  Terminator_First_TEMPLATEFLAG = 710,
  Terminator_Height_DOUBLE = 711,
  Terminator_Joint_TEMPLATEFLAG = 712,
  Terminator_Left_TEMPLATEFLAG = 713,
  Terminator_LineStyle_LINESTYLE = 714,
  Terminator_MinLeader_DOUBLE = 715,
  Terminator_Mode_INTEGER = 716,
  Terminator_NoLineThruArrow_BOOLINT = 717,
  Terminator_NoLineThruDot_BOOLINT = 718,
  Terminator_NoLineThruOrigin_BOOLINT = 719,
  Terminator_NoLineThruStroke_BOOLINT = 720,
  Terminator_OriginCellName_MSWCHAR = 721,
  Terminator_OriginChar_CHAR = 722,
  Terminator_OriginFont_FONT = 723,
  Terminator_OriginType_INTEGER = 724,
  Terminator_OverrideColor_BOOLINT = 725,
  Terminator_OverrideLineStyle_BOOLINT = 726,
  Terminator_OverrideWeight_BOOLINT = 727,
  Terminator_Right_TEMPLATEFLAG = 728,
  Terminator_Arrowhead_INTEGER = 729,
  Terminator_StrokeCellName_MSWCHAR = 730,
  Terminator_StrokeChar_CHAR = 731,
  Terminator_StrokeFont_FONT = 732,
  Terminator_StrokeType_INTEGER = 733,
  Terminator_Weight_WEIGHT = 734,
  Terminator_Width_DOUBLE = 735,
  Terminator_Note_INTEGER = 736,
  Terminator_NoteType_INTEGER = 737,
  Terminator_NoteCellName_MSWCHAR = 738,
  Terminator_NoteChar_CHAR = 739,
  Terminator_NoteFont_FONT = 740,
  Terminator_UniformCellScale_BOOLINT = 741,
  Terminator_DimLineThruArrow_BOOLINT = 742,
  Terminator_DimLineThruDot_BOOLINT = 743,
  Terminator_DimLineThruOrigin_BOOLINT = 744,
  Terminator_DimLineThruStroke_BOOLINT = 745,
  Terminator_SuppressLargeTerminator_BOOLINT = 746,
  Text_ArcLengthSymbol_TEMPLATEFLAG = 801,
  Text_AutoLift_BOOLINT = 802,
  Text_Box_BOOLINT = 803,
  Text_Capsule_BOOLINT = 804,
  Text_Color_COLOR = 805,
  Text_DecimalComma_BOOLINT = 806,
  Text_Embed_BOOLINT = 807,
  Text_Font_BOOLINT = 808,
  Text_Height_DISTANCE = 809,
  Text_Horizontal_BOOLINT = 810,
  Text_HorizontalMargin_DOUBLE = 811,
  Text_Justification_INTEGER = 812,
  Text_LeadingZero_BOOLINT = 813,
  Text_NoFitVertical_TEMPLATEFLAG = 814,
  Text_OmitLeadingDelimiter_BOOLINT = 815,
  Text_OverrideColor_BOOLINT = 816,
  Text_OverrideHeight_BOOLINT = 817,
  Text_OverrideWeight_BOOLINT = 818,
  Text_OverrideWidth_BOOLINT = 819,
  Text_SecLeadingZero_BOOLINT = 820,
  Text_ShowSecondary_BOOLINT = 821,
  Text_Underline_BOOLINT = 822,
  Text_Vertical_TEMPLATEFLAG = 823,
  Text_VerticalMargin_DOUBLE = 824,
  Text_Weight_WEIGHT = 825,
  Text_Width_DISTANCE = 826,
  Text_TextStyle_TEXTSTYLE = 827,
  Text_TextStyleID_INTEGER = 828,
  Text_StackedFractionAlignment_INTEGER = 829,
  Text_StackedFractions_BOOLINT = 830,
  Text_StackedFractionType_INTEGER = 831,
  Text_StackedFractionScale_DOUBLE = 832,
  Text_OverrideStackedFractions_BOOLINT = 833,
  Text_OverrideUnderline_BOOLINT = 834,
  Text_Location_INTEGER = 835,
  Text_FrameType_INTEGER = 837,
  Text_InlineTextLift_DOUBLE = 838,
  Text_SuperscriptMode_INTEGER = 839,
  Tolerance_LowerValue_DISTANCE = 901,
  Tolerance_Mode_BOOLINT = 902,
  Tolerance_Show_BOOLINT = 903,
  Tolerance_StackEqual_BOOLINT = 904,
  Tolerance_TextHorizontalMargin_DOUBLE = 905,
  Tolerance_TextScale_DOUBLE = 906,
  Tolerance_TextVerticalMargin_DOUBLE = 907,
  Tolerance_TextVerticalSeparation_DOUBLE = 908,
  Tolerance_UpperValue_DISTANCE = 909,
  Tolerance_Accuracy_ACCURACY = 910,
  Tolerance_SecAccuracy_ACCURACY = 911,
  Tolerance_ShowSignForZero_BOOLINT = 912,
  Value_Accuracy_ACCURACY = 1001,
  Value_AltAccuracy_ACCURACY = 1002,
  Value_AltIsActive_BOOLINT = 1003,
  Value_AltSecAccuracy_ACCURACY = 1004,
  Value_AltSecIsActive_BOOLINT = 1005,
  Value_AltSecShowDelimiter_BOOLINT = 1006,
  Value_AltSecShowMasterUnit_BOOLINT = 1007,
  Value_AltSecShowSubUnit_BOOLINT = 1008,
  Value_AltSecShowUnitLabel_BOOLINT = 1009,
  Value_AltSecShowWhenThresholdEqual_BOOLINT = 1010,
  Value_AltSecShowWhenThresholdLess_BOOLINT = 1011,
  Value_AltSecShowZeroMasterUnit_BOOLINT = 1012,
  Value_AltSecThreshold_DISTANCE = 1013,
  Value_AltShowDelimiter_BOOLINT = 1014,
  Value_AltShowMasterUnit_BOOLINT = 1015,
  Value_AltShowSubUnit_BOOLINT = 1016,
  Value_AltShowUnitLabel_BOOLINT = 1017,
  Value_AltShowWhenThresholdEqual_BOOLINT = 1018,
  Value_AltShowWhenThresholdLess_BOOLINT = 1019,
  Value_AltShowZeroMasterUnit_BOOLINT = 1020,
  Value_AltThreshold_DISTANCE = 1021,
  Value_AngleFormat_INTEGER = 1023,
  Value_AngleLeadingZero_BOOLINT = 1024,
  Value_AngleMeasure_BOOLINT = 1025,
  Value_AnglePrecision_INTEGER = 1026,
  Value_AngleTrailingZeros_BOOLINT = 1027,
  Value_RoundLSD_BOOLINT = 1028,
  Value_SecAccuracy_ACCURACY = 1029,
  Value_SecShowDelimiter_BOOLINT = 1030,
  Value_SecShowMasterUnit_BOOLINT = 1031,
  Value_SecShowSubUnit_BOOLINT = 1032,
  Value_SecShowTrailingZeros_BOOLINT = 1033,
  Value_SecShowUnitLabel_BOOLINT = 1034,
  Value_SecShowZeroMasterUnit_BOOLINT = 1035,
  Value_ShowDelimiter_BOOLINT = 1036,
  Value_ShowMasterUnit_BOOLINT = 1037,
  Value_ShowSubUnit_BOOLINT = 1038,
  Value_ShowTrailingZeros_BOOLINT = 1039,
  Value_ShowUnitLabel_BOOLINT = 1040,
  Value_ShowZeroMasterUnit_BOOLINT = 1041,
  Value_NoReduceFraction_BOOLINT = 1042,
  Value_NoReduceAltFraction_BOOLINT = 1043,
  Value_NoReduceTolFraction_BOOLINT = 1044,
  Value_SuperscriptLSD_BOOLINT = 1045,
  Value_ThousandsSeparator_BOOLINT = 1046,
  Value_ThousandsSpace_BOOLINT = 1047,
  Value_UnitLabelMaster_MSWCHAR = 1049,
  Value_UnitLabelSecMaster_MSWCHAR = 1050,
  Value_UnitLabelSecSub_MSWCHAR = 1051,
  Value_UnitLabelSub_MSWCHAR = 1052,
  Value_UseWorkingUnits_BOOLINT = 1054,
  Value_OrdDecrementReverse_BOOLINT = 1055,
  Value_OrdUseDatumValue_BOOLINT = 1056,
  Value_OrdDatumValue_DISTANCE = 1057,
  Value_LabelLineSuppressAngle_BOOLINT = 1058,
  Value_LabelLineSuppressLength_BOOLINT = 1059,
  Value_LabelLineInvertLabels_BOOLINT = 1060,
  Value_NoReduceSecFraction_BOOLINT = 1061,
  Value_NoReduceAltSecFraction_BOOLINT = 1062,
  Value_NoReduceTolSecFraction_BOOLINT = 1063,
  Value_LabelLineAdjacentLabels_BOOLINT = 1064,
  Value_OrdFreeLocation_BOOLINT = 1065,
  Value_Format_INTEGER = 1066,
  Value_AltFormat_INTEGER = 1067,
  Value_SecFormat_INTEGER = 1068,
  Value_AltSecFormat_INTEGER = 1069,
  Value_AltThresholdComparison_INTEGER = 1070,
  Value_AltSecThresholdComparison_INTEGER = 1071,
  Value_ThousandsOpts_INTEGER = 1072,
  Value_Unit_UNITS = 1073,
  Value_SecUnit_UNITS = 1074,
  Value_LabelLineFormat_INTEGER = 1077,
  Value_ShowZeroSubUnit_BOOLINT = 1078,
  Value_AltShowZeroSubUnit_BOOLINT = 1079,
  Value_SecShowZeroSubUnit_BOOLINT = 1080,
  Value_AltSecShowZeroSubUnit_BOOLINT = 1081,
  Value_DMSPrecisionMode_INTEGER = 1082,
  Value_RoundOff_DOUBLE = 1083,
  Value_SecRoundOff_DOUBLE = 1084,
  Value_SpaceAfterNonStackedFraction_BOOLINT = 1085,
};

enum : int {
  DIMSTYLE_PROP_MAXID = 1087,   // property numbers run below this (34 masks of 32 bits)
};

enum class DimStylePropType : int {
  None = 0,
  BoolInt,
  Integer,
  LineStyle,
  Accuracy,
  Color,
  Weight,
  Font,
  TemplateFlag,
  Char,
  Double,
  Distance,
  MSWChar,
  Level,
  TextStyle,
  Units,
};

// Values of General_FitOption_INTEGER (319).
enum DimStyleProp_FitOptions : int {
  DimStyleProp_FitOptions_KeepTextInside = 0,
  DimStyleProp_FitOptions_MoveTermsFirst = 1,
  DimStyleProp_FitOptions_MoveTextFirst = 2,
  DimStyleProp_FitOptions_MoveBoth = 3,
  DimStyleProp_FitOptions_MoveEither = 4,
};

// Values of MLNote_FrameType_INTEGER (401).
enum DimStyleProp_MLNote_FrameType : int {
  DimStyleProp_MLNote_FrameType_None = 0,
  DimStyleProp_MLNote_FrameType_Line = 1,
  DimStyleProp_MLNote_FrameType_Box = 2,
  DimStyleProp_MLNote_FrameType_RotatedBox = 3,
  DimStyleProp_MLNote_FrameType_Circle = 4,
  DimStyleProp_MLNote_FrameType_Capsule = 5,
};

// Dimension types (the dimension element's type word; template flags are kept per type).
enum DimensionType : int {
  DimensionType_None = 0,
  DimensionType_SizeArrow = 1,
  DimensionType_SizeStroke = 2,
  DimensionType_LocateSingle = 3,
  DimensionType_LocateStacked = 4,
  DimensionType_AngleSize = 5,
  DimensionType_ArcSize = 6,
  DimensionType_AngleLocation = 7,
  DimensionType_ArcLocation = 8,
  DimensionType_AngleLines = 9,
  DimensionType_AngleAxis = 10,
  DimensionType_Radius = 11,
  DimensionType_Diameter = 12,
  DimensionType_DiameterParallel = 13,
  DimensionType_DiameterPerpendicular = 14,
  DimensionType_CustomLinear = 15,
  DimensionType_Ordinate = 16,
  DimensionType_RadiusExtended = 17,
  DimensionType_DiameterExtended = 18,
  DimensionType_Center = 19,
  DimensionType_LabelLine = 22,
  DimensionType_Note = 53,
  DimensionType_Max = 255,
};

// A unit of the style's value units (Value_Unit_UNITS, Value_SecUnit_UNITS: master and sub).
struct UnitDefinition {
  Int32 base = 1;         // 0 none, 1 metre, 2 degree
  Int32 system = 1;       // 0 undefined, 1 metric, 2 English, 3 US survey
  double numerator = 1.0; // units per base unit: numerator / denominator
  double denominator = 1.0;
  WChar label[32] = {u'm', 0};
};

// One bit per property number.
class DGNHOST_EXPORT DimStylePropMask {
 public:
  // DGN_ERROR for a number that is not a property.
  int SetPropertyBit(DimStyleProp prop, bool on);
  bool GetPropertyBit(DimStyleProp prop) const;
  bool AnyBitSet() const { return m_bits.any(); }
  void ClearAll() { m_bits.reset(); }
  // The 32 bits of the k-th group (property numbers 32k..32k+31), as the element's mask
  // linkages store them.
  UInt32 GetWord(int k) const;
  void SetWord(int k, UInt32 bits);

 private:
  std::bitset<DIMSTYLE_PROP_MAXID + 1> m_bits;
};

class DimensionStyle;
typedef std::shared_ptr<DimensionStyle> DimensionStylePtr;
typedef DimensionStyle* DimensionStyleP;

// Where GetByName looks and what the style lists hold.
enum DimStyleSearch : int {
  DIMSTYLE_SEARCH_File = 0,        // the active design file's table
  DIMSTYLE_SEARCH_Libraries = 1,   // the session's design libraries, in their order
  DIMSTYLE_SEARCH_All = 2,         // the active design file, then the libraries
};

class DGNHOST_EXPORT DimensionStyle {
 public:
  // A style with the host's default values and the given name.
  explicit DimensionStyle(WCharCP name = u"");

  // The property's value type; None for a number that is not a property.
  static DimStylePropType GetPropType(DimStyleProp prop);
  // Every property number in ascending order.
  static std::vector<DimStyleProp> const& AllProps();

  WCharCP GetName() const;
  void SetName(WCharCP name);
  // The record id in the file the style was read from (0 for a style of no file).
  UInt32 GetId() const { return m_id; }
  DgnFileP GetFile() const { return m_file; }

  // ---- typed properties: DGN_SUCCESS, or DGN_ERROR (unknown number, other type) ----
  int GetBooleanProp(bool& value, DimStyleProp prop) const;
  int SetBooleanProp(bool value, DimStyleProp prop);
  int GetIntegerProp(Int32& value, DimStyleProp prop) const;
  int SetIntegerProp(Int32 value, DimStyleProp prop);
  int GetLineStyleProp(Int32& value, DimStyleProp prop) const;
  int SetLineStyleProp(Int32 value, DimStyleProp prop);
  int GetAccuracyProp(UInt8& value, DimStyleProp prop) const;
  int SetAccuracyProp(UInt8 value, DimStyleProp prop);
  int GetColorProp(UInt32& value, DimStyleProp prop) const;
  int SetColorProp(UInt32 value, DimStyleProp prop);
  int GetWeightProp(UInt32& value, DimStyleProp prop) const;
  int SetWeightProp(UInt32 value, DimStyleProp prop);
  int GetFontProp(UInt32& value, DimStyleProp prop) const;
  int SetFontProp(UInt32 value, DimStyleProp prop);
  int GetLevelProp(LevelId& value, DimStyleProp prop) const;
  int SetLevelProp(LevelId value, DimStyleProp prop);
  int GetCharProp(UInt16& value, DimStyleProp prop) const;
  int SetCharProp(UInt16 value, DimStyleProp prop);
  int GetDoubleProp(double& value, DimStyleProp prop) const;
  int SetDoubleProp(double value, DimStyleProp prop);   // finite values only
  // In UORs of the model (as stored without one).
  int GetDistanceProp(double& value, DimStyleProp prop, DgnModelP model) const;
  int SetDistanceProp(double value, DimStyleProp prop, DgnModelP model);
  int GetStringProp(WString& value, DimStyleProp prop) const;
  int SetStringProp(WCharCP value, DimStyleProp prop);   // null stores ""
  int GetTemplateFlagProp(UInt16& value, DimensionType type, DimStyleProp prop) const;
  int SetTemplateFlagProp(UInt16 value, DimensionType type, DimStyleProp prop);
  int GetTextStyleProp(DgnTextStyle& value, DimStyleProp prop) const;
  int SetTextStyleProp(DgnTextStyle const& value, DimStyleProp prop);
  int GetUnitsProp(UnitDefinition& master, UnitDefinition& sub, DimStyleProp prop) const;
  int SetUnitsProp(UnitDefinition const& master, UnitDefinition const& sub, DimStyleProp prop);

  // Every value of other (name included); id and file stay.
  void CopyValues(DimensionStyle const& other);
  // The properties whose values differ from other's (template flags of any type count).
  DimStylePropMask Compare(DimensionStyle const& other) const;
  // Copies the values of the properties the mask flags from other.
  void CopyMasked(DimensionStyle const& other, DimStylePropMask const& mask);

  // ---- stored form ----
  std::vector<uint8_t> Encode() const;
  // The values of the properties the mask flags (all without a mask).
  std::vector<uint8_t> Encode(DimStylePropMask const* mask) const;
  // Reads Encode()'s bytes over the current values; false (values as far as read) when they are
  // malformed. Unknown property numbers are skipped.
  bool Decode(uint8_t const* data, size_t size);

  // ---- the design file's table ----
  static DimensionStylePtr GetById(UInt32 id, DgnFileP file);
  static DimensionStylePtr GetByNameInFile(WCharCP name, DgnFileP file);
  // The file's styles in table order.
  static std::vector<DimensionStylePtr> GetFileStyles(DgnFileP file);
  // Writes the style into the file's table: a record of its name is replaced and keeps its id,
  // otherwise the style gets the next id. The id, 0 on failure (null file, empty name,
  // read-only file).
  UInt32 AddToFile(DgnFileP file);

  // ---- styles of the session ----
  // By name (compared without case) where the search mode says; null when absent.
  static DimensionStylePtr GetByName(WCharCP name, int searchMode);
  // The style list of a kind (DimStyleSearch): copies in the order searched.
  static std::vector<DimensionStylePtr> GetStyleList(int kind);
  // The active style; empty when there is none.
  static DimensionStylePtr GetActive();
  // Makes a copy of the style the active style. DGN_SUCCESS.
  static int SetActive(DimensionStyle const& style);
  // The active design file's settings with an empty name become the active style (the file's
  // record with id 0 when it has one, else the host's defaults); without an active design file
  // there is no active style afterwards.
  static void SetActiveNone();
  // Tests and session reset: no active style.
  static void ClearActive();

 private:
  friend struct DimensionStyleAccess;
  struct Value {
    Int64 i = 0;
    double d = 0;
    WString s;
    TextStyleProps textStyle;
    UnitDefinition units[2];
  };
  Value const* Find(DimStyleProp prop, DimStylePropType type) const;
  Value* Find(DimStyleProp prop, DimStylePropType type);
  bool SameValue(DimStyleProp prop, DimensionStyle const& other) const;
  int GetRealProp(double& value, DimStyleProp prop, DimStylePropType type, double scale) const;
  int SetRealProp(double value, DimStyleProp prop, DimStylePropType type, double scale);

  std::map<int, Value> m_values;
  std::map<UInt32, UInt16> m_templateFlags;   // (prop << 8 | type) -> flags
  UInt32 m_id = 0;
  DgnFileP m_file = nullptr;
};
