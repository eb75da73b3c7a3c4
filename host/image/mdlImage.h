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
// The type of the image file from its first bytes; IMAGEFILE_UNKNOWN when neither.
int mdlImage_typeFromFile(WCharCP fileName);
// The type named by the file's extension (".png"; ".jpg", ".jpeg"; any case); IMAGEFILE_UNKNOWN
// for other extensions, none or a null name.
int mdlImage_typeFromExtension(WCharCP fileName);

}  // extern "C"
