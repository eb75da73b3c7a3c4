// odbc: the one way this system includes the ODBC headers (driver manager and installer).
//
// unixODBC's sqltypes.h defines its own Windows types (TCHAR as char, WCHAR as unsigned short)
// unless told that the program has them already. Ours come from mfc_core.h (TCHAR and WCHAR are
// char16_t), so this header includes that first and supplies the few names the ODBC headers
// expect from the skipped block. Include this header, never sql.h directly.
#pragma once

#include "platform/db/mfc_core.h"

#ifndef ALREADY_HAVE_WINDOWS_TYPE
#define ALREADY_HAVE_WINDOWS_TYPE 1
#endif
#ifndef FAR
#define FAR
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef SQL_API
#define SQL_API
#endif
typedef char CHAR;
typedef void* HWND;
typedef void* HINSTANCE;
typedef DWORD* LPDWORD;
// The second skipped block (ODBC's own short names), with the sizes unixODBC gives them on a
// 64-bit Linux (SDWORD and UDWORD are 32 bits).
typedef unsigned char UCHAR;
typedef signed char SCHAR;
typedef SCHAR SQLSCHAR;
typedef int SDWORD;
typedef unsigned int UDWORD;
typedef signed short int SWORD;
typedef unsigned short int UWORD;
typedef signed short SSHORT;
typedef unsigned short USHORT;
typedef double SDOUBLE;
typedef double LDOUBLE;
typedef float SFLOAT;
typedef void* PTR;
typedef signed short RETCODE;
typedef void* SQLHWND;

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <odbcinst.h>

// The driver manager's wide character is one UTF-16 unit, as ours is.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
