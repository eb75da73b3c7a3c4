// reportXml: the XML report store (see reportXml.h).
//
// Design notes (the slots): one slot per kind, empty before the first run. Init frees whatever
// the slot held and fills all three members (the rows member may hold an AllRows element that
// is not yet in the tree: the first row written attaches it). Destroy frees and clears them.
// Only one report run uses the slots at a time (the host's application thread).
#include "MicroStation/Reports/reportXml.h"

#include <algorithm>
#include <array>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/disciplineFileReport.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportTexts.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvXML/qvXMLDom.h"
#include "qvXML/qvXMLTools.h"

namespace reportXml {
namespace {

namespace T = reportTexts;
using qv::kError;

// The members are plain handles with no destructor, so a slot must go through release before it is
// overwritten or its document is lost without being freed.
struct Slot {
  XmlDomRef dom = nullptr;
  XmlNodeRef root = nullptr;
  XmlNodeRef rows = nullptr;
};

// The array is made on first use and stays where it is, so the member addresses handed out by
// reportXml_getDomRefAndRootNode stay valid from run to run. What they point to changes with each
// init and destroy.
std::array<Slot, REPORT_NUM_KINDS>& slots() {
  static std::array<Slot, REPORT_NUM_KINDS> s;
  return s;
}

// Frees the two node handles before the document they belong to. Each member is tested by itself,
// because a slot may be only partly filled, and clearing it afterwards makes a second release do
// nothing.
void release(Slot& slot) {
  if (slot.rows) mdlXMLDomNode_free(slot.rows);
  if (slot.root) mdlXMLDomNode_free(slot.root);
  if (slot.dom) mdlXMLDom_free(slot.dom);
  slot = Slot{};
}

constexpr size_t kPathChars = 1024;

}  // namespace

// Builds the document in steps and undoes them on failure, so the caller gets either both handles
// or two nulls with nothing to free.
int createReportDocument(XmlDomRef* dom, XmlNodeRef* root) {
  *dom = nullptr;
  *root = nullptr;
  if (int status = mdlXMLDom_create(dom)) return status;
  int status = mdlXMLDom_createElement(root, *dom, u"ECSchema");
  if (status == 0) {
    // The attributes are added in the order in which they appear in the saved root tag; the tests
    // compare that tag as text, so a changed order breaks them.
    mdlXMLDomElement_addAttribute(*root, u"schemaName", XMLVALUE_WideString, T::kSchemaName);
    mdlXMLDomElement_addAttribute(*root, u"nameSpacePrefix", XMLVALUE_WideString, T::kNameSpacePrefix);
    mdlXMLDomElement_addAttribute(*root, u"version", XMLVALUE_WideString, T::kSchemaVersion);
    status = mdlXMLDom_setRootElement(*dom, *root);
  }
  // The root may still be null here when creating the element was the step that failed, hence the
  // test before it is freed.
  if (status != 0) {
    if (*root) mdlXMLDomNode_free(*root);
    mdlXMLDom_free(*dom);
    *dom = nullptr;
    *root = nullptr;
  }
  return status;
}

int loadDocument(WCharCP path, XmlDomRef* dom, XmlNodeRef* root) {
  *dom = nullptr;
  *root = nullptr;
  // A missing file is refused before a document is created, so there is nothing to free on this
  // path.
  if (!path || !qvFile_exists(path)) return kError;
  if (int status = mdlXMLDom_create(dom)) return status;
  int status = mdlXMLDom_load(*dom, XMLDOM_SOURCE_File, path);
  if (status == 0) status = mdlXMLDom_getRootNode(root, *dom);
  // A load that reports success but yields no root also counts as a failure. The status is then 0,
  // so kError is returned in its place and 0 guarantees a usable root.
  if (status != 0 || !*root) {
    if (*root) mdlXMLDomNode_free(*root);
    mdlXMLDom_free(*dom);
    *dom = nullptr;
    *root = nullptr;
    return status ? status : kError;
  }
  return 0;
}

XmlNodeRef childByName(XmlNodeRef parent, WCharCP name) {
  XmlNodeRef child = nullptr;
  if (!parent || mdlXMLDomNode_selectSingleNode(&child, parent, name) != 0) return nullptr;
  return child;
}

// The report index and the information-row update save through here as well, so a changed argument
// affects those files too.
int save(XmlDomRef dom, WCharCP path) {
  return qvXMLDom_save(dom, XMLDOM_TARGET_File, path, nullptr, nullptr, T::kEncoding, false, true, true,
                       T::kReportingFolderKind);
}

void resetForTests() {
  for (Slot& s : slots()) release(s);
}

}  // namespace reportXml

extern "C" {

// Hands out the addresses of the slot's members, not the handles themselves, so a caller that
// keeps them sees the new handles after the next init and nulls after a destroy.
QV_EXPORT int reportXml_getDomRefAndRootNode(int kind, XmlDomRef** dom, XmlNodeRef** root, XmlNodeRef** rows) {
  const int index = reportTables::kindIndex(kind);
  if (!dom || !root || !rows || index < 0) return qv::kError;
  reportXml::Slot& slot = reportXml::slots()[index];
  *dom = &slot.dom;
  *root = &slot.root;
  *rows = &slot.rows;
  return 0;
}

QV_EXPORT int reportXml_initDomRefAndRootNode(int kind, WCharCP table, bool discard) {
  const int index = reportTables::kindIndex(kind);
  if (!table || !*table || index < 0) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    reportXml::Slot& slot = reportXml::slots()[index];
    // The slot is emptied first, so a run that was never closed with a destroy does not leave its
    // document behind when the next one starts.
    reportXml::release(slot);
    WChar path[reportXml::kPathChars] = {0};
    // The path must be built before it is looked up. Storage type 0 (database) uses the temporary
    // folder, the same choice reportXml_updateInfo makes when it looks for the document later.
    const bool haveFile = disciplineFile_buildReportFileName(path, table, u"xml", gSettings.dialog.report.iType == 0) == 0 &&
                          qvFile_exists(path);
    if (haveFile && discard) {
      qvFile_remove(path, 0, false, nullptr, nullptr);
    } else if (haveFile && reportXml::loadDocument(path, &slot.dom, &slot.root) == 0) {
      // A continued document keeps its AllRows element, so new rows land after the old ones. If it
      // has none, a detached element is made, just as for a new document.
      slot.rows = reportXml::childByName(slot.root, u"AllRows");
      if (!slot.rows && mdlXMLDom_createElement(&slot.rows, slot.dom, u"AllRows") != 0) slot.rows = nullptr;
      return 0;
    }
    // A file that does not load is treated as absent: the next save replaces it.
    if (int status = reportXml::createReportDocument(&slot.dom, &slot.root)) return status;
    // Without a rows element a new document is no use to the run, so the whole slot is released
    // and not left half filled.
    if (int status = mdlXMLDom_createElement(&slot.rows, slot.dom, u"AllRows")) {
      reportXml::release(slot);
      return status;
    }
    return 0;
  });
}

// Works on the document passed in and never looks at the slots, so the caller names the table and
// the folder itself.
QV_EXPORT int reportXml_exportFile(WCharCP table, XmlDomRef dom, bool useTemporaryFolder) {
  if (!table || !dom) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    WChar path[reportXml::kPathChars] = {0};
    if (int status = disciplineFile_buildReportFileName(path, table, u"xml", useTemporaryFolder)) return status;
    return reportXml::save(dom, path);
  });
}

QV_EXPORT int reportXMl_destroyDomRefAndRootNode(int kind) {
  const int index = reportTables::kindIndex(kind);
  if (index < 0) return qv::kError;
  reportXml::release(reportXml::slots()[index]);
  return 0;
}

// The descriptor is overwritten at the start without being freed, so one that still holds columns
// must be released first with qvXMLTools_freeSQLDataT.
QV_EXPORT int reportXml_buildTemplateSqlDataFromColumnNames(MS_sqlda* descriptor, WCharCP path) {
  if (!descriptor || !path) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    *descriptor = MS_sqlda{};
    XmlDomRef dom = nullptr;
    XmlNodeRef root = nullptr;
    if (!qvFile_exists(path)) return qv::kError;
    if (int status = reportXml::loadDocument(path, &dom, &root)) return status;
    XmlNodeRef names = reportXml::childByName(root, u"ColumnNames");
    XmlNodeListRef children = nullptr;
    if (names && mdlXMLDomNode_selectNodes(&children, names, u"*") == 0 && children) {
      const int count = mdlXMLDomNodeList_getNumChildren(children);
      // The column count is a 16-bit field, so it is capped at 32767 before the cast; 40000
      // children would otherwise turn into a negative count.
      descriptor->numColumns = static_cast<int16_t>(std::min(count, 32767));
      if (descriptor->numColumns > 0 && qvXMLTools_allocateSQLDataT(descriptor) == 0) {
        XmlNodeRef child = nullptr;
        int i = 0;
        for (int status = mdlXMLDomNodeList_getFirstChild(&child, children); status == 0 && child && i < descriptor->numColumns;
             status = mdlXMLDomNodeList_getNextChild(&child, children), ++i) {
          WChar name[256] = {0};
          int length = 255;
          mdlXMLDomNode_getName(child, name, &length);
          // The name buffer lives for one turn of the loop only, so the descriptor gets its own
          // copy.
          descriptor->name[i] = rt_wcsdup(name);
          int32_t type = 0;
          int size = sizeof type;
          if (mdlXMLDomElement_getAttribute(child, u"ColumnType", XMLVALUE_Int32, &type, &size) == 0)
            descriptor->type[i] = static_cast<int16_t>(type);
          mdlXMLDomNode_free(child);
          // Cleared after the free so that the test below the loop sees only a handle that was
          // fetched but not used, as when child 32768 arrives after the last column has been
          // filled.
          child = nullptr;
        }
        if (child) mdlXMLDomNode_free(child);
      } else {
        // Without the arrays the count must go back to 0, or a reader would index columns that
        // were not allocated.
        descriptor->numColumns = 0;
      }
      mdlXMLDomNodeList_free(children);
    }
    if (names) mdlXMLDomNode_free(names);
    mdlXMLDomNode_free(root);
    mdlXMLDom_free(dom);
    return 0;
  });
}

}  // extern "C"

// The reset above, for tests outside the library.
extern "C" QV_EXPORT void reportXml_resetForTests(void) { reportXml::resetForTests(); }
