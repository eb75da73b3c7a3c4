// comSymbWriteInternal: what the type writers share inside the plug-in: the answers remembered
// from their questions until the plug-in unloads.
#pragma once

namespace comSymbWrite {

struct RememberedAnswers {
  int tagOptions = -1;        // "Tag Options": the cell-tag mode chosen, -1 none yet
  bool dimScaleApply = false; // "Dimension Scale": the "Apply this scale" toggle
  double dimScale = 1.0;      // and the scale chosen last
};
RememberedAnswers& answers();

}  // namespace comSymbWrite
