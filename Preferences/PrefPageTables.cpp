// PrefPageTables: the field table of every setting page, in page-table order (see PrefPages.h).
// Each row names the control, its text, the variable, the value type, the value a never-opened
// page writes for a missing variable, and the help string with its heading.
#include "PrefPages.h"

using namespace pref;

namespace {

// Describes the setting pages as data: one list of page specs, each naming a page class and the
// fields it shows, built with small chained calls. The helpers at the top make the item lists and
// field kinds that recur, and pref::pageSpecs() hands out the finished list. The pages that
// compute values or enable controls in PrefPageRules.cpp look their fields up by the same control
// ids and rely on the same item positions, so an id or an item order changed here has to be
// followed there.
std::vector<PrefItem> threeWay() { return {{0, u"Always"}, {0, u"Never"}, {0, u"User Defined"}}; }
// The items carry no literal text, only the number of one, unlike those of threeWay. Both timing
// lists of the scan-period page, 11033 and 11036, use this pair. The settings string keeps the
// chosen position, 0 or 1, and not the text number, so swapping the two items would change the
// meaning of settings already saved.
std::vector<PrefItem> timing() { return {{0, nullptr, 10000}, {0, nullptr, 10001}}; }
// Makes the items of the two event lists of the scan-period page, 11032 and 11035, so both offer
// the same choices in the same order. Position 0 has a special part: CPageScanPeriod shows the
// date picker that belongs to a list only while that list stands at its first item. An item put in
// front of it would attach the picker to another choice and shift the positions already saved.
std::vector<PrefItem> events() {
  std::vector<PrefItem> items;
  // Both ends are included, which gives 11 items at positions 0 to 10: text 11050 is position 0,
  // text 11053 is position 3 and text 11060 is position 10. The loop needs the text numbers to
  // follow one another without a gap. They are numbers of texts, not of controls, so it does not
  // matter that 11052 is also the control id of the settings string on the same page.
  for (unsigned id = 11050; id <= 11060; ++id) items.push_back({0, nullptr, id});
  return items;
}

// Makes one row of the weighting page: a slider with a box for its value and a label, all tied to
// one integer variable. The id of the slider comes first, then the value box, then the label, and
// the numbers themselves follow no pattern: "Colour" uses 11025, 11032 and 11028, while "Weight"
// uses 11033, 11031 and 11034. Go by the place of the argument when adding or changing a row. The
// slider's own id is also the one that stands for the field in the id list at the end of that
// page.
PrefField slider(int id, int valueBox, int labelId, const char16_t* label, const char16_t* variable, unsigned help,
                 const char16_t* heading) {
  // The field begins as an ordinary integer edit, which supplies the variable, the help number and
  // the heading, and Slider() then adds the two companion controls. The codec is set here and not
  // by the callers, so the eight weights are converted between stored text and member in the same
  // way.
  return edit(id, label, variable, VARTYPE_INTEGER, help, heading).Slider(valueBox, labelId).Codec(kWeightCodec);
}

// Makes a date field without a label or a variable of its own. Its value is a text of day, month
// and year in that order, so "1,8,2007" is 1 August 2007, the form that CPageScanPeriod takes
// apart in dmy and writes in dateText. Nothing is stored under the date itself: the page's
// BeforeSave puts its three numbers into the settings string of field 11052, and AfterLoad gets
// them from there.
PrefField date(int id, unsigned help, const char16_t* start) {
  // The null variable marks a value that the page has to fold into another field. The heading is
  // fixed because both dates of the page belong to the same help topic, and both pass the same
  // help number, 8016.
  PrefField f = edit(id, nullptr, nullptr, VARTYPE_STRING, help, u"Fixed scan period");
  // The kind is changed after edit() has filled in the rest, since the field would otherwise stay
  // a text box and not become a date.
  f.kind = FieldKind::Date;
  // The two start values, 1,8,2007 for 11038 and 6,5,2016 for 9322, are the same dates that
  // CPageScanPeriod::AfterLoad sets before it looks at stored settings. Change them in both
  // places, or a page would begin with one date and show another after loading.
  return f.Start(start);
}

// Makes a drop-down list without a label or a variable, for the scan-period page, which folds the
// chosen position into its settings string. The start value is a position and not a text number:
// list 11034 starts with "2", its third item, which happens to be text 10002 after 10003 and
// 10004. Positions also steer the page, since 11037 is shown only while 11034 stands at 0, so the
// item order is part of the stored format and of the page's rules.
PrefField list(int id, std::vector<PrefItem> items, unsigned help, const char16_t* start) {
  // A help number of 0 means that the list has no help, and the heading is then left out as well;
  // 11037 is the list that uses this. The items arrive by value and are moved on, so the caller's
  // temporary list is not copied a second time. The value for a variable that is not there is
  // empty, as no variable belongs to the field.
  return combo(id, nullptr, nullptr, std::move(items), kIndexCodec, help, help ? u"Fixed scan period" : nullptr, u"", start);
}

}  // namespace

// Entries are found by class name, and pref::makePage returns null for a page whose name has no
// entry. Control ids are unique only within a page: 2903 holds descriptions on the file-naming
// page but match templates on the model-naming page, and 9512 is a branding box on one page and a
// plot-border box on another. Where an entry ends with a list of ids, these belong to fields of
// that page with a variable; fields without one, such as 2206 and 9392, are not in it.
const std::vector<PrefPageSpec>& pref::pageSpecs() {
  // Built on the first call and kept from then on, so later calls cost nothing. Some item orders
  // are tied to page rules: the buttons of 9367 must stand in the order of CPageReporting::kNames
  // with "User defined" last, at position 4, those of 9375 in the order of kFolders with "User
  // defined" at 3, and "Prompt The User" must stay at position 5 of list 9389, because a stored 0
  // selects it. A new item goes in only together with a change to those rules.
  static const std::vector<PrefPageSpec> specs = {
      {"CPageBranding",
       {check(9512, u"Allow automatic branding toggle on Feature Table Manager", u"_QUORVEX_BRANDING_AUTO", 2059,
              u"Auto Branding", u"1"),
        check(9513, u"Allow override branding toggle in Batch Reporting", u"_QUORVEX_BRANDING_OVERRIDE", 2060,
              u"Override Branding", u"1"),
        check(9514, u"Automatically brand when certifying", u"_QUORVEX_BRANDING_CERTIFY", 2061, u"Brand On Certify", u"1"),
        check(9515, u"Disable automatic loading of branded tables", u"_QUORVEX_BRANDING_DISABLE_AUTOLOAD", 2062,
              u"Disable Branding"),
        edit(11001, u"Automatically rename branding", u"_QUORVEX_BRANDING_RENAME_TABLES", VARTYPE_STRING, 2063,
             u"Rename Branding")
            .Label(11003)
            .Multi(11002, u';', 2064, u"Rename Branding", false, u':', 2)}},
      {"CPageCellHandling",
       {check(2006, u"Check cell components", u"_QUORVEX_CHECK_CELLCOMPONENTS", 8005, u"Cell Components"),
        check(2011, u"Check shared cell definitions (element type 34)", u"_QUORVEX_CHECK_SHAREDCELLDEF", 8007,
              u"Shared Cell Definitions"),
        check(2008, u"Allow unmatched cells with conforming components", u"_QUORVEX_ALLOW_UNKNOWN_CONFORMING_CELLS", 8006,
              u"Allow Unknown Conforming Cells"),
        check(2015, u"Copy existing Enter Data Fields from cells when Conforming", u"_QUORVEX_COPY_DATA_FIELDS", 8009,
              u"Copy Data Fields"),
        check(2007, u"Use local file cell caching to improve speed", u"_QUORVEX_CELL_CACHING", 8003,
              u"Cache Cell Libraries")},
       false,
       {2006, 2008, 2011, 2015, 2007}},
      {"CPageCertifying",
       {check(3301, u"Prompt user to place marker cell", u"_QUORVEX_MARKERCELL", 9301, u"Marker Cell"),
        check(3302, u"Check reference files for marker cells", u"_QUORVEX_CERTIFY_CHECK_REFERENCE_MARKERCELLS", 9333,
              u"Check Reference Marker Cells", u"1"),
        check(3303, u"Disallow multiple watermarks with differing settings", u"_QUORVEX_CERTIFY_NO_DIFFERING_STGS", 2038,
              u" Disallow differing watermark settings"),
        edit(3324, u"Certify keyin command before watermarking", u"_QUORVEX_CERTIFY_PREWATERMARK_KEYIN", VARTYPE_STRING,
             9311, u"Certify Keyin Before Watermarking")
            .Label(3322)
            .Multi(3326, u';', 9312, u"Browse Keyin Command", false, 0, 1, false),
        edit(3330, u"Certify keyin command after watermarking", u"_QUORVEX_CERTIFY_POSTWATERMARK_KEYIN", VARTYPE_STRING,
             9313, u"Certify Keyin After Watermarking")
            .Label(3328)
            .Multi(3332, u';', 9314, u"Browse Keyin Command"),
        radio(9394, u"Reference file handling when certifying", u"_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS",
              {{9351, u"References do not have to conform before certifying", 0, 9006, u"References May Not Conform"},
               {9353, u"All references must conform before certifying master model", 0, 9005, u"References Must Conform"},
               {9357, u"User-definable toggle in 'Advanced Options'", 0, 9007, u"User Definable Conformance"}},
              kRefHandlingCodec, 2033, u"Check Reference Files For Watermarks>", u"-1", u"-1")}},
      {"CPageColourTable",
       {edit(9327, u"Allowed Colour Tables", u"_QUORVEX_COLOURTABLES", VARTYPE_PATH, 5032, u"Allowed colour tables")
            .Label(9328)
            .FileList(9329, 5033, u"Browse to tables"),
        check(9330, u"Allow any colour table", u"_QUORVEX_ALLOW_ANY_COLOURTABLE", 5034, u"Allow any table"),
        check(9331, u"Check colour table on opening a DGN", u"_QUORVEX_PROMPT_COLOURTABLE_ON_FILE_OPEN", 5035,
              u"Check colour table on file open"),
        combo(9332, u"When attaching a new colour table...", u"_QUORVEX_PROMPT_COLOURTABLE_REMAP",
              {{0, u"Leave existing elements as-is"},
               {0, u"Automatically remap existing elements to the closest matching colour"},
               {0, u"Prompt the user before doing anything"}},
              kIndexCodec, 5036, u"Remapping Mode", u"0", u"2")
            .Label(9333)}},
      {"CPageConforming",
       {check(2000, u"Check cells (element types 2, 35)", u"_QUORVEX_CHECK_CELLS", 8000, u"Check Cells"),
        check(2001, u"Check text (element types 7, 17)", u"_QUORVEX_CHECK_TEXT", 8001, u"Text"),
        check(2002, u"Check tags (element type 37)", u"_QUORVEX_CHECK_TAGS", 8002, u"Tags"),
        check(2013, u"Check complex element components (for element type 7, 12)", u"_QUORVEX_CHECK_COMPLEXCOMPONENTS",
              8008, u"Complex Components"),
        check(11072, u"Allow RGB colour matches", u"_QUORVEX_CHECK_RGB_COLOUR_MATCH", 2069, u"Allow RGB Colour Matches"),
        check(2014, u"Check 3D solids and surfaces (element types 2, 18, 19, 23, 24, 105)", u"_QUORVEX_CHECK_3D_OBJECTS",
              8020, u"3D Objects"),
        check(2017, u"Check muti-line dimension settings", u"_QUORVEX_CHECK_MULTILINE_DIMS", 8010,
              u"Check Multi-line Dimension Settings", u"1"),
        check(2015, u"Check patterns and hatching (element type 2)", u"_QUORVEX_CHECK_PATTERNS", 8004, u"Check Patterns"),
        check(2016, u"Allow hidden models in cell libraries", u"_QUORVEX_CHECK_HIDDEN_CELLS", 2011, u"Allow Hidden Cells"),
        check(2018, u"Allow negative text sizes", u"_QUORVEX_ALLOW_NEGATIVE_TEXTSIZE", 8023, u"Allow Negative Text Size"),
        check(2023, u"Treat 'Continuous' as Style 0", u"_QUORVEX_CHECK_CONTINUOUSISZERO", 8028,
              u"Continous Line-style Matches Zero", u"1"),
        edit(2019, u"Maximum round-off error in Units of Resoution (UORS )", u"_QUORVEX_MAX_ERROR_UORS", VARTYPE_REAL, 8012,
             u"Maximum Errors In Units of Resolution", u"1")
            .Label(2021)
            .Spin(2024, 0, 10000)
            .Fixed(),
        edit(2020, u"Minimum round-off error in Master Units (MU)", u"_QUORVEX_MIN_MU_ERRORSCALE", VARTYPE_REAL, 2017,
             u"Minimum Error in Master Units", u"0.01")
            .Label(2022)
            .Fixed(),
        edit(11015, u"Globally ignored levels", u"_QUORVEX_CHECK_IGNORED_LEVELS", VARTYPE_STRING, 8021, u"Ignored Levels")
            .Label(11014)
            .Multi(11016, u',', 9319, u"Browse Ignored Levels")},
       true},
      {"CPageCustomReports",
       {edit(11048, u"Custom Commands", u"_QUORVEX_REPORT_CUSTOM_COMMANDS", VARTYPE_STRING, 8311,
             u"Custom Reporting Commands")
            .Label(11050)
            .Multi(11049, u';', 0, nullptr, false, u',', 4, false),
        edit(11052, u"Auto-loaded VBA Projects", u"_QUORVEX_REPORT_CUSTOM_MVBA", VARTYPE_STRING, 8312,
             u"Automatically Loaded MVBA Projects")
            .Label(11053)
            .Multi(11054, u';', 0, nullptr, true, 0, 1, false),
        check(11051, u"Lock custom commands from being changed or disabled", u"_QUORVEX_REPORT_CUSTOM_COMMANDS_LOCKED",
              8314, u"Lock Custom Reporting Commands")},
       false,
       {11051, 11048, 11052}},
      {"CPageDrafting",
       {check(2100, u"Allow drafting by symbology ranges", u"_QUORVEX_DRAFT_BY_RANGES", 8100, u"Draft By Ranges"),
        check(2101, u"Order Drafting menus by description instead of name", u"_QUORVEX_DRAFT_MENUS_ORDERBYDESCRIPTION",
              8101, u"Menu Order By Description"),
        check(2102, u"Force text override colour to match element colour", u"_QUORVEX_TEXT_FORCECOLOUROVERRIDEMATCH", 8102,
              u"Force Colour Override Match")}},
      {"CPageDrawingScales",
       {check(2202, u"Prompt user for drawing scale when not set", u"_QUORVEX_PROMPT_DRAWINGSCALES", 8201,
              u"Prompt Drawing Scales"),
        check(2203, u"Allow undefined drawing scale in reports", u"_QUORVEX_DRAWINGSCALE_ALLOW_NONE", 8205,
              u"Allow No Drawing Scale"),
        check(2205, u"Use MicroStation built-in values for allowable scales", u"_QUORVEX_DRAWINGSCALE_USE_DEFAULT", 8206,
              u"Use Default Values")
            .Type(VARTYPE_INTEGER)
            .Codec({[](const std::u16string& s, const std::u16string& cur) {
                      // The setting has three values although its control is a check box: "0",
                      // "1", and "2" for built-in values together with user-defined scales. The
                      // text is therefore passed on as it is and not reduced to on or off, and the
                      // type is integer. CPageDrawingScales::AfterLoad then splits a "2" into a
                      // tick in 2205 and one in 2206. The second function is null because
                      // BeforeSave has by then put the finished number into the member.
                      const std::u16string t = pref::trim(s);
                      // Blank text keeps the value the member already has. Trimming matters
                      // because AfterLoad compares with the exact texts "0" and "1": an untrimmed
                      // " 0" would be neither of them and would tick both boxes, while here it
                      // becomes "0" and leaves 2205 off.
                      return t.empty() ? cur : t;
                    },
                    nullptr}),
        check(2206, u"Allow any user-defined drawing scale", nullptr, 8202, u"Allow Other Values"),
        check(2208, u"Ignore annotation scale lock when reading model annotation scale", u"_QUORVEX_DRAWINGSCALE_ANNO_LOCK",
              8208, u"Ignore Annotation Scale Lock"),
        edit(2201, u"Allowed drawing scale values", u"_QUORVEX_DRAWINGSCALE_VALUES", VARTYPE_STRING, 8200,
             u"Drawing Scales Values")
            .Label(2200)
            .ReadOnly()
            .Multi(2207, u',', 8203, u"Browse Drawing Scales Values"),
        edit(2211, u"Change scale command", u"_QUORVEX_DRAWINGSCALE_COMMAND", VARTYPE_STRING, 8209, u"Change Scale Command")
            .Label(2209)
            .ReadOnly()
            .Multi(2214, u';', 8207, u"Change Scale Command"),
        edit(2213, u"Default drawing scale value", u"_QUORVEX_DRAWINGSCALE_DEFAULT_VALUE", VARTYPE_INTEGER, 8204,
             u"Default Drawing Scale Value")
            .Label(2212)
            .Fixed()},
       false,
       {2202, 2203, 2205, 2208, 2201, 2213, 2211}},
      {"CPageFeatureTables",
       {check(2300, u"Prompt administrator for dictionary version", u"_QUORVEX_USEDICTVERSIONING", 8300,
              u"Use Dict Versioning"),
        check(2004, u"Allow shapes as linear features", u"_QUORVEX_CHECK_SHAPESASLINEAR", 2005, u"Shapes As Linear"),
        check(2301, u"Support ZurEZU compliant feature tables (German version only)", u"_QUORVEX_SUPPORT_ZUREZU", 8301,
              u"Support ZurEZU"),
        check(2302, u"Show hidden features to non-administrators", u"_QUORVEX_FEATURES_SHOWHIDDEN", 8302,
              u"Show Hidden Features"),
        check(2305, u"Show the 'Attached Tags' tab page in the FTE", u"_QUORVEX_CHECK_ATTACHED_TAGS", 8310,
              u"Check Attached Tags"),
        check(2303, u"Load suggested features for all users", u"_QUORVEX_FEATURES_SHOWSUGGESTED", 8305,
              u"Show Suggested Features"),
        check(2304, u"Sort feature tables by description", u"_QUORVEX_TABLE_ORDERBY_DESCRIPTION", 8309,
              u"Order Feature Tables By Description"),
        edit(9386, u"Allowed Table Names", u"_QUORVEX_ALLOWED_TABLE_NAMES", VARTYPE_STRING, 8306, u"Allowed Feature Tables")
            .Label(9383)
            .Multi(9388, u',', 8307, u"Edit Allowed Feature Tables", false, 0, 1, false),
        edit(9393, u"Disallowed Table Names", u"_QUORVEX_DISALLOWED_TABLE_NAMES", VARTYPE_STRING, 8303,
             u"Disallowed Feature Tables")
            .Label(9390)
            .Multi(9395, u',', 0, nullptr, false, 0, 1, false),
        edit(9387, u"SQL Long String Type Name", u"_QUORVEX_SQL_LONG_STRING", VARTYPE_STRING, 8315, u"SQL Long String Type")
            .Label(9384),
        edit(11024, u"Maximum Backup Tables", u"_QUORVEX_TABLE_BACKUP_MAX", VARTYPE_STRING, 8308, u"Maximum Backup Tables",
             u"99")
            .Label(11021)
            .Digits()
            .Spin(11023, 0, 10000)
            .Fixed()},
       false,
       {2300, 2301, 2004, 2302, 2303, 2305, 2304, 9386, 9393, 11024, 9387}},
      {"CPageFileNamingConvention",
       {check(2910, u"Prompt to correct invalid file name in Conform", u"_QUORVEX_CONVENTION_FILENAME_PROMPT", 8904,
              u"File Name Prompt"),
        edit(2901, u"File Naming Match Templates", u"_QUORVEX_CONVENTION_FILENAME", VARTYPE_STRING, 8900, u"File Name")
            .Label(2900)
            .Multi(2905, u';'),
        edit(2903, u"File Naming Template Descriptions", u"_QUORVEX_CONVENTION_FILENAME_DESCR", VARTYPE_STRING, 8908,
             u"File Name Description")
            .Label(2902)
            .Multi(2911, u';'),
        edit(2906, u"File Naming Convention Docs", u"_QUORVEX_CONVENTION_FILENAME_HELP_FILE", VARTYPE_STRING, 8902,
             u"Help File Name")
            .Label(2909)
            .Browse(BrowseKind::File, 2907),
        edit(9341, u"File Naming Convention Help Text", u"_QUORVEX_CONVENTION_FILENAME_HELP_STRING", VARTYPE_STRING, 8903,
             u"Help File Name String")
            .Label(2908)
            .Multi(2912, u';')}},
      {"CPageFiles",
       {edit(2401, u"Dictionary Directory", u"_QUORVEX_DICT_DIR", VARTYPE_PATH, 8401, u"Dict Directory")
            .Browse(BrowseKind::Folder, 2402, 8402, u"Browse Dict Directory"),
        edit(2403, u"Documents Directory", u"_QUORVEX_DOCS_DIR", VARTYPE_PATH, 8403, u"Docs Directory")
            .Browse(BrowseKind::Folder, 2405, 8404, u"Browse Docs Directory"),
        edit(2406, u"Feature Table DSN Directory", u"_QUORVEX_FILEDSN_DIR", VARTYPE_PATH, 8405, u"File DSN Directory")
            .Browse(BrowseKind::Folder, 2408, 8406, u"Browse File DSN Directory"),
        edit(2432, u"Reporting DSN Directory", u"_QUORVEX_REPORT_FILEDSN_DIR", VARTYPE_PATH, 8421,
             u"Report File DSN Directory")
            .Browse(BrowseKind::Folder, 2433, 8422, u"Browse Report File DSN Directory"),
        edit(2435, u"Excel Reporting (JET) DSN File", u"_QUORVEX_REPORT_TEMPLATE_JET_DSN_XLS", VARTYPE_PATH, 8423,
             u"Report to JET Excel File DSN")
            .Browse(BrowseKind::DsnFile, 2436, 8424, u"Browse JET Report Excel Template File DSN")
            .Fallback(u"_QUORVEX_REPORT_TEMPLATE_DSN_XLS"),
        edit(2441, u"Excel Reporting (ACE) DSN File", u"_QUORVEX_REPORT_TEMPLATE_ACE_DSN_XLS", VARTYPE_PATH, 8427,
             u"Report to ACE Excel File DSN")
            .Browse(BrowseKind::DsnFile, 2442, 8428, u"Browse ACE Report Excel Template File DSN"),
        edit(2409, u"ReadMe File", u"_QUORVEX_README_FILE", VARTYPE_PATH, 8407, u"ReadMe File")
            .Browse(BrowseKind::File, 2411, 8408, u"Browse ReadMe File"),
        // The plug-in reads the scripts folder from _QUORVEX_SCRIPTS_DIR; files of earlier
        // versions held it as _QUORVEX_SCRIPTS, read when the new name is empty.
        edit(2412, u"Scripts Directory", u"_QUORVEX_SCRIPTS_DIR", VARTYPE_PATH, 8409, u"Scripts Directory")
            .Browse(BrowseKind::Folder, 2414, 8410, u"Browse Scripts Directory")
            .Fallback(u"_QUORVEX_SCRIPTS"),
        edit(2417, u"Users File", u"_QUORVEX_USERS_FILE", VARTYPE_PATH, 8412, u"Users File")
            .Browse(BrowseKind::File, 2419, 8413, u"Browse Users File"),
        edit(2437, u"Reporting Disciplines Directory", u"_QUORVEX_REPORT_DISCIPLINES_DIR", VARTYPE_PATH, 8425,
             u"Report Disciplines Directory")
            .Browse(BrowseKind::Folder, 2439, 8426, u"Browse Report Disciplines Directory"),
        edit(2425, u"HTML Export Out Directory", u"_QUORVEX_HTMLEXPORT_OUTDIR", VARTYPE_PATH, 8417,
             u"HTML Export Output Directory")
            .Browse(BrowseKind::Folder, 2427, 8418, u"Browse HTML Export Output Directory"),
        edit(2428, u"HTML Export Exe Files", u"_QUORVEX_HTMLEXPORT_EXEFILE", VARTYPE_PATH, 8419, u"HTML Export Exe")
            .Browse(BrowseKind::File, 2430, 8420, u"Browse HTML Export Exe")},
       false,
       {2401, 2403, 2406, 2432, 2441, 2435}},
      {"CPageLanguages",
       {edit(9375, u"Quorvex menu name", u"_QUORVEX_MENU_NAME", VARTYPE_STRING, 8711, u"Quorvex Menu Name"),
        group(9377, u"Bilingual Text Tools", 6),
        edit(2701, u"1st language name", u"_QUORVEX_BILINGUAL_TEXT_LANGUAGE_1", VARTYPE_STRING, 8701, u"Language 1"),
        edit(2702, u"2nd language name", u"_QUORVEX_BILINGUAL_TEXT_LANGUAGE_2", VARTYPE_STRING, 8702, u"Language 2"),
        edit(2704, u"1st language keyin", u"_QUORVEX_BILINGUAL_TEXT_KEYIN_1", VARTYPE_STRING, 8703, u"Keyin 1")
            .Multi(2713, u';'),
        edit(2706, u"2nd language keyin", u"_QUORVEX_BILINGUAL_TEXT_KEYIN_2", VARTYPE_STRING, 8705, u"Keyin 2")
            .Multi(2714, u';'),
        edit(2711, u"Initial place text keyin", u"_QUORVEX_BILINGUAL_TEXT_INITIAL_KEYIN", VARTYPE_STRING, 8709,
             u"Initial Keyin")
            .Multi(2715, u';'),
        edit(2709, u"Translation template file", u"_QUORVEX_BILINGUAL_TEXT_TEMPLATE_FILE", VARTYPE_PATH, 8707,
             u"Template File")
            .Browse(BrowseKind::File, 2710, 8708, u"Browse Template File")}},
      {"CPageLogging",
       {check(3100, u"Track conform changes in database", u"_QUORVEX_REPORT_TRACKING", 9101, u"Report Tracking").Disabled(),
        group(9366, u"Debug logging", 2),
        combo(9365, u"Debug Level", u"_QUORVEX_LOG_FILE_DEBUGLEVEL", {{0, u"0"}, {0, u"1"}, {0, u"2"}}, kIndexCodec, 9606,
              u"Log File Debug Level", u"0", u"0")
            .Fixed(),
        edit(3111, u"Max log file size (KB)", u"QUORVEX_LOG_FILE_MAXSIZE", VARTYPE_INTEGER, 9605, u"Max Log File Size")
            .Digits()
            .Spin(3112, 0, 102400, true)
            .Fixed()},
       false,
       {3100, 3111, 9365}},
      {"CPageModelNamingConvention",
       {check(9340, u"Prompt to correct invalid model name in Conform", u"_QUORVEX_CONVENTION_MODELNAME_PROMPT", 8905,
              u"Model Name Prompt"),
        edit(2903, u"Model Naming Match Templates", u"_QUORVEX_CONVENTION_MODELNAME", VARTYPE_STRING, 8901, u"Model Name")
            .Multi(2904, u';'),
        edit(2909, u"Model Naming Template Descriptions", u"_QUORVEX_CONVENTION_MODELNAME_DESCR", VARTYPE_STRING, 8909,
             u"Model Name Description")
            .Multi(2910, u';'),
        edit(9344, u"Model Naming Convention Docs", u"_QUORVEX_CONVENTION_MODELNAME_HELP_FILE", VARTYPE_STRING, 8906,
             u"Help Model Name")
            .Browse(BrowseKind::File, 9346),
        edit(9349, u"Model Naming Convention Help Text", u"_QUORVEX_CONVENTION_MODELNAME_HELP_STRING", VARTYPE_STRING,
             8907, u"Help Model Name String")
            .Multi(2912, u';')}},
      {"CPageMisc",
       {group(11047, u"String Matching", 2),
        radio(11046, u"Wildcard / RegEx Support", u"_QUORVEX_WILDCARD_TYPE",
              {{11040, u"0 - No wildcards allowed", 0, 10010, u"String Wildcard Type - NONE"},
               {11041, u"1 - DOS Wildcards (? and *)", 0, 10009, u"String Wildcard Type - DOS"},
               {11042, u"2 - DOS Wildcards with ranges and subsets", 0, 10011, u"String Wildcard Type - RANGES"},
               {11045, u"3 - DOS wildcards with ranges, subsets and substrings", 0, 10012,
                u"String Wildcard Type - SUBSETS"},
               {11043, u"4 - Perl Compatible Regular Expressions", 0, 10013, u"String Wildcard Type - PERL"},
               {11044, u"5 - POSIX Extended Regular Expressions", 0, 10014, u"String Wildcard Type - POSIX"}},
              kIndexCodec, 10015, u"String Widlcard Type", u"3", u"3"),
        button(11065, u"Test"),
        group(11054, u"Window Handling", 1),
        check(11053, u"Re-order windows automatically", u"_QUORVEX_TOOLS_REORDERALLWINDOWS", 11061,
              u"Re-order Windows Automatically"),
        group(11067, u"Auto-Login", 2),
        check(11069, u"User-Definable", u"_QUORVEX_AUTOLOGIN_USERDEFINED", 2066, u"Auto-login Allow User Defined", u"1")
            .Start(u"1"),
        radio(11070, u"Default Value:", u"_QUORVEX_AUTOLOGIN_DEFAULTVALUE",
              {{11072, u"Off", 0, 2067, u"Auto-login Default Value"}, {11071, u"On", 0, 2067, u"Auto-login Default Value"}},
              kBoolIndexCodec, 2067, u"Auto-login Default Value", u"1", u"1")
            .Type(VARTYPE_BOOL)}},
      {"CPageReferenceFiles",
       {group(9507, u"Reporting on Reference Files", 3),
        check(9380, u"Unscale dimensions by reference attachment scale ", u"_QUORVEX_REPORT_REF_UNSCALE_DIMS", 9009,
              u"Unscale Reference Dimensions", u"1")
            .Codec(kNotZeroCodec),
        check(9378, u"Reference drawing scale is independent of master", u"_QUORVEX_REPORT_REFS_SCALEINDEPENDENT", 9008,
              u"Reference Scale Independent", u"1"),
        combo(11066, u"Use Clip Boundaries / Masks", u"_QUORVEX_REPORT_USEREFCLIPPING", threeWay(), kThreeWayCodec, 2027,
              u"Use Reference File Clipping", u"-1", u"2")
            .Label(3012),
        group(9508, u"Reference Border Sheets", 15),
        edit(3002, u"Border sheets files", u"_QUORVEX_BORDERSHEETS", VARTYPE_STRING, 9001, u"Border Sheets")
            .Multi(3005, u';', 0, nullptr, true, u',', 2),
        edit(3006, u"Place border command", u"_QUORVEX_PLACE_BORDER_KEYIN", VARTYPE_STRING, 9011, u"Attach Border Command")
            .Multi(3007, u';', 9012, u"Browse Border Command"),
        check(9506, u"At least one border sheet must be attached", u"_QUORVEX_CHECK_BORDERSHEETS", 9010,
              u"Check Border Sheet Attached"),
        check(9511, u"Only check Default model", u"_QUORVEX_BORDERSHEETS_DEFAULT_MODEL", 2057, u"Check Default Model"),
        group(11012, u"Plot Border", 6),
        edit(3010, u"Plot border shape", u"_QUORVEX_BORDERSHEETS_PLOT_SHAPE", VARTYPE_STRING, 9014, u"Plot Border Feature")
            .Multi(3011, u';', 9013, u"Browse Plot Border Feature"),
        check(9512, u"Plot border must be defined in border sheet", u"_QUORVEX_BORDERSHEETS_PLOTSHAPE_EXISTS", 9017,
              u"Check Plot Border Exists"),
        check(9510, u"Disallow elements outside the plot border", u"_QUORVEX_BORDERSHEETS_DISALLOW_OUTSIDE", 9016,
              u"Disallow Outside Plot Border"),
        check(9509, u"Ignore elements outside the plot border until certfiying", u"_QUORVEX_BORDERSHEETS_IGNORE_OUTSIDE",
              9015, u"Ignore Outside Plot Border"),
        edit(11019, u"Allowed scale factor", u"_QUORVEX_BORDERSHEETS_ERROR_SCALE", VARTYPE_STRING, 2015,
             u"Allowed Error Scale", u"1.00")
            .Label(11018)
            .Start(u"1.00")
            .Fixed(),
        text(11020, u"(0.75-1.25)"),
        group(11013, u"Prompt for drawing scale when a border sheet is...", 3),
        check(3003, u"Attached", u"_QUORVEX_PROMPT_REF_ATTACHED", 9003, u"Prompt Ref Attached"),
        check(3000, u"Detached", u"_QUORVEX_PROMPT_REF_DETACHED", 9000, u"Prompt Ref Detached"),
        check(3004, u"Modified", u"_QUORVEX_PROMPT_REF_MODIFIED", 9004, u"Prompt Ref Modified")},
       true,
       {3003, 3000, 3004, 9378, 9380, 9511, 9506, 9512, 9509, 9510, 3002, 3006, 3010, 11019, 11066}},
      {"CPageReporting",
       {check(3104, u"Automatically add all attached reference files", u"_QUORVEX_REPORT_AUTOGETREFS", 9104,
              u"Auto Get Ref"),
        check(3101, u"Prompt to continue when maximum errors found", u"_QUORVEX_REPORT_PROMPTMAXLOG", 9102,
              u"Prompt Maximum Log"),
        edit(3103, u"Maximum reportable errors", u"_QUORVEX_REPORT_MAXLOGGABLE", VARTYPE_INTEGER, 9103, u"Maximum Log")
            .Label(3102)
            .Digits()
            .Spin(3105, 1, 10000)
            .Fixed(),
        edit(3107, u"Nesting level for reference files", u"_QUORVEX_REPORT_REFS_NESTLEVEL", VARTYPE_INTEGER, 9105,
             u"Nested Reference Level")
            .Label(3106)
            .Digits()
            .Spin(3108, -1, 99)
            .Fixed(),
        check(3109, u"Legacy handling of reference nesting depth", u"_QUORVEX_REPORT_REFS_LEGACY_NESTING", 9106,
              u"Legacy Nested Reference Handling"),
        // The position and "User Definable" are folded into one signed number by the page.
        combo(9389, u"Initial Models To Add", u"_QUORVEX_REPORT_AUTOGETMODELS",
              {{0, u"All Models"}, {0, u"Active Model Only"}, {0, u"Design Models Only"}, {0, u"Sheet Models Only"},
               {0, u"Models With A Border"}, {0, u"Prompt The User"}, {0, u"Default Model Only"}},
              kTextCodec, 2031, u"Initial Models To Add", u"-1", u"5")
            .Label(3110)
            .Comment(3110, 2031, u"Initial Models To Add"),
        check(9392, u"User Definable", nullptr, 2030, u"Initial Models User Defined").Start(u"1"),
        edit(9374, u"Files to Ignore", u"_QUORVEX_REPORT_IGNORED_REFFILES", VARTYPE_STRING, 2009,
             u"Ignored Reference Files")
            .Label(3111)
            .Multi(11017, u';', 2010, u"Browse Ignored Reference Files", true),
        radio(9367, u"Default Report Name", nullptr,
              {{9368, u"None", 0, 2012, u"Report Naming None"},
               {9369, u"Current user's name + design file name", 0, 2014, u"Report Naming User And DGN"},
               {9370, u"Current user's initials + design file name", 0, 2016, u"Report Naming Initials And DGN"},
               {9371, u"Current user's initials + model + design file name", 0, 2018,
                u"Report Naming Initials And Model And DGN"},
               {9372, u"User defined", 0, 2020, u"Report Naming User Defined"}},
              kIndexCodec, 0, nullptr, u"0", u"0"),
        edit(9373, nullptr, u"_QUORVEX_REPORT_NAMING", VARTYPE_STRING, 2023, u"Report Naming User Defined"),
        radio(9375, u"Default Report Folder", nullptr,
              {{9376, u"None", 0, 2019, u"Report Output Default Folder"},
               {9377, u"Current Standard name", 0, 2024, u"Report Output Current Standard"},
               {9382, u"Current Discipline name", 0, 2022, u"Report Output Current Discipline"},
               {9380, u"User defined", 0, 2021, u"Report Output User Defined"}},
              kIndexCodec, 0, nullptr, u"0", u"0"),
        edit(9381, nullptr, u"_QUORVEX_REPORT_OUTPUT_DEFAULT_NAME", VARTYPE_STRING, 2032, u"Report Output User Defined")},
       false,
       {3101, 3104, 3103, 9374, 3107, 3109, 9373, 9381, 9389}},
      {"CPageScanPeriod",
       {check(9316, u"Allow user-defined scan period", u"_QUORVEX_SCANPERIOD_ALLOWUSER", 8013,
              u"Allow user-defined scan period", u"1"),
        check(9317, u"Define a fixed scan period", nullptr, 8014, u"Fixed scan period"),
        // The settings string of the lists, dates and check boxes below; the page composes it.
        [] {
          // The field is made by a function called on the spot, because text() takes no variable
          // and one has to be added before the field goes into the list. What the page shows here
          // is a static text, but its member holds the whole settings string:
          // CPageScanPeriod::AfterLoad splits Member(11052) over the controls below, and
          // BeforeSave composes it again from them.
          PrefField f = text(11052, u"Fixed Scan Period", 10008, u"Scan Period Settings");
          // This is the only variable behind the fixed period; the check box 9317 above and the
          // nine fields below have none. Together these ten fields give the 14 numbers of the
          // string: eight single values and two dates of three numbers each. The fields stand in
          // the table in the same order as their numbers in the string, but the page reads by
          // fixed position, so moving a row here does not change the format, while a new field
          // needs a place in both AfterLoad and BeforeSave.
          f.variable = u"_QUORVEX_SCANPERIOD_SETTINGS";
          return f;
        }(),
        list(11033, timing(), 8026, u"1"),
        list(11032, events(), 8027, u"0"),
        date(11038, 8016, u"1,8,2007"),
        check(9318, u"Second date", nullptr, 8024, u"Fixed scan period"),
        list(11034, {{0, nullptr, 10003}, {0, nullptr, 10004}, {0, nullptr, 10002}}, 8015, u"2"),
        list(11036, timing(), 8026, u"0"),
        list(11035, events(), 8027, u"0"),
        date(9322, 8016, u"6,5,2016"),
        list(11037, {{0, nullptr, 10005}, {0, nullptr, 10006}}, 0, u"0")},
       true},
      {"CPageWeighting",
       {slider(11025, 11032, 11028, u"Colour", u"_QUORVEX_WEIGHTING_COLOUR", 9317, u"Colour Match Weighting"),
        slider(11033, 11031, 11034, u"Weight", u"_QUORVEX_WEIGHTING_WEIGHT", 9321, u"Line-Weight Match Weighting"),
        slider(11038, 11035, 11037, u"Style", u"_QUORVEX_WEIGHTING_STYLE", 9326, u"Line-Style Match Weighting"),
        slider(11029, 11036, 11030, u"Level Name", u"_QUORVEX_WEIGHTING_LEVEL_NAME", 9327, u"Level Match Weighting"),
        slider(11027, 11039, 11026, u"Cell Name", u"_QUORVEX_WEIGHTING_CELL_NAME", 9328, u"Cell Name Match Weighting"),
        slider(11045, 11046, 11044, u"Text Height", u"_QUORVEX_WEIGHTING_TEXTHEIGHT", 9332,
               u"Text Height Match Weighting"),
        slider(11042, 11040, 11041, u"Text-Style Name", u"_QUORVEX_WEIGHTING_TEXTSTYLE", 9330,
               u"Text-Style Match Weighting"),
        slider(11048, 11043, 11047, u"Dimension-Style Name", u"_QUORVEX_WEIGHTING_DIMENSIONSTYLE", 9329,
               u"Dimension Style Match Weighting")},
       false,
       {11025, 11033, 11038, 11029, 11027, 11042, 11045, 11048}},
      {"CPageSignatureCell",
       {check(9494, u"Check For Signature Cell", u"_QUORVEX_CHECK_SIGNATURECELL", 2050, u"Check Signature Cell"),
        check(9509, u"Only check Default model", u"_QUORVEX_SIGNATURECELL_DEFAULT_MODEL", 2055, u"Check Default Model"),
        check(9495, u"Allow Only One Signature Cell Per Model", u"_QUORVEX_SIGNATURECELL_ALLOW_ONE", 2052,
              u"Allow Only One Signature Cell"),
        check(9496, u"Check Enter Data Field Count", u"_QUORVEX_SIGNATURECELL_COUNT_EDF", 2051, u"Count Enter Data Fields")
            .Hidden()
            .NeverWritten(),
        edit(9499, u"Signature Cell Library", u"_QUORVEX_SIGNATURECELL_CELLLIBS", VARTYPE_STRING, 2053,
             u"Signature Cell Library")
            .Label(9501)
            .FileList(9500, 2048, u"Browse Signature Cell Library"),
        edit(9497, u"Signature Cell Names", u"_QUORVEX_SIGNATURECELL_CELLS", VARTYPE_STRING, 2054, u"Signature Cells")
            .Label(9502)
            .Multi(9498, u';', 2049, u"Browse Signature Cells")},
       true},
      {"CPageTitleBlock",
       {check(9490, u"Check For Title Block", u"_QUORVEX_CHECK_TITLEBLOCK", 2039, u"Check Title Blocks"),
        check(9510, u"Only check Default model", u"_QUORVEX_TITLEBLOCK_DEFAULT_MODEL", 2056, u"Check Default Model"),
        check(9491, u"Allow Only One Title Block Per Model", u"_QUORVEX_TITLEBLOCK_ALLOW_ONE", 2040,
              u"Allow Only One Title Block"),
        check(9492, u"Check Enter Data Field Count", u"_QUORVEX_TITLEBLOCK_COUNT_EDF", 2041, u"Count Enter Data Fields")
            .Hidden()
            .NeverWritten(),
        edit(9487, u"Title Block Cell Library", u"_QUORVEX_TITLEBLOCK_CELLLIBS", VARTYPE_STRING, 2042,
             u"Title Block Cell Library")
            .Label(9503)
            .FileList(9493, 2044, u"Browse Title Block Library"),
        edit(9488, u"Title Block Cell Names", u"_QUORVEX_TITLEBLOCK_CELLS", VARTYPE_STRING, 2043, u"Title Block Cells")
            .Label(9504)
            .Multi(9391, u';', 2045, u"Browse Title Block Cells")},
       true},
      {"CPageThirdParty",
       {check(9323, u"Check GEOPAK elements", u"_QUORVEX_CHECK_GEOPAK", 8017, u"Check GEOPAK elements", u"1"),
        check(9325, u"Check InRoads elements", u"_QUORVEX_CHECK_INROADS", 8018, u"Check InRoads elements", u"1"),
        check(9326, u"Check MicroStation TriForma elements", u"_QUORVEX_CHECK_TRIFORMA", 8019,
              u"Check MicroStation Triforma elements", u"1"),
        check(2027, u"Check all non-standard user data attributes", u"_QUORVEX_CHECK_USERATTRIBUTES", 8011,
              u"Check User Data Attributes")},
       false,
       {2027, 9323, 9325, 9326}},
      {"CPageURLs",
       {edit(2415, u"Technical Support", u"_QUORVEX_TECHSUPPORT_URL", VARTYPE_STRING, 8411, u"Tech Support URL").Label(2416),
        edit(2420, u"Website", u"_QUORVEX_WEBSITE_URL", VARTYPE_STRING, 8414, u"Website URL").Label(2421)}},
      {"CPageUsers",
       {check(9396, u"Allow user groups", u"_QUORVEX_USERS_ALLOW_GROUPS", 2034, u"Allow User Groups"),
        check(9397, u"Retrieve user's name using Windows authentication", u"_QUORVEX_WINDOWS_AUTHENTICATION", 2035,
              u"Windows Authentication"),
        edit(9398, u"Active User Groups", u"_QUORVEX_USERS_CURRENT_GROUP", VARTYPE_STRING, 2036, u"Current User Group")
            .Label(9399)
            .Multi(11000, u';', 2008, u"Browse Current User Group")}},
      {"CPageVersion",
       {edit(3201, u"Current Quorvex Server version for all users", u"_QUORVEX_SERVER_VERSION", VARTYPE_STRING, 9700,
             u"Server Version")
            .Label(3200)
            .ReadOnly()
            .NeverWritten(),
        check(9355, u"Warn of major version downgrades between databases", u"_QUORVEX_WARN_MAJOR_UPGRADE", 9701,
              u"Warn Major Version", u"1"),
        check(9359, u"Warn of minor version downgrades between databases", u"_QUORVEX_WARN_MINOR_UPGRADE", 9702,
              u"Warn Minor Version")}},
      {"CPageWatermarkIntegrity",
       {check(3334, u"Double-cross watermark on failed report", u"_QUORVEX_REPORT_DOUBLECROSS_ON_FAIL", 9320,
              u"Double Cross On Fail"),
        check(3320, u"Instantly invalidate watermarks on design change", u"_QUORVEX_WATERMARKS_INSTANTINVALIDATE", 9310,
              u"Instant Invalidate"),
        check(3335, u"Check that all markers and watermarks conform", u"_QUORVEX_WATERMARKS_CONFORM", 9322,
              u"Check if Watermarks Conform"),
        check(3336, u"Check font numbers", u"_QUORVEX_WATERMARKS_CHECK_FONTNUMS", 9323, u"Check Font Numbers"),
        check(3337, u"Check font names", u"_QUORVEX_WATERMARKS_CHECK_FONTNAMES", 9325, u"Check Font Names"),
        check(3338, u"Check reference elements hidden by clipping masks", u"_QUORVEX_WATERMARKS_CHECK_CLIPPEDREFELMS",
              9331, u"Check Clipped Reference Elements"),
        edit(3325, u"Levels excluded from integrity check", u"_QUORVEX_WATERMARK_LEVEL_EXCLUSIONS", VARTYPE_STRING, 9316,
             u"Level Exclusions")
            .Label(3323)
            .Multi(3327, u',', 9318, u"Browse Level Exclusions"),
        edit(3313, u"Cells excluded from integrity check", u"_QUORVEX_WATERMARK_CELL_EXCLUSIONS", VARTYPE_STRING, 9307,
             u"Cell Exclusions")
            .Label(3315)
            .Multi(3317, u',', 9308, u"Browse Cell Exclusions"),
        combo(9381, u"Check raster elements", u"_QUORVEX_WATERMARKS_CHECK_RASTER", threeWay(), kThreeWayCodec, 2028,
              u"Check Raster", u"-1", u"2")
            .Label(3331),
        combo(9384, u"Check design settings", u"_QUORVEX_WATERMARKS_CHECK_METADATA", threeWay(), kThreeWayCodec, 2026,
              u"Check Meta-data", u"-1", u"2")
            .Label(3333),
        combo(9379, u"Overwrite existing watermarks", u"_QUORVEX_WATERMARKS_OVERWRITE", threeWay(), kThreeWayCodec, 2029,
              u"Overwrite Existing Watermarks", u"-1", u"2")
            .Label(3329)},
       false,
       {3320, 3334, 3335, 3336, 3337, 3338, 3313, 3325, 9384, 9381, 9379}},
      {"CPageWatermarkPlacement",
       {group(9505, u"Watermark Text Replacement", 7),
        edit(3318, u"User-defined string", u"_QUORVEX_REPLACETEXT_USERDEFINED_STRING", VARTYPE_STRING, 9309,
             u"Replace User Defined String")
            .Label(3319),
        edit(3305, u"Date string", u"_QUORVEX_REPLACETEXT_DATE_STRING", VARTYPE_PATH, 9303, u"Replace Date String")
            .Label(3306),
        edit(3307, u"Date format", u"_QUORVEX_REPLACETEXT_DATE_FORMAT", VARTYPE_PATH, 9304, u"Replace Date Format")
            .Label(3308),
        edit(3309, u"Dictionary version string", u"_QUORVEX_REPLACETEXT_DICTVERSION_STRING", VARTYPE_PATH, 9305,
             u"Replace Dict Version String")
            .Label(3310),
        edit(3316, u"Application version string", u"_QUORVEX_REPLACETEXT_APP_VERSION_STRING", VARTYPE_PATH, 9324,
             u"Replace Application Version String")
            .Label(3314),
        edit(3311, u"Text line spacing", u"_QUORVEX_REPLACETEXT_LINESPACING", VARTYPE_INTEGER, 9306, u"Replace Line Spacing")
            .Label(3312)
            .Fixed(),
        check(3300, u"By text height scale", u"_QUORVEX_REPLACETEXT_LINESPACING_SCALED", 9300,
              u"Replace Line Spacing Scaled"),
        edit(3302, u"Watermark cross symbology", u"_QUORVEX_WATERMARK_CROSS", VARTYPE_STRING, 9302, u"Watermark Cross")
            .Label(3304)
            .Multi(3321, u';', 9315, u"Browse Watermark Cross")},
       false,
       {3300, 3302, 3305, 3307, 3316, 3309, 3311, 3318}},
  };
  // The reference is to the one static list, which is constant and does not grow, so its entries
  // keep their addresses until the program ends. A caller may hold on to an entry without copying
  // it, and pages of the same class name share one description.
  return specs;
}
