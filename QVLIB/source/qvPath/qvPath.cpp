// qvPath: elements as stroked point paths and back (see qvPath.h).
#include "qvPath/qvPath.h"

#include <algorithm>
#include <cstring>

#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElementPaths.h"
#include "host/text/HostAlloc.h"

namespace {

// Grows the paths array to hold `entries` paths, clearing the new ones.
bool growTo(QVPATH_LIST* list, int32_t entries, int32_t had) {
  if (entries <= had && list->paths) return true;
  auto* grown = static_cast<QVPATH*>(dlmSystem_mdlRealloc(list->paths, size_t(entries) * sizeof(QVPATH)));
  if (!grown) return false;
  for (int32_t i = had; i < entries; i++) grown[i] = QVPATH{0, nullptr};
  list->paths = grown;
  return true;
}

// Strokes the descriptor into the path; a path of fewer than 2 points is no path.
bool stroke(QVPATH& path, MSElementDescrCP descr, double tolerance) {
  DPoint3d* points = nullptr;
  int n = 0;
  if (mdlElmdscr_stroke(&points, &n, descr, tolerance) != 0 || !points) return false;
  if (n < 2) {
    dlmSystem_mdlFree(points);
    return false;
  }
  path.points = points;
  path.numPoints = n;
  return true;
}

bool samePoint(DPoint3d const& a, DPoint3d const& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Frees what was made so far and reports the failure.
int fail(MSElementDescrH made, int status) {
  mdlElmdscr_freeAll(made);
  return status ? status : QVPATH_ERROR;
}

// One path into one element (see qvPath_createElemFromPathList).
int makeElement(MSElementDescrH out, MSElementCP templateEl, QVPATH& path, bool closed) {
  *out = nullptr;
  if (!path.points || path.numPoints <= 0) return QVPATH_ERROR;
  if (closed && !samePoint(path.points[0], path.points[path.numPoints - 1])) {
    auto* grown =
        static_cast<DPoint3d*>(dlmSystem_mdlRealloc(path.points, size_t(path.numPoints + 1) * sizeof(DPoint3d)));
    if (!grown) return QVPATH_ERROR;
    grown[path.numPoints] = grown[0];
    path.points = grown;
    path.numPoints++;
  }
  if (path.numPoints < (closed ? 4 : 2)) return QVPATH_ERROR;

  int32_t n = path.numPoints;
  MSElementDescrP descr = nullptr;
  bool complex = n > QVPATH_MAX_RUN_POINTS;
  if (complex) {
    MSElement header;
    if (int s = mdlComplexChain_createHeader(&header, closed ? 1 : 0, 0)) return s;
    if (int s = mdlElmdscr_new(&descr, nullptr, &header)) return s;
  }
  // Runs of at most 101 points; each later run starts at the previous run's last point so that
  // the complex element follows the whole path with no gap between its components.
  for (int32_t start = 0;;) {
    int32_t end = std::min(n, start + QVPATH_MAX_RUN_POINTS);
    MSElement el;
    int s = closed && !complex ? mdlShape_create(&el, templateEl, path.points + start, end - start, 0)
                               : mdlLineString_create(&el, templateEl, path.points + start, end - start);
    if (s == 0) s = complex ? mdlElmdscr_appendElement(descr, &el) : mdlElmdscr_new(&descr, nullptr, &el);
    if (s) return fail(&descr, s);
    if (end == n) break;
    start = end - 1;
  }
  *out = descr;
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT void qvPath_initPathList(QVPATH_LIST* list) {
  if (!list) return;
  list->count = 0;
  list->paths = nullptr;
}

QV_EXPORT int qvPath_buildPathListFromElmDescr(MSElementDescrCP descr, QVPATH_LIST* list, double tolerance) {
  if (!descr || !list || list->count < 0) return QVPATH_ERROR;
  int32_t had = list->paths ? list->count : 0;
  if (!growTo(list, list->count + 1, had)) return QVPATH_ERROR;
  list->paths[list->count] = QVPATH{0, nullptr};
  int32_t entries = list->count + 1;

  if (mdlElmdscr_isGroupedHole(descr)) {
    for (MSElementDescrCP c = descr->h.firstElem; c; c = c->h.next) {
      list->count++;
      if (!growTo(list, list->count, entries)) {
        list->count--;
        return QVPATH_ERROR;
      }
      entries = std::max(entries, list->count);
      if (!stroke(list->paths[list->count - 1], c, tolerance)) return QVPATH_ERROR;
    }
    return 0;
  }
  if (!stroke(list->paths[list->count], descr, tolerance)) return QVPATH_ERROR;
  list->count++;
  return 0;
}

QV_EXPORT int qvPath_fullPathSize(QVPATH_LIST const* list) {
  if (!list || !list->paths) return 0;
  int total = 0;
  for (int32_t i = 0; i < list->count; i++) total += list->paths[i].numPoints;
  return total;
}

QV_EXPORT void qvPath_cleanUpPathList(QVPATH_LIST* list) {
  if (!list) return;
  if (list->paths) {
    // Entries past count never hold points: only a successful stroke fills an entry, and every
    // filled entry is counted.
    for (int32_t i = 0; i < list->count; i++) dlmSystem_mdlFree(list->paths[i].points);
    dlmSystem_mdlFree(list->paths);
  }
  list->paths = nullptr;
  list->count = 0;
}

QV_EXPORT int qvPath_createElemFromPathList(MSElementDescrH out, MSElementCP templateEl, QVPATH_LIST* list, int closed) {
  if (out) *out = nullptr;
  if (!out || !list || list->count <= 0 || !list->paths) return QVPATH_ERROR;
  if (list->count == 1) return makeElement(out, templateEl, list->paths[0], closed != 0);

  MSElementDescrP outer = nullptr, holes = nullptr;
  if (makeElement(&outer, nullptr, list->paths[0], true) != 0) return QVPATH_ERROR;
  for (int32_t i = 1; i < list->count; i++) {
    MSElementDescrP hole = nullptr;
    if (makeElement(&hole, nullptr, list->paths[i], true) == 0) mdlElmdscr_addToChain(&holes, hole);
  }
  if (!holes) {
    *out = outer;
    return 0;
  }
  int s = mdlElmdscr_createShapeWithHoles(out, outer, holes);
  mdlElmdscr_freeAll(&outer);
  mdlElmdscr_freeAll(&holes);
  return s ? QVPATH_ERROR : 0;
}

}  // extern "C"
