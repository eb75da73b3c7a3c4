// mainSettingsXml: writing gSettings to the settings file and reading it back, driven by the
// settings table (see the header), with the CRC check element.
#include "MicroStation/Common/mainSettingsXml.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettingsTexts.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_wholefile.h"
#include "platform/win/win_files.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMathChecksum.h"
#include "qvString/qvStringTruncate.h"
#include "qvXML/qvXMLDomElement.h"
#include "qvStatus/qvStatus.h"

namespace T = mainSettingsTexts;

namespace {

constexpr int kFail = qv::kError;
// Wide read limit of points and pairs, and the buffer of the earlier text-chooser entries.
constexpr int kPointTextChars = 512;
constexpr int kPreviousEntriesBytes = 512;
constexpr char kPreviousEntriesQuote[] = "\"";

std::string narrow(WCharCP text) {
  std::string s;
  for (; text && *text; ++text) s.push_back(*text < 0x80 ? char(*text) : '?');
  return s;
}

std::string indexedName(const char* name, int index) {
  std::string n = name;
  if (index >= 0) n += "_" + std::to_string(index);
  return n;
}

// Owned host handles.
struct DomHandle {
  XmlDomRef ref = nullptr;
  ~DomHandle() { mdlXMLDom_free(ref); }
};
struct NodeHandle {
  XmlNodeRef ref = nullptr;
  NodeHandle() = default;
  NodeHandle(NodeHandle&& o) noexcept : ref(o.ref) { o.ref = nullptr; }
  NodeHandle(const NodeHandle&) = delete;
  ~NodeHandle() { mdlXMLDomNode_free(ref); }
};

// The settings file's elements in document order, and the members each holds.
struct Element {
  const char* path;  // relative to the root: "Conform/Period"
  bool written;
  std::vector<const MainSettingsMember*> members;  // in record order
};

std::vector<Element> buildElements() {
  std::vector<Element> elements;
#define QVS_ELEMENT(path, written) elements.push_back(Element{path, written != 0, {}});
  QV_SETTINGS_ELEMENTS(QVS_ELEMENT)
#undef QVS_ELEMENT
  std::map<std::string_view, size_t> byPath;
  for (size_t i = 0; i < elements.size(); ++i) byPath.emplace(elements[i].path, i);
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  for (int i = 0; i < count; ++i) {
    MainSettingsMember const& m = members[i];
    if (!m.xmlName || !m.xmlElement) continue;
    if (auto e = byPath.find(m.xmlElement); e != byPath.end()) elements[e->second].members.push_back(&m);
  }
  return elements;
}

std::vector<Element> const& elements() {
  static std::vector<Element> const list = buildElements();
  return list;
}

unsigned char* memberAt(MainSettingsMember const& m, int record) {
  return reinterpret_cast<unsigned char*>(&gSettings) + m.offset + size_t(record) * m.stride;
}

// ---- writing ----
//
// The writer serialises straight into the file's text, in the host's fixed serialisation of a
// saved document (UTF-8 with byte-order mark and declaration, every element on a line of its own
// indented by two blanks a level, attributes in the order added, empty elements as "<name/>")
// with the value forms of the host's typed attributes. The root's XML text, which the CRC covers,
// is the same text without the indentation: every line end inside it is indentation, since
// values write theirs as "&#10;".

// The references the writer puts in attribute values, with the characters they stand for (the
// reader of the writer's own form takes the same ones out).
constexpr std::pair<std::string_view, char> kFormReferences[] = {{"&amp;", '&'}, {"&lt;", '<'},   {"&gt;", '>'},
                                                                 {"&quot;", '"'}, {"&#9;", '\t'}, {"&#10;", '\n'},
                                                                 {"&#13;", '\r'}};

// Characters an attribute value writes as references.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    auto const* r = std::find_if(std::begin(kFormReferences), std::end(kFormReferences),
                                 [c](auto const& reference) { return reference.second == c; });
    if (r == std::end(kFormReferences))
      out += c;
    else
      out += r->first;
  }
}

// One element's start tag as it is being written: attribute by attribute into the text.
class Tag {
 public:
  explicit Tag(std::string& out) : out_(out) {}

  void name(const char* name, int index) {
    out_ += ' ';
    out_ += name;
    if (index >= 0) {
      char suffix[16];
      auto r = std::to_chars(suffix, suffix + sizeof suffix, index);
      out_ += '_';
      out_.append(suffix, r.ptr);
    }
    out_ += "=\"";
  }
  // An attribute whose value is ASCII without characters to escape (numbers, flags).
  void plain(const char* n, int index, std::string_view value) {
    name(n, index);
    out_ += value;
    out_ += '"';
  }
  template <typename T>
  void number(const char* n, int index, T value) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, value);
    plain(n, index, std::string_view(text, size_t(r.ptr - text)));
  }
  void flag(const char* n, int index, unsigned char value) { plain(n, index, value ? "true" : "false"); }
  void wide(const char* n, int index, std::u16string_view value) {
    if (!mdlXMLDom_canHoldText(value.data(), value.size())) return;
    name(n, index);
    appendEscaped(out_, rt::toUtf8(value));
    out_ += '"';
  }
  // 8-bit text of the C locale.
  void text(const char* n, int index, std::string_view value) { wide(n, index, rt::fromLocale(value)); }

 private:
  std::string& out_;
};

// A member's value read from its place in the record (which need not be aligned for it).
template <typename T>
T loadMember(const unsigned char* at) {
  T value;
  memcpy(&value, at, sizeof value);
  return value;
}

void writeMember(Tag& tag, MainSettingsMember const& m, int record) {
  const int index = m.repeat > 1 ? record : -1;
  const char* name = m.xmlName;
  unsigned char* at = memberAt(m, record);
  // Password fields go out empty: a remembered log-in is the users file's token, not a verifier.
  if (m.io & QVS_IO_EMPTY) {
    tag.plain(name, index, "");
    return;
  }
  switch (m.kind) {
    case MAINSETTINGS_KIND_TEXT:
      tag.text(name, index, std::string_view(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), m.size)));
      break;
    case MAINSETTINGS_KIND_WTEXT: {
      auto const* w = reinterpret_cast<const char16_t*>(at);
      size_t n = 0;
      while (n < size_t(m.count) && w[n]) ++n;
      tag.wide(name, index, std::u16string_view(w, n));
      break;
    }
    case MAINSETTINGS_KIND_INT: tag.number(name, index, loadMember<int32_t>(at)); break;
    case MAINSETTINGS_KIND_UINT: tag.number(name, index, loadMember<uint32_t>(at)); break;
    case MAINSETTINGS_KIND_DOUBLE: tag.number(name, index, loadMember<double>(at)); break;
    case MAINSETTINGS_KIND_INT64: tag.number(name, index, loadMember<int64_t>(at)); break;
    case MAINSETTINGS_KIND_BYTE: tag.flag(name, index, at[0]); break;
    case MAINSETTINGS_KIND_SHORT: tag.number(name, index, int32_t(loadMember<int16_t>(at))); break;
    case MAINSETTINGS_KIND_POINT: {
      const DPoint3d p = loadMember<DPoint3d>(at);
      tag.wide(name, index, settingsXml_formatPoint3d(&p));
      break;
    }
    case MAINSETTINGS_KIND_PAIR: tag.wide(name, index, settingsXml_formatIntPair(loadMember<MainSettingsPair>(at))); break;
    case MAINSETTINGS_KIND_INTS:
    case MAINSETTINGS_KIND_INTS32: {
      auto const* v = reinterpret_cast<const int32_t*>(at);
      if (m.io & QVS_IO_FIRST) {
        tag.number(name, index, v[0]);
      } else if (m.kind == MAINSETTINGS_KIND_INTS) {
        const std::string base = indexedName(name, index);
        for (int i = 0; i < m.count; ++i) tag.number(base.c_str(), i, v[i]);
      } else {
        const std::string base = indexedName(name, index);
        for (int i = 0; i < m.count; ++i) tag.number(indexedName(base.c_str(), i / 32).c_str(), i % 32, v[i]);
      }
      break;
    }
    case MAINSETTINGS_KIND_PTEXT: {
      // The earlier entries are cut in place at a line break to what the reader takes back.
      char* text = nullptr;
      memcpy(&text, at, sizeof text);
      if (text) qvStringTruncate_atRightSeparatorAExt(text, "", '\n', size_t(m.readLimit), kPreviousEntriesQuote);
      tag.text(name, index, text ? text : "");
      break;
    }
    default: break;
  }
}

// A list of ints with 32 values a member (Draft/Dropdown: iOptionsA and lastChoices.iOptionsA)
// is written member by member: each "name_j" followed by its 32 "rows_j_k".
bool pairs(MainSettingsMember const& list, MainSettingsMember const& rows) {
  return list.kind == MAINSETTINGS_KIND_INTS && rows.kind == MAINSETTINGS_KIND_INTS32 && (rows.io & QVS_IO_WRITE) &&
         !(list.io & QVS_IO_FIRST) && rows.count == 32 * list.count;
}
const MainSettingsMember* rowsOf(Element const& e, MainSettingsMember const& list) {
  for (const MainSettingsMember* m : e.members)
    if (pairs(list, *m)) return m;
  return nullptr;
}
bool isRowsOfAList(Element const& e, MainSettingsMember const& rows) {
  for (const MainSettingsMember* m : e.members)
    if ((m->io & QVS_IO_WRITE) && pairs(*m, rows)) return true;
  return false;
}
void writeWithRows(Tag& tag, MainSettingsMember const& list, MainSettingsMember const& rows, int record) {
  auto const* values = reinterpret_cast<const int32_t*>(memberAt(list, record));
  auto const* rowValues = reinterpret_cast<const int32_t*>(memberAt(rows, record));
  const std::string listName = indexedName(list.xmlName, list.repeat > 1 ? record : -1);
  const std::string rowsName = indexedName(rows.xmlName, rows.repeat > 1 ? record : -1);
  for (int j = 0; j < list.count; ++j) {
    tag.number(listName.c_str(), j, values[j]);
    const std::string row = indexedName(rowsName.c_str(), j);
    for (int k = 0; k < 32; ++k) tag.number(row.c_str(), k, rowValues[32 * j + k]);
  }
}

// The written elements as a tree: each element's children in the order of the list.
struct WrittenTree {
  std::vector<std::vector<int>> children;  // of each element; the root's at kRoot
  std::vector<int> rootChildren;
  bool complete = true;                    // false when an element's parent is not written
};

WrittenTree buildTree() {
  WrittenTree tree;
  std::vector<Element> const& list = elements();
  tree.children.resize(list.size());
  std::map<std::string_view, int> written;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].written) continue;
    std::string_view path = list[i].path;
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
      tree.rootChildren.push_back(int(i));
    } else {
      auto parent = written.find(path.substr(0, slash));
      if (parent == written.end()) {
        tree.complete = false;
        continue;
      }
      tree.children[size_t(parent->second)].push_back(int(i));
    }
    written.emplace(path, int(i));
  }
  return tree;
}

WrittenTree const& writtenTree() {
  static WrittenTree const tree = buildTree();
  return tree;
}

void newLine(std::string& out, int depth) {
  out += '\n';
  out.append(size_t(depth) * 2, ' ');
}

// Element i and everything inside it, at the given depth of the indented text.
void writeElement(std::string& out, WrittenTree const& tree, int i, int depth) {
  Element const& e = elements()[size_t(i)];
  const char* slash = strrchr(e.path, '/');
  const char* name = slash ? slash + 1 : e.path;
  out += '<';
  out += name;
  Tag tag(out);
  // Arrays of records: record by record, each with its members in order.
  int repeat = 1;
  for (const MainSettingsMember* m : e.members) repeat = m->repeat > repeat ? m->repeat : repeat;
  for (int r = 0; r < repeat; ++r)
    for (const MainSettingsMember* m : e.members) {
      if (!(m->io & QVS_IO_WRITE) || r >= m->repeat) continue;
      if (const MainSettingsMember* rows = rowsOf(e, *m)) {
        writeWithRows(tag, *m, *rows, r);
      } else if (!isRowsOfAList(e, *m)) {
        writeMember(tag, *m, r);
      }
    }
  std::vector<int> const& children = tree.children[size_t(i)];
  if (children.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  for (int c : children) {
    newLine(out, depth + 1);
    writeElement(out, tree, c, depth + 1);
  }
  newLine(out, depth);
  out += "</";
  out += name;
  out += '>';
}

// The CRC the file stores for the root's XML text (UTF-8 here): over its first characters as
// UTF-16LE bytes, never ending inside a surrogate pair.
uint32_t crcOfRootText(std::string_view utf8) {
  std::u16string text = rt::fromUtf8(utf8);
  size_t n = text.size() < size_t(SETTINGSXML_CRC_CHARS) ? text.size() : size_t(SETTINGSXML_CRC_CHARS);
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return qvMath_calcCRC32(0, text.data(), uint64_t(n) * sizeof(char16_t));
}

// The whole file: declaration, the root with its elements, the check element last.
bool buildFile(std::string& file) {
  WrittenTree const& tree = writtenTree();
  if (!tree.complete) return false;
  file = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const size_t rootAt = file.size();
  file += '<';
  file += rt::toUtf8(T::kRootElement);
  Tag root(file);
  root.wide(T::kRootSchemaNameAttribute, -1, T::kRootSchemaName);
  root.wide(T::kRootPrefixAttribute, -1, T::kRootPrefix);
  root.wide(T::kRootVersionAttribute, -1, T::kRootVersion);
  file += '>';
  for (int c : tree.rootChildren) {
    newLine(file, 1);
    writeElement(file, tree, c, 1);
  }
  // The root's text without the check element: the children without their indentation.
  std::string rootText;
  rootText.reserve(file.size() - rootAt + 16);
  for (size_t i = rootAt; i < file.size();) {
    const size_t lineEnd = std::min(file.find('\n', i), file.size());
    rootText.append(file, i, lineEnd - i);
    for (i = lineEnd + 1; i < file.size() && file[i] == ' ';) ++i;
  }
  if (tree.rootChildren.empty()) rootText.back() = '/';
  rootText += tree.rootChildren.empty() ? ">" : "</" + rt::toUtf8(T::kRootElement) + ">";
  char crc[16];
  snprintf(crc, sizeof crc, "%" PRIu32, crcOfRootText(rootText));
  newLine(file, 1);
  file += '<';
  file += rt::toUtf8(T::kCrcElement);
  Tag check(file);
  check.plain(T::kCrcAttribute, -1, crc);
  file += "/>";
  newLine(file, 0);
  file += "</";
  file += rt::toUtf8(T::kRootElement);
  file += ">\n";
  return true;
}

// ---- reading ----

// An attribute name as wide text: the ASCII name with "_index" for each index >= 0, in a buffer
// of the reader's own (names are short; a longer one is cut and then matches no attribute).
struct WideName {
  char16_t text[192];
  WideName(const char* name, int index, int index2 = -1) {
    size_t n = 0;
    auto put = [&](char c) {
      if (n + 1 < std::size(text)) text[n++] = char16_t(static_cast<unsigned char>(c));
    };
    for (; name && *name; ++name) put(*name);
    for (int i : {index, index2}) {
      if (i < 0) continue;
      char digits[16];
      auto r = std::to_chars(digits, digits + sizeof digits, i);
      put('_');
      for (char* d = digits; d < r.ptr; ++d) put(*d);
    }
    text[n] = 0;
  }
};

// The natural size of a fixed-size value type; 0 for text types and unknown types.
int naturalSize(int type) {
  switch (type) {
    case XMLVALUE_Int32:
    case XMLVALUE_UInt32: return 4;
    case XMLVALUE_Double:
    case XMLVALUE_Int64:
    case XMLVALUE_UInt64: return 8;
    case XMLVALUE_Bool: return 1;
    case XMLVALUE_Bytes20: return 20;
    default: return 0;
  }
}

// An element's attributes as the reader reads them: those of a host DOM element.
struct DomAttributes {
  XmlNodeRef node;
  bool read(int type, WideName const& name, void* destination, int size) const {
    return mdlXMLDomElement_getAttributeExt(node, name.text, type, destination, size, true) == 0;
  }
};

template <typename Attributes>
bool readAttribute(Attributes const& node, int type, WideName const& name, void* destination, int size) {
  if (size <= 0) size = naturalSize(type);
  if (size <= 0) return false;
  return node.read(type, name, destination, size);
}

template <typename Attributes>
bool readMember(Attributes const& node, MainSettingsMember const& m, int record) {
  int index = m.repeat > 1 ? record : -1;
  unsigned char* at = memberAt(m, record);
  switch (m.kind) {
    case MAINSETTINGS_KIND_TEXT: {
      int limit = m.readLimit < m.count ? m.readLimit : m.count;
      return readAttribute(node, XMLVALUE_CharString, WideName(m.xmlName, index), at, limit);
    }
    case MAINSETTINGS_KIND_WTEXT:
      return readAttribute(node, XMLVALUE_WideString, WideName(m.xmlName, index), at, m.count);
    case MAINSETTINGS_KIND_INT: return readAttribute(node, XMLVALUE_Int32, WideName(m.xmlName, index), at, 0);
    case MAINSETTINGS_KIND_UINT:
      return readAttribute(node, XMLVALUE_UInt32, WideName(m.xmlName, index), at, 0);
    case MAINSETTINGS_KIND_DOUBLE:
      return readAttribute(node, XMLVALUE_Double, WideName(m.xmlName, index), at, 0);
    case MAINSETTINGS_KIND_INT64:
      return readAttribute(node, XMLVALUE_Int64, WideName(m.xmlName, index), at, 0);
    case MAINSETTINGS_KIND_BYTE: return readAttribute(node, XMLVALUE_Bool, WideName(m.xmlName, index), at, 0);
    case MAINSETTINGS_KIND_SHORT: {
      int32_t wide = 0;
      if (!readAttribute(node, XMLVALUE_Int32, WideName(m.xmlName, index), &wide, 0)) return false;
      int16_t low = int16_t(uint16_t(uint32_t(wide) & 0xFFFFu));
      memcpy(at, &low, 2);
      return true;
    }
    case MAINSETTINGS_KIND_POINT:
    case MAINSETTINGS_KIND_PAIR: {
      char16_t text[kPointTextChars + 1] = {};
      if (!readAttribute(node, XMLVALUE_WideString, WideName(m.xmlName, index), text, kPointTextChars))
        return false;
      if (m.kind == MAINSETTINGS_KIND_POINT) {
        DPoint3d p;
        settingsXml_parsePoint3d(&p, text);
        memcpy(at, &p, sizeof p);
      } else {
        MainSettingsPair p = settingsXml_parseIntPair(text);
        memcpy(at, &p, sizeof p);
      }
      return true;
    }
    case MAINSETTINGS_KIND_INTS:
    case MAINSETTINGS_KIND_INTS32: {
      auto* v = reinterpret_cast<int32_t*>(at);
      if (m.io & QVS_IO_FIRST) return readAttribute(node, XMLVALUE_Int32, WideName(m.xmlName, -1), v, 0);
      bool all = true;
      for (int i = 0; i < m.count; ++i) {
        WideName name = m.kind == MAINSETTINGS_KIND_INTS ? WideName(m.xmlName, i) : WideName(m.xmlName, i / 32, i % 32);
        all = readAttribute(node, XMLVALUE_Int32, name, v + i, 0) && all;
      }
      return all;
    }
    case MAINSETTINGS_KIND_PTEXT: {
      // Appended to the heap text of earlier entries (the record owns it, malloc family).
      char buffer[kPreviousEntriesBytes] = {};
      if (!readAttribute(node, XMLVALUE_CharString, WideName(m.xmlName, index), buffer, m.readLimit + 1))
        return false;
      size_t add = strlen(buffer);
      if (add == 0) return true;
      char* text = nullptr;
      memcpy(&text, at, sizeof text);
      size_t have = text ? strlen(text) : 0;
      char* grown = static_cast<char*>(realloc(text, have + add + 1));
      if (!grown) return false;
      memcpy(grown + have, buffer, add + 1);
      memcpy(at, &grown, sizeof grown);
      return true;
    }
    default: return false;
  }
}

bool autoLoginAllowed() {
  bool value = false;
  bool allowed = qvConfig_getBoolean(T::kAutoLoginVariable, &value) == 0 && value;
  gSettings.runtime.bAutoLoginUserDefined = allowed ? 1 : 0;
  return allowed;
}

// The elements the reader takes, found in one walk over the document: for each path of the list
// (and the check element) the first element in document order that is that path below an
// ECSchema element, as "//ECSchema/<path>" selects it; and the first ECSchema element, whose
// text the CRC covers. The walk calls enter for each element (document order) and leave after
// its children.
template <typename Node>
class Found {
 public:
  Found() : nodes_(elements().size() + 1, Node{}), schemaName_(rt::toUtf8(T::kRootElement)), checkName_(rt::toUtf8(T::kCrcElement)) {
    std::vector<Element> const& list = elements();
    for (size_t i = 0; i < list.size(); ++i) {
      size_t depth = 1;
      for (const char* c = list[i].path; *c; ++c) depth += *c == '/';
      maxDepth_ = depth > maxDepth_ ? depth : maxDepth_;
      byPath_.emplace(list[i].path, i);
    }
  }
  Node element(size_t i) const { return nodes_[i]; }
  Node check() const { return nodes_.back(); }
  Node schema() const { return schema_; }

  void enter(Node node, std::string name) {
    if (!schema_ && name == schemaName_) schema_ = node;
    names_.push_back(std::move(name));
    note(node);
  }
  void leave() { names_.pop_back(); }

 private:
  // Takes the element for each path it is the first of.
  void note(Node node) {
    const size_t n = names_.size();
    std::string path;
    for (size_t segments = 1; segments <= maxDepth_ && segments < n; ++segments) {
      path = segments == 1 ? names_[n - 1] : names_[n - segments] + "/" + path;
      if (names_[n - segments - 1] != schemaName_) continue;
      if (segments == 1 && path == checkName_) {
        if (!nodes_.back()) nodes_.back() = node;
        continue;
      }
      if (auto i = byPath_.find(path); i != byPath_.end() && !nodes_[i->second]) nodes_[i->second] = node;
    }
  }

  std::vector<Node> nodes_;  // of each element of the list, the check element last
  const std::string schemaName_, checkName_;
  std::map<std::string, size_t, std::less<>> byPath_;  // element of the list by path
  Node schema_{};
  size_t maxDepth_ = 1;
  std::vector<std::string> names_;  // of the element entered and its ancestors
};

// The walk over a host DOM, which holds the node handles it hands out while it lives.
class DomFound : public Found<XmlNodeRef> {
 public:
  explicit DomFound(XmlDomRef dom) {
    NodeHandle root;
    if (mdlXMLDom_getRootNode(&root.ref, dom) != 0) return;
    visit(root.ref);
    held_.push_back(std::move(root));
  }

 private:
  void visit(XmlNodeRef node) {
    char16_t wide[256];
    int length = 255;
    if (mdlXMLDomNode_getName(node, wide, &length) != 0 || length > 255) wide[0] = 0;
    std::string name;
    for (const char16_t* c = wide; *c; ++c) name += *c < 0x80 ? char(*c) : '\x7F';
    enter(node, std::move(name));
    XmlNodeListRef list = nullptr;
    if (mdlXMLDomNode_getChildNodes(&list, node) == 0) {
      NodeHandle child;
      for (int status = mdlXMLDomNodeList_getFirstChild(&child.ref, list); status == 0;
           status = mdlXMLDomNodeList_getNextChild(&child.ref, list)) {
        if (mdlXMLDomNode_getType(child.ref) == XMLNODE_Element) {
          visit(child.ref);
          held_.push_back(std::move(child));
        } else {
          mdlXMLDomNode_free(child.ref);
        }
        child.ref = nullptr;
      }
    }
    mdlXMLDomNodeList_free(list);
    leave();
  }

  std::vector<NodeHandle> held_;
};

// attributesOf(node) gives the attribute reader of a found element.
template <typename Node, typename AttributesOf>
bool readValues(Found<Node> const& found, AttributesOf const& attributesOf) {
  bool last = false;
  bool allowAutoLogin = autoLoginAllowed();
  std::vector<Element> const& list = elements();
  for (size_t i = 0; i < list.size(); ++i) {
    last = false;
    Node node = found.element(i);
    if (!node) continue;
    auto const attributes = attributesOf(node);
    for (const MainSettingsMember* m : list[i].members) {
      if (!(m->io & QVS_IO_READ)) continue;
      if ((m->io & QVS_IO_AUTO) && !allowAutoLogin) continue;
      for (int r = 0; r < m->repeat; ++r) last = readMember(attributes, *m, r);
    }
  }
  if (gSettings.dialog.draft.chooseCell.iUserCellSize < 32) gSettings.dialog.draft.chooseCell.iUserCellSize = 32;
  return last;
}

// The CRC the check element stores; false when it holds none or not a 32-bit number.
template <typename Attributes>
bool storedCrc(Attributes const& check, uint32_t* stored) {
  char text[64] = {};
  if (!readAttribute(check, XMLVALUE_CharString, WideName(T::kCrcAttribute, -1), text, 64) || !text[0]) return false;
  char* end = nullptr;
  unsigned long long value = strtoull(text, &end, 0);
  if (!end || *end != 0 || value > 0xFFFFFFFFull) return false;
  *stored = uint32_t(value);
  return true;
}

// ---- reading a file in the writer's own form ----
//
// A settings file as the writer writes it (the byte-order mark and declaration, every element on
// a line of its own indented by two blanks a level, ASCII names without prefixes, attribute
// values with none but the writer's seven references in UTF-8 text an XML document can hold,
// the check element a child of the root) is read from its bytes, without a host DOM: the DOM's
// parse and tree are most of a start-up's reading time. The tree is the one the DOM would build,
// and the XML text the host gives the root, which the CRC covers, is the root's bytes without
// the indentation and the check element, since the host writes attributes with the same
// references. Any other file, or one whose CRC does not match, is read through the DOM, which
// also gives the warnings.

struct FormElement {
  std::string_view name;
  size_t begin = 0, end = 0;  // its bytes in the file
  const FormElement* parent = nullptr;
  std::vector<const FormElement*> children;
  std::vector<std::pair<std::string_view, std::u16string>> attributes;  // in file order, values decoded
  std::vector<uint32_t> slots;  // open hashing of the attributes by name: place + 1, 0 for none
  mutable size_t next = 0;  // where the next attribute is looked for first: the reader takes them in order

  // The slot of name: the one holding it, or the empty one where it would go.
  size_t slotOf(std::string_view name) const {
    const size_t mask = slots.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(name) & mask;; i = (i + 1) & mask)
      if (!slots[i] || attributes[slots[i] - 1].first == name) return i;
  }
  // False when two attributes have one name.
  bool index() {
    size_t size = 8;
    while (size < 2 * attributes.size()) size *= 2;
    slots.assign(size, 0);
    for (size_t i = 0; i < attributes.size(); ++i) {
      uint32_t& slot = slots[slotOf(attributes[i].first)];
      if (slot) return false;
      slot = uint32_t(i + 1);
    }
    return true;
  }
  // The place of the attribute of that name, or attributes.size().
  size_t find(std::string_view name) const {
    const uint32_t slot = slots[slotOf(name)];
    return slot ? slot - 1 : attributes.size();
  }
};

constexpr size_t kFormMaxDepth = 32;
constexpr size_t kFormMaxName = 255;

class WriterForm {
 public:
  // The file's elements, root first; false (and nothing to use) when the bytes are not in the form.
  bool parse(std::string_view bytes) {
    static constexpr std::string_view kStart = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text_ = bytes;
    if (!text_.starts_with(kStart)) return false;
    at_ = kStart.size();
    if (!element(nullptr, 0)) return false;
    return text_.substr(at_) == "\n";
  }
  FormElement const& root() const { return elements_.front(); }

 private:
  bool take(std::string_view s) {
    if (text_.substr(at_, s.size()) != s) return false;
    at_ += s.size();
    return true;
  }
  bool lineAt(size_t depth) const {
    if (at_ >= text_.size() || text_[at_] != '\n') return false;
    for (size_t i = 1; i <= 2 * depth; ++i)
      if (at_ + i >= text_.size() || text_[at_ + i] != ' ') return false;
    return at_ + 2 * depth + 1 < text_.size() && text_[at_ + 2 * depth + 1] != ' ';
  }
  // An ASCII name, no prefix, not one of the reserved "xml" names (xmlns declares a namespace).
  bool name(std::string_view* out) {
    const size_t from = at_;
    auto first = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto other = [&](char c) { return first(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    if (at_ >= text_.size() || !first(text_[at_])) return false;
    while (at_ < text_.size() && other(text_[at_])) ++at_;
    *out = text_.substr(from, at_ - from);
    if (out->size() > kFormMaxName) return false;
    return !(out->size() >= 3 && (((*out)[0] | 0x20) == 'x') && (((*out)[1] | 0x20) == 'm') && (((*out)[2] | 0x20) == 'l'));
  }
  // The value up to its quote: references decoded, UTF-8 checked (shortest forms, no surrogate,
  // nothing above U+10FFFF, no U+FFFE or U+FFFF, no control character).
  bool value(std::u16string* out) {
    std::string utf8;
    auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '&' && c != '<' && c != '>'; };
    while (at_ < text_.size() && text_[at_] != '"') {
      size_t run = at_;
      while (run < text_.size() && plain(static_cast<unsigned char>(text_[run]))) ++run;
      if (run > at_) {
        utf8.append(text_.substr(at_, run - at_));
        at_ = run;
        continue;
      }
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '&') {
        bool known = false;
        for (auto const& [reference, character] : kFormReferences)
          if (take(reference)) {
            utf8 += character;
            known = true;
            break;
          }
        if (!known) return false;
        continue;
      }
      if (c < 0x20 || c == '<' || c == '>') return false;
      size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
      if (length == 0 || at_ + length > text_.size()) return false;
      uint32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
      for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text_[at_ + i]);
        if ((next & 0xC0) != 0x80) return false;
        code = (code << 6) | (next & 0x3F);
      }
      constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
          code == 0xFFFF)
        return false;
      utf8.append(text_.substr(at_, length));
      at_ += length;
    }
    *out = rt::fromUtf8(utf8);
    return take("\"");
  }
  bool element(const FormElement* parent, size_t depth) {
    if (depth > kFormMaxDepth) return false;
    FormElement& e = elements_.emplace_back();
    e.parent = parent;
    e.begin = at_;
    if (!take("<") || !name(&e.name)) return false;
    while (take(" ")) {
      std::string_view attribute;
      std::u16string decoded;
      if (!name(&attribute) || !take("=\"") || !value(&decoded)) return false;
      e.attributes.emplace_back(attribute, std::move(decoded));
    }
    // A repeated attribute makes the document not well formed: the DOM says so.
    if (!e.index()) return false;
    if (take("/>")) {
      e.end = at_;
      return true;
    }
    if (!take(">") || !lineAt(depth + 1)) return false;  // "<a></a>" is written "<a/>"
    while (lineAt(depth + 1)) {
      at_ += 2 * (depth + 1) + 1;
      if (text_.substr(at_, 2) == "</") return false;
      const size_t index = elements_.size();
      if (!element(&e, depth + 1)) return false;
      e.children.push_back(&elements_[index]);
    }
    if (!lineAt(depth)) return false;
    at_ += 2 * depth + 1;
    if (!take("</") || !take(e.name) || !take(">")) return false;
    e.end = at_;
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
  std::deque<FormElement> elements_;  // stable addresses as it grows
};

// The attributes of an element of the writer's form.
struct FormAttributes {
  const FormElement* element;
  bool read(int type, WideName const& name, void* destination, int size) const {
    char ascii[std::size(WideName{nullptr, -1}.text)];
    size_t n = 0;
    for (; name.text[n]; ++n) {
      if (name.text[n] >= 0x80) return false;  // no name of the form has one
      ascii[n] = char(name.text[n]);
    }
    const std::string_view wanted(ascii, n);
    auto const& list = element->attributes;
    size_t i = element->next;
    if (i >= list.size() || list[i].first != wanted) i = element->find(wanted);
    if (i >= list.size()) return false;
    element->next = i + 1;
    std::u16string const& text = list[i].second;
    return mdlXMLDom_valueFromAttributeText(text.data(), text.size(), type, destination, size, true) == 0;
  }
};

void walk(Found<const FormElement*>& found, const FormElement* e) {
  found.enter(e, std::string(e->name));
  for (const FormElement* child : e->children) walk(found, child);
  found.leave();
}

// The read of a file in the writer's form whose CRC matches; empty to read it through the DOM.
std::optional<bool> readWriterForm(std::string_view bytes) {
  WriterForm form;
  if (!form.parse(bytes)) return std::nullopt;
  FormElement const& root = form.root();
  Found<const FormElement*> found;
  walk(found, &root);
  const FormElement* check = found.check();
  uint32_t stored = 0;
  if (found.schema() != &root || !check || check->parent != &root || !check->children.empty() ||
      root.children.size() < 2 || !storedCrc(FormAttributes{check}, &stored))
    return std::nullopt;
  // The root's XML text without the check element: its bytes without the check's and the
  // indentation.
  std::string rootText;
  rootText.reserve(root.end - root.begin);
  for (size_t i = root.begin; i < root.end;) {
    if (i == check->begin) {
      i = check->end;
      continue;
    }
    if (bytes[i] == '\n') {
      for (++i; i < root.end && bytes[i] == ' ';) ++i;
      continue;
    }
    size_t stop = std::min(bytes.find('\n', i), root.end);
    if (i < check->begin) stop = std::min(stop, check->begin);
    rootText.append(bytes.substr(i, stop - i));
    i = stop;
  }
  if (crcOfRootText(rootText) != stored) return std::nullopt;
  return readValues(found, [](const FormElement* e) { return FormAttributes{e}; });
}

// The CRC of the root element's XML text as the settings file stores it.
int rootCrcOf(XmlNodeRef root, uint32_t* crc) {
  if (!root) return kFail;
  std::vector<char16_t> buffer(SETTINGSXML_CRC_CHARS);
  int length = SETTINGSXML_CRC_CHARS;
  if (mdlXMLDomNode_getXmlText(root, buffer.data(), &length) != 0) return kFail;
  // Two bytes per UTF-16 unit in memory order: UTF-16LE on the platforms the product runs on.
  *crc = qvMath_calcCRC32(0, buffer.data(), uint64_t(length) * sizeof(char16_t));
  return 0;
}

void warn(WCharCP text) { qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, text, MessageBoxIconType_Warning); }

}  // namespace

extern "C" {

QV_EXPORT int settingsXml_rootCrc(XmlDomRef dom, uint32_t* crc) {
  if (!dom || !crc) return kFail;
  return rt::guarded(kFail, [&]() -> int {
    NodeHandle root;
    if (mdlXMLDom_selectSingleNode(&root.ref, dom, T::kRootPath) != 0) return kFail;
    return rootCrcOf(root.ref, crc);
  });
}

QV_EXPORT int main_locateSettingsXmlFile(WCharP path) {
  if (!path) return kFail;
  return rt::guarded(kFail, [&]() -> int {
    if (qvConfig_getString(T::kClientDirVariable, nullptr, 0) != 0) return kFail;
    std::u16string folder = T::kDefaultFolder;
    char16_t platform[256] = {};
    if (qvConfig_getString(T::kPlatformVariable, platform, 255) == 0) {
      std::u16string addition = u"/" + std::u16string(platform) + u"/";
      if (gSettings.runtime.cWorkspaceName[0]) addition += std::u16string(gSettings.runtime.cWorkspaceName) + u"/";
      if (addition.size() > 63) addition.resize(63);
      folder += addition;
      if (folder.size() > 511) folder.resize(511);
    }
    char16_t expanded[257] = {};
    if (qvConfig_getExpandedWithDefaultExt(expanded, T::kSettingsDirVariable, folder.c_str(), nullptr,
                                           ConfigurationVariableLevel::User, false, false, false, 256, false,
                                           true) != 0)
      return kFail;
    if (qvFile_ensurePathExists(expanded, true) != 0) return kFail;
    char16_t full[1024] = {};
    qvFile_buildName(full, nullptr, expanded, T::kFileName, nullptr);
    if (!full[0]) return kFail;
    size_t n = 0;
    for (; full[n] && n < 255; ++n) path[n] = full[n];
    path[n] = 0;
    return 0;
  });
}

QV_EXPORT bool main_writeSettingsXml(WCharCP path) {
  if (!path || !path[0]) return false;
  return rt::guarded(false, [&]() -> bool {
    std::string file;
    if (!buildFile(file)) return false;
    // A file that holds these bytes already stays as it is: no write and no flush to disk when
    // the settings did not change.
    std::string current;
    if (rt::readWholeFile(path, current, file.size() + 1) == RT_WHOLEFILE_OK && current == file) return true;
    // Whole or not at all, through a temporary file renamed into place; its failure is the
    // caller's to report.
    return win_writeFileReplacing(path, file.data(), file.size()) == 0;
  });
}

QV_EXPORT bool main_readSettingsXml(WCharCP path) {
  if (!path || !path[0]) return false;
  return rt::guarded(false, [&]() -> bool {
    if (std::string bytes; rt::readWholeFile(path, bytes) == RT_WHOLEFILE_OK)
      if (std::optional<bool> read = readWriterForm(bytes)) return *read;
    DomHandle dom;
    if (mdlXMLDom_createWithParameters(&dom.ref, 0) != 0) return false;
    if (mdlXMLDom_load(dom.ref, XMLDOM_SOURCE_File, path) != 0) return false;
    auto found = std::make_unique<DomFound>(dom.ref);
    if (XmlNodeRef check = found->check(); !check) {
      warn(T::kMissingCrc);
    } else {
      uint32_t stored = 0;
      bool haveCrc = storedCrc(DomAttributes{check}, &stored);
      const bool holdsElements = mdlXMLDomNode_hasChildNodes(check);
      uint32_t crc = 0;
      bool same = haveCrc && mdlXMLDom_removeChild(dom.ref, check) == 0 && rootCrcOf(found->schema(), &crc) == 0 &&
                  crc == stored;
      if (!same) {
        warn(T::kCrcMismatch);
        return false;
      }
      // Elements inside the removed check element are no longer below the root.
      if (holdsElements) found = std::make_unique<DomFound>(dom.ref);
    }
    return readValues(*found, [](XmlNodeRef node) { return DomAttributes{node}; });
  });
}

QV_EXPORT bool settingsXml_getTypedAttribute(XmlNodeRef node, int type, const char* name, void* destination,
                                             int size) {
  if (!node || !name || !destination) return false;
  if (size <= 0) size = naturalSize(type);
  if (size <= 0) return false;
  return rt::guarded(false, [&]() -> bool {
    return mdlXMLDomElement_getAttributeExt(node, rt::fromLatin1(name).c_str(), type, destination, size, true) == 0;
  });
}

QV_EXPORT bool settingsXml_getIndexedTypedAttribute(XmlNodeRef node, int type, const char* name, int index,
                                                    void* destination, int size) {
  if (!node || !name || !destination) return false;
  return settingsXml_getTypedAttribute(node, type, indexedName(name, index).c_str(), destination, size);
}

QV_EXPORT int settingsXml_addIndexedAttribute(XmlNodeRef element, int type, const char* name, int index,
                                              const void* value) {
  if (!element || !name || !value) return kFail;
  return qvXMLDomElement_addAttribute(element, type, indexedName(name, index).c_str(), value);
}

QV_EXPORT WCharCP settingsXml_formatIntPair(MainSettingsPair pair) {
  static char16_t buffer[32];
  char text[32];
  snprintf(text, sizeof text, "%d,%d", pair.x, pair.y);
  std::u16string w = rt::fromLatin1(text);
  memcpy(buffer, w.c_str(), (w.size() + 1) * sizeof(char16_t));
  return buffer;
}

QV_EXPORT WCharCP settingsXml_formatPoint3d(DPoint3d const* point) {
  static char16_t buffer[1100];
  if (!point) return u"";
  // Fixed notation with six decimals, always with a decimal point whatever the locale.
  std::string text = rt::formatFixed(point->x) + ',' + rt::formatFixed(point->y) + ',' + rt::formatFixed(point->z);
  std::u16string w = rt::fromLatin1(text.substr(0, std::size(buffer) - 1).c_str());
  memcpy(buffer, w.c_str(), (w.size() + 1) * sizeof(char16_t));
  return buffer;
}

QV_EXPORT MainSettingsPair settingsXml_parseIntPair(WCharCP text) {
  MainSettingsPair pair{0, 0};
  if (!text || !text[0]) return pair;
  std::string s = narrow(text);
  size_t comma = s.find(',');
  pair.x = int32_t(strtol(s.substr(0, comma).c_str(), nullptr, 10));
  if (comma != std::string::npos) pair.y = int32_t(strtol(s.c_str() + comma + 1, nullptr, 10));
  return pair;
}

QV_EXPORT DPoint3d* settingsXml_parsePoint3d(DPoint3d* point, WCharCP text) {
  if (!point) return nullptr;
  *point = DPoint3d{0, 0, 0};
  if (!text || !text[0]) return point;
  std::string s = narrow(text);
  double* out[3] = {&point->x, &point->y, &point->z};
  size_t start = 0;
  for (double* v : out) {
    if (start > s.size()) break;
    size_t comma = s.find(',', start);
    *v = rt::parseLeadingDouble(std::string_view(s).substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return point;
}

}  // extern "C"

QV_EXPORT bool settingsXml::isWriterForm(std::string_view bytes) {
  return rt::guarded(false, [&] { return WriterForm().parse(bytes); });
}
