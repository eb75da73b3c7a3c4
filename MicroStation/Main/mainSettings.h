// mainSettings: the product's one global settings record gSettings (DICTIONARY_SETTINGS).
//
// Routines throughout the product read and set its members directly; the host's dialog manager
// binds dialog items to them by access strings "gSettings." plus the member path. The record is
// zero at load; the start-up sets the defaults, loads the settings file over them and sets the
// run-time state; the configuration pass fills the configuration values.
//
// The record holds its areas in this order: the log-in area, the dialog records, the tool
// options, the configuration values, the current user's profile, the run-time state. Only the
// members that are in use so far are defined; the areas between grow in their places.
#pragma once

#include <cstdint>

#include "MicroStation/Users/usersProfile.h"


// The log-in area: the attributes of the settings file's Login element.
struct DICTIONARY_SETTINGS_LOGIN {
  char User[32];             // log-in name of the remembered or current user
  char cPasswordA[32];       // the password as typed at the last log-in; never written anywhere
  char DummyPassword[32];    // its masked form shown by the log-in dialog
  char cDatabaseNameA[256];  // the standards database last logged in to
  char Discipline[256];      // the discipline last logged in to
  char cStandardA[256];      // the standard last logged in to
  int32_t Type;              // LoginType: 0 standards database, 1 native discipline files
  int32_t StorePassword;
  int32_t AutoLogin;
  int32_t AutoStart;
  int32_t WatermarkToolbox;
};

// Run-time state of this run of the host, never written to the settings file.
struct DICTIONARY_SETTINGS_RUNTIME {
  uint8_t bGraphicsActive;  // 1 when the host runs with graphics; 0 until the start-up sets it
  uint8_t bBatchActive;     // its negation once the start-up has run; 0 until then
};

struct DICTIONARY_SETTINGS {
  DICTIONARY_SETTINGS_LOGIN login;
  UserProfile currentUser;
  DICTIONARY_SETTINGS_RUNTIME runtime;
};

// LoginType values.
enum {
  LOGINTYPE_Database = 0,
  LOGINTYPE_Native = 1,
};

extern "C" {

// The one settings record of the product.
extern DICTIONARY_SETTINGS gSettings;

// Hands the toolkit the run-time mode of gSettings (graphics or batch, a database login and the
// current user's login name for the error messages, errorMsg_setMode). Whoever changes
// gSettings.runtime, gSettings.login.Type or gSettings.currentUser calls it afterwards.
void mainSettings_publishMode(void);

}  // extern "C"
