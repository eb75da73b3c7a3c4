// rt_guard: the one guard that keeps exceptions from crossing an exported function. Every layer
// runs the body of an export that can throw (in practice: allocate) through rt::guarded, which
// hands back the function's own failure value instead.
#pragma once

#include <utility>

namespace rt {

// Runs body and returns what it returns; any exception gives onFailure instead.
template <typename R, typename F>
R guarded(R onFailure, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    return onFailure;
  }
}

// The same for a function without a result: an exception ends the body and nothing more.
template <typename F>
void guarded(F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
  }
}

}  // namespace rt
