// The level table of a design file (its level cache), shared by the file's models.
//
// Every file has the default level (id 64, code 0, "Default"), which cannot be removed. New
// levels get the next id above the highest one (never below 65) and, unless a code is given, the
// next code above the highest one. Names and codes are unique; names compare without case.
// Library levels are levels that came from an attached level library: they carry the library's
// name and the from-library flag. Each level has a unique 64-bit id of its own.
//
// Names are found through a hash index of their lowered forms, kept by the functions that give
// or change names (Reset, Create, Add, Rename, Remove); a name is changed only through them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostStrings.h"

class DgnFile;

enum : LevelId {
  LEVEL_NULL_ID = 0,
  LEVEL_DEFAULT_ID = 64,
};
enum : LevelCode {
  LEVEL_DEFAULT_CODE = 0,
};
enum : int {
  LEVEL_NAME_MAX = 511,   // characters
};

// Level flags.
enum : UInt32 {
  LEVEL_DISPLAYED = 0x01,
  LEVEL_FROZEN = 0x02,
  LEVEL_LOCKED = 0x04,
  LEVEL_OVERRIDES_ON = 0x08,   // the override symbology is shown instead of the elements'
  LEVEL_FROM_LIBRARY = 0x10,
};

struct LevelDefinition {
  LevelId id = LEVEL_NULL_ID;
  LevelCode code = 0;
  WString name;
  WString description;
  UInt32 colour = 0;           // by-level symbology
  UInt32 weight = 0;
  Int32 style = 0;
  UInt32 overrideColour = 0;   // override symbology
  UInt32 overrideWeight = 0;
  Int32 overrideStyle = 0;
  UInt32 flags = LEVEL_DISPLAYED;
  WString libraryName;         // for library levels
  UInt64 uniqueId = 0;
};

class DGNHOST_EXPORT LevelCache {
 public:
  LevelCache();
  void Reset();   // only the default level

  size_t Count() const { return m_levels.size(); }
  LevelDefinition const& At(size_t i) const { return m_levels[i]; }   // in id order
  LevelDefinition const* FindById(LevelId id) const;
  LevelDefinition* FindByIdMutable(LevelId id);
  LevelDefinition const* FindByName(WCharCP name) const;
  LevelDefinition const* FindByCode(LevelCode code) const;
  LevelId HighestId() const;
  LevelCode HighestCode() const;

  // A new level; code -1 picks the next free code. DGN_BAD_NAME, DGN_DUPLICATE_NAME or
  // DGN_LEVEL_CODE_IN_USE on failure.
  int Create(WCharCP name, Int64 code, LevelId* outId);
  // Adds a complete definition as it stands (readers, import); the same checks, and ids unique.
  int Add(LevelDefinition const& level);
  int Rename(LevelId id, WCharCP name);
  int Remove(LevelId id);   // the default level cannot be removed
  UInt64 NextUniqueId() const { return m_nextUniqueId; }
  void SetNextUniqueId(UInt64 next) { m_nextUniqueId = next; }
  // The design file whose table this is (set by the file).
  DgnFile* GetDgnFile() const { return m_owner; }
  void SetDgnFile(DgnFile* owner) { m_owner = owner; }

 private:
  int CheckName(WCharCP name, LevelId except) const;
  void IndexName(LevelDefinition const& level);
  void UnindexName(LevelDefinition const& level);
  std::vector<LevelDefinition> m_levels;   // sorted by id
  std::unordered_map<std::u16string, LevelId> m_byName;   // lowered name to id
  UInt64 m_nextUniqueId = 1;
  DgnFile* m_owner = nullptr;
};
