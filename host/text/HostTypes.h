// The host's basic text types, used by every host and toolkit header.
//
// The host's wide character, the build's text character and the Windows wide character are one
// UTF-16 code unit here, so text passes between the host, the toolkit and the runtime stand-in
// without conversion. 8-bit text is multibyte text of the current C locale unless a name says
// UTF-8.
#pragma once

typedef char16_t WChar;
typedef WChar const* WCharCP;
typedef WChar* WCharP;
typedef char16_t MSWChar;

typedef char Utf8Char;
typedef Utf8Char const* Utf8CP;
typedef Utf8Char* Utf8P;

typedef char const* CharCP;
typedef char* CharP;

// Exported C++ classes of the host keep default visibility whatever the build's default.
#define DGNHOST_EXPORT __attribute__((visibility("default")))

// The plug-in builds with hidden visibility: each function, variable or class it exports (its C
// interface, and the few C++ internals its tests call) carries QV_EXPORT at its definition.
#define QV_EXPORT __attribute__((visibility("default")))
