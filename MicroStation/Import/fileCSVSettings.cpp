// fileCSVSettings: the exchange settings file "CSV_Import_Settings": the import settings' labels,
// counts and column arrays as attributes of one root element and one "Column" element per
// column. Load and save run from one table of attributes, in the file's order.
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/importTexts.h"
#include "host/xml/XmlDom.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;

namespace {

// Loads and saves the import dialog's settings in the global gSettings through an XML file. One
// table, kRoot, gives the name, value type and storage of every root attribute, and a second,
// kColumns, does the same for the per-column arrays, so reading and writing stay in step. Loading
// must handle the root attributes before the columns, because the column count is itself one of
// them. An attribute that cannot be read leaves the present setting as it is.
enum Kind { kText, kReal, kInt };
// The kind must match the member behind field, because loading casts the untyped pointer to char,
// double or int32_t by kind alone.
struct Attribute {
  WCharCP name;
  Kind kind;
  size_t maxRead;  // characters kept of a text on load
  void* (*field)();
  size_t size;
};

auto& import() { return gSettings.dialog.importDialog; }

// Expands to two initialisers, the getter and the member's size, so it fills the last two members
// of an Attribute together.
#define QV_FIELD(member) [] { return static_cast<void*>(&import().member); }, sizeof(import().member)
const Attribute kRoot[] = {
    {T::kAttrSeparator, kText, 254, QV_FIELD(cSeparatorA)},
    {T::kAttrCommentSymbol, kText, 31, QV_FIELD(cCommentSymbolsA)},
    {T::kAttrSkipLines, kReal, 0, QV_FIELD(dSkipLines)},
    {T::kAttrNumColumns, kReal, 0, QV_FIELD(dNumColumns)},
    {T::kAttrPreviewLines, kReal, 0, QV_FIELD(dPreviewLines)},
    {T::kAttrSkipChars, kText, 31, QV_FIELD(cSkipCharsA)},
    {T::kAttrTextQualifier, kText, 31, QV_FIELD(cTextQualifierA)},
    {T::kAttrWildcardLevel, kInt, 0, QV_FIELD(wildcardLevel)},
    {T::kAttrCodePage, kText, 127, QV_FIELD(cCharEncodingA)},
    {T::kAttrWindowWidth, kInt, 0, QV_FIELD(dialog.importCSV.iLastWinWidth)},
    {T::kAttrWindowHeight, kInt, 0, QV_FIELD(dialog.importCSV.iLastWinHeight)},
};
#undef QV_FIELD

// The getter returns the array's first element; the caller indexes it and must stay below
// columnCount().
struct ColumnArray {
  WCharCP name;
  int32_t* (*array)();
};
const ColumnArray kColumns[] = {
    {T::kAttrFieldTypes, [] { return &import().iFieldTypesA[0]; }},
    {T::kAttrColumnWidths, [] { return &import().iColWidthsA[0]; }},
    {T::kAttrColumnIndex, [] { return &import().iColumnIndexA[0]; }},
};

int columnCount() {
  const double n = import().dNumColumns;
  // Written as a negated comparison so that NaN also gives 0. The upper limit is tested before the
  // conversion, which keeps a huge value from overflowing int; 2.7 becomes 2.
  if (!(n > 0)) return 0;
  return n >= FILECSV_MAX_COLUMNS ? FILECSV_MAX_COLUMNS : int(n);
}

// Frees the handles on every way out of the load and save functions, the root node before its
// document.
struct Dom {
  XmlDomRef dom = nullptr;
  XmlNodeRef root = nullptr;
  ~Dom() {
    if (root) mdlXMLDomNode_free(root);
    if (dom) mdlXMLDom_free(dom);
  }
};

}  // namespace

extern "C" {

QV_EXPORT int fileCSV_readSettingsFile(WCharCP path) {
  if (!path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    Dom d;
    if (mdlXMLDom_create(&d.dom) != 0 || mdlXMLDom_load(d.dom, XMLDOM_SOURCE_File, path) != 0 ||
        mdlXMLDom_getRootNode(&d.root, d.dom) != 0)
      return kError;
    WChar name[64] = {};
    int length = 63;
    // A file with another root name is refused here, before any setting has been changed.
    if (mdlXMLDomNode_getName(d.root, name, &length) != 0 || std::u16string_view(name) != T::kSettingsRoot) return kError;
    for (Attribute const& a : kRoot) {
      if (a.kind == kText) {
        // One character more than maxRead, for the terminator.
        std::string value(a.maxRead + 1, '\0');
        if (mdlXMLDomElement_getAttributeExt(d.root, a.name, XMLVALUE_CharString, value.data(), int(value.size()), true) ==
            0) {
          char* out = static_cast<char*>(a.field());
          // Clearing the whole member and copying at most size - 1 characters keeps the text
          // terminated and leaves no tail of a longer old value.
          std::memset(out, 0, a.size);
          std::strncpy(out, value.c_str(), a.size - 1);
        }
      } else if (a.kind == kReal) {
        double v = 0;
        int size = sizeof v;
        if (mdlXMLDomElement_getAttribute(d.root, a.name, XMLVALUE_Double, &v, &size) == 0)
          *static_cast<double*>(a.field()) = v;
      } else {
        int32_t v = 0;
        int size = sizeof v;
        if (mdlXMLDomElement_getAttribute(d.root, a.name, XMLVALUE_Int32, &v, &size) == 0)
          *static_cast<int32_t*>(a.field()) = v;
      }
    }
    XmlNodeListRef list = nullptr;
    if (mdlXMLDomNode_getChildNodes(&list, d.root) == 0) {
      // Uses the column count the loop above has just loaded, capped at the arrays' size.
      const int wanted = columnCount();
      int filled = 0;
      XmlNodeRef child = nullptr;
      for (int s = mdlXMLDomNodeList_getFirstChild(&child, list); s == 0 && filled < wanted;
           s = mdlXMLDomNodeList_getNextChild(&child, list)) {
        WChar childName[32] = {};
        int n = 31;
        // Other nodes, such as text or comments between the elements, are passed over without
        // using up a column index.
        const bool column = mdlXMLDomNode_getType(child) == XMLNODE_Element &&
                            mdlXMLDomNode_getName(child, childName, &n) == 0 &&
                            std::u16string_view(childName) == T::kSettingsColumn;
        if (column) {
          for (ColumnArray const& c : kColumns) {
            int32_t v = 0;
            int size = sizeof v;
            if (mdlXMLDomElement_getAttribute(child, c.name, XMLVALUE_Int32, &v, &size) == 0) c.array()[filled] = v;
          }
          // Advances even if an attribute was missing, so later columns keep their own index and
          // the gap keeps its old value.
          ++filled;
        }
        mdlXMLDomNode_free(child);
        child = nullptr;
      }
      // Reaching the wanted count leaves one fetched but unused node: with 2 wanted and 3 present,
      // the third is freed here.
      if (child) mdlXMLDomNode_free(child);
      mdlXMLDomNodeList_free(list);
    }
    return 0;
  });
}

QV_EXPORT int fileCSV_writeSettingsFile(WCharCP path) {
  if (!path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    Dom d;
    if (mdlXMLDom_create(&d.dom) != 0 || mdlXMLDom_createElement(&d.root, d.dom, T::kSettingsRoot) != 0 ||
        mdlXMLDom_setRootElement(d.dom, d.root) != 0)
      return kError;
    for (Attribute const& a : kRoot) {
      const int type = a.kind == kText ? XMLVALUE_CharString : a.kind == kReal ? XMLVALUE_Double : XMLVALUE_Int32;
      if (mdlXMLDomElement_addAttribute(d.root, a.name, type, a.field()) != 0) return kError;
    }
    for (int i = 0; i < columnCount(); ++i) {
      XmlNodeRef column = nullptr;
      if (mdlXMLDom_createElement(&column, d.dom, T::kSettingsColumn) != 0) return kError;
      bool ok = true;
      for (ColumnArray const& c : kColumns)
        ok = ok && mdlXMLDomElement_addAttribute(column, c.name, XMLVALUE_Int32, &c.array()[i]) == 0;
      ok = ok && mdlXMLDomElement_appendChild(d.root, column) == 0;
      // The local handle is released whether or not the append worked, so the error return below
      // leaks nothing.
      mdlXMLDomNode_free(column);
      if (!ok) return kError;
    }
    return mdlXMLDom_save(d.dom, XMLDOM_TARGET_File, path, nullptr, nullptr, T::kUtf8, false, true, true) == 0 ? 0
                                                                                                             : kError;
  });
}

}  // extern "C"
