// qvXMLTools: database rows read from XML row elements, the XML/database type maps, and
// key/value lists written as and read from the attributes of Report/Rows.
//
// Row descriptors belong to the database layer's heap (qvDBWin_allocateSQLDW and
// qvDBWin_freeSQLDADescriptorW), so a row filled here can be freed by either module. Key/value
// lists live on the host heap.
#include "qvXML/qvXMLTools.h"

#include <cstdlib>
#include <string>

#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"
#include "qvXML/qvXMLDomElement.h"

namespace {

using qv::kError;
constexpr int kNumberChars = 64;
constexpr WChar kRowsPath[] = u"/Report/Rows";

using qvText::guarded;

// Database column types by attribute value type, and the other way; unlisted types map to 1.
struct TypePair {
  int from, to;
};
constexpr TypePair kDBTypeByXmlType[] = {{3, 4}, {4, 4}, {6, 4}, {8, 4}, {9, 4}, {5, 2}, {7, 3}};
constexpr TypePair kXmlTypeByDBType[] = {{1, 2}, {2, 5}, {3, 7}, {4, 3}, {6, 6}};

template <size_t N>
int mapType(const TypePair (&table)[N], int type) {
  for (const TypePair& p : table)
    if (p.from == type) return p.to;
  return 1;
}

// Grows a host-heap array by one entry; false (the array as it was) when the heap refuses.
template <typename T>
bool growByOne(T*& array, int64_t count) {
  auto* grown = static_cast<T*>(dlmSystem_mdlRealloc(array, static_cast<size_t>(count + 1) * sizeof(T)));
  if (!grown) return false;
  array = grown;
  return true;
}

int addValue(QVLIB_XMLKeyValues* list, const char* key, WCharCP value) {
  if (!list || !key || !value) return kError;
  if (qvXMLTools_addKeyValueCore(list, key) != 0) return kError;
  WCharP copy = dlmSystem_wcsdup(value);
  if (!copy) {
    // The pair goes again, so the list keeps only complete pairs.
    dlmSystem_mdlFree(list->keys[--list->count]);
    return kError;
  }
  list->values[list->count - 1] = copy;
  return 0;
}

template <typename T>
int addNumber(QVLIB_XMLKeyValues* list, const char* key, WCharCP format, T value) {
  WChar text[kNumberChars];
  qvTChar_snprintf(text, kNumberChars - 1, format, value);
  return addValue(list, key, text);
}

// The template column called exactly name; -1 when none.
int templateColumn(const MS_sqlda* templateDescriptor, std::u16string_view name) {
  for (int j = 0; j < templateDescriptor->numColumns; ++j)
    if (templateDescriptor->name && templateDescriptor->name[j] && name == templateDescriptor->name[j]) return j;
  return -1;
}

// Fills the columns of descriptor named by the child elements of row; true when one was filled.
bool fillColumns(MS_sqlda* descriptor, const MS_sqlda* templateDescriptor, XmlNodeRef row) {
  XmlNodeListRef children = nullptr;
  if (mdlXMLDomNode_getChildNodes(&children, row) != 0) return false;
  bool filled = false;
  XmlNodeRef child = nullptr;
  for (int status = mdlXMLDomNodeList_getFirstChild(&child, children); status == 0 && child;
       status = mdlXMLDomNodeList_getNextChild(&child, children)) {
    int length = 0;
    if (mdlXMLDomNode_getType(child) == XMLNODE_Element && mdlXMLDomNode_getName(child, nullptr, &length) == 0) {
      std::u16string name(static_cast<size_t>(length) + 1, u'\0');
      mdlXMLDomNode_getName(child, name.data(), &length);
      name.resize(static_cast<size_t>(length));
      int j = templateColumn(templateDescriptor, name);
      if (j >= 0) {
        WCharP text = nullptr;
        qvXMLDomElement_getValueMSWCharP(&text, child);
        // A column named twice keeps the last element's value.
        std::free(descriptor->name[j]);
        std::free(descriptor->value[j]);
        descriptor->name[j] = rt_wcsdup(name.c_str());
        descriptor->value[j] = text ? rt_wcsdup(text) : nullptr;
        descriptor->type[j] = templateDescriptor->type ? templateDescriptor->type[j] : 0;
        dlmSystem_mdlFree(text);
        filled = true;
      }
    }
    mdlXMLDomNode_free(child);
  }
  mdlXMLDomNodeList_free(children);
  return filled;
}

// The attribute's name and value at index as wide text; false when either cannot be read.
bool attributeAt(XmlNodeRef element, int index, std::u16string& name, std::u16string& value) {
  int nameLength = 0, valueLength = 0;
  if (mdlXMLDomElement_getAttributeAt(element, index, nullptr, &nameLength, nullptr, &valueLength) != 0) return false;
  name.assign(static_cast<size_t>(nameLength) + 1, u'\0');
  value.assign(static_cast<size_t>(valueLength) + 1, u'\0');
  if (mdlXMLDomElement_getAttributeAt(element, index, name.data(), &nameLength, value.data(), &valueLength) != 0)
    return false;
  name.resize(static_cast<size_t>(nameLength));
  value.resize(static_cast<size_t>(valueLength));
  return true;
}

// The pairs of the document's Report/Rows element appended to list.
int readRows(QVLIB_XMLKeyValues* list, XmlDomRef dom) {
  XmlNodeRef rows = nullptr;
  if (mdlXMLDom_selectSingleNode(&rows, dom, kRowsPath) != 0) return 0;
  int count = 0, status = 0;
  mdlXMLDomElement_getAttributeCount(rows, &count);
  for (int i = 0; i < count && status == 0; ++i) {
    std::u16string name, value;
    if (!attributeAt(rows, i, name, value)) continue;
    status = qvXMLTools_addKeyValueWcsString(list, hostText::toLocale(name).c_str(), value.c_str());
  }
  mdlXMLDomNode_free(rows);
  return status;
}

// Builds Report/Rows with every complete pair in dom; 32768 when an element or attribute is
// refused (a key that is not an XML name).
int buildRows(const QVLIB_XMLKeyValues* list, XmlDomRef dom) {
  XmlNodeRef report = nullptr, rows = nullptr;
  int status = mdlXMLDom_createElement(&report, dom, u"Report");
  if (status == 0) status = mdlXMLDom_setRootElement(dom, report);
  if (status == 0) status = mdlXMLDom_createElement(&rows, dom, u"Rows");
  if (status == 0) status = mdlXMLDomElement_appendChild(report, rows);
  for (int64_t i = 0; status == 0 && i < list->count; ++i)
    if (list->keys[i] && list->values[i])
      status = mdlXMLDomElement_addAttribute(rows, list->keys[i], list->types[i], list->values[i]);
  mdlXMLDomNode_free(rows);
  mdlXMLDomNode_free(report);
  return status == 0 ? 0 : kError;
}

}  // namespace

extern "C" {

// --- rows -----------------------------------------------------------------------------------------

QV_EXPORT int qvXMLTools_allocateSQLDataT(MS_sqlda* descriptor) {
  if (!descriptor || descriptor->numColumns < 1) return kError;
  return qvDBWin_allocateSQLDW(descriptor) ? 0 : kError;
}

QV_EXPORT int qvXMLTools_fillSQLDataFromNode(MS_sqlda* descriptor, const MS_sqlda* templateDescriptor, XmlNodeRef* current,
                                   XmlNodeListRef rows) {
  if (!descriptor || !templateDescriptor || !current || !*current || !rows) return 1;
  descriptor->numColumns = templateDescriptor->numColumns;
  if (qvXMLTools_allocateSQLDataT(descriptor) != 0) {
    descriptor->numColumns = 0;
    return 1;
  }
  bool filled = guarded(false, [&] { return fillColumns(descriptor, templateDescriptor, *current); });
  mdlXMLDomNode_free(*current);
  *current = nullptr;
  XmlNodeRef next = nullptr;
  if (mdlXMLDomNodeList_getNextChild(&next, rows) == 0) *current = next;
  return filled ? 0 : 1;
}

QV_EXPORT int qvXMLTools_freeSQLDataT(MS_sqlda* descriptor) {
  if (!descriptor) return kError;
  qvDBWin_freeSQLDADescriptorW(descriptor);
  return 0;
}

QV_EXPORT int qvXMLTools_getDBTypeFromXmlType(int xmlType) { return mapType(kDBTypeByXmlType, xmlType); }

QV_EXPORT int qvXMLTools_getXmlTypeFromDBType(int dbType) { return mapType(kXmlTypeByDBType, dbType); }

// --- key/value lists --------------------------------------------------------------------------------

QV_EXPORT int qvXMLTools_initKeyValues(QVLIB_XMLKeyValues* list) {
  if (!list) return kError;
  *list = QVLIB_XMLKeyValues{};
  return 0;
}

QV_EXPORT int qvXMLTools_addKeyValueCore(QVLIB_XMLKeyValues* list, const char* key) {
  if (!list || !key) return kError;
  WCharP wideKey = guarded<WCharP>(nullptr, [&] { return dlmSystem_wcsdup(hostText::fromLocale(key).c_str()); });
  if (!wideKey || !growByOne(list->types, list->count) || !growByOne(list->keys, list->count) ||
      !growByOne(list->values, list->count)) {
    dlmSystem_mdlFree(wideKey);
    return kError;
  }
  list->types[list->count] = XMLVALUE_WideString;
  list->keys[list->count] = wideKey;
  list->values[list->count] = nullptr;
  ++list->count;
  return 0;
}

QV_EXPORT int qvXMLTools_addKeyValueWcsString(QVLIB_XMLKeyValues* list, const char* key, WCharCP value) {
  return addValue(list, key, value);
}

QV_EXPORT int qvXMLTools_addKeyValueQVTCharString(QVLIB_XMLKeyValues* list, const char* key, WCharCP value) {
  return addValue(list, key, value);
}

QV_EXPORT int qvXMLTools_addKeyValueMbsString(QVLIB_XMLKeyValues* list, const char* key, const char* value) {
  if (!value) return kError;
  return guarded(kError, [&] { return addValue(list, key, hostText::fromLocale(value).c_str()); });
}

QV_EXPORT int qvXMLTools_addKeyValueInt32(QVLIB_XMLKeyValues* list, const char* key, int32_t value) {
  return addNumber(list, key, u"%d", value);
}

QV_EXPORT int qvXMLTools_addKeyValueInt64(QVLIB_XMLKeyValues* list, const char* key, int64_t value) {
  return addNumber(list, key, u"%lld", static_cast<long long>(value));
}

QV_EXPORT int qvXMLTools_addKeyValueDouble(QVLIB_XMLKeyValues* list, const char* key, double value) {
  return addNumber(list, key, u"%.5lf", value);
}

QV_EXPORT int qvXMLTools_destroyKeyValues(QVLIB_XMLKeyValues* list) {
  if (!list) return kError;
  for (int64_t i = 0; i < list->count; ++i) {
    if (list->keys) dlmSystem_mdlFree(list->keys[i]);
    if (list->values) dlmSystem_mdlFree(list->values[i]);
  }
  dlmSystem_mdlFree(list->types);
  dlmSystem_mdlFree(list->keys);
  dlmSystem_mdlFree(list->values);
  *list = QVLIB_XMLKeyValues{};
  return 0;
}

QV_EXPORT int qvXMLTools_exportKeyValueList(const QVLIB_XMLKeyValues* list, WCharCP path) {
  if (!list || !path || !*path) return kError;
  XmlDomRef dom = nullptr;
  if (mdlXMLDom_create(&dom) != 0) return kError;
  int status = guarded(kError, [&] { return buildRows(list, dom); });
  // A pair that cannot be written fails the export before any file is touched.
  if (status == 0) status = mdlXMLDom_save(dom, XMLDOM_TARGET_File, path, nullptr, nullptr, u"UTF-8", false, true, true);
  mdlXMLDom_free(dom);
  return status;
}

QV_EXPORT int qvXMLTools_importKeyValueList(QVLIB_XMLKeyValues* list, WCharCP path) {
  if (!list || !path || !*path) return kError;
  XmlDomRef dom = nullptr;
  if (mdlXMLDom_create(&dom) != 0) return kError;
  int status = mdlXMLDom_load(dom, XMLDOM_SOURCE_File, path);
  if (status == 0) status = guarded(kError, [&] { return readRows(list, dom); });
  mdlXMLDom_free(dom);
  return status;
}

}  // extern "C"
