// Reference attachments (see DgnAttachment.h and mdlReference.h): the attachment objects, the
// files they load, their parameters, display names and the model-reference iterator.
#include "host/dgn/DgnAttachment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/DgnTextOut.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlReference.h"
#include "host/events/HostEvents.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {

// A leading '/' or a ':' as the second character makes a path absolute here, so "C:\x.dgn" and
// also "C:x.dgn" are not placed below the parent file's directory by resolve.
bool isAbsolute(std::string const& p) {
  return (!p.empty() && p[0] == '/') || (p.size() >= 2 && p[1] == ':');
}

// "name.ext" of a path in either separator.
std::u16string nameAndExtension(std::u16string const& path) {
  // The colon counts as a separator as well, so "C:plan.dgn" gives "plan.dgn". A path that ends in
  // a separator gives an empty text.
  size_t cut = path.find_last_of(u"/\\:");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

// The loaded model's own name comes first; the name in the record serves only while no model is
// loaded, and is empty when the record asks for the default model. The pointer leads into the
// model or the record, so use it before either changes.
WCharCP modelNameOf(DgnAttachment const& a) {
  if (DgnModel* m = a.GetDgnModelP()) return m->GetName();
  DgnReferenceRecord const* r = a.Record();
  return r ? r->modelName.c_str() : u"";
}

}  // namespace

namespace dgnAttach {

// A relative name is taken from the directory of the parent file: "../ref/x.dgn" in
// "/proj/a/plan.dgn" gives "/proj/ref/x.dgn". The normalised result serves as the key of the file
// cache and in the ancestor check, so both depend on one file always being spelled alike.
// Normalising works on the text alone and does not follow symbolic links.
std::u16string resolve(WCharCP fileName, WCharCP parentFileName) {
  namespace fs = std::filesystem;
  std::string name = rt::osPath(fileName ? fileName : u"");
  fs::path p(name);
  if (!isAbsolute(name)) {
    fs::path parent(rt::osPath(parentFileName ? parentFileName : u""));
    p = parent.parent_path() / p;
  }
  // With an error code fs::absolute does not throw; if it fails, the joined path is used as it is.
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return rt::fromUtf8((ec ? p : abs).lexically_normal().string());
}

DgnReferenceRecord& addRecord(DgnFile& file, ModelId parentModel, WCharCP fileName, WCharCP modelName,
                              WCharCP logicalName) {
  // The new id is one above the highest in the whole file, whichever model the records belong to:
  // with ids 1 and 5 it is 6. The returned reference points into the table, so finish with it
  // before another record is added or removed.
  DgnReferenceRecord r;
  for (DgnReferenceRecord const& other : file.Tables().references)
    r.attachmentId = std::max(r.attachmentId, other.attachmentId);
  r.attachmentId++;
  r.parentModelId = parentModel;
  if (fileName) r.fileName.assign(fileName);
  if (modelName) r.modelName.assign(modelName);
  if (logicalName) r.logicalName.assign(logicalName);
  file.Tables().references.push_back(r);
  file.MarkDirty();
  return file.Tables().references.back();
}

DgnAttachmentSet* attachmentsOf(DgnModelRefP ref) {
  if (!ref) return nullptr;
  // The attachment case must come first. An attachment also answers GetDgnModelP, but that model's
  // own Attachments() would start a new tree at nest level 1, without the nest level, remaining
  // depth and ancestors that Children() carries on.
  if (DgnAttachment* a = asAttachment(ref)) return a->GetDgnModelP() ? &a->Children() : nullptr;
  DgnModel* m = ref->GetDgnModelP();
  return m ? &m->Attachments() : nullptr;
}

}  // namespace dgnAttach

// ---- files -----------------------------------------------------------------------------------

std::shared_ptr<DgnFile> DgnReferenceFiles::Load(std::u16string const& path) {
  // A file that could not be opened is kept as a null entry, so later requests for that path
  // return null without trying again. Attachments with the same resolved path share one DgnFile.
  auto it = m_files.find(path);
  if (it != m_files.end()) return it->second;
  int status = DGN_SUCCESS;
  std::shared_ptr<DgnFile> file(dgnFileIO::open(path.c_str(), true, &status, nullptr));
  // Nested attachments have their records in such a file, so this is what makes
  // mdlRefFile_setParameters answer DGN_READ_ONLY for them.
  if (file) file->SetReadOnly(true);
  m_files.emplace(path, file);
  return file;
}

DgnReferenceFiles& DgnFile::ReferenceFiles() {
  // Made on first use. DgnModel::Attachments passes this cache down, and nested attachments hand
  // on the same one, so a whole attachment tree shares the files it loads.
  if (!m_referenceFiles) m_referenceFiles = std::make_unique<DgnReferenceFiles>();
  return *m_referenceFiles;
}

// ---- sets --------------------------------------------------------------------------------------

void DgnAttachmentSet::Sync(DgnModelRef* owner, DgnFile& recordFile, ModelId modelId, int nestLevel,
                            int remainingDepth, DgnReferenceFiles& cache,
                            std::vector<std::u16string> const& ancestors) {
  // The set is rebuilt in the order of the records. An attachment whose id is still there is moved
  // over as the same object, so pointers that callers hold to it stay valid; it is not loaded
  // again. Only records without an object get a new one.
  std::vector<std::unique_ptr<DgnAttachment>> next;
  for (DgnReferenceRecord const& r : recordFile.Tables().references) {
    if (r.parentModelId != modelId) continue;
    // Objects already moved to the new list leave null pointers behind in m_items, so the search
    // has to test for null before it asks for an id.
    auto same = std::find_if(m_items.begin(), m_items.end(), [&](auto const& a) {
      return a && a->AttachmentId() == r.attachmentId;
    });
    if (same != m_items.end()) {
      next.push_back(std::move(*same));
      continue;
    }
    std::u16string path = dgnAttach::resolve(r.fileName.c_str(), recordFile.GetFileName());
    // A file never nests inside itself.
    if (std::find(ancestors.begin(), ancestors.end(), path) != ancestors.end()) continue;
    auto a = std::make_unique<DgnAttachment>(owner, recordFile, r.attachmentId, nestLevel);
    a->SetAncestors(ancestors);
    a->Load(cache, remainingDepth);
    next.push_back(std::move(a));
  }
  // Attachments whose record has gone were not moved over and are destroyed here; pointers to them
  // end with this line.
  m_items = std::move(next);
}

DgnAttachmentSet& DgnModel::Attachments() {
  if (!m_attachments) m_attachments = std::make_unique<DgnAttachmentSet>();
  // The list of ancestors starts with this file itself, so a record that attaches the file to
  // itself yields no attachment. Each call compares the set with the records again, which is how
  // added and removed records take effect. The remaining depth of 0 is not used at level 1, where
  // Load reads the record's own nest depth.
  std::vector<std::u16string> ancestors{dgnAttach::resolve(m_file.GetFileName(), nullptr)};
  m_attachments->Sync(GetModelRef(), m_file, m_id, 1, 0, m_file.ReferenceFiles(), ancestors);
  return *m_attachments;
}

// ---- attachments -------------------------------------------------------------------------------

DgnAttachment::DgnAttachment(DgnModelRef* parent, DgnFile& recordFile, UInt64 attachmentId, int nestLevel)
    : DgnModelRef(nullptr, DgnModelRefKind_Reference),
      m_parent(parent),
      m_recordFile(recordFile),
      m_attachmentId(attachmentId),
      m_nestLevel(nestLevel) {}

DgnAttachment::~DgnAttachment() = default;

// The record is looked up by id on each call instead of being held as a pointer, since adding or
// removing records can move the others. The result is null once the record has been removed, so
// callers have to test it.
DgnReferenceRecord* DgnAttachment::Record() const {
  for (DgnReferenceRecord& r : m_recordFile.Tables().references)
    if (r.attachmentId == m_attachmentId) return &r;
  return nullptr;
}

bool DgnAttachment::IsDisplayed() const {
  DgnReferenceRecord const* r = Record();
  return r && (r->flags & REFATTACH_DISPLAYED);
}

void DgnAttachment::Load(DgnReferenceFiles& cache, int remainingDepth) {
  DgnReferenceRecord const* r = Record();
  if (!r) return;
  m_cache = &cache;
  // Direct attachments take their own nest depth; nested ones what their parent leaves.
  m_remainingDepth = m_nestLevel == 1 ? std::max(0, r->nestDepth) : remainingDepth;
  // Stored before the file is loaded, so the full file name can still be given when the file is
  // not found.
  m_resolvedPath = dgnAttach::resolve(r->fileName.c_str(), m_recordFile.GetFileName());
  m_file = cache.Load(m_resolvedPath);
  if (!m_file) return;
  DgnModel* model = r->modelName.empty() ? m_file->GetDefaultModel() : m_file->FindModelByName(r->modelName.c_str());
  SetDgnModel(model);
}

DgnAttachmentSet& DgnAttachment::Children() {
  DgnModel* m = GetDgnModelP();
  // A direct attachment with nest depth 2 gives its children 1 and their children 0, where the
  // nesting ends. At 0, or without a model, the set is returned without being filled.
  if (m && m_cache && m_remainingDepth > 0) {
    std::vector<std::u16string> ancestors = m_ancestors;
    // Adding this attachment's own path stops longer circles: when A attaches B and B attaches A,
    // the second A is already an ancestor and is left out.
    ancestors.push_back(m_resolvedPath);
    m_children.Sync(this, m->GetDgnFile(), m->GetModelId(), m_nestLevel + 1, m_remainingDepth - 1, *m_cache,
                    ancestors);
  }
  return m_children;
}

// With scale 2, no rotation, reference origin x = 1 and master origin x = 10, shift is 2 and the
// translation 8, so the point x = 1 lands on 2 * 1 + 8 = 10, the master origin. The shift is
// summed from matrix entries that already hold the scale, so it must not be scaled again. Without
// a record the result is the identity.
Transform DgnAttachment::ToParent() const {
  Transform t;
  mdlTMatrix_getIdentity(&t);
  DgnReferenceRecord const* r = Record();
  if (!r) return t;
  // parent = masterOrigin + scale * R * (p - referenceOrigin)
  for (int i = 0; i < 3; i++) {
    double shift = 0;
    double const ro[3] = {r->referenceOrigin.x, r->referenceOrigin.y, r->referenceOrigin.z};
    for (int k = 0; k < 3; k++) {
      t.form3d[i][k] = r->scale * r->rotation.form3d[i][k];
      shift += t.form3d[i][k] * ro[k];
    }
    double const mo[3] = {r->masterOrigin.x, r->masterOrigin.y, r->masterOrigin.z};
    t.form3d[i][3] = mo[i] - shift;
  }
  return t;
}

// ---- C functions -------------------------------------------------------------------------------

namespace {

using dgnAttach::asAttachment;

// Parameters by number: the kind each number has and how it is read.
enum class ParamKind { String, Integer, Double, Boolean };
struct ParamInfo {
  int number;
  ParamKind kind;
};
// This table decides which getter answers a number; asked for as another kind, the number fails. A
// new parameter needs a row here and a case in its getter, because the default branches of the
// string and integer getters would otherwise answer it as the full file name or the attach method.
// REFERENCE_ATTACHMENTID64 is checked by its own getter.
constexpr ParamInfo kParams[] = {
    {REFERENCE_FILENAME, ParamKind::String},      {REFERENCE_LOGICAL, ParamKind::String},
    {REFERENCE_DESCRIPTION, ParamKind::String},   {REFERENCE_SCALE, ParamKind::Double},
    {REFERENCE_DISPLAY, ParamKind::Boolean},      {REFERENCE_LOCATE, ParamKind::Boolean},
    {REFERENCE_SNAP, ParamKind::Boolean},         {REFERENCE_CLIP, ParamKind::Boolean},
    {REFERENCE_NESTDEPTH, ParamKind::Integer},    {REFERENCE_ATTACHMENTID, ParamKind::Integer},
    {REFERENCE_MODELNAME, ParamKind::String},     {REFERENCE_FOUNDFILENAME, ParamKind::String},
    {REFERENCE_FULLFILENAME, ParamKind::String},  {REFERENCE_MODELID, ParamKind::Integer},
    {REFERENCE_FILENOTFOUND, ParamKind::Boolean}, {REFERENCE_ATTACHMETHOD, ParamKind::Integer},
};

bool hasKind(int number, ParamKind kind) {
  for (ParamInfo const& p : kParams)
    if (p.number == number) return p.kind == kind;
  return false;
}

// The attachment and its record when the number is of the kind asked for.
DgnReferenceRecord* recordFor(DgnModelRefP ref, int number, ParamKind kind, DgnAttachment** att) {
  DgnAttachment* a = asAttachment(ref);
  if (!a || !hasKind(number, kind)) return nullptr;
  // Filled in before the record is looked up, so it can be set although the function returns null;
  // callers test the record.
  if (att) *att = a;
  return a->Record();
}

constexpr UInt32 flagOf(int number) {
  return number == REFERENCE_DISPLAY  ? UInt32(REFATTACH_DISPLAYED)
         : number == REFERENCE_LOCATE ? UInt32(REFATTACH_LOCATABLE)
         : number == REFERENCE_SNAP   ? UInt32(REFATTACH_SNAPPABLE)
         : number == REFERENCE_CLIP   ? UInt32(REFATTACH_CLIPPED)
                                      : UInt32(0);
}

// An attachment with logical name "Site", file "C:\proj\a.dgn" and model "Plan" gives "Site,
// a.dgn, Plan"; without a logical name the first part and its separator are left out. The file
// name comes from the record, so an attachment whose file is not found still has a name. An empty
// result means there is no record or model to name.
std::u16string displayName(DgnModelRefP ref, WCharCP separator) {
  std::u16string sep = separator ? separator : u", ";
  if (DgnAttachment* a = asAttachment(ref)) {
    DgnReferenceRecord const* r = a->Record();
    if (!r) return {};
    std::u16string out;
    if (!r->logicalName.empty()) out = r->logicalName.str() + sep;
    return out + nameAndExtension(r->fileName.str()) + sep + modelNameOf(*a);
  }
  DgnModel* m = ref ? ref->GetDgnModelP() : nullptr;
  if (!m) return {};
  return nameAndExtension(m->GetDgnFile().GetFileName()) + sep + m->GetName();
}

// Attachments below ref down to nest level maxLevel (-1: all), depth first.
void collect(std::vector<DgnModelRefP>& out, DgnModelRefP ref, int options, int maxLevel) {
  DgnAttachmentSet* set = dgnAttach::attachmentsOf(ref);
  for (size_t i = 0; set && i < set->Count(); i++) {
    DgnAttachment* a = set->At(i);
    // Displayed and hidden attachments are asked for by separate options. One that is not wanted
    // is skipped together with everything below it, so a displayed attachment under a skipped one
    // is not reached.
    bool wanted = a->IsDisplayed() ? (options & MODELREF_ITERATE_References) : (options & MODELREF_ITERATE_NonDisplayed);
    if (!wanted) continue;
    out.push_back(a);
    if (maxLevel < 0 || a->NestLevel() < maxLevel) collect(out, a, options, maxLevel);
  }
}

}  // namespace

// The list is complete when the iterator is made and does not follow later changes. It holds plain
// pointers and owns none of them, so it may be used only while the attachments in it exist.
struct ModelRefIterator {
  std::vector<DgnModelRefP> refs;
  size_t next = 0;
};

extern "C" {

int mdlRefFile_attach(DgnModelRefP* attachment, DgnModelRefP parent, WCharCP fileName, WCharCP modelName,
                      WCharCP logicalName, WCharCP description, double scale, Int32 nestDepth) {
  if (attachment) *attachment = nullptr;
  DgnModel* m = parent ? parent->GetDgnModelP() : nullptr;
  // The parent has to be a model itself, not an attachment. The finite test is needed beside the
  // sign test because a NaN scale is not <= 0. Whether the file exists is not asked: a missing one
  // is still recorded.
  if (!m || parent->IsReference() || !fileName || !*fileName || !std::isfinite(scale) || scale <= 0)
    return DGN_ERROR;
  DgnFile& f = m->GetDgnFile();
  if (f.IsReadOnly()) return DGN_READ_ONLY;
  DgnReferenceRecord& r = dgnAttach::addRecord(f, m->GetModelId(), fileName, modelName, logicalName);
  if (description) r.description.assign(description);
  r.scale = scale;
  r.nestDepth = std::max(0, nestDepth);
  // The id is copied because the attachment object is made only by the Attachments() call that
  // follows, and has to be found again by its id.
  UInt64 id = r.attachmentId;
  DgnAttachmentSet& set = m->Attachments();
  // Stays null when the set leaves the record out, as for a file attached to itself; the caller
  // then gets a null attachment and no event is raised.
  DgnModelRefP made = nullptr;
  for (size_t i = 0; i < set.Count(); i++)
    if (set.At(i)->AttachmentId() == id) made = set.At(i);
  if (attachment) *attachment = made;
  if (made) eventsHost_raiseReferenceAttached(made);
  return DGN_SUCCESS;
}

int mdlRefFile_detach(DgnModelRefP attachment) {
  DgnAttachment* a = asAttachment(attachment);
  // Only direct attachments can be detached, since the records of nested ones belong to the
  // referenced file.
  if (!a || a->NestLevel() != 1) return DGN_ERROR;
  DgnFile& f = a->RecordFile();
  if (f.IsReadOnly()) return DGN_READ_ONLY;
  // Its functions hear of the detach while the attachment still answers their questions.
  WString fileName = a->Record() ? a->Record()->fileName : WString();
  eventsHost_raiseReferenceDetached(attachment, fileName.c_str());
  auto& refs = f.Tables().references;
  // The id and the owner are read while the attachment exists; the Attachments() call at the end
  // destroys it, and the caller's pointer with it becomes invalid.
  UInt64 id = a->AttachmentId();
  DgnModel* owner = a->Parent() ? a->Parent()->GetDgnModelP() : nullptr;
  refs.erase(std::remove_if(refs.begin(), refs.end(), [id](auto const& r) { return r.attachmentId == id; }),
             refs.end());
  f.MarkDirty();
  if (owner) owner->Attachments();   // drops the attachment object
  return DGN_SUCCESS;
}

int mdlRefFile_getCount(DgnModelRefP modelRef) {
  DgnAttachmentSet* set = dgnAttach::attachmentsOf(modelRef);
  return set ? int(set->Count()) : 0;
}

// An index is a position in record order, so after a detach the later attachments move down by
// one. An index out of range gives null.
DgnModelRefP mdlRefFile_getByIndex(DgnModelRefP modelRef, int index) {
  DgnAttachmentSet* set = dgnAttach::attachmentsOf(modelRef);
  return set && index >= 0 && size_t(index) < set->Count() ? set->At(size_t(index)) : nullptr;
}

DgnModelRefP mdlModelRef_getParent(DgnModelRefP modelRef) {
  DgnAttachment* a = asAttachment(modelRef);
  return a ? a->Parent() : nullptr;
}

// 0 stands for a model that is not an attachment, and direct attachments have 1; the iterator
// counts its depth from this number.
int mdlModelRef_getNestDepth(DgnModelRefP modelRef) {
  DgnAttachment* a = asAttachment(modelRef);
  return a ? a->NestLevel() : 0;
}

int mdlRefFile_getStringParameters(WCharP out, int maxChars, int paramName, DgnModelRefP attachment) {
  DgnAttachment* a = nullptr;
  DgnReferenceRecord* r = recordFor(attachment, paramName, ParamKind::String, &a);
  if (!r || !out) return DGN_ERROR;
  switch (paramName) {
    case REFERENCE_FILENAME: return dgnText::copyOut(r->fileName.c_str(), out, maxChars);
    case REFERENCE_LOGICAL: return dgnText::copyOut(r->logicalName.c_str(), out, maxChars);
    case REFERENCE_DESCRIPTION: return dgnText::copyOut(r->description.c_str(), out, maxChars);
    case REFERENCE_MODELNAME:
      // An empty name in the record asks for the default model, so the name of the model actually
      // loaded is given instead.
      return dgnText::copyOut(r->modelName.empty() ? modelNameOf(*a) : r->modelName.c_str(), out, maxChars);
    case REFERENCE_FOUNDFILENAME:
      // Empty when the file was not loaded, whereas the full file name gives the path that was
      // looked for in either case.
      return dgnText::copyOut(a->AttachedFile() ? a->ResolvedPath().c_str() : u"", out, maxChars);
    default:   // REFERENCE_FULLFILENAME
      return dgnText::copyOut(a->ResolvedPath().c_str(), out, maxChars);
  }
}

int mdlRefFile_getIntegerParameters(Int32* out, int paramName, DgnModelRefP attachment) {
  DgnAttachment* a = nullptr;
  DgnReferenceRecord* r = recordFor(attachment, paramName, ParamKind::Integer, &a);
  if (!r || !out) return DGN_ERROR;
  switch (paramName) {
    case REFERENCE_NESTDEPTH: *out = r->nestDepth; break;
    // Keeps only the low 32 bits: 4294967301 (2^32 + 5) comes out as 5.
    // mdlRefFile_getInt64Parameters gives the whole id.
    case REFERENCE_ATTACHMENTID: *out = Int32(UInt32(r->attachmentId)); break;
    case REFERENCE_MODELID: *out = a->GetDgnModelP() ? a->GetDgnModelP()->GetModelId() : -1; break;
    default: *out = r->attachMethod; break;   // REFERENCE_ATTACHMETHOD
  }
  return DGN_SUCCESS;
}

int mdlRefFile_getDoubleParameters(double* out, int paramName, DgnModelRefP attachment) {
  DgnReferenceRecord* r = recordFor(attachment, paramName, ParamKind::Double, nullptr);
  if (!r || !out) return DGN_ERROR;
  *out = r->scale;
  return DGN_SUCCESS;
}

// REFERENCE_FILENOTFOUND is not a stored flag: it is true whenever the attachment has no model.
int mdlRefFile_getBooleanParameters(BoolInt* out, int paramName, DgnModelRefP attachment) {
  DgnAttachment* a = nullptr;
  DgnReferenceRecord* r = recordFor(attachment, paramName, ParamKind::Boolean, &a);
  if (!r || !out) return DGN_ERROR;
  *out = paramName == REFERENCE_FILENOTFOUND ? a->GetDgnModelP() == nullptr : (r->flags & flagOf(paramName)) != 0;
  return DGN_SUCCESS;
}

int mdlRefFile_getInt64Parameters(UInt64* out, int paramName, DgnModelRefP attachment) {
  DgnAttachment* a = asAttachment(attachment);
  DgnReferenceRecord* r = a ? a->Record() : nullptr;
  if (!r || !out || paramName != REFERENCE_ATTACHMENTID64) return DGN_ERROR;
  *out = r->attachmentId;
  return DGN_SUCCESS;
}

// The parameter number sets the type that value must point to: characters for the names, a double
// for the scale, an Int32 for the nest depth and a BoolInt for the flags. Parameters without a
// case here cannot be set. On an error the function returns before the file is marked as changed
// and before the event is raised.
int mdlRefFile_setParameters(void const* value, int paramName, DgnModelRefP attachment) {
  DgnAttachment* a = asAttachment(attachment);
  DgnReferenceRecord* r = a ? a->Record() : nullptr;
  if (!r || !value) return DGN_ERROR;
  if (a->RecordFile().IsReadOnly()) return DGN_READ_ONLY;
  switch (paramName) {
    case REFERENCE_LOGICAL: r->logicalName.assign(static_cast<WCharCP>(value)); break;
    case REFERENCE_DESCRIPTION: r->description.assign(static_cast<WCharCP>(value)); break;
    case REFERENCE_SCALE: {
      double s = *static_cast<double const*>(value);
      if (!std::isfinite(s) || s <= 0) return DGN_ERROR;
      r->scale = s;
      break;
    }
    case REFERENCE_NESTDEPTH: r->nestDepth = std::max(0, *static_cast<Int32 const*>(value)); break;
    case REFERENCE_DISPLAY:
    case REFERENCE_LOCATE:
    case REFERENCE_SNAP:
    case REFERENCE_CLIP: {
      bool on = *static_cast<BoolInt const*>(value) != 0;
      r->flags = on ? (r->flags | flagOf(paramName)) : (r->flags & ~flagOf(paramName));
      break;
    }
    default: return DGN_ERROR;
  }
  a->RecordFile().MarkDirty();
  eventsHost_raiseReferenceModified(attachment);
  return DGN_SUCCESS;
}

int mdlRefFile_getTransformToRoot(Transform* out, DgnModelRefP modelRef) {
  if (!out) return DGN_ERROR;
  mdlTMatrix_getIdentity(out);
  // Walks from the attachment outwards, adding one parent's step at a time, and ends at the first
  // model that is not an attachment. For such a model itself the identity remains.
  for (DgnAttachment* a = asAttachment(modelRef); a; a = asAttachment(a->Parent())) {
    // The result so far is copied, so that the product is not written over one of its own factors.
    Transform step = a->ToParent(), acc = *out;
    mdlTMatrix_multiply(out, &step, &acc);
  }
  return DGN_SUCCESS;
}

int mdlModelRef_getDisplayName(DgnModelRefP modelRef, WCharP out, int maxChars, WCharCP separator) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!modelRef || !out) return DGN_ERROR;
    std::u16string name = displayName(modelRef, separator);
    if (name.empty()) return DGN_ERROR;
    return dgnText::copyOut(name.c_str(), out, maxChars);
  });
}

int mdlModelRefIterator_create(ModelRefIteratorP* iterator, DgnModelRefP modelRef, int options, int depth) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!iterator || !modelRef) return DGN_ERROR;
    // Held by a unique_ptr until the list is complete, so an exception while collecting leaks
    // nothing, and the caller's pointer is written only on success.
    auto it = std::make_unique<ModelRefIterator>();
    if (options & MODELREF_ITERATE_Root) it->refs.push_back(modelRef);
    if (options & (MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed)) {
      // Depth 0 gives the direct attachments only: from a model (base 0) the limit is level 1,
      // from an attachment at level 2 it is level 3. A negative depth sets no limit of its own.
      int base = mdlModelRef_getNestDepth(modelRef);
      // Depth counts from the model the walk starts at.
      collect(it->refs, modelRef, options, depth < 0 ? -1 : base + depth + 1);
    }
    *iterator = it.release();
    return DGN_SUCCESS;
  });
}

// Rewinds the same list, so a walk can be repeated without making a new iterator.
DgnModelRefP mdlModelRefIterator_getFirst(ModelRefIteratorP iterator) {
  if (!iterator) return nullptr;
  iterator->next = 0;
  return mdlModelRefIterator_getNext(iterator);
}

DgnModelRefP mdlModelRefIterator_getNext(ModelRefIteratorP iterator) {
  if (!iterator || iterator->next >= iterator->refs.size()) return nullptr;
  return iterator->refs[iterator->next++];
}

int mdlModelRefIterator_getCount(ModelRefIteratorP iterator) { return iterator ? int(iterator->refs.size()) : 0; }

void mdlModelRefIterator_free(ModelRefIteratorP* iterator) {
  if (!iterator) return;
  // Deleting a null pointer does nothing, and the caller's pointer is cleared afterwards, so
  // freeing through the same variable twice has no effect.
  delete *iterator;
  *iterator = nullptr;
}

}  // extern "C"
