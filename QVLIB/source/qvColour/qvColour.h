// qvColour and qvImage: small, stateless colour and raster services for previews, colour checks
// and cell pictures: element colours to RGB and back (through the host's colour maps), black
// and white tests, four-colour to RGB, chunky and planar pixel layouts, the raster-format and
// row-size tables of the host's image colour modes, image files into RGB buffers, an
// area-averaging reduction of RGB images, grey ramps and colour-table comparisons.
//
// RGB image buffers are row-planar: 3 x width x height bytes, row 0 first, each row holding its
// width red values, then its green values, then its blue values. Buffers these functions
// allocate come from the host allocator (free them with dlmSystem_mdlFree).
//
// Image colour modes of the host, by pixel size: 1 = 24-bit RGB, 2 = 4-bit, 3, 4 and 9 = 8-bit,
// 5 = 1-bit, 6 = 32-bit.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/image/mdlImage.h"
#include "qvStatus/qvStatus.h"

#define QVCOLOUR_ERROR qv::kError
// Characters of the index list of a colour-table comparison (terminator included).
#define QVIMAGE_DIFF_LIST_CHARS 512

extern "C" {

// ---- element colours ----------------------------------------------------------------------------

// The RGB of a raw element colour in the model's colour map: the host's status; 32768 for a null
// output.
int qvColour_rgbColourFromRaw(RgbColorDef* rgb, UInt32 rawColour, DgnModelRefP model);
// The raw element colour of an RGB in the model's colour map: the host's status; 32768 for a
// null argument.
int qvColour_rgbColourToRaw(UInt32* rawColour, RgbColorDef const* rgb, DgnModelRefP model);

// ---- colours and pixels -------------------------------------------------------------------------

// Red, green and blue all 0 (black) or all 255 (white); false for null.
bool qvImage_colourIsBlack(RgbColorDef const* colour);
bool qvImage_colourIsWhite(RgbColorDef const* colour);
// red = 255 - cyan - black, and so on, raised to 0 when negative (null outputs are skipped).
void qvImage_convertCMYKToRGB(int* red, int* green, int* blue, int cyan, int magenta, int yellow, int black);
// n pixels of k components: chunky keeps a pixel's components together (i * k + j), planar one
// plane per component (j * n + i). 0, or 32768 for a null buffer.
int qvImage_convertChunkyToPlanar(UInt8* destination, UInt8 const* source, int n, int k);
int qvImage_convertPlanarToChunky(UInt8* destination, UInt8 const* source, int n, int k);
// The raster format code of a colour mode (mode 1 gives 3 with the flag, else 2; 0 for unknown
// modes).
int qvImage_getRasterFormat(int colourMode, bool flag);
// Bytes of one row of width pixels in a colour mode (0 for unknown modes and a width of 0).
unsigned qvImage_getMSBytesPerRow(int colourMode, unsigned width);

// ---- images -------------------------------------------------------------------------------------

// Reads an image file into a new RGB buffer through the host's image library (fileType -1
// decides by the file's contents, 28 PNG; requestedSize may be null). On success *formatCode
// (may be null) is set to 0. The host's status; 32768 for a null buffer or size output.
int qvImage_readFileToRGB(UInt8** buffer, Point2d* size, WCharCP fileName, int fileType, int* formatCode,
                          Point2d const* requestedSize);
// Reduces the RGB image source (sourceSize) to a new image of newSize by area averaging into
// *out. 0; 32768 with *out null for a null argument, a size of 0 or less, a new size larger than
// the source in either direction, or no memory. unused is not read.
int qvImage_resizeRGB(UInt8** out, Point2d const* newSize, UInt8 const* source, Point2d const* sourceSize,
                      int* unused);
// Entry i of the three maps is i * (255 / (n - 1)) (integer division, low 8 bits kept). 0, or
// 32768 for a null map or n of 1 or less.
int qvImage_setPlanarColourMapForGreyScale(UInt8* red, UInt8* green, UInt8* blue, int n);

// ---- colour tables ------------------------------------------------------------------------------

// Compares the first countB entries of two colour tables. list (QVIMAGE_DIFF_LIST_CHARS
// characters, may be null) receives the differing indices as "3,7" (it stops growing at 510
// characters, the count goes on); *count (may be null) the number of differences. True when no
// entry differs; false at once, with count 0, when A has fewer entries than B or a table is
// null.
bool qvImage_compareColourTables(RgbColorDef const* tableA, int countA, RgbColorDef const* tableB, int countB,
                                 WCharP list, int* count);
// The same for two colour-table files (their sizes divided by 3 give the entry counts); false
// when a file cannot be opened or read or no memory is left.
bool qvImage_compareColourTableFiles(WCharCP fileA, WCharCP fileB, int* count, WCharP list);

}  // extern "C"
