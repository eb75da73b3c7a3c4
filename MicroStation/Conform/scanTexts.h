// scanTexts: every exact text of the scan driver and its totals, named once.
#pragma once

namespace scanTexts {
// Keeps the UTF-16 texts for scan totals, progress, the abort prompt and corrupt elements in one
// place. A text with %d takes exactly one int argument, and none of them holds a line break, so
// whoever joins totals lines must add it. The totals tests repeat the wording in full and must
// change with it.
inline constexpr char16_t kScanned[] = u"Total number of elements scanned = %d";
inline constexpr char16_t kMatchedElements[] = u"Total number of matched elements = %d";
inline constexpr char16_t kChanged[] = u"Total number of substitutions made = %d";
inline constexpr char16_t kDeleted[] = u"Total number of deleted elements = %d";
inline constexpr char16_t kErrors[] = u"Total number of errors = %d";
inline constexpr char16_t kImported[] = u"Total number of elements imported = %d";
inline constexpr char16_t kExported[] = u"Total number of elements exported = %d";
inline constexpr char16_t kProcessedFiles[] = u"Total number of processed files = %d";
inline constexpr char16_t kSkippedFiles[] = u"Total number of skipped files = %d";
// Stands in place of all totals lines and takes no argument.
inline constexpr char16_t kNothing[] = u"ERROR: Nothing was processed.";
inline constexpr char16_t kScanning[] = u"Scanning...";
inline constexpr char16_t kAbortPrompt[] = u"Abort Scanning Design file ?";
inline constexpr char16_t kCorrupt[] = u"Found corrupt element at file position = %d";
inline constexpr char16_t kCorruptDetail[] =
    u"The current scan has been aborted due to a corrupted element found at file position %d. Try closing the "
    u"design file and reopening to flush out corrupted elements.";
}  // namespace scanTexts
