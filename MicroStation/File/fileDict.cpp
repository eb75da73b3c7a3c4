// fileDict: the dictionary file writer and reader (see fileDict.h for the file's rules).
#include "MicroStation/File/fileDict.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/fileDictInternal.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "host/dialog/MessageBox.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_clear.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_wholefile.h"
#include "platform/win/win_files.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMathChecksum.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

namespace T = fileDictText;

namespace {

using qv::kError;

// The writer's state: the text of the file being written, the checksum of its start and where
// the bytes it does not cover yet begin. The rest is added once, when the file is finished.
struct Writer {
  // Null except while a save runs. fDict_writeColumn refuses lines when it is null, and
  // fDict_saveDictionary refuses to start when it is set, so this pointer is also the "busy" mark.
  // The text belongs to the save, not to the writer.
  std::string* out = nullptr;
  uint32_t crc = 0;
  size_t covered = 0;
  // Continues the running checksum over the bytes from covered to the end and moves covered there,
  // so a second call without new text adds nothing. The result chains the header's lines and the
  // rows, but leaves out what lies between them: the checksum line and the two binary integers.
  uint32_t finish() {
    crc = qvMath_calcCRC32(crc, out->data() + covered, out->size() - covered);
    covered = out->size();
    return crc;
  }
} gWriter;

// 16 MiB (16,777,216 bytes): the largest capacity the save's text buffer may keep between saves.
constexpr size_t kKeptRoom = size_t(16) << 20;

// Negative means no limit. A limit that takes effect is reset to -1, so it stops one save only.
long long gWriteLimit = -1;
void (*gWriteStop)(void) = nullptr;

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char of 0x80 or above may have.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Writes the low byte first whatever the machine's byte order: 14 becomes 0E 00 00 00. The shifts
// work on the unsigned copy, so negative values keep their bit pattern.
void putInt32(std::string& out, int32_t value) {
  uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// The inverse of putInt32. The caller must have checked that four bytes exist from at on. The cast
// to unsigned char keeps a byte such as 0xFF from being sign-extended over the higher bytes.
int32_t getInt32(const std::string& data, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(data[at + i])) << (8 * i);
  return int32_t(v);
}

// Callback of the tree walk; count must point to an int. Its test must stay the same as
// writeRow's, or rowCount would disagree with the count stored in a saved file.
int countRows(QVLIB_SYMBOLOGYFEATURE* record, void* count) {
  if (ftmIO_rowKind(record) != FTMIO_ROW_None) ++*static_cast<int*>(count);
  return 0;
}

// Writes the record's row and counts it (the rows rowCount counts).
int writeRow(QVLIB_SYMBOLOGYFEATURE* record, void* count) {
  // The record the walk visits next is asked for while this one's row is built.
  if (const QVLIB_SYMBOLOGYFEATURE* next = ftmIO_walkedAfter(record)) ftmIO_prefetchRow(next);
  if (ftmIO_rowKind(record) != FTMIO_ROW_None) ++*static_cast<int*>(count);
  return ftmIO_exportFeature(record, nullptr);
}

}  // namespace

// --- shared helpers --------------------------------------------------------------------------------

namespace fileDict {

// Reads a fixed-size field that may be filled to its last byte without a terminator: it stops at
// the first NUL or at size, whichever comes first.
std::string fixedText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The walk starts at the first child, so the root itself is not counted; a null or childless root
// gives 0.
int rowCount(QVLIB_SYMBOLOGYFEATURE* root) {
  int rows = 0;
  if (root && root->firstChild) featureTable_modifyFeatureList(root->firstChild, countRows, &rows);
  return rows;
}

// The root is indexed under its own id, so rows that name that id as their parent find it like any
// other node.
RowPlacer::RowPlacer(QVLIB_SYMBOLOGYFEATURE* root) : root_(root) {
  if (root_) index(root_->id, root_);
}

void RowPlacer::reserve(size_t rows) {
  // A file's rows are numbered from 0 or 1 in tree order: their ids fit a table of twice their
  // count (at most 4 MB of it; the ids of larger tables beyond it go to the map).
  constexpr size_t kMaxDenseRows = size_t(1) << 17;
  // The row count is capped before it is doubled, so a huge count can neither overflow nor ask for
  // a huge table. 100 rows give 202 slots, for ids 0 to 201; the cap gives 262,146 slots.
  const size_t size = std::min(rows, kMaxDenseRows) * 2 + 2;
  // The table only grows: a smaller request leaves it, and the nodes it holds, as they are.
  if (size <= dense_.size()) return;
  std::vector<Slot> dense(size);
  for (size_t id = 0; id < dense_.size(); ++id) dense[id] = dense_[id];
  // Ids the map held that the larger table now covers move into it.
  for (auto it = byId_.begin(); it != byId_.end();)
    if (it->first >= 0 && size_t(it->first) < size) {
      // The initialisers run from left to right: the node is taken, then the id's repeated mark is
      // removed from the set and kept in the slot instead. This has to happen before the map entry
      // is erased, because it still reads the key.
      dense[size_t(it->first)] = {it->second, repeated_.erase(it->first) > 0};
      it = byId_.erase(it);
    } else {
      ++it;
    }
  dense_.swap(dense);
}

// Gives the first node indexed under the id, or null. For an id that came more than once,
// relativeOf asks repeated first and does not use this answer.
QVLIB_SYMBOLOGYFEATURE* RowPlacer::indexed(int id) const {
  if (id >= 0 && size_t(id) < dense_.size()) return dense_[size_t(id)].node;
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

// The first node with an id keeps its place; a later one only marks the id as repeated and gives
// false. Negative ids and ids beyond the table go to the map, with their repeated marks in a
// separate set.
bool RowPlacer::index(int id, QVLIB_SYMBOLOGYFEATURE* node) {
  if (id >= 0 && size_t(id) < dense_.size()) {
    Slot& slot = dense_[size_t(id)];
    if (slot.node) {
      slot.repeated = true;
      return false;
    }
    slot.node = node;
    return true;
  }
  if (byId_.emplace(id, node).second) return true;
  repeated_.insert(id);
  return false;
}

bool RowPlacer::repeated(int id) const {
  if (id >= 0 && size_t(id) < dense_.size()) return dense_[size_t(id)].repeated;
  return repeated_.count(id) > 0;
}

// The placer owns the spare record until place hands it to the tree and sets spare_ to null. What
// is left here is a record that was never placed.
RowPlacer::~RowPlacer() { dlmSystem_mdlFree(spare_); }

// Where a row with the parent id goes (feature_addNewExt's relative, after it): beside the node
// added last, under the parent found by id, or as feature_addNew finds it.
QVLIB_SYMBOLOGYFEATURE* RowPlacer::relativeOf(int parentId) const {
  // Straight after the node added last, which is its parent's last child: no walk of the
  // parent's children or of the tree.
  if (last_ && !feature_isGroup(last_) && last_->parentId == parentId && last_->parent) return last_;
  // A parent id of -1 stands for the top level, directly under the root.
  if (parentId == -1) return root_;
  // The index knows only the first node added with this id, which need not be the one a tree
  // search finds, so the choice is left to feature_getById.
  if (repeated(parentId)) {
    QVLIB_SYMBOLOGYFEATURE* parent = feature_getById(root_, parentId);
    return parent ? parent : root_;
  }
  // A row whose parent is unknown is not refused: it goes under the root.
  QVLIB_SYMBOLOGYFEATURE* parent = indexed(parentId);
  return parent ? parent : root_;
}

// Runs after the node is linked. The node must be indexed before the next row is placed, since
// that row may name it as its parent, and last_ lets a following sibling skip the lookup. A
// repeated id is no failure here; index just marks it.
void RowPlacer::placed(QVLIB_SYMBOLOGYFEATURE* added, int id, int parentId) {
  added->id = id;
  added->parentId = parentId;
  index(added->id, added);
  last_ = added;
}

// When the node cannot be added, neither the index nor last_ changes, so the next row is placed as
// if this one had not been tried.
QVLIB_SYMBOLOGYFEATURE* RowPlacer::add(const QVLIB_SYMBOLOGYFEATURE* record, int parentId) {
  QVLIB_SYMBOLOGYFEATURE* added =
      feature_addNewExt(root_, &record->options, relativeOf(parentId), FEATURE_ADD_After, record->flags);
  if (added) placed(added, record->id, parentId);
  return added;
}

// Gives a cleared record for the caller to fill, id included, before calling place. It stays the
// placer's property and must not be freed by the caller; null means there was no memory.
QVLIB_SYMBOLOGYFEATURE* RowPlacer::spare() {
  // Cleared with streaming stores: the row sets a few fields of the 27 KB, and the rest of the
  // record is not read in just to be overwritten. A spare still here was written by a row the
  // reader refused.
  if (!spare_) spare_ = static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlMalloc(sizeof(QVLIB_SYMBOLOGYFEATURE)));
  if (spare_) rt::clearStreaming(spare_, sizeof *spare_);
  return spare_;
}

QVLIB_SYMBOLOGYFEATURE* RowPlacer::place(int parentId) {
  if (!spare_) return nullptr;
  // Taken before the adoption, because placed stamps it on the node that feature_adoptExt returns.
  const int id = spare_->id;
  QVLIB_SYMBOLOGYFEATURE* added = feature_adoptExt(root_, spare_, relativeOf(parentId), FEATURE_ADD_After);
  // A refused record stays in spare_, to be cleared and used again by the next spare() or freed by
  // the destructor.
  if (!added) return nullptr;
  // The record is now part of the tree. Were the pointer kept, the next spare() would clear a live
  // node and the destructor would free it.
  spare_ = nullptr;
  placed(added, id, parentId);
  return added;
}

// Moves the rows under root into the destination as one chain. Without rows or a destination it
// gives 0 and leaves the chain under root. Once the chain is detached, root is empty whatever the
// result: the destination has the rows, or they are destroyed here.
int pasteTree(QVLIB_SYMBOLOGYFEATURE* root, QVLIB_SYMBOLOGYFEATURE* destination, int position) {
  featureTable_addListIds(root);
  QVLIB_SYMBOLOGYFEATURE* chain = root->firstChild;
  if (!chain || !destination) return 0;
  // Only the top-level rows lose their parent; the rows below them keep theirs, so the subtrees
  // stay whole.
  for (QVLIB_SYMBOLOGYFEATURE* r = chain; r; r = r->next) r->parent = nullptr;
  root->firstChild = nullptr;
  if (feature_pasteChainById(destination, chain, position, FEATURE_PASTE_After, true)) {
    featureTable_destroyList(&chain);
    return kError;
  }
  return 0;
}

Progress::Progress(const std::u16string& tableName, int total) : total_(total) {
  // For 50 rows or fewer, or in batch mode, no bar is opened, and step and the destructor then do
  // nothing.
  if (total <= 50 || dlgHost_getMode() == DLGHOST_MODE_BATCH) return;
  WChar title[512];
  rt_snwprintf(title, 512, T::kImporting, tableName.c_str());
  bar_ = mdlDialog_completionBarOpen(title);
}

Progress::~Progress() {
  if (bar_) mdlDialog_completionBarClose(static_cast<CompletionBarP>(bar_));
}

// Gives a percentage only when it has risen above last, and -1 when there is nothing to redraw.
// With a total of 200 and last at 1, done 3 gives 300 / 200 = 1 and so -1, while done 4 gives 2
// and stores it.
int risenPercent(int done, int total, int& last) {
  if (total <= 0) return -1;
  // The product is formed in 64 bits, because from 21,474,837 rows on, done * 100 no longer fits
  // an int.
  int percent = int(int64_t(done) * 100 / total);
  // A done beyond the total is dropped rather than clamped, so last never passes 100.
  if (percent <= last || percent > 100) return -1;
  last = percent;
  return percent;
}

void Progress::step(int done) {
  if (!bar_) return;
  int percent = risenPercent(done, total_, last_);
  if (percent >= 0) mdlDialog_completionBarUpdate(static_cast<CompletionBarP>(bar_), nullptr, percent);
}

// The bare word must match as a whole, in any case, while the "ZUREZU=TRUE" form may be followed
// by more text. The writer and the header parser both use this, so a saved flag reads back the
// same.
bool zurezuIsTrue(const std::string& text) {
  std::string upper;
  for (char c : text) upper += char(std::toupper(static_cast<unsigned char>(c)));
  return upper == "TRUE" || startsWithNoCase(text, "ZUREZU=TRUE");
}

int writeFileReplacing(WCharCP path, const std::string& bytes) {
  // The sign is tested before the cast, as -1 would turn into a huge unsigned number. A limit
  // equal to or above the file's size does not stop the save and stays set for a later one.
  if (gWriteLimit >= 0 && static_cast<unsigned long long>(gWriteLimit) < bytes.size()) {
    // A save stopped mid-write: part of its temporary file is written and never renamed.
    long long limit = gWriteLimit;
    gWriteLimit = -1;
    WChar temp[1024] = {0};
    int fd = -1;
    if (win_createReplacementTemp(path, &fd, temp, 1024) != 0) return kError;
    close(fd);
    if (rt_FILE* f = rt_wfopen(temp, u"wb")) {
      rt_fwrite(bytes.data(), 1, size_t(limit), f);
      // Flushed before the stop is called, so that the bytes have left the stream's buffer if the
      // process ends there.
      rt_fflush(f);
      if (gWriteStop) gWriteStop();
      rt_fclose(f);
    }
    // Not stopped for good: a failed write that cleans up after itself.
    std::remove(rt::osPath(temp).c_str());
    return kError;
  }
  return win_writeFileReplacing(path, bytes.data(), bytes.size()) == 0 ? 0 : kError;
}

bool readWholeFile(WCharCP path, std::string& data) {
  return path && rt::readWholeFile(path, data) == RT_WHOLEFILE_OK;
}

// True while id + 1 still fits an int: 2147483646 passes, 2147483647 does not.
bool idLeavesRoom(int id) { return id < std::numeric_limits<int>::max(); }

// One line with its line feed (the last line of the data may lack it); false at the end.
bool readLine(const std::string& data, size_t& pos, std::string& line) {
  if (pos >= data.size()) return false;
  size_t end = data.find('\n', pos);
  // The line feed is part of the line. In "ab\ncd" the first call gives "ab\n" and moves pos to 3,
  // the second gives "cd" and moves it to 5, and the third gives false.
  end = end == std::string::npos ? data.size() : end + 1;
  line.assign(data, pos, end - pos);
  pos = end;
  return true;
}

// Removes one line feed at most; a carriage return before it stays.
std::string stripLineFeed(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Splits at the first dot: "8.1" gives 8 and 1, "8" gives 8 and 0, and "8.1.5" gives 8 and 1,
// because atoi stops at the second dot. Text without digits counts as 0, and the result is 0 in
// every case.
int splitVersion(const std::string& text, int* major, int* minor) {
  size_t dot = text.find('.');
  std::string a = text.substr(0, dot), b = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  auto number = [](std::string part) {
    size_t i = part.find_first_not_of(' ');
    part = i == std::string::npos ? std::string() : part.substr(i, 127);
    std::string digits;
    for (char c : part)
      if (c != '\n') digits += c;
    return std::atoi(digits.c_str());
  };
  if (major) *major = number(a);
  if (minor) *minor = number(b);
  return 0;
}

// On success pos stands on the first byte after the header and its binary block, where the rows
// begin. On failure h keeps what was read up to then, and fDict_readDictHeader still passes that
// on.
int parseHeader(const std::string& data, size_t& pos, Header& h) {
  h = Header();
  h.zurezu = T::kZurezuFalse;
  if (!readLine(data, pos, h.firstLine)) return kError;
  size_t magic = std::strlen(T::kMagic);
  // Both comparisons take as many characters as kMagic has, so kMagicEarlier must have the same
  // length for its files to be recognised.
  if (h.firstLine.compare(0, magic, T::kMagic) != 0 && h.firstLine.compare(0, magic, T::kMagicEarlier) != 0)
    return kError;
  h.hasMagic = true;
  if (h.firstLine.size() <= magic) return 0;
  h.format = std::atoi(h.firstLine.c_str() + magic);
  size_t semi = h.firstLine.find(';');
  // The number after the semicolon counts the lines that follow, checksum line included. If the
  // data ends before they are all read, the header is refused.
  if (semi != std::string::npos) {
    long n = std::strtol(h.firstLine.c_str() + semi + 1, nullptr, 10);
    for (long i = 0; i < n; ++i) {
      std::string line;
      if (!readLine(data, pos, line)) return kError;
      // The last announced line is the checksum, not text. It is read as 64 bits and then cut to
      // 32, so -5 and 4294967291 give the same value.
      if (i + 1 < n)
        h.textLines.push_back(line);
      else
        h.checksum = int32_t(uint32_t(std::strtoll(line.c_str(), nullptr, 10)));
    }
  }
  // These formats carry two 32-bit integers after the text lines: a size, which in a file written
  // here is the column count 14, and the number of rows.
  if (h.format >= 2 && h.format <= 4) {
    if (data.size() - pos < 8) return kError;
    int32_t a = getInt32(data, pos), n = getInt32(data, pos + 4);
    pos += 8;
    h.count = n;
    // The value is used below to compute a line index, so a negative one must not get through.
    if (a < 0 || a > FDICT_RECORD_SIZE) return kError;
    h.recordSize = a;
  }
  // The version line and the flags line by position: the header's lines are taken as they are.
  size_t at = size_t(h.recordSize) + 4;
  if (h.textLines.size() > at) {
    std::string token = stripLineFeed(h.textLines[at]);
    int major = -1, minor = -1;
    splitVersion(token, &major, &minor);
    // Taken only if it has a dot and neither number is negative. 63 characters and a terminator
    // fill the 64-byte output of fDict_readDictHeader.
    if (major >= 0 && minor >= 0 && token.find('.') != std::string::npos) h.version = token.substr(0, 63);
    if (h.textLines.size() > at + 1) {
      std::string flags = stripLineFeed(h.textLines[at + 1]);
      std::vector<std::string> tokens;
      size_t start = 0;
      // Runs at least once, so tokens[0] exists even for an empty flags line.
      for (;;) {
        size_t end = flags.find(';', start);
        tokens.push_back(flags.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
      h.zurezu = zurezuIsTrue(tokens[0].substr(0, 13)) ? T::kZurezuTrue : T::kZurezuFalse;
      // The parts are recognised by position as well as by prefix: a code page in third place is
      // ignored. The cuts to 63 and 7 characters leave room for the terminator in outputs of 64
      // and 8 bytes.
      if (tokens.size() > 1 && startsWithNoCase(tokens[1], T::kCodePage))
        h.codePage = tokens[1].substr(std::strlen(T::kCodePage), 63);
      if (tokens.size() > 2 && startsWithNoCase(tokens[2], T::kDecimal))
        h.decimal = tokens[2].substr(std::strlen(T::kDecimal), 7);
    }
  }
  return 0;
}

// Text of the file's code page as wide text, converted explicitly: UTF-8 (also "C" and
// "POSIX", whose ASCII is UTF-8), Windows-1252 and Latin-1; any other name is read as the
// current locale's text.
void decodeInto(std::string_view bytes, const std::string& codePage, std::u16string& out) {
  // Pure ASCII is widened byte by byte whatever the code page is, which spares most plain text a
  // conversion; empty input ends here too.
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  if (ascii) {
    out.assign(bytes.begin(), bytes.end());
    return;
  }
  std::string upper;
  for (char c : codePage) upper += char(std::toupper(static_cast<unsigned char>(c)));
  // Searched as a part of the name, so a full locale name such as "en_US.UTF-8" matches as well.
  if (upper.find("UTF-8") != std::string::npos || upper.find("UTF8") != std::string::npos || upper == "C" ||
      upper == "POSIX") {
    out = rt::fromUtf8(bytes);
    return;
  }
  bool cp1252 = upper.find("1252") != std::string::npos;
  if (cp1252 || upper.find("8859-1") != std::string::npos || upper.find("LATIN1") != std::string::npos) {
    // Holds the characters for bytes 0x80 to 0x9F, indexed by c - 0x80. Outside that range both
    // code pages agree with Unicode, so 0xE9 becomes U+00E9 directly.
    static constexpr char16_t k1252[32] = {
        0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
    out.clear();
    for (unsigned char c : bytes) out += cp1252 && c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : char16_t(c);
    return;
  }
  // The view need not end in a NUL, which the conversion relies on, hence the copy.
  std::string text(bytes);
  out.assign(text.size() + 1, u'\0');
  size_t n = rt_mbstowcs(out.data(), text.c_str(), out.size());
  // A failed conversion gives empty text, not a part of it.
  out.resize(n == size_t(-1) ? 0 : n);
}

std::u16string decode(const std::string& bytes, const std::string& codePage) {
  std::u16string out;
  decodeInto(bytes, codePage, out);
  return out;
}

}  // namespace fileDict

using namespace fileDict;

// --- writing ---------------------------------------------------------------------------------------

std::string* fileDict::writingLines() { return gWriter.out; }

QV_EXPORT int fDict_writeColumn(const char* text, void* collector) {
  if (!gWriter.out) return kError;
  std::string& out = *gWriter.out;
  // Remembered so that the collector gets exactly this line, line feed included, and nothing
  // written before it. A null text still writes an empty line, which keeps the column positions.
  size_t start = out.size();
  if (text) out += text;
  out += '\n';
  if (collector) static_cast<std::string*>(collector)->append(out, start, std::string::npos);
  return 0;
}

// Builds the whole file in memory and touches the disk only in the last step, so every earlier
// error return leaves the old file alone. The order is fixed: header lines, their checksum, column
// and row counts, rows, and the checksum of header and rows as the trailer.
QV_EXPORT int fDict_saveDictionary(FeatureTableEntry* entry, WCharCP path, WCharCP company, int format) {
  if (!entry || !path || !*path || format != FDICT_FORMAT || gWriter.out) return kError;
  return rt::guarded(kError, [&]() -> int {
    // The file's text, kept from save to save so that its room is there for the next one
    // (unless it grew past kKeptRoom).
    static std::string file;
    // Empties the buffer on every way out, so the next save starts from nothing. clear() keeps the
    // capacity, so an oversized buffer is swapped away instead. It is declared before open and
    // therefore destroyed after it: the writer lets go of the text first.
    struct Keep {
      ~Keep() {
        if (file.capacity() > kKeptRoom) std::string().swap(file);
        else file.clear();
      }
    } keep;
    std::string header;
    auto line = [&](const std::string& text) { header += text + '\n'; };
    // The 21 must match the lines that follow: description, created, modified, company, 14
    // columns, version and flags make 20, and the checksum line is the last. Adding or removing a
    // line means changing it, and parseHeader's positions too.
    line(std::string(T::kMagic) + std::to_string(FDICT_FORMAT) + " " + rt::toLocale(T::kVersionBanner) + ";21");
    line(fixedText(entry->description, sizeof entry->description));
    line(fixedText(entry->created, sizeof entry->created));
    line(fixedText(entry->modified, sizeof entry->modified));
    // A missing company still gets its empty line, because the reader finds the version and flags
    // by position.
    line(company ? rt::toLocale(company) : std::string());
    for (const char* column : T::kColumns) line(column);
    line(fixedText(entry->versionText, sizeof entry->versionText));
    // With a null argument setlocale only reports the current locale and changes nothing.
    const char* locale = std::setlocale(LC_ALL, nullptr);
    line(std::string(zurezuIsTrue(fixedText(entry->zurezuText, sizeof entry->zurezuText)) ? T::kZurezuTrue
                                                                                     : T::kZurezuFalse) +
         ";" + T::kCodePage + std::string(locale ? locale : "C").substr(0, 63) + ";" + T::kDecimal + ".");
    // Covers the header lines before the checksum line, and also seeds the checksum of the rows.
    uint32_t crc = qvMath_calcCRC32(0, header.data(), header.size());
    file.append(header).append(std::to_string(int32_t(crc))) += '\n';
    QVLIB_SYMBOLOGYFEATURE* first = entry->root ? entry->root->firstChild : nullptr;
    putInt32(file, FDICT_COLUMNS);
    // The number of rows is counted while they are written (one walk of the tree) and put in
    // its place afterwards; the checksum does not cover it.
    const size_t rowsAt = file.size();
    putInt32(file, 0);
    struct Open {
      // Coverage begins at the present end of the text, after both integers, which is why the row
      // count can be replaced later without upsetting the checksum.
      explicit Open(std::string* out, uint32_t crc) { gWriter = {out, crc, out->size()}; }
      // Clears the busy mark on error returns too; otherwise every later save would be refused.
      ~Open() { gWriter.out = nullptr; }
    } open(&file, crc);
    int rows = 0;
    if (first && featureTable_modifyFeatureList(first, writeRow, &rows)) return kError;
    std::string count;
    putInt32(count, rows);
    // Four bytes replace four bytes, so nothing after them moves.
    file.replace(rowsAt, count.size(), count);
    char trailer[16];
    // The checksum must be finished before the trailer is appended, as it would otherwise cover
    // its own digits. Eight hex digits at most and a terminator fit the 16 bytes.
    std::snprintf(trailer, sizeof trailer, "%x", gWriter.finish());
    file += trailer;
    return writeFileReplacing(path, file);
  });
}

QV_EXPORT void fDict_setWriteLimitForTests(long long limit) { gWriteLimit = limit; }
QV_EXPORT void fDict_setWriteStopForTests(void (*stop)(void)) { gWriteStop = stop; }

// --- header ----------------------------------------------------------------------------------------

QV_EXPORT int fDict_buildDictVersion(char* text, int major, int minor) {
  if (text) std::snprintf(text, 64, "%d.%d", major, minor);
  return 0;
}

QV_EXPORT int fDict_splitDictVersion(WCharCP text, int* major, int* minor) {
  // A null text leaves both numbers untouched and still gives 0.
  if (text) splitVersion(rt::toLocale(text), major, minor);
  return 0;
}

QV_EXPORT int fDict_readDictHeader(rt_FILE* file, WCharP firstLine, int* format, int* recordSize, int* count, WCharP* text,
                         int* lineCount, char* version, char* zurezu, char* codePage, char* decimal,
                         int32_t* checksum) {
  if (!file) return kError;
  return rt::guarded(kError, [&]() -> int {
    // Header and block are small: read what they can occupy, then give back the rest.
    int64_t start = rt_ftell(file);
    std::string data;
    char buffer[4096];
    size_t n;
    while ((n = rt_fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, n);
    size_t pos = 0;
    Header h;
    int status = parseHeader(data, pos, h);
    // Moves the stream to just behind the header, counted from where it stood at the call, so the
    // header need not start at offset 0. After a refused header it stands where parsing stopped.
    rt_fseek(file, start + int64_t(pos), SEEK_SET);
    auto copy = [](char* out, size_t size, const std::string& s) {
      if (!out) return;
      std::snprintf(out, size, "%s", s.c_str());
    };
    if (firstLine) {
      std::u16string w = rt::fromUtf8(h.firstLine.substr(0, 255));
      std::memcpy(firstLine, w.c_str(), (w.size() + 1) * sizeof(char16_t));
    }
    if (format) *format = h.format;
    if (recordSize) *recordSize = h.recordSize;
    if (count) *count = h.count;
    // The checksum line is not included: a header that announces 21 lines gives 20.
    if (lineCount) *lineCount = int(h.textLines.size());
    if (text) {
      std::u16string joined;
      // The lines keep their line feeds, so the joined text can be split again.
      for (const std::string& l : h.textLines) joined += decode(l, std::string());
      *text = static_cast<WCharP>(dlmSystem_mdlMalloc((joined.size() + 1) * sizeof(char16_t)));
      if (*text) std::memcpy(*text, joined.c_str(), (joined.size() + 1) * sizeof(char16_t));
    }
    copy(version, 64, h.version);
    copy(zurezu, 64, h.zurezu);
    copy(codePage, 64, h.codePage);
    copy(decimal, 8, h.decimal);
    if (checksum) *checksum = h.checksum;
    return status;
  });
}

// --- row descriptors -------------------------------------------------------------------------------

QV_EXPORT int fDict_allocSqlData(MS_sqlda* d, int count) {
  // numColumns is an int16_t, hence the upper bound of 32767.
  if (!d || count <= 0 || count > 32767) return kError;
  // Pointers already in the descriptor are overwritten, not freed, so it must be new or already
  // released by fDict_freeSqlData.
  std::memset(d, 0, sizeof *d);
  d->numColumns = int16_t(count);
  d->name = static_cast<WChar**>(dlmSystem_mdlCalloc(size_t(count), sizeof(WChar*)));
  d->value = static_cast<WChar**>(dlmSystem_mdlCalloc(size_t(count), sizeof(WChar*)));
  int16_t** shorts[] = {&d->type, &d->length, &d->scale, &d->precision, &d->nullable};
  bool ok = d->name && d->value;
  // The allocation stands before "&& ok" so that it runs even after an earlier one failed, leaving
  // each pointer set for the cleanup.
  for (int16_t** s : shorts) ok = (*s = static_cast<int16_t*>(dlmSystem_mdlCalloc(size_t(count), 2))) && ok;
  if (!ok) {
    // numColumns is already set, which fDict_freeSqlData requires; there are no strings to free
    // yet.
    fDict_freeSqlData(d, false);
    return kError;
  }
  return 0;
}

// Stores the pointers themselves, without copying, so the strings must live as long as the
// descriptor uses them. Strings already in the slot are replaced, not freed.
QV_EXPORT int fDict_setSqlString(MS_sqlda* d, WCharP name, WCharP value, int index) {
  if (!d || index < 0 || index >= d->numColumns || !d->name) return kError;
  d->name[index] = name;
  d->value[index] = value;
  d->type[index] = 1;
  size_t length = 0;
  while (value && value[length]) ++length;
  // Length in characters without the terminator, capped at what an int16_t holds; a null value has
  // length 0.
  d->length[index] = int16_t(length > 32767 ? 32767 : length);
  return 0;
}

QV_EXPORT int fDict_allocSqlString(MS_sqlda* d, WCharCP name, WCharCP value, int index) {
  auto dup = [](WCharCP s) -> WCharP {
    if (!s) return nullptr;
    size_t n = 0;
    while (s[n]) ++n;
    WCharP out = static_cast<WCharP>(dlmSystem_mdlMalloc((n + 1) * sizeof(WChar)));
    if (out) std::memcpy(out, s, (n + 1) * sizeof(WChar));
    return out;
  };
  // Checked before the strings are copied, because copies made for a call that is then refused
  // would have no owner.
  if (!d || index < 0 || index >= d->numColumns || !d->name) return kError;
  return fDict_setSqlString(d, dup(name), dup(value), index);
}

// Pass freeStrings only when the strings are heap copies, as fDict_allocSqlString makes them;
// strings set through fDict_setSqlString may belong to someone else.
QV_EXPORT int fDict_freeSqlData(MS_sqlda* d, bool freeStrings) {
  if (!d || d->numColumns <= 0) return kError;
  if (freeStrings)
    for (int i = 0; i < d->numColumns; ++i) {
      if (d->name) dlmSystem_mdlFree(d->name[i]);
      if (d->value) dlmSystem_mdlFree(d->value[i]);
    }
  dlmSystem_mdlFree(d->name);
  dlmSystem_mdlFree(d->value);
  for (int16_t* s : {d->type, d->length, d->scale, d->precision, d->nullable}) dlmSystem_mdlFree(s);
  // numColumns keeps its value, so the null name pointer is what makes the set functions refuse a
  // released descriptor.
  d->name = d->value = nullptr;
  d->type = d->length = d->scale = d->precision = d->nullable = nullptr;
  return 0;
}

QV_EXPORT int fDict_copyOldFeature(QVLIB_SYMBOLOGYFEATURE* destination, const void* source, int recordSize, int format) {
  if (!destination || !source || format < 2) return kError;
  if (recordSize == 1968 || recordSize == 1976 || recordSize == 2232) return 0;
  errorMsg_logMessageV(-119, 3, true, T::kUnknownFormat, format, recordSize);
  return kError;
}

// The string filters keep their history files in the login's cache folder through this
// (MicroStation/Tools/toolsFilter.h).
QV_EXPORT int fDict_getLoginCachePath(WCharP path, WCharCP name, WCharCP extension) {
  auto const& login = gSettings.login;
  // Held in named variables because the call below receives pointers into them.
  const std::u16string user = rt::fromUtf8(login.User), database = rt::fromUtf8(login.cDatabaseNameA),
                       discipline = rt::fromUtf8(login.Discipline);
  return fDict_getCachePath(path, user.c_str(), database.c_str(), discipline.c_str(), login.Type, name, extension,
                            true);
}
