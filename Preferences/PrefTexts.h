// PrefTexts: the string table of the Preferences program, one row per text: captions, messages,
// page titles and the help texts of the program's own controls, keyed by the string id the
// dialogs, the help-text registry and the tests name. A help text is made of the tagged
// sections "<T>" (variable), "<H>" (heading) and "<D>" (description).
#pragma once

#include <string>

namespace pref {

struct TextRow {
  unsigned id;
  const char16_t* text;
};

inline constexpr TextRow kTexts[] = {
    // captions and messages
    {5000, u"Quorvex for MicroStation Preferences"},
    {2068, u"Cannot rename backup file while saving."},
    {5030,
     u"Error: No configuration file has been defined. Use the '...' button at the top of the "
     u"dialog window to define an output file name for the configuration file."},
    {5013, u"Category"},
    {5014, u"Open Config File"},
    {5015, u"Do you wish to abandon all changes?"},
    {5016, u"Please select a folder and press 'OK'."},
    {5017, u"Select File"},
    {5018, u"Setting Values"},
    {5019, u"This will delete %d items from the list.\nDo you want to continue?"},
    {5020, u"Text qualifier is missing.\nPlease verify the value again."},
    // page titles, in page-table order
    {2058, u"Branding"},
    {9345, u"Cell Handling"},
    {2006, u"Certifying"},
    {7011, u"Colour Table"},
    {5001, u"Conforming"},
    {8313, u"Custom Reports"},
    {5002, u"Drafting"},
    {5003, u"Drawing Scales"},
    {5004, u"Feature Tables"},
    {5008, u"File Naming"},
    {10016, u"File Paths"},
    {5006, u"Languages"},
    {9347, u"Logging"},
    {9342, u"Model Naming"},
    {8910, u"Miscellaneous"},
    {5009, u"Reference Files"},
    {5010, u"Reporting"},
    {10007, u"Scan Period"},
    {2065, u"Score Weighting"},
    {2046, u"Signature Cells"},
    {2047, u"Title Blocks"},
    {5040, u"Third Party Apps"},
    {2007, u"URLs"},
    {2037, u"Users"},
    {5011, u"Version"},
    {5012, u"Watermark Integrity"},
    {5041, u"Watermark Placement"},
    // help texts of the wizard, the multi-entry dialog and the page list
    {7000, u"<H>Preferences List<D>Displaying the list of all preferences settings."},
    {7001, u"<H>Config File Path<D>Specifies the currently loaded configuration file path."},
    {7002,
     u"<H>Open Config File<D>Sets the current configuration file to work with. Selecting an "
     u"existing file will load the settings from it. Selecting a new file will define the "
     u"location to save the existing settings to."},
    {7003, u"<H>Save<D>Saves the preferences and closes the dialog."},
    {7004, u"<H>Cancel<D>Closes the dialog without applying changes."},
    {7005,
     u"<H>Setting Values<D>The entries of the setting, one row each. Select a row to edit, "
     u"delete or move it."},
    {7006, u"<H>Value<D>Define a value for the setting."},
    {7007, u"<H>Insert<D>Adds the value as a new entry at the end of the list."},
    {7008, u"<H>Delete<D>Removes the selected entries from the list."},
    {7009, u"<H>OK<D>Applies the entries to the setting and closes the dialog."},
    {7010, u"<H>Browse<D>Chooses a file whose path becomes the value."},
    // list items of the scan-period page
    {10000, u"Before"},
    {10001, u"After"},
    {10002, u"Until"},
    {10003, u"Or"},
    {10004, u"And"},
    {10005, u"Whichever is first"},
    {10006, u"Whichever is last"},
    {11050, u"This date..."},
    {11051, u"V8 Conversion"},
    {11052, u"Today"},
    {11053, u"First Certified"},
    {11054, u"Last Certified"},
    {11055, u"First Certification Watermark Invalidated"},
    {11056, u"Last Certification Watermark Invalidated"},
    {11057, u"First Digital Signature Placed"},
    {11058, u"Last Digital Signature Placed"},
    {11059, u"First Digital Signature Invalidated"},
    {11060, u"Last Digital Signature Invalidated"},
    // the panel of a page this version does not hold yet
    {5100,
     u"The settings of this page are not available in this version of Quorvex Preferences. "
     u"Saving keeps the values the configuration file holds for them."},
};

// The save's refusals of a value the file cannot hold (the variable's name follows each).
inline constexpr const char16_t* kTextValueLineBreak =
    u"The value holds a line break, which the configuration file cannot hold. Variable: ";
inline constexpr const char16_t* kTextValueNotWhole = u"The value would not read back as it stands. Variable: ";

// The text of a string id: the table's, else the help text a setting page makes for it
// (PrefPages.h); empty for an id neither holds.
const std::u16string& text(unsigned id);
const std::u16string& pageHelpText(unsigned id);
// A wide printf format with one integer (the runtime's dialect).
std::u16string formatInt(const std::u16string& format, int value);

}  // namespace pref
