// Fuzz target: the resource-file reader and the typed-resource readers over arbitrary bytes. A
// file that reads must write back to bytes that read to the same resources. The checksum of an
// input with a header is made right first, so the fuzzer reaches the index and the resources.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <zlib.h>

#include "host/resource/ResourceFormat.h"
#include "host/resource/ResourceTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<char const*>(data), size);
  if (bytes.size() >= rscFormat::kHeaderSize) {
    auto const* body = reinterpret_cast<Bytef const*>(bytes.data() + rscFormat::kHeaderSize);
    const uint32_t crc = static_cast<uint32_t>(crc32_z(0, body, bytes.size() - rscFormat::kHeaderSize));
    for (int i = 0; i < 4; ++i) bytes[16 + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
  }
  rscFormat::Resources resources;
  std::string why;
  if (!rscFormat::decode(bytes, resources, why)) return 0;
  rscFormat::Resources again;
  if (!rscFormat::decode(rscFormat::encode(resources), again, why) || again != resources) std::abort();
  for (auto const& [key, bytes] : resources) {
    rscTypes::StringListData list;
    rscTypes::IconData icon;
    rscTypes::decodeStringList(bytes, list, why);
    rscTypes::decodeIcon(bytes, icon, why);
  }
  return 0;
}
