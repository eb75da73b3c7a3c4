// featureListBox: feature trees shown in host list boxes (one row per record, groups indented)
// and tree controls: the rows built with the visibility rules of the calling dialog, each row's
// icon and colour, the translation between rows and records (selections to and from the
// selected flag 0x80, the selected record and id, moving the selected records, selecting the
// row of a record), the copy of the selection into a new tree and the editor's title.
//
// A row's first 64-bit info field holds the record's address: after any structural change of
// the tree the list is rebuilt before its rows are used again. The list model belongs to the
// list box after an update; the previous model is destroyed.
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dialogmgr/DialogMgr.h"

// The dialogs whose visibility rules a list follows.
enum {
  FEATURELISTBOX_MODE_Drafting = 1,  // the drafting menus
  FEATURELISTBOX_MODE_Editor = 2,    // the feature table editor
  FEATURELISTBOX_MODE_Tools = 3,     // hides 0x2000 only
};

// Filter switches: which parts of a record the filter text is looked for in.
enum {
  FEATURELISTBOX_FILTER_Name = 0x1,
  FEATURELISTBOX_FILTER_Description = 0x2,
  FEATURELISTBOX_FILTER_Level = 0x4,
  FEATURELISTBOX_FILTER_ParentName = 0x10,
};

// Row colours: descriptors of the plug-in's colour palette.
enum {
  FEATURELISTBOX_COLOUR_TableRoot = 1,
  FEATURELISTBOX_COLOUR_Flagged = 4,
  FEATURELISTBOX_COLOUR_Hidden = 5,
  FEATURELISTBOX_COLOUR_TornOff = 14,
};

enum { FEATURELISTBOX_INDENT = 32 };  // pixels per depth

// The information of one row.
typedef struct FEATURELISTBOX_ROWINFO {
  int32_t iconId;
  int32_t indentLevel;
  uint32_t flags;
  int32_t id;
} FEATURELISTBOX_ROWINFO;

// The plug-in's colour palette: a colour descriptor per index, made at start-up from the active
// colour table with entries 0 to 16 the host's menu colours. A descriptor is a host menu colour
// (0..16) or a colour-table colour (FEATURELISTBOX_PALETTE_RGB | 0xRRGGBB); -1 when unset.
enum {
  FEATURELISTBOX_PALETTE_SIZE = 256,
  FEATURELISTBOX_PALETTE_MENUCOLOURS = 17,
  FEATURELISTBOX_PALETTE_RGB = 0x1000000,
};
typedef struct FEATURELISTBOX_PALETTE {
  int32_t colours[FEATURELISTBOX_PALETTE_SIZE];
} FEATURELISTBOX_PALETTE;

// The visibility arguments of an update, handed through the row walk.
typedef struct FEATURELISTBOX_VISIBILITY {
  int mode;
  const uint32_t* requiredFlags;   // null or -1: no rule; 0 hides every row
  const int32_t* typeMask;         // null or 0: every type
  const char* filter;              // 8-bit; null or empty: no filter
  int filterSwitches;
  bool showTornOff;
  bool keepGroupRows;
  bool expandDropdowns;
} FEATURELISTBOX_VISIBILITY;

extern "C" {

int featureListBox_update(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, int mode, const uint32_t* requiredFlags,
                          const int32_t* typeMask, const char* filter, int filterSwitches, bool showTornOff,
                          bool keepGroupRows, bool renumber, bool expandDropdowns);
// Appends the rows of the chain that starts at first (and, where allowed, of its subtrees).
int featureListBox_addRows(ListModelP model, QVLIB_SYMBOLOGYFEATURE* first, int* rowCounter, int depth,
                           FEATURELISTBOX_VISIBILITY const* visibility);
// privileges: the user's privilege word (null: no user).
bool featureListBox_isFeatureShown(const QVLIB_SYMBOLOGYFEATURE* record, const uint32_t* privileges,
                                   bool showHiddenByUser, bool expandDropdowns, const uint32_t* requiredFlags,
                                   const int32_t* typeMask, const char* filter, int filterSwitches,
                                   bool showTornOff, bool keepGroupRows, int mode);
bool feature_matchFilterString(const QVLIB_SYMBOLOGYFEATURE* record, const char* filter, int filterSwitches);
int feature_getIconByType(uint32_t flags, int featureType, bool filled, bool tableRoot);
// The colour descriptor of the record's row, or -1 for none (the list's default colour).
int featureListBox_getRowColour(const QVLIB_SYMBOLOGYFEATURE* record, FEATURELISTBOX_PALETTE const* palette);
// The palette the rows and the product's dialogs use (the frame sets it; null: no colours).
void featureListBox_setPalette(FEATURELISTBOX_PALETTE const* palette);
FEATURELISTBOX_PALETTE const* featureListBox_getPalette(void);
// Fills the palette from the colour table of the model (the active one for null): entries 0 to
// 16 the host's menu colours, the others the table's colours. 32768 (the palette all unset) when
// there is no colour table.
int featureListBox_makePalette(FEATURELISTBOX_PALETTE* palette, DgnModelRefP model);
// The host menu colour of a palette entry (-1: no palette, unset, or not a menu colour).
int featureListBox_paletteMenuColour(FEATURELISTBOX_PALETTE const* palette, int index);

QVLIB_SYMBOLOGYFEATURE* featureListBox_getFeatureByRow(RawItemHdr* listBox, int row);
int featureListBox_setRowInfo(RawItemHdr* listBox, int row, int64_t value);
QVLIB_SYMBOLOGYFEATURE* featureListBox_getSelectedFeature(RawItemHdr* item, QVLIB_SYMBOLOGYFEATURE* tree);
// name (may be null) receives at most 255 characters.
int featureListBox_getSelectedId(RawItemHdr* item, WCharP name, FEATURELISTBOX_ROWINFO* info, int* row);
int featureListBox_getNextSelectedId(RawItemHdr* item, WCharP name, FEATURELISTBOX_ROWINFO* info, int* row);
void featureListBox_getSelections(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, bool clearFirst,
                                  bool withDescendants);
int featureListBox_setSelections(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, bool clearFirst);
int featureListBox_clearSelections(QVLIB_SYMBOLOGYFEATURE* tree);
int featureListBox_selectRowByFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* record, bool scrollToTop,
                                      bool clearOthers, bool select, bool redraw);
int feature_moveSelections(MSDialogP dialog, RawItemHdr* listBox, int direction);
QVLIB_SYMBOLOGYFEATURE* featureTable_getSelectedFeature(QVLIB_SYMBOLOGYFEATURE* tree);
int featureTable_createFromSelections(QVLIB_SYMBOLOGYFEATURE* destination, QVLIB_SYMBOLOGYFEATURE* unused,
                                      RawItemHdr* listBox);
// out holds size characters.
int featureTable_getAbbrevNameList(WCharP out, WCharCP names, int size);
int feature_setMLText(MSDialogP dialog, WCharCP text);

}  // extern "C"
