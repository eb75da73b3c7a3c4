// fileDictXml: the XML dictionary: one feature table as an XML document (a header, the nodes
// nested as elements with the 14 row values, a structured copy of the extra information, and a
// CRC-32 of the document text), its export and its import into a feature tree.
#pragma once

#include "MicroStation/FTE/ftm.h"
#include "MicroStation/Features/feature.h"
#include "host/xml/XmlDom.h"

extern "C" {

// Writes the table to path (saved, reloaded, checksummed and saved again through the host's
// replace-whole save). False for a missing entry or path, or when either save fails; a failure
// is reported.
bool dictXml_exportTable(FeatureTableEntry* entry, WCharCP path, WCharCP company);
// The CRC-32 of an element's XML text as UTF-16LE code units; false when it has none.
bool dictXml_checksum(XmlNodeRef element, uint32_t* crc);
// Reads an XML dictionary and pastes its nodes into destination at the record with the given id.
// 0 when the file was read (also when it held no node); 0x8000 for a file that is no XML, or
// without header or feature table (each reported).
int dictXml_importFileInto(QVLIB_SYMBOLOGYFEATURE* destination, int position, WCharCP path);

}  // extern "C"
