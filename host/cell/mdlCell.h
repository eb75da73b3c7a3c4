// mdlCell: cell libraries, cells placed from them, and shared cells.
//
// A cell library is a design file whose models are cells (DgnModel::IsCell); a cell is placed by
// copying its model's graphic elements under a cell header (type 2) at an origin, scale and
// rotation. Shared cells are a definition (type 34, the cell's elements in its own coordinates)
// kept once in a model and instances (type 35) that refer to it by the definition's element id
// (host/docs/element-layout.md).
//
// Design notes. The session holds:
//   - the library cache: design files opened read-only by mdlCell_getLibraryObject, keyed by
//     their full path; they stay open (the caller never frees them) until the session resets;
//   - the attached cell library: at most one, a file of the cache. mdlCell_attachLibrary finds
//     the file (a bare name along MS_CELL, default extension ".CEL"), opens it through the cache
//     and makes it the attached library; the active string parameter 66 holds its full path. A
//     failed attach leaves the previous library attached. Attaching no library detaches (66 "").
// dgnHost_resetSession empties both (SessionReset.h).
//
// Coordinates: a cell model's elements are in its own UORs around (0,0,0). Placing multiplies
// them by the scale, turns them by the rotation and moves them to the origin; with true scale
// the coordinates are first converted through master units from the cell model's UORs to the
// destination model's (the cell keeps its size in master units). The global origin of the cell
// model is not applied here: callers that want it add it to the origin.
//
// Status: 0, DGN_ERROR (32768) for a missing argument, a DGN_FILE_* status when a library cannot
// be opened, or the CELL_* values below.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlElmdscr.h"

extern "C" {

enum {
  CELL_NOT_FOUND = 32860,         // no cell of that name in the libraries searched
  CELL_NO_LIBRARY = 32861,        // no cell library is attached
  CELL_NOT_A_CELL = 32862,        // the element is not a cell header (or shared cell)
  SHAREDCELL_NOT_FOUND = 32863,   // no shared-cell definition of that name
};

// --- libraries ----------------------------------------------------------------------------------

// Attaches a cell library (flag non-zero and a library given) or detaches the attached one (no
// library or flag 0). fullPath (may be null; MAXFILELENGTH characters) receives the full path of
// the attached library. thirdText (a default-folder hint) may be null and is not used.
int mdlCell_attachLibrary(WCharP fullPath, WCharCP library, WCharCP thirdText, int flag);
// The same; the two options are accepted for the host's attach modes and do not change it.
int mdlCell_attachLibraryEx(WCharP fullPath, WCharCP library, WCharCP thirdText, int option1, int option2);
// The attached library's design file and full path (may be null), or null without one.
DgnFileP mdlCell_getAttachedLibrary(WCharP fullPath, int maxChars);
// Successful attaches since the session began (tests: how often a search attached libraries).
int dgnHost_cellLibraryAttachCount(void);
// The library at path opened read-only (cached: the same file object for the same file); null
// when it cannot be found or is not a design file. Not freed by the caller.
DgnFileP mdlCell_getLibraryObject(WCharCP path);

// --- finding cells ------------------------------------------------------------------------------

// Looks the cell up (names compare without regard to case) in the attached library and, with
// searchAll set, then in the session's design libraries. library (may be null) receives the
// library that holds it. 0, CELL_NOT_FOUND, or CELL_NO_LIBRARY when nothing could be searched.
int mdlCell_findCell(WCharCP cellName, DgnFileP* library, int searchAll);
// The cell model of that name in the library (any model of that name, cell or not); null when
// there is none.
DgnModelP mdlCell_getCellModel(DgnFileP library, WCharCP cellName);

// --- placing cells ------------------------------------------------------------------------------

// A new descriptor of the cell placed at origin (null: 0,0,0) with scale (null: 1,1,1) and
// rotation (null: none), every element in the graphic group. library null: the cell is found as
// mdlCell_findCell with searchAll. textNodes (may be null) receives copies of the placed cell's
// text nodes (null when it has none). With shared set, a cell that no library holds is placed
// from the shared-cell definition of that name (mdlSharedCell_find in the destination); shared
// instances themselves are made with mdlSharedCell_fromCellHeader. attributes and updateMaster
// are accepted for the host's signature and not used. The cell's tag elements are left out. The
// header has the dimension of the cell model (or definition).
int mdlCell_getElmDscr(MSElementDescrH out, MSElementDescrH textNodes, DPoint3d const* origin, DPoint3d const* scale,
                       BoolInt trueScale, RotMatrix const* rotation, UInt16 const* attributes, UInt32 graphicGroup,
                       int shared, BoolInt updateMaster, WCharCP cellName, DgnFileP library);
// The same for the destination model (null: the active model), which decides the units of true
// scale. With tags (may be null) the cell's tag elements are placed with the cell and returned
// as a chain there (their target ids cleared: the caller attaches them to the added cell).
int mdlCell_getElmDscrExtended(MSElementDescrH out, MSElementDescrH textNodes, MSElementDescrH tags,
                               DPoint3d const* origin, DPoint3d const* scale, BoolInt trueScale,
                               RotMatrix const* rotation, UInt16 const* attributes, UInt32 graphicGroup, int shared,
                               BoolInt updateMaster, WCharCP cellName, DgnFileP library,
                               DgnModelRefP destination);

// --- reading cell elements ----------------------------------------------------------------------

// The placement of a cell header (type 2, or a cell library header 1 / definition 34): origin,
// shape (the five corners of its range in the xy plane at the low z, closed), rotation, scale and
// name (nameSize characters with the terminator). Every output may be null. CELL_NOT_A_CELL for
// other elements.
int mdlCell_extract(DPoint3d* origin, DPoint3d* shape, RotMatrix* rotation, DPoint3d* scale, WCharP name,
                    int nameSize, MSElementCP cell);

// --- shared cells -------------------------------------------------------------------------------

// Overrides an instance holds on its definition's symbology (none are stored by this host).
struct SCOverride {
  UInt32 flags;
};

// The shared-cell definition of that name in the model (null: the active model), then the other
// models of its design file: *definitionId its element id, *modelRef the model that holds it
// (each may be null). SHAREDCELL_NOT_FOUND when there is none.
int mdlSharedCell_find(UInt64* definitionId, DgnModelRefP* modelRef, WCharCP name, DgnModelRefP searchModel);
// An instance (type 35) of the cell header's cell: its name, origin and scale, the rotation
// given (null: the header's); the definition id is 0 until mdlSharedCell_makeSureDefExists.
int mdlSharedCell_fromCellHeader(MSElementP out, MSElementCP cellHeader, RotMatrix const* rotation);
// Gives the instance its definition in the model (null: the active model): the definition of the
// instance's name when one exists there, else a new one made from the cell of that name in the
// library (null: as mdlCell_findCell with searchAll) and added to the model, its levels, line
// styles, text styles and nested definitions brought over to the model's file (mdlCopyContext.h).
int mdlSharedCell_makeSureDefExists(MSElementP instance, DgnFileP library, DgnModelRefP modelRef);
// The placement of an instance: origin, shape (its range block's low corners, closed), rotation,
// scale, overrides (cleared) and name. CELL_NOT_A_CELL for other elements.
int mdlSharedCell_extract(DPoint3d* origin, DPoint3d* shape, RotMatrix* rotation, DPoint3d* scale,
                          SCOverride* overrides, WCharP name, int nameSize, MSElementCP sharedCell,
                          DgnModelRefP modelRef);

// A normal cell (type 2) in place of a shared-cell instance (type 35): its definition's elements
// (found as mdlSharedCell_find in the model, null: the active model) placed at the instance's
// origin, scale and rotation, with the instance's level and graphic group on the header. A new
// descriptor the caller frees; CELL_NOT_A_CELL for another element, SHAREDCELL_NOT_FOUND without
// a definition.
int mdlSharedCell_toNormalCell(MSElementDescrH out, MSElementCP instance, DgnModelRefP modelRef);

// Puts a cell (header and components) on levels from a base level: the header on the base;
// relative, each component keeps its distance from the cell's lowest component level, counted
// from the base; absolute, components keep their own levels. A shared-cell instance (type 35)
// only goes on the base level (its components are its definition's). DGN_ERROR when a level it
// needs is not a level of the model (the cell is then unchanged) or for a non-cell.
int mdlCell_fixLevels(MSElementDescrP cell, DgnModelRefP modelRef, LevelId baseLevel, BoolInt relative);

}  // extern "C"
