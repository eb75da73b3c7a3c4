// qvInput: key-ins, keystrokes, linkage headers and resource sizes (see qvInput.h).
#include "qvInput/qvInput.h"

#include <cstring>

#include "host/input/InputQueue.h"
#include "host/resource/ResourceFile.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

constexpr uint32_t kMessageMark = 136;       // bytes 0-7 of every input message
constexpr uint32_t kKeystrokeSource = 400;   // bytes 12-15 of a keystroke
constexpr size_t kCharAgainOffset = 128;     // the character code once more

// Stores the value low byte first whatever the machine's own byte order: 400 becomes 90 01 00 00.
// The caller must provide four writable bytes.
void put32(unsigned char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Rounds the data up to whole 16-bit words and adds two more: 7 and 8 bytes both give 6, 9 bytes
// give 7.
int wordsFor(int dataBytes) { return (dataBytes + 5) / 2; }

}  // namespace

extern "C" {

QV_EXPORT void qvInput_sendKeyinExtended(WCharCP keyin, int literal, int position, CharCP taskId, int source) {
  mdlInput_sendKeyinFrom(keyin, literal != 0, position, taskId, source);
}

QV_EXPORT int qvInput_sendStringAsDialogCmd(WCharCP text, bool synchronised) {
  // Null or empty text queues nothing and still counts as success.
  if (!text || !*text) return 0;
  if (synchronised)
    mdlInput_sendSynchronizedKeyin(text, false, INPUTQ_END, nullptr);
  else
    mdlInput_sendKeyinFrom(text, false, INPUTQ_END, nullptr, QVINPUT_SOURCE_DialogCmd);
  return 0;
}

// Queues one message per 16-bit unit, in text order, so a character outside the basic plane goes
// out as two messages. Null text sends none.
QV_EXPORT int qvInput_sendStringAsKeystrokes(WCharCP text) {
  for (; text && *text; ++text) {
    // Starts zeroed for every character, so fields not set below are zero and nothing carries over
    // from the previous message.
    unsigned char message[INPUTMSG_Size] = {};
    put32(message, kMessageMark);
    put32(message + 4, kMessageMark);
    put32(message + INPUTMSG_OffsetType, INPUTMSG_Keystroke);
    put32(message + INPUTMSG_OffsetSource, kKeystrokeSource);
    put32(message + INPUTMSG_OffsetChar, *text);
    put32(message + kCharAgainOffset, *text);
    mdlInput_sendMessage(message, sizeof message, INPUTQ_END);
  }
  return 0;
}

QV_EXPORT int qvLinkage_setHeader(LinkageHeader* header, UInt16 linkageId, int dataBytes) {
  if (!header) return kError;
  // Clearing must come first, since it would wipe the fields and the size set after it.
  std::memset(header, 0, sizeof *header);
  header->info = LINKAGE_USER_DATA;
  header->primaryID = linkageId;
  mdlLinkage_setWords(header, wordsFor(dataBytes));
  return 0;
}

// Changes the size of an existing header without clearing it, and passes on the host's result.
QV_EXPORT int qvLinkage_setLinkageSize(LinkageHeader* header, int dataBytes) {
  if (!header) return kError;
  return mdlLinkage_setWords(header, wordsFor(dataBytes));
}

QV_EXPORT bool qvResource_isCorrectSize(void const* resource, uint32_t expected) {
  // Null and an expected size of 0 are refused before the host is asked, so 0 never matches.
  return resource && expected != 0 && mdlResource_size(resource) == expected;
}

}  // extern "C"
