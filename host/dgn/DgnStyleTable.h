// The style tables of a design file (text styles, dimension styles): records found by name or
// id and stored under the next free id. Records with id 0 are no named style (the dimension
// table keeps its unnamed settings there) and are never found by name or id.
#pragma once

#include <algorithm>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "platform/rt_string.h"

namespace dgnStyles {

// The named record (names compared without case); null for a null or empty name or none found.
inline DgnStyleRecord* findByName(std::vector<DgnStyleRecord>& styles, WCharCP name) {
  if (!name || !*name) return nullptr;
  for (DgnStyleRecord& rec : styles)
    if (rec.id != 0 && rt_wcsicmp(rec.name.c_str(), name) == 0) return &rec;
  return nullptr;
}

inline DgnStyleRecord* findById(std::vector<DgnStyleRecord>& styles, UInt32 id) {
  if (id == 0) return nullptr;
  for (DgnStyleRecord& rec : styles)
    if (rec.id == id) return &rec;
  return nullptr;
}

// Stores data under the name: the record of that name takes it, else a new record gets the next
// free id. The record's id; *changed (when given) says whether the table changed.
inline UInt32 put(std::vector<DgnStyleRecord>& styles, WCharCP name, std::vector<uint8_t> data, bool* changed) {
  if (DgnStyleRecord* rec = findByName(styles, name)) {
    bool differs = rec->data != data;
    if (differs) rec->data = std::move(data);
    if (changed) *changed = differs;
    return rec->id;
  }
  UInt32 next = 1;
  for (DgnStyleRecord const& rec : styles) next = std::max(next, rec.id + 1);
  styles.push_back({next, WString(name), std::move(data)});
  if (changed) *changed = true;
  return next;
}

}  // namespace dgnStyles
