// DgnAttachment: reference attachments as model references, and the files they load.
//
// Design notes. An attachment is named by the file that holds its record and the record's
// attachment id; it looks its record up on every use, so records may be read, imported or
// changed without the attachments going stale. Each model keeps a DgnAttachmentSet of its direct
// attachments and each attachment one of its nested ones; a set is brought in line with the
// records every time it is asked for (Sync): records that are new get an attachment, attachments
// whose record went away are dropped, the others stay the same objects. An attachment loads its
// design file once, when it is made, through the reference-file cache of the root file (the file
// of the model at the top of the nesting), which keeps every file it loaded, read-only, for as
// long as the root file lives; a file that fails to load is remembered as missing.
// Invariants: an attachment's nest level is its parent's plus one (direct attachments 1); it
// has nested attachments only while its remaining depth is above 0; no attachment's resolved
// path equals that of the root file or of an attachment above it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"

class DgnAttachment;

// The design files loaded for reference attachments, by resolved path (null: not loadable).
class DgnReferenceFiles {
 public:
  std::shared_ptr<DgnFile> Load(std::u16string const& path);

 private:
  std::map<std::u16string, std::shared_ptr<DgnFile>> m_files;
};

class DgnAttachmentSet {
 public:
  // Brings the set in line with the records of recordFile attached to modelId. owner is the model
  // reference the attachments hang from; ancestors the resolved paths above them.
  void Sync(DgnModelRef* owner, DgnFile& recordFile, ModelId modelId, int nestLevel, int remainingDepth,
            DgnReferenceFiles& cache, std::vector<std::u16string> const& ancestors);
  size_t Count() const { return m_items.size(); }
  DgnAttachment* At(size_t i) const { return m_items[i].get(); }

 private:
  std::vector<std::unique_ptr<DgnAttachment>> m_items;
};

class DgnAttachment : public DgnModelRef {
 public:
  DgnAttachment(DgnModelRef* parent, DgnFile& recordFile, UInt64 attachmentId, int nestLevel);
  ~DgnAttachment();

  DgnModelRef* Parent() const { return m_parent; }
  DgnFile& RecordFile() const { return m_recordFile; }
  UInt64 AttachmentId() const { return m_attachmentId; }
  int NestLevel() const { return m_nestLevel; }
  // The record in its file; null when it is gone.
  DgnReferenceRecord* Record() const;
  std::u16string const& ResolvedPath() const { return m_resolvedPath; }
  DgnFile* AttachedFile() const { return m_file.get(); }
  bool IsDisplayed() const;
  // The resolved paths of the root file and the attachments above this one.
  void SetAncestors(std::vector<std::u16string> const& ancestors) { m_ancestors = ancestors; }
  // Loads the file and finds the model (once, at creation).
  void Load(DgnReferenceFiles& cache, int remainingDepth);
  // The nested attachments, brought in line with the attached file's records.
  DgnAttachmentSet& Children();
  // Placement in the parent's coordinates.
  Transform ToParent() const;

 private:
  DgnModelRef* m_parent;
  DgnFile& m_recordFile;
  UInt64 m_attachmentId;
  int m_nestLevel;
  int m_remainingDepth = 0;
  DgnReferenceFiles* m_cache = nullptr;
  std::u16string m_resolvedPath;
  std::vector<std::u16string> m_ancestors;
  std::shared_ptr<DgnFile> m_file;
  DgnAttachmentSet m_children;
};

namespace dgnAttach {

// The path an attached file name resolves to beside the file that attaches it ('\' read as '/').
std::u16string resolve(WCharCP fileName, WCharCP parentFileName);
// A new record attaching model modelName (null or "": the default model) of fileName to the
// model parentModel of file, with the next attachment id of the file; names may be null.
DgnReferenceRecord& addRecord(DgnFile& file, ModelId parentModel, WCharCP fileName, WCharCP modelName,
                              WCharCP logicalName);
// The direct attachments of any model reference (synchronised); null for a reference without a
// model.
DgnAttachmentSet* attachmentsOf(DgnModelRefP modelRef);
// The attachment behind a model reference of kind Reference, else null.
inline DgnAttachment* asAttachment(DgnModelRefP ref) {
  return ref && ref->IsReference() ? static_cast<DgnAttachment*>(ref) : nullptr;
}

}  // namespace dgnAttach
