// fileDictTexts: every text of the dictionary files and their caches, named once for the code
// and the tests: magics, column names, header parts and the loader's and cache's messages.
#pragma once

#include "MicroStation/Common/productTexts.h"

namespace fileDictText {

// The XML export appends "4 ", the version banner and a semicolon to form the header's Type value,
// so the text has to end directly before the digit.
inline constexpr char kMagic[] = "Quorvex V";
inline constexpr char kMagicEarlier[] = "Brevane V";
// A reference, so the banner keeps its array type and has a single definition in productTexts.
inline constexpr auto& kVersionBanner = productTexts::kVersionText;
// The XML export writes one of these two texts, whatever spelling the entry holds; anything
// zurezuIsTrue does not accept becomes the False form.
inline constexpr char kZurezuTrue[] = "ZUREZU=True";
inline constexpr char kZurezuFalse[] = "ZUREZU=False";
inline constexpr char kCodePage[] = "codepage=";
inline constexpr char kDecimal[] = "decimal=";
inline constexpr char kVersionWord[] = "Version ";
// The order is part of the format, because the XML writer picks columns by index: folders take 0
// to 5, separators 3 to 5, features all of them with the extra information placed before index 10,
// UserKeyin1. The import asks for a folder's first six by name, so a renamed column makes older
// files lose their folder rows.
inline constexpr const char* kColumns[14] = {
    "Feature",  "Description", "Flags",        "Type",       "Id",         "ParentId",   "Match_Types",
    "Special_Flags", "ElmType_Info", "Extra_Info", "UserKeyin1", "UserKeyin2", "UserKeyin3", "UserKeyin4"};
inline constexpr char16_t kCacheNotFound[] = u"[Cache file not found]";
// The $(...) parts are configuration variables that need expanding before use. The closing
// backslash lets further folder names be appended directly.
inline constexpr char16_t kCacheDefault[] =
    u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Cache\\$(QUORVEX_CURRENT_CAD_PLATFORM)\\";

// Loader messages, in the order they can occur.
inline constexpr char16_t kNotFound[] = u"ERROR: Couldn't find Feature Dictionary:\n '%s'";
inline constexpr char16_t kNotDictionary[] = u"ERROR: File:\n '%s'\nis not a valid Quorvex dictionary file.";
// States a refusal, unlike kNotCertified and kBodyTampered, which end in a question and so need a
// box whose answer is read.
inline constexpr char16_t kHeaderTampered[] =
    u"ERROR: The dictionary file:\n\n'%s'\n\nhas been tampered with since it was last exported.\n\nThis file can "
    u"not be loaded.";
// Arguments in order: the path, the file's version, then the highest supported version. As in all
// formats here, the count, order and types must match the call, since the compiler can't check
// them through a named constant of char16_t.
inline constexpr char16_t kVersionError[] =
    u"ERROR: File:\n '%s'\nwas created with Quorvex version %d. This version of Quorvex only supports up to "
    u"version %d files.";
inline constexpr char16_t kConverted[] =
    u"Importing Quorvex v%d dictionary file. This file will be converted to v%d when re-exported.";
inline constexpr char16_t kOutOfMemory[] = u"Out of memory: the dictionary file:\n '%s'\ncould not be loaded.";
inline constexpr char16_t kCorrupt[] =
    u"WARNING: File\n'%s'\nappears to be corrupt. It contains less data than expected.";
// Takes the path, the line number and then the id. Both numbers are %d, so swapping them would go
// unnoticed.
inline constexpr char16_t kIdNoRoom[] =
    u"ERROR: The dictionary file:\n '%s'\nholds on line %d a row with the id %d, which leaves no room for "
    u"the ids that follow it. This file can not be loaded.";
inline constexpr char16_t kCorruptContinue[] =
    u"WARNING: File\n'%s'\nappears to be corrupt. It contains less data than expected.\n\nContinue loading ?";
inline constexpr char16_t kUnknownFormat[] =
    u"WARNING: Unknown file format for Quorvex v%d file revision v%d. This file can not be loaded.\n\nPlease "
    u"contact support@norlith.example for information.";
inline constexpr char16_t kNotCertified[] =
    u"WARNING: The dictionary file:\n\n'%s'\n\nhas not been certified since it was exported:\n\n%s.\n\nand may "
    u"have been manually altered since this time.Are you sure you wish to import this invalidated file?";
inline constexpr char16_t kBodyTampered[] =
    u"WARNING: The dictionary file:\n\n'%s'\n\nhas been tampered with since it was last properly exported:\n\n%s"
    u"\n\nAre you sure you wish to import this invalidated file?";
inline constexpr char16_t kWriteFailed[] =
    u"ERROR: Couldn't write to output file:\n '%s'\n\nPlease check that you have the necessary privileges to "
    u"write to this location.";
inline constexpr char16_t kNoTableData[] = u"WARNING: No feature table data to save.";
inline constexpr char16_t kImporting[] = u"Importing Feature Table '%s'";
inline constexpr char16_t kCacheDeleted[] = u"The following Cache File was deleted: \n %s";
inline constexpr char16_t kCachesDeleted[] =
    u"Deleted %d cache files and %d folders in:\n '%s'.\n\nFeature tables and cell library information will "
    u"now be re-read on demand.";
// Takes the same three arguments in the same order as kCachesDeleted, so a caller can choose
// between the two formats without changing the rest.
inline constexpr char16_t kCachesPartlyDeleted[] =
    u"Deleted %d cache files and %d folders in:\n '%s'.\n\nNote: Some cache files could not be deleted and may "
    u"require manual removal when MicroStation is closed.\n\nFeature tables and cell library information will "
    u"now be re-read on demand.";
inline constexpr char16_t kNoCaches[] = u"No cache files were found in directory:\n\n '%s'";
inline constexpr char16_t kUnsafeName[] = u"ERROR: '%s' can not be used as a file or folder name.";
inline constexpr char16_t kCacheBackup[] =
    u"A backup dictionary file has been created in:\n\n '%s'.\n\nThis file can be imported using the Feature "
    u"Table Editor's 'Import' command.";
inline constexpr char16_t kFeatureTableWord[] = u"Feature Table";
// Date first, then user: "Mon Jan  5 10:00:00 2026" and "ann" give "Mon Jan  5 10:00:00 2026 by
// ann.", with the full stop as part of the stored line.
inline constexpr char16_t kModifiedBy[] = u"%s by %s.";
inline constexpr char16_t kDictPattern[] = u"*.dict";
// Names the folder where fDict_getSingleFileInfo looks up a bare table name.
inline constexpr char16_t kDictDirVariable[] = u"_QUORVEX_DICT_DIR";
inline constexpr char16_t kCacheDirVariable[] = u"QUORVEX_CACHE_DIR";

// Closing and saving the loaded tables (fileClose).
inline constexpr char16_t kExportChanges[] = u"Export changes to the Feature Tables:\n %s";
inline constexpr char16_t kTableEmpty[] = u"Couldn't save dictionary file: the current feature table is empty.";
// The wording names the buttons, so the box has to offer OK for a retry and Cancel to give up.
inline constexpr char16_t kSaveFailed[] =
    u"WARNING: The dictionary file could not be saved:\n\n'%s'\n\nCheck that the file is write enabled and you have "
    u"the appropriate file permissions in this directory.\n\nClick 'OK' when you are ready to retry, or 'Cancel' to "
    u"abort saving.";
inline constexpr char16_t kSettingsManagerRetired[] =
    u"MicroStation Settings Manager files have been deprecated in MicroStation XM onwards. To import this file type "
    u"you will need to use a version of Quorvex prior to v8.";

}  // namespace fileDictText

// The XML dictionary: element and attribute names, and the import's messages.
namespace fileDictXmlText {

// The XPath texts below spell this name out again, so a change here has to be made in them as
// well.
inline constexpr char16_t kRoot[] = u"ECSchema";
inline constexpr char16_t kSchemaName[] = u"Quorvex XML Dictionary";
inline constexpr char16_t kHeader[] = u"Header";
inline constexpr char16_t kTable[] = u"FeatureTable";
// isNamed reads an element's name into a buffer with room for 31 characters, so this name and
// kFeature must not grow beyond that.
inline constexpr char16_t kFolder[] = u"FolderNode";
inline constexpr char16_t kFeature[] = u"FeatureNode";
inline constexpr char16_t kExtra[] = u"XMLExtraInfo";
inline constexpr char16_t kExtraRange[] = u"Range";
inline constexpr char16_t kExtraProperties[] = u"Properties";
// Written only when the feature's order value is 0 or more, and kExtraTags only when tags are on;
// Range and Properties are written for every ordinary feature.
inline constexpr char16_t kExtraKeyinOrder[] = u"CustomKeyinOrder";
inline constexpr char16_t kExtraTags[] = u"Tags";
// Holds the CRC as decimal text in an attribute. The export adds this element after computing the
// sum, and the import removes it before computing its own, so both cover the same text.
inline constexpr char16_t kChecksum[] = u"CRCchecksum";
inline constexpr char16_t kChecksumXPath[] = u"//ECSchema/CRCchecksum";
// SchemaQueries cuts this prefix off the other paths and asks the rest relative to the schema
// element: "//ECSchema/Header/Type" becomes "Header/Type". A path that starts differently is run
// on the whole document.
inline constexpr char16_t kRootXPath[] = u"//ECSchema";
inline constexpr char16_t kHeaderXPath[] = u"//ECSchema/Header";
inline constexpr char16_t kTypeXPath[] = u"//ECSchema/Header/Type";
// Supplies only the total for the progress display, and is read only when the Type element has
// text; otherwise the total stays 0.
inline constexpr char16_t kCountXPath[] = u"//ECSchema/Header/NumberOfFeatures";
inline constexpr char16_t kTableXPath[] = u"//ECSchema/FeatureTable";
// Runs parallel to the values array in dictXml_exportTable: name i gets value i, so index 1 is the
// row count and index 2 is "14". Insert or move entries in both together.
inline constexpr const char16_t* kHeaderElements[9] = {u"Type",    u"NumberOfFeatures", u"NumberOfDBColumns",
                                                       u"Description", u"Created",    u"Modified",
                                                       u"CompanyName", u"DictVersion", u"AdditionalFlags"};

inline constexpr char16_t kNotXml[] = u"Selected file is not valid dictionary xml file.";
// This message and kCrcMismatch are logged and the import goes on, whereas a missing header or
// table ends it with an error.
inline constexpr char16_t kMissingCrc[] = u"Missing CRC.";
inline constexpr char16_t kCrcMismatch[] = u"CRC checksum mismatch.";
inline constexpr char16_t kMissingHeader[] = u"Missing header information in dictionary xml file.";
inline constexpr char16_t kMissingTable[] = u"Missing feature table node in dictionary xml file.";
inline constexpr char16_t kEmptyTable[] = u"Couldn't save dictionary file: the current feature table is empty.";
inline constexpr char16_t kNoTablesLoaded[] = u"No feature tables are currently loaded";
inline constexpr char16_t kExportTitle[] = u"Specify XML file...";
inline constexpr char16_t kExportFilter[] = u"*.xml,XML File [*.xml],";
inline constexpr char16_t kFolderTitle[] = u"Quorvex Dictionary Output Directory";
inline constexpr char16_t kImportTitle[] = u"Import Quorvex Dictionary File";
inline constexpr char16_t kImportFilter[] = u"*.xml,Feature Xml Dictionary [*.xml]";
// Logged for a failed export unless a more specific message, such as the one for an overlong
// key-in script, has already been given.
inline constexpr char16_t kExportFailed[] =
    u"ERROR: Couldn't write to output file:\n '%s'\n\nPlease check that you have the necessary privileges to "
    u"write to this location.";

}  // namespace fileDictXmlText
