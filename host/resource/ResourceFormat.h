// The resource-file format and the host-side access the other host services use beside the
// mdlResource_* calls (the user-preference file, string-list and command-table resources, the
// resource compiler). The byte layout is documented in host/resource/README.md.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/resource/ResourceFile.h"

namespace rscFormat {

// File header: magic, then version, count, CRC-32, flags (u32 each), then the file size (u64).
inline constexpr char kMagic[8] = {'D', 'H', 'R', 'S', 'C', '\x1a', '\r', '\n'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kIndexEntrySize = 16;

using Key = std::pair<uint32_t, int32_t>;  // (type, id)
using Resources = std::map<Key, std::vector<uint8_t>>;

// The whole file for a set of resources; the same set always gives the same bytes.
DGNHOST_EXPORT std::string encode(Resources const& resources);
// The file size a file's header (its first kHeaderSize bytes) states; 0 for a shorter text.
DGNHOST_EXPORT uint64_t sizeInHeader(std::string_view header);
// Reads a whole file. false with a reason (naming the offset or resource at fault) when the
// bytes are not a resource file of a version this host reads; out is then unchanged.
DGNHOST_EXPORT bool decode(std::string_view bytes, Resources& out, std::string& why);
// A type code as text: its four characters, or 0xXXXXXXXX when one is not printable.
DGNHOST_EXPORT std::string typeText(uint32_t type);
// Reads a four-character type code; false unless text is exactly four printable characters.
DGNHOST_EXPORT bool parseType(std::string_view text, uint32_t& type);

// Writes a whole file atomically (temporary file beside it, flushed, renamed over it; an existing
// file keeps its permissions). false with a reason when it cannot be written; the file is then
// as it was.
DGNHOST_EXPORT bool writeFile(std::string const& osPath, Resources const& resources, std::string& why);

}  // namespace rscFormat

namespace rscHost {

// Opens path (Windows or system syntax). With createWhenMissing a missing file in RSC_READWRITE
// mode is made (with its folder) first. The status convention of mdlResource_openFile.
DGNHOST_EXPORT int openFile(RscFileHandle* handle, std::u16string const& path, int mode, bool createWhenMissing);
// The bytes of a resource of an open file, or null. Valid until the file changes or closes.
DGNHOST_EXPORT std::vector<uint8_t> const* find(RscFileHandle handle, uint32_t type, int32_t id);
// Adds or replaces a resource and writes the file; on failure the file and the handle keep the
// old content. 0 or 32768 (closed or read-only file, failed write).
DGNHOST_EXPORT int put(RscFileHandle handle, uint32_t type, int32_t id, std::vector<uint8_t> bytes);
// Whether a handle names an open file.
DGNHOST_EXPORT bool isOpen(RscFileHandle handle);
// The open files, the most recently opened first.
DGNHOST_EXPORT std::vector<RscFileHandle> openFiles();
// The task an open file belongs to (the one current when it was opened), or -1 for a handle that
// names no open file.
DGNHOST_EXPORT int taskOf(RscFileHandle handle);

}  // namespace rscHost

namespace rscFormat {

// The resources as text, one line each in (type, id) order: "<type> <id> <bytes in hex>".
// Tests and listings compare files by it.
DGNHOST_EXPORT std::string describe(Resources const& resources);

}  // namespace rscFormat
