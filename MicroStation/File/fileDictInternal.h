// fileDictInternal: what the dictionary writer, reader and cache share inside the module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "host/text/HostTypes.h"

namespace fileDict {

struct Header {
  std::string firstLine;               // with its line feed
  bool hasMagic = false;
  int format = 0;
  int recordSize = 0;                  // A
  int count = 0;                       // N
  std::vector<std::string> textLines;  // header lines 2 to the line before the checksum, as read
  int32_t checksum = 0;
  std::string version, zurezu, codePage, decimal;
};

// The completion bar of a long load: opened only outside batch mode and above 50 nodes; shows
// the whole percentage done whenever it rises; closed by the destructor.
class Progress {
 public:
  Progress(const std::u16string& tableName, int total);
  ~Progress();
  void step(int done);

 private:
  void* bar_ = nullptr;
  int total_ = 0;
  int last_ = 0;
};

// The whole percentage of done out of total when it rose above last (last then takes it), else -1:
// what a completion bar is updated with, once per percent.
int risenPercent(int done, int total, int& last);

bool zurezuIsTrue(const std::string& text);
int writeFileReplacing(WCharCP path, const std::string& bytes);
// The text of the dictionary file being written, to which rows append their lines (the
// checksum covers them when the file is finished); null when none is being written.
std::string* writingLines();
// The whole dictionary file: false when missing, unreadable, not a regular file or too large.
bool readWholeFile(WCharCP path, std::string& data);
// False for an id that leaves no room for the next one (new records take their neighbour's id + 1).
bool idLeavesRoom(int id);
bool readLine(const std::string& data, size_t& pos, std::string& line);
std::string stripLineFeed(std::string text);
int parseHeader(const std::string& data, size_t& pos, Header& header);
std::u16string decode(const std::string& bytes, const std::string& codePage);
// The same into out, whose buffer is reused.
void decodeInto(std::string_view bytes, const std::string& codePage, std::u16string& out);
std::string fixedText(const char* text, size_t size);
// The number of rows a table below its root writes (flagged records and unknown types have none).
int rowCount(QVLIB_SYMBOLOGYFEATURE* root);
// Places the records read from rows in the temporary tree: beside the node added last when that
// is no group and has the same parent id, otherwise under the first node in tree order whose id
// is the parent id (the root when there is none). The new node takes the row's id and parent id.
// Parents are found through an index of the ids added so far (a table by id for the ids a
// file of that many rows numbers, 0 up to twice their count, a map for any other); an id met
// twice falls back to the tree walk, so the placement is the walk's in every case.
class RowPlacer {
 public:
  explicit RowPlacer(QVLIB_SYMBOLOGYFEATURE* root);
  ~RowPlacer();
  // Room for the ids of that many rows, so that the index is not rebuilt as it grows.
  void reserve(size_t rows);
  RowPlacer(RowPlacer const&) = delete;
  RowPlacer& operator=(RowPlacer const&) = delete;
  // The new node (a copy of the record), or null when memory is short.
  QVLIB_SYMBOLOGYFEATURE* add(const QVLIB_SYMBOLOGYFEATURE* record, int parentId);
  // The record the next row is read into, all zero (made when there is none; null when memory
  // is short): placed, it becomes the node itself, so a row is read once into its node and not
  // copied, and the reader need not clear it (ftmIO_copyFeatureFromDBCleared).
  QVLIB_SYMBOLOGYFEATURE* spare();
  // Places the spare record (filled by the reader) as add places a copy; the node, or null.
  QVLIB_SYMBOLOGYFEATURE* place(int parentId);
  QVLIB_SYMBOLOGYFEATURE* last() const { return last_; }

 private:
  QVLIB_SYMBOLOGYFEATURE* relativeOf(int parentId) const;
  void placed(QVLIB_SYMBOLOGYFEATURE* added, int id, int parentId);
  // The first node indexed with the id (null when none), and indexing one (false when the id
  // was indexed before: it is then marked as repeated).
  QVLIB_SYMBOLOGYFEATURE* indexed(int id) const;
  bool index(int id, QVLIB_SYMBOLOGYFEATURE* node);
  bool repeated(int id) const;
  QVLIB_SYMBOLOGYFEATURE* root_;
  QVLIB_SYMBOLOGYFEATURE* last_ = nullptr;
  QVLIB_SYMBOLOGYFEATURE* spare_ = nullptr;
  struct Slot {
    QVLIB_SYMBOLOGYFEATURE* node = nullptr;
    bool repeated = false;
  };
  std::vector<Slot> dense_;  // by id, for ids 0 to its size - 1
  std::unordered_map<int, QVLIB_SYMBOLOGYFEATURE*> byId_;
  std::unordered_set<int> repeated_;
};
// Renumbers the temporary tree and moves its nodes into destination after the record with the
// given id; the root keeps no children. 0, or 0x8000 when the paste fails (the nodes are freed).
int pasteTree(QVLIB_SYMBOLOGYFEATURE* root, QVLIB_SYMBOLOGYFEATURE* destination, int position);

}  // namespace fileDict
