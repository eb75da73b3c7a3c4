// disciplines: the active discipline's dictionary folder.
#include "MicroStation/Server/disciplines.h"

#include <string>

#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {
std::u16string gFolder;
}

extern "C" {

WCharCP disciplines_getFolder(void) { return gFolder.c_str(); }
void disciplines_setFolder(WCharCP folder) {
  rt::guarded([&] { gFolder = folder ? folder : u""; });
}

int disciplines_getActiveDir(WCharP folder, WCharCP disciplinesFolder, WCharCP disciplineName) {
  if (!folder) return 1;
  return rt::guarded<int>(1, [&] {
    folder[0] = u'\0';
    WString value;
    std::u16string result;
    if (mdlSystem_getCfgVar(&value, u"_QUORVEX_DISCIPLINE_DICT_DIR") == 0 && !value.empty()) {
      result = value.c_str();
    } else {
      std::u16string base(disciplinesFolder ? disciplinesFolder : u"");
      std::u16string name(disciplineName ? disciplineName : u"");
      // The discipline's name is one folder name.
      if (base.empty() || name.empty() || name == u"." || name == u".." ||
          name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos)
        return 1;
      if (base.back() != u'\\' && base.back() != u'/') base += u'\\';
      result = base + name;
    }
    if (result.size() > 1023) return 1;
    rt_wcscpy(folder, result.c_str());
    return 0;
  });
}

}  // extern "C"
