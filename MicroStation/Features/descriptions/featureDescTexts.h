// featureDescTexts: every label, word and format of a feature's text descriptions, named once.
// The description writer (featureDesc.cpp), the description reader (featureDescRead.cpp) and
// their tests all name the texts from here, because the report tables store the full description
// and read it back: a label written differently from the way it is read loses the test.
//
// Descriptions are wide text. The degree sign is written as U+00B0; the reader also takes the
// two units U+00C2 U+00B0 (the UTF-8 bytes of the sign widened one by one, as an 8-bit
// description converted in the wrong code page arrives).
#pragma once

#include <cstddef>

namespace featureDescText {

template <size_t N>
constexpr size_t count(const char16_t* const (&)[N]) { return N; }

inline constexpr char16_t kDegree[] = u"\u00B0";
inline constexpr char16_t kDegreeUtf8Widened[] = u"\u00C2\u00B0";

// ---- heading and leading cell text ----
inline constexpr char16_t kElementTypeNamed[] = u"Element type: %s (%d)";
inline constexpr char16_t kElementTypeNumber[] = u"Element type: %d";
inline constexpr char16_t kFeatureTypeHeading[] = u"Feature Type: %s";
inline constexpr char16_t kElementTypeLabel[] = u"Element Type";
inline constexpr char16_t kFeatureTypeLabel[] = u"Feature Type";
inline constexpr char16_t kName[] = u"Name";
inline constexpr char16_t kAny[] = u"Any";
inline constexpr char16_t kOrphanCell[] = u"Orphan Cell";
inline constexpr char16_t kAnyCell[] = u"Any Cell";
inline constexpr char16_t kInLibrary[] = u"in library";
inline constexpr char16_t kInCellLibrary[] = u"in cell library";
inline constexpr char16_t kCellTypeName[] = u"Cell";  // the type name of host type 2

// ---- common items ----
inline constexpr char16_t kLevel[] = u"Level";
inline constexpr char16_t kColour[] = u"colour";
inline constexpr char16_t kStyle[] = u"Style";
inline constexpr char16_t kWeight[] = u"Weight";
inline constexpr char16_t kModelName[] = u"Model Name";
inline constexpr char16_t kClass[] = u"Class";
inline constexpr char16_t kMemorySize[] = u"Memory size";
inline constexpr char16_t kComponentCount[] = u"Component Count";
inline constexpr char16_t kLineStyleScale[] = u"Line Style Scale";
inline constexpr char16_t kTagSets[] = u"Tag Sets";
inline constexpr char16_t kTags[] = u"Tags";
inline constexpr char16_t kTagSymbology[] = u"Tag Symbology";
inline constexpr char16_t kAttribute[] = u"Attribute:";
inline constexpr char16_t kDataLength[] = u"Data Length";
inline constexpr char16_t kDataItem[] = u"Data: '%s'";
inline constexpr char16_t kEtc[] = u"[etc]";

// ---- cells ----
inline constexpr char16_t kCellScale[] = u"Cell Scale";
inline constexpr char16_t kCellScaleX[] = u"Cell Scale (X)";
inline constexpr char16_t kCellScaleY[] = u"Cell Scale (Y)";
inline constexpr char16_t kCellScaleZ[] = u"Cell Scale (Z)";
inline constexpr char16_t kActualSize[] = u"actual size";
inline constexpr char16_t kUnscaled[] = u"unscaled";
inline constexpr char16_t kBeforeScaling[] = u"before scaling";
inline constexpr char16_t kAfterScaling[] = u"after scaling";
inline constexpr char16_t kRotation[] = u"Rotation";
inline constexpr char16_t kXRotation[] = u"X-Axis Rotation";
inline constexpr char16_t kYRotation[] = u"Y-Axis Rotation";
inline constexpr char16_t k2DAngle[] = u"2D Angle";
inline constexpr char16_t kNormalised[] = u"Normalised";
inline constexpr char16_t kType[] = u"Type";
inline constexpr char16_t kPointCell[] = u"Point Cell";
inline constexpr char16_t kGraphicCell[] = u"Graphic Cell";
inline constexpr char16_t kMarkerCell[] = u"Marker Cell";
inline constexpr char16_t kWatermark[] = u"Watermark";
inline constexpr char16_t k3DObject[] = u"3D Object";
inline constexpr char16_t kSmartSolid[] = u"Smart Solid";
inline constexpr char16_t kNoteAnnotation[] = u"note annotation";
inline constexpr char16_t kDataFieldCount[] = u"Data Field Count";
inline constexpr char16_t kDataFields[] = u"Data Fields";
inline constexpr char16_t kLibraryChecksum[] = u"Library Checksum";
inline constexpr char16_t kIgnoreItemTypes[] = u"(Ignore Item Types)";
inline constexpr char16_t kLevelChecksum[] = u"Level Checksum";
inline constexpr char16_t kAnnotationScale[] = u"Annotation Scale";
inline constexpr char16_t kIsAnnotationCell[] = u"is annotation cell";
inline constexpr char16_t kOn[] = u"On";
inline constexpr char16_t kOff[] = u"Off";
inline constexpr char16_t kYes[] = u"Yes";
inline constexpr char16_t kNo[] = u"No";

// ---- text and note ----
inline constexpr char16_t kTextStyle[] = u"Text Style";
inline constexpr char16_t kNone[] = u"none";
inline constexpr char16_t kStyleNone[] = u"Style (none)";
inline constexpr char16_t kFont[] = u"font";
inline constexpr char16_t kTextSize[] = u"Text Size";
inline constexpr char16_t kTextScale[] = u"Text Scale";
inline constexpr char16_t kTextWidth[] = u"Text Width";
inline constexpr char16_t kTextHeight[] = u"Text Height";
inline constexpr char16_t kString[] = u"String";
inline constexpr char16_t kSlant[] = u"slant";
inline constexpr char16_t kTextColour[] = u"Text Colour";
inline constexpr char16_t kLineSpacing[] = u"Line Spacing";
// Line-spacing types 0..3.
inline constexpr const char16_t* kSpacingTypes[] = {u"Exact", u"Automatic", u"From Line Top", u"At Least"};

// ---- fill and hatch ----
inline constexpr char16_t kNoFill[] = u"No Fill";
inline constexpr char16_t kFilled[] = u"Filled";
inline constexpr char16_t kFillColour[] = u"Fill Colour";
inline constexpr char16_t kHatchingType[] = u"Hatching Type";
// Hatch kinds 0..3.
inline constexpr const char16_t* kHatchKinds[] = {u"Hatch", u"Cross Hatch", u"Area Pattern", u"Linear Pattern"};
inline constexpr char16_t kHatchSpacing[] = u"Hatch Spacing";
inline constexpr char16_t kHatchAngle[] = u"Hatch Angle";
inline constexpr char16_t kPatternCell[] = u"Pattern Cell";
inline constexpr char16_t kPatternSpacing[] = u"Pattern Spacing";
inline constexpr char16_t kPatternAngle[] = u"Pattern Angle";
inline constexpr char16_t kPatternScale[] = u"Pattern Scale";
inline constexpr char16_t kHatchColour[] = u"Hatch Colour";
inline constexpr char16_t kHatchStyle[] = u"Hatch Style";
inline constexpr char16_t kHatchWeight[] = u"Hatch Weight";

// ---- dimensions ----
inline constexpr char16_t kDimStyle[] = u"Dimension Style";
inline constexpr char16_t kDimScale[] = u"Dimension Scale";
inline constexpr char16_t kAnnotationOverride[] = u"Annotation scale override";
inline constexpr char16_t kStackOffset[] = u"Stack Offset";
inline constexpr char16_t kExtensionLines[] = u"Extension Lines";
inline constexpr char16_t kEnabled[] = u"enabled";
inline constexpr char16_t kDisabled[] = u"disabled";
inline constexpr char16_t kExtensionColour[] = u"extension line colour";
inline constexpr char16_t kExtensionStyle[] = u"extension style";
inline constexpr char16_t kExtensionWeight[] = u"extension line weight";
inline constexpr char16_t kExtensionOffset[] = u"extension line offset";
inline constexpr char16_t kExtension[] = u"Extension";
inline constexpr char16_t kExtensionExtent[] = u"Extension Line Extension";
inline constexpr char16_t kTerminators[] = u"Terminators";
inline constexpr char16_t kTerminatorFit[] = u"Terminator Fit";
// Terminator fit 0..7; the reader also takes "Automatic" for 0.
inline constexpr const char16_t* kFitWords[] = {u"Terminator Moves First", u"Terminator Reversed",
                                                u"Terminator Inside",      u"Terminator Outside",
                                                u"Text Inside",            u"Text Moves First",
                                                u"Both Move",              u"Smallest Moves"};
inline constexpr char16_t kFitAutomatic[] = u"Automatic";
inline constexpr char16_t kArrowHead[] = u"Arrow Head";
inline constexpr const char16_t* kHeadWords[] = {u"Open", u"Closed", u"filled"};
inline constexpr char16_t kTermSize[] = u"Terminator Size";
inline constexpr char16_t kTermWidth[] = u"Terminator Width";
inline constexpr char16_t kTermHeight[] = u"Terminator Height";
inline constexpr char16_t kMinLeader[] = u"Minimum Leader";
inline constexpr char16_t kTermColour[] = u"Terminator Colour";
inline constexpr char16_t kTermStyle[] = u"Terminator Style";
inline constexpr char16_t kTermWeight[] = u"Terminator Weight";
// The five terminator symbols in record order: arrow, stroke, origin, dot, note.
inline constexpr const char16_t* kSymbolLabels[] = {u"Terminator Symbol Arrow", u"Terminator Symbol Stroke",
                                                    u"Terminator Symbol Origin", u"Terminator Symbol Dot",
                                                    u"Terminator Symbol Note"};
inline constexpr char16_t kSymbolDefault[] = u"Default";
inline constexpr char16_t kSymbolChar[] = u"Symbol";
inline constexpr char16_t kSymbolCell[] = u"Cell";
inline constexpr char16_t kSymbolFormat[] = u"%s '%c' %s: %d";
inline constexpr char16_t kTextFrame[] = u"Text Frame";
inline constexpr const char16_t* kFrameWords[] = {u"none", u"Box", u"Capsule"};
inline constexpr char16_t kNotesFrame[] = u"Notes Text Frame";
inline constexpr char16_t kLeftMargin[] = u"Left Margin";
inline constexpr char16_t kLowerMargin[] = u"Lower Margin";
inline constexpr char16_t kTextWeight[] = u"Text Weight";
inline constexpr char16_t kTextOrientation[] = u"Text Orientation";
inline constexpr const char16_t* kOrientWords[] = {u"In Line", u"Above", u"Horizontal"};
inline constexpr char16_t kTextLocation[] = u"Text Location";
inline constexpr const char16_t* kLocationWords[] = {u"In Line", u"Above", u"Outside", u"Top Left"};
inline constexpr char16_t kJustification[] = u"Justification";
// Justification words by value 1..4.
inline constexpr const char16_t* kJustWords[] = {nullptr, u"Left", u"Centre > Left", u"Right", u"Centre > Right"};

// ---- the short symbology description ----
inline constexpr char16_t kShortLevel[] = u"Level: '%s'\n";
inline constexpr char16_t kShortCellName[] = u"Cell Name: '%s'";
inline constexpr char16_t kShortCellLib[] = u"Cell Lib: '%s'";
inline constexpr char16_t kShortCellScale[] = u"Cell Scale: %s";
inline constexpr char16_t kShortColour[] = u"Colour: %s";
inline constexpr char16_t kShortStyle[] = u"Style: %s";
inline constexpr char16_t kShortWeight[] = u"Weight: %s";
inline constexpr char16_t kShortClass[] = u"Class: %s";
inline constexpr char16_t kShortNoFill[] = u"Fill: none";
inline constexpr char16_t kShortFillColour[] = u"Fill colour: %s";
inline constexpr char16_t kShortTextStyleNone[] = u"Text Style: none";
inline constexpr char16_t kShortTextStyle[] = u"Text Style: %s";
inline constexpr char16_t kShortFont[] = u"Font: %s";
inline constexpr char16_t kShortSize[] = u"Size: %s x %s";
inline constexpr char16_t kShortWidth[] = u"Width: %s";
inline constexpr char16_t kShortHeight[] = u"Height: %s";
inline constexpr char16_t kShortMemory[] = u"Memory size: %.0lfKB";
inline constexpr char16_t kShortComponents[] = u"Number of components: ";
inline constexpr char16_t kShortAttribute[] = u"\n%s %s (%d)";

}  // namespace featureDescText
