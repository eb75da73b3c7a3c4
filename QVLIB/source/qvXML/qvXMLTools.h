// qvXMLTools: database rows from XML row elements, the type maps between XML attribute values
// and database columns, and key/value lists kept as the attributes of one XML element.
//
// Rows: one element per row, whose child elements are named after the columns and hold the
// values as text; qvXMLTools_fillSQLDataFromNode fills an MS_sqlda (qvDB/qvDBWin.h) from one of
// them. Descriptors filled here use the database layer's heap and are freed with
// qvXMLTools_freeSQLDataT (or the database layer's own free function).
//
// Key/value lists: an ordered list of pairs on the host heap, each key and value its own string.
// The file form is the only form both ways: UTF-8, document element "Report", one child "Rows"
// that carries every pair with a key and a value as an attribute, in list order:
//   <Report><Rows Key1="value" Key2="value"/></Report>
// qvXMLTools_importKeyValueList reads the attributes of Report/Rows, so an exported list reads
// back as it was.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"
#include "host/xml/XmlDom.h"
#include "qvDB/qvDBWin.h"

// A list of key/value pairs; initialise with qvXMLTools_initKeyValues, release with
// qvXMLTools_destroyKeyValues.
typedef struct QVLIB_XMLKeyValues {
  int64_t count;   // number of pairs
  int32_t* types;  // the attribute value type of each pair: always XMLVALUE_WideString
  WCharP* keys;    // the attribute names
  WCharP* values;  // the values as text (null for a pair whose value could not be stored)
} QVLIB_XMLKeyValues;

extern "C" {

// --- rows -----------------------------------------------------------------------------------------
// Allocates the seven per-column arrays (zeroed) for the descriptor's column count. 0; 32768 for
// a null descriptor, a count below 1 or a failed allocation.
int qvXMLTools_allocateSQLDataT(MS_sqlda* descriptor);
// Fills descriptor (zeroed or freed before) from the row node *current: it gets the template's
// column count and new arrays, and for each child element named exactly as a template column
// the column's name, its text (null for an empty text) and the template's type. Then *current
// is released and advanced to the next node of rows (null after the last). 0 when at least one
// column was filled, else 1 (also for a null argument).
int qvXMLTools_fillSQLDataFromNode(MS_sqlda* descriptor, const MS_sqlda* templateDescriptor, XmlNodeRef* current,
                                   XmlNodeListRef rows);
// Frees every name and value and the arrays, and zeroes the descriptor. 0; 32768 for null.
int qvXMLTools_freeSQLDataT(MS_sqlda* descriptor);
// Attribute value type -> database column type: 3, 4, 6, 8, 9 give 4; 5 gives 2; 7 gives 3;
// others 1.
int qvXMLTools_getDBTypeFromXmlType(int xmlType);
// Database column type -> attribute value type: 1 gives 2; 2 gives 5; 3 gives 7; 4 gives 3;
// 6 gives 6; others 1.
int qvXMLTools_getXmlTypeFromDBType(int dbType);

// --- key/value lists --------------------------------------------------------------------------------
int qvXMLTools_initKeyValues(QVLIB_XMLKeyValues* list);
// Appends a pair with the key (8-bit text of the current locale) and a value of wide text, of
// 8-bit text, or a number as "%d", "%lld" or "%.5lf". 0; 32768 for a null argument or when the
// pair cannot be stored (the list then keeps its earlier pairs).
int qvXMLTools_addKeyValueWcsString(QVLIB_XMLKeyValues* list, const char* key, WCharCP value);
int qvXMLTools_addKeyValueQVTCharString(QVLIB_XMLKeyValues* list, const char* key, WCharCP value);
int qvXMLTools_addKeyValueMbsString(QVLIB_XMLKeyValues* list, const char* key, const char* value);
int qvXMLTools_addKeyValueInt32(QVLIB_XMLKeyValues* list, const char* key, int32_t value);
int qvXMLTools_addKeyValueInt64(QVLIB_XMLKeyValues* list, const char* key, int64_t value);
int qvXMLTools_addKeyValueDouble(QVLIB_XMLKeyValues* list, const char* key, double value);
// Appends a pair with the key and no value yet; 0, or 32768.
int qvXMLTools_addKeyValueCore(QVLIB_XMLKeyValues* list, const char* key);
// Frees every key and value and the arrays; the list must be initialised again before reuse.
int qvXMLTools_destroyKeyValues(QVLIB_XMLKeyValues* list);
// Writes the list to path in the file form above (a file written before is replaced whole). The
// host's save status; 32768 for a null list or an empty path, or when a key is not an XML name
// (nothing is written then).
int qvXMLTools_exportKeyValueList(const QVLIB_XMLKeyValues* list, WCharCP path);
// Appends the pairs of the file's Report/Rows element. 0 (also for a file without that element);
// the host's load status; 32768 for a null list or an empty path or when a pair cannot be stored.
int qvXMLTools_importKeyValueList(QVLIB_XMLKeyValues* list, WCharCP path);

}  // extern "C"
