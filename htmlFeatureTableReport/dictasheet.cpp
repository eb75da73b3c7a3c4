// dictasheet: control file and run sequence.
//
// Design notes. A run has three stages, each of which can end it with a message and an exit
// code: reading the control file (-1), loading the exports (-2), and making the page (-1). Only
// the last stage touches the page's folder: the page is built in memory and written to a new
// temporary file beside it, which takes the page's place once it is complete (an earlier page
// is exchanged with it and then removed); the style file is written the same way. Paths from
// the control file may use "\" or "/"; "\" becomes "/" where a file is opened, while the page
// keeps the paths as written (browsers read "\" as "/").
#include "dictasheet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <new>

#include "dictasheetTexts.h"
#include "platform/rt_wholefile.h"
#include "report.h"
#include "reportValue.h"

namespace dictasheet {
namespace {

bool containsNoCase(std::string_view text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

std::string osPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string withoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return std::string(line);
}

// Splits a dictionary line at its last six separators; false when it has fewer.
bool parseDictionary(std::string_view line, char separator, ReportDictionary& d) {
  std::string* fields[] = {&d.exportPath, nullptr, &d.version, &d.text4, &d.text3, &d.description};
  std::string number;
  fields[1] = &number;
  size_t end = line.size();
  for (std::string* field : fields) {
    const size_t at = end == 0 ? std::string_view::npos : line.rfind(separator, end - 1);
    if (at == std::string_view::npos) return false;
    *field = std::string(line.substr(at + 1, end - at - 1));
    end = at;
  }
  d.name = std::string(line.substr(0, end));
  long n = 0;
  d.number = reportValue_leadingInteger(number, n) ? static_cast<int>(n) : 0;
  return true;
}

// Puts the complete temporary file in place of path; false when that fails. An existing page
// is exchanged with the temporary file in one step and then removed, and only then is the new
// page's writeback started: a plain rename over it would start that writeback first (the file
// system does for a file renamed over another), and the release of the old page's blocks, which
// a discarding file system waits for, would queue behind the new page's writes. What is under
// path and is no regular file (a folder, a link) meets the plain rename, as before.
bool replaceWith(const std::string& temp, const std::string& path) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) ||
      ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0)
    return std::rename(temp.c_str(), path.c_str()) == 0;
  ::unlink(temp.c_str());  // the old page, now under the temporary name
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
  }
  return true;
}

// Writes bytes as path through a new temporary file beside it; false when that fails.
bool saveWhole(const std::string& path, const std::string& bytes, int fd, const std::string& temp) {
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  ok = ok && replaceWith(temp, path);
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// A new temporary file beside path: its descriptor, or -1.
int createBeside(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool saveFile(const std::string& path, const std::string& bytes) {
  std::string temp;
  const int fd = createBeside(path, temp);
  return fd >= 0 && saveWhole(path, bytes, fd, temp);
}

std::string currentTime() {
  const std::time_t now = std::time(nullptr);
  const char* text = std::ctime(&now);
  return text ? text : "\n";
}

}  // namespace

bool controlFile_isGiven(const std::string& value) { return value.empty() || value[0] != '0'; }

std::string dictasheet_folderOf(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  if (at != std::string::npos) return path.substr(0, at + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

int controlFile_parse(std::string_view text, RunSettings& s) {
  int plain = 0;
  for (size_t pos = 0; pos < text.size();) {
    // One line of at most kLineMax characters with its line end, as a line buffer reads it.
    size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    end = std::min(end, pos + kLineMax);
    const std::string_view line = text.substr(pos, end - pos);
    pos = end;
    std::string* setting = nullptr;
    if (line.find(text::kKeyOut) != std::string_view::npos)
      setting = &s.pagePath;
    else if (line.find(text::kKeyImg) != std::string_view::npos)
      setting = &s.imageFolder;
    else if (line.find(text::kKeyCss) != std::string_view::npos)
      setting = &s.styleValue;
    if (setting) {
      *setting = withoutLineEnd(line.substr(line.find('=') + 1));
      continue;
    }
    const std::string content = withoutLineEnd(line);
    if (content.empty()) continue;
    switch (plain++) {
      case 0: s.separator = content[0]; break;
      case 1: s.marker = content[0]; break;
      case 2: s.quote = content[0]; break;
      case 3:
        if (content.find(s.separator) == std::string::npos) return kError;
        break;
      default: {
        ReportDictionary d;
        if (!parseDictionary(content, s.separator, d)) return kError;
        s.dictionaries.push_back(std::move(d));
      }
    }
  }
  return 0;
}

void dictasheet_writePage(RunSettings& s, HtmlPage& page,
                          const std::function<bool(const std::string&)>& writeStyleFile,
                          const std::string& timeText) {
  ReportContext c{page, s.dictionaries, s.layerVocabulary, s.picturesOn, s.imageFolder,
                  dictasheet_folderOf(s.pagePath)};
  const ReportDictionary* first = s.dictionaries.empty() ? nullptr : &s.dictionaries.front();
  // A page runs to five or six times its exports' size (more with dimension blocks); one
  // allocation up front, of address space the page never touches when smaller, saves copying
  // the page as it grows.
  size_t exportBytes = 0;
  for (const ReportDictionary& d : s.dictionaries) exportBytes += d.data.text.size();
  // At most 256 MiB up front: a larger page grows as it is written, so a reservation the
  // machine cannot give never stops a page that would fit.
  page.reserve(std::min<size_t>(exportBytes * 8 + 16384, size_t(256) << 20));

  page.put(text::kPageHead);
  if (!controlFile_isGiven(s.styleValue)) {
    HtmlPage style;
    report_writeStyleBlock(style, first, s.picturesOn);
    if (writeStyleFile && writeStyleFile(style.bytes())) page.put(text::kStyleLink, {text::kStyleFile});
  } else if (s.styleValue.size() == std::char_traits<char>::length(text::kEmbed) &&
             containsNoCase(s.styleValue, text::kEmbed)) {
    report_writeStyleBlock(page, first, s.picturesOn);
  } else {
    page.put(text::kStyleLink, {reportValue_html(s.styleValue)});
  }
  page.put(text::kHeadEnd);
  page.put(text::kBody);
  report_writeDictionaryTable(page, text::kReportName,
                              html_format(text::kReportDescription, {reportValue_html(timeText)}),
                              {});
  report_writeSummary(c);
  for (const ReportDictionary& d : s.dictionaries) {
    page.put(text::kBreak);
    report_writeDictionaryTable(page, reportValue_html(d.name), reportValue_html(d.description),
                                reportValue_html(d.version));
    report_writeSections(c, d);
  }
  page.put(text::kBodyEnd);
  page.put(text::kHtmlEnd);
}

int dictasheet_run(const std::vector<std::string>& arguments, std::FILE* console,
                   const std::string& timeText) {
  if (arguments.size() < 2) return text::kExitOk;
  const std::string& controlPath = arguments[0];
  RunSettings s;
  long mode = 0;
  s.layerVocabulary = reportValue_leadingInteger(arguments[1], mode) && mode == 1;

  // Through the whole-file opener: a folder, FIFO or device is refused, the size is bounded.
  std::string controlText;
  if (rt::readWholeOsFile(osPath(controlPath), controlText, kControlFileLimit) != RT_WHOLEFILE_OK ||
      controlFile_parse(controlText, s) != 0) {
    std::fprintf(console, text::kCouldNotOpen, controlPath.c_str());
    return text::kExitControl;
  }
  if (!controlFile_isGiven(s.pagePath)) {
    std::fprintf(console, text::kNoOutput, controlPath.c_str());
    return text::kExitControl;
  }
  for (ReportDictionary& d : s.dictionaries) {
    if (exportFile_read(d, s.separator, s.quote, s.marker, console) != 0) {
      std::fprintf(console, text::kErrorReading, d.exportPath.c_str());
      return text::kExitExport;
    }
  }
  const std::string pagePath = osPath(s.pagePath);
  std::string pageTemp;
  const int pageFd = createBeside(pagePath, pageTemp);
  if (pageFd < 0) {
    std::fprintf(console, text::kCouldNotCreate, s.pagePath.c_str());
    return text::kExitControl;
  }

  if (!controlFile_isGiven(s.imageFolder)) {
    s.imageFolder = text::kDefaultImages;
  } else {
    if (s.imageFolder.empty() || s.imageFolder.back() != '\\') s.imageFolder.push_back('\\');
    if (s.imageFolder.find(text::kNoImages) != std::string::npos) s.picturesOn = false;
  }
  const std::string stylePath = osPath(dictasheet_folderOf(s.pagePath) + text::kStyleFile);
  HtmlPage page;
  try {
    dictasheet_writePage(
        s, page, [&](const std::string& bytes) { return saveFile(stylePath, bytes); },
        timeText.empty() ? currentTime() : timeText);
  } catch (const std::bad_alloc&) {
    // A page too large for the memory at hand: the half-made page file goes, the earlier page stays.
    ::close(pageFd);
    ::unlink(pageTemp.c_str());
    std::fprintf(console, text::kOutOfMemory, s.pagePath.c_str());
    return text::kExitControl;
  }
  if (!saveWhole(pagePath, page.bytes(), pageFd, pageTemp)) {
    std::fprintf(console, text::kCouldNotCreate, s.pagePath.c_str());
    return text::kExitControl;
  }
  return text::kExitOk;
}

}  // namespace dictasheet
