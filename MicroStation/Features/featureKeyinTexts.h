// featureKeyinTexts: every literal key-in text of the feature key-in scripts and of the code that
// sends key-ins for a feature, named once. Writers, readers and tests name the texts from here.
#pragma once

namespace featureKeyinText {

// Rotates the active angle by two data points: the origin and a point along the turned X axis.
inline constexpr char kActiveAnglePt2[] = "active angle pt2";

}  // namespace featureKeyinText
