// qvXMLDom: saving the plug-in's XML documents.
//
// Owns the save with the folder created first and the retry prompt: while the folder cannot be
// made or the file cannot be written, the user is told why (message box -112, warning) and an
// OK answer tries again. The document, format, texts and flags go to the host's save unchanged.
#pragma once

#include "host/text/HostTypes.h"
#include "host/xml/XmlDom.h"

extern "C" {

// Saves dom to path through mdlXMLDom_save (format, text2, text3, encoding and the three flags
// passed on as given), creating the file's folder first. folderKind names the folder in the
// message ("ERROR: Couldn't create <kind> folder ..."; may be null). The host's status of the
// last save: 0, or 32768 when the arguments are null or nothing was saved.
int qvXMLDom_save(XmlDomRef dom, int format, WCharCP path, WCharCP text2, WCharCP text3, WCharCP encoding,
                  bool byteOrderMark, bool indent, bool declaration, WCharCP folderKind);

}  // extern "C"
