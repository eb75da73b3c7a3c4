// Typed resources: the string-list and icon layouts and the string-list resource calls.
#include "host/resource/ResourceTypes.h"

#include "host/resource/ResourceFormat.h"
#include "host/system/StatusGuard.h"

namespace {

// Converts string lists and icons to and from little-endian bytes, and saves and loads string
// lists as resources. Saving copies a live list into StringListData, encodes it and hands the
// bytes to rscHost::put; loading runs the other way and builds a new list. The decoders check each
// length against the bytes left and fill their output only once everything has passed. A text
// length of 0xffffffff marks a member without text, which keeps it apart from an empty one.
constexpr uint32_t kNoText = 0xffffffffu;

// Shifting makes the result independent of the machine's byte order: 0x00000102 is stored as 02 01
// 00 00.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads little-endian fields and fails once past the end.
struct Reader {
  // Held by reference, so the vector must outlive the reader and keep its size.
  std::vector<uint8_t> const& b;
  // Never passes b.size(), since it moves only after a length check; the unsigned subtractions
  // below therefore cannot wrap.
  size_t at = 0;
  // A failed read leaves both the position and v as they were.
  bool u32(uint32_t& v) {
    if (b.size() - at < 4) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    at += 4;
    return true;
  }
  bool u16(uint16_t& v) {
    if (b.size() - at < 2) return false;
    v = static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
    at += 2;
    return true;
  }
  size_t left() const { return b.size() - at; }
};

}  // namespace

namespace rscTypes {

// Writes the member count and field count, then for each member its text length, its text and its
// fields. One member "ab" with one field takes 4 + 4 + 4 + 4 + 8 = 24 bytes.
std::vector<uint8_t> encodeStringList(StringListData const& list) {
  std::vector<uint8_t> out;
  putU32(out, static_cast<uint32_t>(list.members.size()));
  putU32(out, list.infoFields);
  for (StringListMember const& m : list.members) {
    // The length counts UTF-16 units, so a character outside the basic plane counts as two.
    putU32(out, m.hasText ? static_cast<uint32_t>(m.text.size()) : kNoText);
    if (m.hasText)
      for (char16_t c : m.text) {
        out.push_back(static_cast<uint8_t>(c & 0xff));
        out.push_back(static_cast<uint8_t>(c >> 8));
      }
    for (uint32_t k = 0; k < list.infoFields; ++k) {
      // Missing fields are written as 0 and surplus ones dropped, because the decoder expects
      // exactly infoFields values per member.
      const uint64_t v = k < m.info.size() ? static_cast<uint64_t>(m.info[k]) : 0;
      putU32(out, static_cast<uint32_t>(v));
      putU32(out, static_cast<uint32_t>(v >> 32));
    }
  }
  return out;
}

bool decodeStringList(std::vector<uint8_t> const& bytes, StringListData& out, std::string& why) {
  Reader r{bytes};
  uint32_t count = 0, fields = 0;
  if (!r.u32(count) || !r.u32(fields)) {
    why = "string list: shorter than its header";
    return false;
  }
  // Every member takes at least 4 + 8 * fields bytes; refuse counts the bytes cannot hold
  // before reserving anything for them.
  if (fields > 1024 || count > r.left() / (4 + 8 * static_cast<size_t>(fields))) {
    why = "string list: " + std::to_string(count) + " members of " + std::to_string(fields) +
          " info fields do not fit in " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  StringListData list;
  list.infoFields = fields;
  list.members.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    StringListMember& m = list.members[i];
    uint32_t units = 0;
    // Can still fail after the count check, which allowed for no text: a long text may use up the
    // bytes of later members.
    if (!r.u32(units)) {
      why = "string list: member " + std::to_string(i) + " runs past the end";
      return false;
    }
    if (units != kNoText) {
      if (units > r.left() / 2) {
        why = "string list: the text of member " + std::to_string(i) + " runs past the end";
        return false;
      }
      m.hasText = true;
      for (uint32_t k = 0; k < units; ++k) {
        uint16_t c = 0;
        // The result needs no check, as the units were compared with the bytes left above.
        r.u16(c);
        m.text += static_cast<char16_t>(c);
      }
    }
    for (uint32_t k = 0; k < fields; ++k) {
      uint32_t lo = 0, hi = 0;
      if (!r.u32(lo) || !r.u32(hi)) {
        why = "string list: the info fields of member " + std::to_string(i) + " run past the end";
        return false;
      }
      m.info.push_back(static_cast<int64_t>(lo | (static_cast<uint64_t>(hi) << 32)));
    }
  }
  // Leftover bytes mean the counts do not describe the data, so the resource is refused.
  if (r.left() != 0) {
    why = "string list: " + std::to_string(r.left()) + " bytes left over after the members";
    return false;
  }
  // Reached only on success, so a failed decode leaves the caller's list unchanged.
  out = std::move(list);
  return true;
}

// An 8-byte header of width, height and format comes before the pixels. The caller must supply
// width * height * 4 pixel bytes, as decodeIcon refuses any other amount.
std::vector<uint8_t> encodeIcon(IconData const& icon) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(icon.width & 0xff));
  out.push_back(static_cast<uint8_t>(icon.width >> 8));
  out.push_back(static_cast<uint8_t>(icon.height & 0xff));
  out.push_back(static_cast<uint8_t>(icon.height >> 8));
  putU32(out, ICON_FORMAT_RGBA8);
  out.insert(out.end(), icon.rgba.begin(), icon.rgba.end());
  return out;
}

bool decodeIcon(std::vector<uint8_t> const& bytes, IconData& out, std::string& why) {
  Reader r{bytes};
  IconData icon;
  uint32_t format = 0;
  if (!r.u16(icon.width) || !r.u16(icon.height) || !r.u32(format)) {
    why = "icon: shorter than its header";
    return false;
  }
  if (format != ICON_FORMAT_RGBA8) {
    why = "icon: unknown pixel format " + std::to_string(format);
    return false;
  }
  // Widened before multiplying, because 65535 x 65535 x 4 does not fit in 32 bits.
  const size_t need = size_t(icon.width) * icon.height * 4;
  if (r.left() != need) {
    why = "icon: " + std::to_string(icon.width) + "x" + std::to_string(icon.height) + " needs " +
          std::to_string(need) + " pixel bytes, the resource has " + std::to_string(r.left());
    return false;
  }
  icon.rgba.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at), bytes.end());
  out = std::move(icon);
  return true;
}

}  // namespace rscTypes

extern "C" {

// Gives null for a damaged resource as well as a missing one; the decoder's reason is not passed
// on.
StringListP mdlStringList_loadResource(RscFileHandle handle, int32_t id) {
  void* loaded = mdlResource_load(handle, RTYPE_StringList, id);
  if (!loaded) return nullptr;
  StringListP list = nullptr;
  try {
    auto const* p = static_cast<uint8_t const*>(loaded);
    std::vector<uint8_t> bytes(p, p + mdlResource_size(loaded));
    rscTypes::StringListData data;
    std::string why;
    if (rscTypes::decodeStringList(bytes, data, why)) {
      list = mdlStringList_create(static_cast<int>(data.members.size()), static_cast<int>(data.infoFields));
      for (size_t i = 0; list && i < data.members.size(); ++i) {
        auto const& m = data.members[i];
        mdlStringList_setMember(list, static_cast<int>(i), m.hasText ? m.text.c_str() : nullptr,
                                m.info.empty() ? nullptr : m.info.data());
      }
    }
  } catch (...) {
    // Drops a partly filled list, so the caller gets a whole list or null.
    mdlStringList_destroy(list);
    list = nullptr;
  }
  // Placed after the try block so that the loaded copy is released on success, on bad data and
  // after an exception.
  mdlResource_free(loaded);
  return list;
}

int mdlStringList_saveResource(RscFileHandle handle, int32_t id, StringList const* list) {
  if (!list || !rscHost::isOpen(handle)) return hostsys::kError;
  return hostsys::guardedStatus([&] {
    rscTypes::StringListData data;
    data.infoFields = static_cast<uint32_t>(mdlStringList_numInfoFields(list));
    const int n = mdlStringList_size(list);
    for (int i = 0; i < n; ++i) {
      WCharCP text = nullptr;
      int64_t* info = nullptr;
      mdlStringList_getMember(&text, &info, const_cast<StringListP>(list), i);
      rscTypes::StringListMember m;
      // Recorded separately because a null text and an empty one would look the same in m.text.
      m.hasText = text != nullptr;
      if (text) m.text = text;
      if (info) m.info.assign(info, info + data.infoFields);
      data.members.push_back(std::move(m));
    }
    // Replaces an earlier list under the same id, so saving repeatedly works.
    return rscHost::put(handle, RTYPE_StringList, id, rscTypes::encodeStringList(data));
  });
}

}  // extern "C"
