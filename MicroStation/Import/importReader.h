// importReader: what the importers of other products' files share: the text of a file cut into
// lines (byte-order marks honoured) with damaged content found before anything is built, the
// refusal naming the file and the line or offset, and the temporary tree every importer builds
// and pastes under the editor's selection only when the whole file was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "host/text/HostTypes.h"

namespace importReader {

// Where and why a file is refused: a line (from 1) of a text file, else a byte offset.
struct Damage {
  size_t line = 0;
  size_t offset = 0;
  std::string why;
  bool reported = false;  // the reader showed its own message
  explicit operator bool() const { return !why.empty(); }
};

// The file's lines in UTF-8 (a UTF-16 file converted, a UTF-8 mark dropped), line ends removed.
// A NUL byte or another control character than tab, form feed and line ends, or a UTF-16 text of
// odd length, is damage: damage names its line and lines stays empty.
QV_EXPORT std::vector<std::string> splitLines(std::string_view bytes, Damage& damage);
// Reads a file whole; false when it cannot be read.
QV_EXPORT bool readFile(std::u16string const& path, std::string& bytes);
// Shows the refusal of a damaged file (its line, or its offset when no line is named).
QV_EXPORT void reportDamage(std::u16string const& path, Damage const& damage);

// Text helpers of the line grammars.
QV_EXPORT bool startsNoCase(std::string_view text, std::string_view prefix);
QV_EXPORT size_t findNoCase(std::string_view text, std::string_view word);
QV_EXPORT int toInt(std::string_view text);
QV_EXPORT double toDouble(std::string_view text);
// Copies text into a fixed 8-bit field, cut to the field.
template <size_t N>
void put(char (&field)[N], std::string_view text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (size_t i = 0; i < n; ++i) field[i] = text[i];
  field[n] = '\0';
}
// The file name of a path without folder and extension, in UTF-8.
QV_EXPORT std::string baseName(std::u16string const& path);
// Whether the loaded tables are ZUREZU tables (shapes then count as linear features).
QV_EXPORT bool zurezuTables();

// The temporary tree of one import: a table root named after the file; folders and features are
// linked as last children. paste moves its chain under (or after) the feature with targetId of
// list and renumbers the ids; the root is freed with the builder.
class QV_EXPORT Builder {
 public:
  explicit Builder(std::u16string const& tableName);
  ~Builder();
  Builder(Builder const&) = delete;
  Builder& operator=(Builder const&) = delete;

  QVLIB_SYMBOLOGYFEATURE* root() const { return root_; }
  // Adds a copy of the options under parent (null: the root); with defaultName an unnamed feature
  // gets its default name (flag 2), an unnamed group "Untitled Group".
  QVLIB_SYMBOLOGYFEATURE* add(QVLIB_SYMBOLOGYFEATURE* parent, QVLIB_SYMBOLOGYDIALOG const& options, uint32_t flags,
                              bool defaultName = true);
  // 0 when there was nothing to paste; else the paste's status.
  int paste(QVLIB_SYMBOLOGYFEATURE* list, int targetId);

 private:
  QVLIB_SYMBOLOGYFEATURE* root_ = nullptr;
};

// What every reader of a file does: reads it (notFound, when given, is shown with its icon and the
// path when it cannot be read), parses it into a builder named after it and pastes the builder
// under the editor's selection in tree; before pasting the table of the selection is marked
// modified when asked. 32768 when the file cannot be read or is damaged (reported), else the
// paste's status.
class Builder;
using Parser = std::function<Damage(std::string_view bytes, Builder& builder)>;
QV_EXPORT int readAndPaste(std::u16string const& path, QVLIB_SYMBOLOGYFEATURE* tree, Parser const& parse,
                           WCharCP notFound, int notFoundIcon, bool markTable);

// The loaded tree and the editor's selection every reader pastes into.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* loadedTree();
QV_EXPORT int selectedId();
// Clears the selected mark of the records and all below them.
QV_EXPORT void clearSelected(QVLIB_SYMBOLOGYFEATURE* first);
// Marks the table of the feature with the id (or the loaded root) modified.
QV_EXPORT void markModified(int id);

// Scales the symbology read from an element back by the drawing scale in force when drawing
// scales are on, so that a feature built from it holds the unscaled sizes.
QV_EXPORT void scaleBackByDrawingScale(QVLIB_ELEMENTSYMBOLOGY* symbology);

// The entries of a configuration variable's value (";" separated, blanks trimmed, empty ones
// dropped); none when it is not defined.
QV_EXPORT std::vector<std::u16string> variableEntries(WCharCP name);
// The folder a variable's first entry names: the entry itself when it is a folder, else the
// folder it lies in; empty when the variable has no entry.
QV_EXPORT std::u16string firstFolderOf(WCharCP name);
// The file-list editor's choice: the paths chosen, none when cancelled.
QV_EXPORT std::vector<std::u16string> chooseFiles(WCharCP folder, WCharCP filter, WCharCP title, WCharCP listTitle);

}  // namespace importReader
