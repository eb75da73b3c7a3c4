// ftmCommands: the Feature Table Manager's key-in that other areas name: Open feature tables
// (0x03120400), built by the manager (MicroStation/Manager/ftmCommands.cpp).
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Open feature tables: with a "," list of table names (each a plain name of the store's list),
// loads exactly those tables; without, chooses them through the manager. Then refreshes the
// editor, Conform and drafting.
void cmd_quorvex_ftm_open(WCharCP unparsed);

}  // extern "C"
