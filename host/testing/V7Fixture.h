// Small v7 design files for tests (the layout host/dgn/DgnV7.h reads): a control block, then
// elements given by type, level, symbology and points, then the end-of-design word.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace dgnTest {

struct V7Element {
  int type;              // 3 line, 4 line string, 6 shape, or any other type
  int level = 1;
  int colour = 0, weight = 0, style = 0;
  std::vector<std::vector<int32_t>> points;   // x, y (and z in a 3-D file)
  bool deleted = false;
};

class V7File {
 public:
  explicit V7File(bool is3d) {
    // The control block: type 9, 766 words after the first two (1536 bytes), the 3-D bit at 1214.
    bytes_.assign(1536, 0);
    bytes_[1] = 9;
    bytes_[2] = 766 & 0xff;
    bytes_[3] = 766 >> 8;
    if (is3d) bytes_[1214] = 64;
  }
  V7File& add(V7Element const& e) {
    std::vector<uint16_t> data;
    auto number = [&](int32_t v) {
      data.push_back(uint16_t(uint32_t(v) >> 16));
      data.push_back(uint16_t(uint32_t(v) & 0xffff));
    };
    if (e.type != 3) data.push_back(uint16_t(e.points.size()));
    for (auto const& p : e.points)
      for (int32_t v : p) number(v);
    word(uint16_t((e.deleted ? 0x8000 : 0) | (e.type & 0x7f) << 8 | (e.level & 0x3f)));
    word(uint16_t(16 + data.size()));                  // words after the first two
    for (int k = 0; k < 12; ++k) word(0);              // range (recomputed by the reader)
    word(0);                                           // graphic group
    word(0);                                           // attribute index
    word(0);                                           // properties
    word(uint16_t(e.colour << 8 | (e.weight & 31) << 3 | (e.style & 7)));
    for (uint16_t w : data) word(w);
    return *this;
  }
  // The file's bytes, ended by the end-of-design word unless cut.
  std::vector<uint8_t> bytes(bool ended = true) const {
    std::vector<uint8_t> out = bytes_;
    if (ended) out.insert(out.end(), {0xff, 0xff});
    return out;
  }

 private:
  void word(uint16_t w) {
    bytes_.push_back(uint8_t(w & 0xff));
    bytes_.push_back(uint8_t(w >> 8));
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace dgnTest
