// ftm: lookups in the list of loaded feature tables and the editor's clipboard mode.
#include "MicroStation/FTE/ftm.h"

#include <string>

#include "host/text/HostConvert.h"
#include "platform/rt_guard.h"

namespace {
int gClipboardMode = FTE_CLIPBOARD_None;

std::u16string widen(const char* text) {
  int n = mdlCnv_convertMultibyteToUnicode(text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::u16string out(size_t(n), u'\0');
  mdlCnv_convertMultibyteToUnicode(text, -1, out.data(), n);
  out.resize(size_t(n - 1));
  return out;
}
}  // namespace

extern "C" {

QVLIB_LINKEDLISTNODE* ftm_createTableList(void) {
  return qvList_create(sizeof(FeatureTableEntry), 2, 0, 0);
}

FeatureTableEntry* ftm_findTableByName(QVLIB_LINKEDLISTNODE* list, WCharCP name) {
  if (!list || !name) return nullptr;
  return rt::guarded<FeatureTableEntry*>(nullptr, [&]() -> FeatureTableEntry* {
    for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) {
      auto* e = static_cast<FeatureTableEntry*>(n->data);
      if (e && widen(e->name) == name) return e;
    }
    return nullptr;
  });
}

QVLIB_SYMBOLOGYFEATURE* ftm_findFeatureListByTableName(QVLIB_LINKEDLISTNODE* list, WCharCP name) {
  FeatureTableEntry* e = ftm_findTableByName(list, name);
  return e ? e->root : nullptr;
}

int fteDialog_getClipboardMode(void) { return gClipboardMode; }
void fteDialog_setClipboardMode(int mode) { gClipboardMode = mode; }

}  // extern "C"
