// The byte layouts of the host's typed resources (string lists, icons) and the string-list
// resource calls. Each codec is shared by the host, which reads resources, and the resource
// compiler, which writes them; host/resource/README.md documents the layouts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/resource/ResourceFile.h"
#include "host/stringlist/StringList.h"

extern "C" {

// A copy of the string-list resource id (null handle: every open file, newest first) as a new
// string list, or null when there is none or it does not read. Destroy with mdlStringList_destroy.
StringListP mdlStringList_loadResource(RscFileHandle handle, int32_t id);
// Stores a string list as resource id of a read-write file, adding it or replacing the one
// there. 0, or 32768 for a missing argument, a read-only file or a failed write.
int mdlStringList_saveResource(RscFileHandle handle, int32_t id, StringList const* list);

}  // extern "C"

namespace rscTypes {

struct StringListMember {
  bool hasText = false;
  std::u16string text;
  std::vector<int64_t> info;  // the list's number of info fields
};

struct StringListData {
  uint32_t infoFields = 0;
  std::vector<StringListMember> members;
};

DGNHOST_EXPORT std::vector<uint8_t> encodeStringList(StringListData const& list);
// false with a reason when the bytes are not a string list.
DGNHOST_EXPORT bool decodeStringList(std::vector<uint8_t> const& bytes, StringListData& out, std::string& why);

enum : uint32_t { ICON_FORMAT_RGBA8 = 1 };

struct IconData {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top down
};

DGNHOST_EXPORT std::vector<uint8_t> encodeIcon(IconData const& icon);
DGNHOST_EXPORT bool decodeIcon(std::vector<uint8_t> const& bytes, IconData& out, std::string& why);

}  // namespace rscTypes
