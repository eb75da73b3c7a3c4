// reportOptsTexts: the texts of the report options dialog (dialog 34): the focus help of its
// items, the folder pickers' titles. The design-file name form's texts are in reportTexts.h.
#pragma once

#include "host/text/HostTypes.h"

namespace reportOptsTexts {

// Pairs the id of a dialog item with its help text. The pair holds no item type, so an id stands
// for one text whatever kind of item carries it. A new row also needs its id in the set listed by
// the test EveryOptionItemHasItsFocusHelp, which compares both ways: a row without a listed id
// fails, and so does a listed id without a row. A second row for the same id fails there too.
struct ItemHelp {
  // The key of the row. The ids run in ascending groups with gaps, so a row's place can't be
  // computed from its id: 35521 is followed by 35523, 35602 by 35604, and 36324 by 36326. An id
  // that falls in a gap, such as 35603, counts as an item without help, and its focus message
  // shows an empty text.
  int item;
  // A null-terminated UTF-16 text with static storage, either a literal in the row or a shared
  // constant, so nothing has to free it. It must be neither null nor empty: the test builds a
  // std::u16string from the pointer, which a null pointer does not allow, and expects it to differ
  // from the empty text. A line break inside a text is written as \n.
  const WChar* text;
};

// Shared by the six rows 34087 to 34092, so one change here alters the help of all those buttons
// at once. The text names no report; a button that needs its own wording must get its own literal
// in its row. The default it speaks of is the query that the reportOpts_defaultSQL key-ins write
// back, which the tests expect to be "SELECT * FROM <TABLE>;".
inline constexpr WChar kResetQuery[] = u"This button forces the SQL query to default back to all report on all columns in the table.";
// Builds the text of a query item by joining neighbouring literals at compile time, so the
// argument must be a u"" literal and not a variable or constant. It lands in mid-sentence and
// therefore starts in lower case and has no full stop: u"watermark report" gives "This SQL query
// makes the watermark report when the report is exported.", then the line about <TABLE>. The tests
// check that last line for each of the six query items. The macro is undefined after the table so
// that it does not reach the files that include this header.
#define QV_REPORTOPTS_QUERY(what) u"This SQL query makes the " what u" when the report is exported." u"\nThe <TABLE> parameter will be replaced with the actual table name."

// One text per item; an item not listed shows an empty text. Item 37389 (the design-file name
// form) shows the text of the chosen form instead (reportOpts::fileNameOptionHelp).
inline constexpr ItemHelp kItemHelp[] = {
    {34084, u"This button opens a File Requestor dialog box to select the output directory for text files."},
    {34085, u"This button opens a File Requestor dialog box to select the output directory for CSV (Comma Separated Values) files."},
    {34086, u"This button opens a File Requestor dialog box to select the output directory for XML files."},
    {34087, kResetQuery},
    {34088, kResetQuery},
    {34089, kResetQuery},
    {34090, kResetQuery},
    {34091, kResetQuery},
    {34092, kResetQuery},
    {34499, u"This button opens the SQL queries dialog, where the query that exports each report can be edited."},
    {35070, u"If ON, then the same DGN can be reported on twice. This can be useful if multiple attachments of the same file are used that show different areas due to reference clipping."},
    {35071, u"If ON, then reference file elements outside the clipping boundary/masks will not be reported on."},
    {35072, u"If ON, then the sizes of reference file elements are reported at the scale of the attachment."},
    {35076, u"If ON, then certifying a design file replaces a watermark it already holds."},
    {35080, u"If ON, then the watermarks of the reference files are checked as well when a design file is certified."},
    {35081, u"If ON, then the metadata of the design file is checked when it is certified."},
    {35082, u"If ON, then all generated reports are exported automatically to text files."},
    {35083, u"If ON, then all generated reports are exported automatically to CSV (Comma Separated Values) files."},
    {35084, u"If ON, then all generated reports are exported automatically to XML files."},
    {35085, u"If ON, then references that are not displayed are added to the report as well."},
    {35086, u"If ON, then raster references are checked as well when a design file is certified."},
    {35501, u"Adds the column MSLevel: the number of levels used in the design file, e.g. 12."},
    {35502, u"Adds the column Master_Units: the master units of the model, e.g. 1000."},
    {35503, u"Adds the column Sub_Units: the sub units of the model, e.g. 1."},
    {35504, u"Adds the column Master_Units_Label: the label of the master units, e.g. m."},
    {35505, u"Adds the column Sub_Units_Label: the label of the sub units, e.g. mm."},
    {35506, u"Adds the column Global_Origin: the global origin of the model, e.g. 0.000, 0.000, 0.000."},
    {35507, u"Adds the column Ref_Scale: the scale of a reference attachment, e.g. 1:1."},
    {35508, u"Adds the column Drawing_Scale: the drawing scale of the model, e.g. 1:500."},
    {35509, u"Adds the column Active_Discipline: the discipline active when the report ran, e.g. Civil."},
    {35510, u"Adds the column Active_Feature_Tables: the feature tables loaded when the report ran, e.g. Roads.xml."},
    {35511, u"Adds the column Branded_Discipline: the discipline the design file is branded with, e.g. Civil."},
    {35512, u"Adds the column Branded_Feature_Tables: the feature tables the design file is branded with, e.g. Roads.xml."},
    {35513, u"Adds the column Num_Elms_Passed: the number of elements that passed, e.g. 1520."},
    {35514, u"Adds the column Num_Elms_Failed: the number of elements that failed, e.g. 7."},
    {35515, u"Adds the column Num_Missing_Refs: the number of references whose file was not found, e.g. 0."},
    {35516, u"Adds the column Valid_File_Name: whether the file name follows the naming convention, e.g. Pass."},
    {35517, u"Adds the column Valid_Model_Name: whether the model name follows the naming convention, e.g. Pass."},
    {35518, u"Adds the column Num_Design_Models: the number of design models in the file, e.g. 1."},
    {35519, u"Adds the column Num_Sheet_Models: the number of sheet models in the file, e.g. 2."},
    {35520, u"Adds the column Correct_Border: whether the model holds a border sheet of the list, e.g. Pass."},
    {35521, u"Adds the column Nothing_Outside_Border: whether every element lies inside the border's plot shape, e.g. Fail."},
    {35523, u"Adds the column Valid_Colour_Table: whether the colour table equals one of the standard colour tables, e.g. Pass."},
    {35600, u"Adds the column Feature_Type: the kind of feature of the element, e.g. Line."},
    {35601, u"Adds the column Element_Type: the element type, e.g. Line String."},
    {35602, u"Adds the column MSLevel: the level of the element, e.g. Roads_Centreline."},
    {35604, u"Adds the column Line_Colour: the colour of the element, e.g. 3."},
    {35605, u"Adds the column Line_Weight: the line weight of the element, e.g. 2."},
    {35606, u"Adds the column Line_Style: the line style of the element, e.g. 0."},
    {35607, u"Adds the column Text_Size: the width and height of a text, e.g. 2.500 x 2.500."},
    {35608, u"Adds the column Cell_Name: the name of a cell, e.g. NORTH."},
    {35609, u"Adds the column Text_Style: the text style of a text, e.g. Notes."},
    {35610, u"Adds the column Dim_Style: the dimension style of a dimension, e.g. Metric."},
    {35611, u"Adds the column Dim_Scale: the scale of a dimension, e.g. 1.000000."},
    {35612, u"Adds the column Text_Height: the height of a text, e.g. 2.500."},
    {35613, u"Adds the column Text_Font: the font of a text, e.g. Arial."},
    {35614, u"Adds the column Symbology: the symbology of the element in brief, e.g. Lv=Roads Co=3 Wt=2 St=0."},
    {35615, u"Adds the column Full_Description: every property of the element, e.g. Line, Level Roads, Colour 3, Weight 2."},
    {35616, u"Adds the column Brief_Description: the properties of the element not shown in their own columns, e.g. Weight 2."},
    {35617, u"Adds the column XCoord: the X coordinate of the element's origin, e.g. 1250.000."},
    {35618, u"Adds the column YCoord: the Y coordinate of the element's origin, e.g. 830.500."},
    {35619, u"Adds the column FilePos: the position of the element in the design file, e.g. 2048."},
    {35620, u"Adds the column Element_ID: the unique id of the element, e.g. 12345."},
    {35621, u"Adds the column Components: the number of components of a cell, e.g. 4."},
    {35630, u"Adds the column Feature to the feature summary: the name of the feature, e.g. Centreline."},
    {35631, u"Adds the column Description to the feature summary: the description of the feature, e.g. Road centre line."},
    {35632, u"Adds the column Full_Name to the feature summary: the feature with its group path, e.g. Roads\\Centreline."},
    {35633, u"This toggle controls whether the column names are output to the file as a header in the first line of the output CSV or Text file. XML files always have the column names listed at the beginning of the file."},
    {36247, u"The drawing scale that is used for a design file that does not define its own, e.g. 500."},
    {36317, u"The folder the text files of the reports are written to."},
    {36318, u"The folder the CSV (Comma Separated Values) files of the reports are written to."},
    {36319, u"The folder the XML files of the reports are written to."},
    {36320, QV_REPORTOPTS_QUERY(u"design file report")},
    {36321, QV_REPORTOPTS_QUERY(u"error list report")},
    {36322, QV_REPORTOPTS_QUERY(u"error summary report")},
    {36323, QV_REPORTOPTS_QUERY(u"feature summary report")},
    {36324, QV_REPORTOPTS_QUERY(u"watermark report")},
    {36326, QV_REPORTOPTS_QUERY(u"report information")},
    {36730, u"How far, in percent, a size may differ from the standard at the drawing scale and still match, e.g. 5."},
    {37388, u"Defines which models of a design file are added to the report: the default model, all models, or the models of one type."},
    {37389, u"Defines how to display the design file name in the report."},
    {40162, u"Groups the summaries by unique symbology: elements with the same symbology are counted in one row."},
    {40163, u"Groups the summaries by unique reporting values: elements with the same values in the shown columns are counted in one row."},
};

#undef QV_REPORTOPTS_QUERY

// Kept out of kItemHelp because list box 36935 has a hook of its own,
// reportOptsHooks_customCommands, which shows this text when the list gets the focus. A row for
// 36935 in the table would make the test's comparison of ids fail, as that set holds just the
// items answered by the generic hook.
inline constexpr WChar kCustomCommandsHelp[] =
    u"This list allows various custom checking commands to be activated and added as a report column.";

// The folder pickers of the output-folder key-ins: text, CSV, XML.
inline constexpr const WChar* kFolderTitles[3] = {u"Select Output Text File Directory", u"Select Output CSV File Directory",
                                                  u"Select Output XML File Directory"};

// Icons of a custom command's on/off cell.
inline constexpr int kIconOn = 39210, kIconOff = 39209;

}  // namespace reportOptsTexts
