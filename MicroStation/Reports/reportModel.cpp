#include "MicroStation/Reports/reportModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Reports/repFile.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportLog.h"
#include "MicroStation/Reports/reportTally.h"
#include "MicroStation/Reports/reportText.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/system/SystemServices.h"
#include "host/text/HostAlloc.h"
#include "host/ui/CompletionBar.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "host/cell/mdlCell.h"
#include "qvCell/qvCell.h"
#include "qvClip/qvClip.h"
#include "qvConfig/qvConfig.h"
#include "qvData/dgnData.h"
#include "qvDB/qvDB.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvFile/qvFile.h"
#include "qvList/qvList.h"
#include "qvScan/qvScan.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"

namespace {

namespace T = reportTexts;

ReportModelServices gServices{};
bool gPromptsBlocked = false;

std::u16string w(const char* s) { return rt::fromUtf8(s ? s : ""); }
bool set(const char* s) { return s && *s; }
std::u16string lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return s;
}

QVSTRING_WILDCARD_Level wildcard() { return static_cast<QVSTRING_WILDCARD_Level>(gSettings.config.iWildcardType); }

std::u16string formatted(const WChar* format, const std::u16string& text, int number = -1) {
  std::u16string out = format;
  if (number >= 0) {
    const size_t at = out.find(u"%d");
    if (at != std::u16string::npos) out.replace(at, 2, rt::fromUtf8(std::to_string(number)));
  }
  const size_t at = out.find(u"%s");
  if (at != std::u16string::npos) out.replace(at, 2, text);
  return out;
}

// One design-level row: to the individual errors and the error summary as far as they are on;
// an error counts into the run and the row.
void writeRow(ReportFileRecord* record, DgnModelRefP model, const std::u16string& text, int count, bool countsError,
              bool summaryOnly = false) {
  if (countsError) {
    if (record->runErrors) *record->runErrors += count;
    record->errors += count;
  }
  const auto& r = gSettings.dialog.report;
  const std::u16string file = record->foundPath[0] ? record->foundPath : record->rowName;
  if (r.iAllErrors && !summaryOnly)
    (void)reportLog_unmatchedFeature(
        record->reportName, file.c_str(), nullptr, nullptr, 0, 0, model, text.c_str(), nullptr, count, nullptr, nullptr,
        REPORT_KIND_AllErrors);  // a refused row is reported and counted (reportLog_takeFailedStatements)
  if (r.iErrorSummary)
    (void)reportLog_unmatchedFeature(
        record->reportName, file.c_str(), nullptr, nullptr, 0, 0, model, text.c_str(), nullptr, count, nullptr, nullptr,
        REPORT_KIND_ErrorSummary);  // a refused row is reported and counted (reportLog_takeFailedStatements)
}

// The naming test of a name against the ';'-separated templates. 1 valid, 0 invalid, -1 a
// template that cannot be used (its position in *bad, 0 when not known).
int matchTemplates(const char* templates, const std::u16string& name, int* bad, std::u16string* badText) {
  const std::u16string list = w(templates);
  bool matched = false;
  WCharCP member = nullptr;
  const int status = qvStringAsList_matchWithWildcards(&matched, &member, list.c_str(), name.c_str(), wildcard(),
                                                       u" \t", u" \t", nullptr, u";", u"\"", false);
  if (matched) return 1;
  if (status != 0 && status != qv::kError) {
    *bad = 0;
    if (member) {
      *badText = member;
      const std::vector<std::string> parts = reportText::split(rt::toUtf8(list), ';');
      for (size_t i = 0; i < parts.size(); ++i)
        if (rt::fromUtf8(parts[i]) == *badText) *bad = int(i) + 1;
    }
    return -1;
  }
  return 0;
}

void namingTest(ReportFileRecord* record, DgnModelRefP model, const char* templates, const std::u16string& name,
                const WChar* invalid, const WChar* badTemplate, const WChar* badUnknown, uint8_t* valid) {
  int bad = 0;
  std::u16string badText;
  switch (matchTemplates(templates, name, &bad, &badText)) {
    case 1: *valid = 1; break;
    case 0: writeRow(record, model, formatted(invalid, name), 1, true); break;
    default:
      writeRow(record, model, bad > 0 ? formatted(badTemplate, badText, bad) : std::u16string(badUnknown), 1, false);
  }
}

// The placed cells of the model whose names match one of the ';'-separated names.
struct CellCount {
  std::u16string names;
  int count = 0;
};
int countCell(MSElementDescrP d, void* arg, ScanCriteriaP) {
  auto* c = static_cast<CellCount*>(arg);
  QVLIB_ELEMENTSYMBOLOGY s{};
  if (qvSymb_readFromElement(d, &d->el, d->h.filePos, d->h.dgnModelRef, &s) != 0 || !s.cellName[0]) return 0;
  bool matched = false;
  WCharCP member = nullptr;
  const std::u16string name = rt::fromUtf8(s.cellName);
  qvStringAsList_matchWithWildcards(&matched, &member, c->names.c_str(), name.c_str(), wildcard(), u" \t", u" \t",
                                    nullptr, u";", u"\"", false);
  if (matched) ++c->count;
  return 0;
}

int countCells(DgnModelRefP model, const char* names) {
  CellCount c;
  c.names = w(names);
  ScanCriteriaP scan = qvScan_createScanElmDSPIterator(model, nullptr, nullptr, u"", nullptr, 0, nullptr, wildcard(),
                                                       true, countCell, &c);
  if (!scan) return 0;
  int words = 0;
  UInt32 next = 0;
  mdlScanCriteria_scan(scan, nullptr, &words, &next);
  qvScan_destroyScanItem(&scan);
  return c.count;
}

// The placed cells of the ';'-separated names, each name counted only when one of the
// ';'-separated cell libraries (found along MS_CELL, ".CEL", attached) holds a cell of that name;
// without libraries every name counts.
int countLibraryCells(DgnModelRefP model, const char* names, const char* libraries) {
  if (!set(libraries)) return countCells(model, names);
  std::vector<DgnFileP> held;
  for (const std::string& library : reportText::split(libraries, ';')) {
    const std::u16string name = rt::fromUtf8(library);
    WChar found[MAXFILELENGTH] = {}, attached[QVCELL_PATH_SIZE] = {};
    if (name.empty() || qvFile_find(found, name.c_str(), u"MS_CELL", u".CEL") != 0) continue;
    if (qvCell_attachLibrary(attached, found, nullptr, false, false) != 0) continue;
    if (DgnFileP file = mdlCell_getLibraryObject(attached[0] ? attached : found)) held.push_back(file);
  }
  int count = 0;
  for (const std::string& cell : reportText::split(names, ';')) {
    if (cell.empty()) continue;
    const std::u16string name = rt::fromUtf8(cell);
    for (DgnFileP library : held)
      if (qvCell_findCellWithWildcardsByDgnFileObj(nullptr, nullptr, name.c_str(), library, true, wildcard()) == 0) {
        count += countCells(model, cell.c_str());
        break;
      }
  }
  return count;
}

// A required-cell check of a model (signature cells, title blocks): its switch, the cell names and
// their libraries, whether only the default model is checked and one cell required, and the rows
// written when none or several are found.
struct CellCheck {
  bool check;
  const char* names;
  const char* libraries;
  bool defaultOnly, allowOne;
  const WChar* none;
  const WChar* multiple;
};

void cellTest(ReportFileRecord* record, DgnModelRefP model, CellCheck const& c, bool isDefault) {
  if (!c.check || !set(c.names) || (c.defaultOnly && !isDefault)) return;
  const int count = countLibraryCells(model, c.names, c.libraries);
  if (c.allowOne && count != 1) writeRow(record, model, count == 0 ? c.none : c.multiple, 1, true);
}

// The branding of a reference: its discipline record checked against the log-in, and the
// branded tables the check needs loaded into the tree for this model (the roots, removed again
// when the model is done).
struct Branding {
  std::vector<QVLIB_SYMBOLOGYFEATURE*> loaded;
  ~Branding() {
    auto* settings = featureModel_getSettings();
    for (QVLIB_SYMBOLOGYFEATURE* root : loaded) featureTable_destroyChain(&settings->loadedTree, root);
  }
};

std::u16string configText(const WChar* name) {
  WChar text[1024] = {};
  return qvConfig_getString(name, text, 1023) == 0 ? std::u16string(text) : std::u16string();
}

// The report database attached again after the branding attached another (database storage).
void attachReportDatabase() {
  const std::u16string report = rt::fromLocale(gSettings.dialog.report.cDatabaseNameA);
  if (gSettings.dialog.report.iType != 0 || report.empty() || qvDB_isDBActive(report.c_str())) return;
  qvDB_attachDatabase(report.c_str(), configText(u"_QUORVEX_REPORT_FILEDSN_DIR").c_str());
}

void brandingTest(ReportFileRecord* record, DgnModelRefP model, Branding& branding) {
  WCharP path = nullptr, source = nullptr, tables = nullptr;
  int storedAsPath = 0;
  const bool found =
      dgnData_readDisciplineFromDGN(model, nullptr, &path, &source, &tables, nullptr, nullptr, nullptr, &storedAsPath) == 0;
  const std::u16string discipline = path ? path : u"", database = source ? source : u"", names = tables ? tables : u"";
  for (WCharP t : {path, source, tables})
    if (t) dlmSystem_mdlFree(t);
  if (!found) return;
  const auto& c = gSettings.config;
  const auto& login = gSettings.login;
  const bool files = storedAsPath != 0, databaseLogin = login.Type == LOGINTYPE_Database;
  const bool databaseReport = gSettings.dialog.report.iType == 0;
  const int brandedType = files ? LOGINTYPE_Native : LOGINTYPE_Database;
  bool inOrder = false;
  if (brandedType == login.Type)
    inOrder = files ? lower(discipline) == lower(rt::fromLocale(login.Discipline))
                    : databaseReport && qvDB_isDBActive(database.c_str());
  bool tableTest = inOrder;
  if (!inOrder) {
    const bool load = !c.bBrandingDisableAutoload &&
                      (c.bBrandingOverride == 0 || (c.bBrandingOverride == 1 && !gSettings.dialog.report.biBrandingOverride));
    if (!load) return;
    if (files) {
      tableTest = gServices.disciplineExists && gServices.disciplineExists(discipline.c_str());
      if (!tableTest) writeRow(record, model, formatted(T::kBrandedMissingDiscipline, discipline), 1, true);
    } else if (databaseLogin) {
      tableTest = qvDB_attachDatabase(database.c_str(), configText(u"_QUORVEX_FILEDSN_DIR").c_str()) == 0;
      if (!tableTest) {
        attachReportDatabase();
        writeRow(record, model, formatted(T::kBrandedMissingDatabase, database), 1, true);
      }
    }
  }
  if (!tableTest) return;
  const std::u16string allowed = w(c.cAllowedTableNamesP), disallowed = w(c.cDisallowedTableNamesP);
  // The table rows are written once the report database is attached again.
  std::vector<std::u16string> rows;
  std::u16string failed;
  for (const std::string& part : reportText::split(rt::toUtf8(names), ',')) {
    std::u16string table = rt::fromUtf8(part);
    const size_t first = table.find_first_not_of(u" \t"), last = table.find_last_not_of(u" \t");
    if (first == std::u16string::npos) continue;
    table = table.substr(first, last - first + 1);
    if (gServices.tableLoaded && gServices.tableLoaded(table.c_str())) continue;
    if (!allowed.empty() && !qvStringAsList_isMember(allowed.c_str(), table.c_str(), u",;", u" \t", true)) {
      rows.push_back(formatted(T::kBrandedTableNotAllowed, table));
    } else if (!disallowed.empty() && qvStringAsList_isMember(disallowed.c_str(), table.c_str(), u",;", u" \t", true)) {
      rows.push_back(formatted(T::kBrandedTableDisallowed, table));
    } else if (QVLIB_SYMBOLOGYFEATURE* root = gServices.loadTable
                                                   ? gServices.loadTable(table.c_str(), files ? u"" : database.c_str(),
                                                                         files ? discipline.c_str() : u"",
                                                                         files ? 1 : 0)
                                                   : nullptr) {
      branding.loaded.push_back(root);
    } else {
      failed += (failed.empty() ? u"" : u",") + table;
    }
  }
  attachReportDatabase();
  for (const std::u16string& row : rows) writeRow(record, model, row, 1, false);
  if (!failed.empty()) writeRow(record, model, formatted(T::kBrandedTablesNotLoaded, failed).substr(0, 255), 1, false);
}

// The clips of the model being checked: the fence's (a report run limited to the fence) and the
// reference's clip boundary (references clipped). Elements wholly outside one are not checked.
struct Clips {
  ClipVector* fence = nullptr;
  ClipVectorP reference = nullptr;
  bool fenceOverlaps = false;  // the fence mode counts overlapping elements as inside
};
Clips gClips;

bool insideClip(MSElementDescrP d, const ClipVector* clip, bool overlapCounts, DgnModelRefP model) {
  if (!clip) return true;
  return mdlElement_getType(&d->el) == MSELM_TYPE_CellHeader ? qvClip_isCellInside(d, clip, !overlapCounts, nullptr, model, 0)
                                                        : qvClip_isElemInside(d, clip, overlapCounts, nullptr, model);
}

// The fence becomes the tools' fence element: a copy of the element that defines it, or the
// shape of its points.
void keepFenceElement() {
  MSElement* kept = toolsFence_getFenceElm();
  MSElementDescrP descr = nullptr;
  if (mdlFence_isDefinedByElement() && mdlFence_getElement(&descr) == 0 && descr) {
    const int bytes = mdlElement_size(&descr->el);
    if (bytes > 0 && size_t(bytes) <= sizeof *kept) std::memcpy(kept, &descr->el, size_t(bytes));
    mdlElmdscr_freeAll(&descr);
    return;
  }
  DPoint3d* points = nullptr;
  int count = 0;
  if (mdlFence_getPoints(&points, &count) != 0 || !points) return;
  if (count >= 3) mdlShape_create(kept, nullptr, points, count, 0);
  dlmSystem_mdlFree(points);
}

// The model's transaction (reportLog::beginModelTransaction) for as long as this object holds it,
// unless one is open already: then that one's opener ends it.
class ModelRows {
 public:
  ModelRows() { begin(); }
  ~ModelRows() { end(); }
  ModelRows(ModelRows const&) = delete;
  ModelRows& operator=(ModelRows const&) = delete;
  void begin() {
    if (!own_) own_ = reportLog::beginModelTransaction();
  }
  // A failed commit is reported and counted by the writer (reportLog_takeFailedStatements).
  void end() {
    if (own_) (void)reportLog::endModelTransaction();
    own_ = false;
  }

 private:
  bool own_ = false;
};

// The error summary's entries by the index colour they require (comSymbMatch::QuickRefusal), so
// that a failed element is compared only with the entries of its own colour and those of none,
// in list order; an element without a colour key is compared with every entry. Entries others
// append to the list (an orphan cell's components) are taken in before each search.
class SummaryIndex {
 public:
  explicit SummaryIndex(bool useRanges) : useRanges_(useRanges) {}

  // The first entry of the list the element counts into, or null.
  ReportTallyEntry* find(QVLIB_LINKEDLISTNODE* list, QVLIB_ELEMENTSYMBOLOGY const& s) {
    takeIn(list);
    const int32_t key = comSymbMatch::QuickRefusal(s, useRanges_).colourKey();
    const reportTally::Search search(s, REPORT_KIND_ErrorSummary, nullptr);
    auto test = [&](size_t i) { return search.matches(*all_[i].entry, all_[i].key); };
    if (key < 0) {
      for (size_t i = 0; i < all_.size(); ++i)
        if (test(i)) return all_[i].entry;
      return nullptr;
    }
    static const std::vector<size_t> kNone;
    const auto found = byColour_.find(key);
    const std::vector<size_t>& own = found == byColour_.end() ? kNone : found->second;
    for (size_t i = 0, j = 0; i < own.size() || j < anyColour_.size();) {
      const bool ownFirst = j == anyColour_.size() || (i < own.size() && own[i] < anyColour_[j]);
      const size_t at = ownFirst ? own[i++] : anyColour_[j++];
      if (test(at)) return all_[at].entry;
    }
    return nullptr;
  }
  // Takes in the entries appended to the list since the last call.
  void takeIn(QVLIB_LINKEDLISTNODE* list) {
    for (QVLIB_LINKEDLISTNODE* node = last_ ? last_->next : list->next; node; node = node->next) {
      auto* e = static_cast<ReportTallyEntry*>(node->data);
      const int32_t colour = comSymbMatch::QuickRefusal::requiredColour(e->options, useRanges_);
      (colour < 0 ? anyColour_ : byColour_[colour]).push_back(all_.size());
      all_.push_back({reportTally::Search::keyOf(*e), e});
      last_ = node;
    }
  }

 private:
  struct Tested {
    reportTally::Search::Key key;
    ReportTallyEntry* entry;
  };
  bool useRanges_;
  QVLIB_LINKEDLISTNODE* last_ = nullptr;
  std::vector<Tested> all_;  // in list order
  std::vector<size_t> anyColour_;  // places in all_
  std::unordered_map<int32_t, std::vector<size_t>> byColour_;
};

// Records of one size kept without their runs of zero words, each handed back byte for byte in
// the order they came. A tally entry is some 28 KB and an element's symbology 13 KB, mostly
// empty fields: writing them whole and reading them back was a main cost of the run.
class ZeroRuns {
 public:
  explicit ZeroRuns(size_t bytes) : words_(bytes / sizeof(uint64_t)) {}

  void add(const void* record) { add(record, words_ * sizeof(uint64_t), record); }
  // The record whose first bytes are head's (a whole number of words) and the rest rest's
  // (rest: the whole record's address, so that its later words are at their own offsets).
  void add(const void* head, size_t headBytes, const void* rest) {
    const size_t split = headBytes / sizeof(uint64_t);
    starts_.push_back(data_.size());
    addRuns(static_cast<const unsigned char*>(head), 0, split);
    addRuns(static_cast<const unsigned char*>(rest), split, words_);
    data_.push_back(words_);  // the record's end
  }
  // Takes the record at index of other (of the same size) as it is kept there.
  void addFrom(const ZeroRuns& other, size_t index) {
    const size_t from = other.starts_[index];
    size_t to = from;
    while (other.data_[to] != words_) to += 2 + other.data_[to + 1];
    starts_.push_back(data_.size());
    data_.insert(data_.end(), other.data_.begin() + std::ptrdiff_t(from), other.data_.begin() + std::ptrdiff_t(to + 1));
  }
  size_t size() const { return starts_.size(); }
  void clear() {
    data_.clear();
    starts_.clear();
  }
  // The record at index, made whole in *out: each byte written once.
  void get(size_t index, void* out) const {
    auto* bytes = static_cast<unsigned char*>(out);
    size_t done = 0;  // words written
    for (size_t at = starts_[index]; data_[at] != words_;) {
      const size_t offset = data_[at], count = data_[at + 1];
      std::memset(bytes + done * sizeof(uint64_t), 0, (offset - done) * sizeof(uint64_t));
      std::memcpy(bytes + offset * sizeof(uint64_t), &data_[at + 2], count * sizeof(uint64_t));
      done = offset + count;
      at += 2 + count;
    }
    std::memset(bytes + done * sizeof(uint64_t), 0, (words_ - done) * sizeof(uint64_t));
  }
  // The runs of words one record holds: (first word, count).
  using Runs = std::vector<std::pair<size_t, size_t>>;
  // As get, into a record that holds zeros but for the runs held (which another get of this kind
  // wrote, nothing else since): only those are cleared. held becomes the runs of this record.
  void getOver(size_t index, void* out, Runs& held) const {
    auto* bytes = static_cast<unsigned char*>(out);
    for (const auto& [offset, count] : held) std::memset(bytes + offset * sizeof(uint64_t), 0, count * sizeof(uint64_t));
    held.clear();
    for (size_t at = starts_[index]; data_[at] != words_; at += 2 + data_[at + 1]) {
      std::memcpy(bytes + data_[at] * sizeof(uint64_t), &data_[at + 2], data_[at + 1] * sizeof(uint64_t));
      held.emplace_back(data_[at], data_[at + 1]);
    }
  }

 private:
  // The runs of the words from..to of the record at bytes.
  void addRuns(const unsigned char* bytes, size_t from, size_t to) {
    // The record is read as bytes, a word at a time.
    using Word = uint64_t __attribute__((may_alias, aligned(1)));
    const auto* words = reinterpret_cast<const Word*>(bytes);
    for (size_t i = from; i < to;) {
      // Most of a record is zero: passed over eight words at a time.
      while (i + 8 <= to && !(words[i] | words[i + 1] | words[i + 2] | words[i + 3] | words[i + 4] | words[i + 5] |
                              words[i + 6] | words[i + 7]))
        i += 8;
      if (i < to && !words[i]) {
        ++i;
        continue;
      }
      if (i == to) break;
      // A run of words ends at a few zero words in a row.
      size_t end = i + 1, zeros = 0;
      for (size_t j = end; j < to && zeros < kGap; ++j) {
        const bool zero = !words[j];
        zeros = zero ? zeros + 1 : 0;
        if (!zero) end = j + 1;
      }
      data_.push_back(i);
      data_.push_back(end - i);
      const size_t at = data_.size();
      data_.resize(at + (end - i));
      std::memcpy(&data_[at], bytes + i * sizeof(uint64_t), (end - i) * sizeof(uint64_t));
      i = end;
    }
  }

  static constexpr size_t kGap = 4;
  size_t words_;
  std::vector<uint64_t> data_;
  std::vector<size_t> starts_;
};

template <typename Record>
class ZeroRunsOf : public ZeroRuns {
 public:
  static_assert(sizeof(Record) % sizeof(uint64_t) == 0);
  ZeroRunsOf() : ZeroRuns(sizeof(Record)) {}
  void add(const Record& record) { ZeroRuns::add(&record); }
  using ZeroRuns::add;
  void get(size_t index, Record* out) const { ZeroRuns::get(index, out); }
  // A record made whole again and again (getOver), with the runs it holds.
  struct Scratch {
    Record record{};
    Runs held;
  };
  void get(size_t index, Scratch& scratch) const { ZeroRuns::getOver(index, &scratch.record, scratch.held); }
};

// The individual errors of a model, kept small until their rows are written: each entry made as
// its list would make it.
class CompactEntries : public ZeroRunsOf<ReportTallyEntry> {
 public:
  // Takes the entries of the list in their order and empties it.
  void take(QVLIB_LINKEDLISTNODE* list) {
    if (!list || !list->next) return;
    for (QVLIB_LINKEDLISTNODE* node = list->next; node; node = node->next)
      add(*static_cast<const ReportTallyEntry*>(node->data));
    qvList_deleteAllMembers(list);
  }
};

// The feature summary's entries by feature, each with its search key: an element is grouped
// only with entries of its own feature's name, so only those are tried, in list order. Every
// element the walk passes looks its feature up: the features are found by address in an
// open-addressing table, their entries chained in one array with the hits counted beside them
// (an entry's own count, far in its large record, is seldom in the cache) until settle().
class FeatureEntries {
 public:
  // Counts a hit of the first of the feature's entries test(entry, key) takes, in list order;
  // false when none does.
  template <typename Test>
  bool count(const QVLIB_SYMBOLOGYFEATURE* feature, Test&& test) {
    Slot* slot = slots_.empty() ? nullptr : &slots_[find(feature)];
    for (uint32_t i = slot && slot->feature ? slot->first : kEnd; i != kEnd; i = entries_[i].next)
      if (test(*entries_[i].entry, entries_[i].key)) {
        ++entries_[i].hits;
        return true;
      }
    return false;
  }
  // Adds the hits counted to the entries' counts.
  void settle() {
    for (Tested& t : entries_) t.entry->count += std::exchange(t.hits, 0);
  }
  void add(const QVLIB_SYMBOLOGYFEATURE* feature, ReportTallyEntry* entry) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    Slot& slot = slots_[find(feature)];
    const auto at = uint32_t(entries_.size());
    entries_.push_back({reportTally::Search::keyOf(*entry), entry, kEnd, 0});
    if (!slot.feature) {
      slot = {feature, at, at};
      ++used_;
    } else {
      entries_[slot.last].next = at;
      slot.last = at;
    }
  }

 private:
  static constexpr uint32_t kEnd = UINT32_MAX;
  struct Slot {
    const QVLIB_SYMBOLOGYFEATURE* feature;  // null: free
    uint32_t first, last;
  };
  struct Tested {
    reportTally::Search::Key key;
    ReportTallyEntry* entry;
    uint32_t next;  // the feature's next entry
    int32_t hits;   // not yet in the entry's count
  };
  // The feature's slot, or the free slot where it would go.
  size_t find(const QVLIB_SYMBOLOGYFEATURE* feature) const {
    const size_t mask = slots_.size() - 1;
    size_t i = size_t((uint64_t(reinterpret_cast<uintptr_t>(feature)) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
    while (slots_[i].feature && slots_[i].feature != feature) i = (i + 1) & mask;
    return i;
  }
  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size(), Slot{nullptr, kEnd, kEnd});
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.feature) slots_[find(slot.feature)] = slot;
  }
  std::vector<Slot> slots_;  // a power of two of them, at most half used
  size_t used_ = 0;
  std::vector<Tested> entries_;
};

// A tally entry record kept between uses (it is large): the entry being made or written.
ReportTallyEntry& scratchEntry() {
  static const auto entry = std::make_unique<ReportTallyEntry>();
  return *entry;
}

// Symbology records kept between uses: the element being checked, and a waiting failed element
// being tallied. Reused, they stay in the cache.
QVLIB_ELEMENTSYMBOLOGY& readRecord() {
  static const auto record = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  return *record;
}

// Failed elements waiting to be tallied, kept small: with the error summary on, the element's
// symbology (searched for later); with the individual errors on, its entry, made while the
// element's record was at hand.
struct Waiting {
  using Symbologies = ZeroRunsOf<QVLIB_ELEMENTSYMBOLOGY>;
  Symbologies symbologies;
  ZeroRunsOf<ReportTallyEntry> entries;
  std::vector<std::pair<int32_t, int64_t>> places;  // file position and element id
  size_t size() const { return places.size(); }
  void clear() {
    symbologies.clear();
    entries.clear();
    places.clear();
  }
};

// The element walk's state of one model.
struct Walk {
  ReportFileRecord* record;
  DgnModelRefP model;
  QVLIB_SYMBOLOGYFEATURE* features;
  // Feature summary, individual errors, error summary. The individual errors' list only takes
  // an orphan cell's components for a while: its entries are kept in errors.
  QVLIB_LINKEDLISTNODE* lists[3];
  bool applyScale;
  double drawingScale;
  UInt32 lastPos = UINT32_MAX;
  FeatureEntries byFeature;  // the feature summary's entries
  // Failed elements, tallied in batches of kFailedBatch and after the walk (the individual
  // errors keep the order this gives them beside the orphan cells' components).
  Waiting failed;
  QVLIB_LINKEDLISTNODE* tails[3] = {};  // the last entry each list was given here
  bool orphanDontAsk = false;           // the large-orphan-cell question is off for this model
  CompactEntries errors{};              // the individual errors
  SummaryIndex errorSummary{gSettings.dialog.feature.scanType.iAllowRanges != 0};
};

// A new error-summary entry of the waiting failed element at index (its symbology in s).
void newErrorSummaryEntry(Walk& k, size_t index, QVLIB_ELEMENTSYMBOLOGY const& s) {
  const auto [pos, id] = k.failed.places[index];
  const bool reduced = gSettings.dialog.report.summary.error.groupBy.iType == 1;
  // The entry is the individual error's with the summary's tests. The tests are reduced before
  // a drawing scale is applied: the individual error's symbology serves unless a scale other
  // than 1 (0 scales by 1) changed it.
  const bool scaled = k.applyScale && k.drawingScale != 1 && k.drawingScale != 0;
  if (k.lists[1] && !(reduced && scaled)) {
    if (ReportTallyEntry* entry = reportTally::appendBlankAfter(k.lists[2], &k.tails[2])) {
      k.failed.entries.get(index, entry);
      if (reduced) report_reduceTallyTests(entry, REPORT_KIND_ErrorSummary);
    }
    return;
  }
  reportTally::appendBuiltAfter(k.lists[2], &k.tails[2], reportTally::buildFeature(s), T::kUnknown, pos, id, k.model, 1,
                                REPORT_KIND_ErrorSummary, k.applyScale, k.drawingScale, nullptr, nullptr);
}

// The waiting failed elements into the individual errors and the error summary, in the order
// they failed.
void tallyFailed(Walk& k) {
  for (size_t i = 0; i < k.failed.size(); ++i) {
    // Every failed element is an individual error of its own: no search for a like entry.
    if (k.lists[1]) k.errors.addFrom(k.failed.entries, i);
    if (k.lists[2]) {
      // A waiting element's symbology is made whole in a record kept for it (in the cache).
      static const auto waiting = std::make_unique<Waiting::Symbologies::Scratch>();
      k.failed.symbologies.get(i, *waiting);
      const QVLIB_ELEMENTSYMBOLOGY& s = waiting->record;
      if (ReportTallyEntry* e = k.errorSummary.find(k.lists[2], s))
        ++e->count;
      else
        newErrorSummaryEntry(k, i, s);
    }
  }
  k.failed.clear();
}

// How many failed elements wait before they are tallied.
constexpr size_t kFailedBatch = 1024;

// A failed element (its symbology in s) waits to be tallied.
void waitToTally(Walk& k, QVLIB_ELEMENTSYMBOLOGY const& s, int32_t pos, int64_t id) {
  if (k.lists[2]) k.failed.symbologies.add(s);
  if (k.lists[1]) {
    // The entry is kept as fillEntry makes it: its fields after the options in the scratch
    // entry, its options made in the built feature's record itself (no copy of them).
    ReportTallyEntry& tail = scratchEntry();
    QVLIB_SYMBOLOGYFEATURE* built = reportTally::buildFeature(s);
    reportTally::fillTail(&tail, built, pos, id, k.model, 1, k.applyScale, k.drawingScale, nullptr, nullptr);
    reportTally::finishOptions(&built->options, T::kUnknown, REPORT_KIND_AllErrors, k.applyScale, k.drawingScale);
    static_assert(offsetof(ReportTallyEntry, options) == 0 && sizeof(QVLIB_SYMBOLOGYDIALOG) % sizeof(uint64_t) == 0);
    k.failed.entries.add(&built->options, sizeof built->options, &tail);
  }
  k.failed.places.emplace_back(pos, id);
  if (k.failed.size() >= kFailedBatch) tallyFailed(k);
}

// Storage handed on from model to model (the waiting failed elements, the individual errors):
// allocated anew for each model, its fresh pages were paid for every time.
template <typename Storage>
class KeptStorage {
 public:
  explicit KeptStorage(Storage& used) : used_(used) {
    std::swap(used_, kept());
    used_.clear();
  }
  ~KeptStorage() {
    used_.clear();
    std::swap(used_, kept());
  }
  KeptStorage(KeptStorage const&) = delete;
  KeptStorage& operator=(KeptStorage const&) = delete;

 private:
  static Storage& kept() {
    static Storage storage;
    return storage;
  }
  Storage& used_;
};

int checkElement(MSElementDescrP d, void* arg, ScanCriteriaP) {
  auto* k = static_cast<Walk*>(arg);
  // The same element at the same position twice is counted once; the walk goes on.
  if (d->h.filePos == k->lastPos) return 0;
  k->lastPos = d->h.filePos;
  // Only the element types the check supports (as the Conform scan: marker and watermark cells
  // are left out unless they are checked too), within the clips.
  if (!qvSymb_elmIsSupported(&d->el, true, d->h.filePos, k->model, false)) return 0;
  if (!insideClip(d, gClips.fence, gClips.fenceOverlaps, k->model) || !insideClip(d, gClips.reference, true, k->model))
    return 0;
  QVLIB_ELEMENTSYMBOLOGY& s = readRecord();
  if (qvSymb_readFromElement(d, &d->el, d->h.filePos, k->model, &s) != 0) return 0;
  const auto& allowRanges = gSettings.dialog.conform.scanType.iAllowRanges;
  QVLIB_SYMBOLOGYFEATURE* feature =
      k->features ? qvSymb_findMatchingFeatureExt(k->features, &s, allowRanges != 0, k->applyScale, k->drawingScale, 0,
                                                  1, false, u"", k->model)
                  : nullptr;
  const int32_t pos = static_cast<int32_t>(d->h.filePos);
  const int64_t id = static_cast<int64_t>(mdlElement_getID(&d->el));
  if (feature) {
    ++k->record->passed;
    if (k->lists[0]) {
      // The entries tried are the feature's own: they have its name, so no name test.
      std::optional<reportTally::Search> search;
      if (k->byFeature.count(feature, [&](const ReportTallyEntry& entry, const auto& key) {
            if (!search) search.emplace(s, REPORT_KIND_FeatureSummary, nullptr);
            return search->matches(entry, key);
          }))
        return 0;
      WChar name[1024] = {};
      feature_buildFullPathNameN(name, feature, false, false, 1024);
      const std::u16string description = rt::fromUtf8(feature->options.description).substr(0, 255);
      if (ReportTallyEntry* e = report_appendFeatureAfter(k->lists[0], &k->tails[0], &s, name, pos, id, k->model, 1,
                                                           REPORT_KIND_FeatureSummary, k->applyScale, k->drawingScale,
                                                           description.c_str(), nullptr))
        k->byFeature.add(feature, e);
    }
    return 0;
  }
  // A cell whose components all match (with unknown conforming cells allowed), and a shared-cell
  // instance, pass under the cell's text; an orphan (unnamed) cell under the orphan text.
  const bool sharedCell = mdlElement_getType(&d->el) == MSELM_TYPE_SharedCell;
  const bool conformingCell = s.elementType == 2 && gSettings.config.bAllowUnknownConformingCells &&
                              gServices.cellComponentsConform &&
                              gServices.cellComponentsConform(d, k->model, k->features, allowRanges != 0);
  if (sharedCell || conformingCell) {
    ++k->record->passed;
    if (k->lists[0]) {
      WChar text[600] = {};
      if (!sharedCell && !s.cellName[0])
        rt_swprintf(text, 600, u"%s", T::kConformingOrphanCell);
      else
        rt_swprintf(text, 600, sharedCell ? T::kSharedCell : T::kConformingCell, rt::fromLocale(s.cellName).c_str());
      report_addFeatureToList(k->lists[0], &s, text, pos, id, k->model, 1, REPORT_KIND_FeatureSummary, k->applyScale,
                              k->drawingScale, nullptr, nullptr);
    }
    return 0;
  }
  // An orphan cell (no name) is checked component by component.
  if (s.elementType == 2 && !s.cellName[0]) {
    int32_t matched = 0, unmatched = 0, errors = 0;
    RepFileTallyContext c{};
    c.featureSummary = k->lists[0];
    c.allErrors = k->lists[1];
    c.errorSummary = k->lists[2];
    c.filePos = d->h.filePos;
    c.elementId = id;
    c.applyScale = k->applyScale;
    c.drawingScale = k->drawingScale;
    c.matching = true;
    c.errorScale = 1;
    c.matched = &matched;
    c.unmatched = &unmatched;
    c.errors = &errors;
    c.features = k->features;
    int32_t limit = T::kLargeOrphanFirstErrors;
    c.orphanLimit = &limit;
    c.orphanDontAsk = &k->orphanDontAsk;
    c.orphanComponents = static_cast<int32_t>(s.componentCount);
    repFile_tallyCellComponents(d, k->model, &c);
    k->errors.take(k->lists[1]);
    k->record->passed += matched;
    k->record->errors += errors;
    if (k->record->runErrors) *k->record->runErrors += errors;
    return 0;
  }
  ++k->record->errors;
  if (k->record->runErrors) ++*k->record->runErrors;
  if (k->lists[1] || k->lists[2]) waitToTally(*k, s, pos, id);
  return 0;
}


// Writes one tally list: its size, the reset flag, the maximum-loggable question, every entry.
// Writes one tally list of count entries: its size, the reset flag, the maximum-loggable
// question, every entry (each(write) hands them to write in order until it returns false).
template <typename Entries>
void writeEntries(QVLIB_LINKEDLISTNODE* list, int count, int kind, const WChar* progress, ReportFileRecord* record,
                  DgnModelRefP model, Entries&& each) {
  auto& r = gSettings.dialog.report;
  r.iNumEntries = count;
  r.bResetCounter = 1;
  if (count == 0 || report_checkMaxLoggable(list, record->rowName) != 0) return;
  CompletionBarP bar = nullptr;
  if (gSettings.runtime.bGraphicsActive) {
    const std::u16string text = formatted(progress, u"", count);
    bar = mdlDialog_completionBarOpen(text.c_str());
  }
  ReportLogContext context{record->reportName, record->rowName, model, kind};
  each([&](ReportTallyEntry* entry) { return report_logFeatureFunc(entry, &context) == 0; });
  if (bar) mdlDialog_completionBarClose(bar);
}

void writeList(QVLIB_LINKEDLISTNODE* list, int kind, const WChar* progress, ReportFileRecord* record,
               DgnModelRefP model) {
  if (!list) return;
  writeEntries(list, qvList_getSize(list), kind, progress, record, model, [&](auto&& write) {
    for (QVLIB_LINKEDLISTNODE* node = list->next; node; node = node->next)
      if (!write(static_cast<ReportTallyEntry*>(node->data))) break;
  });
}

// The individual errors, each made whole in the scratch entry for its row.
void writeErrors(const Walk& k, const WChar* progress) {
  if (!k.lists[1]) return;
  writeEntries(k.lists[1], int(k.errors.size()), REPORT_KIND_AllErrors, progress, k.record, k.model,
               [&](auto&& write) {
                 for (size_t i = 0; i < k.errors.size(); ++i) {
                   k.errors.get(i, &scratchEntry());
                   if (!write(&scratchEntry())) break;
                 }
               });
}


// A reference whose file is missing: counted into the record's missing references and not
// checked. Without the missing-references column it has a design-file row of its own at once,
// its file text marked, every count zero. The run goes on (0) even when that row fails (its
// failure is reported by the row writer).
int missingReference(ReportFileRecord* record, DgnModelRefP model, const std::u16string& display) {
  ++record->missingReferences;
  if (gSettings.dialog.report.design.iMissingRefFiles) return 0;
  ReportFileRecord row = *record;
  const std::u16string text = display + u" " + T::kNotFoundMarker;
  std::fill(std::begin(row.rowName), std::end(row.rowName), WChar(0));
  std::fill(std::begin(row.foundPath), std::end(row.foundPath), WChar(0));
  text.copy(row.rowName, std::size(row.rowName) - 1);
  text.copy(row.foundPath, std::size(row.foundPath) - 1);
  row.errors = row.passed = row.missingReferences = row.designModels = row.sheetModels = 0;
  row.validFileName = row.validModelName = row.validBorder = row.nothingOutsideBorder = row.validColourTable = 0;
  // A refused row is reported and counted (reportLog_takeFailedStatements).
  (void)report_logDesignFile(&row, model, model, toolsDrawingScale_getEffective(), nullptr, 0);
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT void report_setModelServices(const ReportModelServices* services) {
  handOver_record(__func__);
  gServices = services ? *services : ReportModelServices{};
}

QV_EXPORT int report_replaceWithModel(DgnModelRefP model) {
  MSDialogP dialog = nullptr;
  DialogItem* item = nullptr;
  if (const int status = reportDialog_getItems(&dialog, &item, nullptr)) return status;
  // The list box owns the list: handing it nothing frees it; the new list is made for the model.
  mdlDialog_listBoxSetStrListP(item->rawItemP, nullptr, 2);
  report_setFileList(nullptr);
  return reportHooks_initModelStringList(dialog, item->rawItemP, model);
}

QV_EXPORT bool report_blockMSPrompts(int mode) {
  if (gSettings.config.bBatchSuppressProcessState) {
    // Only the plug-in's own flag: the host's batch-processing state is left alone.
    const bool before = gPromptsBlocked;
    if (mode == 1) gPromptsBlocked = true;
    if (mode == 0) gPromptsBlocked = false;
    return mode == 1 ? true : mode == 0 ? false : before;
  }
  const bool before = mdlSystem_getBatchProcessingState();
  if (mode == 1 || mode == 0) mdlSystem_setBatchProcessingState(mode == 1);
  return before;
}

}  // extern "C"

std::u16string ReportListWork::activeFile() {
  WChar name[1024] = u"";
  if (DgnModelRefP model = mdlModelRef_getActive()) mdlDgnFile_getFileName(mdlModelRef_getDgnFile(model), name, 1024);
  return name;
}

std::u16string ReportListWork::activeModel() {
  WChar name[QVDGNFILE_NAME_SIZE] = u"";
  if (DgnModelRefP model = mdlModelRef_getActive()) mdlModelRef_getModelName(model, name, QVDGNFILE_NAME_SIZE);
  return name;
}

ReportListWork::ReportListWork(bool keepActive)
    : keep_(keepActive), already_(report_blockMSPrompts(-1)), file_(activeFile()), model_(activeModel()) {
  if (already_) return;
  report_blockMSPrompts(1);
  gSettings.dialog.report.bGenerating = 1;
}

ReportListWork::~ReportListWork() {
  if (keep_ && !file_.empty() && (activeFile() != file_ || activeModel() != model_))
    qvDgnFile_openDesignAndModel(file_.c_str(), model_.empty() ? nullptr : model_.c_str());
  if (already_) return;
  report_blockMSPrompts(0);
  gSettings.dialog.report.bGenerating = 0;
}

extern "C" {

QV_EXPORT int report_checkModelElements(DgnModelRefP model, ReportFileRecord* record, bool* abort) {
  if (!model || !record) return qv::kError;
  const auto& r = gSettings.dialog.report;
  const auto& scale = gSettings.tools.ToolsDrawingScale;
  Walk walk{record, model, featureModel_getSettings()->loadedTree, {}, scale.UseScale != 0, scale.ActiveScale, UINT32_MAX, {}, {}};
  if (r.iFeatureSummary) walk.lists[0] = report_createTallyList();
  if (r.iAllErrors) walk.lists[1] = report_createTallyList();
  KeptStorage<Waiting> waiting(walk.failed);
  KeptStorage<CompactEntries> errors(walk.errors);
  if (r.iErrorSummary) walk.lists[2] = report_createTallyList();
  const std::u16string levels = record->rowLevels;
  const bool allLevels = levels.empty() || lower(levels) == u"<all>";
  WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = {};
  qvDgnFile_getDisplayName(display, model, true, true);
  const bool master = !qvDgnFile_isRefModel(model);
  std::u16string progress = formatted(master ? T::kScanningMaster : T::kScanningReference, display, record->rowIndex + 1);
  {
    const size_t at = progress.find(u"%d");
    if (at != std::u16string::npos) progress.replace(at, 2, rt::fromUtf8(std::to_string(record->rowCount)));
  }
  CompletionBarP bar = gSettings.runtime.bGraphicsActive ? mdlDialog_completionBarOpen(progress.c_str()) : nullptr;
  ScanCriteriaP scan = qvScan_createScanElmDSPIterator(model, nullptr, allLevels ? nullptr : levels.c_str(), u"",
                                                       nullptr, 0, nullptr, wildcard(), true, checkElement, &walk);
  if (scan) {
    comSymbMatch::FirstMatchSession session;
    int words = 0;
    UInt32 next = 0;
    mdlScanCriteria_scan(scan, nullptr, &words, &next);
    qvScan_destroyScanItem(&scan);
  }
  tallyFailed(walk);
  walk.byFeature.settle();
  if (bar) mdlDialog_completionBarClose(bar);
  int result = 0;
  if (r.biAbortReport) {
    if (abort) *abort = true;
    result = qv::kError;
  } else {
    // The model's lists go in at one commit (the model's, when its rows are in one already),
    // each list still kept or dropped whole.
    ModelRows rows;
    writeList(walk.lists[0], REPORT_KIND_FeatureSummary, T::kWritingFeatureSummary, record, model);
    writeErrors(walk, T::kWritingDetailedErrors);
    writeList(walk.lists[2], REPORT_KIND_ErrorSummary, T::kWritingErrorSummary, record, model);
  }
  for (QVLIB_LINKEDLISTNODE*& list : walk.lists)
    if (list) qvList_destroy(&list);
  return result;
}

QV_EXPORT int report_processModelsFunc(DgnModelRefP model, ReportFileRecord* record) {
  if (!model || !record) return 0;
  const auto& c = gSettings.config;
  const auto& r = gSettings.dialog.report;
  const bool reference = qvDgnFile_isRefModel(model);
  const bool masterRow = lower(record->rowName) == lower(record->masterName);
  WChar file[QVDGNFILE_FILE_SIZE] = {}, modelName[QVDGNFILE_NAME_SIZE] = {};
  qvDgnFile_getFileNameAndModelName(file, modelName, model);
  if (reference) {
    WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = {};
    qvDgnFile_getDisplayName(display, model, true, true);
    BoolInt notFound = 0;
    mdlRefFile_getBooleanParameters(&notFound, REFERENCE_FILENOTFOUND, model);
    if (notFound) return missingReference(record, model, display);
    // A reference is checked only on its own row; the others are not checked here.
    if (masterRow || lower(display) != lower(record->rowName)) return 0;
  } else if (!masterRow) {
    return 0;
  }
  if (!record->foundPath[0]) std::u16string(record->rowName).copy(record->foundPath, 511);
  const bool isDefault = qvDgnFile_isDefaultModel(model) || !reference;
  // The clips of this model, freed when it is done.
  struct ClipsOfModel {
    ClipsOfModel(bool reference, DgnModelRefP model) {
      if (gSettings.dialog.conform.iClipFence && mdlFence_isDefined()) {
        gClips.fence = tools_getFenceClip();
        gClips.fenceOverlaps = (tools_getActiveFenceMode() & 1) != 0;
        if (gClips.fence) keepFenceElement();
      }
      if (reference && gSettings.dialog.report.iClipReference && qvClip_getRefBoundary(&gClips.reference, model, true) != 0)
        gClips.reference = nullptr;
    }
    ~ClipsOfModel() {
      if (gClips.fence) tools_freeFenceClip(&gClips.fence);
      if (gClips.reference) qvClip_free(gClips.reference);
      gClips = Clips{};
    }
  } clips(reference, model);
  const bool fenceClip = gClips.fence != nullptr;
  // The model's rows go in at one commit (a commit syncs the file): its design-level rows, its
  // lists and its design-file row.
  ModelRows rows;
  // Naming conventions.
  if (set(c.cConventionModelnameP))
    namingTest(record, model, c.cConventionModelnameP, modelName, T::kInvalidModelName, T::kBadModelTemplate,
               T::kBadModelTemplateUnknown, &record->validModelName);
  if (set(c.cConventionFilenameP) && (!reference || lower(file) != lower(record->masterFile))) {
    std::u16string name = file;
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos) name = name.substr(slash + 1);
    namingTest(record, model, c.cConventionFilenameP, name, T::kInvalidFileName, T::kBadFileTemplate,
               T::kBadFileTemplateUnknown, &record->validFileName);
  }
  // Colour table.
  if (!c.bAllowAnyColourtable && set(c.cColourtablesP)) {
    bool same = !gServices.sameColourTable;
    for (const std::string& table : reportText::split(c.cColourtablesP, ';'))
      if (!same && !table.empty() && gServices.sameColourTable(model, rt::fromUtf8(table).c_str())) same = true;
    if (same)
      record->validColourTable = 1;
    else
      writeRow(record, model, T::kInvalidColourTable, 1, true);
  }
  // Signature and title-block cells (not for references, not within a fence).
  if (!reference && !fenceClip) {
    cellTest(record, model,
             {c.bCheckSignaturecell != 0, c.cSignaturecellCellsP, c.cSignaturecellCelllibsP,
              c.bSignaturecellDefaultModel != 0, c.bSignaturecellAllowOne != 0, T::kNoSignatureCells,
              T::kMultipleSignatureCells},
             isDefault);
    cellTest(record, model,
             {c.bCheckTitleblock != 0, c.cTitleblockCellsP, c.cTitleblockCelllibsP, c.bTitleblockDefaultModel != 0,
              c.bTitleblockAllowOne != 0, T::kNoTitleBlockCells, T::kMultipleTitleBlockCells},
             isDefault);
  }
  // Border sheet.
  if (reference) {
    record->validBorder = 1;
  } else if (c.bCheckBordersheets && set(c.cBordersheetsP) && (!c.bBordersheetsDefaultModel || isDefault) &&
             toolsDrawingScale_readBorderRef(nullptr, nullptr, w(c.cBordersheetsP).c_str(), model) <= 0) {
    writeRow(record, model, T::kNoBorderSheet, 1, true);
  } else {
    record->validBorder = 1;
  }
  // Elements outside the border.
  if (c.bBordersheetsDisallowOutside && (!c.bBordersheetsIgnoreOutside || record->certificationRun) &&
      set(c.cBordersheetsPlotShapeP) && gServices.countOutsideBorder && !fenceClip) {
    const int outside = gServices.countOutsideBorder(model, w(c.cBordersheetsPlotShapeP).c_str(),
                                                     w(c.cBordersheetsP).c_str(), c.bBordersheetsPlotshapeExists != 0);
    if (outside == 0) {
      record->nothingOutsideBorder = 1;
    } else if (outside > 0) {
      writeRow(record, model, outside == 1 ? T::kElementOutsideBorder : T::kElementsOutsideBorder, outside, true, true);
    }
  }
  // Drawing scale.
  double scale = toolsDrawingScale_getEffective();
  if (c.bReportRefsScaleindependent && toolsDrawingScale_get(&scale, nullptr, model) != 0 && !c.bDrawingscaleAllowNone)
    record->scaleStatus = qv::kError;
  if (record->scaleStatus == qv::kError || scale == 0) {
    scale = gSettings.dialog.feature.dDefaultScale;
    writeRow(record, model, T::kNoScaleDefined, 1, true);
  }
  // Branding (references only): its tables stay loaded until the model's row is written.
  // The branding may attach another database for a while: the rows before it are committed.
  Branding branding;
  if (reference) {
    rows.end();
    brandingTest(record, model, branding);
    rows.begin();
  }
  // The element check, when any report or column needs it.
  int result = 0;
  bool aborted = false;
  if (r.design.iNumElmsPassed || r.design.iNumElmsFailed || r.iFeatureSummary || r.iAllErrors || r.iErrorSummary ||
      r.iWaterMarks)
    result = report_checkModelElements(model, record, &aborted);
  if (record->modelsProcessed) ++*record->modelsProcessed;
  // Custom design-file tests run key-ins, which may use the database themselves.
  if (r.design.iNumCustomCmds > 0) rows.end();
  // A refused row is reported and counted (reportLog_takeFailedStatements).
  (void)report_logDesignFile(record, model, model, scale, nullptr, record->missingReferences);
  return aborted ? qv::kError : result;
}

}  // extern "C"
