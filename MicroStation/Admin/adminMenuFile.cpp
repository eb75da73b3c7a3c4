// adminMenuFile: the product's menu file (see adminMenuFile.h).
#include "MicroStation/Admin/adminMenuFile.h"

#include <cstring>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

// The variable wins when qvConfig_getStringW finds it (returns 0); otherwise the path is
// QUORVEX_SERVER_DIR, "Menus/" and the platform's name with ".menu". The cuts at 511 and 255 leave
// room for the ending zero in buffers of 512 and 256. A null menuFile or variable leaves both
// buffers untouched.
QV_EXPORT int adminMenuFile_getPath(char* menuFile, char* templateFile, const char* variable) {
  rt::guarded([&] {
    if (!menuFile || !variable) return;
    WChar server[512] = {};
    qvConfig_getAndExpandN(server, u"QUORVEX_SERVER_DIR", 511);
    std::u16string folder = server;
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u"/";
    folder += u"Menus/";
    std::u16string fallback = folder + qvMisc_getMSFormatString(false) + u".menu";
    WChar value[512] = {};
    std::u16string name = rt::fromUtf8(variable);
    std::u16string file = qvConfig_getStringW(name.c_str(), value, 511) == 0 ? std::u16string(value) : fallback;
    std::string narrow = rt::toLocale(file).substr(0, 511);
    std::strcpy(menuFile, narrow.c_str());
    if (templateFile) {
      // The template is looked for beside the menu file: D:\Menus\Quorvex.menu gives
      // D:\Menus\Bentley_Platforms_Template.menu, and a path without a slash gives the bare name.
      size_t slash = file.find_last_of(u"/\\");
      std::u16string tmpl = (slash == std::u16string::npos ? std::u16string() : file.substr(0, slash + 1)) +
                            u"Bentley_Platforms_Template.menu";
      std::string t = rt::toLocale(tmpl).substr(0, 255);
      std::strcpy(templateFile, t.c_str());
    }
  });
  // The status is the same when a path was written, so callers must test the buffer.
  return kError;
}

// The product menu comes from the host's menu resource; there is no menu file to load here.
QV_EXPORT int adminMenuFile_load(void) { return kError; }

}  // extern "C"
