// reportXml: the XML report store. Every report table also exists as an XML document: with file
// storage the documents are the report, with database storage they are written beside the
// tables into the user's temporary folder. This module keeps the nine documents of the running
// report (one slot per kind), prepares, saves and releases them, and reads a stored document's
// column definition back into a row descriptor.
//
// Document layout: root ECSchema (schemaName "Quorvex XML Report", nameSpacePrefix "QZ",
// version "1.0", in that order), then ColumnNames (one empty element per column, ColumnType on
// custom columns), then AllRows with one Row per row. Saved as UTF-8; file name = table name +
// ".xml", placed by disciplineFile_buildReportFileName.
#pragma once

#include "host/text/HostTypes.h"
#include "host/xml/XmlDom.h"
#include "qvDB/qvDBWin.h"

extern "C" {

// The addresses of the kind's three slots (document, root element, AllRows element). 0; 32768
// for a missing output or a kind that is not one of the nine.
[[nodiscard]] int reportXml_getDomRefAndRootNode(int kind, XmlDomRef** dom, XmlNodeRef** root, XmlNodeRef** rows);
// Prepares the kind's document for a run: with discard an existing file is deleted and a new
// document started; without it an existing file that loads is continued (its AllRows kept).
// 0; 32768 for a missing name or an unknown kind; the host's error when no document can be made.
[[nodiscard]] int reportXml_initDomRefAndRootNode(int kind, WCharCP table, bool discard);
// Saves the document to the table's file (temporary folder when asked), folder made, the
// toolkit's retry prompt on failure. 32768 for a missing argument; else the path's or the save's
// status.
[[nodiscard]] int reportXml_exportFile(WCharCP table, XmlDomRef dom, bool useTemporaryFolder);
// Releases the kind's three handles and clears the slots. 0; 32768 for an unknown kind.
int reportXMl_destroyDomRefAndRootNode(int kind);
// Fills descriptor from the ColumnNames element of a stored report document: one column per
// child, named as the element, typed by its ColumnType (0 without one). 0 once the file loaded
// (count 0 without ColumnNames); 32768 for a missing argument or file; the load's error.
[[nodiscard]] int reportXml_buildTemplateSqlDataFromColumnNames(MS_sqlda* descriptor, WCharCP path);

}  // extern "C"

namespace reportXml {

// A new document with the ECSchema root and its three attributes; the root into *root (the
// caller's handle). The host's status.
QV_EXPORT int createReportDocument(XmlDomRef* dom, XmlNodeRef* root);
// Loads a document from a file: 0 with the document and its root (handles the caller's), else
// the status (nothing to release).
QV_EXPORT int loadDocument(WCharCP path, XmlDomRef* dom, XmlNodeRef* root);
// The root's first child element of that name (the caller's handle), or null.
QV_EXPORT XmlNodeRef childByName(XmlNodeRef parent, WCharCP name);
// Saves to path with the store's conventions (UTF-8, folder kind "Reporting", retry prompt).
QV_EXPORT int save(XmlDomRef dom, WCharCP path);
// Releases every slot (tests).
void resetForTests();

}  // namespace reportXml

extern "C" QV_EXPORT void reportXml_resetForTests(void);
