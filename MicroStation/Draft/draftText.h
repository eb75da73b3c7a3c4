// draftText: bilingual text groups and predefined text.
//
// A bilingual group is up to six elements in one new graphic group: the first language's text
// (a text, or a text node for several lines), the second language's text below it or beside it,
// an optional landing line, an optional frame (a bar or a box) and an optional dimension used as
// a leader. Every member carries the 16-byte bilingual linkage, so the group can be found again,
// read back, replaced, deleted and selected. Lines present in one language only are filled with
// placeholders in the other ("[TBT]", "[ TO BE TRANSLATED ]"), removed again when a group is read.
//
// The tool's record is the DraftTextSettings element of the settings (gSettings.tools); the
// functions here take a DraftTextRecord, which the commands fill from it and write back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"

extern "C" {

enum {
  DRAFTTEXT_TEXT_MAX = 1024,   // bytes of each language's text, terminator included
  DRAFTTEXT_LINKAGE_BYTES = 16,
  DRAFTTEXT_JUST_Left = 1,
  DRAFTTEXT_JUST_Centre = 7,
  DRAFTTEXT_JUST_Right = 13,
};

// A bilingual text group: the two languages' texts and the group's placement options.
typedef struct DraftTextRecord {
  char text1[DRAFTTEXT_TEXT_MAX];   // the first language
  char text2[DRAFTTEXT_TEXT_MAX];   // the second language
  uint8_t graphicGroup, dimToggle, leaderToggle, frameOpt, placeOpt;
  DPoint3d points[3];
  int numPoints;
  UInt32 filePos;     // the element the group was read from (0 for a new group)
  DgnModelRefP model;
  UInt32 groupNumber; // the group's graphic group (0: a single element)
  double angle;       // degrees: rotation of the texts
  UInt16 lineLength;  // characters a line of the text nodes holds (0: the host's default)
} DraftTextRecord;

// --- the linkage ---------------------------------------------------------------------------------
// The 16-byte linkage carrying the five flags (little-endian words 0x1007, 20223, 17, 500).
void draftText_buildLinkage(uint8_t out[DRAFTTEXT_LINKAGE_BYTES], DraftTextRecord const* record);
// Walks count attribute words for the bilingual linkage: 0 with the flags decoded into the record
// (may be null), 0x8000 when there is none or for fewer than four words.
int draftText_readAttribs(UInt16 const* words, int count, DraftTextRecord* record);
// Whether the element carries the bilingual linkage.
bool draftText_isBilingualText(MSElementCP element);

// --- placeholders --------------------------------------------------------------------------------
// Whether the line reads "TBT" or "TO BE TRANSLATED" inside its brackets and blanks.
bool draftText_isUntranslated(const char* line);
// The placeholder as wide as a line of length characters (out holds length + 20 bytes at most).
void draftText_placeholder(char* out, size_t outSize, size_t length);
// Removes the placeholder lines in place.
void draftText_stripUntranslated(char* text);
// Re-makes text (DRAFTTEXT_TEXT_MAX bytes) along the other language's lines. 0, or 0x8000 when
// the result reached the size limit (text keeps what was built).
int draftText_fillUntranslated(char* text, const char* other);

// --- groups ---------------------------------------------------------------------------------------
// Builds the group of the record at its points in the active model (view for its rotation when
// useViewRotation). 0, or 0x8000 (missing output, DimToggle without a point).
int draftText_buildTextElmDSP(MSElementDescrH out, DraftTextRecord* record, int view, bool useViewRotation);
// Builds, adds to the active model in a new graphic group, and sets NumPoints to 0.
int draftText_placeBilingualText(DraftTextRecord* record, int view, bool useViewRotation);
// Predefined text: the first text at the first point, a text or a text node.
int draftText_buildNormalTextElmDSP(MSElementDescrH out, DraftTextRecord* record, int view, bool useViewRotation);
int draftText_placePredefinedText(DraftTextRecord* record, int view, bool useViewRotation);
// Stores the point in slot NumPoints (0, 1, any other the third); does not count it.
void draftText_addPoint(DraftTextRecord* record, DPoint3d const* point);
// Reads the group of the element at filePos into the record (the two texts kept until a member
// gives its own; the line length of the first language's text node that has one, else of the
// second's). 0.
int draftText_readAllElms(DraftTextRecord* record, UInt32 filePos, DgnModelRefP model);
// Reads the group at filePos and, when it holds text (with onlyWithWords: a word of letters only
// longer than minLetters in its first non-empty text), deletes it and places it again with the
// feature's options active. 0, or 0x8000 with nothing changed.
// Whether the group's texts are to be replaced: with onlyWithWords, its first non-empty text holds
// a word of letters only longer than minLetters (words split at blanks, tabs, line ends and
// backslashes); without, either text is not empty.
bool draftText_hasReplaceableText(DraftTextRecord const* record, bool onlyWithWords, int minLetters);
int draftText_replaceWithBilingualText(DraftTextRecord* record, UInt32 filePos, DgnModelRefP model,
                                       struct QVLIB_SYMBOLOGYDIALOG* featureOptions, bool onlyWithWords, int minLetters);
// Deletes the group of the element at filePos (only the members with the linkage when
// bilingualOnly); counter, when given, counts the members deleted. 0, or 0x8000.
int draftText_deleteAll(DgnModelRefP model, UInt32 filePos, int* counter, bool bilingualOnly, bool skipCheck);
// Adds the model's texts to the selection set: plain texts and text nodes, bilingual ones, or
// both. The number added.
int draftText_selectAllText(DgnModelRefP model, bool plain, bool bilingual);
// Copies the active level, colour, weight and style to the active dimension style's dimension,
// extension and terminator symbology and the active text size to its text size.
void draftText_initialiseSettings(void);

// The tool's record in the settings and back.
void draftText_recordFromSettings(DraftTextRecord* record);
void draftText_recordToSettings(DraftTextRecord const* record);

// Defines both languages' text options from their configured key-in scripts
// (_QUORVEX_BILINGUAL_TEXT_KEYIN_1 and _2, read as Text features); an empty variable defines none.
void draftText_defineLanguages(void);

// The data points a placement needs: 1, plus 1 with DimToggle, plus 1 with PlaceOpt 1.
int draftText_pointsNeeded(DraftTextRecord const* record);

// The bilingual placement's data point (the command 0x08010000 starts it).
void draftText_bilingualDataPoint(DPoint3d const* point, int view);
void draftText_bilingualReset(void);
// Shows the group the record would make with the point as its next one (the record's own count
// unchanged), in the draw mode: the placement's dynamics and the Tool Settings texts' preview.
void draftText_showBilingual(DPoint3d const* point, int view, int drawMode);
// The Tool Settings window's bilingual items: LeaderToggle cleared without DimToggle, the landing
// line toggle (35314) enabled with DimToggle, the edit button (34127) while a group is edited; the
// window synchronised (window may be null: the record only).
void draftText_updateBilingualTextDialog(struct DialogBox* window, bool editing);
// Whether a data point is placing a group now (the preview stays out of its way).
bool draftText_isPlacingBilingual(void);

}  // extern "C"
