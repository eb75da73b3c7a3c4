// signDrawing: signing a drawing: the signer's privileges and cells, the password typed again
// in the signing prompt (dialog 57) and checked against the user's verifier, then the
// certification engine's signing run with the newest valid watermark's checksum options. The
// log-in password is never held: what the prompt takes is checked and wiped at once.
#pragma once

#include "host/text/HostTypes.h"

// The signing run over the active model (the certification engine placing the user's signature
// cells at the signature markers). Its status.
typedef int (*SignDrawingRun)(void);

extern "C" {

// Replaces the signing run (tests); null restores the certification engine's.
void signDrawing_setSigner(SignDrawingRun run);
// Signs the active drawing: the log-in when nobody is logged in (its status when it does not
// end logged in), the Place Signature Marker Cells and Sign Drawing privileges, the user's
// signature marker and signature cells in the signature library (warned when missing), then the prompt
// until OK with the right password (a wrong one is reported and asked again) or Cancel. The
// valid watermarks of the active model are read again at the end. 0 when signed, else 32768 or
// the signing run's status.
int certify_signDrawing(void);
// Key-in 03 1E 03.
void cmd_quorvex_watermark_sign(WCharCP unparsed);

}  // extern "C"
