// Test support: JPEG files written with libjpeg (link JPEG::JPEG), one RGB triple a pixel, rows
// top first.
#pragma once

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/dgn/DgnTypes.h"

namespace dgnTest {

inline void writeJpeg(std::string const& path, int w, int h, std::vector<UInt8> const& px, int quality = 100) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  jpeg_stdio_dest(&info, f);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int r = 0; r < h; r++) {
    JSAMPROW row = const_cast<UInt8*>(&px[size_t(r) * w * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(f);
}

}  // namespace dgnTest
