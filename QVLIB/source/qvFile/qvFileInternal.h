// Internal building blocks of the file module (not exported): bounded copies into path buffers,
// name splitting and joining on the host's rules, ';'-list entries, configuration-macro
// expansion of paths, the wildcard test, and the runtime's folder and file calls the platform
// layer does not provide (remove, rmdir, rename without replacing, write access).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/HostTypes.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

namespace qvFileImpl {

using qv::kError;
constexpr size_t kPathChars = 256;  // a path buffer: 255 characters and the terminator

inline std::u16string_view view(WCharCP text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

// Copies at most maxChars characters of text and a terminator into out (nothing for null).
void copyOut(std::u16string_view text, WCharP out, size_t maxChars = kPathChars - 1);
// 8-bit text (locale) as wide text for the A twins: at most 255 characters, empty for null or
// for text the locale cannot convert.
std::u16string wideOf(const char* text);

// The four parts of a path, split by the host's parser.
struct PathParts {
  std::u16string device, directory, name, extension;
};
PathParts splitPath(std::u16string_view path);
// Joins parts with the host's builder; empty when the result would not fit a path buffer.
std::u16string joinPath(std::u16string_view device, std::u16string_view directory,
                        std::u16string_view name, std::u16string_view extension);
// device + directory of a path, the folder it lies in (ending in its separator).
std::u16string folderOf(std::u16string_view path);

bool endsWithSeparator(std::u16string_view path);
void ensureSeparator(std::u16string& path);

// The entries of a ';'-list, quote-aware (double quotes protect ';' and are removed); with trim,
// blanks and tabs around entries are removed. Empty entries are kept only when keepEmpty.
std::vector<std::u16string> listEntries(std::u16string_view list, bool trim, bool keepEmpty = false);

// True when the text holds a configuration-variable reference.
bool hasMacro(std::u16string_view text);
// The text with its references expanded (the toolkit's extended expansion, both forms), or the
// text itself when it holds none.
std::u16string expandMacros(std::u16string_view text);
// The first ';'-entry of the expanded text when it holds a reference, else the text itself.
std::u16string expandFirstEntry(std::u16string_view text);
// The expanded value of a configuration variable; false when it is not defined.
bool variableValue(WCharCP name, std::u16string& value);

// True when the text holds a wildcard at the toolkit's level 3 ('*', '?', '|').
bool hasWildcard(std::u16string_view text);

// A finder record names a real entry (not empty, "." or "..").
bool isRealEntry(const findfileinfo& record);

// The runtime's file and folder calls on Windows-syntax paths: 0 on success, else -1.
int osRemoveFile(WCharCP path);
int osRemoveDir(WCharCP path);
// Renames without replacing an existing target, as the Windows runtime does.
int osRename(WCharCP oldPath, WCharCP newPath);
bool osCanWrite(WCharCP path);

}  // namespace qvFileImpl
