// qvView: element and cell previews drawn into a dialog rectangle (see qvView.h).
#include <algorithm>
#include <cmath>

#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/geom/mdlView.h"
#include "qvCell/qvCell.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"
#include "qvView/qvView.h"

namespace {

using qv::kError;

// View flags of a preview: those of the view, or bits 3 and 16 when the view cannot be read;
// then the preview's own switches, and for a text node without components bit 5.
constexpr UInt32 kFlagsWhenUnread = (1u << 3) | (1u << 16);
// OR-ed into the view's first flag word, so a view can add bits to a preview but cannot take these
// away.
constexpr UInt32 kPreviewFirst = 0x30D0;    // bits 4, 6, 7, 12, 13
constexpr UInt32 kPreviewSecond = 0xC0000;  // bits 18, 19
constexpr UInt32 kTextNodeFlag = 0x20;      // bit 5
constexpr UInt16 kTextNodeType = 7;
// Keeps a tiny element from being blown up to fill the rectangle, and gives an axis without extent
// a size to scale by.
constexpr double kMinimumBox = 10.0;        // units per axis
constexpr double kBoxGrowth = 1.05;

}  // namespace

extern "C" {

// The box is centred on the range: x from 100 to 102 is 2 units, raised to 10 and grown to 10.5,
// so the origin is 101 - 5.25 = 95.75. The unnamed bool has no effect here.
QV_EXPORT int qvElm_drawToWindow(MSElementDescrP descr, DgnModelRefP model, MSDialogP dialog, BSIRect const* rect, bool frame,
                       bool, int view) {
  if (!dialog || !descr) return kError;
  UInt32 flags[2] = {0, 0};
  ViewFlags viewFlags{};
  if (mdlView_getFlags(&viewFlags, view) == 0) {
    flags[0] = viewFlags.words[0];
    flags[1] = viewFlags.words[1];
  } else {
    flags[0] = kFlagsWhenUnread;
  }
  flags[0] |= kPreviewFirst;
  flags[1] |= kPreviewSecond;
  if (descr->el.GetType() == kTextNodeType && !descr->h.firstElem) flags[0] |= kTextNodeFlag;

  DRange3d range{};
  if (qvElm_getRange(descr, &range, model, true) != 0) return kError;
  DPoint3d origin{}, size{};
  double const lows[3] = {range.low.x, range.low.y, range.low.z}, highs[3] = {range.high.x, range.high.y, range.high.z};
  double* o[3] = {&origin.x, &origin.y, &origin.z};
  double* s[3] = {&size.x, &size.y, &size.z};
  for (int axis = 0; axis < 3; ++axis) {
    *s[axis] = std::max(kMinimumBox, std::fabs(highs[axis] - lows[axis])) * kBoxGrowth;
    *o[axis] = (lows[axis] + highs[axis]) / 2 - *s[axis] / 2;
  }
  // The identity matrix gives the top view whatever rotation the view has; the view supplies flags
  // only.
  RotMatrix top{};
  for (int i = 0; i < 3; ++i) top.form3d[i][i] = 1.0;
  return mdlElmdscr_extendedDisplayToWindow(dialog, rect, flags, descr, &top, &origin, &size, false, -1, 0, frame, 0);
}

// A descriptor passed in wins over cellName, is drawn without applying rotation or scale, and
// stays the caller's to free.
QV_EXPORT int qvElm_drawCellToWindow(MSElementDescrP descr, MSDialogP dialog, BSIRect const* rect, WCharCP cellName,
                           DPoint3d const*, RotMatrix const* rotation, DPoint3d const* scale, bool frame,
                           bool threeD, int view) {
  if (!dialog || (!descr && !cellName)) return kError;
  MSElementDescrP loaded = nullptr;
  if (!descr) {
    DPoint3d origin{0, 0, 0};
    int status = qvCell_getElmDscr(&loaded, cellName, &origin, scale, rotation, 0, 0, false, false);
    // A load that reports success but yields no descriptor still counts as failure, so descr is
    // not null below.
    if (status != 0 || !loaded) return status != 0 ? status : kError;
    descr = loaded;
  }
  // The descriptor's own model is preferred; the active model stands in when it has none.
  DgnModelRefP model = descr->h.dgnModelRef ? descr->h.dgnModelRef : mdlModelRef_getActive();
  int status = qvElm_drawToWindow(descr, model, dialog, rect, frame, threeD, view);
  // Null when the caller supplied the descriptor, so only one loaded here is freed.
  if (loaded) mdlElmdscr_freeAll(&loaded);
  return status;
}

}  // extern "C"
