// PrefTexts: the string table of the Preferences program, one row per text: captions, messages,
// page titles and the help texts of the program's own controls, keyed by the string id the
// dialogs, the help-text registry and the tests name. A help text is made of the tagged
// sections "<T>" (variable), "<H>" (heading) and "<D>" (description).
#pragma once

#include <string>

#define PREF_TEXTS(X)                                                                                  \
  /* captions and messages */                                                                          \
  X(5000, u"Quorvex for MicroStation Preferences")                                                     \
  X(2068, u"Cannot rename backup file while saving.")                                                  \
  X(5030, u"Error: No configuration file has been defined. Use the '...' button at the top of the "   \
          u"dialog window to define an output file name for the configuration file.")                  \
  X(5013, u"Category")                                                                                 \
  X(5014, u"Open Config File")                                                                         \
  X(5015, u"Do you wish to abandon all changes?")                                                      \
  X(5016, u"Please select a folder and press 'OK'.")                                                   \
  X(5017, u"Select File")                                                                              \
  X(5018, u"Setting Values")                                                                           \
  X(5019, u"This will delete %d items from the list.\nDo you want to continue?")                       \
  X(5020, u"Text qualifier is missing.\nPlease verify the value again.")                               \
  /* page titles, in page-table order */                                                               \
  X(2058, u"Branding")                                                                                 \
  X(9345, u"Cell Handling")                                                                            \
  X(2006, u"Certifying")                                                                               \
  X(7011, u"Colour Table")                                                                             \
  X(5001, u"Conforming")                                                                               \
  X(8313, u"Custom Reports")                                                                           \
  X(5002, u"Drafting")                                                                                 \
  X(5003, u"Drawing Scales")                                                                           \
  X(5004, u"Feature Tables")                                                                           \
  X(5008, u"File Naming")                                                                              \
  X(10016, u"File Paths")                                                                              \
  X(5006, u"Languages")                                                                                \
  X(9347, u"Logging")                                                                                  \
  X(9342, u"Model Naming")                                                                             \
  X(8910, u"Miscellaneous")                                                                            \
  X(5009, u"Reference Files")                                                                          \
  X(5010, u"Reporting")                                                                                \
  X(10007, u"Scan Period")                                                                             \
  X(2065, u"Score Weighting")                                                                          \
  X(2046, u"Signature Cells")                                                                          \
  X(2047, u"Title Blocks")                                                                             \
  X(5040, u"Third Party Apps")                                                                         \
  X(2007, u"URLs")                                                                                     \
  X(2037, u"Users")                                                                                    \
  X(5011, u"Version")                                                                                  \
  X(5012, u"Watermark Integrity")                                                                      \
  X(5041, u"Watermark Placement")                                                                      \
  /* help texts of the wizard, the multi-entry dialog and the page list */                             \
  X(7000, u"<H>Preferences List<D>Displaying the list of all preferences settings.")                   \
  X(7001, u"<H>Config File Path<D>Specifies the currently loaded configuration file path.")            \
  X(7002, u"<H>Open Config File<D>Sets the current configuration file to work with. Selecting an "     \
          u"existing file will load the settings from it. Selecting a new file will define the "       \
          u"location to save the existing settings to.")                                               \
  X(7003, u"<H>Save<D>Saves the preferences and closes the dialog.")                                   \
  X(7004, u"<H>Cancel<D>Closes the dialog without applying changes.")                                  \
  X(7005, u"<H>Setting Values<D>The entries of the setting, one row each. Select a row to edit, "      \
          u"delete or move it.")                                                                       \
  X(7006, u"<H>Value<D>Define a value for the setting.")                                               \
  X(7007, u"<H>Insert<D>Adds the value as a new entry at the end of the list.")                        \
  X(7008, u"<H>Delete<D>Removes the selected entries from the list.")                                  \
  X(7009, u"<H>OK<D>Applies the entries to the setting and closes the dialog.")                        \
  X(7010, u"<H>Browse<D>Chooses a file whose path becomes the value.")                                 \
  /* list items of the scan-period page */                                                            \
  X(10000, u"Before")                                                                                  \
  X(10001, u"After")                                                                                   \
  X(10002, u"Until")                                                                                   \
  X(10003, u"Or")                                                                                      \
  X(10004, u"And")                                                                                     \
  X(10005, u"Whichever is first")                                                                      \
  X(10006, u"Whichever is last")                                                                       \
  X(11050, u"This date...")                                                                            \
  X(11051, u"V8 Conversion")                                                                           \
  X(11052, u"Today")                                                                                   \
  X(11053, u"First Certified")                                                                         \
  X(11054, u"Last Certified")                                                                          \
  X(11055, u"First Certification Watermark Invalidated")                                               \
  X(11056, u"Last Certification Watermark Invalidated")                                                \
  X(11057, u"First Digital Signature Placed")                                                          \
  X(11058, u"Last Digital Signature Placed")                                                           \
  X(11059, u"First Digital Signature Invalidated")                                                     \
  X(11060, u"Last Digital Signature Invalidated")                                                      \
  /* the panel of a page this version does not hold yet */                                             \
  X(5100, u"The settings of this page are not available in this version of Quorvex Preferences. "      \
          u"Saving keeps the values the configuration file holds for them.")

namespace pref {

// The text of a string id: the table's, else the help text a setting page makes for it
// (PrefPages.h); empty for an id neither holds.
const std::u16string& text(unsigned id);
const std::u16string& pageHelpText(unsigned id);
// A wide printf format with one integer (the runtime's dialect).
std::u16string formatInt(const std::u16string& format, int value);

}  // namespace pref
