// serverTables: feature tables of the standards database (see serverTables.h).
//
// Least form: the database store is not built yet, so a table of the database reports that it
// cannot be imported. Weak, so the server's own definitions replace these.
#include "MicroStation/Server/serverTables.h"

#include "MicroStation/Server/serverMessages.h"
#include "errorMsg/errorMsg.h"

extern "C" {

__attribute__((weak)) int server_importFeatureTable(WCharCP shortName, WCharCP, WCharCP, int, QVLIB_SYMBOLOGYFEATURE*,
                                                    bool, bool) {
  errorMsg_logMessageV(-97, 4, true, server_getMessage(SERVERMSG_ImportTableMissing), shortName ? shortName : u"");
  return 0x8000;
}

__attribute__((weak)) int server_getSingleTableInfoA(const char*, const char*, char*, char*, char*, char*, int*,
                                                     char*) {
  return 0x8000;
}

}  // extern "C"
