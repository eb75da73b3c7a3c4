// watermarkTexts: the watermark area's own texts (status words, kind and description lines,
// verification notes, messages and log lines), named once for code and tests.
#pragma once

namespace wmText {

// --- record reader and digest -------------------------------------------------------------------
inline constexpr char16_t kUnsupportedVersion[] =
    u"ERROR: Unsupported watermark type version: %d.\n\nThe current maximum version is: %d";
inline constexpr char16_t kTamperVerifySection[] = u"Watermark tamper verification";
// Takes the file name, the cell name and the position, in that order, with the position as an
// integer. The leading tab indents the line in the log.
inline constexpr char16_t kTamperVerifyFailed[] = u"\tVerification failed in file '%s' for cell '%s' at filePos %d\n";
// Ends without a line break so that the bytes, one kTamperByte each, continue on the same line.
// The double space at the end pads the label to the width of "calculated value: ", which makes the
// two rows of bytes line up for comparison by eye.
inline constexpr char16_t kTamperStoredBytes[] = u"\tComparing %d bytes: watermark value:  ";
// Begins with the line break that ends the row of stored bytes, since neither that label nor
// kTamperByte supplies one.
inline constexpr char16_t kTamperComputedBytes[] = u"\n\tComparing %d bytes: calculated value: ";
// Two lower-case hex digits and a separating space: 10 gives "0a ". The byte has to arrive
// unsigned, because a negative char widened to int would print as eight digits, such as ffffffff.
inline constexpr char16_t kTamperByte[] = u"%02x ";
// A format, unlike kTamperVerifySection: the design name has to be filled in before it can serve
// as a heading. The matching end text, kTamperEncodeEnd, takes no argument and is worded
// differently.
inline constexpr char16_t kTamperEncodeSection[] = u"Watermark tamper encoding on design '%s'";
inline constexpr char16_t kTamperEncodeEnd[] = u"Watermark tamper";
// Takes the byte count first, then the digest already turned into text. The digest itself is
// binary and cannot be passed for the %s.
inline constexpr char16_t kDigestLine[] = u"\tDigest is %d bytes: '%s'\n";
inline constexpr char16_t kDigestHash[] = u"\n\tCalculated hash: ";
inline constexpr char16_t kBuildHashLog[] = u"Hash_BuildWatermarkElm.log";
inline constexpr char16_t kCheckHashLog[] = u"Hash_CheckWatermarkElm.log";

// --- builders -----------------------------------------------------------------------------------
inline constexpr char16_t kRefLogLine[] = u"[%d] Watermark ref elements: %d, checksum %08X";
// The count comes first, then the checksum as eight upper-case hex digits with leading zeros, so
// 0x1F2 prints as 000001F2. There is no line break at the end, in contrast to kDigestLine.
inline constexpr char16_t kRefTotalLine[] = u"Watermark stored total %d reference elements with overall checksum %08X";
inline constexpr char16_t kProgramVersion[] = u"8.01.80";
inline constexpr unsigned kHostCode = 2560;

// --- kind text ----------------------------------------------------------------------------------
inline constexpr char16_t kKindTransient[] = u"Transient ";
inline constexpr char16_t kKindSignature[] = u"Digital Signature";
inline constexpr char16_t kKindStamp[] = u"Certification Stamp";
// Carries a space on both sides, so a kind such as kKindStamp and a program text can be joined
// around it without further separators. kKindTransient likewise brings its own trailing space for
// use as a prefix.
inline constexpr char16_t kKindFrom[] = u" from ";
inline constexpr char16_t kKindProgram[] = u"Quorvex v%s";
// Complete as it stands, whereas the three texts after it end in a %s for a qualifier such as
// kOrHigher. An argument passed here would not appear.
inline constexpr char16_t kKind60410[] = u"Quorvex v6.04.10";
inline constexpr char16_t kKind60403[] = u"Quorvex v6.04.03 %s";
inline constexpr char16_t kKind60402[] = u"Quorvex v6.04.02 %s";
inline constexpr char16_t kKind60306[] = u"Quorvex v6.03.06 %s";
inline constexpr char16_t kKindServer50056[] = u"Brevane Server v5.00.56 %s";
inline constexpr char16_t kKindServerVersion[] = u"Brevane Server v%.1f %s";
inline constexpr char16_t kKindServer4[] = u"Brevane Server v4";
// Has no leading space because the formats above already put one before their closing %s. kOrLower
// does start with a space, which suits appending it to a finished text such as kKindServer4; in
// one of those formats it would give two spaces.
inline constexpr char16_t kOrHigher[] = u"or higher";
inline constexpr char16_t kOrLower[] = u" or lower";

// --- description --------------------------------------------------------------------------------
inline constexpr char16_t kDescOneRef[] =
    u"This watermark certifies the integrity of the master model and one attached reference model.\n";
// Worded for two or more references. A count of one has its own sentence, kDescOneRef, which takes
// no argument.
inline constexpr char16_t kDescRefs[] =
    u"This watermark certifies the integrity of the master model and %d attached reference models.\n";
inline constexpr char16_t kDescNesting[] = u"This watermark only certifies reference files to a nesting depth of %d.\n";
// The four clipping texts cover the combinations of two facts: whether conformance, and whether
// integrity, is limited to visible parts. kDescClipBoth limits both, kDescClipFlag limits
// conformance alone, kDescClipOption limits integrity alone, and kDescClipNone limits neither.
// Choosing the wrong one misstates what the watermark covers, so a change in wording should keep
// the four distinct.
inline constexpr char16_t kDescClipBoth[] =
    u"This watermark certifies the conformance and integrity of only visible parts of the reference files and not "
    u"clipped or masked regions.\n";
inline constexpr char16_t kDescClipFlag[] =
    u"This watermark certifies the conformance of visible parts of the reference files and not clipped or masked "
    u"regions.\nThis watermark certifies the integrity of all reference files, including clipped and masked regions.\n";
inline constexpr char16_t kDescClipOption[] =
    u"This watermark certifies the conformance of all portions of reference files including clipped or masked "
    u"regions.\nThis watermark certifies the integrity of visible parts of the reference files and not clipped or "
    u"masked regions.\n";
inline constexpr char16_t kDescClipNone[] =
    u"This watermark certifies the conformance and integrity of all portions of reference files including clipped "
    u"or masked regions.\n";
inline constexpr char16_t kDescMasterOnly[] = u"This watermark certifies the integrity of the master design file only.\n";
inline constexpr char16_t kDescMetadata[] =
    u"This watermark certifies the integrity of all visible elements and graphical settings.\n";
inline constexpr char16_t kDescNoMetadata[] =
    u"This watermark certifies the integrity of graphical elements and not design file settings.\n";
inline constexpr char16_t kDescNoRaster[] =
    u"This watermark does not certify the integrity of raster images nor raster reference files.\n";
inline constexpr char16_t kDescRaster[] =
    u"This watermark certifies the integrity of all raster images and raster reference files.\n";
// The argument lands in the middle of the sentence, before the full stop. It has to be a phrase
// that reads on from "elements" and carries no full stop or line break of its own.
inline constexpr char16_t kDescPeriod[] = u"This watermark only certifies conformance of elements %s.\n";
inline constexpr char16_t kDescMarkers[] = u"Marker cells belonging to other users are included in the checksum\n";
// Ends with its own colon and line break, so the names can follow directly. The excluded and
// ignored headings further down leave both out and rely on kDescList for them.
inline constexpr char16_t kDescDictionaries[] = u"This watermark was certified against the following dictionaries:\n";
inline constexpr char16_t kDescReasons[] = u"This Digital Signature was placed for the following reason(s):\n";
// Takes a heading and then a list already joined into one text. With kDescExcludedCells and
// "TITLE*,NORTH" it gives a line break, the heading with a colon, and " 'TITLE*,NORTH'" on the
// next line. A heading that had its own colon would show two.
inline constexpr char16_t kDescList[] = u"\n%s:\n '%s'\n";
inline constexpr char16_t kDescExcludedCells[] = u"The following cells were excluded from the certification process";
inline constexpr char16_t kDescExcludedLevels[] = u"The following levels were excluded from the certification process";
inline constexpr char16_t kDescIgnoredLevels[] = u"The following levels were ignored completely";
inline constexpr char16_t kDescExcludedRefs[] =
    u"The following reference files were excluded from the certification process";
inline constexpr char16_t kDescHostLine[] = u"\n%s %s v%d.%d.%d.%d\n";
inline constexpr char16_t kDescOldHostLine[] = u"\n%s %s\n";
inline constexpr char16_t kPlacedWith[] = u"This watermark was placed with";
inline constexpr char16_t kV8iOrEarlier[] = u"MicroStation V8i or earlier.";
// Supplies a line break on both sides for sentences that have none, such as kMayBeTampered and
// kCannotDetermine.
inline constexpr char16_t kDescLine[] = u"\n%s\n";
inline constexpr char16_t kMayBeTampered[] =
    u"Watermark may have been tampered with. The internal data has changed since it was originally certified.";
inline constexpr char16_t kCannotDetermine[] =
    u"The validity of this watermark cannot be determined. Press the 'More Info' button.";
// Takes a heading and a time. The colon is added here, which is why kExpiredOn, kTamperedOn and
// kModifiedOn end in a bare "on".
inline constexpr char16_t kDescTimeLine[] = u"\n%s: %s\n";
inline constexpr char16_t kExpiredOn[] = u"This watermark expired on";
inline constexpr char16_t kTamperedOn[] = u"This watermark was tampered with on";
inline constexpr char16_t kModifiedOn[] = u"This watermark was invalidated by design file changes on";
// Differs from its neighbours in having the time in mid-sentence, so it is a format in its own
// right. Passed as the heading of kDescTimeLine without being filled in first, it would show a
// literal %s.
inline constexpr char16_t kConformFailedOn[] =
    u"This watermark was invalidated on %s because the file contains conformance errors";
inline constexpr char16_t kNoExpiry[] = u"No Expiry";
// Takes the model name, a role word such as kModelMaster, and the position: "'Plan' (Master): Pos
// = 1200". The %ld asks for a long, while the other position texts use %d, so the argument type
// cannot be carried over from them unchanged.
inline constexpr char16_t kModelString[] = u"'%s' (%s): Pos = %ld";
inline constexpr char16_t kModelMaster[] = u"Master";
inline constexpr char16_t kModelRef[] = u"Ref";
inline constexpr char16_t kModelUnknown[] = u"Unknown";

// --- status words -------------------------------------------------------------------------------
inline constexpr char16_t kStatusInvalid[] = u"INVALID";
inline constexpr char16_t kStatusOk[] = u"OK";
inline constexpr char16_t kStatusUndetermined[] = u"UNDETERMINED";
inline constexpr char16_t kStatusExpired[] = u"WATERMARK EXPIRED";
inline constexpr char16_t kStatusTampered[] = u"FAILED: TAMPERED WATERMARK";
inline constexpr char16_t kStatusModified[] = u"FILE MODIFIED";
inline constexpr char16_t kStatusConformFailed[] = u"CONFORM FAILED";
// Begins with a space and adds the brackets, so a reason can be appended straight to a status
// word: "INVALID" with "FILE MODIFIED" becomes "INVALID (FILE MODIFIED)".
inline constexpr char16_t kStatusSuffix[] = u" (%s)";
inline constexpr char16_t kUnverified[] = u"UNVERIFIED";
inline constexpr char16_t kNotAWatermark[] = u"NOT A WATERMARK";

// --- verification against a scan ----------------------------------------------------------------
inline constexpr char16_t kNoteOrphan[] = u"Watermark allowed when orphan cell components are checked but not counted\n";
// This note and the orphan and exclusion notes around it end in a line break of their own, so
// several can be appended one after another without separators.
inline constexpr char16_t kNoteCurrentExclusions[] = u"Watermark allowed when checked with currently configured exclusion cells\n";
inline constexpr char16_t kNoteIgnoreCurrentExclusions[] =
    u"Watermark allowed when currently configured exclusion cells are ignored\n";
inline constexpr char16_t kNoteIgnoreWatermarkExclusions[] = u"Watermark allowed when watermark exclusion cells are ignored\n";
// The legacy notes break lines with a carriage return and line feed, whereas the notes around them
// use a line feed alone. Code that splits or compares the notes by line has to cope with both.
inline constexpr char16_t kNoteLegacyLine[] = u"\r\n%s %s\r\n";
inline constexpr char16_t kNoteLegacyText[] =
    u"The checksum for this model does not match the watermark, indicating the file may have been modified.\r\nThis "
    u"watermark will need to be checked in MicroStation V8i or earlier to determine whether the file has been "
    u"modified.\r\n";
// Adds a line break after its argument. kNoteLegacyText already ends in one, so the two together
// leave a blank line.
inline constexpr char16_t kNoteLegacyTextLine[] = u"%s\r\n";
// Has a twin for signatures that differs in one word, "signing" for "certification". The time goes
// on a second line, indented by one space.
inline constexpr char16_t kNoteUnmodified[] = u"This file is unmodified since certification on:\n %s\n";
inline constexpr char16_t kNoteUnmodifiedSigned[] = u"This file is unmodified since signing on:\n %s\n";

// The words come as a participle and a noun for each kind of mark. The participle fits the bracket
// of the scanned lines, "(150 certified)", and the noun fits "excluded from certification".
// Exchanging them breaks the sentence without any error.
inline constexpr char16_t kWordCertified[] = u"certified";
inline constexpr char16_t kWordCertification[] = u"certification";
inline constexpr char16_t kWordSigned[] = u"signed";
inline constexpr char16_t kWordSigning[] = u"signing";

// Takes the scanned count, a second count and a participle: 162, 150 and kWordCertified give
// "Master elements scanned: 162 (150 certified)". kMasterScannedNoOrphans has the same arguments
// in the same order, so one call can choose between the two.
inline constexpr char16_t kMasterScanned[] = u"Master elements scanned: %d (%d %s)\n";
inline constexpr char16_t kMasterScannedNoOrphans[] = u"Master elements scanned excl. orphan cells: %d (%d %s)\n";
// The word comes before the number here, the reverse of the scanned lines, and has to be a noun:
// kWordCertification and 12 give "Master elements excluded from certification: 12".
inline constexpr char16_t kMasterExcluded[] = u"Master elements excluded from %s: %d\n";
inline constexpr char16_t kMasterMatchingExclusions[] = u"Master elements matching current exclusion cell list: %d\n";
// The checksum goes in as text, so it has to be formatted beforehand. The log lines kRefLog and
// kRefFinalLog take the number itself through %08X instead.
inline constexpr char16_t kMasterWatermarkChecksum[] = u"Master watermark checksum: '%s'\n";
inline constexpr char16_t kMasterCalculatedChecksum[] = u"Calculated model checksum: '%s'\n";
inline constexpr char16_t kRefLog[] = u"[%d] Ref elements: %d, Checksum: %08X";
// Two checksums of the same type: the one for the current configuration first, the watermark's
// second. The compiler cannot detect an exchange, which would make the log misleading.
inline constexpr char16_t kRefFinalLog[] = u"Final Ref Config Checksum: %08X. Final Watermark Ref Checksum: %08X";
inline constexpr char16_t kNoReferences[] = u"No reference files are attached\n";
inline constexpr char16_t kRefScanned[] = u"Number of reference elements scanned: %d (%d %s)\n";
inline constexpr char16_t kRefScannedNoOrphans[] = u"Number of reference elements scanned excl. orphan cells: %d (%d %s)\n";
// Follows kMasterExcluded: the noun first, then the count.
inline constexpr char16_t kRefExcluded[] = u"Number of reference elements excluded from %s: %d\n";
inline constexpr char16_t kRefMatchingExclusions[] = u"Number of reference elements matching current exclusion cell list: %d\n";
inline constexpr char16_t kRefWatermarkChecksum[] = u"Watermark Reference files checksum: '%s'\n";
inline constexpr char16_t kRefCalculatedChecksum[] = u"Calculated Reference files checksum: '%s'\n";
// Has no line break at the end, unlike the reference lines before it, so the separator is left to
// the code that uses it.
inline constexpr char16_t kRefUndisplayedIgnored[] = u"Reference files not displayed are ignored";
// The names share a single pair of quotes, so a list has to be joined into one text first. The
// breaks at both ends set the paragraph off from the lines around it. kRefReprojected has the same
// shape but reports references that moved, without saying that they were excluded.
inline constexpr char16_t kRefReprojectedExcluded[] =
    u"\nThe following reprojected reference files have been excluded from certification:\n'%s'\n\n";
inline constexpr char16_t kRefReprojected[] =
    u"\nThe following reference files have been reprojected from their original location:\n'%s'\n\n";

// The result texts are short upper-case headlines without line breaks. The kDetail texts further
// down carry the explanation in full sentences.
inline constexpr char16_t kResultCertified[] = u"CERTIFIED";
inline constexpr char16_t kResultMasterModified[] = u"FAILED: MASTER FILE MODIFIED";
inline constexpr char16_t kResultErrorsFound[] = u"FAILED: ERRORS FOUND";
// The count is followed by a phrase that includes its preposition: 3 and kAddedTo give "FAILED: 3
// ELEMENT(s) ADDED TO REF FILES". kResultMasterElements works the same way for the master file.
inline constexpr char16_t kResultRefElements[] = u"FAILED: %d ELEMENT(s) %s REF FILES";
inline constexpr char16_t kResultRefsModified[] = u"FAILED: ONE OR MORE REFS MODIFIED";
// Ends with the %s, so it needs a word that can close the line: 2 and kDetached give "FAILED: 2
// REF(s) DETACHED". kAddedTo or kDeletedFrom here would leave a dangling preposition.
inline constexpr char16_t kResultRefCount[] = u"FAILED: %d REF(s) %s";
inline constexpr char16_t kResultMasterElements[] = u"FAILED: %d ELEMENT(s) %s MASTER FILE";
inline constexpr char16_t kResultDifferingSettings[] = u"FAILED: DIFFERING SCAN SETTINGS";
inline constexpr char16_t kResultWatermarkInvalid[] = u"FAILED: WATERMARK INVALID";
inline constexpr char16_t kResultRejectError[] = u"ERROR REJECTING WATERMARK";
inline constexpr char16_t kDeletedFrom[] = u"DELETED FROM";
inline constexpr char16_t kAddedTo[] = u"ADDED TO";
inline constexpr char16_t kDetached[] = u"DETACHED";
inline constexpr char16_t kAttached[] = u"ATTACHED";
// The lower-case forms belong in the detail sentences, as in "3 elements were added to the master
// model"; the upper-case ones match the result headlines.
inline constexpr char16_t kDeletedFromLower[] = u"deleted from";
inline constexpr char16_t kAddedToLower[] = u"added to";

inline constexpr char16_t kDetailTampered[] = u"Watermark has been tampered with";
inline constexpr char16_t kDetailMasterChanges[] = u"Watermark invalidated by changes to %d elements in the master model.\n";
inline constexpr char16_t kDetailNonGraphical[] =
    u"Watermark invalidated by non-graphical changes or deletions from the master file";
inline constexpr char16_t kDetailConformReport[] = u"Watermark invalidated by a failed conformance report";
// The singular spells out its number and takes the phrase alone, while kDetailRefElements takes
// the count and then the phrase. The argument list has to change with the text: a count passed
// here would stand where a text pointer is expected.
inline constexpr char16_t kDetailRefElement[] = u"1 element was %s the reference files\n";
inline constexpr char16_t kDetailRefElements[] = u"%d elements were %s the reference files\n";
inline constexpr char16_t kDetailRefsModified[] = u"Watermark invalidated by modifications to reference files\n";
// Used without arguments for a single modification; kDetailRefModifications takes the count for
// larger numbers.
inline constexpr char16_t kDetailRefOneModified[] = u"Watermark invalidated by one modified element in a reference file\n";
inline constexpr char16_t kDetailRefModifications[] = u"Watermark invalidated by %d element modifications to reference files\n";
// Neither this nor its plural has a full stop or line break, although the element sentences above
// end in a break. As with those, the singular takes the word alone and the plural takes the count
// first.
inline constexpr char16_t kDetailRefFile[] = u"1 reference file was %s";
inline constexpr char16_t kDetailRefFiles[] = u"%d reference files were %s";
// Takes a heading and a time, like kDescTimeLine, but puts the time on its own indented line. The
// colon is added here, so a heading such as kStampedOn goes in without one.
inline constexpr char16_t kDetailStampedLine[] = u"\n%s:\n %s\n";
inline constexpr char16_t kStampedOn[] = u"This watermark was stamped on";
inline constexpr char16_t kDetailFirstChange[] = u"The first element change was made on:\n %s\n";
inline constexpr char16_t kDetailLastChange[] = u"The last element change was made on:\n %s\n";
// Needs a time. kDetailInvalidated says the same without one and so serves where no time is
// available.
inline constexpr char16_t kDetailInvalidatedOn[] = u"This watermark was invalidated on:\n %s\n";
inline constexpr char16_t kDetailInvalidated[] = u"This watermark has been invalidated\n";
inline constexpr char16_t kDetailMasterElement[] = u"1 element was %s the master model\n";
inline constexpr char16_t kDetailMasterElements[] = u"%d elements were %s the master model\n";
// Takes no argument, and its plural takes just the count. The added and deleted sentences above
// also need a phrase, so the calls are not interchangeable.
inline constexpr char16_t kDetailMasterModified[] = u"1 element was modified in the master model\n";
inline constexpr char16_t kDetailMasterModifiedN[] = u"%d elements were modified in the master model\n";
inline constexpr char16_t kDetailWatermarkInvalid[] = u"Watermark invalid";
// The first %s is the state of the toggle when the watermark was created, the second its present
// state; kOn and kOff fit both. Exchanged arguments still give a fluent message, but one that
// tells the user the opposite of the truth.
inline constexpr char16_t kDifferingSettings[] =
    u"WARNING: This watermark was created with the 'Certify Design Settings' toggle %s; however this toggle is "
    u"currently turned %s in the Advanced Settings dialog box.\n\nSince these two methods scan a different number of "
    u"elements, the watermark may appear to be invalid even though it is not. Please change this setting so the "
    u"correct value can be determined.";
inline constexpr char16_t kOn[] = u"ON";
inline constexpr char16_t kOff[] = u"OFF";

// --- placement and rejection ---------------------------------------------------------------------
inline constexpr char16_t kUnsupportedDateFormat[] = u"ERROR: Unsupported date format.";

// --- the certification scan ----------------------------------------------------------------------
inline constexpr char16_t kAbortValidation[] = u"Abort WaterMark validation ?";
inline constexpr char16_t kReprojectedSlot[] = u"Slot %d: %s";
// Three texts joined by underscores into a log name. There is no extension, whereas kBuildHashLog
// and kCheckHashLog include ".log".
inline constexpr char16_t kHashLogName[] = u"Hash_Certify_%s_%s_%s";
inline constexpr char16_t kHashPlace[] = u"Place";
inline constexpr char16_t kHashCheck[] = u"Check";
inline constexpr char16_t kHashPass[] = u"Pass";
inline constexpr char16_t kHashFail[] = u"Fail";
// Takes the name, the flags in decimal and the reference index. kLogProcessing is the shorter form
// and stops after the flags.
inline constexpr char16_t kHashProcessing[] = u"Processing DGN/model: '%s'. Flags: %d. Reference index: %d\n";
inline constexpr char16_t kLogProcessing[] = u"Processing DGN/design: '%s', Flags: %d\n";
// Takes two names and then the nesting level. The three skip lines after it take the two names
// alone, since their reason is fixed in the wording.
inline constexpr char16_t kSkipNesting[] = u"File '%s:%s skipped due to nesting level %d\n";
inline constexpr char16_t kSkipExtracted[] = u"File '%s:%s skipped due to extractions being ignored via config setting\n";
inline constexpr char16_t kSkipGeoreferenced[] = u"File '%s:%s skipped due to georeferencing\n";
inline constexpr char16_t kSkipRecursive[] = u"File '%s:%s skipped due to checksumming reference from a reference\n";
inline constexpr char16_t kBarChecking[] = u"Checking integrity of Model: '%s'";
inline constexpr char16_t kBarReport[] = u"Watermark Report on: '%s'";
inline constexpr char16_t kLogScanModel[] = u"Scan model: '%s'";
// Index, element count, checksum: the same order as kRefLog and kRefLogLine, so the lines can be
// compared column by column.
inline constexpr char16_t kLogModelEnd[] = u"[%d] Elements: %d. Checksum: %08X";
inline constexpr char16_t kHashFilePos[] = u"Checksum at filepos %d\n";
// The position stands between the two names, the cell before it and the model after it. In
// kTamperVerifyFailed it comes last, so the argument order cannot be copied from there.
inline constexpr char16_t kInvalidMarkerLog[] =
    u"WARNING: Marker cell '%s' detected at filepos %d in model ' %s' that is missing correct linkages";

// --- the certification run -------------------------------------------------------------------------
inline constexpr char16_t kCertifyLog[] = u"Certify on file with display name '%s'";
inline constexpr char16_t kRowMissingDgn[] = u"MISSING DGN";
inline constexpr char16_t kRowMissingLibCell[] = u"MISSING WATERMARK LIB CELL";
// The limit of 255 is written into the words here and twice in kExceededQuestion. If the limit
// changes, these texts do not follow by themselves.
inline constexpr char16_t kRowExceeded[] = u"EXCEEDED 255 REFS LIMITATION";
inline constexpr char16_t kRowCancelled[] = u"USER CANCELLED CERTIFY";
inline constexpr char16_t kRowAborted[] = u"USER ABORTED";
// For a marker cell whose name is known. kRowMissingMarker is the form without a name, which
// avoids showing empty quotes.
inline constexpr char16_t kRowMissingMarkerNamed[] = u"MISSING MARKER CELL '%s'";
inline constexpr char16_t kRowMissingMarker[] = u"MISSING MARKER CELL";
inline constexpr char16_t kRowInvalidMarker[] = u"INVALID MARKER CELL '%s'";
inline constexpr char16_t kRowNoWatermark[] = u"NO WATERMARK";
inline constexpr char16_t kRowMultipleMarkers[] = u"MULTIPLE MARKER CELLS";
inline constexpr char16_t kRowMultipleWatermarks[] = u"MULTIPLE WATERMARK CELLS";
inline constexpr char16_t kRowDifferingSettings[] = u"DIFFERING WATERMARK SETTINGS";
inline constexpr char16_t kRowDifferingTables[] = u"DIFFERING FEATURE TABLES";
inline constexpr char16_t kRowPlaceError[] = u"ERROR PLACING WATERMARK";
inline constexpr char16_t kRowSkippedBySettings[] = u"WATERMARK SKIPPED BY SETTINGS";
inline constexpr char16_t kRowSkipped[] = u"WATERMARK %s SKIPPED";
inline constexpr char16_t kRowReadError[] = u"ERROR READING CELL";
inline constexpr char16_t kRowExtractError[] = u"ERROR EXTRACTING CELL";
inline constexpr char16_t kRowRestoreFailed[] = u"RESTORE DGN %s FAILED";
inline constexpr char16_t kMissingLibCell[] =
    u"ERROR: Certification failure - the WaterMark cell '%s' could not be found in any cell libraries defined by "
    u"'MS_CELLLIST'.\n\nPlease check that you have the correct cell library installed.";
inline constexpr char16_t kExceededTitle[] = u"Exceeded Reference File Limitation";
// Asks its own question at the end, so kContinueQuestion should not be added. The model name is
// shown on a separate line, which leaves room for a long one.
inline constexpr char16_t kExceededQuestion[] =
    u"The model:\n '%s'\ncontains more than 255 reference files.\nQuorvex watermarks can only certify the contents of "
    u"the first 255 files. Changes to references above this will be ignored.\n\nContinue with certification?";
inline constexpr char16_t kMultipleMarkersTitle[] = u"Multiple Marker Cells Found";
inline constexpr char16_t kMultipleMarkersQuestion[] =
    u"There are %d matching marker cells found in the current model and attached reference files. Continuing with "
    u"certification will place a watermark for each of these markers.\n\nDo you wish to continue with certification?";
inline constexpr char16_t kMultipleWatermarksTitle[] = u"Multiple Watermark Cells Found";
inline constexpr char16_t kMultipleWatermarksQuestion[] =
    u"There are %d matching watermark cells found in the current model. Continuing with certification will replace "
    u"all of these watermarks\n\nDo you wish to continue with certification?";
inline constexpr char16_t kAlertTitle[] = u"Certification Alert";
// The configured depth comes first, then the depth found in existing watermarks. The text also
// promises that the new watermark takes over the existing depth, so it has to change together with
// that behaviour.
inline constexpr char16_t kNestingAlert[] =
    u"WARNING: The current reference nesting depth is set to %d, which does not match the nesting depth of %d in one "
    u"or more existing watermarks.\n\nThe new watermark will inherit the existing watermark's nesting depth in order "
    u"to avoid invalidating it. This may result in a different number of reference files being certified than are "
    u"currently displayed in the list-box.";
// For warnings that do not ask anything themselves, with kParagraph as the blank line between the
// parts. The questions for multiple markers and multiple watermarks already contain this sentence,
// and adding it there would ask twice.
inline constexpr char16_t kContinueQuestion[] = u"Do you wish to continue with certification?";
inline constexpr char16_t kParagraph[] = u"\n\n";
// Takes the count, the variable's name and the list of cells; kExclusionsVariable reads correctly
// in the second place. It covers cells that a watermark excludes and the current list lacks. With
// A and B in the watermark and B and C in the current list, A is reported here.
inline constexpr char16_t kExclusionsMissing[] =
    u"WARNING: The current exclusion cell list is missing %d of the excluded cells in one or more existing valid "
    u"watermarks. The missing cells will need to be added to the current exclusion cell list to avoid watermark "
    u"invalidation if one of those cells in the model is modified. The cells missing from the current exclusion cell "
    u"list (defined by the confiuration variable %s) are:\n\n%s";
inline constexpr char16_t kExclusionsVariable[] = u"_QUORVEX_WATERMARK_CELL_EXCLUSIONS";
// The opposite direction of kExclusionsMissing: with A and B in the watermark and B and C in the
// current list, C is reported here. It takes the count and the list but no variable name, so the
// arguments differ too.
inline constexpr char16_t kExclusionsExtra[] =
    u"WARNING: The current exclusion cell list has %d excluded cells that are not currently excluded in one or more "
    u"existing valid watermarks. Any changes made to instances of these cells in the model will cause previous "
    u"watermarks to invalidate. The list of cells affected is below:\n\n%s";
inline constexpr char16_t kExclusionsDiffer[] =
    u"WARNING: The current exclusion cell list differs from the excluded cells in one or more existing watermarks.";
// The argument completes "checking of ... does not match". The kSetting texts below are therefore
// bare phrases without a full stop.
inline constexpr char16_t kSettingsDiffer[] =
    u"WARNING: The current certify settings for checking of %s does not match the corresponding settings in one or "
    u"more existing watermarks.";
inline constexpr char16_t kSettingMetadata[] = u"Meta-Data (colour table, working units, etc)";
inline constexpr char16_t kSettingReferences[] = u"Reference File Data";
inline constexpr char16_t kSettingClipping[] = u"Reference File Clipping";
inline constexpr char16_t kSettingMarkers[] = u"Marker Cell Checksums";
inline constexpr char16_t kSettingArchive[] = u"Archive settings in MicroStation XM";
inline constexpr char16_t kSettingRasterFrames[] = u"Raster frame settings in MicroStation XM";
inline constexpr char16_t kSettingRasterAttachments[] = u"Raster image checking settings in MicroStation XM";
inline constexpr char16_t kSettingFontName[] = u"Text font name checking";
inline constexpr char16_t kSettingFontNum[] = u"Text font number checking";
inline constexpr char16_t kSettingLineStyle[] = u"Custom Line-Style checking";
// A refusal, so no question belongs after it. kMayInvalidate is the milder closing and can be
// followed by kContinueQuestion.
inline constexpr char16_t kCannotContinue[] = u"Certification cannot continue as it will invalidate the existing watermarks.";
inline constexpr char16_t kMayInvalidate[] = u"Continuing with certification may invalidate existing watermarks.";
inline constexpr char16_t kTotalMarkers[] = u"Total found marker cells: %d\n";
// Ends in two line breaks where kTotalMarkers has one, which leaves a blank line before
// kWatermarkDetails.
inline constexpr char16_t kTotalWatermarks[] = u"Total found watermarks: %d\n\n";
inline constexpr char16_t kWatermarkDetails[] = u"Watermark details...\n";
// The tables used for certification come first, those used for the present report second. Both are
// plain texts, so an exchange would go unnoticed by the compiler.
inline constexpr char16_t kDifferingTables[] =
    u"WARNING: This design file was certified with Feature Tables:\n'%s'.\n\nYou are currently reporting with Feature "
    u"Tables:\n'%s'.\n\nDo you wish to continue?";

// --- the certify key-in ----------------------------------------------------------------------------
inline constexpr char16_t kPrivilegeCertify[] = u"Certify";
inline constexpr char16_t kContinueTitle[] = u"Continue?";
inline constexpr char16_t kDoNotShow[] = u"Do not show this message in the future.";
// Differs from kConfirm just in naming the user. A change to the wording should be made to both,
// and kConfirm must be used when there is no name to show.
inline constexpr char16_t kConfirmUser[] =
    u"This will certify all chosen design files as being approved by user: '%s', where no errors are "
    u"encountered.\n\nDo you wish to continue?";
inline constexpr char16_t kConfirm[] =
    u"This will certify all chosen design files as being approved, where no errors are encountered.\n\nDo you wish to "
    u"continue?";
inline constexpr char16_t kFenceWarning[] =
    u"WARNING: The Fence Scan Boundary toggle is turned ON.\n\nThis option is disabled during certification, since "
    u"unmatched elements are not allowed in any part of a certified design file. Press 'OK' to continue.";
inline constexpr char16_t kFenceNote[] = u"Note: Disabling defined scan boundary.";
// Tells the user to press 'Cancel', so it has to appear in a box that offers that button. The
// fence and scan type warnings mention 'OK' alone. kReplaceNote is the one-line form of the same
// information.
inline constexpr char16_t kReplaceWarning[] =
    u"WARNING: The 'Update Existing Watermarks' toggle is turned ON. This means that existing Watermarks will be "
    u"replaced.\n\nPress 'Cancel' and then change the 'Certify Options' if you want to turn this feature OFF.";
inline constexpr char16_t kReplaceNote[] = u"Note: updating existing watermarks.";
inline constexpr char16_t kScanTypesWarning[] =
    u"WARNING: Some of the Scan Feature Types are turned OFF.\n\nThese options are disabled during certification, "
    u"since all element types are scanned during certification. Press 'OK' to continue.";
inline constexpr char16_t kSilent[] = u"SILENT";

// --- update all, Check File Modified, Show Changes, the cross level --------------------------------
inline constexpr char16_t kCheckFileModifiedSection[] = u"Check File Modified";
inline constexpr char16_t kUpdateSection[] = u"Watermark update";
inline constexpr char16_t kUpdateFinding[] = u"*** Finding valid watermark in '%s'...";
// The count comes before the file name, while the other progress lines take the name alone.
inline constexpr char16_t kUpdateFound[] = u"*** ...Found %d valid watermarks in '%s'";
inline constexpr char16_t kUpdateChecking[] = u"*** Starting Check file modified for '%s'...";
inline constexpr char16_t kUpdateChecked[] = u"*** ...Check file modified complete for '%s'";
inline constexpr char16_t kShowChangesSection[] = u"Show Changes";
inline constexpr char16_t kShowChangesHead[] = u"Watermark information for design file:\n '%s'\n\n";
inline constexpr char16_t kSelectChanged[] = u"Select added or modified elements";
inline constexpr char16_t kInformationTitle[] = u"Watermark Information";
inline constexpr char16_t kCrossLevelQuestion[] =
    u"The watermark cross level:\n '%s'\nis not currently displayed in the active view. Do you wish to turn this level "
    u"ON?";

// --- marker and watermark searches, the valid-watermark table -------------------------------------
inline constexpr char16_t kAbortMarkerSearch[] = u"Abort Marker cell verification ?";
// The limit is an argument here and in kTooManyWatermarksDetail. Both need the same value, or the
// heading and the explanation contradict each other.
inline constexpr char16_t kTooManyWatermarks[] = u"Warning: More than %d watermarks in the current model.";
inline constexpr char16_t kTooManyWatermarksDetail[] =
    u"Quorvex instant watermark invalidation only supports %d watermarks per model, as more than this can "
    u"seriously impair performance. Watermarks in excess of this limit are not guaranteed to be valid after "
    u"changes are made to the model. To fully verify all watermarks, run a Watermark Report in the Quorvex "
    u"Batch Processor.";

// --- the watermark dialog and its verification -----------------------------------------------------
inline constexpr char16_t kVerifyLogSection[] = u"Verify Watermark";
// Worded for two or more cells; a count of one would read wrongly.
inline constexpr char16_t kSeveralVerified[] =
    u"NOTE: There are %d Watermark cells in this design file. Each watermark has been verified, but they can only "
    u"be reviewed individually.";

// --- marker cells: the library lookup and the interactive placement ---------------------------------
inline constexpr char16_t kMarkerNotInLibraries[] =
    u"WARNING: The marker cell '%s' could not be found in any of the cell libraries defined by 'MS_CELLLIST'.";
// A warning that announces that no watermark will be placed. kMissingLibCell reports the same
// lookup as a certification failure, so the two are not interchangeable.
inline constexpr char16_t kWatermarkNotInLibraries[] =
    u"WARNING: The watermark cell '%s' could not be found in any of the cell libraries defined by 'MS_CELLLIST'."
    u"\n\nNo watermark will be placed.";
inline constexpr char16_t kPrivilegePlaceMarkers[] = u"Place Marker Cells";
inline constexpr char16_t kPrivilegePlaceSignatureMarkers[] = u"Place Signature Marker Cells";
// This and the next two texts are noun phrases without an article, because kAnotherCertifyMarker
// and kAnotherSignatureMarker begin with "A". They have to be filled in first and the result
// passed to the question.
inline constexpr char16_t kExistingCertifyMarker[] = u"Certify Marker cell '%s'";
inline constexpr char16_t kExistingSignatureMarker[] = u"Signature Marker cell '%s'";
inline constexpr char16_t kExistingSignatureCell[] = u"Signature cell '%s'";
inline constexpr char16_t kTheMasterModel[] = u"the master model";
// Takes the finished cell phrase and then the place. "Certify Marker cell 'QVMARK'" and
// kTheMasterModel give "A Certify Marker cell 'QVMARK' already exists in the master model." The
// place brings its own article, so a different place must also read correctly after "in".
inline constexpr char16_t kAnotherCertifyMarker[] =
    u"A %s already exists in %s.\n\nAre you sure you wish to place another Certify Marker cell?";
inline constexpr char16_t kAnotherSignatureMarker[] =
    u"A %s already exists in %s.\n\nAre you sure you wish to place another Signature Marker cell?";
inline constexpr char16_t kNoMarkerDefinition[] = u"Couldn't get Marker Cell definition";
inline constexpr char16_t kPlaceMarkerPrompt[] = u"Place Marker Cell";
inline constexpr char16_t kCannotPlaceMarker[] = u"ERROR: Can't place marker cell.";

}  // namespace wmText
