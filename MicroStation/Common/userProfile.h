// userProfile: the three shared types of users and logins: the profile of a user or group
// (UserProfile), the bits of its privilege word (UserPrivilege) and the kind of a login
// (LoginType). The users list, the user manager and the current user of gSettings all hold
// whole UserProfile records; every protected action tests a bit of the current user's word.
//
// The profile's fields come first with their fixed widths (narrow text, zero-terminated within
// the field). Four members follow that the users file stores as extra fields: the salted password
// verifier, the must-change flag and the hashes of the remembered-login and batch tokens.
// The 32-bit password hash is not a password hash any more: it is a check value of the
// verifier (0 when there is no password), so the rules that test it for 0 or compare it with
// the confirmation hash keep working and the file holds nothing a password can be guessed from.
#pragma once

#include <cstdint>

#include "MicroStation/Common/mainSettings.h"

// Widths of the text fields, terminator included.
enum {
  USERS_LOGIN_CHARS = 64,
  USERS_FULLNAME_CHARS = 128,
  USERS_DISCIPLINES_CHARS = 128,
  USERS_REPORTINGDB_CHARS = 128,
  USERS_CELL_CHARS = 512,
  USERS_FEATURETABLES_CHARS = 512,
  USERS_LIBRARY_CHARS = 256,
  USERS_STANDARD_CHARS = 256,
  USERS_VERIFIER_CHARS = 128,   // an Argon2id string of crypto_pwhash_str
  USERS_TOKENHASH_CHARS = 65,   // 64 hexadecimal digits of a 32-byte token hash
};

// UserProfile, a user or group of the users file, is generated with the settings record from
// its one table (QV_SETTINGS_USER in mainSettingsTable.h), since gSettings.currentUser is one:
//   cLoginNameA         unique login; no ';' (users: no apostrophe)
//   cFullNameA          users only; empty for groups
//   iPasswordLength     characters of the password set
//   ulPasswordHash      check value of the verifier; 0 = no password
//   ulConfirmHash       equals ulPasswordHash once confirmed
//   cDisciplinesA       locked disciplines (comma list) or the one chosen
//   cReportingDatabaseA where the user's reports are stored
//   cCertMarkerCellA, cWatermarkCellA, cSigMarkerCellA, cSignatureCellA   the cells
//   cLockedFeatureTablesA  comma list of feature tables
//   cCertCellLibraryA, cSigCellLibraryA   the cell libraries
//   cLockedStandardA    a standard or a comma list of standards
//   ulPrivileges        UserPrivilege bits
//   cPasswordVerifierA  salted slow hash; empty = no usable password      (extra fields of
//   bMustChangePassword a one-time password: change at the next login      the users file)
//   cRememberTokenHashA hash of the remembered-login token, or empty
//   cBatchTokenHashA    hash of the batch-job token, or empty
static_assert(sizeof(UserProfile::cLoginNameA) == USERS_LOGIN_CHARS && sizeof(UserProfile::cFullNameA) == USERS_FULLNAME_CHARS &&
              sizeof(UserProfile::cDisciplinesA) == USERS_DISCIPLINES_CHARS &&
              sizeof(UserProfile::cReportingDatabaseA) == USERS_REPORTINGDB_CHARS &&
              sizeof(UserProfile::cCertMarkerCellA) == USERS_CELL_CHARS && sizeof(UserProfile::cSignatureCellA) == USERS_CELL_CHARS &&
              sizeof(UserProfile::cLockedFeatureTablesA) == USERS_FEATURETABLES_CHARS &&
              sizeof(UserProfile::cCertCellLibraryA) == USERS_LIBRARY_CHARS &&
              sizeof(UserProfile::cLockedStandardA) == USERS_STANDARD_CHARS &&
              sizeof(UserProfile::cPasswordVerifierA) == USERS_VERIFIER_CHARS &&
              sizeof(UserProfile::cBatchTokenHashA) == USERS_TOKENHASH_CHARS,
              "the widths of the settings table's user rows");

// The privilege word. The quoted names are the ones the missing-privilege message names.
typedef enum UserPrivilege : uint32_t {
  USERPRIV_Administrator = 0x1,            // "Administrator"
  USERPRIV_EditFeatureTables = 0x2,        // "Edit Feature Table"
  USERPRIV_SuggestFeatures = 0x4,          // Conform's suggest button; needs Conform
  USERPRIV_Conform = 0x8,                  // "Conform"
  USERPRIV_Reporting = 0x10,               // "Reporting"
  USERPRIV_LockDisciplines = 0x20,
  USERPRIV_LockReportingDatabase = 0x40,
  USERPRIV_PlaceMarkerCells = 0x80,        // "Place Marker Cells"
  USERPRIV_Draft = 0x100,                  // "Draft"
  USERPRIV_StorePassword = 0x200,
  USERPRIV_Configure = 0x400,              // "Configure"
  USERPRIV_Certify = 0x800,                // "Certify"
  USERPRIV_ViewFeatureTables = 0x1000,     // "View Feature Tables"
  USERPRIV_LockFeatureTables = 0x2000,
  USERPRIV_AutoStartDrafting = 0x4000,
  USERPRIV_AddFeatureTables = 0x8000,
  USERPRIV_PlaceSignatureMarkers = 0x10000,  // "Place Signature Marker Cells"
  USERPRIV_SignDrawing = 0x20000,          // "Sign Drawing"
  USERPRIV_NativeDiscipline = 0x40000,     // the chosen discipline is stored as files
  USERPRIV_TransientWatermarks = 0x80000,
  USERPRIV_TransientSignatures = 0x100000,
  USERPRIV_SigMarkerTrueScale = 0x200000,
  USERPRIV_SignatureTrueScale = 0x400000,
  USERPRIV_CertMarkerTrueScale = 0x800000,
  USERPRIV_WatermarkTrueScale = 0x1000000,
  USERPRIV_ViewUserManager = 0x2000000,    // "View User Manager"
  USERPRIV_BrandNewFile = 0x4000000,       // "Brand New File"
  USERPRIV_ModifyBranding = 0x8000000,     // "Modify Branding"
  USERPRIV_Group = 0x10000000,             // the entry is a group
  USERPRIV_LockStandard = 0x20000000,
} UserPrivilege;

// What an Administrator always carries, and the tool privileges a user needs one of.
inline constexpr uint32_t kUsersAdministratorImplied =
    USERPRIV_ViewUserManager | USERPRIV_BrandNewFile | USERPRIV_ModifyBranding;
inline constexpr uint32_t kUsersToolPrivileges =
    USERPRIV_Administrator | USERPRIV_EditFeatureTables | USERPRIV_Conform | USERPRIV_Reporting |
    USERPRIV_Draft | USERPRIV_ViewFeatureTables | USERPRIV_ViewUserManager | USERPRIV_BrandNewFile |
    USERPRIV_ModifyBranding;

// The login type (settings attribute Login Type): LOGINTYPE_Database (0) or LOGINTYPE_Native (1).
typedef int32_t LoginType;
