// comTabPages: the page memory of a dialog's tab-page list, shared by the dialog hooks that keep
// the page last shown in a setting.
#pragma once

#include <cstdint>

#include "host/dialogmgr/DialogMgr.h"

// A SETSTATE message stores the page now shown (a long value) in *last; a GETSTATE message is
// answered from *last and marked answered. True when the message was one of the two.
inline bool comTabPages_keepPage(DialogItemMessage* m, int32_t* last) {
  if (!m || !last) return false;
  if (m->messageType == DITEM_MESSAGE_SETSTATE) {
    if (m->u.value.value.formatType == VALUEFORMAT_Long) *last = int32_t(m->u.value.value.value.sLong);
    return true;
  }
  if (m->messageType == DITEM_MESSAGE_GETSTATE) {
    m->u.value.value.formatType = VALUEFORMAT_Long;
    m->u.value.value.value.sLong = *last;
    m->u.value.hookHandled = true;
    return true;
  }
  return false;
}
