// qvMathConvert: angles brought into the range of one turn either way.
#include "qvMath/qvMathConvert.h"

#include "host/text/HostTypes.h"

#include <cmath>

extern "C" QV_EXPORT double qvMathConvert_normaliseAngleDeg(double angle) {
  if (!std::isfinite(angle)) return angle;
  // Whole turns at once, so that a huge angle does not loop; the remainder keeps the sign, and an
  // exact multiple of 360 (other than 0) ends at 360 or -360 as the single steps would.
  if (angle > 360 || angle < -360) {
    double rest = std::fmod(angle, 360.0);
    if (rest == 0) rest = angle > 0 ? 360 : -360;
    angle = rest;
  }
  return angle;
}
