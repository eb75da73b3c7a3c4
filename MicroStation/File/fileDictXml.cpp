// fileDictXml: the XML dictionary export and import (see fileDictXml.h).
#include "MicroStation/File/fileDictXml.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictInternal.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMathChecksum.h"
#include "qvStatus/qvStatus.h"

namespace X = fileDictXmlText;
namespace T = fileDictText;

namespace {

using qv::kError;

// Owns a node handle.
struct Node {
  XmlNodeRef ref = nullptr;
  Node() = default;
  explicit Node(XmlNodeRef r) : ref(r) {}
  Node(const Node&) = delete;
  ~Node() { mdlXMLDomNode_free(ref); }
};

std::u16string wide(const std::string& text) { return fileDict::decode(text, std::string()); }

XmlNodeRef addElement(XmlDomRef dom, XmlNodeRef parent, const char16_t* name) {
  XmlNodeRef e = nullptr;
  if (mdlXMLDom_createElement(&e, dom, name)) throw std::bad_alloc();
  if (parent) mdlXMLDomElement_appendChild(parent, e);
  return e;
}

void addValue(XmlDomRef dom, XmlNodeRef parent, const char16_t* name, const std::string& value) {
  Node e(addElement(dom, parent, name));
  std::u16string w = wide(value);
  mdlXMLDomElement_setValue(e.ref, XMLVALUE_WideString, w.c_str());
}

void addAttribute(XmlNodeRef element, const char16_t* name, const std::string& value) {
  std::u16string w = wide(value);
  mdlXMLDomElement_addAttribute(element, name, XMLVALUE_WideString, w.c_str());
}

std::string cut(const char* text, size_t size) { return fileDict::fixedText(text, size); }

// The structured copy of the extra information: the same members as the Extra_Info column.
void writeExtraInfo(XmlDomRef dom, XmlNodeRef feature, const QVLIB_SYMBOLOGYFEATURE* r) {
  FtmExtraInfo x;
  ftmIO_collectExtraInfo(r->options, x);
  Node extra(addElement(dom, feature, X::kExtra));
  auto leaves = [&](XmlNodeRef parent, const std::vector<std::pair<std::string, std::string>>& members) {
    for (const auto& [key, value] : members) addValue(dom, parent, rt::fromUtf8(key).c_str(), value);
  };
  Node range(addElement(dom, extra.ref, X::kExtraRange));
  leaves(range.ref, x.range);
  addValue(dom, range.ref, u"regex", std::to_string(x.rangeRegex));
  Node properties(addElement(dom, extra.ref, X::kExtraProperties));
  leaves(properties.ref, x.props);
  if (x.customKeyinOrder >= 0) {
    Node order(addElement(dom, extra.ref, X::kExtraKeyinOrder));
    addValue(dom, order.ref, u"cko", std::to_string(x.customKeyinOrder));
  }
  if (x.tagsOn) {
    Node tags(addElement(dom, extra.ref, X::kExtraTags));
    leaves(tags.ref, x.tags);
    addValue(dom, tags.ref, u"regex", std::to_string(x.tagRegex));
  }
}

// A feature whose key-in script does not fit its row stops the export.
struct ScriptTooLong {
  const QVLIB_SYMBOLOGYFEATURE* record;
};

void writeNode(XmlDomRef dom, XmlNodeRef parent, QVLIB_SYMBOLOGYFEATURE* r) {
  bool root = !r->parent;
  Node e(addElement(dom, nullptr, root ? X::kTable : feature_isGroup(r) ? X::kFolder : X::kFeature));
  std::vector<std::string> columns;
  int kind = r->flags & FEATURE_FLAG_Flagged ? FTMIO_ROW_None : ftmIO_buildRow(r, columns);
  if (kind < 0) throw ScriptTooLong{r};
  if (kind != FTMIO_ROW_None) {
    if (feature_isGroup(r)) {
      for (int c = 0; c < 6; ++c) addAttribute(e.ref, rt::fromUtf8(T::kColumns[c]).c_str(), columns[size_t(c)]);
    } else if (r->options.featureType == FEATURE_TYPE_Separator) {
      for (int c = 3; c < 6; ++c) addValue(dom, e.ref, rt::fromUtf8(T::kColumns[c]).c_str(), columns[size_t(c)]);
    } else {
      for (int c = 0; c < FDICT_COLUMNS; ++c) {
        if (c == 10) writeExtraInfo(dom, e.ref, r);
        addValue(dom, e.ref, rt::fromUtf8(T::kColumns[c]).c_str(), columns[size_t(c)]);
      }
    }
  }
  for (QVLIB_SYMBOLOGYFEATURE* child = r->firstChild; child; child = child->next) writeNode(dom, e.ref, child);
  mdlXMLDomElement_appendChild(parent, e.ref);
}

bool save(XmlDomRef dom, WCharCP path) {
  return mdlXMLDom_save(dom, XMLDOM_TARGET_File, path, nullptr, nullptr, u"utf-8", true, true, true) == 0;
}

// Whether the node's name is name, read into a buffer on the stack.
bool isNamed(XmlNodeRef node, std::u16string_view name) {
  char16_t buffer[32];
  int length = 31;
  return mdlXMLDomNode_getName(node, buffer, &length) == 0 && size_t(length) == name.size() &&
         name == std::u16string_view(buffer, size_t(length));
}

// A row's names and values, one after the other in one buffer the import keeps from row to row,
// so that a value costs no string of its own. Each text ends at its first terminator.
class RowTexts {
 public:
  void clear() {
    units_.clear();
    starts_.clear();
  }
  void add(std::u16string_view text) {
    starts_.push_back(units_.size());
    units_.append(text);
    units_.push_back(u'\0');
  }
  // A value reader's whole text (up to an embedded terminator): read once into a buffer on the
  // stack of a typical value's size, and again at its full length only when it was cut. False
  // when the reader fails (nothing is added).
  template <typename Read>
  bool addRead(Read read) {
    constexpr int kFirst = 255;
    char16_t first[kFirst + 1];
    int length = kFirst;
    if (read(first, &length)) return false;
    if (length <= kFirst) {
      add(std::u16string_view(first, std::char_traits<char16_t>::length(first)));
      return true;
    }
    const size_t at = units_.size();
    units_.resize(at + size_t(length) + 1);
    if (read(units_.data() + at, &length)) {
      units_.resize(at);
      return false;
    }
    units_.resize(at + std::char_traits<char16_t>::length(units_.data() + at) + 1);
    starts_.push_back(at);
    return true;
  }
  void dropLast() {
    units_.resize(starts_.back());
    starts_.pop_back();
  }
  size_t size() const { return starts_.size(); }
  char16_t* text(size_t i) { return units_.data() + starts_[i]; }

 private:
  std::u16string units_;
  std::vector<size_t> starts_;
};

// The value readers of a node's text and name.
auto valueReader(XmlNodeRef node) {
  return [node](char16_t* buffer, int* length) {
    return mdlXMLDomElement_getValue(node, XMLVALUE_WideString, buffer, length);
  };
}
auto nameReader(XmlNodeRef node) {
  return [node](char16_t* buffer, int* length) { return mdlXMLDomNode_getName(node, buffer, length); };
}

// An element's whole text.
std::u16string textOf(XmlNodeRef node) {
  RowTexts texts;
  return texts.addRead(valueReader(node)) ? std::u16string(texts.text(0)) : std::u16string();
}

struct Import {
  fileDict::Progress* progress = nullptr;
  int rows = 0;
  QVLIB_SYMBOLOGYFEATURE* root = nullptr;
  fileDict::RowPlacer* placer = nullptr;
  RowTexts texts;  // the row being read: name and value by turns
};

// The node the row in im.texts became; null for a rejected row.
QVLIB_SYMBOLOGYFEATURE* addRow(Import& im) {
  MS_sqlda row{};
  const size_t columns = im.texts.size() / 2;
  if (columns == 0 || fDict_allocSqlData(&row, int(columns))) return nullptr;
  for (size_t i = 0; i < columns; ++i) fDict_setSqlString(&row, im.texts.text(2 * i), im.texts.text(2 * i + 1), int(i));
  // The row is read straight into the node it becomes, which the placer hands over all zero.
  QVLIB_SYMBOLOGYFEATURE* node = im.placer->spare();
  int parentId = 0;
  int status = node ? ftmIO_copyFeatureFromDBCleared(node, &row, &parentId, nullptr, nullptr) : 0;
  fDict_freeSqlData(&row, false);
  if (!node) throw std::bad_alloc();
  if (im.progress) im.progress->step(++im.rows);
  if (status) return nullptr;
  QVLIB_SYMBOLOGYFEATURE* added = im.placer->place(parentId);
  if (!added) throw std::bad_alloc();
  return added;
}

// The walk's steps yield the node they added: a feature its own (null when rejected), a folder
// the last step of its children, or its own node when it has none. The table is imported only
// when the last step yields a node.
QVLIB_SYMBOLOGYFEATURE* readChildren(Import& im, XmlNodeRef element, int depth, bool* any);

QVLIB_SYMBOLOGYFEATURE* readElement(Import& im, XmlNodeRef element, int depth, bool* step) {
  *step = true;
  RowTexts& texts = im.texts;
  texts.clear();
  if (isNamed(element, X::kFolder)) {
    bool complete = true;
    for (int c = 0; c < 6; ++c) {
      std::u16string column = rt::fromUtf8(T::kColumns[c]);
      int size = 0;
      if (mdlXMLDomElement_getAttribute(element, column.c_str(), XMLVALUE_WideString, nullptr, &size)) {
        complete = false;
        break;
      }
      std::u16string value(size_t(size) + 1, u'\0');
      mdlXMLDomElement_getAttribute(element, column.c_str(), XMLVALUE_WideString, value.data(), &size);
      texts.add(column);
      texts.add(std::u16string_view(value.c_str()));
    }
    QVLIB_SYMBOLOGYFEATURE* own = complete ? addRow(im) : nullptr;
    bool children = false;
    QVLIB_SYMBOLOGYFEATURE* last = readChildren(im, element, depth + 1, &children);
    return children ? last : own;
  }
  if (isNamed(element, X::kFeature)) {
    XmlNodeListRef list = nullptr;
    if (mdlXMLDomNode_getChildNodes(&list, element) == 0) {
      XmlNodeRef child = nullptr;
      for (int ok = mdlXMLDomNodeList_getFirstChild(&child, list); ok == 0;
           ok = mdlXMLDomNodeList_getNextChild(&child, list)) {
        Node c(child);
        if (mdlXMLDomNode_getType(c.ref) != XMLNODE_Element) continue;
        // The name first, then the value; a child without a value gives no column.
        if (!texts.addRead(nameReader(c.ref))) texts.add(u"");
        const bool read = texts.addRead(valueReader(c.ref));
        if (read && *texts.text(texts.size() - 1)) continue;
        if (read) texts.dropLast();
        texts.dropLast();
      }
      mdlXMLDomNodeList_free(list);
    }
    return addRow(im);
  }
  *step = false;  // other elements are no step of the walk
  return nullptr;
}

QVLIB_SYMBOLOGYFEATURE* readChildren(Import& im, XmlNodeRef element, int depth, bool* any) {
  *any = false;
  if (depth > 256) return nullptr;  // deeper nesting than any table has
  XmlNodeListRef list = nullptr;
  if (mdlXMLDomNode_getChildNodes(&list, element)) return nullptr;
  XmlNodeRef child = nullptr;
  QVLIB_SYMBOLOGYFEATURE* last = nullptr;
  for (int ok = mdlXMLDomNodeList_getFirstChild(&child, list); ok == 0; ok = mdlXMLDomNodeList_getNextChild(&child, list)) {
    Node c(child);
    if (mdlXMLDomNode_getType(c.ref) != XMLNODE_Element) continue;
    bool step = false;
    QVLIB_SYMBOLOGYFEATURE* node = readElement(im, c.ref, depth, &step);
    if (step) *any = true, last = node;
  }
  mdlXMLDomNodeList_free(list);
  return last;
}

}  // namespace

QV_EXPORT bool dictXml_getXmlText(XmlNodeRef node, WString* text) {
  if (!text) return false;
  text->clear();
  if (!node) return false;
  return rt::guarded(false, [&] {
    // The length first, then a buffer of that length and room for the terminator.
    int length = 0;
    if (mdlXMLDomNode_getXmlText(node, nullptr, &length)) return false;
    std::u16string buffer(size_t(length) + 2, u'\0');
    int size = length + 2;
    if (mdlXMLDomNode_getXmlText(node, buffer.data(), &size)) return false;
    buffer.resize(size_t(std::min(size, length)));
    text->assign(buffer.c_str());
    return true;
  });
}

namespace {

// Where the first terminator stands among count units (count when there is none): blocks are
// tested whole first, so the usual text without one is scanned at the speed of a vector loop.
size_t firstTerminator(const char16_t* units, size_t count) {
  constexpr size_t kBlock = 32;
  size_t at = 0;
  for (; at + kBlock <= count; at += kBlock) {
    bool zero = false;
    for (size_t i = 0; i < kBlock; ++i) zero |= units[at + i] == 0;
    if (zero) break;
  }
  while (at < count && units[at] != 0) ++at;
  return at;
}

// The checksum of the element's XML text: the CRC-32 of its code units as UTF-16LE bytes, up to
// its first terminator, as a copy of the text would end. The text is read in pieces and never
// held whole.
bool checksumOf(XmlNodeRef element, uint32_t* crc) {
  if (!element || !crc) return false;
  return rt::guarded(false, [&] {
    struct Sum {
      uint32_t crc = 0;
      bool ended = false;
    } sum;
    // The code units as UTF-16LE bytes: the machine's own order (checked at compile time).
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the checksum reads code units as little-endian bytes");
    XmlTextSink add = [](void* context, WCharCP units, size_t count) {
      auto& s = *static_cast<Sum*>(context);
      if (s.ended) return;
      if (const size_t n = firstTerminator(units, count); n < count) count = n, s.ended = true;
      s.crc = qvMath_calcCRC32(s.crc, units, count * sizeof(char16_t));
    };
    if (mdlXMLDomNode_readXmlText(element, add, &sum)) return false;
    *crc = sum.crc;
    return true;
  });
}

}  // namespace

QV_EXPORT bool dictXml_checksum(XmlNodeRef element, uint32_t* crc) { return checksumOf(element, crc); }

QV_EXPORT bool dictXml_exportTable(FeatureTableEntry* entry, WCharCP path, WCharCP company) {
  if (!entry || !path || !*path) return false;
  bool reported = false;
  bool ok = rt::guarded(false, [&]() -> bool {
    XmlDomRef dom = nullptr;
    if (mdlXMLDom_create(&dom)) return false;
    struct FreeDom {
      XmlDomRef d;
      ~FreeDom() { mdlXMLDom_free(d); }
    } freeDom{dom};
    {
      Node root(addElement(dom, nullptr, X::kRoot));
      mdlXMLDomElement_addAttribute(root.ref, u"schemaName", XMLVALUE_WideString, X::kSchemaName);
      mdlXMLDomElement_addAttribute(root.ref, u"nameSpacePrefix", XMLVALUE_WideString, u"QZ");
      mdlXMLDomElement_addAttribute(root.ref, u"version", XMLVALUE_WideString, u"1.0");
      mdlXMLDom_setRootElement(dom, root.ref);
      int rows = fileDict::rowCount(entry->root);
      Node header(addElement(dom, root.ref, X::kHeader));
      std::string values[9] = {
          std::string(T::kMagic) + "4 " + rt::toLocale(T::kVersionBanner) + ";",
          std::to_string(rows),
          "14",
          cut(entry->description, sizeof entry->description),
          cut(entry->created, sizeof entry->created),
          cut(entry->modified, sizeof entry->modified),
          company ? rt::toLocale(company) : std::string(),
          cut(entry->versionText, sizeof entry->versionText),
          fileDict::zurezuIsTrue(cut(entry->zurezuText, sizeof entry->zurezuText)) ? T::kZurezuTrue
                                                                                   : T::kZurezuFalse};
      for (int i = 0; i < 9; ++i) addValue(dom, header.ref, X::kHeaderElements[i], values[i]);
      if (entry->root) {
        QVLIB_SYMBOLOGYFEATURE* next = entry->root->next;
        entry->root->next = nullptr;  // the table alone, not the roots after it
        try {
          writeNode(dom, root.ref, entry->root);
        } catch (const ScriptTooLong& e) {
          entry->root->next = next;
          std::u16string name = wide(cut(e.record->options.name, sizeof e.record->options.name));
          errorMsg_logMessageV(-120, 4, true, ftmText::kScriptTooLong, name.c_str(), FTMIO_KEYIN_PIECES * FTMIO_KEYIN_PIECE);
          reported = true;
          return false;
        }
        entry->root->next = next;
      } else {
        Node table(addElement(dom, root.ref, X::kTable));
      }
    }
    // The checksum of the document as built: the text a reader gets back from the file (the
    // serialisation escapes what parsing would change, and the document holds no indentation).
    Node root;
    uint32_t crc = 0;
    if (mdlXMLDom_selectSingleNode(&root.ref, dom, X::kRootXPath) || !dictXml_checksum(root.ref, &crc)) return false;
    Node sum(addElement(dom, root.ref, X::kChecksum));
    mdlXMLDomElement_addAttribute(sum.ref, u"CRC", XMLVALUE_WideString, rt::fromUtf8(std::to_string(crc)).c_str());
    return save(dom, path);
  });
  if (!ok && !reported) errorMsg_logMessageV(-119, 4, true, X::kExportFailed, path);
  return ok;
}

namespace {

// The reader's queries all start at the schema element ("//" + its name), and each such query
// walks the whole document. A document with one schema element (every file the writer leaves)
// is asked each query relative to that element, which selects the same node; any other is asked
// the queries as they stand.
class SchemaQueries {
 public:
  explicit SchemaQueries(XmlDomRef dom) : dom_(dom) {
    XmlNodeListRef list = nullptr;
    if (mdlXMLDom_selectNodes(&list, dom, X::kRootXPath) == 0 && mdlXMLDomNodeList_getNumChildren(list) == 1)
      mdlXMLDomNodeList_getFirstChild(&schema_.ref, list);
    mdlXMLDomNodeList_free(list);
  }
  // As mdlXMLDom_selectSingleNode with an expression that starts with the schema query.
  int select(XmlNodeRef* node, const char16_t* xpath) const {
    const std::u16string_view expression(xpath), root(X::kRootXPath);
    if (!schema_.ref || expression.substr(0, root.size()) != root) return mdlXMLDom_selectSingleNode(node, dom_, xpath);
    const std::u16string_view rest = expression.substr(root.size());
    if (rest.empty()) return mdlXMLDomNode_selectSingleNode(node, schema_.ref, u".");
    if (rest[0] != u'/') return mdlXMLDom_selectSingleNode(node, dom_, xpath);
    return mdlXMLDomNode_selectSingleNode(node, schema_.ref, std::u16string(rest.substr(1)).c_str());
  }

 private:
  XmlDomRef dom_;
  Node schema_;
};

}  // namespace

QV_EXPORT int dictXml_importFileInto(QVLIB_SYMBOLOGYFEATURE* destination, int position, WCharCP path) {
  if (!destination || !path) return kError;
  return rt::guarded(kError, [&]() -> int {
    XmlDomRef dom = nullptr;
    if (mdlXMLDom_create(&dom)) return kError;
    struct FreeDom {
      XmlDomRef d;
      ~FreeDom() { mdlXMLDom_free(d); }
    } freeDom{dom};
    if (mdlXMLDom_load(dom, XMLDOM_SOURCE_File, path)) {
      errorMsg_logMessage(X::kNotXml, -119, 3, true);
      return kError;
    }
    const SchemaQueries queries(dom);
    {
      Node sum;
      if (queries.select(&sum.ref, X::kChecksumXPath)) {
        errorMsg_logMessage(X::kMissingCrc, -119, 3, true);
      } else {
        char16_t text[65] = {0};
        int size = 64;
        mdlXMLDomElement_getAttribute(sum.ref, u"CRC", XMLVALUE_WideString, text, &size);
        uint32_t stored = uint32_t(std::strtoul(rt::toUtf8(text).c_str(), nullptr, 0));
        mdlXMLDom_removeChild(dom, sum.ref);
        Node root;
        uint32_t crc = 0;
        if (queries.select(&root.ref, X::kRootXPath) || !checksumOf(root.ref, &crc) ||
            crc != stored)
          errorMsg_logMessage(X::kCrcMismatch, -119, 3, true);
      }
    }
    Node header, table;
    if (queries.select(&header.ref, X::kHeaderXPath)) {
      errorMsg_logMessage(X::kMissingHeader, -119, 3, true);
      return kError;
    }
    if (queries.select(&table.ref, X::kTableXPath)) {
      errorMsg_logMessage(X::kMissingTable, -119, 3, true);
      return kError;
    }
    int total = 0;
    {
      Node type, count;
      if (queries.select(&type.ref, X::kTypeXPath) == 0 && !textOf(type.ref).empty() &&
          queries.select(&count.ref, X::kCountXPath) == 0)
        total = std::atoi(rt::toUtf8(textOf(count.ref)).c_str());
    }
    WChar name[256] = {0};
    qvFile_parseName(path, nullptr, nullptr, name, nullptr);
    fileDict::Progress progress(name, total);
    Import im;
    im.progress = &progress;
    im.root = featureTable_createList(u"Import");
    struct Free {
      Import& im;
      ~Free() {
        if (im.root) featureTable_destroyList(&im.root);
      }
    } freeImport{im};
    if (!im.root) throw std::bad_alloc();
    fileDict::RowPlacer placer(im.root);
    im.placer = &placer;
    bool any = false;
    if (!readChildren(im, table.ref, 0, &any)) return DICTXML_IMPORT_Nothing;
    return fileDict::pasteTree(im.root, destination, position);
  });
}
