// fteHooks: least form of the editor's picker builder (see fteHooks.h); weak: the editor
// replaces it.
#include "MicroStation/FTE/fteHooks.h"

#include "platform/rt_guard.h"
#include "qvColour/qvColourCombo.h"
#include "qvStatus/qvStatus.h"

extern "C" QV_EXPORT __attribute__((weak)) int fteHooks_buildV8SymbologyPickers(MSDialogP dialog, int itemId, RawItemHdr* combo,
                                                                      DgnModelRefP model, int kind, bool build,
                                                                      int columns, LevelId const* level) {
  return rt::guarded(int(qv::kError), [&] {
    if (!dialog) return int(qv::kError);
    if (!combo) {
      DialogItem* item = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ComboBox, itemId, 0);
      combo = item ? item->rawItemP : nullptr;
    }
    if (!combo) return int(qv::kError);
    return qvComboBox_setListModel(dialog, combo, model, kind, build, columns, level);
  });
}
