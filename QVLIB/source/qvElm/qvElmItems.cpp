// qvElmItems: the item-type instances attached to an element (qvElm_processECInstances).
//
// Relies on the host's element handles and their custom-item hosts (host/itemtype/ItemTypes.h).
// Keeps no state.
#include <cstdarg>

#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"

namespace {
using qv::kError;
}

extern "C" {

QV_EXPORT int qvElm_processECInstances(MSElementCP el, DgnModelRefP model, QVElm_InstanceFunc callback, ...) {
  if (!el || !model || !callback) return kError;
  ElementHandle handle(el, model);
  CustomItemHost host(handle);
  if (host.GetCount() == 0) return kError;
  int result = 0;
  for (size_t i = 0; i < host.GetCount() && result == 0; i++) {
    ElementHandle copy(handle);
    va_list args;
    va_start(args, callback);
    result = callback(host.GetAt(i), el, &copy, 0, args);
    va_end(args);
  }
  return result;
}

}  // extern "C"
