// The level table of a design file (see DgnLevels.h).
#include "host/dgn/DgnLevels.h"

#include <algorithm>

#include "platform/rt_string.h"

namespace {

// The form names are indexed by: rt_towlower of each unit, as rt_wcsicmp compares them.
std::u16string lowered(WCharCP name) {
  std::u16string out;
  for (WCharCP p = name; *p; ++p) out.push_back(rt_towlower(*p));
  return out;
}

}  // namespace

LevelCache::LevelCache() { Reset(); }

void LevelCache::IndexName(LevelDefinition const& level) { m_byName[lowered(level.name.c_str())] = level.id; }

// The entry is erased only while it still maps to this level's id. This must run before the
// level's name changes, as the key is worked out from the current name.
void LevelCache::UnindexName(LevelDefinition const& level) {
  auto it = m_byName.find(lowered(level.name.c_str()));
  if (it != m_byName.end() && it->second == level.id) m_byName.erase(it);
}

void LevelCache::Reset() {
  m_levels.clear();
  m_byName.clear();
  m_nextUniqueId = 1;
  LevelDefinition def;
  def.id = LEVEL_DEFAULT_ID;
  def.code = LEVEL_DEFAULT_CODE;
  def.name.assign(u"Default");
  def.uniqueId = m_nextUniqueId++;
  m_levels.push_back(def);
  IndexName(def);
}

// Binary search, which relies on m_levels staying sorted by id. The pointer refers into the
// vector, so adding or removing a level can leave it dangling.
LevelDefinition const* LevelCache::FindById(LevelId id) const {
  auto it = std::lower_bound(m_levels.begin(), m_levels.end(), id,
                             [](LevelDefinition const& l, LevelId v) { return l.id < v; });
  return it != m_levels.end() && it->id == id ? &*it : nullptr;
}

// The caller may edit the definition in place, but changing its id would break the sort order and
// changing its name would leave the index stale.
LevelDefinition* LevelCache::FindByIdMutable(LevelId id) { return const_cast<LevelDefinition*>(FindById(id)); }

LevelDefinition const* LevelCache::FindByName(WCharCP name) const {
  if (!name || !*name) return nullptr;
  auto it = m_byName.find(lowered(name));
  return it == m_byName.end() ? nullptr : FindById(it->second);
}

LevelDefinition const* LevelCache::FindByCode(LevelCode code) const {
  for (auto const& l : m_levels)
    if (l.code == code) return &l;
  return nullptr;
}

LevelId LevelCache::HighestId() const { return m_levels.empty() ? LEVEL_NULL_ID : m_levels.back().id; }

LevelCode LevelCache::HighestCode() const {
  LevelCode high = 0;
  for (auto const& l : m_levels) high = std::max(high, l.code);
  return high;
}

// The level with id except may already hold the name, so Rename can turn "Walls" into "WALLS".
// Passing LEVEL_NULL_ID exempts no level, since Add refuses that id and Create starts at 65.
int LevelCache::CheckName(WCharCP name, LevelId except) const {
  if (!name || !*name || rt_wcslen(name) > LEVEL_NAME_MAX) return DGN_BAD_NAME;
  LevelDefinition const* same = FindByName(name);
  return same && same->id != except ? DGN_DUPLICATE_NAME : DGN_SUCCESS;
}

int LevelCache::Create(WCharCP name, Int64 code, LevelId* outId) {
  if (int status = CheckName(name, LEVEL_NULL_ID)) return status;
  LevelDefinition def;
  if (code < 0) {
    def.code = HighestCode() + 1;
  } else {
    // The range is tested before the cast, so a code above 0xFFFFFFFF is refused and not cut down
    // to a smaller one.
    if (code > 0xFFFFFFFFLL || FindByCode(LevelCode(code))) return DGN_LEVEL_CODE_IN_USE;
    def.code = LevelCode(code);
  }
  // With only the default level this gives 65; with a highest id of 70 it gives 71. The new id is
  // above all the others, so push_back keeps the order. The id of a removed highest level is given
  // out again.
  def.id = std::max<LevelId>(HighestId(), LEVEL_DEFAULT_ID) + 1;
  def.name.assign(name);
  def.uniqueId = m_nextUniqueId++;
  m_levels.push_back(def);
  IndexName(def);
  if (outId) *outId = def.id;
  return DGN_SUCCESS;
}

int LevelCache::Add(LevelDefinition const& level) {
  if (level.id == LEVEL_NULL_ID) return DGN_ERROR;
  if (LevelDefinition* existing = FindByIdMutable(level.id)) {
    // Only the default level may be given again: its definition is replaced.
    if (level.id != LEVEL_DEFAULT_ID) return DGN_DUPLICATE_NAME;
    LevelDefinition const* byName = FindByName(level.name.c_str());
    if (level.name.empty() || (byName && byName->id != level.id)) return DGN_DUPLICATE_NAME;
    // The old name has to leave the index before the assignment overwrites it.
    UnindexName(*existing);
    *existing = level;
    IndexName(*existing);
    // Keeps the counter above each id taken in: with the counter at 5, a level with unique id 9
    // moves it to 10, while one with 3 leaves it at 5.
    m_nextUniqueId = std::max(m_nextUniqueId, level.uniqueId + 1);
    return DGN_SUCCESS;
  }
  if (int status = CheckName(level.name.c_str(), LEVEL_NULL_ID)) return status;
  if (FindByCode(level.code)) return DGN_LEVEL_CODE_IN_USE;
  auto it = std::lower_bound(m_levels.begin(), m_levels.end(), level.id,
                             [](LevelDefinition const& l, LevelId v) { return l.id < v; });
  m_levels.insert(it, level);
  IndexName(level);
  m_nextUniqueId = std::max(m_nextUniqueId, level.uniqueId + 1);
  return DGN_SUCCESS;
}

int LevelCache::Rename(LevelId id, WCharCP name) {
  LevelDefinition* level = FindByIdMutable(id);
  if (!level) return DGN_LEVEL_NOT_FOUND;
  if (int status = CheckName(name, id)) return status;
  UnindexName(*level);
  level->name.assign(name);
  IndexName(*level);
  return DGN_SUCCESS;
}

int LevelCache::Remove(LevelId id) {
  if (id == LEVEL_DEFAULT_ID) return DGN_ERROR;
  auto it = std::find_if(m_levels.begin(), m_levels.end(), [id](LevelDefinition const& l) { return l.id == id; });
  if (it == m_levels.end()) return DGN_LEVEL_NOT_FOUND;
  // Unindexing reads the name from the definition, so it comes before the erase.
  UnindexName(*it);
  m_levels.erase(it);
  return DGN_SUCCESS;
}
