// serverMessages: the texts the standards, disciplines and server area shows or logs, one table,
// so that code and tests name a text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

#define SERVER_MESSAGES(X)                                                                         \
  X(DisciplineNotAllowed,                                                                          \
    u"ERROR: The discipline '%s' is not available for the current user.\n\nThe allowed "           \
    u"disciplines are: '%s'")                                                                      \
  X(DisciplineConfigError,                                                                         \
    u"WARNING: Error parsing %s file:\n '%s'\n\nPlease check the syntax of the file to ensure "     \
    u"that there are no formatting errors.\n\nUsing default settings.")                            \
  X(DisciplineWord, u"Discipline")                                                                 \
  X(NoDiscipline, u"[No Discipline]")                                                              \
  X(LogUpdateCheck, u"*** Discipline update check not available in this version: '%s' (proxy '%s')")              \
  X(ImportTableMissing,                                                                            \
    u"ERROR: Couldn't import Feature Table '%s'. The table could not be found in the database.\n\n"  \
    u"Check that the table name is under 25 characters, and modify the table name to be shorter "  \
    u"if it is over 25 characters.")                                                                \
  X(ImportTableFailed, u"ERROR: Couldn't import Feature Table '%s'")

typedef enum ServerMessageId {
#define SERVER_MESSAGE_ID(name, text) SERVERMSG_##name,
  SERVER_MESSAGES(SERVER_MESSAGE_ID)
#undef SERVER_MESSAGE_ID
  SERVERMSG_Count
} ServerMessageId;

inline WCharCP server_getMessage(ServerMessageId id) {
#define SERVER_MESSAGE_TEXT(name, text) text,
  static constexpr WCharCP kTexts[] = {SERVER_MESSAGES(SERVER_MESSAGE_TEXT)};
#undef SERVER_MESSAGE_TEXT
  return id >= 0 && id < SERVERMSG_Count ? kTexts[id] : nullptr;
}
