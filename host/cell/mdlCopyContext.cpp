// The element copy context (mdlCopyContext.h has the rules).
#include "host/cell/mdlCopyContext.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "host/cell/mdlCell.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnStyleTable.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_guard.h"

// Copies element descriptors into a destination model and rewrites what only has meaning inside
// one file: levels, line styles, text styles and shared-cell definition ids, and on request
// graphic groups and text node numbers. A caller creates a context, sets its options, copies any
// number of elements and frees it. The group map and the next node number live in the context, so
// elements copied by separate calls stay grouped and get distinct numbers. Each copy works on a
// duplicate, walks its component tree, and re-enters itself when an instance needs its definition
// brought over.
struct ElementCopyContext {
  DgnModelRefP source = nullptr;
  DgnModelRefP destination = nullptr;
  int levels = COPYCONTEXT_LEVELS_AsIs;
  bool newGroups = false, newNodes = false, fromDescr = false, write = false;
  std::map<UInt32, UInt32> groups;   // source group -> the destination's new group
  UInt32 nextNode = 0;               // 0 until the destination's node numbers were looked at
  int depth = 0;                     // shared-cell definitions being copied inside one another
};

namespace {

// A definition is added to the destination only after its components are done, so definitions that
// contain each other would never be found there and would recurse without end; this limit turns
// that into DGN_ERROR.
constexpr int kMaxDefinitionDepth = 16;
constexpr size_t kTextStyleAt = 12;   // byte of the style id in the text-parameters linkage
constexpr size_t kNodeNumberAt = 110;

// The worker for one call. It refers to the caller's context, so group and node state outlives it,
// while its source may differ from the context's when the descriptor names its own model.
struct Copy {
  ElementCopyContext& c;
  DgnModelRefP source;
  DgnFile* from;
  DgnFile* to;
  bool levelsAdded = false;

  int level(LevelId& id) {
    if (c.levels != COPYCONTEXT_LEVELS_CopyByName || id == LEVEL_NULL_ID) return DGN_SUCCESS;
    LevelCache& cache = to->GetLevelCache();
    // mdlLevel_copy does not say whether it reused or created a level, so the count before and
    // after tells.
    size_t before = cache.Count();
    LevelId mapped = 0;
    int s = mdlLevel_copy(&mapped, c.destination, source, id);
    // A level id unknown to the source is no reason to lose the element: it goes on the default
    // level.
    if (s == DGN_LEVEL_NOT_FOUND) mapped = LEVEL_DEFAULT_ID, s = DGN_SUCCESS;
    if (s) return s;
    levelsAdded = levelsAdded || cache.Count() != before;
    id = mapped;
    return DGN_SUCCESS;
  }

  // Matches the style by name, since the same id can mean different styles in two files, and
  // patches the id inside the element's linkage in place.
  int textStyle(MSElement& el) {
    LinkageHeader const* h = mdlLinkage_findById(&el, LINKAGEID_TextParams, 0);
    if (!h || mdlLinkage_getWords(h) < 12) return DGN_SUCCESS;
    uint8_t* at = const_cast<uint8_t*>(reinterpret_cast<uint8_t const*>(h));
    // The 24 bytes must also lie within the element's own size, so a linkage cut short at the end
    // is left alone and nothing is written past the element.
    if (size_t(at - el.buf) + 24 > size_t(el.ehdr.sizeWords) * 2) return DGN_SUCCESS;
    UInt32 id = 0;
    std::memcpy(&id, at + kTextStyleAt, 4);
    if (id == 0) return DGN_SUCCESS;
    UInt32 mapped = 0;
    if (DgnStyleRecord* rec = dgnStyles::findById(from->Tables().textStyles, id)) {
      auto& styles = to->Tables().textStyles;
      if (DgnStyleRecord* same = dgnStyles::findByName(styles, rec->name.c_str())) {
        mapped = same->id;
      } else {
        // Checked only here, so a read-only destination that already has a style of this name
        // still works.
        if (to->IsReadOnly()) return DGN_READ_ONLY;
        DgnStyleRecord made = *rec;   // put may move the source's records when both tables are one
        mapped = dgnStyles::put(styles, made.name.c_str(), made.data, nullptr);
        to->MarkDirty();
      }
    }
    std::memcpy(at + kTextStyleAt, &mapped, 4);
    // The source has no record for the id. The style flag is cleared along with it, so the text
    // does not claim a style that cannot be looked up.
    if (mapped == 0) {
      UInt32 flags = 0;
      std::memcpy(&flags, at + 4, 4);
      flags &= ~UInt32(TEXTPARAM_FLAG_STYLE);
      std::memcpy(at + 4, &flags, 4);
    }
    return DGN_SUCCESS;
  }

  // The first request scans every model of the destination file for the highest number on an
  // undeleted text node; later ones just count on. If the highest is 41, the copies get 42, 43 and
  // so on; a file without nodes starts at 1.
  UInt16 nodeNumber() {
    if (c.nextNode == 0) {
      UInt32 high = 0;
      for (size_t i = 0; i < to->GetModelCount(); i++) {
        DgnModel const* m = to->GetModelByIndex(i);
        for (UInt32 p = m->GetGraphicStart(); p < m->GetEof(); p++) {
          MSElementCP el = m->PeekElement(p);
          if (!el || el->GetType() != MSELM_TYPE_TextNode || (el->ehdr.flags & MSELM_FLAG_DELETED)) continue;
          UInt16 n = 0;
          std::memcpy(&n, el->buf + kNodeNumberAt, 2);
          high = std::max<UInt32>(high, n);
        }
      }
      c.nextNode = high + 1;
    }
    return UInt16(c.nextNode++);
  }

  // The destination's definition of the instance's name, copied there from the source first
  // when only the source has one.
  int definition(MSElement& el) {
    WChar name[513];
    if (int s = mdlCell_extractName(name, 513, &el)) return s;
    UInt64 id = 0;
    // The destination's own definition of that name wins, even if its content differs from the
    // source's.
    if (mdlSharedCell_find(&id, nullptr, name, c.destination) != DGN_SUCCESS) {
      DgnModelRefP where = nullptr;
      if (int s = mdlSharedCell_find(&id, &where, name, source)) return s;
      if (c.depth >= kMaxDefinitionDepth) return DGN_ERROR;
      DgnModel* model = mdlModelRef_getDgnModel(where);
      MSElementDescrP def = nullptr;
      if (!model || mdlElmdscr_read(&def, model->FindFilePosById(id), where, false, nullptr) <= 0) return DGN_ERROR;
      // A definition must be written whatever the caller chose, and its source is the model it was
      // found in. The caller's options are put back after the nested copy, before its status is
      // looked at.
      auto saved = std::make_pair(c.write, c.fromDescr);
      c.write = c.fromDescr = true;
      c.depth++;
      UInt32 pos = 0;
      int s = mdlCopyContext_copyElement(&c, &def, &pos);
      c.depth--;
      std::tie(c.write, c.fromDescr) = saved;
      // The nested call has replaced def with the written copy, so its id is the destination's; it
      // must be read before def is freed.
      id = s == DGN_SUCCESS && pos ? def->el.GetID() : 0;
      mdlElmdscr_freeAll(&def);
      if (s) return s;
      if (!id) return DGN_ERROR;
    }
    el.shared_cell_3d.definitionId = id;   // the same place in 2-D and 3-D
    return DGN_SUCCESS;
  }

  int element(MSElementDescrP d) {
    MSElement& el = d->el;
    // Within one file the ids for levels, styles and definitions stay valid, so those steps are
    // skipped; new groups and node numbers still apply.
    bool otherFile = from != to;
    if (otherFile)
      if (int s = level(el.ehdr.level)) return s;
    if (el.IsGraphic()) {
      MSDisplayHeader& dh = el.hdr.dhdr;
      if (otherFile)
        if (int s = mdlLineStyle_copy(&dh.style, dh.style, source, c.destination)) return s;
      // Group 0 means ungrouped and stays 0. Otherwise the first element of a source group draws a
      // new number and the rest reuse it: two elements of group 5 might both get 12.
      if (c.newGroups && dh.graphicGroup) {
        auto it = c.groups.find(dh.graphicGroup);
        if (it == c.groups.end()) it = c.groups.emplace(dh.graphicGroup, to->AdvanceGraphicGroup()).first;
        dh.graphicGroup = it->second;
      }
    }
    UInt16 type = el.GetType();
    if (otherFile && (type == MSELM_TYPE_Text || type == MSELM_TYPE_TextNode))
      if (int s = textStyle(el)) return s;
    if (c.newNodes && type == MSELM_TYPE_TextNode) {
      UInt16 n = nodeNumber();
      std::memcpy(el.buf + kNodeNumberAt, &n, 2);
    }
    if (otherFile && type == MSELM_TYPE_SharedCell)
      if (int s = definition(el)) return s;
    // The copy is not in any file yet, so the source's element reference and position are dropped,
    // or the descriptor would still point at the original.
    d->h.dgnModelRef = c.destination;
    d->h.elementRef = nullptr;
    d->h.filePos = 0;
    for (MSElementDescrP k = d->h.firstElem; k; k = k->h.next)
      if (int s = element(k)) return s;
    return DGN_SUCCESS;
  }
};

}  // namespace

extern "C" {

// Both model references must lead to a design file; on failure the caller's context is null.
int mdlCopyContext_create(ElementCopyContextP* context, DgnModelRefP source, DgnModelRefP destination) {
  if (!context) return DGN_ERROR;
  *context = nullptr;
  if (!mdlModelRef_getDgnFile(source) || !mdlModelRef_getDgnFile(destination)) return DGN_ERROR;
  auto* c = new ElementCopyContext;
  c->source = source;
  c->destination = destination;
  *context = c;
  return DGN_SUCCESS;
}

void mdlCopyContext_free(ElementCopyContextP* context) {
  if (!context) return;
  delete *context;
  *context = nullptr;
}

// An unknown value is refused and the earlier setting stays.
int mdlCopyContext_setLevelHandling(ElementCopyContextP context, int levelHandling) {
  if (!context || (levelHandling != COPYCONTEXT_LEVELS_AsIs && levelHandling != COPYCONTEXT_LEVELS_CopyByName))
    return DGN_ERROR;
  context->levels = levelHandling;
  return DGN_SUCCESS;
}

void mdlCopyContext_setNewGraphicGroups(ElementCopyContextP context, BoolInt on) {
  if (context) context->newGroups = on;
}

void mdlCopyContext_setNewTextNodeNumbers(ElementCopyContextP context, BoolInt on) {
  if (context) context->newNodes = on;
}

// Descriptors without a usable model reference still fall back to the context's source.
void mdlCopyContext_setSourceFromDescr(ElementCopyContextP context, BoolInt on) {
  if (context) context->fromDescr = on;
}

// When off, the copy is only handed back in the descriptor and the reported file position stays 0.
void mdlCopyContext_setWriteElements(ElementCopyContextP context, BoolInt on) {
  if (context) context->write = on;
}

int mdlCopyContext_copyElement(ElementCopyContextP context, MSElementDescrH descr, UInt32* filePos) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (filePos) *filePos = 0;
    if (!context || !descr || !*descr) return DGN_ERROR;
    DgnModelRefP source = context->source;
    if (context->fromDescr && (*descr)->h.dgnModelRef && mdlModelRef_getDgnFile((*descr)->h.dgnModelRef))
      source = (*descr)->h.dgnModelRef;
    Copy copy{*context, source, mdlModelRef_getDgnFile(source), mdlModelRef_getDgnFile(context->destination)};
    if (!copy.from || !copy.to) return DGN_ERROR;
    MSElementDescrP made = nullptr;
    // The link is restored before the status is checked, so the caller's chain is whole even when
    // duplicating fails.
    MSElementDescrP next = (*descr)->h.next;
    (*descr)->h.next = nullptr;   // the descriptor alone, not its chain
    int s = mdlElmdscr_duplicate(&made, *descr);
    (*descr)->h.next = next;
    if (s) return s;
    // The duplicate stands alone, not as a component of the original's header.
    made->h.myHeader = nullptr;
    if ((s = copy.element(made)) != DGN_SUCCESS) {
      mdlElmdscr_freeAll(&made);
      return s;
    }
    // Done once for the whole tree, and before the elements that use the new levels are added.
    if (copy.levelsAdded) mdlLevelTable_rewrite(context->destination);
    if (context->write) {
      UInt32 pos = mdlElmdscr_addToModel(made, context->destination);
      if (!pos) {
        mdlElmdscr_freeAll(&made);
        return DGN_ERROR;
      }
      if (filePos) *filePos = pos;
    }
    // The caller's descriptor is exchanged only here, after every step has succeeded; on any
    // earlier failure it is left as it was.
    return mdlElmdscr_replaceDscr(descr, made);
  });
}

}  // extern "C"
