// mdlColorBook: the built-in named colours and their descriptors in a model (see mdlColorBook.h).
#include "host/color/mdlColorBook.h"

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_string.h"

namespace {

// Looks a colour name up in a fixed list, then searches the model's colour table for an entry with
// exactly the same RGB. The RGB comes from the list alone, while the index also needs a design
// file. A colour the table lacks still counts as success, with -1 as its index.
struct NamedColor {
  char16_t const* name;
  RgbColorDef rgb;
};

constexpr NamedColor kBook[] = {
    {u"Black", {0, 0, 0}},         {u"White", {255, 255, 255}},   {u"Red", {255, 0, 0}},
    {u"Green", {0, 255, 0}},       {u"Blue", {0, 0, 255}},        {u"Yellow", {255, 255, 0}},
    {u"Cyan", {0, 255, 255}},      {u"Magenta", {255, 0, 255}},   {u"Orange", {255, 127, 0}},
    {u"Grey", {128, 128, 128}},    {u"Gray", {128, 128, 128}},    {u"Light Grey", {192, 192, 192}},
    {u"Dark Grey", {64, 64, 64}},  {u"Brown", {128, 64, 0}},      {u"Purple", {128, 0, 128}},
    {u"Pink", {255, 192, 203}},    {u"Dark Red", {128, 0, 0}},    {u"Dark Green", {0, 128, 0}},
    {u"Dark Blue", {0, 0, 128}},   {u"Olive", {128, 128, 0}},     {u"Teal", {0, 128, 128}},
};

}  // namespace

extern "C" {

int mdlColorBook_getByName(Int32* elementColor, RgbColorDef* rgb, WCharCP name, DgnModelRefP modelRef) {
  if (!elementColor || !rgb || !name) return DGN_ERROR;
  for (auto const& entry : kBook) {
    if (rt_wcsicmp(entry.name, name) != 0) continue;
    *rgb = entry.rgb;
    *elementColor = -1;
    DgnModelRefP ref = modelRef ? modelRef : mdlModelRef_getActive();
    DgnFileP file = ref ? mdlModelRef_getDgnFile(ref) : nullptr;
    // By now rgb is set and elementColor is -1, so the caller gets the RGB even with this status.
    if (!file) return DGN_NO_ACTIVE_MODEL;
    auto const& colors = file->Tables().colors;
    // Stops at the first match: if entries 4 and 9 both hold 255, 0, 0, Red gives 4.
    for (int i = 0; i < int(colors.size()); ++i)
      if (colors[i].red == rgb->red && colors[i].green == rgb->green && colors[i].blue == rgb->blue) {
        *elementColor = i;
        break;
      }
    return DGN_SUCCESS;
  }
  return DGN_ERROR;
}

}  // extern "C"
