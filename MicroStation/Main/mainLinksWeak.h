// mainLinksWeak: the frame hands the areas below it what they need of the areas above them, so
// no lower area reaches up: the server's log-in prompt to the log-in state (Common), the
// administration dialog's refresh to the mailbox dialog (Tools), and the batch run of a report
// job to the automatic log-in (Server).
#pragma once

extern "C" {

// Hands the links over; the start-up calls it first, before any key-in can need them.
void mainLinksWeak_handOver(void);

}  // extern "C"
