// reportCache: the report cache file and its row sets (see reportCache.h).
#include "MicroStation/Reports/reportCache.h"

#include <ctime>
#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportXml.h"
#include "host/dgn/mdlBitMask.h"
#include "host/text/HostStrings.h"
#include "host/xml/XmlDom.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

// Null until the builder is handed over; until then cachePath gives nothing and create and destroy
// fail with kError.
ReportCachePathFn gPathBuilder = nullptr;
// Indexed [list][which], in step with kLists and kAttributes. Null before the first create.
BitMaskP gRowSets[3][3] = {};

constexpr const WChar* kLists[3] = {u"ErrorList", u"ErrorSummary", u"FeatureSummary"};
// Looked up by the REPORTCACHE_ values, so the order here has to follow theirs.
constexpr const WChar* kAttributes[3] = {u"RowsDropped", u"RowsConformed", u"RowsDeleted"};

// The cache file of a report: named after the report database with file storage, after the given
// database with database storage. Empty when it cannot be built.
std::u16string cachePath(WCharCP reportName, WCharCP databaseName, WCharCP userName) {
  if (!gPathBuilder || !reportName || !*reportName) return {};
  WChar path[1024] = {0};
  const bool files = gSettings.dialog.report.iType == 1;
  const std::u16string reportDatabase = rt::fromLocale(gSettings.dialog.report.cDatabaseNameA);
  // One of the two database names is left empty, by storage kind. The buffer starts zeroed, so a
  // builder that writes nothing gives the empty path callers take as failure.
  gPathBuilder(path, userName, files ? u"" : databaseName, files ? reportDatabase.c_str() : u"", files ? 1 : 0, reportName,
               u"report.xml", true);
  return path;
}

// Passes over null entries, so it can run before the first create.
void freeRowSets() {
  for (auto& list : gRowSets)
    for (BitMaskP& set : list)
      if (set) mdlBitMask_free(&set);
}

}  // namespace

extern "C" {

QV_EXPORT void reportCache_setPathBuilder(ReportCachePathFn builder) {
  handOver_record(__func__);
  gPathBuilder = builder;
}

// The set stays owned here; create and destroy may free it, so callers must not hold the pointer
// across either. Null for an index outside 0 to 2 or when no set exists.
QV_EXPORT BitMaskP reportCache_getRowSet(int list, int which) {
  if (list < 0 || list > 2 || which < 0 || which > 2) return nullptr;
  return gRowSets[list][which];
}

// Starts a cache afresh: removes the old file, stamps the times, replaces the nine row sets with
// empty ones and writes a file whose row lists are blank until destroy fills them in.
QV_EXPORT int reportCache_create(WCharCP reportName, WCharCP databaseName, WCharCP userName) {
  return rt::guarded<int>(kError, [&] {
    const std::u16string path = cachePath(reportName, databaseName, userName);
    if (path.empty()) return kError;
    if (qvFile_exists(path.c_str())) qvFile_remove(path.c_str(), 0, true, nullptr, nullptr);
    XmlDomRef dom = nullptr;
    XmlNodeRef root = nullptr;
    if (mdlXMLDom_create(&dom) != 0) return kError;
    int status = mdlXMLDom_createElement(&root, dom, u"Report_Cache");
    if (status == 0) {
      // One reading of the clock serves the file and all four times, so they start out equal.
      const int64_t now = static_cast<int64_t>(std::time(nullptr));
      mdlXMLDomElement_addAttribute(root, u"ReportName", XMLVALUE_WideString, reportName);
      mdlXMLDomElement_addAttribute(root, u"DatabaseName", XMLVALUE_WideString, databaseName ? databaseName : u"");
      mdlXMLDomElement_addAttribute(root, u"UserName", XMLVALUE_WideString, userName ? userName : u"");
      mdlXMLDomElement_addAttribute(root, u"ReportCreated", XMLVALUE_Int64, &now);
      mdlXMLDom_setRootElement(dom, root);
      auto& cache = gSettings.dialog.report.cache;
      cache.time.lastModelChange = cache.time.lastErrorListReport = cache.time.lastErrorSummaryReport =
          cache.time.lastFeatureListReport = now;
      cache.biModelModified = 0;
      freeRowSets();
      for (auto& list : gRowSets)
        for (BitMaskP& set : list) mdlBitMask_create(&set, false);
      for (const WChar* name : kLists) {
        XmlNodeRef element = nullptr;
        // A list that cannot be created is left out of the file; destroy copes with a missing one.
        if (mdlXMLDom_createElement(&element, dom, name) != 0) continue;
        // In the file's order: conformed, dropped, deleted.
        for (int which : {REPORTCACHE_Conformed, REPORTCACHE_Dropped, REPORTCACHE_Deleted})
          mdlXMLDomElement_addAttribute(element, kAttributes[which], XMLVALUE_WideString, u"");
        mdlXMLDomElement_appendChild(root, element);
        mdlXMLDomNode_free(element);
      }
      status = reportXml::save(dom, path.c_str());
    }
    if (root) mdlXMLDomNode_free(root);
    mdlXMLDom_free(dom);
    return status;
  });
}

// Closes the cache by writing each row set as text into the file that create made. If the file
// cannot be loaded it returns at once and the sets are kept.
QV_EXPORT int reportCache_destroy(WCharCP reportName, WCharCP databaseName, WCharCP userName) {
  return rt::guarded<int>(kError, [&] {
    const std::u16string path = cachePath(reportName, databaseName, userName);
    if (path.empty()) return kError;
    XmlDomRef dom = nullptr;
    XmlNodeRef root = nullptr;
    if (int status = reportXml::loadDocument(path.c_str(), &dom, &root)) return status;
    for (int l = 0; l < 3; ++l) {
      XmlNodeRef element = reportXml::childByName(root, kLists[l]);
      for (int w = 0; w < 3; ++w) {
        BitMaskP& set = gRowSets[l][w];
        if (!set) continue;
        WString text;
        mdlBitMask_getAsString(set, &text, 0);
        // The text is cut to its first 2047 characters. The set is freed below even when its list
        // is missing from the file.
        if (element)
          mdlXMLDomElement_addAttribute(element, kAttributes[w], XMLVALUE_WideString,
                                        std::u16string(text.c_str()).substr(0, 2047).c_str());
        mdlBitMask_free(&set);
      }
      if (element) mdlXMLDomNode_free(element);
    }
    // The save's result is the answer: a cache that was not written is not reported as closed.
    const int status = reportXml::save(dom, path.c_str());
    mdlXMLDomNode_free(root);
    mdlXMLDom_free(dom);
    return status;
  });
}

}  // extern "C"
