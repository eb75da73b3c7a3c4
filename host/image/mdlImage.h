// mdlImage: the host's image library. Reads PNG and JPEG files into RGB buffers in the host's
// row-planar layout: 3 x width x height bytes, row 0 first, each row holding its width red
// values, then its green values, then its blue values. Buffers come from the host allocator
// (dlmSystem_mdlFree). Transparent PNG pixels are composed over white.
#pragma once

#include "host/dgn/DgnTypes.h"

// An image size or pixel position: width and height (x, y) as 32-bit integers.
struct Point2d {
  Int32 x, y;
};

// Image file types.
enum : int {
  IMAGEFILE_UNKNOWN = -1,   // decided by the file's first bytes
  IMAGEFILE_JPEG = 12,
  IMAGEFILE_PNG = 28,
};

// Status codes of the image library beyond DGN_ERROR (null argument) and DGN_OUT_OF_MEMORY.
enum : int {
  MDLIMAGE_CANNOT_OPEN = 32900,     // the file does not exist or cannot be read
  MDLIMAGE_BAD_FORMAT = 32901,      // not an image of a known type, or not of the type asked for
  MDLIMAGE_DECODE_FAILED = 32902,   // the data is damaged or truncated
  MDLIMAGE_TOO_LARGE = 32903,       // a side above 16384 pixels or more than 4096 x 4096 pixels
};

extern "C" {

// Reads the image file into a new RGB buffer (*buffer; *size its width and height). fileType is
// IMAGEFILE_UNKNOWN, IMAGEFILE_PNG or IMAGEFILE_JPEG. requestedSize (may be null; a width or
// height of 0 or less keeps the file's) scales the picture to that size by nearest-pixel
// sampling. On failure *buffer is null and *size is 0 x 0.
int mdlImage_readFileToRGB(UInt8** buffer, Point2d* size, WCharCP fileName, int fileType,
                           Point2d const* requestedSize);
// Writes row-planar RGB data of that size as a PNG file (8-bit RGB). The file is replaced whole
// or not at all: the image is encoded in memory first and written through a temporary file
// beside it. 0; DGN_ERROR for null arguments or a size outside the limits, MDLIMAGE_CANNOT_OPEN
// when the file cannot be written.
int mdlImage_writePngFromRGB(WCharCP fileName, UInt8 const* rgb, Point2d const* size);
// The type of the image file from its first bytes; IMAGEFILE_UNKNOWN when neither.
int mdlImage_typeFromFile(WCharCP fileName);
// The type named by the file's extension (".png"; ".jpg", ".jpeg"; any case); IMAGEFILE_UNKNOWN
// for other extensions, none or a null name.
int mdlImage_typeFromExtension(WCharCP fileName);

// ---- image formats in memory ----
// IMAGEFORMAT_RGB: the row-planar RGB layout above (3 bytes a pixel); IMAGEFORMAT_GreyScale /
// IMAGEFORMAT_ByteMap: one byte a pixel (a grey value, or an index into a palette).
enum : int {
  IMAGEFORMAT_RGB = 1,
  IMAGEFORMAT_ByteMap = 2,
  IMAGEFORMAT_GreyScale = 4,
};
// The bytes an image of that format and size takes; 0 for an unknown format or a size below 1.
UInt32 mdlImage_memorySize(Point2d const* size, int format);
// Grey values (0.299 R + 0.587 G + 0.114 B, rounded) of row-planar RGB data into grey (one byte
// a pixel, row by row). 0; DGN_ERROR for null arguments or an empty size.
int mdlImage_rgbToGreyScale(UInt8* grey, UInt8 const* rgb, Point2d const* size);
// Applies a gamma to the first n entries of a palette: v' = 255 (v / 255)^(1 / gamma), rounded.
// 0; DGN_ERROR for null maps, n below 1 or a gamma that is not positive.
int mdlImage_applyGammaToPalette(UInt8* red, UInt8* green, UInt8* blue, int n, double gamma);
// A byte-map (or grey) image mapped through a 256-entry palette into new row-planar RGB data
// (*rgb, host heap). 0; DGN_ERROR for null arguments, DGN_OUT_OF_MEMORY.
int mdlImage_mapToRGB(UInt8** rgb, UInt8 const* image, Point2d const* size, UInt8 const* red, UInt8 const* green,
                      UInt8 const* blue);

// Row-planar RGB data of size resized to outSize into new host-heap data (*out): each pixel the
// mean of the source pixels it covers, the nearest one when growing. 0; DGN_ERROR for null arguments or a size outside the limits, DGN_OUT_OF_MEMORY.
int mdlImage_resizeRGB(UInt8** out, Point2d const* outSize, UInt8 const* rgb, Point2d const* size);
}  // extern "C"
