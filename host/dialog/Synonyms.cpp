// Recorded synonym-list synchronisations (see Synonyms.h).
#include "host/dialog/Synonyms.h"

#include <map>

#include "host/dialog/DialogHost.h"

namespace {

// Counts synchronisation requests per list id in one process-wide map until resetSynonyms empties
// it; reading uses find, so asking about an uncounted id gives 0 and adds no entry.
std::map<int, int>& counts() {
  static std::map<int, int> m;
  return m;
}

}  // namespace

namespace dlghost {
void resetSynonyms() { counts().clear(); }
}  // namespace dlghost

extern "C" {

int mdlDialog_synonymsSynch(void*, int synonymListId, void*) {
  counts()[synonymListId]++;
  return 0;
}

int dlgHost_synonymSynchCount(int synonymListId) {
  auto it = counts().find(synonymListId);
  return it == counts().end() ? 0 : it->second;
}

}  // extern "C"
