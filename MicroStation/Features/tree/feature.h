// feature: the feature record QVLIB_SYMBOLOGYFEATURE, the feature tree it forms, feature types,
// the flag word, the structural operations (add, detach, delete, copy, paste, move), full dotted
// names and the lookups.
//
// One record type serves three roles: a feature-table root (one per loaded table), a group (a
// folder of features and further groups, flag 0x8) and a feature. The loaded dictionary is one
// chain of table roots linked as siblings. Records are zero-filled blocks of the host allocator;
// whoever unlinks a record frees it with the host's free. Dictionary format 3 stores the record
// byte for byte, so its layout is a file format; the four link slots are pointers in memory and
// the dictionary writers never store them as such.
//
// Status results are 0 for success and 0x8000 for failure; lookups return the record or null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

typedef struct QVLIB_SYMBOLOGYFEATURE {
  QVLIB_SYMBOLOGYFEATURE* next;        // 0: next sibling
  QVLIB_SYMBOLOGYFEATURE* prev;        // 8: previous sibling
  QVLIB_SYMBOLOGYFEATURE* firstChild;  // 16
  QVLIB_SYMBOLOGYFEATURE* parent;      // 24: null for table roots and detached chains
  QVLIB_SYMBOLOGYDIALOG options;       // 32
  uint32_t flags;                      // 27296: FEATURE_FLAG_*
  int32_t id;                          // 27300: number in tree order; -1 never names a record
  int32_t parentId;                    // 27304: the parent's id when the ids were last assigned
  uint32_t reserved;                   // 27308: zero
} QVLIB_SYMBOLOGYFEATURE;

static_assert(sizeof(void*) == 8, "the record's link slots are 8 bytes");
static_assert(sizeof(QVLIB_SYMBOLOGYFEATURE) == 27312, "the feature record is a file format");
static_assert(offsetof(QVLIB_SYMBOLOGYFEATURE, options) == 32);
static_assert(offsetof(QVLIB_SYMBOLOGYFEATURE, flags) == 27296);
static_assert(offsetof(QVLIB_SYMBOLOGYFEATURE, id) == 27300);
static_assert(offsetof(QVLIB_SYMBOLOGYFEATURE, parentId) == 27304);
static_assert(offsetof(QVLIB_SYMBOLOGYFEATURE, reserved) == 27308);

// Feature types: the first field of the options block.
enum {
  FEATURE_TYPE_Cell = 0,
  FEATURE_TYPE_Linear = 1,
  FEATURE_TYPE_Shape = 2,
  FEATURE_TYPE_Text = 3,
  FEATURE_TYPE_Unknown = 4,    // no feature type; never matches an element
  FEATURE_TYPE_Separator = 5,  // a "-" row; never matches, skipped by counts
  FEATURE_TYPE_Dimension = 6,
  FEATURE_TYPE_Note = 7,
  FEATURE_TYPE_Hatch = 8,
  FEATURE_TYPE_3DObject = 9,
  FEATURE_TYPE_Any = 10,
  FEATURE_TYPE_Count = 11,
};

// The flag word, values as stored in dictionary files. Bits 0x1, 0x4 and above 0x10000 have no
// meaning and are preserved.
enum : uint32_t {
  FEATURE_FLAG_AutoName = 0x2,       // the name is rebuilt from the symbology
  FEATURE_FLAG_Group = 0x8,          // a group or table root
  FEATURE_FLAG_Open = 0x10,          // the group is expanded in list boxes
  FEATURE_FLAG_Flagged = 0x20,       // transient mark (copy, cut, duplicates, tools)
  FEATURE_FLAG_HiddenAlt = 0x40,     // hidden in hiding mode 0
  FEATURE_FLAG_Selected = 0x80,      // mirrors the selected rows of a list box
  FEATURE_FLAG_Moved = 0x100,        // just moved
  FEATURE_FLAG_Hidden = 0x200,       // hidden in hiding mode 1
  FEATURE_FLAG_TornOff = 0x400,      // shown in a window of its own by the drafting menus
  FEATURE_FLAG_Temporary = 0x800,
  FEATURE_FLAG_NotFound = 0x1000,    // no element of the active model matches
  FEATURE_FLAG_HiddenByUser = 0x2000,  // hiding mode 2
  FEATURE_FLAG_NoDropdownMenu = 0x4000,  // left out of drafting drop-down menus
  FEATURE_FLAG_Dropdown = 0x10000,   // a group shown as a drop-down list
  FEATURE_FLAG_AnyHidden = 0x40 | 0x200 | 0x2000,
  FEATURE_FLAG_TableRoot = 0x18,     // flags a table root is created with
};

// Paste flags: bit 1 before the target (or first among its children), bit 2 beside the target
// even when it is a group. The values in use are 1, 2, 3 (before, beside), 9 (first child) and 12
// (after, or last child).
enum {
  FEATURE_PASTE_Before = 0x1,
  FEATURE_PASTE_Beside = 0x2,
  FEATURE_PASTE_FirstChild = 9,
  FEATURE_PASTE_After = 12,
};

// Adding modes of feature_addNewExt.
enum {
  FEATURE_ADD_After = 12,  // after the relative record or last among its children; no renumbering
};

// Lengths of full dotted names in the fixed forms.
#define FEATURE_FULLNAME_MAX 1023

extern "C" {

// Navigation and tests.
QVLIB_SYMBOLOGYFEATURE* feature_getFirstSibling(QVLIB_SYMBOLOGYFEATURE* record);
QVLIB_SYMBOLOGYFEATURE* feature_getLastSibling(QVLIB_SYMBOLOGYFEATURE* record);
QVLIB_SYMBOLOGYFEATURE* feature_getLastChild(QVLIB_SYMBOLOGYFEATURE* record);
QVLIB_SYMBOLOGYFEATURE* feature_getTopParent(QVLIB_SYMBOLOGYFEATURE* record);
bool feature_isGroup(const QVLIB_SYMBOLOGYFEATURE* record);
bool feature_isHidden(const QVLIB_SYMBOLOGYFEATURE* record);
bool feature_isDropdown(const QVLIB_SYMBOLOGYFEATURE* record);

// Feature types.
int feature_getFeatureType(int elementType, bool isOpen);
// The feature type of an element (read with the symbology reader) with the cell, note, solid
// and hatch rules; 4 for a null descriptor.
int feature_getFeatureTypeByElm(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model);
// The same for an element already read into its record (null: the read failed, 4).
int feature_getFeatureTypeByRead(const QVLIB_ELEMENTSYMBOLOGY* read);
int feature_getFeatureTypeBySym(const QVLIB_ELEMENTSYMBOLOGY* symbology);
int feature_getFeatureTypeByName(QVLIB_SYMBOLOGYDIALOG* options, const char* text);
WCharCP feature_getFeatureTypeName(int featureType);
bool feature_typesAreCompatible(int type, int otherType, bool shapesAsLinear);
bool feature_allowElmTypeByFeatureType(int elementType, int featureType, bool isOpen,
                                       bool shapesAsLinear);
uint32_t feature_buildFeatureTypeMask(int featureType, bool shapesAsLinear);
bool featureTypeMask_isEmpty(const int32_t* table);
int feature_setElmTypeMask(QVLIB_SYMBOLOGYDIALOG* options);

// Structure.
QVLIB_SYMBOLOGYFEATURE* feature_addNew(QVLIB_SYMBOLOGYFEATURE* tree,
                                       const QVLIB_SYMBOLOGYDIALOG* options, int parentId,
                                       uint32_t flags);
QVLIB_SYMBOLOGYFEATURE* feature_addNewUnderFeature(QVLIB_SYMBOLOGYFEATURE* tree,
                                                   const QVLIB_SYMBOLOGYDIALOG* options,
                                                   QVLIB_SYMBOLOGYFEATURE* parent, uint32_t flags);
QVLIB_SYMBOLOGYFEATURE* feature_addNewExt(QVLIB_SYMBOLOGYFEATURE* tree,
                                          const QVLIB_SYMBOLOGYDIALOG* options,
                                          QVLIB_SYMBOLOGYFEATURE* relative, int mode,
                                          uint32_t flags);
// feature_addNewExt for a record the caller has filled (allocated with dlmSystem_mdlMalloc, its
// options and flags set): the record itself is linked, not a copy, and the tree owns it from
// then on. Its links, parent id and trailing field are cleared first. The record, or null.
QVLIB_SYMBOLOGYFEATURE* feature_adoptExt(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* record,
                                         QVLIB_SYMBOLOGYFEATURE* relative, int mode);
int feature_detachFeature(QVLIB_SYMBOLOGYFEATURE* record);
int feature_deleteById(QVLIB_SYMBOLOGYFEATURE* tree, int id);
QVLIB_SYMBOLOGYFEATURE* feature_copyChain(const QVLIB_SYMBOLOGYFEATURE* record);
QVLIB_SYMBOLOGYFEATURE* feature_copyChainWithSiblings(QVLIB_SYMBOLOGYFEATURE* record);
int feature_pasteChainByFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* chain,
                                QVLIB_SYMBOLOGYFEATURE* target, int pasteFlags, bool renumber);
int feature_pasteChainById(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* chain,
                           int targetId, int pasteFlags, bool renumber);
int feature_moveFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* record,
                        QVLIB_SYMBOLOGYFEATURE* target, int pasteFlags);
int feature_promptMultiDeleteFlag(int value, bool set);

// Names and lookups.
int feature_buildFullPathName(WCharP buffer, const QVLIB_SYMBOLOGYFEATURE* record,
                              bool includeTable, bool escapeDots);
int feature_buildFullPathNameN(WCharP buffer, const QVLIB_SYMBOLOGYFEATURE* record,
                               bool includeTable, bool escapeDots, size_t size);
int feature_buildFullPathNameA(char* buffer, const QVLIB_SYMBOLOGYFEATURE* record,
                               bool includeTable, bool escapeDots);
int feature_buildFullPathNameAN(char* buffer, const QVLIB_SYMBOLOGYFEATURE* record,
                                bool includeTable, bool escapeDots, size_t size);
// The growing forms append to a growing heap text (qvStringDynamic).
int feature_buildFullPathNameExt(WCharP* out, const QVLIB_SYMBOLOGYFEATURE* record,
                                 bool includeTable, bool escapeDots);
int feature_buildFullPathNameAExt(char** out, const QVLIB_SYMBOLOGYFEATURE* record,
                                  bool includeTable, bool escapeDots);
int feature_buildNameAndPath(WCharP* out, WCharCP name, WCharCP path,
                             bool escapeDots);
// name and path, when given, hold FEATURE_FULLNAME_MAX + 1 characters; longer parts are cut.
int feature_splitNameAndPath(WCharP name, WCharP path, WCharCP full,
                             bool escapeDots);
// out holds FEATURE_FULLNAME_MAX + 1 characters.
int feature_removeLastPathComponent(WCharP out, WCharCP full);
QVLIB_SYMBOLOGYFEATURE* feature_getById(QVLIB_SYMBOLOGYFEATURE* tree, int id);
QVLIB_SYMBOLOGYFEATURE* feature_getByFullName(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP fullName,
                                              bool includeTable, bool escapeDots);
// The first record in tree order with the full name (ignoring case) whose feature matches the
// element symbology.
QVLIB_SYMBOLOGYFEATURE* feature_getByFullNameMatchingSym(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP fullName,
                                                         bool includeTable, bool escapeDots,
                                                         const QVLIB_ELEMENTSYMBOLOGY* symbology, bool useRanges);

// Called with every record the tree operations free, just before its block goes (children
// before their parent), so that whoever borrows a record's options can let go of it in time.
// One listener at a time; null removes it.
typedef void (*FEATURE_FREE_LISTENER)(QVLIB_SYMBOLOGYFEATURE const* record);
void feature_setFreeListener(FEATURE_FREE_LISTENER listener);

// Called just before the tree operations link, unlink, move or sort records, so that whoever
// keeps work for later on a tree's present shape can do it in time. One listener at a time; null
// removes it.
typedef void (*FEATURE_CHANGE_LISTENER)(void);
void feature_setChangeListener(FEATURE_CHANGE_LISTENER listener);

// A count raised whenever the tree operations link, unlink, move, sort or free records and
// whenever a writer changes a record's options in place: work derived from the options of a tree
// (the first-match walk's precomputed tests) holds while the count stands. A writer that changes
// the options of a record that may be in a tree calls feature_optionsChanged after writing.
uint64_t feature_optionsRevision(void);
void feature_optionsChanged(void);

}  // extern "C"
