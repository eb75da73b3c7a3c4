// qvMathConvert: conversions of angles.
#pragma once

extern "C" {

// Subtracts 360 while the angle is above 360 and adds 360 while it is below -360, so the result
// lies within -360 to 360 (both ends allowed: 360 stays 360).
double qvMathConvert_normaliseAngleDeg(double angle);

}  // extern "C"
