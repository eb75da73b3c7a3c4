// mdlImage: PNG (libpng's simplified reader) and JPEG (libjpeg) files into row-planar RGB
// buffers (see mdlImage.h). The file is read whole through the runtime's streams and decoded
// from memory, so the decoders never see a path.
#include "host/image/mdlImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include <jpeglib.h>
#include <png.h>

#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_stream.h"

namespace {

// Reading runs in stages: the whole file is loaded, its first bytes choose a decoder, the decoder
// fills a Chunky with interleaved pixels, and a last pass samples those into a row-planar buffer
// from the host heap. Writing goes the other way, from planar rows to interleaved pixels to an
// encoded PNG in memory, then to disk. The limits below are applied to file, picture and requested
// sizes before the matching buffers are allocated.
constexpr Int32 kMaxSide = 16384;
// 16,777,216 pixels, or 50,331,648 bytes of RGB. A picture of the full 16384 width may therefore
// be at most 1024 high.
constexpr long long kMaxPixels = 4096ll * 4096;
constexpr long long kMaxFileBytes = 256ll * 1024 * 1024;

// A decoded picture: width x height pixels, three bytes each, pixel by pixel.
struct Chunky {
  Int32 width = 0, height = 0;
  std::vector<UInt8> rgb;
};

// Finds the length by seeking to the end, then rewinds and reads it in one call. An empty file
// succeeds with no bytes, and typeOf then reports it as unknown.
int readWholeFile(WCharCP fileName, std::vector<UInt8>& bytes) {
  rt_FILE* f = rt_wfopen(fileName, u"rb");
  if (!f) return MDLIMAGE_CANNOT_OPEN;
  int status = DGN_SUCCESS;
  long long size = -1;
  if (rt_fseek(f, 0, SEEK_END) == 0) size = rt_ftell(f);
  // A size still at -1 means that the seek or the tell failed, which counts as not readable; a
  // length above the limit gets its own status.
  if (size < 0 || size > kMaxFileBytes || rt_fseek(f, 0, SEEK_SET) != 0) {
    status = size > kMaxFileBytes ? MDLIMAGE_TOO_LARGE : MDLIMAGE_CANNOT_OPEN;
  } else {
    bytes.resize(size_t(size));
    if (size > 0 && rt_fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) status = MDLIMAGE_CANNOT_OPEN;
  }
  rt_fclose(f);
  return status;
}

// Both sides are capped before they are multiplied, so the product cannot overflow. A negative
// Int32 passed in becomes a huge unsigned value and fails the cap.
bool sizeAllowed(unsigned long long w, unsigned long long h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// Looks at the signature alone, checking the length first so that short files are not read past
// their end. A match picks the decoder but does not mean the rest will decode.
int typeOf(std::vector<UInt8> const& b) {
  static constexpr UInt8 kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return IMAGEFILE_PNG;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return IMAGEFILE_JPEG;
  return IMAGEFILE_UNKNOWN;
}

int decodePng(std::vector<UInt8> const& bytes, Chunky& out) {
  png_image image;
  // libpng's simplified API requires the structure to be zeroed, with the version set, before the
  // first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return MDLIMAGE_DECODE_FAILED;
  if (!sizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return MDLIMAGE_TOO_LARGE;
  }
  // Must follow the begin call, which stores the file's own format here, and precede
  // PNG_IMAGE_SIZE, which depends on it: 4 x 3 pixels in RGB need 36 bytes.
  image.format = PNG_FORMAT_RGB;
  out.width = Int32(image.width);
  out.height = Int32(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  png_color white{255, 255, 255};
  // The white background is what libpng blends with when it removes an alpha channel; a row stride
  // of 0 means tightly packed rows.
  if (!png_image_finish_read(&image, &white, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return MDLIMAGE_DECODE_FAILED;
  }
  return DGN_SUCCESS;
}

// libjpeg reports fatal errors through error_exit, which must not return: jump back out.
struct JpegError {
  // Has to stay the first member: jpegFail gets a pointer to mgr and casts it to the enclosing
  // JpegError to reach the jump buffer.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// The value 1 makes setjmp in decodeJpeg return a second time as non-zero, which leads to its
// cleanup branch.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}

int decodeJpeg(std::vector<UInt8> const& bytes, Chunky& out) {
  jpeg_decompress_struct info;
  JpegError error;
  // Fills in the default handlers, so the two overrides have to come after it.
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = jpegFail;
  error.mgr.emit_message = jpegQuiet;
  // Only plain data lives across the jump; the picture buffer is sized before any row is read.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return MDLIMAGE_DECODE_FAILED;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Checked between header and start, because jpeg_start_decompress allocates working memory
  // according to the picture's size.
  if (!sizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return MDLIMAGE_TOO_LARGE;
  }
  // jpeg_read_header sets a default output space, so this goes after it, and it must be in place
  // before decompression starts.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = Int32(info.output_width);
  out.height = Int32(info.output_height);
  out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
  // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and moves the
  // row pointer. At a width of 16, scanline 2 starts at byte 96.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgb.data() + size_t(info.output_scanline) * size_t(out.width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return DGN_SUCCESS;
}

}  // namespace

extern "C" {

// Loads the complete file although only the first bytes matter, so a file above kMaxFileBytes
// comes back as unknown too.
int mdlImage_typeFromFile(WCharCP fileName) {
  return rt::guarded<int>(IMAGEFILE_UNKNOWN, [&]() -> int {
    std::vector<UInt8> bytes;
    if (!fileName || readWholeFile(fileName, bytes) != DGN_SUCCESS) return IMAGEFILE_UNKNOWN;
    return typeOf(bytes);
  });
}

int mdlImage_typeFromExtension(WCharCP fileName) {
  if (!fileName) return IMAGEFILE_UNKNOWN;
  std::u16string name(fileName);
  const size_t dot = name.find_last_of(u'.');
  // A separator after the last dot means the dot belongs to a folder name, as in "a.png/b".
  if (dot == std::u16string::npos || name.find_first_of(u"/\\", dot) != std::u16string::npos) return IMAGEFILE_UNKNOWN;
  std::u16string ext = name.substr(dot + 1);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  if (ext == u"png") return IMAGEFILE_PNG;
  if (ext == u"jpg" || ext == u"jpeg") return IMAGEFILE_JPEG;
  return IMAGEFILE_UNKNOWN;
}

int mdlImage_readFileToRGB(UInt8** buffer, Point2d* size, WCharCP fileName, int fileType,
                           Point2d const* requestedSize) {
  return rt::guarded<int>(DGN_OUT_OF_MEMORY, [&]() -> int {
    // Null arguments return before the outputs are touched. Past this point both outputs are
    // cleared first and set again only on success, so later failures leave them empty.
    if (!buffer || !size || !fileName) return DGN_ERROR;
    *buffer = nullptr;
    *size = {0, 0};
    if (fileType != IMAGEFILE_UNKNOWN && fileType != IMAGEFILE_PNG && fileType != IMAGEFILE_JPEG)
      return MDLIMAGE_BAD_FORMAT;
    std::vector<UInt8> bytes;
    if (int s = readWholeFile(fileName, bytes)) return s;
    int found = typeOf(bytes);
    // The file's bytes decide; a type named by the caller can only confirm them, so a PNG asked
    // for as JPEG is refused.
    if (found == IMAGEFILE_UNKNOWN || (fileType != IMAGEFILE_UNKNOWN && fileType != found)) return MDLIMAGE_BAD_FORMAT;

    Chunky picture;
    if (int s = found == IMAGEFILE_PNG ? decodePng(bytes, picture) : decodeJpeg(bytes, picture)) return s;

    Point2d to{picture.width, picture.height};
    if (requestedSize && requestedSize->x > 0 && requestedSize->y > 0) {
      if (!sizeAllowed(requestedSize->x, requestedSize->y)) return MDLIMAGE_TOO_LARGE;
      to = *requestedSize;
    }
    size_t plane = size_t(to.x);
    auto* rgb = static_cast<UInt8*>(dlmSystem_mdlMalloc(plane * 3 * size_t(to.y)));
    if (!rgb) return DGN_OUT_OF_MEMORY;
    for (Int32 r = 0; r < to.y; r++) {
      // Integer division rounds down to the source row. Scaling 16 x 8 to 4 x 2 takes rows 0 and
      // 4, and columns 0, 4, 8 and 12.
      size_t sr = size_t(r) * size_t(picture.height) / size_t(to.y);
      UInt8* row = rgb + size_t(r) * plane * 3;
      for (Int32 c = 0; c < to.x; c++) {
        size_t sc = size_t(c) * size_t(picture.width) / size_t(to.x);
        UInt8 const* px = &picture.rgb[(sr * size_t(picture.width) + sc) * 3];
        for (size_t k = 0; k < 3; k++) row[k * plane + size_t(c)] = px[k];
      }
    }
    *buffer = rgb;
    *size = to;
    return DGN_SUCCESS;
  });
}

}  // extern "C"

extern "C" int mdlImage_writePngFromRGB(WCharCP fileName, UInt8 const* rgb, Point2d const* size) {
  // Negative sides are raised to 0, which sizeAllowed rejects.
  if (!fileName || !rgb || !size || !sizeAllowed(static_cast<unsigned long long>(std::max(size->x, 0)),
                                                  static_cast<unsigned long long>(std::max(size->y, 0))))
    return DGN_ERROR;
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    const size_t w = size_t(size->x), h = size_t(size->y);
    // Row-planar to pixel by pixel.
    std::vector<UInt8> chunky(w * h * 3);
    // In a 3 x 2 picture, the green of column 2 in row 1 moves from planar index 9 + 3 + 2 = 14 to
    // interleaved index 5 * 3 + 1 = 16.
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x)
        for (size_t c = 0; c < 3; ++c) chunky[(y * w + x) * 3 + c] = rgb[y * w * 3 + c * w + x];
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t bytes = 0;
    // With a null buffer this call only reports how many bytes the encoded image needs; the second
    // call fills the buffer.
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, chunky.data(), 0, nullptr)) return DGN_ERROR;
    std::vector<UInt8> encoded(bytes);
    if (!png_image_write_to_memory(&image, encoded.data(), &bytes, 0, chunky.data(), 0, nullptr)) return DGN_ERROR;
    const std::u16string temporary = std::u16string(fileName) + u".part";
    rt_FILE* f = rt_wfopen(temporary.c_str(), u"wb");
    if (!f) return int(MDLIMAGE_CANNOT_OPEN);
    const bool written = rt_fwrite(encoded.data(), 1, bytes, f) == bytes;
    // The close result counts as well, since buffered data may fail to reach the disk only at that
    // point.
    const bool closed = rt_fclose(f) == 0;
    const std::string from = rt::toUtf8(temporary), to = rt::toUtf8(fileName);
    // The target name is touched only by the rename, after a complete write, so a failure before
    // it leaves an existing file as it was.
    if (!written || !closed || std::rename(from.c_str(), to.c_str()) != 0) {
      std::remove(from.c_str());
      return int(MDLIMAGE_CANNOT_OPEN);
    }
    return int(DGN_SUCCESS);
  });
}
