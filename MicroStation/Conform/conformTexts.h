// conformTexts: every exact text of the Conform loop, the scan borders, the global checks, the
// candidate list and the tracking table, named once.
#pragma once

namespace conformTexts {
// Scan borders.
inline constexpr char16_t kSearchFeature[] = u"Search for Feature: '%s'";
inline constexpr char16_t kBorderNotFound[] = u"Scan border feature not found";
inline constexpr char16_t kFoundOneBorder[] = u"Found scan border '%s'";
// Takes the count and then the name: 3 and 'Sheet' give "Found 3 scan borders for 'Sheet'". The
// text for one border takes the name alone, so the two need different argument lists.
inline constexpr char16_t kFoundBorders[] = u"Found %d scan borders for '%s'";
inline constexpr char16_t kNoBorder[] = u"No scan border found";
inline constexpr char16_t kClipTooSmall[] = u"Clipping area too small to zoom in to.";
// Takes no values, unlike the next text: a clipping area shrunk to a point has no range worth
// printing.
inline constexpr char16_t kClipPoint[] =
    u"The clipping area is currently set to an infinitely small point. You can not zoom in further.";
// Both values must be doubles, the actual range first and the threshold second; swapped, the
// message would claim the opposite. They are rounded to whole units, so 12.4 prints as 12, and a
// range of 99.6 under a threshold of 100 prints as 100 twice. Adjacent literals are joined with
// nothing between them, so the blank that ends the first piece is needed.
inline constexpr char16_t kClipBelowMinimum[] =
    u"The clipping area has a range of %.0lf UORs, but the minimum zoom threshold is currently set to %.0lf. To see "
    u"the area closer, decrease the minimum zoom threshold in the Display options.";

// The loop and its summary.
inline constexpr char16_t kNoScanTypes[] =
    u"WARNING: No scan feature types defined.\n\nYou must scan for at least one type of feature (e.g. Cells, Linear, "
    u"Text, etc).";
// The five end texts have no line break of their own. kSummaryCounts begins with two, so it can
// follow one of them directly and leave a blank line between.
inline constexpr char16_t kEndSelection[] = u"End of selection.";
inline constexpr char16_t kEndPeriod[] = u"End of scan period.";
inline constexpr char16_t kEndFence[] = u"End of Fence scan.";
inline constexpr char16_t kEndBoundary[] = u"End of scan boundary";
inline constexpr char16_t kEndFile[] = u"End of design file.";
// Three int counts in the order unmatched, changed, ignored. The closing line break lets a further
// part start on its own line.
inline constexpr char16_t kSummaryCounts[] = u"\n\n%d unmatched feature(s)\n%d changed\n%d ignored\n";
// This and the next three parts hold one count each and neither separator nor line break, so the
// code that joins them has to supply these.
inline constexpr char16_t kSummaryAdded[] = u"%d added to the table";
inline constexpr char16_t kSummaryDropped[] = u"%d dropped";
inline constexpr char16_t kSummaryDeleted[] = u"%d deleted";
inline constexpr char16_t kSummaryOutside[] = u"%d outside scan period";
// The doubled sign prints one percent sign: 42 gives "Scanning file... 42%". A single one would
// start another conversion.
inline constexpr char16_t kScanningPercent[] = u"Scanning file... %d%%";

// Showing the located element.
inline constexpr char16_t kLevelOff[] =
    u"The element is on level '%s', which is not currently displayed.\n\nDo you wish to turn this level on?";
inline constexpr char16_t kMinimumZoom[] = u"Element is at the minimum zoom threshhold.";
// The longer form of kMinimumZoom. It takes two doubles, the element's range and then the
// threshold, both rounded to whole units.
inline constexpr char16_t kMinimumZoomDetail[] =
    u"The currently located element has a range of %.0lf UORs, which is smaller than the Quorvex's current minimum "
    u"zoom threshold (%.0lf UORs). To see the element closer, decrease the minimum zoom threshold in the Display "
    u"Options window.";
inline constexpr char16_t kZeroSize[] = u"The current element has zero size.";
inline constexpr char16_t kNounFeature[] = u"Feature";
// Needs a name filled in before it can serve as a noun in a heading, whereas kNounFeature is ready
// as it stands.
inline constexpr char16_t kNounComponent[] = u"component of %s";
// The blank at the end is part of the text: it separates the word from the noun when the two are
// joined, and leaving the word out leaves no double blank.
inline constexpr char16_t kInvisible[] = u"invisible ";
// I64 is the Microsoft length prefix for a 64-bit integer, so the formatter must understand it and
// the argument must be an unsigned 64-bit value.
inline constexpr char16_t kElementId[] = u"Element ID: %I64u";
// Four strings. The first two places touch the text after them, so a filled one must bring its own
// closing blank and an unused one must be an empty string, not null. With kInvisible, an empty
// string and kNounFeature the heading starts "Unmatched invisible Feature:", and the last string
// follows on the next line.
inline constexpr char16_t kUnmatchedHeading[] = u"Unmatched %s%s %s:\n%s";
inline constexpr char16_t kVanished[] = u"Invalid feature has been modified or removed. Press <Next> to continue.";

// Candidate message rows.
inline constexpr char16_t kMessageRow[] = u"<%s>";
// The texts of this group carry no brackets, so that kMessageRow can add them: this one becomes
// "<No Features Are Currently Loaded>".
inline constexpr char16_t kNoFeatures[] = u"No Features Are Currently Loaded";
// The type name has to be filled in before the result is wrapped by kMessageRow, because text
// inserted through %s is not searched for further conversions.
inline constexpr char16_t kNoTypeFeatures[] = u"No %s Features Are Currently Loaded";
inline constexpr char16_t kNoVisibleFeatures[] = u"No Visible %s Features Are Currently Loaded";
inline constexpr char16_t kNoNames[] = u"No Matching Feature Names Found";
inline constexpr char16_t kNoLevels[] = u"No Matching Level Names Found";
inline constexpr char16_t kNoDescriptions[] = u"No Matching Feature Descriptions Found";
inline constexpr char16_t kNoGroups[] = u"No Matching Feature Groups Found";

// Tracking.
inline constexpr char16_t kTrackTable[] = u"Track_%s_%s";
inline constexpr char16_t kTrackCreateFailed[] = u"ERROR: Couldn't create tracking table:\n '%s'";
// Unlike the creation error above, this keeps the table name on the same line.
inline constexpr char16_t kTrackWriteFailed[] = u"ERROR: Couldn't update tracking table '%s'";
// Global checks.
inline constexpr char16_t kBadModelPattern[] =
    u"The model naming convention contains an invalid regular expression:\n'%s'\n\nThis needs to be corrected in the "
    u"current configuration file by the CAD administrator.";
// The line number, an int, comes before the pattern; kBadFilePattern has no line number and takes
// the pattern alone. The pattern must be passed as an argument and never joined into the format,
// since a percent sign in it would then be read as a conversion.
inline constexpr char16_t kBadFilePatternLine[] =
    u"The file naming convention contains an invalid regular expression on line %d:\n'%s'\n\nThis needs to be "
    u"corrected in the current configuration file by the CAD administrator.";
inline constexpr char16_t kBadFilePattern[] =
    u"The file naming convention contains an invalid regular expression:\n'%s'\n\nThis needs to be corrected in the "
    u"current configuration file by the CAD administrator.";
// Takes the rejected name and then the convention. The sentence supplies the full stop after the
// convention, so that text should not end with one. kBadModelName is the form for when there is no
// convention text to show and takes only the name.
inline constexpr char16_t kBadModelNameHelp[] =
    u"Invalid model name: '%s'.\n\nThe model should have a name matching the convention:\n%s.";
inline constexpr char16_t kBadModelName[] = u"Invalid model name: '%s'.";
// The same pair as for models: name and convention here, the name alone in kBadFileName.
inline constexpr char16_t kBadFileNameHelp[] =
    u"Invalid design file name: '%s'.\n\nThe design file should have a name matching the convention:\n%s.";
inline constexpr char16_t kBadFileName[] = u"Invalid design file name: '%s'.";
inline constexpr char16_t kChooseName[] = u"Choose a new name from the templates below:";
inline constexpr char16_t kColourTableWrong[] = u"The active colour table is incorrect.";
inline constexpr char16_t kColourTableSheet[] =
    u"The active model is a Sheet model. You will need to conform a Design model to fix the colour table.";
inline constexpr char16_t kColourTableDwg[] =
    u"The ability to change the active colour table is disabled in DWG work mode. You need to save the file in DGN "
    u"format in order to fix the colour table.";
inline constexpr char16_t kColourTableChoose[] = u"Choose a standard colour table to replace it with:";
// The one value is the list of acceptable cell names, already joined into a single string; the
// full stop after it belongs to this text.
inline constexpr char16_t kNoSignatureCell[] =
    u"No valid Signature cell has been found in this model.\n\nAt least one Signature cell is required for each model "
    u"from these cells:\n\n%s.\n\nPlease place a Signature cell in the model before continuing.";
// The wording is plural and the limit is one, so it fits counts from 2 upwards. The count is an
// int.
inline constexpr char16_t kManySignatureCells[] =
    u"%d Signature cells have been found in this model, but only one is allowed.\n\nPlease delete the extra "
    u"Signature cells in the model before continuing.";
// Built like kNoSignatureCell, with the joined list of cell names as its only value.
inline constexpr char16_t kNoTitleBlock[] =
    u"No valid Title Block cell has been found in this model.\n\nAt least one Title Block cell is required for each "
    u"model from these cells:\n\n%s.\n\nPlease place a Title Block cell in the model before continuing.";
inline constexpr char16_t kManyTitleBlocks[] =
    u"%d Title Block cells have been found in this model, but only one is allowed.\n\nPlease delete the extra Title "
    u"Blocks in the model before continuing.";
inline constexpr char16_t kNoBorderSheet[] = u"No allowed border sheets are attached to the current model.";
inline constexpr char16_t kChooseBorderSheet[] = u"Choose a standard border sheet from the list below:";
inline constexpr char16_t kNoScanShapes[] =
    u"No scan border shapes were detected in the standard border sheet.\n\nMake sure the correct border sheet is "
    u"attached and that the administrator has defined the scan shape feature correctly.";
inline constexpr char16_t kScanningOutside[] = u"Scanning for elements outside the clipping region...";
// The singular has its number written in and takes no value, while kManyOutside needs the count.
inline constexpr char16_t kOneOutside[] = u"Found 1 element outside the scan boundary.";
inline constexpr char16_t kManyOutside[] = u"Found %d elements outside the scan boundary.";
// The four closing sentences follow two choices: one element or several, and an excluded level or
// the scan border as the place to move to. The singular ones belong with kOneOutside and the
// plural ones with kManyOutside, or the number in the message would not agree.
inline constexpr char16_t kOneToExcluded[] = u"This element should be deleted or moved to an excluded level.";
inline constexpr char16_t kManyToExcluded[] = u"These elements should be deleted or moved to an excluded level.";
inline constexpr char16_t kOneInside[] = u"This element should be deleted or moved within the scan border.";
inline constexpr char16_t kManyInside[] = u"These elements should be deleted or moved within the scan border.";
inline constexpr char16_t kSelectSignature1[] = u"Select 1st Signature cell";
inline constexpr char16_t kSelectSignature2[] = u"Select 2nd Signature cell";
inline constexpr char16_t kDeleteSignature1[] = u"Delete 1st Signature cell";
inline constexpr char16_t kDeleteSignature2[] = u"Delete 2nd Signature cell";
inline constexpr char16_t kSelectTitle1[] = u"Select 1st Title Block cell";
inline constexpr char16_t kSelectTitle2[] = u"Select 2nd Title Block cell";
inline constexpr char16_t kDeleteTitle1[] = u"Delete 1st Title Block cell";
inline constexpr char16_t kDeleteTitle2[] = u"Delete 2nd Title Block cell";
inline constexpr char16_t kAddCell[] = u"Add cell '%s'";
inline constexpr char16_t kPlaceBorder[] = u"Place Border Command";
inline constexpr char16_t kSelectOutside[] = u"Select elements outside border";
inline constexpr char16_t kDeleteOutside[] = u"Delete elements outside border";

// Change and Change All.
inline constexpr char16_t kTypeNotSupported[] =
    u"WARNING: Feature '%s' does not support element type '%s'.\n\nIf this is the correct feature for this element, "
    u"then support for this element type will need to be added for this feature.\n\nPress 'OK' to change the "
    u"feature, or 'Cancel' if you wish to choose another feature.";
// Already ends with the prompt to press Next, so kPressNext must not be added to it.
inline constexpr char16_t kFeatureChanged[] = u"Feature changed to:\n '%s'\n\nPress <Next> to continue";
inline constexpr char16_t kTrackChange[] = u"Change";
inline constexpr char16_t kTrackChangeFailed[] = u"Change failed";
// Two strings joined with nothing between them: any blank has to come with one of the parts, and
// an empty part leaves no gap.
inline constexpr char16_t kTrackFeature[] = u"%s%s";
// The ID comes first, as a signed 64-bit value, followed by the file position as an int. The log
// lines below give the position before the ID, so their argument lists cannot be reused here.
inline constexpr char16_t kRetryElement[] =
    u"WARNING: The element with ID: %lld at file position %d could not be corrected. Continue with 'Change All'?";
inline constexpr char16_t kChangeAllNotRewritten[] =
    u"WARNING: The element could not be rewritten. Continue with 'Change All'?";
inline constexpr char16_t kChangeAllContinue[] = u"Continue with 'Change All'?";
// Opens with two line breaks because it is meant to follow another message; kChangeAllContinue is
// the same question standing alone.
inline constexpr char16_t kChangeAllMessageContinue[] = u"\n\nContinue with Change All?";
inline constexpr char16_t kChangeAllAbort[] = u"Abort Change-All operation?";
inline constexpr char16_t kLargeComplex[] = u"Processing large complex element...";
inline constexpr char16_t kOneFeatureChanged[] = u"One feature changed to:\n '%s'";
// Takes the count and then the name, while kOneFeatureChanged takes only the name. Neither holds a
// prompt; kPressNext brings one with its own blank line.
inline constexpr char16_t kFeaturesChanged[] = u"%d features changed to: '%s'";
inline constexpr char16_t kPressNext[] = u"\n\nPress <Next> to continue.";
// The debug logs of Change and Change All (a time stamp first).
inline constexpr char16_t kChangeLog[] = u"Conform Change Cmd.log";
inline constexpr char16_t kChangeAllLog[] = u"Conform Change All Cmd.log";
// The log lines take the time stamp as their first string and end with their own line break, so
// each can be written as it is. kLogParent is the exception, being only a fragment.
inline constexpr char16_t kLogSelectedChange[] = u"%s> User selected replacement feature '%s' for Change.\n";
inline constexpr char16_t kLogSelectedChangeAll[] = u"%s> User selected replacement feature '%s' for Change All.\n";
// The position is an int but the ID is a long. A variadic call does not convert its arguments to
// fit the format, so the types passed must match exactly.
inline constexpr char16_t kLogBadFeature[] = u"%s> Bad feature found at filepos: %d with Elem ID: %ld\n";
// Three numbers: the position, the component's offset, then the ID. kLogFixElement has no offset,
// so the two calls differ in length.
inline constexpr char16_t kLogFixComponent[] =
    u"%s> Fixing a complex component at filepos: %d, offset %d, Elem ID: %ld\n";
inline constexpr char16_t kLogFixElement[] = u"%s> Fixing element at filepos: %d, Elem ID: %ld\n";
inline constexpr char16_t kLogNotWritten[] = u"%s> WARNING: Element was not written, modify failed.\n";
// Here the ID is printed with %d, not with %ld as in kLogBadFeature, so an argument that suits one
// line does not suit the other where int and long differ in size.
inline constexpr char16_t kLogLastMismatch[] =
    u"%s> Last mismatching feature was found at filepos: %d with Element ID: %d.\n";
inline constexpr char16_t kLogStartScan[] =
    u"%s> Starting scan for matching features at filepos: %d from Element ID: %d.\n";
// The string straight after the position is for the parent note, or an empty string for an element
// without one. Position 120 with parent 96 reads "filepos: 120 (parent: 96), Element ID: ...".
inline constexpr char16_t kLogLocatedMatch[] =
    u"%s> Located matching bad feature at filepos: %d%s, Element ID: %ld with description: '%s' .\n";
// Starts with a blank because it is inserted directly behind a number, and has neither time stamp
// nor line break of its own.
inline constexpr char16_t kLogParent[] = u" (parent: %d)";
// Has the place for the parent note between position and ID; kLogCancelRetry lacks it, so its
// values move up by one.
inline constexpr char16_t kLogScannedTimes[] =
    u"%s> WARNING: current element at filepos %d%s, ID: %ld has been scanned %d times.\n";
inline constexpr char16_t kLogCancelRetry[] =
    u"%s> WARNING: cancelling retry of element at filepos %d, ID: %ld has been scanned %d times.\n";
// An element that also matches the replacement would be found again after each change, hence the
// skip. The values are position, ID and feature name.
inline constexpr char16_t kLogAlsoMatches[] =
    u"%s> Element at filepos %d, elmID %d also matches the replacement feature '%s'.Change skipped to avoid infinite "
    u"loop.\n";
// The feature name comes before the position and the ID here and in kLogConformingHeader, the
// reverse of kLogAlsoMatches.
inline constexpr char16_t kLogConformingCellHeader[] =
    u"%s> Found a non-conforming component that has a conforming cell header matching feature '%s' at filepos %d, "
    u"elmID %d. Skipping the rest of the descriptor\n";
inline constexpr char16_t kLogConformingHeader[] =
    u"%s> Found a non-conforming component that has a conforming header matching feature '%s' at filepos %d, elmID "
    u"%d.\n";

// Navigation and ignore.
inline constexpr char16_t kIgnoreListName[] = u"Ignore List %s";
inline constexpr char16_t kMultiLineDimWarning[] =
    u"WARNING: The current Bentley API for repairing multi-line dimensions has been shown to be unstable and may "
    u"crash Quorvex during the Conform Change or Change-Preview rendering.\n\nThis option should be used under "
    u"advisement that it may cause MicroStation instability. If a crash can be replicated, then this option should "
    u"be disabled from the Conform Options menu.";

// Open, Add, Zoom and the other tool key-ins.
inline constexpr char16_t kPrivilegeConform[] = u"Conform";
inline constexpr char16_t kFeatureAdded[] = u"Feature added to table:\n '%s'\n\nPress <Next> to continue";
inline constexpr char16_t kTrackAdd[] = u"Add";
inline constexpr char16_t kCannotZoomFence[] = u"Can not zoom to fence limits.";

// Delete, drop and select.
inline constexpr char16_t kDropComplexFirst[] =
    u"WARNING: This element is a component of a complex header. The complex header must be dropped before the "
    u"element can be deleted.\n\nDo you wish to drop the complex element now?";
inline constexpr char16_t kDeleteFailed[] = u"ERROR: Couldn't delete element.";
inline constexpr char16_t kFeatureDeleted[] = u"Feature deleted:\n\nPress <Next> to continue";
inline constexpr char16_t kTrackDelete[] = u"Delete";
// The value may run over several lines, as its descriptions are separated by a line break
// (kDropAllSeparator). The quotes enclose the whole list, not each description.
inline constexpr char16_t kDropAllQuestion[] =
    u"WARNING: This will drop all elements in the design file that match the symbology:\n'%s'\n\nAre you sure you "
    u"wish to drop all of these elements?";
inline constexpr char16_t kOneDropped[] = u"1 element dropped:\n\nPress <Next> to continue";
// The count goes in here, while kOneDropped has its number written in and takes no value.
inline constexpr char16_t kSomeDropped[] = u"%d elements dropped:\n\nPress <Next> to continue";
// The number in brackets is the count of elements, an int: 12 gives "Drop All (12)".
inline constexpr char16_t kTrackDropAll[] = u"Drop All (%d)";
inline constexpr char16_t kSelectComponent[] =
    u"WARNING: The selected element is a component of a complex element. In MicroStation, selecting a complex "
    u"component will also select the parent element.\nDo you wish to continue?";
inline constexpr char16_t kOneSelected[] = u"One element selected.";
// The singular of kSomeComponentsSelected, which stands further down and takes the count.
inline constexpr char16_t kComponentSelected[] = u"One complex component element selected";

// The report-driven feature search.
inline constexpr char16_t kCantLocateFile[] =
    u"WARNING: Can't locate design file from shortened path:\n '%s'.\n\nYou will need to manually open the design "
    u"file.";
inline constexpr char16_t kNotDesignFile[] = u"WARNING: '%s is not a valid design file. This file will be skipped.";
inline constexpr char16_t kConformingMatches[] = u"Conforming %d matches...";
inline constexpr char16_t kShowConformingTitle[] = u"Show Conforming Features?";
// The file position comes first, then the name of the defined feature that the element also
// matches.
inline constexpr char16_t kShowConformingQuestion[] =
    u"A matching element was found at file position %d that also matches defined feature:\n '%s'.\n\nDisplay this "
    u"element?";
inline constexpr char16_t kShowConforming[] = u"Show matching elements that also conform";
inline constexpr char16_t kSkipConforming[] = u"Skip matching elements that also conform";
inline constexpr char16_t kFoundFeature[] = u"Found '%s'";
// Two strings: the feature type for the sentence and the searched settings for a line of their
// own. The four hints name the usual reasons why a reported element is missed, a different scale,
// an old report, ranges not allowed and a fence that limits the search.
inline constexpr char16_t kFeatureNotFound[] =
    u"A matching %s feature was not found in the current model with these settings:\n%s\n\nCheck the Info and "
    u"Design File Reports to make sure that:\na) The active Drawing Scale matches the reported scale\nb) The report "
    u"is up to date.\nc) The 'Allow Ranges' option is turned ON.\nd) There is no active fence to restrict the search "
    u"area.";
// Singular and plural are separate texts, so code that recognises this kind of row by its wording
// has to test for both.
inline constexpr char16_t kRowOutsideBorder[] = u"ELEMENT OUTSIDE BORDER SHAPE";
inline constexpr char16_t kRowOutsideBorders[] = u"ELEMENTS OUTSIDE BORDER SHAPE";
inline constexpr char16_t kRowInvalidFileName[] = u"INVALID DESIGN FILE NAME";
inline constexpr char16_t kRowNoScale[] = u"NO SCALE DEFINED";
inline constexpr char16_t kRowNoPlotBorder[] = u"PLOT BORDER ELEMENT NOT FOUND";
// A bare word without blank or colon; whatever follows it has to bring the separator.
inline constexpr char16_t kFoundPrefix[] = u"Found";
inline constexpr char16_t kOutsideOnlyFromErrorList[] =
    u"Elements outside the border can only be viewed or modified individually from the Error List report.";
inline constexpr char16_t kRenameFromExplorer[] =
    u"You will need to close this design file and rename it from Windows Explorer in order to fix this problem.";
inline constexpr char16_t kDeleteAllComponent[] =
    u"WARNING: This element is a component of a complex header. The 'Delete All' command does not support complex "
    u"headers, you must delete each one individually.";
// The descriptions are joined with "; " before they go in, so the list stays on one line, unlike
// in kDropAllQuestion.
inline constexpr char16_t kDeleteAllQuestion[] =
    u"WARNING: This will delete all elements in the design file that match the symbology:\n'%s'\n\nAre you sure you "
    u"wish to delete all of these elements?";
inline constexpr char16_t kDeleteAllFailed[] = u"ERROR: Couldn't delete element.\n\nAborting 'Delete All'.";
inline constexpr char16_t kTrackDeleteAll[] = u"Delete All (%d)";
// Singular in wording but still with a %d, so the count of 1 must be passed; kOneDropped takes
// none. kSomeDeleted also takes a count but has no prompt to press Next.
inline constexpr char16_t kOneDeleted[] = u"%d element deleted:\n\nPress <Next> to continue";
inline constexpr char16_t kSomeDeleted[] = u"%d elements deleted.";
inline constexpr char16_t kDropSharedTitle[] = u"Drop Shared Cell?";
inline constexpr char16_t kDropSharedQuestion[] =
    u"This element is a shared cell instance (type 35). How would you like to drop it?";
// The first choice keeps the parts together in one cell element, the second leaves them as
// separate elements.
inline constexpr char16_t kDropToNormalCell[] = u"Drop to a Normal Cell (type 2)";
inline constexpr char16_t kDropToPrimitives[] = u"Drop to primitive element components";
inline constexpr char16_t kDoNotShowAgain[] = u"Do not show me again.";
inline constexpr char16_t kFeatureDropped[] = u"Feature dropped:\n\nPress <Next> to continue";
inline constexpr char16_t kTrackDrop[] = u"Drop";
inline constexpr char16_t kSomeComponentsSelected[] = u"%d complex component elements selected";
// The description separators of the Delete All and Drop All questions.
inline constexpr char16_t kDeleteAllSeparator[] = u"; ";
// Two descriptions A and B stand on two lines in the Drop All question, and as "A; B" in the
// Delete All question.
inline constexpr char16_t kDropAllSeparator[] = u"\n";

// Fixes at a failed global check.
inline constexpr char16_t kModelRenamed[] = u"Active model name successfully changed to '%s'.";
inline constexpr char16_t kFileSaved[] = u"Active design file name successfully changed to '%s'.";
inline constexpr char16_t kPlaceSignature[] = u"Place the signature cell in the model.";
inline constexpr char16_t kPlaceTitleBlock[] = u"Place the title block cell in the model.";
inline constexpr char16_t kSomeSelected[] = u"%d elements selected.";
// Differs from kOneDeleted in taking no count and in not asking for Next.
inline constexpr char16_t kFixOneDeleted[] = u"One element deleted.";
inline constexpr char16_t kReferenceAttached[] = u"Reference file '%s' attached";
inline constexpr char16_t kBorderPlaced[] = u"Place Border command completed.";
inline constexpr char16_t kSelectingOutside[] = u"Selecting elements outside the clipping region";
inline constexpr char16_t kDeletingOutside[] = u"Deleting elements outside the clipping region";
inline constexpr char16_t kEnterModelName[] = u"Enter the new Model Name";
inline constexpr char16_t kEnterFileName[] = u"Enter the new Design File Name";
inline constexpr char16_t kModelConvention[] = u"Model Naming Convention";
inline constexpr char16_t kFileConvention[] = u"File Naming Convention";
inline constexpr char16_t kSelectedTemplate[] = u"Selected Template";
inline constexpr char16_t kInvalidModelName[] =
    u"ERROR: Could not rename the model to:\n '%s'.\n\nThis is not a valid model name.";
// The name was acceptable but the rename itself failed, whereas kInvalidModelName rejects the
// name. Both put it on a line of its own.
inline constexpr char16_t kRenameFailed[] = u"ERROR: Could not rename the model to:\n '%s'.\n\nCommand aborted.";
inline constexpr char16_t kSaveFailed[] = u"ERROR: Could not create design file named:\n '%s'.\n\nCommand aborted.";
// Three strings: the kind of cell, the libraries searched and the names looked for. The kind comes
// from kSignatureCells or kTitleBlocks, and is plural to suit the sentence: "None of the required
// Title Blocks could be found."
inline constexpr char16_t kNoRuleCells[] =
    u"None of the required %s could be found.\n\nThe following cell libraries were searched:\n'%s'\n\nThe following "
    u"cells were looked for: '%s'";
inline constexpr char16_t kSignatureCells[] = u"Signature Cells";
inline constexpr char16_t kTitleBlocks[] = u"Title Blocks";
// The counterpart of kColourTableSheet for an attempted correction; it names the default design
// model as the place to make it.
inline constexpr char16_t kColourTableSheetFix[] =
    u"The colour table cannot be corrected for sheet models. Open the default design model to correct the colour "
    u"table.";
// A MicroStation key-in and not wording for the user, so it must remain a valid command when the
// texts around it are reworded or translated.
inline constexpr char16_t kPlaceCellKeyin[] = u"place cell icon";
// Names that go to the host (cells, reference files and models) hold no ';' and no control
// character.
inline constexpr char16_t kUnsafeName[] =
    u"ERROR: The name '%s' holds a ';' or a control character and cannot be used.\n\nCommand aborted.";
// Takes the file name, as kReferenceAttached does for the successful case, but sets it on a line
// of its own.
inline constexpr char16_t kReferenceAttachFailed[] =
    u"ERROR: Could not attach the reference file:\n '%s'.\n\nCommand aborted.";
}  // namespace conformTexts
