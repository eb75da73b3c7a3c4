// qvElm: the associative-region test (see qvElm.h).
#include "host/dgn/mdlElementPaths.h"
#include "qvElm/qvElm.h"

extern "C" QV_EXPORT bool qvElm_isAssociativeRegion(MSElementCP el, DgnModelRefP) {
  // The parameters read only from a cell header that carries a region linkage.
  AssocRegionParams params;
  return el && mdlAssocRegion_getParams(&params, el) == 0;
}
