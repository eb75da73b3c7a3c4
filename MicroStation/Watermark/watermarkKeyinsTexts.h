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

// The checking-flags list.
inline constexpr char16_t kFlagsTitle[] = u"Watermark Checking Flags";
inline constexpr char16_t kFlagsMessage[] =
    u"These flags are used by Quorvex to determine how to check each model against the watermark.";
inline constexpr char16_t kFlagV60410[] = u"Contains version 6.04.10 additions";
inline constexpr char16_t kFlagV60403[] = u"Contains version 6.04.03 additions";
inline constexpr char16_t kFlagV40100[] = u"Contains version 4.01.00 additions";
inline constexpr char16_t kFlagSignature[] = u"Watermark is a digital signature";
inline constexpr char16_t kFlagTransient[] = u"Watermark is a transient element";
inline constexpr char16_t kFlagTrueScale[] = u"Watermark is placed at true scale";
inline constexpr char16_t kFlagRefClipping[] = u"Use reference file clipping";
inline constexpr char16_t kFlagOrphans[] = u"Count orphan cell components";
inline constexpr char16_t kFlagReferences[] = u"Check reference file elements";
inline constexpr char16_t kFlagMetadata[] = u"Check design file metadata";
inline constexpr char16_t kFlagMarkers[] = u"Check marker cells";
inline constexpr char16_t kFlagDependencies[] = u"Check dependency linkages";
inline constexpr char16_t kFlagArchive[] = u"Check the element archive bit";
inline constexpr char16_t kFlagRasterFrames[] = u"Check raster frames";
inline constexpr char16_t kFlagRasterAttachments[] = u"Check raster attachments";
inline constexpr char16_t kFlagFontNumbers[] = u"Check font numbers";
inline constexpr char16_t kFlagFontNames[] = u"Check font names";
inline constexpr char16_t kFlagDimensionOnly[] = u"Check dimension symbology only";
inline constexpr char16_t kFlagStyleNames[] = u"Clear custom line-style names";
inline constexpr char16_t kFlagCoordinates[] = u"Clear coordinates";
inline constexpr char16_t kFlagStyles[] = u"Clear custom line-style";
inline constexpr char16_t kFlagSolidHole[] = u"Clear Solid/Hole";
inline constexpr char16_t kFlagDependentDates[] = u"Clear modification date for dependent elements";
inline constexpr char16_t kFlagGeoreferenced[] = u"Ignore georeferenced elements";
inline constexpr char16_t kFlagUndisplayed[] = u"Ignore non-displayed reference files";
inline constexpr char16_t kFlagClipped[] = u"Ignore clipped reference elements";
inline constexpr char16_t kFlagExtracted[] = u"Ignore extracted models";
inline constexpr char16_t kFlagHidden[] = u"Ignore hidden models";

}  // namespace wmKeyinText
