// serverLog: the numbered lines of the area's start-up and update routines. A numbered line
// begins "%d) " with the caller's step counter, which it then advances (a null counter numbers
// from 1), so the lines continue the caller's numbering. A line above the log's debug level is
// not written and takes no number, so the numbers run without gaps.
#pragma once

#include "MicroStation/Server/serverMessages.h"
#include "com/comLog.h"

template <class... Args>
void serverLog_step(unsigned* counter, int level, WCharCP id, Args... args) {
  if (level > comLog_getThreshold()) return;
  unsigned local = 1;
  unsigned& n = counter ? *counter : local;
  comLog_print(true, level, id, static_cast<int>(n++), args...);
}
