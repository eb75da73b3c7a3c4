// The host's exported functions return a status and let no exception out: guardedStatus runs
// the body of one and turns any exception (in practice an allocation failure) into the general
// error 32768.
#pragma once

namespace hostsys {

constexpr int kGeneralError = 32768;

template <typename Body>
int guardedStatus(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return kGeneralError;
  }
}

}  // namespace hostsys
