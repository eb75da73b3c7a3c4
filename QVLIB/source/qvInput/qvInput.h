// qvInput: small shared utilities of the toolkit: key-ins and keystrokes sent to the host
// (qvInput_), the header of a user-data linkage (qvLinkage_) and the size check of a loaded
// resource (qvResource_). Keeps no state. Status: 0, or the host's status, or 32768.
#pragma once

#include <cstdint>

#include "host/dgn/mdlLinkage.h"
#include "host/text/HostTypes.h"

// The input source of a dialog command sent as a key-in.
inline constexpr int QVINPUT_SOURCE_DialogCmd = 416;

extern "C" {

// The key-in to the host's key-in submission (literal when non-zero, the rest unchanged).
void qvInput_sendKeyinExtended(WCharCP keyin, int literal, int position, CharCP taskId, int source);
// Nothing for a null or empty text; synchronised: the host's synchronised key-in, else the
// key-in submission from source 416; not literal, at the end of the queue. 0.
int qvInput_sendStringAsDialogCmd(WCharCP text, bool synchronised);
// One keystroke message (2424 bytes) per character, in order, at the end of the queue. 0.
int qvInput_sendStringAsKeystrokes(WCharCP text);

// Clears the header, sets the user-data bit, the linkage id and the word count
// (dataBytes + 5) / 2 (header included, an odd byte a whole word). 0; 32768 for a null header.
int qvLinkage_setHeader(LinkageHeader* header, UInt16 linkageId, int dataBytes);
// Sets only the word count; the host's status.
int qvLinkage_setLinkageSize(LinkageHeader* header, int dataBytes);

// True when the resource is given, expected is not 0 and the resource's host size equals it.
bool qvResource_isCorrectSize(void const* resource, uint32_t expected);

}  // extern "C"
