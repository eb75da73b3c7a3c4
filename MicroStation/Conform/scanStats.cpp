// scanStats: the scan statistics record, its totals text and the supported-type table.
#include "MicroStation/Conform/scanStats.h"

#include <algorithm>
#include <string>

#include "MicroStation/Conform/scanTexts.h"
#include "errorMsg/errorMsg.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Puts the number in place of the text's only "%d".
std::u16string withNumber(const char16_t* format, long long value) {
  // Text without a "%d" comes back unchanged. The digits and a minus sign are plain ASCII, so
  // widening them one by one gives valid UTF-16.
  std::u16string text(format);
  std::string digits = std::to_string(value);
  size_t at = text.find(u"%d");
  if (at != std::u16string::npos) text.replace(at, 2, std::u16string(digits.begin(), digits.end()));
  return text;
}

}  // namespace

extern "C" {

QV_EXPORT ScanStats gScanStats = {};

// Resets the whole record, including the file counters that scan_addStats does not sum.
QV_EXPORT int scan_clearStats(ScanStats* stats) {
  if (!stats) return kError;
  *stats = ScanStats{};
  return 0;
}

QV_EXPORT int scan_addStats(ScanStats* total, const ScanStats* part) {
  if (!total || !part) return kError;
  // Only the counters listed here are added up; processedFiles and skippedFiles keep the value
  // they have in total. A new counter has to be listed here to be summed.
  int32_t ScanStats::* const added[] = {&ScanStats::unmatched, &ScanStats::changed,  &ScanStats::ignored,
                                        &ScanStats::added,     &ScanStats::matched,  &ScanStats::dropped,
                                        &ScanStats::deleted,   &ScanStats::errors,   &ScanStats::scanned,
                                        &ScanStats::matchedElements, &ScanStats::imported, &ScanStats::exported};
  for (auto m : added) total->*m += part->*m;
  return 0;
}

QV_EXPORT int scan_formatStats(const ScanStats* stats, bool always, char16_t* buffer, int bufferChars) {
  if (!stats || !buffer || bufferChars < 1) return kError;
  std::u16string text;
  // The scanned line comes first and is the only one that always can force at zero; the counters
  // below appear only when above zero, each on a new line.
  if (stats->scanned > 0 || always) text = withNumber(scanTexts::kScanned, stats->scanned);
  struct Line { int32_t ScanStats::* counter; const char16_t* format; };
  static constexpr Line lines[] = {
      {&ScanStats::matchedElements, scanTexts::kMatchedElements}, {&ScanStats::changed, scanTexts::kChanged},
      {&ScanStats::deleted, scanTexts::kDeleted},                 {&ScanStats::errors, scanTexts::kErrors},
      {&ScanStats::imported, scanTexts::kImported},               {&ScanStats::exported, scanTexts::kExported},
      {&ScanStats::processedFiles, scanTexts::kProcessedFiles},   {&ScanStats::skippedFiles, scanTexts::kSkippedFiles}};
  for (const Line& l : lines)
    if (stats->*l.counter > 0) text += u"\n" + withNumber(l.format, stats->*l.counter);
  if (text.empty()) text = scanTexts::kNothing;
  // Leaves room for the terminator: a buffer of 10 takes at most 9 characters. The check for
  // bufferChars below 1 keeps the subtraction from going negative before the cast to size_t.
  size_t n = std::min<size_t>({text.size(), size_t(1023), size_t(bufferChars - 1)});
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return 0;
}

QV_EXPORT int scan_showStats(const ScanStats* stats, bool always) {
  // Matches the limit of 1023 characters plus terminator in scan_formatStats, so the buffer adds
  // no further cut.
  char16_t text[1024];
  if (scan_formatStats(stats, always, text, 1024) != 0) return kError;
  // The cast relies on WChar being as wide as char16_t.
  errorMsg_logInfo(reinterpret_cast<WCharCP>(text));
  return 0;
}

// Every other value is refused, including 2 and negative numbers.
QV_EXPORT bool scan_modelTypeSupported(int modelType) { return modelType == 0 || modelType == 1 || modelType == 3; }

}  // extern "C"
