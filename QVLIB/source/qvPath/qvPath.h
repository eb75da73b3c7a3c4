// qvPath: elements as lists of stroked point paths and back. An element becomes one path (its
// stroked points), or for an element with holes (a grouped hole) one path per component, the
// outer boundary first; a path list becomes a line string or shape, a complex chain or complex
// shape for long paths, or a shape with holes for several paths.
//
// A list owns its arrays (host heap): qvPath_cleanUpPathList frees them. Relies on the host's
// element geometry (stroking, grouped holes) and element creation.
#pragma once

#include <cstdint>

#include "host/dgn/mdlElmdscr.h"
#include "qvStatus/qvStatus.h"

#define QVPATH_ERROR qv::kError
// Points of one line string inside a complex element made from a long path.
#define QVPATH_MAX_RUN_POINTS 101

// One stroked path.
typedef struct QVPATH {
  int32_t numPoints;
  DPoint3d* points;   // numPoints points (host heap)
} QVPATH;

typedef struct QVPATH_LIST {
  int32_t count;   // paths in use
  QVPATH* paths;   // host heap; may hold a cleared entry past count
} QVPATH_LIST;

extern "C" {

// An empty list (count 0, no paths).
void qvPath_initPathList(QVPATH_LIST* list);
// Appends the stroked paths of the descriptor (a grouped hole gives one per component, the outer
// boundary first) with the stroke tolerance. 0; 0x8000 for a null argument or when a path cannot
// be stroked into 2 points or more (a failed component of a grouped hole stays counted, empty).
int qvPath_buildPathListFromElmDescr(MSElementDescrCP descr, QVPATH_LIST* list, double tolerance);
// The sum of the point counts (0 for null).
int qvPath_fullPathSize(QVPATH_LIST const* list);
// Frees every path's points and the paths array; the list is empty after.
void qvPath_cleanUpPathList(QVPATH_LIST* list);
// A new element from the list into *out (null on failure). One path: a line string when open, a
// shape when closed (a closed path is closed by appending its first point), both with the
// template (may be null); more than 101 points give a complex chain or complex shape of line
// strings, each starting at the previous one's last point. Several paths: a shape with holes,
// the first path its solid outer boundary, the others its holes (paths that cannot be made are
// left out). 0; 0x8000 for an empty list, too few points (closed: 4 after closing, open: 2) or
// an element that cannot be made.
int qvPath_createElemFromPathList(MSElementDescrH out, MSElementCP templateEl, QVPATH_LIST* list, int closed);

}  // extern "C"
