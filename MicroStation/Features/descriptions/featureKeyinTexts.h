// featureKeyinTexts: every literal key-in text of the feature key-in scripts, named once. The
// script writer (featureKeyin.cpp), the script reader (featureKeyinRead.cpp), the managed-key-in
// lists of the regeneration and the tests all name the texts from here, so a key-in is written
// in one place. Prefix texts keep their trailing blank where the value follows one.
//
// Scripts are 8-bit host code-page texts; every key-in of a script ends in ";" and a newline.
#pragma once

#include <cstddef>

namespace featureKeyinText {

inline constexpr char kEnd[] = ";\n";  // ends every key-in of a script

// ---- common ----
inline constexpr char kLevel[] = "lv=";
inline constexpr char kActiveLevel[] = "active level ";
inline constexpr char kColour[] = "co=";
inline constexpr char kActiveColour[] = "active color ";
inline constexpr char kActiveColourWord[] = "active color";  // managed prefix
inline constexpr char kWeight[] = "wt=";
inline constexpr char kActiveWeight[] = "active weight ";
inline constexpr char kStyle[] = "lc=";
inline constexpr char kActiveStyle[] = "active style";  // + blank in the reader
inline constexpr char kActiveStyleValue[] = "active style ";
inline constexpr char kActiveClass[] = "active class ";
inline constexpr char kActiveClassWord[] = "active class";
inline constexpr char kGraphicGroup[] = "active graphicgroup ";
inline constexpr char kGraphicGroupWord[] = "active graphicgroup";
inline constexpr char kLineStyleScale[] = "linestyle scale ";
inline constexpr char kLineStyleScaleWord[] = "linestyle scale";
inline constexpr char kAnnotationLock[] = "lock useannotationscale ";
inline constexpr char kAnnotationLockRead[] = "lock useannotationscale o";
inline constexpr char kOn[] = "on";
inline constexpr char kOff[] = "off";
inline constexpr char kAngleX[] = "aax=";
inline constexpr char kAngleY[] = "aay=";
inline constexpr char kAngleZ[] = "aa=";
inline constexpr char kPatternAngle[] = "pa=";  // also the Z angle of a pattern cell

// ---- post-place and on-reset commands ----
inline constexpr char kPostPlace[] = "Quorvex DraftCmd PostPlace";
inline constexpr char kOnReset[] = "Quorvex DraftCmd OnReset";
inline constexpr char kOrReset[] = "OrReset";
inline constexpr char kCmd[] = "Cmd ";
inline constexpr char kRestart[] = "Restart";
inline constexpr char kChooseElement[] = "choose element";
inline constexpr char kDraftPrefix[] = "Quorvex Draft ";

// ---- cells ----
inline constexpr char kCellLibraryTf[] = "tfset active celllib ";
inline constexpr char kCellLibrary[] = "rc=";
inline constexpr char kAttachLibrary[] = "attach library ";
inline constexpr char kActiveCell[] = "ac=";
inline constexpr char kActiveCellRelative[] = "ar=";
inline constexpr char kActiveCellWord[] = "active cell ";
inline constexpr char kActiveCellManaged[] = "active cell";
inline constexpr char kPatternCell[] = "ap=";
inline constexpr char kActivePatternCell[] = "active pattern cell ";
inline constexpr char kPointCell[] = "pt=";
inline constexpr char kActivePoint[] = "active point ";
inline constexpr char kTerminatorCell[] = "lt=";
inline constexpr char kActiveTerminator[] = "active terminator ";
inline constexpr char kCompoundCell[] = "tfset active ccell ";
inline constexpr char kSelectCellRegex[] = "Quorvex draftcmd SelectCell Regex ";
inline constexpr char kScaleAll[] = "as=";
inline constexpr char kScaleX[] = "xs=";
inline constexpr char kScaleY[] = "ys=";
inline constexpr char kScaleZ[] = "zs=";
inline constexpr char kPatternScale[] = "ps=";
inline constexpr char kTerminatorScale[] = "ts=";
inline constexpr char kActiveScale[] = "active scale ";
inline constexpr char kActiveXScale[] = "active xscale ";
inline constexpr char kActiveYScale[] = "active yscale ";
inline constexpr char kActiveZScale[] = "active zscale ";
inline constexpr char kActiveScaleWord[] = "active scale";
inline constexpr char kActiveXScaleWord[] = "active xscale";
inline constexpr char kActiveYScaleWord[] = "active yscale";
inline constexpr char kActiveZScaleWord[] = "active zscale";
inline constexpr char kActivePatternAngle[] = "active pattern angle ";
inline constexpr char kActivePatternAngleWord[] = "active pattern angle";
inline constexpr char kActivePatternScale[] = "active pattern scale ";
inline constexpr char kActivePatternScaleWord[] = "active pattern scale";
inline constexpr char kChooserFileOpen[] = "mdl keyin cellsel cellsel file open ";
inline constexpr char kChooserFileOpenShort[] = "cellsel file open ";
inline constexpr char kChooserSelector[] = "cellsel clear;mdl load cellsel";
inline constexpr char kChooserDialogCellsel[] = "mdl keyin cellsel dialog cellsel";
inline constexpr char kChooserClear[] = "cellsel clear";
inline constexpr char kChooserLoad[] = "mdl load cellsel";
inline constexpr char kChooserUnload[] = "mdl unload cellsel";
inline constexpr char kChooserSelectDialog[] = "Quorvex draftcmd selectcell dialog";
inline constexpr char kChooserSelectCell[] = "Quorvex draftcmd selectcell";
inline constexpr char kChooserSelectCellOther[] = "Brevane draftcmd selectcell";
inline constexpr char kChooserShowLibrary[] = "show library";
inline constexpr char kChooserCompound[] = "tfdialog compound cell";
inline constexpr char kPlaceCellInteractiveValue[] = "Quorvex DraftCmd PlaceCell Interactive ";
inline constexpr char kPlaceCellOrigin[] = "Quorvex DraftCmd PlaceCell Origin ";
inline constexpr char kPlaceCellDraftWord[] = "Quorvex draftcmd placecell";
inline constexpr char kPlaceCell[] = "place cell";
inline constexpr char kInteractive[] = "interactive ";
inline constexpr char kAbsolute[] = "absolute";
inline constexpr char kRelative[] = "relative";
inline constexpr char kPlaceCellIcon[] = "place cell icon";
inline constexpr char kPlaceCellInteractive[] = "place cell interactive";
inline constexpr char kPlaceCellAbsolute[] = "place cell absolute";
inline constexpr char kPlaceCellInteractiveAbsolute[] = "place cell interactive absolute";
inline constexpr char kPlaceCellRelative[] = "place cell relative";
inline constexpr char kPlaceCellInteractiveRelative[] = "place cell interactive relative";
inline constexpr char kPatternArea[] = "pattern area";
inline constexpr char kPlacePoint[] = "place point";
inline constexpr char kPlaceTerminator[] = "place terminator";
inline constexpr char kPlaceCompoundCell[] = "tfplace compound cell";
inline constexpr char kPlaceCellWithType[] = "dqm place cellwithtype";

// ---- fill and patterns ----
inline constexpr char kFill[] = "active fill ";
inline constexpr char kFillWord[] = "active fill";
inline constexpr char kFillOn[] = "active fill on";
inline constexpr char kFillOff[] = "active fill off";
inline constexpr char kFillColour[] = "active fillcolor ";
inline constexpr char kFillColourWord[] = "active fillcolor";
inline constexpr char kPatternDelta[] = "pd=";
inline constexpr char kActivePatternDelta[] = "active pattern delta ";
inline constexpr char kHatch[] = "hatch";
inline constexpr char kPatternLine[] = "pattern line";

// ---- text ----
inline constexpr char kTextStyleNone[] = "textstyle nostyle";
inline constexpr char kTextStyleActive[] = "textstyle active ";
inline constexpr char kTextStyleActiveWord[] = "textstyle active";
inline constexpr char kTextStyleColour[] = "textstyle color ";
inline constexpr char kTextStyleColourWord[] = "textstyle color";
inline constexpr char kFont[] = "ft=";
inline constexpr char kActiveFont[] = "active font ";
inline constexpr char kActiveFontWord[] = "active font";
inline constexpr char kTextHeight[] = "th=";
inline constexpr char kTextWidth[] = "tw=";
inline constexpr char kTextSize[] = "tx=";
inline constexpr char kActiveTxWidth[] = "active txwidth ";
inline constexpr char kActiveTxHeight[] = "active txheight ";
inline constexpr char kActiveTxSize[] = "active txsize ";
inline constexpr char kActiveTxWidthWord[] = "active txwidth";
inline constexpr char kActiveTxHeightWord[] = "active txheight";
inline constexpr char kActiveTxSizeWord[] = "active txsize";
inline constexpr char kLineSpaceType[] = "lspace ";
inline constexpr char kLineSpaceWord[] = "lspace";
inline constexpr char kLineSpacing[] = "ls=";
inline constexpr char kActiveLineSpace[] = "active line space ";
inline constexpr char kActiveLineSpaceWord[] = "active line space";
inline constexpr char kSlant[] = "slant=";
inline constexpr char kActiveAngle[] = "active angle ";
inline constexpr char kActiveAngleWord[] = "active angle";
inline constexpr char kActiveAnglePt[] = "active angle pt";
inline constexpr char kActiveAnglePt2[] = "active angle pt2";  // then two data points (comSymb_setActiveAngle3D)
inline constexpr char kFlipText[] = "active angle FlipText";
inline constexpr char kFlipTextValue[] = "fliptext";
inline constexpr char kStringRegex[] = "Quorvex draftcmd string regex ";
inline constexpr char kStringMatch[] = "Quorvex draftcmd string match ";
inline constexpr char kStringSuggest[] = "Quorvex draftcmd string suggest ";
inline constexpr char kStringCase[] = "Quorvex draftcmd string case ";
inline constexpr char kStringOrigin[] = "Quorvex draftcmd string origin ";
inline constexpr char kStringOffset[] = "Quorvex draftcmd string offset ";
inline constexpr char kStringWord[] = "Quorvex draftcmd string ";
inline constexpr char kPlaceTextDraftWord[] = "Quorvex draftcmd placetext";
inline constexpr char kFavourite[] = "texteditor addfavorite ";
inline constexpr char kStyleNone[] = "Style (none)";
inline constexpr char kNone[] = "none";

// ---- dimensions ----
inline constexpr char kDimStyleNone[] = "dimstyle nostyle";
inline constexpr char kDimStyleActive[] = "dimstyle active ";
inline constexpr char kDimStyleActiveWord[] = "dimstyle active";
inline constexpr char kDimAnnoScale[] = "dimension annoscale ";
inline constexpr char kDimStackOffset[] = "dimension stackoffset ";
inline constexpr char kDimColour[] = "dimension color ";
inline constexpr char kDimWeight[] = "dimension weight ";
inline constexpr char kDimStyle[] = "dimension style ";
inline constexpr char kDimSetLevel[] = "dimension setlevel ";
inline constexpr char kDimLevel[] = "dimension level ";
inline constexpr char kDimLevelShort[] = "ld=";
inline constexpr char kDimFont[] = "dimension font ";
inline constexpr char kDimExtColour[] = "dimension extension color ";
inline constexpr char kDimExtWeight[] = "dimension extension weight ";
inline constexpr char kDimExtStyle[] = "dimension extension style ";
inline constexpr char kDimExtOffset[] = "dimension extension offset ";
inline constexpr char kDimExtension[] = "dimension extension ";
inline constexpr char kDimExtensionOn[] = "dimension extension on";
inline constexpr char kDimExtensionOff[] = "dimension extension off";
inline constexpr char kDimExtExtent[] = "dimension extension extent ";
inline constexpr char kDimTermOrient[] = "dimension terminator orientterm ";
inline constexpr char kDimHeadOrient[] = "dimension terminator orienthead ";
inline constexpr char kDimTermWidth[] = "dimension terminator width ";
inline constexpr char kDimTermHeight[] = "dimension terminator height ";
inline constexpr char kDimMinLeader[] = "dimension terminator minleader ";
inline constexpr char kDimTermColour[] = "dimension terminator color ";
inline constexpr char kDimTermWeight[] = "dimension terminator weight ";
inline constexpr char kDimTermStyle[] = "dimension terminator style ";
inline constexpr char kDimSymbol[] = "dimension symbol ";
inline constexpr char kSymbolDefault[] = "default";
inline constexpr char kSymbolChar[] = "char";
inline constexpr char kSymbolCharAlt[] = "QVTChar";
inline constexpr char kSymbolFont[] = "font";
inline constexpr char kSymbolCell[] = "cell";
inline constexpr char kUniformScale[] = "UniformScale";
inline constexpr char kDimTextOrient[] = "dimension text orient ";
inline constexpr char kDimTextLocation[] = "dimension text location ";
inline constexpr char kDimTextJust[] = "dimension text just ";
inline constexpr char kDimJustification[] = "dimension justification ";
inline constexpr char kDimTextCapsule[] = "dimension text capsule ";
inline constexpr char kDimTextBox[] = "dimension text box ";
inline constexpr char kDimNotesFrame[] = "dimstyleset notes frame ";
inline constexpr char kDimTextMargin[] = "dimension text margin ";
inline constexpr char kDimTextVertMargin[] = "dimension text verticalmargin ";
inline constexpr char kDimTextTextStyle[] = "dimension text textstyle ";
inline constexpr char kDimTextWidth[] = "dimension text width ";
inline constexpr char kDimTextHeight[] = "dimension text height ";
inline constexpr char kDimTextFont[] = "dimension text font ";
inline constexpr char kDimTextColour[] = "dimension text color ";
inline constexpr char kDimTextWeight[] = "dimension text weight ";
inline constexpr char kNoteModeNote[] = "notemode note";
inline constexpr char kNoteModeCallout[] = "notemode callout";

// The five terminator-symbol words, in the script's order.
inline constexpr const char* kSymbolWords[] = {"arrow", "stroke", "origin", "dot", "note"};

// Dimension text justification: the word written for a code (3 for any other code).
struct JustWord {
  int code;
  const char* word;
};
inline constexpr JustWord kJustWords[] = {{1, "left"}, {2, "centerleft"}, {4, "centerright"}, {3, "right"}};

// ---- unclassified ----
inline constexpr char kChooseElementKeyin[] = "choose element";

// ---- placement-method tables: entry i is method i; null entries are no method ----
inline constexpr const char* kLinearPlacement[] = {
    nullptr, "place arc", "place bspline curve points", "place composite", "place curve", "place line",
    "place lstring", "place parabola", "place point", "place smartline", "place spiral", "place Line2Points"};
inline constexpr const char* kLinearPlacementShapes[] = {
    nullptr, "place arc", "place block", "place bspline curve points", "place circle", "place composite",
    "place curve", "place ellipse", "place line", "place lstring", "place parabola", "place point",
    "place polygon", "place shape", "place smartline", "place spiral", "place Line2Points"};
inline constexpr const char* kShapePlacement[] = {nullptr, "place block", "place bspline curve points",
                                                  "place circle", "place ellipse", "place polygon", "place shape"};
// Text methods carry their separators; 3 is custom.
inline constexpr const char* kTextPlacement[] = {"place dialogtext icon;\n", "place text;\n",
                                                 "quorvex draftcmd placetext;\n", nullptr,
                                                 "place bilingualtext;\n", "place note;\n",
                                                 "place node icon;\n", "texteditor place;\n"};
inline constexpr const char* kNotePlacement[] = {nullptr, "notemode note;place note;\n",
                                                 "notemode callout;place note;\n"};
inline constexpr const char* kHatchGroups[] = {"hatch", "crosshatch", "pattern area"};
inline constexpr const char* kHatchWords[] = {"icon",         "element",    "flood",  "union",
                                              "intersection", "difference", "points", "fence"};
inline constexpr const char* kPatternLinePlacement[] = {"pattern line icon", "pattern line element",
                                                        "pattern line scale", "pattern line single",
                                                        "pattern line multiple"};
inline constexpr const char* kSolidPlacement[] = {
    nullptr, "place cone", "place cylinder", "place dome", "place ellipticalconesolid",
    "place ellipticalconesurface", "place ellipsoid", "place mesh", "place polyhedron", "place pyramid",
    "place slab icon", "place sphere", "place surface", "place torus", "place wedge",
    "terrainmodel import landxml"};
inline constexpr char kPlaceSlab[] = "place slab";
inline constexpr const char* kDimPlacement[] = {
    nullptr, "dimcreate element diameter", "dimcreate element diameterextended",
    "dimcreate element diameterparallel", "dimcreate element labelline", "dimcreate element perpendicular",
    "dimcreate element radius", "dimcreate element radiusextended", "dimcreate element size",
    "dimcreate linear single", "dimcreate linear size", "dimcreate linear stacked",
    "dimcreate angular arclocation", "dimcreate angular arcsize", "dimcreate angular lines",
    "dimcreate angular location", "dimcreate angular size", "dimcreate ordinate", "dimcreate center mark"};
// The older dimension forms the reader also knows, with their methods.
struct Numbered {
  int method;
  const char* keyin;
};
inline constexpr Numbered kDimPlacementOld[] = {
    {1, "dimension diameter"}, {2, "dimension diameter extended"}, {3, "dimension diameter parallel"},
    {4, "label line"}, {5, "dimension diameter perpendicular"}, {6, "dimension radius"},
    {7, "dimension radius extended"}, {8, "dimension element"}, {8, "dimension size"}, {9, "dimension linear"},
    {10, "dimension location single"}, {11, "dimension location stacked"}, {12, "dimension arc location"},
    {13, "dimension arc size"}, {14, "dimension angle lines"}, {15, "dimension angle location"},
    {16, "dimension angle size"}, {17, "dimension ordinate"}, {18, "dimension center mark"}};
// The linear reader: methods with the setting off and on.
struct LinearRead {
  const char* keyin;
  int method;
  int methodShapes;
};
inline constexpr LinearRead kLinearRead[] = {
    {"place arc", 1, 1},         {"place bspline", 2, 3},      {"place bspline curve points", 2, 3},
    {"place composite", 3, 5},   {"place curve", 4, 6},        {"place line", 5, 8},
    {"place lstring", 6, 9},     {"place parabola", 7, 10},    {"place point", 8, 11},
    {"place smartline", 9, 14},  {"place spiral", 10, 15},     {"place Line2Points", 11, 16},
    {"place block", 2, 2},       {"place circle", 4, 4},       {"place ellipse", 7, 7},
    {"place polygon", 12, 12},   {"place shape", 13, 13}};
// The text reader: whole key-ins and prefixes.
struct TextRead {
  const char* keyin;
  bool prefix;
  int method;
};
inline constexpr TextRead kTextRead[] = {
    {"place dialogtext", false, 0}, {"place dialogtext icon", true, 0}, {"place text", false, 1},
    {"place text icon", true, 1},   {"place node", false, 6},           {"place node icon", true, 6},
    {"Quorvex draftcmd placetext", true, 2}, {"Brevane draftcmd placetext", true, 2},
    {"place bilingualtext", true, 4}, {"texteditor place", false, 7}};

// Place key-in by host element type.
struct TypeKeyin {
  int type;
  const char* keyin;
};
inline constexpr TypeKeyin kElementTypePlace[] = {
    {1, "place cell icon"}, {2, "place cell icon"}, {34, "place cell icon"}, {35, "place cell icon"},
    {3, "place line"}, {4, "place smartline"}, {12, "place smartline"}, {22, "place smartline"},
    {6, "place shape"}, {14, "place shape"}, {7, "place dialogtext"}, {17, "place dialogtext"},
    {11, "place curve icon"}, {27, "place curve icon"}, {15, "place ellipse icon"}, {16, "place arc icon"},
    {18, "place surface"}, {24, "place surface"}, {19, "place slab icon"}, {23, "place cone icon"},
    {33, "dimcreate linear size"}, {36, "place mline"}, {37, "attach tags"}};
inline constexpr char kElementTypePlaceFallback[] = "place smartline";

// Classification of a whole script: the first group with a text found anywhere decides.
struct ClassGroup {
  int type;  // -2: Shape, or Linear when shapes count as linear
  const char* texts[16];
};
inline constexpr ClassGroup kClassification[] = {
    {1, {"place arc", "place bspline", "place composite", "place curve", "place lstring", "place line",
         "place Line2Points", "place parabola", "place spiral", "place smartline", "place point"}},
    {-2, {"place block", "place circle", "place ellipse", "place polygon", "place shape"}},
    {0, {"place cell", "place point", "pattern area", "pattern line", "show library", "place terminator"}},
    {3, {"place node", "place text", "place tags", "place dialogtext", "wordprocessor place"}},
    {6, {"dimension element", "dimension size", "dimension ordinate", "dimension angle", "dimension radial",
         "dimension centre", "dimension diameter", "dimension radius"}},
    {8, {"place hatch"}},
    {7, {"place note"}},
    {9, {"place slab", "place cone", "place cylinder", "place dome", "place ellipticalconesolid",
         "place ellipticalconesurface", "place ellipsoid", "place mesh", "place polyhedron", "place pyramid",
         "place sphere", "place surface", "place torus", "place wedge", "terrainmodel import landxml"}},
    {4, {"choose element"}}};

template <class T, size_t N>
constexpr size_t count(T const (&)[N]) {
  return N;
}

}  // namespace featureKeyinText
