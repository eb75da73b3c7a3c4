// qvElm: the associative-region test (see qvElm.h).
#include "host/dgn/mdlElementPaths.h"
#include "qvElm/qvElm.h"

extern "C" bool qvElm_isAssociativeRegion(MSElementCP el, DgnModelRefP) {
  AssocRegionParams params;
  return el && el->GetType() == MSELM_TYPE_CellHeader && mdlAssocRegion_isAssocRegion(el) &&
         mdlAssocRegion_getParams(&params, el) == 0;
}
