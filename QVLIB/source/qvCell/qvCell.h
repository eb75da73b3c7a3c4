// qvCell: cell libraries and cells. Attaches and detaches the host's active cell library (with a
// warning when it cannot be attached), finds cells by exact name or by pattern across the
// libraries the workspace configures, makes the descriptor of a library cell at an origin,
// scale and rotation (optionally shared, optionally with its tags, optionally shifted by the cell
// model's global origin), reads cell elements, and reads and sets the active cell and the
// true-scale lock.
//
// Search orders:
//   by pattern   the caller's library, then the active library, then (when asked) every file
//                that the entries of MS_CELLLIST and then MS_BLOCKLIST list; the first library
//                that holds a match ends the search;
//   standard     the files MS_CELLLIST lists, each attached in turn (each path once); the first
//                that holds the cell stays attached;
//   given list   the entries of a ';'-list found along MS_CELL, each attached in turn; the first
//                that holds the cell stays attached.
// A list entry holding a folder separator is a path (wildcards allowed); any other entry is a
// file-name pattern looked for in the folders of $(MS_CELL).
//
// Names are handled in buffers of 512 characters (511 kept), library paths in 256. Status: 0,
// 32768 for a missing argument or a failure of the product's own, else the host's status. The
// active library and library objects belong to the host (host/cell/mdlCell.h).
#pragma once

#include "host/cell/mdlCell.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dialog/MessageBox.h"
#include "qvString/qvStringMatch.h"

inline constexpr int QVCELL_NAME_SIZE = 512;
inline constexpr int QVCELL_PATH_SIZE = 256;
// The message box of the attach warning.
inline constexpr int QVCELL_WARNING_DIALOG = DIALOGID_MsgBox;

extern "C" {

// --- libraries ----------------------------------------------------------------------------------
// Attaches a library (a path or a name looked up along MS_CELL); fullPath (may be null; 256
// characters) receives the full path attached. thirdText goes to the host unchanged.
int qvCell_attachLibrary(WCharP fullPath, WCharCP library, WCharCP thirdText, bool showWarning, bool extended);
int qvCell_attachLibraryA(char* fullPath, const char* library, const char* thirdText, bool showWarning,
                          bool extended);
// The host's extended attach, only while a design file is open (else 32768).
int qvCell_attachLibraryEx(WCharP fullPath, WCharCP library, WCharCP thirdText, int option1, int option2);
int qvCell_detachLibrary(void);
// The active library's path (256 characters; out may be null): 0 when one is active, else 32768.
int qvCell_getActiveLibrary(WCharP out);
int qvCell_getActiveLibraryA(char* out);
DgnFileP qvCell_getLibraryObject(WCharCP path);

// --- finding cells ------------------------------------------------------------------------------
bool qvCell_existsInLibrary(WCharCP cellName);
int qvCell_findCell(WCharCP cellName, DgnFileP* library, int searchFlag);
// As qvCell_findCell, then, with searchShared, the shared-cell definitions of the active design
// file: sharedCellId and modelRef (each may be null) receive what that search found.
int qvCell_findCellExt(WCharCP cellName, DgnFileP* library, bool searchFlag, bool searchShared, UInt64* sharedCellId,
                       DgnModelRefP* modelRef, bool sharedSearchFlag);
// Outputs may be null: foundName (512 characters), modelId, library. firstLibrary (may be null)
// is searched first. Model names match the pattern without regard to case.
int qvCell_findCellWithWildcards(WCharP foundName, ModelId* modelId, WCharCP pattern, DgnFileP* library,
                                 DgnFileP firstLibrary, bool searchLists, bool cellsOnly,
                                 QVSTRING_WILDCARD_Level level);
int qvCell_findCellWithWildcardsA(char* foundName, ModelId* modelId, const char* pattern, DgnFileP* library,
                                  DgnFileP firstLibrary, bool searchLists, bool cellsOnly,
                                  QVSTRING_WILDCARD_Level level);
int qvCell_findCellWithWildcardsByDgnFileObj(WCharP foundName, ModelId* modelId, WCharCP pattern, DgnFileP library,
                                             bool cellsOnly, QVSTRING_WILDCARD_Level level);
// libraryPath (may be null; 256 characters) receives the library left attached that holds it.
int qvCell_findCellInStdLibs(WCharP libraryPath, WCharCP cellName);
int qvCell_findCellInLibraryList(WCharCP cellName, WCharCP libraryList, DgnFileP* library);

// --- cell elements ------------------------------------------------------------------------------
// origin, scale and rotation may be null (0,0,0; 1,1,1; none). shift adds the cell model's
// global origin (in the active model's units) to the origin.
int qvCell_getElmDscr(MSElementDescrH out, WCharCP cellName, DPoint3d const* origin, DPoint3d const* scale,
                      RotMatrix const* rotation, int graphicGroup, int shared, bool shift, bool trueScale);
// The same; with shared the result is a shared-cell instance whose definition is ensured in the
// active model, and with sharedFallback a cell that no library holds is taken from the shared-cell
// definitions of the active design file. modelRef is not used.
int qvCell_getElmDscrExt(MSElementDescrH out, WCharCP cellName, DPoint3d const* origin, DPoint3d const* scale,
                         RotMatrix const* rotation, int graphicGroup, int shared, bool shift, bool trueScale,
                         DgnModelRefP modelRef, bool sharedFallback);
// As qvCell_getElmDscrExt for the destination model (which also receives the definition of a
// shared result); tags (may be null) receives the cell's tag elements placed with it.
int qvCell_getElmDscrWithTags(MSElementDescrH out, MSElementDescrH tags, WCharCP cellName, DPoint3d const* origin,
                              DPoint3d const* scale, RotMatrix const* rotation, int graphicGroup, int shared,
                              bool shift, bool trueScale, DgnModelRefP destination, bool sharedFallback);
// As qvCell_getElmDscrWithTags (no origin shift, no shared-cell fall-back), the cell taken from the
// given library, which need not be attached (one of the cell list's, found by
// qvCell_findCellWithWildcards).
int qvCell_getElmDscrFromLibrary(MSElementDescrH out, MSElementDescrH tags, WCharCP cellName, DgnFileP library,
                                 DPoint3d const* origin, DPoint3d const* scale, RotMatrix const* rotation,
                                 int graphicGroup, int shared, bool trueScale, DgnModelRefP destination);
int qvCell_extract(DPoint3d* origin, DPoint3d* shape, RotMatrix* rotation, DPoint3d* scale, WCharP name, int nameSize,
                   MSElementCP cell);
int qvSharedCell_extract(DPoint3d* origin, DPoint3d* shape, RotMatrix* rotation, DPoint3d* scale,
                         SCOverride* overrides, WCharP name, int nameSize, MSElementCP sharedCell,
                         DgnModelRefP modelRef);
// The name into 512 characters (emptied on failure).
int qvCell_extractName(WCharP name, MSElementCP cell);
int qvCell_extractNameA(char* name, MSElementCP cell);
bool qvCell_isAnnotationCell(MSElementCP cell);
// Always 0; with a descriptor the host recomputes its ranges: a cell's from its components, a
// shared-cell instance's from its definition's range (looked up in modelRef's file) as placed.
int qvCell_setRange(MSElementDescrP descr, DgnModelRefP modelRef);
// Always 32768; does nothing (older-format level masks do not exist in this host's files).
int qvCell_fixv7LevelMask(MSElementDescrP descr, DgnModelRefP modelRef, int flag);
bool qvCell_usesLevel(MSElementDescrCP descr, LevelId levelId);

// --- active parameters ----------------------------------------------------------------------------
// The active cell into 512 characters (bytes).
int qvCell_getActiveCellW(WCharP name);
int qvCell_getActiveCellA(char* name);
int qvCell_getActiveCellT(WCharP name);
bool qvCell_getActiveTrueScaleLock(void);
void qvCell_setActiveTrueScaleLock(bool on);

}  // extern "C"
