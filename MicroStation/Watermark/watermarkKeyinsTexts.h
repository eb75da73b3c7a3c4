// watermarkKeyinsTexts: the texts of the watermark key-ins.
#pragma once

namespace wmKeyinText {

inline constexpr char16_t kRemovedAll[] = u"Removed %d watermark cells from the active model";
inline constexpr char16_t kPrivilegeCertify[] = u"Certify";
// The general log's section and lines of the key-ins that change or stop certification marks.
inline constexpr char16_t kLogSection[] = u"Watermark key-in";
inline constexpr char16_t kLogRemovedAll[] = u"%s removed %d watermark cells";
inline constexpr char16_t kLogRemovedCrosses[] = u"%s removed %d invalidation crosses";
inline constexpr char16_t kLogBlocked[] = u"%s blocked watermark invalidation";
inline constexpr char16_t kLogUnblocked[] = u"%s unblocked watermark invalidation";

}  // namespace wmKeyinText
