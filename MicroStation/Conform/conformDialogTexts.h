// conformDialogTexts: every exact text of the Conform dialogs (the Conform dialog 30, the preview
// dialog 85, the scan options, the cell selector 49, the colour-table check, the by-ranges dialog
// 65 and the change-criteria dialog 96), named once.
#pragma once

namespace conformDialogTexts {

// ---- dialog 30: summary, differences, buttons ----
inline constexpr char16_t kPressStart[] = u"Press <Start> to begin.\n\n%s";
// The slots take the difference text, the parent groups and the description, in that order. The
// located-candidate test checks the opening words and the start of the second line, so the spacing
// after "Difference:" is part of what must stay as it is.
inline constexpr char16_t kDifferences[] = u"Difference:       %s\nParent Groups: '%s'\nDescription:     %s";
// The label names what the next press does, not the present state: with iHideMode 1 the hide
// button reads "Show >>".
inline constexpr char16_t kShow[] = u"Show >>";
inline constexpr char16_t kHide[] = u"Hide >>";
inline constexpr char16_t kZoomOut[] = u"Zoom Out >>";
inline constexpr char16_t kZoomIn[] = u"Zoom In >>";
// Used as the scale combo's label when the match list is at least 300 dialog units wide. From 240
// to 299 the combo is shown with an empty label, and below 240 it is hidden.
inline constexpr char16_t kCurrentScale[] = u"Current Scale:";
// Three characters long, which is why the shortening rule keeps 247 characters of a text without a
// separator: 247 + 3 = 250.
inline constexpr char16_t kEllipsis[] = u"...";

// ---- the scan description ----
inline constexpr char16_t kConforming[] = u"Conforming %s features on %s %s at active scale %s.";
// Begins with its own line break because it is appended to the finished sentence of kConforming.
// The list goes in as the user typed it, for example '100, 200'.
inline constexpr char16_t kAlternativeScales[] = u"\nAlternative scales of '%s' are also allowed.";
// Goes into the first slot of kConforming when no scan type is excluded, while kNo stands there
// when every type is off. In between, the names of the types that are on are joined with ", ".
inline constexpr char16_t kAll[] = u"all";
inline constexpr char16_t kNo[] = u"no";
// The slot takes the view number as the user sees it, one higher than the setting: iWindow 2 reads
// "view 3".
inline constexpr char16_t kLevelsInView[] = u"all levels displayed in view %d";
inline constexpr char16_t kAllLevels[] = u"all levels";
// Replaces the list of names when that would be too long to read. Six short names give "6 selected
// levels", and a single name of 65 characters gives "1 selected levels".
inline constexpr char16_t kSelectedLevels[] = u"%d selected levels";
// The quoted slot takes the level text unchanged, so a numeric range such as '1-4,9' is shown as
// it was entered.
inline constexpr char16_t kLevelsList[] = u"levels: '%s'";
// The blank at the end is the gap to the next piece. Without it, a side word such as "outside"
// would run into "the active fence".
inline constexpr char16_t kFenceSide[] = u"%s ";
inline constexpr char16_t kOutside[] = u"outside";
inline constexpr char16_t kInside[] = u"inside";
inline constexpr char16_t kAndOverlapping[] = u"and overlapping";
inline constexpr char16_t kActiveFence[] = u"the active fence";
// Both %c slots are filled with blanks, and kDeselected or kSelected follows. As the piece then
// starts with a blank after the one already in kConforming, the sentence reads "on all levels  if
// deselected" with two blanks, and the description test expects exactly that.
inline constexpr char16_t kSelectionSet[] = u"%cif%c";
inline constexpr char16_t kDeselected[] = u"deselected";
inline constexpr char16_t kSelected[] = u"selected";
inline constexpr char16_t kActiveScanBorder[] = u"the active scan border";
// The form for several borders takes an int; kActiveScanBorder has no slot, so the two need
// different argument lists.
inline constexpr char16_t kActiveScanBorders[] = u"%d active scan borders";
// The area words when nothing narrows the scan. A scan by selection set puts its own words in this
// place, so the two never stand in one sentence in the description test.
inline constexpr char16_t kActiveModel[] = u"in the active model";
// The quotes belong to the value: scale 50 reads '50.00000'. kScaleOne has no quotes and three
// decimals, so a scale that is switched off (UseScale 0) can be told from an active scale of 1,
// which reads '1.00000'.
inline constexpr char16_t kScaleValue[] = u"'%.5lf'";
inline constexpr char16_t kScaleOne[] = u"1.000";

// ---- scan types (in list order) ----
inline constexpr char16_t kCells[] = u"Cells";
inline constexpr char16_t kLinear[] = u"Linear";
inline constexpr char16_t kShapes[] = u"Shapes";
inline constexpr char16_t kText[] = u"Text";
inline constexpr char16_t kDimensions[] = u"Dimensions";
inline constexpr char16_t kTags[] = u"Tags";
inline constexpr char16_t kHatches[] = u"Hatches";
inline constexpr char16_t kLeaders[] = u"Leaders";
inline constexpr char16_t kSolids[] = u"Solids";

// ---- the scan period ----
inline constexpr char16_t kMidnight[] = u"midnight";
// Time first, then date: "23:59 on 11-Sep-2015" for an after bound, which runs to the end of its
// day, and "midnight on 08-Apr-2016" for a before bound, with kMidnight as the time.
inline constexpr char16_t kTimeOnDate[] = u"%s on %s";
// Joins the words from kBoundWords with the time text. Mode 7 with segment 0 and the time "x"
// gives "before first digitally signing at x".
inline constexpr char16_t kBound[] = u"%s %s";
inline constexpr char16_t kBeforeToday[] = u"before today";
// The first slot takes kBeforeToday and the second the time, for example "before today (10:00)".
inline constexpr char16_t kToday[] = u"%s (%s)";
// The joining word for operator 2. A period joined this way gets no "(whichever is ...)" ending,
// whatever the selector holds; the ending follows the word for operator 0, "or".
inline constexpr char16_t kUntil[] = u"until";
inline constexpr char16_t kAnd[] = u"and";
inline constexpr char16_t kOr[] = u"or";
// Selector 1 picks this text and selector 0 picks kWhicheverFirst, as in "... or before midnight
// on 08-Apr-2016 (whichever is first)".
inline constexpr char16_t kWhicheverLast[] = u"whichever is last";
inline constexpr char16_t kWhicheverFirst[] = u"whichever is first";
// The words of one bound by mode: {after, before}; mode 2 is "before today" whatever the segment.
struct BoundWords {
  // Segment 1 means after and segment 0 means before, so the member order here is the reverse of
  // the segment numbers. Code that treats the struct as an array indexed by segment would swap the
  // two.
  const char16_t* after;
  const char16_t* before;
};
// Indexed by period mode, 0 to 10, in the same order as kModeHelp, so a new mode needs an entry at
// the same place in both. Row 2 is null on both sides and must be handled before the words are
// read. A mode beyond the last row, such as 11, has to give an empty text.
inline constexpr BoundWords kBoundWords[] = {
    {u"after", u"before"},
    {u"after V8 conversion at", u"before V8 conversion at"},
    {nullptr, nullptr},
    {u"after first watermark certification at", u"before first watermark certification at"},
    {u"after last watermark certification at", u"before last watermark certification at"},
    {u"after first watermark invalidation at", u"before first watermark invalidation at"},
    {u"after last certification invalidation at", u"before last certification invalidation at"},
    {u"after first digital signature at", u"before first digitally signing at"},
    {u"after last digital signature at", u"before last digital signature at"},
    {u"after first digital signature invalidation at", u"before first digital signature invalidation at"},
    {u"after last digital signature invalidation at", u"before last digital signature invalidation at"},
};

// ---- scan options: messages and focus help ----
inline constexpr char16_t kSelectionSetVsSelect[] =
    u"Scan by selection set is not compatible with the 'Select' mode in the display options. The display mode will "
    u"now be switched from 'Select' to 'Flash'.";
inline constexpr char16_t kDisabled[] = u"<Disabled>";

// Pairs a dialog item id with a fixed help text. Items whose help depends on a setting, such as
// the period mode and the segment, take theirs from the indexed arrays further down.
struct FocusHelp {
  int item;
  const char16_t* text;
};
// Each id appears once and the rows stand in ascending order of id. Adjacent literals in a row are
// joined by the compiler, so a blank missing at the end of one piece would glue two words
// together. Item 35554, for example, shows the sentence about Dimension elements.
inline constexpr FocusHelp kFocusHelp[] = {
    {34045, u"Opens the Set Levels dialog box."},
    {34078, u"Shows the first instance of the defined border sheet in all attached design files."},
    {34472, u"This opens the File History dialog, which displays the history of elements added to the current model in "
            u"a line chart."},
    {35065, u"If ON, Conform will only check elements within the selected time period"},
    {35066, u"If ON, then a second time period can be defined to limit the Confom scan to"},
    {35077, u"If ON, then Conform will restrict the scan area of the design file to the defined border shape."},
    {35210, u"If ON, then features will be allowed to have a range of levels, colours, weights and styles; as defined "
            u"in the 'Allowed Ranges' tab of the feature options. If it is OFF, then features must be a perfect match "
            u"to the criteria defined in the feature tables."},
    {35287, u"If ON, Conform will only check elements within the current selection set."},
    {35371, u"If ON, then the active drawing scale will be applied to each design file."},
    {35550, u"If ON, Conform will check linear elements (lines, line strings, curves strings, arcs, complex chains, and "
            u"B-spline curves)."},
    {35551, u"If ON, Conform will check shape elements (shapes, complex shapes, ellipses and B-spline shapes)."},
    {35552, u"If ON, Conform will check text elements (text and text nodes)."},
    {35553, u"If ON, Conform will check cell elements (normal cells, shared cell definitions and shared cell "
            u"instances)."},
    {35554, u"If ON, Conform will check Dimension elements."},
    {35555, u"If ON, Conform will check tag (attribute) elements."},
    {35556, u"If ON, Conform will check Leader Line elements."},
    {35557, u"If ON, Conform will check Hatched shape elements."},
    {35558, u"If ON, Conform will check 3D solid elements (cones, slabs, smart solids, surfaces, etc)."},
    {35559, u"The option toggles the on/off status of all scan feature type toggles."},
    {36244, u"Defines what levels are currently chosen to Conform on."},
    {36248, u"Defines the name of the border feature used."},
    {36741, u"Defines the day of the scan."},
    {36742, u"Defines the day of the scan."},
    {36743, u"Defines the year of the scan."},
    {36744, u"Defines the year of the scan."},
    {37173, u"Defines what levels are scanned on by default."},
    {37373, u"Defines the month of the scan."},
    {37374, u"Defines the month of the scan."},
    {37378, u"This option defines which of the two times periods to use.\n'Whichever comes first' will choose which of "
            u"the two time periods begins earlier than the other.\n'Whichever comes last' will preference the scan "
            u"period that begins later. This may vary from file to based on the date of V8 conversion, certification "
            u"or digital signatures."},
    {39115, u"Opens the Active Drawing Scale dialog box."},
};
// This head ends with its own line break, unlike the mode heads below, where the code that joins
// head and text has to add it.
inline constexpr char16_t kFixRangesHead[] =
    u"Defines how elements that Conform allows (due to symbology ranges) are treated .\n";
// Indexed by the setting's value, so the order of the entries is part of their meaning. Each one
// follows kFixRangesHead directly.
inline constexpr const char16_t* kFixRangesModes[] = {
    u"Automatic' means that elements automatically have their symbology changed to match the Drafting criteria.",
    u"The 'Never Fix Ranges' option means that elements with ranges are left as-is, unless there is a conformance "
    u"mismatch with the ranged value",
    u"The 'On Conform Change' option means that elements will have their symbology changed to match the chosen "
    u"feature when the user presses 'Change' or 'Change All' on an unmatched element, regardless of whether that "
    u"criteria was non-conforming.",
};
// Indexed by segment: 0 is before and 1 is after. A segment outside these two, such as 5, must
// show an empty help text and may not be used as an index.
inline constexpr const char16_t* kSegmentHelp[] = {
    u"This option helps to define the time period to use when scanning elements by modification date.\n'Before' "
    u"means to search anything before the given date and time.",
    u"This option helps to define the time period to use when scanning elements by modification date.\n'After' "
    u"means to search for elements modified after this date and time.",
};
// The first and second period have separate heads but share the texts of kModeHelp. Head and text
// are joined by a line break, so mode 2 of the first period gives this sentence followed by the
// line about today.
inline constexpr char16_t kMode1Head[] = u"This option defines the first scanning period mode.";
inline constexpr char16_t kMode2Head[] = u"This option defines the second scanning period mode.";
// Eleven texts indexed by period mode, parallel to kBoundWords: 0 is a given date, 2 is today, 3
// to 6 deal with certification and 7 to 10 with digital signatures. Moving one entry would show
// the wrong help without any error.
inline constexpr const char16_t* kModeHelp[] = {
    u"This Date' allows the user to define a date (starting after midnight) to define the beginning or end of the "
    u"scan period.",
    u"V8 Conversion' automatically calculates a time and date 30 seconds before or after the DGN file was converted "
    u"to V8 format. If the file was created new from a V8 seed, then it is the file creation time that is used.",
    u"Today' means that the current time and date will be automatically substituted in.",
    u"First Certified' means that the time and date of the creation of the first certification watermark will be "
    u"automatically used for the scan period.",
    u"Last Certified' means that the time and date of the creation of the last certification watermark will be "
    u"automatically used for the scan period. This will only differ from the 'First Certified' option if there are "
    u"multiple watermarks in the design file placed by different users.",
    u"First Certify Invalidated' means that the time and date of invalidation (single or double-cross) of the first "
    u"certification watermark will be automatically used for the scan period.",
    u"Last Certify Invalidated' means that the time and date of invalidation (single or double-cross) of the last "
    u"certification watermark will be automatically used for the scan period. This will only differ from the "
    u"'First Invalidated' option if there are multiple watermarks in the design file placed by different users.",
    u"First Digitally Signed' means that the time and date of the creation of the first digital signature will be "
    u"automatically used for the scan period.",
    u"Last Digitally Signed' means that the time and date of the creation of the last digital signature will be "
    u"automatically used for the scan period. This will only differ from the 'First Signed' option if there are "
    u"multiple signatures in the design file placed by different users.",
    u"First Signature Invalidated' means that the time and date of invalidation (single or double-cross) of the "
    u"first digital signature will be automatically used for the scan period.",
    u"Last Signature Invalidated' means that the time and date of invalidation (single or double-cross) of the last "
    u"digital signature will be automatically used for the scan period. This will only differ from the 'First "
    u"Signature Invalidated' option if there are multiple signatures in the design file placed by different users.",
};
inline constexpr char16_t kOperatorHead[] =
    u"This option defines the logical operator joining the two scanning periods.";
// Indexed by the operator setting: 0 or, 1 and, 2 until. The period description uses the same
// numbers to choose its joining word.
inline constexpr const char16_t* kOperatorHelp[] = {
    u"Or' splits the two defined time periods into separate optional times, only one of which will be used.",
    u"And' joins the two defined dates into one contiguous time period for which elements must satisfy both time "
    u"periods.",
    u"Until' joins the two defined dates into one contiguous time period, starting at the first date and ending at "
    u"the second date.",
};

// ---- match list, filter history, matching by pick ----
inline constexpr char16_t kExportAdded[] = u"Do you wish to export the added features to the database?";
// The question asks about discarding, although the constant is named for keeping: a yes gives up
// the unsaved edits and reloads the tables.
inline constexpr char16_t kKeepTableEdits[] =
    u"The loaded feature tables have changes that are not saved. Do you wish to discard them and reload the tables?";
// Stem of the file that keeps the filter history, with kHistoryExtension as its extension.
// Renaming either would leave histories already saved under the old name unread.
inline constexpr char16_t kHistoryName[] = u"Conform_StringFilter_History";
inline constexpr char16_t kHistoryExtension[] = u"txt";
// This row and kClearHistory close the history list, even when no entry is stored. Both are
// ordinary strings in the same list as the filters, so the code must recognise them by their text
// and keep them from being taken as a filter.
inline constexpr char16_t kHistorySeparatorRow[] = u"-";
inline constexpr char16_t kClearHistory[] = u"Clear History";
inline constexpr char16_t kNoMatchingFeature[] =
    u"This element does not match any entries in the loaded Feature Tables.";
inline constexpr char16_t kMustBeType[] = u"The chosen feature must be a %s feature.";
// One line of a balloon, label and value. With kFullPath and kDescription it gives "Full Path:
// Walls" and, on the next line, "Description: Wall lines".
inline constexpr char16_t kBalloonPart[] = u"%s: %s";
inline constexpr char16_t kFullPath[] = u"Full Path";
inline constexpr char16_t kDescription[] = u"Description";

// ---- preview pictures ----
inline constexpr char16_t kThreeLines[] = u"%s%c%s%c%s";
// In these picture formats each %c takes a line break, and the finished text is put in upper case.
// kNoReplacement and kFeatureSelected therefore appear as two lines, "NO REPLACEMENT" and "FEATURE
// SELECTED".
inline constexpr char16_t kTwoLines[] = u"%s%c%s";
// Four lines, with the element's own text quoted on the second. "Abc" gives TEXT, 'ABC', TOO,
// SMALL.
inline constexpr char16_t kTextTooSmall[] = u"%s%c'%s'%c%s%c%s";
// Filled with kEmpty and kTag in that order, giving "(EMPTY TAG)".
inline constexpr char16_t kEmptyText[] = u"(%s %s)";
// For names short enough to share a line with the word: the six characters of DOOR12 give "CELL
// 'DOOR12'" and "NOT FOUND". With seven, as in DOOR123, kCellNotFoundLong puts the name on a line
// of its own. Both take the same arguments except for the extra line break.
inline constexpr char16_t kCellNotFoundShort[] = u"%s '%s'%c%s";
inline constexpr char16_t kCellNotFoundLong[] = u"%s%c'%s'%c%s";
inline constexpr char16_t kElement[] = u"Element";
inline constexpr char16_t kToo[] = u"Too";
inline constexpr char16_t kSmall[] = u"Small";
inline constexpr char16_t kTag[] = u"Tag";
inline constexpr char16_t kEmpty[] = u"Empty";
inline constexpr char16_t kNoReplacement[] = u"No Replacement";
inline constexpr char16_t kFeatureSelected[] = u"Feature Selected";
inline constexpr char16_t kCell[] = u"Cell";
inline constexpr char16_t kNotFound[] = u"not found";
// With kToChoose and kPreviewCell this fills kThreeLines. It is shown when the feature does not
// fix a cell name, so there is no particular cell to draw until the user picks one.
inline constexpr char16_t kClickHere[] = u"Click here";
inline constexpr char16_t kToChoose[] = u"to choose";
inline constexpr char16_t kPreviewCell[] = u"preview cell";

// ---- colour-table check ----
inline constexpr char16_t kChooseTableText[] =
    u"The active colour table is incorrect. Please choose a standard colour table to replace it with.";
inline constexpr char16_t kChooseTableTitle[] = u"Select the new colour table";
inline constexpr char16_t kChooseTableLabel[] = u"Allowed Colour Tables:";
inline constexpr char16_t kChooseTableColumn[] = u"Colour Tables";
inline constexpr char16_t kNewTableTitle[] = u"New Colour Table Attached";
inline constexpr char16_t kDoNotShow[] = u"Do not show this message in the future.";
inline constexpr char16_t kAttachTitle[] = u"Attach Correct Colour Table?";
inline constexpr char16_t kAttachText[] =
    u"The colour table for the current design file is not correct. Press 'OK' to attach the correct colour table, or "
    u"cancel to abort.\n\nNote that attaching the correct colour table may change the colour of existing elements. "
    u"How do you wish to resolve this?";
// An element stores an index into the colour table, not a colour. Keeping the index leaves the
// elements untouched but can change how they look; kRemapIndexes does the reverse and rewrites the
// elements to stay near their old look.
inline constexpr char16_t kKeepIndexes[] = u"Keep the element colour indexes the same (colours may change)";
inline constexpr char16_t kRemapIndexes[] = u"Remap the element colours to the closest matching colour index";
inline constexpr char16_t kAttachFailed[] =
    u"WARNING: Could not attach standard colour table:\n '%s'\n\nPlease check that your MicroStation workspaces are "
    u"correctly installed.";
inline constexpr char16_t kTablePattern[] = u"*.TBL";
// A count of one has its own text without a slot, while the plural form takes an int. The same
// split is used for the remapped elements below.
inline constexpr char16_t kOneColourDiffers[] = u"Only one colour differs between the old colour table and the new one.";
inline constexpr char16_t kColoursDiffer[] = u"%d colours differ between the old colour table and the new one.";
inline constexpr char16_t kOneElementRemapped[] =
    u"Only one element had its colour remapped to match the new colour table.";
inline constexpr char16_t kElementsRemapped[] =
    u"%d elements had their colour index remapped to match the new colour table.";
inline constexpr char16_t kOnlyActiveModel[] = u"Only the active model was processed in this file.";
inline constexpr char16_t kModelsProcessed[] = u"There were %d models processed in this file.";

// ---- cell selector ----
inline constexpr char16_t kCellScaleAtScale[] =
    u"The cell scale '%.3lf' (entered as '%.3lf' at active scale %.3lf) is not within the allowed range of '%s'.";
// Used without an active scale to report, so it takes just the scale and the range.
// kCellScaleAtScale takes four arguments: scale, entered value, active scale, range.
inline constexpr char16_t kCellScale[] = u"The cell scale '%lf' is not within the allowed range of '%s'.";
// A MicroStation configuration variable reference. It has to be expanded before use, as the
// literal text is no path.
inline constexpr char16_t kCellListExpand[] = u"$(MS_CELL)";

// ---- by-ranges dialog ----
inline constexpr char16_t kHint[] = u"(%s)";
// A row of the by-ranges scale list without a multi-scale list.
inline constexpr char16_t kScaleRow[] = u"%.5lf";
// The slots take the entered size and then the allowed range, which starts on a new line after one
// blank.
inline constexpr char16_t kHeightOutside[] = u"The text height '%s' is not within the allowed range of:\n %s";
inline constexpr char16_t kWidthOutside[] = u"The text width '%s' is not within the allowed range of:\n %s";
inline constexpr char16_t kHeightAtScales[] =
    u"The entered text height '%s' does not match the required height of '%s' at any of the allowed scales:\n %s";
// Takes three texts: the entered width, the required width and the list of allowed scales. The
// height message has the same order, so one caller can fill either.
inline constexpr char16_t kWidthAtScales[] =
    u"The entered text width '%s' does not match the required width of '%s' at any of the allowed scales:\n %s";
inline constexpr char16_t kHeightRequired[] = u"The entered text height '%s' does not match the required height of '%s'.";
inline constexpr char16_t kWidthRequired[] = u"The entered text width '%s' does not match the required width of '%s'.";
// Takes the scale as a number, whereas kAtAllowedScales takes an already formatted list of scales.
inline constexpr char16_t kAtCurrentScale[] = u"at the current scale of %.3lf";
inline constexpr char16_t kAtAllowedScales[] = u"at allowed scales of: %s";
// The first slot names the axis, the second is a double and the third the allowed range as text.
inline constexpr char16_t kCellAxisOutside[] = u"The cell %s scale '%lf' is not within the allowed range of '%s'.";
// The blank after the line break matches the one before the range in messages such as
// kHeightOutside, so a further alternative lines up under the first.
inline constexpr char16_t kOrJoin[] = u" %s\n ";

}  // namespace conformDialogTexts
