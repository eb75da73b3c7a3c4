// mainSettingsXml: the settings file "Quorvex.xml", the persistent form of gSettings.
//
// Owns finding the file, writing gSettings into it and reading it back. The layout comes from the
// settings table (mainSettingsTable.h): the elements in document order (QV_SETTINGS_ELEMENTS),
// each member's element, attribute name, value form, io flags and read limit. The root ECSchema
// carries three fixed attributes; its last child CRCchecksum holds the CRC-32 ("%u") of the
// root's XML text without that element, over its first 25,000 characters taken as UTF-16LE
// bytes, so the loader can tell a damaged or hand-edited file and load nothing from it.
//
// The writer serialises the whole file into one buffer in the host's fixed serialisation of a
// saved document, the CRC taken over the root's XML text as the host gives it after a load, and
// saves once: a temporary file in the folder renamed over the file, so a failed save leaves the
// earlier file and returns false. A file that holds exactly those bytes already is left alone
// (no write, no flush to disk). The reader finds the elements it takes in one walk over the
// document: a file in the writer's own form (settingsXml::isWriterForm) straight from its bytes,
// any other through the host's XML DOM, with the same result. The file never holds a password
// verifier: PasswordHash and
// DummyPassword are written empty and never read.
//
// Everything runs on the host's application thread; the two formatters keep static buffers.
#pragma once

#include <string_view>

#include "MicroStation/Common/mainSettings.h"
#include "host/text/HostTypes.h"
#include "host/xml/XmlDom.h"

// Characters of the root's XML text the CRC covers.
enum { SETTINGSXML_CRC_CHARS = 25000 };

extern "C" {

// Fills path (256 wide characters) with the full path of the settings file and creates its
// folder: $(QUORVEX_SETTINGS_DIR), by default "$(QUORVEX_CLIENT_DIR)/Settings Files" plus
// "/<platform>/<workspace>/" when QUORVEX_CURRENT_PLATFORM is defined. 0, or 0x8000 when
// QUORVEX_CLIENT_DIR is undefined, the folder cannot be expanded or created, or path is null.
int main_locateSettingsXmlFile(WCharP path);

// Writes gSettings to the file at path. True when the file was saved or held those bytes already;
// false (the earlier file untouched) when it could not be built or saved.
bool main_writeSettingsXml(WCharCP path);

// Reads the file at path into gSettings. False with gSettings untouched when the file cannot be
// loaded as XML or its CRC does not match (the mismatch box is shown); a file without CRC shows
// the missing-values box and is loaded. Otherwise true exactly when the last value of the format
// (iLastTabPage of Admin) was read. After the read iUserCellSize of the drafting cell chooser is
// at least 32.
bool main_readSettingsXml(WCharCP path);

// The CRC of a loaded document's root as the settings file stores it; 0 with *crc, 32768 when
// the document has no root or the text cannot be had.
int settingsXml_rootCrc(XmlDomRef dom, uint32_t* crc);

// Reads one attribute of element node into destination: type is the host value type (1 8-bit
// text, 2 wide text, 3 int, 4 unsigned, 5 double, 6 bool, 7 20 bytes, 8 int64, 9 8 bytes); size
// the destination's size (bytes, characters for wide text; a longer text is cut), 0 for the
// type's natural size (false for texts). True when the attribute was read.
bool settingsXml_getTypedAttribute(XmlNodeRef node, int type, const char* name, void* destination, int size);
// The same for the attribute name followed by "_%d" with index (no suffix when index < 0).
bool settingsXml_getIndexedTypedAttribute(XmlNodeRef node, int type, const char* name, int index,
                                          void* destination, int size);
// Adds the attribute name (with "_%d" and index when index >= 0) of the given type. The host's
// status; 0x8000 for a null element, name or value.
int settingsXml_addIndexedAttribute(XmlNodeRef element, int type, const char* name, int index, const void* value);

// "%d,%d" and "%f,%f,%f" in static buffers, valid until the next call of the same formatter.
WCharCP settingsXml_formatIntPair(MainSettingsPair pair);
WCharCP settingsXml_formatPoint3d(DPoint3d const* point);
// A pair from "x,y" (x alone gives (x, 0)); a point from "x,y,z" (missing numbers are 0).
MainSettingsPair settingsXml_parseIntPair(WCharCP text);
DPoint3d* settingsXml_parsePoint3d(DPoint3d* point, WCharCP text);

}  // extern "C"

namespace settingsXml {
// Whether bytes are laid out exactly as the writer writes a file (declaration, indentation, ASCII
// names, attribute values with the writer's references only, valid UTF-8): such a file is read
// without a host DOM. Its check and values are then read as the DOM would give them.
QV_EXPORT bool isWriterForm(std::string_view bytes);
}  // namespace settingsXml
