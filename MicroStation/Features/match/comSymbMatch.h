// comSymbMatch: matching one element's symbology record against one feature's options block,
// and finding the first feature of a tree that an element conforms to.
//
// comSymb_match runs a fixed sequence of tests, each switched on by the feature; a failed test
// appends one text (comSymbMatchTexts.h) to the mismatch list, raises one flag in
// QVLIB_MISMATCHFLAGS (the switch block's layout, qvSymbDialog.h) and adds to the score
// (comSymbScore.h). With stopAtFirst the first failure returns at once, after its text and flag
// and before its score.
//
// The range texts of a feature are parsed once and kept per options block (comSymbMatch::
// FeatureCache); an entry is checked against the block's texts on every use, so a changed feature
// is parsed again and a result never depends on the cache.
#pragma once

#include <cstdint>

#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"

struct QVLIB_SYMBOLOGYFEATURE;

// Mismatch flags that have no switch of their own: they share slots of the switch block that no
// matcher sets otherwise (the first two entries of the allowed-type table, which are host types
// 0 and 1, and the tag-macro slot).
#define QVSYMB_FLAG_cellNotShared(flags) ((flags).allowedElementTypes[0])
#define QVSYMB_FLAG_cellShared(flags) ((flags).allowedElementTypes[1])
#define QVSYMB_FLAG_itemTypes(flags) ((flags).tagMacroOn)
#define QVSYMB_FLAG_textStyleOverride(flags) ((flags).reservedOn)

namespace comSymbMatch {

// The parsed range texts of one feature.
struct FeatureRanges {
  comSymbRange::RangeString level, colour, weight, style;
  comSymbRange::DoubleRanges scaleX, scaleY, scaleZ;  // cell scale ranges (plain numbers)
  comSymbRange::RangeString textStyle, font, dimStyle;  // name ranges at wildcard level 3
};
// The parsed forms of the options block, from the calling thread's cache.
FeatureRanges const& rangesOf(QVLIB_SYMBOLOGYDIALOG const& options);
// A size range text of the options block (its text width or height range) parsed for the
// model, from the calling thread's cache: kept per text and per the units it was read in (the
// active model's master and sub units and the model's scale to them when inUors).
comSymbRange::DoubleRanges const& sizeRangesOf(QVLIB_SYMBOLOGYDIALOG const& options, const char* text, bool inUors,
                                               DgnModelRefP model);
// Empties the calling thread's cache (tests, and callers that free many features).
QV_EXPORT void clearCache();

// The quick tests of one options block, read from it once: for a block many elements are
// compared with (a tally entry), so that QuickRefusal::mayMatch need not read the block again.
struct QV_EXPORT QuickTests {
  uint64_t types[2];    // allowed host element types 0..127
  int32_t elementType;  // the block's own element type (shared and normal cells)
  int32_t featureType;
  uint64_t levelKey;  // the level name interned without case
  int32_t colour, weight;
  bool levelOn, levelRange, colourOn, colourRange, weightOn, weightRange;
  static QuickTests of(QVLIB_SYMBOLOGYDIALOG const& options);
};

// The tests of comSymb_match that refuse an element without the feature's full options (its
// element type, and its level name, colour and weight where no range can accept another value),
// prepared once for an element: false from mayMatch is false from comSymb_match with the same
// useRanges, whatever else it is given. A caller that compares one element with many options
// blocks (a tally list's entries) tries this first.
class QV_EXPORT QuickRefusal {
 public:
  QuickRefusal(QVLIB_ELEMENTSYMBOLOGY const& element, bool useRanges);
  bool mayMatch(QVLIB_SYMBOLOGYDIALOG const& options) const;
  // The same answer from the block's tests (QuickTests::of the block).
  bool mayMatch(QuickTests const& tests) const;
  // The element's colour where the colour test alone can refuse it (an index colour, colours not
  // compared as RGB); -1 otherwise.
  int32_t colourKey() const;
  // The index colour an options block requires of an element with a colour key: mayMatch refuses
  // an element whose key is another colour. -1 when the block requires none (no colour test, a
  // colour range, or a type whose colour test a graphic cell passes over).
  static int32_t requiredColour(QVLIB_SYMBOLOGYDIALOG const& options, bool useRanges);

 private:
  QVLIB_ELEMENTSYMBOLOGY const& element_;
  bool useRanges_, gfxCell_, rgbColours_;
  uint64_t levelKey_;
};

// The weights of the scored properties: a test of a property with weight w adds w + 1 to the
// score's agreements or disagreements.
struct MatchWeights {
  int level = 0, colour = 0, weight = 0, style = 0, cellName = 0, textStyle = 0, textHeight = 0, dimensionStyle = 0;
};
// The weights the configuration sets (the exported matchers score with these).
MatchWeights configuredWeights();

// While a session is open on the calling thread, the first-match walk
// (qvSymb_findMatchingFeatureExt) takes the trees it walks as unchanged: each tree gets, once it
// has been walked a few times, a compact array of its features in tree order with their precomputed tests (the
// allowed element types, the interned level name, colour and weight), and later walks test that
// array and compare an element with a feature's full options only where those tests let it
// pass. The answer is the walk's without a session. Whoever opens one keeps the trees it walks
// unchanged until it closes; sessions nest. An outermost session opened with keepBetweenSessions
// leaves the arrays for the sessions after it (Conform opens one for each scan step), which use
// them while feature_optionsRevision stands: the tree operations and the writers of options in
// place raise it, so an array made before a change is made again. Only trees of the feature
// model's records qualify (their links and frees are the tree operations').
class QV_EXPORT FirstMatchSession {
 public:
  explicit FirstMatchSession(bool keepBetweenSessions = false);
  ~FirstMatchSession();
  FirstMatchSession(FirstMatchSession const&) = delete;
  FirstMatchSession& operator=(FirstMatchSession const&) = delete;
};

}  // namespace comSymbMatch

extern "C" {

// Whether the element conforms to the feature whose options block is given: true when every test
// run passed. mismatchList (a growing text), mismatchFlags and score may be null; the score is
// zeroed first. Missing options or element: false, nothing recorded.
bool comSymb_match(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element, double drawScale,
                   double tolUors, double errScale, WCharCP multiScaleList, WCharP* mismatchList, bool useRanges,
                   QVLIB_MISMATCHFLAGS* mismatchFlags, bool stopAtFirst, QVLIB_MATCHSCORE* score,
                   DgnModelRefP model);

// Two line-style texts match when equal ignoring case, or both ByLevel, or both ByCell.
bool comSymbMatch_matchStyles(const char* a, const char* b);
// The best string likeness of text against each member of a separated list; 0 for a missing
// argument.
int comSymbMatch_getListStringScore(const char* list, const char* text, bool caseSensitive, char separator,
                                    char quote);
// The tag-symbology test: the element's tag symbology (a key-in script) against the feature of
// the given full name.
bool comSymbMatch_tagSymbology(const char* featureName, const char* tagSymbology, WCharP* mismatchList,
                               double drawScale, double tolUors, double errScale, WCharCP multiScaleList,
                               bool useRanges, QVLIB_MATCHSCORE* score, DgnModelRefP model);

// The type matchers, with the argument list of comSymb_match (and the level values that stand in
// for ByLevel sides in likeness scores); true when every enabled test passed, and true for a
// missing options block or element.
bool comSymbMatch_hatch(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element, double drawScale,
                        double tolUors, double errScale, WCharCP multiScaleList, WCharP* mismatchList, bool useRanges,
                        QVLIB_MISMATCHFLAGS* mismatchFlags, bool stopAtFirst, QVLIB_MATCHSCORE* score,
                        DgnModelRefP model, int32_t featureLevelColour, int32_t elementLevelColour,
                        int32_t featureLevelWeight, int32_t elementLevelWeight, const char* featureLevelStyle,
                        const char* elementLevelStyle);
bool comSymbMatch_text(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element, double drawScale,
                       double tolUors, double errScale, WCharCP multiScaleList, WCharP* mismatchList, bool useRanges,
                       QVLIB_MISMATCHFLAGS* mismatchFlags, bool stopAtFirst, QVLIB_MATCHSCORE* score,
                       DgnModelRefP model, int32_t featureLevelColour, int32_t elementLevelColour);
bool comSymbMatch_dim(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element, double drawScale,
                      double tolUors, double errScale, WCharCP multiScaleList, WCharP* mismatchList, bool useRanges,
                      QVLIB_MISMATCHFLAGS* mismatchFlags, bool stopAtFirst, QVLIB_MATCHSCORE* score,
                      DgnModelRefP model, int32_t featureLevelColour, int32_t elementLevelColour,
                      const char* featureLevelStyle, const char* elementLevelStyle);
// One terminator symbol (QVLIB_DIMSYMBOL): kind, then character and font or cell name. On a
// difference *flag (may be null) is set and, with a list and a name, one text appended.
bool comSymbMatch_dimensionSymbol(QVLIB_DIMSYMBOL const* feature, QVLIB_DIMSYMBOL const* element, WCharCP name,
                                  WCharP* mismatchList, int32_t* flag);
// The host justification of a text turned by 180 degrees (codes without a partner unchanged).
int comSymbMatch_getOppositeJustification(int justification);
bool comSymbMatch_cell(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element, double drawScale,
                       double tolUors, double errScale, WCharCP multiScaleList, WCharP* mismatchList, bool useRanges,
                       QVLIB_MISMATCHFLAGS* mismatchFlags, bool stopAtFirst, QVLIB_MATCHSCORE* score,
                       DgnModelRefP model);
// The cell-library tests of a cell feature alone, all run, into score (presence, geometry, levels,
// date and field count; through the cell-library cache when caching is on). False when the
// feature switches none of them on.
bool comSymbMatch_cellLibrary(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                              QVLIB_MATCHSCORE* score, DgnModelRefP model);
// The enter-data fields of an element ("n=text,...") against the fields a feature requires ("n=pattern,...");
// the numbers of failing fields are appended to wrongFields (a growing text, may be null).
bool comSymbMatch_cellDataFields(const char* required, const char* elementFields, WCharP* wrongFields,
                                 bool stopAtFirst, int wildcardLevel);

// Whether the engine checks this element at all: a type of the supported-type table (cells:
// orphan cells unless excluded, watermark and marker cells only with watermarks conforming or
// without checkWatermarks and a file position, associative regions only with pattern checks),
// and no third-party linkage whose check is off.
bool qvSymb_elmIsSupported(MSElementCP el, bool checkWatermarks, UInt32 filePos, DgnModelRefP model,
                           bool excludeOrphanCells);
// Whether the current Conform scan looks at the element: the scan-type toggle of its feature
// type (cells, linear, shapes, texts, notes, hatches, 3D objects, dimensions) or, for a tag, the
// tags toggle. A missing descriptor is not scanned.
bool qvSymb_elmIsScannedFor(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model);
// The same for an element of the host type already read into its record (null: the read failed).
bool qvSymb_readIsScannedFor(QVLIB_ELEMENTSYMBOLOGY const* read, int hostType);
// An element-scan callback: stores the position of the first top-level supported element and
// returns 32768 to stop the scan; 0 to go on.
int qvSymb_findFirstSupported(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model, bool component,
                              UInt32* outFilePos);

// The first feature in tree order (the node, its first child's subtree, then its next sibling)
// that is no group, no separator and no feature without type, and whose comparison passes.
QVLIB_SYMBOLOGYFEATURE* qvSymb_findMatchingFeatureExt(QVLIB_SYMBOLOGYFEATURE* first,
                                                      QVLIB_ELEMENTSYMBOLOGY const* element, bool useRanges,
                                                      bool useDrawScale, double drawScale, double tolUors,
                                                      double errScale, bool useMultiScale, WCharCP multiScaleList,
                                                      DgnModelRefP model);

// A text style's parameters and size (mode 1) from the model's file: the text-node justification
// for a text node, a width or height of 0 as one master unit; with toMasterUnits the width, the
// height and (unless the line-spacing type bits are both set) the line spacing in master units.
// 0, or 32768 for a missing output or a style the file does not have.
int comSymbMatch_getTextStyleParams(TextParamWide* params, TextSizeParam* size, UInt32 styleId, bool textNode,
                                    bool toMasterUnits, DgnModelRefP model);
// The property groups of propertyMask (0x80 underline and overline, 0x40 justification, 0x20
// character spacing, 0x10 slant, 0x4 line spacing and 0x200 its type (equal off a text node),
// 0x2 width and height, 0x8 colour, 0x1 font, 0x100 other) of the element against its style (the
// style's size in master units); overridesOnly compares only the groups the element's text
// parameters (its own when null) mark overridden. A difference appends "style override (...)"
// naming the members and sets the flags; outScore = 100 x equal groups / compared groups (100
// for none). Without list, flags and score the first difference returns at once. True when equal.
bool comSymbMatch_textStyleOverrides(uint32_t propertyMask, QVLIB_ELEMENTSYMBOLOGY const* element,
                                     TextParamWide const* styleParams, TextSizeParam const* styleSize,
                                     TextParamWide const* elementParams, WCharP* mismatchList,
                                     QVLIB_MISMATCHFLAGS* flags, double errScale, double tolUors, DgnModelRefP model,
                                     bool overridesOnly, int* outScore);
// The property groups of a text that equal its text style (sizes and lengths in UORs: the
// element's text size, its own parameters, its text colour; line spacing and its type only for a
// text node). The groups the host's parameters have no members for are equal. 0 when a bit is
// set, else 32768.
int comSymbMatch_getTextStyleEqualMask(uint32_t* mask, QVLIB_ELEMENTSYMBOLOGY const* element,
                                       TextParamWide const* styleParams, double styleWidth, double styleHeight,
                                       double tolUors, double errScale, DgnModelRefP model, bool overridesOnly);

}  // extern "C"
