// fileDictXml: the XML dictionary: one feature table as an XML document (a header, the nodes
// nested as elements with the 14 row values, a structured copy of the extra information, and a
// CRC-32 of the document text), its export and its import into a feature tree.
#pragma once

#include "MicroStation/File/ftm.h"
#include "qvList/qvList.h"
#include "MicroStation/Features/tree/feature.h"
#include "host/text/HostStrings.h"
#include "host/xml/XmlDom.h"

extern "C" {

// Writes the table to path (saved, reloaded, checksummed and saved again through the host's
// replace-whole save). False for a missing entry or path, or when either save fails; a failure
// is reported.
bool dictXml_exportTable(FeatureTableEntry* entry, WCharCP path, WCharCP company);
// The node's XML text as the host's document gives it; false (text emptied) for a null node or
// text, or when the host gives no text.
bool dictXml_getXmlText(XmlNodeRef node, WString* text);
// The CRC-32 of an element's XML text as UTF-16LE code units; false when it has none.
bool dictXml_checksum(XmlNodeRef element, uint32_t* crc);
// Reads an XML dictionary and pastes its nodes into destination at the record with the given id.
// 0 when nodes were pasted; DICTXML_IMPORT_Nothing when the walk's last step added no node (an
// empty table, a last folder without node or children, a rejected last row): nothing is pasted;
// 0x8000 for a file that is no XML, or without header or feature table (each reported).
#define DICTXML_IMPORT_Nothing 1
[[nodiscard]] int dictXml_importFileInto(QVLIB_SYMBOLOGYFEATURE* destination, int position, WCharCP path);

// Writes each loaded table of the list to "<name>.xml" in the folder of folderOrPath (without
// one, the _QUORVEX_DICT_DIR folder) and clears its modified mark; a table without data is
// reported and skipped. Needs a logged-in user who may edit feature tables. Always true.
bool dictXml_exportTablesToFolder(QVLIB_LINKEDLISTNODE* tables, WCharCP folderOrPath);
// Key-in: exports the loaded tables (one table to a chosen file, several to a chosen folder).
void dictXml_exportLoadedTables(WCharCP unparsed);
// Key-in: imports a chosen XML dictionary into the editor's current table at its selection.
void dictXml_importFile(WCharCP unparsed);
// The path of the XML dictionary imported last (empty before one).
WCharCP dictXml_getLastImported(void);

}  // extern "C"
