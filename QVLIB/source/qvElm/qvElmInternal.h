// What the qvElm sources share (not exported): the descriptor walk, the linkage walk and the
// element-type sets.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "qvStatus/qvStatus.h"

namespace qvElmDetail {

using qv::kError;

// Types that count for no lowest level (set A), and for no used level (set B: cell headers and
// shared-cell definitions count there).
inline constexpr int kNoLowestLevel[] = {2, 21, 26, 34, 38, 39, 101};
inline constexpr int kNoUsedLevel[] = {21, 26, 38, 39, 101};

template <size_t N>
bool inSet(int type, int const (&set)[N]) {
  return std::find(set, set + N, type) != set + N;
}

// The walk of qvElm_modifyElementDescr: every descriptor in order, a header before its
// components; visit returns 0 to go on, 1 on a header to skip its components, anything else to
// stop. followChain false walks the first descriptor (and its components) alone.
template <typename Visit>
int walk(MSElementDescrP chain, bool followChain, Visit&& visit) {
  int status = 0;
  for (MSElementDescrP d = chain; d; d = followChain ? d->h.next : nullptr) {
    status = visit(d);
    if (d->h.isHeader) {
      if (status == 1) continue;
      if (status) return status;
      if (d->h.firstElem && (status = walk(d->h.firstElem, true, visit)) != 0) return status;
    } else if (status) {
      return status;
    }
  }
  return status;
}

// Steps through the element's linkage area: visit(header, words) returns false to stop. Each
// linkage's length comes from the host; one that reads 0 counts as 4 words, and no step passes
// the element's end. False when the element has no linkage area.
template <typename Visit>
bool forEachLinkage(MSElementCP el, Visit&& visit) {
  if (!el) return false;
  UInt32 size = el->ehdr.sizeWords, at = el->ehdr.attrOffset;
  if (at == 0 || at > size) return false;
  while (at + 2 <= size) {
    auto* header = reinterpret_cast<LinkageHeader*>(const_cast<UInt8*>(el->buf) + size_t(at) * 2);
    UInt32 words = UInt32(std::max(mdlLinkage_getWords(header), 0));
    if (words == 0) words = 4;
    words = std::min(words, size - at);
    if (!visit(header, words)) break;
    at += words;
  }
  return true;
}

}  // namespace qvElmDetail
