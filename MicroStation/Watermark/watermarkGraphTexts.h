// watermarkGraphTexts: the texts of the file-history dialog (date forms, axis labels, marker
// labels, the questions of a long sort and of the selection), named once for code and tests.
#pragma once

namespace wmGraphText {

// --- dialog texts -------------------------------------------------------------------------------
inline constexpr char16_t kCreatedFromV7[] = u"On %s at %s from a MicroStation v7 design or seed file";
inline constexpr char16_t kCreatedFromDwg[] = u"On %s at %s from an AutoCAD DWG/DXF file or seed";
inline constexpr char16_t kCreatedFromV8[] = u"On %s at %s from a MicroStation v8 seed file";
inline constexpr char16_t kOnAt[] = u"On %s at %s";
inline constexpr char16_t kNotWritten[] = u"%d (%.2lf%% of all elements, shown in red)";
inline constexpr char kDateForm[] = "%d %b %Y";
inline constexpr char kTimeForm[] = "%H:%M:%S";
// The form of a file time read from the file system when the file has no "Created" property.
inline constexpr char kFileTimeForm[] = "%H:%M:%S:00 %d/%m/%Y";
inline constexpr char kCreatedProperty[] = "Created";
inline constexpr char kLastSavedProperty[] = "Last Saved";

// --- axis labels (strftime forms by date-axis level) --------------------------------------------
inline constexpr char kLabelSeconds[] = "%H:%M:%S";
inline constexpr char kLabelDayShortYear[] = "%d %b %y";
inline constexpr char kLabelWeekdayTime[] = "%a %H:%M";
inline constexpr char kLabelDayMonth[] = "%d %b";
inline constexpr char kLabelYear[] = "%Y";
inline constexpr char kLabelMonthYear[] = "%b %Y";
inline constexpr char16_t kInvalidDate[] = u"Invalid Date";
inline constexpr char16_t kCountLabel[] = u"%ld";

// --- markers ------------------------------------------------------------------------------------
inline constexpr char16_t kScanMarker[] = u"%s: %s";
inline constexpr char16_t kScanStart[] = u"Scan Start";
inline constexpr char16_t kScanEnd[] = u"Scan End";
inline constexpr char16_t kPlaced[] = u"Watermark placed";
inline constexpr char16_t kPlacedNamed[] = u"Watermark '%s' placed";
inline constexpr char16_t kInvalidated[] = u"Watermark invalidated";
inline constexpr char16_t kInvalidatedNamed[] = u"Watermark '%s' invalidated";

// --- long work ----------------------------------------------------------------------------------
inline constexpr char16_t kLargeDataset[] =
    u"WARNING: The current dataset is very large. Sorting all of the data could take a very long time and may "
    u"appear to hang MicroStation. Do you wish to proceed with the graph using minimally sorted data?\n\nNote: if "
    u"you click 'Yes', then the chart will not be entirely accurate for modified elements. Clicking 'No' will "
    u"attempt to sort the entire dataset and make take a long time. Clicking 'Cancel' will abort the chart "
    u"creation.";
inline constexpr char16_t kSortingBar[] = u"Sorting elements... Press <RESET> to cancel";
inline constexpr char16_t kAbortSorting[] = u"Abort sorting of elements by modification dates?";
inline constexpr char16_t kSelectingBar[] = u"Selecting elements...";
inline constexpr char16_t kSelectElapsed[] =
    u"%ld seconds have elapsed and the selection process is %d%% complete.\n\nDo you wish to continue?";
inline constexpr char16_t kAbortScanning[] = u"Abort Scanning Design file ?";

}  // namespace wmGraphText
