// disciplineConvert: a discipline's storage changed: the feature tables of a database written as
// dictionary files into a folder, or the dictionary files of a folder loaded into the database of
// a new database discipline. Everything runs on the host's thread.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Writes every feature table of the database (reached through the File DSN search list, may be
// null) as a format-4 dictionary file <table>.DICT into targetFolder, made when missing (an
// existing folder only when the user agrees). A table that cannot be loaded ends the conversion
// with its error; a file that cannot be saved is retried on request. 0, or the last failure.
[[nodiscard]] int disciplineConvert_fromDatabase(WCharCP database, WCharCP fileDsnList, WCharCP targetFolder);
// Asks for a new database discipline (the new-discipline dialog, storage fixed to Database) and
// writes every dictionary file of sourceFolder (the discipline's folder) into its database under
// the logged-in user's name; the first failure ends it. 0, or the failing step's status.
[[nodiscard]] int disciplineConvert_toDatabase(WCharCP discipline, WCharCP fileDsnList, WCharCP sourceFolder);

}  // extern "C"
