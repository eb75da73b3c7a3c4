// Cell libraries, placed cells and shared cells (mdlCell.h has the design notes).
#include "host/cell/mdlCell.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "host/cell/mdlCopyContext.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/file/mdlFile.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {

// Attaches cell libraries, finds cells in them and turns a cell model or a shared-cell definition
// into a placed element descriptor. Placement first gathers the header fields and detached copies
// of the elements into a CellSource, and assemble then transforms those copies and puts a new
// header over them. The shared-cell calls take the same path to write a missing definition into
// the drawing or to turn an instance back into a normal cell. Opened libraries belong to the
// session's cache until the reset, and the rest of the code only borrows pointers to them.
struct CellSession {
  std::map<std::u16string, std::unique_ptr<DgnFile>> cache;   // full path -> library opened read-only
  // Borrowed from cache; null when no library is attached.
  DgnFile* attached = nullptr;
  WString attachedPath;
  // Counts successful attachments, including a repeat of the same library; detaching does not
  // lower it.
  int attachCount = 0;
};

CellSession& session() {
  static CellSession s;
  return s;
}

void resetCells() {
  CellSession& s = session();
  // The borrowed pointer is dropped before the cache that owns the file, so it never dangles.
  // Library pointers handed to callers also end with this reset.
  s.attached = nullptr;
  s.attachedPath.clear();
  s.cache.clear();
  s.attachCount = 0;
}
dgnSession::ResetHook gResetHook(&resetCells);

// maxChars includes the closing zero: with 4, "KERB" comes out as "KER". A null buffer or a size
// below 1 writes nothing.
void copyOut(WCharP out, int maxChars, WCharCP text) {
  if (!out || maxChars <= 0) return;
  size_t n = rt_wcslen(text);
  if (n > size_t(maxChars - 1)) n = size_t(maxChars - 1);
  std::memcpy(out, text, n * sizeof(WChar));
  out[n] = 0;
}

// The full path of a library: a bare name is looked up along MS_CELL, ".CEL" when it has no
// extension; a name with a folder is tested where it says.
bool resolveLibrary(WString& fullPath, WCharCP library) {
  WChar found[MAXFILELENGTH];
  if (!library || !*library || mdlFile_find(found, library, u"MS_CELL", u".CEL", 0) != 0) return false;
  fullPath.assign(found);
  return true;
}

// The library opened read-only (once per full path), its full path into path.
DgnFile* openLibrary(WCharCP library, int* status, WString& path) {
  if (!resolveLibrary(path, library)) {
    *status = DGN_FILE_NOT_FOUND;
    return nullptr;
  }
  CellSession& s = session();
  // The key is the resolved path, so a bare name and a full path that resolve to the same text
  // share one DgnFile. A hit leaves *status alone, which is why callers set it beforehand.
  std::u16string key(path.c_str());
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second.get();
  std::unique_ptr<DgnFile> file = dgnFileIO::open(path.c_str(), true, status, nullptr);
  if (!file) return nullptr;
  file->SetReadOnly(true);
  // Taken before the move into the map. The file object itself stays where it is, so the pointer
  // holds until the cache is cleared.
  DgnFile* p = file.get();
  s.cache.emplace(key, std::move(file));
  return p;
}

// fullPath may be null; otherwise it needs room for MAXFILELENGTH characters. When the library
// does not open, the earlier attachment stays as it was.
int attach(WCharP fullPath, WCharCP library) {
  int status = DGN_SUCCESS;
  WString path;
  DgnFile* file = openLibrary(library, &status, path);
  // A null file must never come back as success, so a zero status is turned into DGN_ERROR.
  if (!file) return status ? status : DGN_ERROR;
  CellSession& s = session();
  s.attached = file;
  s.attachCount++;
  s.attachedPath = path;
  ActiveParams::SetValue(s.attachedPath.c_str(), ACTIVEPARAM_CELLLIBRARYNAME);
  copyOut(fullPath, MAXFILELENGTH, s.attachedPath.c_str());
  return DGN_SUCCESS;
}

// A null file is allowed, and a model of that name that is not a cell counts as not found.
DgnModel* cellModelIn(DgnFile* file, WCharCP name) {
  DgnModel* m = file ? file->FindModelByName(name) : nullptr;
  return m && m->IsCell() ? m : nullptr;
}

struct LibSearch {
  WCharCP name;
  DgnFile* found;
};

int searchDgnLib(DgnModelRefP modelRef, WCharCP, void* arg) {
  auto* search = static_cast<LibSearch*>(arg);
  DgnFile* file = mdlModelRef_getDgnFile(modelRef);
  if (!cellModelIn(file, search->name)) return 0;
  search->found = file;
  return 1;
}

// ---- placement ----

bool isCellType(int type) {
  return type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_CellLibraryHeader || type == MSELM_TYPE_SharedCellDefinition;
}

RotMatrix identity() { return RotMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// The 2-D rotation fills the upper left of an identity matrix, so z stays unrotated and unscaled.
RotMatrix fromRotation22(double const r[2][2]) {
  RotMatrix m = identity();
  for (int i = 0; i < 2; i++)
    for (int k = 0; k < 2; k++) m.form3d[i][k] = r[i][k];
  return m;
}

// Copies of a model's elements detached from it (no model, position or reference), in order.
void detach(MSElementDescrP d) {
  for (MSElementDescrP p = d; p; p = mdlElmdscr_next(p, true)) {
    p->h.dgnModelRef = nullptr;
    p->h.elementRef = nullptr;
    p->h.filePos = 0;
  }
}

// Owns both chains and frees them when it goes out of scope. Code that takes a chain over must
// null the pointer here, as assemble does, or the elements are freed twice; for the same reason it
// is passed by reference and not copied.
struct ReadCell {
  MSElementDescrP graphics = nullptr;   // chain of the graphic elements
  MSElementDescrP tags = nullptr;       // chain of the tag elements
  ~ReadCell() {
    mdlElmdscr_freeAll(&graphics);
    mdlElmdscr_freeAll(&tags);
  }
};

int readCellModel(ReadCell& out, DgnModel& model) {
  for (UInt32 pos = model.GetGraphicStart(); pos < model.GetEof(); pos++) {
    MSElementCP el = model.PeekElement(pos);
    // Components are skipped because they come in with the descriptor of their complex header;
    // reading them by themselves would place them twice.
    if (!el || !el->IsGraphic() || (el->ehdr.flags & (MSELM_FLAG_DELETED | MSELM_FLAG_COMPLEX_COMPONENT))) continue;
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, pos, model.GetModelRef(), false, nullptr) <= 0) return DGN_ERROR;
    detach(d);
    // Tags are kept apart since assemble returns them in a chain of their own and does not put
    // them under the cell header.
    mdlElmdscr_addToChain(el->GetType() == MSELM_TYPE_Tag ? &out.tags : &out.graphics, d);
  }
  return DGN_SUCCESS;
}

// x' = origin + R (s * k * x), k the units factor of true scale.
Transform placement(DPoint3d const& origin, RotMatrix const& rot, DPoint3d const& scale, double k) {
  // The scale multiplies the matrix columns, so it acts along the cell's own axes before the
  // rotation. With scale.x 2, k 10 and a quarter turn anticlockwise, the point x = 1 lands 20
  // along y from the origin.
  Transform t;
  double s[3] = {scale.x * k, scale.y * k, scale.z * k};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) t.form3d[i][j] = rot.form3d[i][j] * s[j];
  t.form3d[0][3] = origin.x, t.form3d[1][3] = origin.y, t.form3d[2][3] = origin.z;
  return t;
}

bool finite(DPoint3d const& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// What a placed cell is made of: its header fields and its elements, in the cell's own
// coordinates around `base`.
struct CellSource {
  WString name, description;
  bool point = false, is3d = true;
  // Stays zero for a library model; fromDefinition sets it to the definition's stored origin.
  DPoint3d base{0, 0, 0};
  ReadCell elements;
};

// The header and the placed elements: x' = origin + R (s * k * (x - base)).
int assemble(MSElementDescrH out, MSElementDescrH textNodes, MSElementDescrH tags, int headerType, CellSource& src,
             DPoint3d const& origin, DPoint3d const& scale, RotMatrix const& rot, double unitsFactor,
             UInt32 graphicGroup, DgnModelRefP destination) {
  // Checked before anything is changed, so that a NaN or an infinity never gets into the
  // coordinates.
  if (!finite(origin) || !finite(scale)) return DGN_ERROR;
  Transform t = placement(origin, rot, scale, unitsFactor);
  // Folds the shift by base into the translation. With origin x 100, scale 2, no rotation and base
  // x 5, the translation is 100 - 2 * 5 = 90, so the element point x = 5 lands on 100 and x = 7 on
  // 104.
  for (int i = 0; i < 3; i++)
    t.form3d[i][3] -= t.form3d[i][0] * src.base.x + t.form3d[i][1] * src.base.y + t.form3d[i][2] * src.base.z;
  ReadCell& cell = src.elements;
  if (cell.graphics && mdlElmdscr_transform(&cell.graphics, &t) != DGN_SUCCESS) return DGN_ERROR;
  // Tags are transformed only when the caller asked for them; otherwise they stay in src and are
  // freed with it.
  if (tags && cell.tags && mdlElmdscr_transform(&cell.tags, &t) != DGN_SUCCESS) return DGN_ERROR;

  MSElement header;
  dgnCreate::Placement at;
  at.origin = origin;
  at.rotation = rot;
  if (int s = dgnCreate::cell(&header, headerType, src.name.c_str(), src.description.c_str(), at, scale, src.point,
                              src.is3d))
    return s;
  MSElementDescrP d = nullptr;
  if (int s = mdlElmdscr_new(&d, nullptr, &header)) return s;
  if (cell.graphics) {
    // The descriptor owns the chain from here on, so the source's pointer is cleared to keep its
    // destructor from freeing the same elements.
    mdlElmdscr_appendDscr(d, cell.graphics);
    cell.graphics = nullptr;
  }
  // Until it is stored in *out, d belongs to this function, so a failure here must free it along
  // with the elements just appended.
  if (int s = mdlElmdscr_validate(d, destination)) {
    mdlElmdscr_freeAll(&d);
    return s;
  }
  // A graphic group of 0 means none was asked for and leaves the elements' own values.
  if (graphicGroup) mdlElmdscr_setProperties(&d, nullptr, &graphicGroup, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (textNodes) {
    *textNodes = nullptr;
    // The caller gets duplicates in a separate chain to free; the text nodes themselves stay in
    // the cell.
    for (MSElementDescrP p = d->h.firstElem; p; p = mdlElmdscr_next(p, true)) {
      if (p->el.GetType() != MSELM_TYPE_TextNode) continue;
      MSElementDescrP copy = nullptr;
      if (mdlElmdscr_duplicate(&copy, p) == DGN_SUCCESS) mdlElmdscr_addToChain(textNodes, copy);
    }
  }
  if (tags) {
    // The target ids name elements of the source, not of the placed copy, so they are cleared. The
    // chain then passes to the caller, and the source's pointer is nulled so that it is not freed
    // here.
    for (MSElementDescrP p = cell.tags; p; p = p->h.next) p->el.tag_3d.targetId = 0;
    *tags = cell.tags;
    cell.tags = nullptr;
  }
  *out = d;
  return DGN_SUCCESS;
}

// Leaves src.base at zero, so the model's own origin is what lands on the placement point.
int fromCellModel(CellSource& src, DgnModel& model) {
  src.name.assign(model.GetName());
  src.description.assign(model.GetDescription());
  src.point = model.GetCellType() == DgnCellType_Point;
  src.is3d = model.Is3d();
  return readCellModel(src.elements, model);
}

// The shared-cell definition of that name in the destination's file, as a cell source.
int fromDefinition(CellSource& src, WCharCP name, DgnModelRefP destination) {
  UInt64 id = 0;
  DgnModelRefP where = nullptr;
  // Looks in the destination's model first and then in the other models of its file; a null
  // destination means the active model.
  if (mdlSharedCell_find(&id, &where, name, destination) != DGN_SUCCESS) return CELL_NOT_FOUND;
  DgnModel* model = mdlModelRef_getDgnModel(where);
  MSElementDescrP def = nullptr;
  if (mdlElmdscr_read(&def, model->FindFilePosById(id), where, false, nullptr) <= 0) return DGN_ERROR;
  detach(def);
  WChar text[513];
  mdlCell_extractName(text, 513, &def->el);
  src.name.assign(text);
  mdlCell_extractDescription(text, 513, &def->el);
  src.description.assign(text);
  src.point = mdlCell_isPointCell(&def->el);
  src.is3d = def->el.Is3d();
  // The elements of a definition are stored around its origin, so that origin becomes the base
  // which assemble subtracts.
  mdlCell_extract(&src.base, nullptr, nullptr, nullptr, nullptr, 0, &def->el);
  src.elements.graphics = def->h.firstElem;
  // Unhooks the components before the header is freed; they now belong to src.elements.
  def->h.firstElem = nullptr;
  // The old header is about to go, so no component may still point up to it.
  for (MSElementDescrP c = src.elements.graphics; c; c = c->h.next) c->h.myHeader = nullptr;
  mdlElmdscr_freeAll(&def);
  return DGN_SUCCESS;
}

// Converts the cell's units into the destination's. With 1000 units of resolution per master unit
// in the destination and 100 in the cell, the factor is 10, so one master unit stays one master
// unit. A non-positive value on either side gives 1.
double unitsFactor(bool trueScale, DgnModel const& cellModel, DgnModelRefP destination) {
  if (!trueScale) return 1.0;
  double to = mdlModelRef_getUorPerMaster(destination ? destination : mdlModelRef_getActive());
  double from = cellModel.GetUnits().uorPerMaster;
  return to > 0 && from > 0 ? to / from : 1.0;
}

}  // namespace

extern "C" {

int mdlCell_attachLibrary(WCharP fullPath, WCharCP library, WCharCP, int flag) {
  // No library name, or a zero flag, detaches. The file stays open in the cache, so attaching it
  // again does not reopen it.
  if (!library || !*library || !flag) {
    CellSession& s = session();
    s.attached = nullptr;
    s.attachedPath.clear();
    ActiveParams::SetValue(u"", ACTIVEPARAM_CELLLIBRARYNAME);
    if (fullPath) fullPath[0] = 0;
    return DGN_SUCCESS;
  }
  return attach(fullPath, library);
}

int mdlCell_attachLibraryEx(WCharP fullPath, WCharCP library, WCharCP thirdText, int, int) {
  // Here an empty name is an error; passed on, it would detach the current library.
  if (!library || !*library) return DGN_ERROR;
  return mdlCell_attachLibrary(fullPath, library, thirdText, 1);
}

DgnFileP mdlCell_getAttachedLibrary(WCharP fullPath, int maxChars) {
  CellSession& s = session();
  // With no library attached, the caller's buffer is left as it was and only the null result
  // tells.
  if (s.attached) copyOut(fullPath, maxChars, s.attachedPath.c_str());
  return s.attached;
}

int dgnHost_cellLibraryAttachCount(void) { return session().attachCount; }

// Opens a library without attaching it. The cache keeps ownership, so the caller must not delete
// the file or use it after a session reset.
DgnFileP mdlCell_getLibraryObject(WCharCP path) {
  return rt::guarded<DgnFileP>(nullptr, [&]() -> DgnFileP {
    int status = 0;
    WString fullPath;
    return openLibrary(path, &status, fullPath);
  });
}

int mdlCell_findCell(WCharCP cellName, DgnFileP* library, int searchAll) {
  if (!cellName || !*cellName) return DGN_ERROR;
  CellSession& s = session();
  // The attached library comes first, so its cell hides one of the same name in the other
  // libraries.
  if (cellModelIn(s.attached, cellName)) {
    if (library) *library = s.attached;
    return DGN_SUCCESS;
  }
  if (searchAll) {
    LibSearch search{cellName, nullptr};
    mdlDgnLib_iterate(&searchDgnLib, DGNLIB_ITERATE_All, &search);
    if (search.found) {
      if (library) *library = search.found;
      return DGN_SUCCESS;
    }
  }
  // CELL_NO_LIBRARY is given only when nothing is attached and the wider search was not asked for;
  // otherwise there was somewhere to look and the cell was not there.
  return s.attached || searchAll ? CELL_NOT_FOUND : CELL_NO_LIBRARY;
}

DgnModelP mdlCell_getCellModel(DgnFileP library, WCharCP cellName) {
  // Takes any model of that name, whether a cell or not; cellModelIn is the lookup that tests for
  // a cell.
  return library && cellName ? library->FindModelByName(cellName) : nullptr;
}

int mdlCell_getElmDscrExtended(MSElementDescrH out, MSElementDescrH textNodes, MSElementDescrH tags,
                               DPoint3d const* origin, DPoint3d const* scale, BoolInt trueScale,
                               RotMatrix const* rotation, UInt16 const*, UInt32 graphicGroup, int shared, BoolInt,
                               WCharCP cellName, DgnFileP library, DgnModelRefP destination) {
  if (!out || !cellName || !*cellName) return DGN_ERROR;
  CellSource src;
  // Stays 1 when the cell comes from a shared-cell definition, which is in the drawing's units
  // already; only a library model can need true scale.
  double k = 1.0;
  // A library given by the caller is the only one looked in. Otherwise the search covers the
  // attached library and then all others, and sets library to the one that holds the cell.
  int found = library ? DGN_SUCCESS : mdlCell_findCell(cellName, &library, true);
  if (found == DGN_SUCCESS) {
    DgnModel* model = mdlCell_getCellModel(library, cellName);
    if (!model) return CELL_NOT_FOUND;
    if (int s = fromCellModel(src, *model)) return s;
    k = unitsFactor(trueScale, *model, destination);
  } else if (!shared || fromDefinition(src, cellName, destination) != DGN_SUCCESS) {
    // A shared cell the libraries do not hold is placed from its definition in the design file.
    return found;
  }
  DPoint3d o = origin ? *origin : DPoint3d{0, 0, 0};
  DPoint3d sc = scale ? *scale : DPoint3d{1, 1, 1};
  RotMatrix rot = rotation ? *rotation : identity();
  return assemble(out, textNodes, tags, MSELM_TYPE_CellHeader, src, o, sc, rot, k, graphicGroup, destination);
}

int mdlCell_getElmDscr(MSElementDescrH out, MSElementDescrH textNodes, DPoint3d const* origin, DPoint3d const* scale,
                       BoolInt trueScale, RotMatrix const* rotation, UInt16 const* attributes, UInt32 graphicGroup,
                       int shared, BoolInt updateMaster, WCharCP cellName, DgnFileP library) {
  // Passes no tag output, so the cell's tags are dropped, and no destination, so true scale is
  // measured against the active model.
  return mdlCell_getElmDscrExtended(out, textNodes, nullptr, origin, scale, trueScale, rotation, attributes,
                                    graphicGroup, shared, updateMaster, cellName, library, nullptr);
}

int mdlCell_extract(DPoint3d* origin, DPoint3d* shape, RotMatrix* rotation, DPoint3d* scale, WCharP name,
                    int nameSize, MSElementCP cell) {
  if (!cell || !cell->IsGraphic() || !isCellType(cell->GetType())) return CELL_NOT_A_CELL;
  const bool d3 = cell->Is3d();
  if (origin)
    *origin = d3 ? cell->cell_3d.origin : DPoint3d{cell->cell_2d.origin.x, cell->cell_2d.origin.y, 0};
  if (scale) *scale = d3 ? cell->cell_3d.scale : DPoint3d{cell->cell_2d.scale.x, cell->cell_2d.scale.y, 1};
  if (rotation) *rotation = d3 ? cell->cell_3d.rotation : fromRotation22(cell->cell_2d.rotation);
  // shape must have room for five points: the low-z face of the stored range, closed by repeating
  // the first corner. It follows the axes of the drawing, not the cell's rotation.
  if (shape) {
    DRange3d const& r = cell->hdr.dhdr.range;
    shape[0] = {r.low.x, r.low.y, r.low.z};
    shape[1] = {r.high.x, r.low.y, r.low.z};
    shape[2] = {r.high.x, r.high.y, r.low.z};
    shape[3] = {r.low.x, r.high.y, r.low.z};
    shape[4] = shape[0];
  }
  if (name && nameSize > 0) return mdlCell_extractName(name, nameSize, cell);
  return DGN_SUCCESS;
}

int mdlSharedCell_find(UInt64* definitionId, DgnModelRefP* modelRef, WCharCP name, DgnModelRefP searchModel) {
  if (!name || !*name) return DGN_ERROR;
  DgnModel* first = mdlModelRef_getDgnModel(searchModel ? searchModel : mdlModelRef_getActive());
  if (!first) return SHAREDCELL_NOT_FOUND;
  DgnFile& file = first->GetDgnFile();
  // Runs one step past the model count because step 0 is the search model. With 3 models, steps 1
  // to 3 take indexes 0 to 2, and the search model is skipped when it turns up again.
  for (size_t i = 0; i <= file.GetModelCount(); i++) {
    // The search model first, then the file's other models in order.
    DgnModel* m = i == 0 ? first : file.GetModelByIndex(i - 1);
    if (!m || (i > 0 && m == first)) continue;
    for (UInt32 pos = m->GetGraphicStart(); pos < m->GetEof(); pos++) {
      MSElementCP el = m->PeekElement(pos);
      if (!el || el->GetType() != MSELM_TYPE_SharedCellDefinition || (el->ehdr.flags & MSELM_FLAG_DELETED)) continue;
      WChar defName[513];
      // Names compare without case, and the first match ends the search.
      if (mdlCell_extractName(defName, 513, el) != DGN_SUCCESS || rt_wcsicmp(defName, name) != 0) continue;
      if (definitionId) *definitionId = el->GetID();
      if (modelRef) *modelRef = m->GetModelRef();
      return DGN_SUCCESS;
    }
  }
  return SHAREDCELL_NOT_FOUND;
}

int mdlSharedCell_fromCellHeader(MSElementP out, MSElementCP cellHeader, RotMatrix const* rotation) {
  if (!out || !cellHeader) return DGN_ERROR;
  DPoint3d origin, scale;
  RotMatrix rot;
  WChar name[513];
  if (int s = mdlCell_extract(&origin, nullptr, &rot, &scale, name, 513, cellHeader)) return s;
  dgnCreate::Placement at;
  at.origin = origin;
  // A rotation from the caller replaces the header's; the two are not combined.
  at.rotation = rotation ? *rotation : rot;
  return dgnCreate::sharedCell(out, cellHeader, name, 0, at, scale, cellHeader->Is3d());
}

int mdlSharedCell_makeSureDefExists(MSElementP instance, DgnFileP library, DgnModelRefP modelRef) {
  if (!instance || instance->GetType() != MSELM_TYPE_SharedCell) return DGN_ERROR;
  DgnModelRefP target = modelRef ? modelRef : mdlModelRef_getActive();
  DgnModel* model = mdlModelRef_getDgnModel(target);
  if (!model) return DGN_NO_ACTIVE_MODEL;
  WChar name[513];
  if (int s = mdlCell_extractName(name, 513, instance)) return s;
  UInt64 id = 0;
  // A definition already in the drawing is used as it is, and the library is not consulted at all.
  if (mdlSharedCell_find(&id, nullptr, name, target) != DGN_SUCCESS) {
    if (!library)
      if (int s = mdlCell_findCell(name, &library, true)) return s;
    DgnModel* cellModel = mdlCell_getCellModel(library, name);
    if (!cellModel) return CELL_NOT_FOUND;
    CellSource src;
    if (int s = fromCellModel(src, *cellModel)) return s;
    MSElementDescrP def = nullptr;
    // The definition holds the cell in its own coordinates and units.
    if (int s = assemble(&def, nullptr, nullptr, MSELM_TYPE_SharedCellDefinition, src, {0, 0, 0}, {1, 1, 1},
                         identity(), 1.0, 0, target))
      return s;
    // The library's levels, styles and nested definitions are brought over to the drawing.
    ElementCopyContextP copy = nullptr;
    int s = mdlCopyContext_create(&copy, cellModel->GetModelRef(), target);
    if (s == DGN_SUCCESS) {
      mdlCopyContext_setLevelHandling(copy, COPYCONTEXT_LEVELS_CopyByName);
      mdlCopyContext_setWriteElements(copy, true);
      UInt32 pos = 0;
      s = mdlCopyContext_copyElement(copy, &def, &pos);
      // The id must be read before def is freed below. A copy that succeeds but reports position 0
      // counts as not written: id stays 0 and the call returns DGN_ERROR.
      id = s == DGN_SUCCESS && pos ? def->el.GetID() : 0;
    }
    // Freed before the status is tested, so the failure paths release the context and the
    // descriptor too.
    mdlCopyContext_free(&copy);
    mdlElmdscr_freeAll(&def);
    if (s) return s;
    if (!id) return DGN_ERROR;
  }
  instance->shared_cell_3d.definitionId = id;   // the same place in 2-D and 3-D
  return DGN_SUCCESS;
}

int mdlSharedCell_toNormalCell(MSElementDescrH out, MSElementCP instance, DgnModelRefP modelRef) {
  if (!out || !instance) return DGN_ERROR;
  DPoint3d origin, scale;
  RotMatrix rot;
  WChar name[513];
  if (int s = mdlSharedCell_extract(&origin, nullptr, &rot, &scale, nullptr, name, 513, instance, modelRef)) return s;
  CellSource src;
  // The definition is looked up by the instance's name, not by its definitionId.
  if (fromDefinition(src, name, modelRef) != DGN_SUCCESS) return SHAREDCELL_NOT_FOUND;
  // The definition is in the drawing's units, hence the factor of 1; the instance's own scale and
  // rotation do the rest, and its graphic group goes to the new cell.
  if (int s = assemble(out, nullptr, nullptr, MSELM_TYPE_CellHeader, src, origin, scale, rot, 1.0,
                       instance->hdr.dhdr.graphicGroup, modelRef))
    return s;
  (*out)->el.ehdr.level = instance->ehdr.level;
  return DGN_SUCCESS;
}

int mdlSharedCell_extract(DPoint3d* origin, DPoint3d* shape, RotMatrix* rotation, DPoint3d* scale,
                          SCOverride* overrides, WCharP name, int nameSize, MSElementCP sc, DgnModelRefP modelRef) {
  if (!sc || !sc->IsGraphic() || sc->GetType() != MSELM_TYPE_SharedCell) return CELL_NOT_A_CELL;
  const bool d3 = sc->Is3d();
  if (origin) *origin = d3 ? sc->shared_cell_3d.origin : DPoint3d{sc->shared_cell_2d.origin.x, sc->shared_cell_2d.origin.y, 0};
  if (scale) *scale = d3 ? sc->shared_cell_3d.scale : DPoint3d{sc->shared_cell_2d.scale.x, sc->shared_cell_2d.scale.y, 1};
  if (rotation) *rotation = d3 ? sc->shared_cell_3d.rotation : fromRotation22(sc->shared_cell_2d.rotation);
  if (overrides) overrides->flags = 0;
  if (shape) {
    DPoint3d corners[8];
    // This can fail after origin, scale and rotation have been written, so callers should not use
    // any output when the result is an error.
    if (int s = mdlSharedCell_extractRangeBlock(corners, sc, modelRef)) return s;
    // Corner c has high x for bit 0 and high y for bit 1: walk them around the block.
    shape[0] = corners[0], shape[1] = corners[1], shape[2] = corners[3], shape[3] = corners[2];
    shape[4] = shape[0];
  }
  if (name && nameSize > 0) return mdlCell_extractName(name, nameSize, sc);
  return DGN_SUCCESS;
}

}  // extern "C"

namespace {

// Visits each component before its own components, at every depth; d itself is not visited.
template <typename F>
void eachComponent(MSElementDescrP d, F&& f) {
  for (MSElementDescrP c = d->h.firstElem; c; c = c->h.next) {
    f(c);
    eachComponent(c, f);
  }
}

}  // namespace

// Works in three passes: find the lowest component level, check every target level, then write. A
// level that is not valid therefore fails the call before anything changes. A cell without
// components only has its header moved to the base level.
extern "C" int mdlCell_fixLevels(MSElementDescrP cell, DgnModelRefP modelRef, LevelId base, BoolInt relative) {
  if (!cell || !mdlLevel_isValid(modelRef, base)) return DGN_ERROR;
  if (cell->el.GetType() == MSELM_TYPE_SharedCell) {
    // An instance's components are its definition's: only the instance goes on the base level.
    cell->el.ehdr.level = base;
    return DGN_SUCCESS;
  }
  if (cell->el.GetType() != MSELM_TYPE_CellHeader) return DGN_ERROR;
  LevelId lowest = 0;
  bool any = false;
  eachComponent(cell, [&](MSElementDescrP c) {
    if (!any || c->el.ehdr.level < lowest) lowest = c->el.ehdr.level;
    any = true;
  });
  bool ok = true;
  // Relative mode keeps the spacing between levels: with base 10, components on levels 3 and 5 go
  // to 10 and 12. Otherwise the components keep their levels, which are still checked, and only
  // the header takes base.
  auto target = [&](LevelId level) { return relative ? LevelId(base + (level - lowest)) : level; };
  eachComponent(cell, [&](MSElementDescrP c) { ok = ok && mdlLevel_isValid(modelRef, target(c->el.ehdr.level)); });
  if (!ok) return DGN_ERROR;
  eachComponent(cell, [&](MSElementDescrP c) { c->el.ehdr.level = target(c->el.ehdr.level); });
  cell->el.ehdr.level = base;
  return DGN_SUCCESS;
}
