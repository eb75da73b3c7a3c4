// ftePickers: the shared pieces of the edit-buffer commands (ftePickers.h).
#include "MicroStation/FTE/ftePickers.h"

#include <algorithm>
#include <cstring>

#include "MicroStation/FTE/fteDialog.h"
#include "host/system/ValueDescr.h"
#include "qvStatus/qvStatus.h"

namespace {

// The option dialogs in the order they are looked for.
constexpr int kOptionDialogs[] = {2, 3, 8, 4, 5, 9, 48, 6, 7, 10, 11};
// Conform's change-criteria dialog, which edits the same buffer.
constexpr int kChangeCriteriaDialog = 96;

// The id of the active page of the dialog's first tab-page list; 0 without one.
int activePage(MSDialogP db) {
  for (int index = 0;; ++index) {
    DialogItem* item = mdlDialog_itemGetByIndex(db, index);
    if (!item) return 0;
    if (item->type != RTYPE_TabPageList) continue;
    ValueDescr value{};
    if (mdlDialog_itemGetValue(&value, db, index) != 0 || value.formatType != VALUEFORMAT_Long) return 0;
    RawItemHdr* page = mdlDialog_tabPageListGetPageByIndex(item->rawItemP, value.value.sLong);
    return page ? page->id : 0;
  }
}

}  // namespace

extern "C" {

QV_EXPORT __attribute__((weak)) MSDialogP fteDialog_getFeatureOptions(int* tabPage) {
  if (tabPage) *tabPage = 0;
  for (int id : kOptionDialogs) {
    MSDialogP db = mdlDialog_find(id, nullptr);
    if (!db) continue;
    if (tabPage) *tabPage = activePage(db);
    return db;
  }
  return nullptr;
}

QV_EXPORT int ftePickers_syncOrCommit(void) {
  if (MSDialogP criteria = mdlDialog_find(kChangeCriteriaDialog, nullptr)) return mdlDialog_itemsSynch(criteria);
  return fteDialog_saveChanges();
}

}  // extern "C"

QV_EXPORT std::string ftePickers_cutAtSeparator(std::string_view text, size_t maxChars, char separator, char quote) {
  if (text.size() <= maxChars) return std::string(text);
  size_t cut = std::string_view::npos;
  bool quoted = false;
  for (size_t i = 0; i <= maxChars && i < text.size(); ++i) {
    if (quote && text[i] == quote) quoted = !quoted;
    else if (!quoted && text[i] == separator) cut = i;
  }
  return std::string(text.substr(0, cut == std::string_view::npos ? maxChars : cut));
}

void ftePickers_store(char* field, size_t size, std::string_view text) {
  if (!field || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}
