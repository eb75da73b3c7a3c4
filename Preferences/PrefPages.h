// PrefPages: the setting pages of the wizard, each driven by one table of fields.
//
// A field is one setting on a page: its control (check box, edit box with an optional "..."
// button and spin, drop-down list, radio group, slider with its value box), the variable it
// loads and saves, the value type it is written with, the value a never-opened page writes for
// a missing variable, and its help string. The same table builds the controls, registers their
// anchors and tooltips, makes the help texts (string table fallback, pref::pageHelpText),
// exchanges the controls with the members, loads, and saves in table order.
//
// A member holds the field's state as text: "1"/"0" for a check box, the text of an edit box,
// the selected position ("%d", "-1" for none) of a list or radio group, the value-box text of a
// slider. A field's codec turns a stored value into the member and the member into the value
// written. Pages whose settings depend on one another (drawing scales, reference files,
// reporting, scan period, signature cells and title blocks, users) add their rules in small
// subclasses.
//
// Design notes - saving: a page with a window writes every field that has a variable, with the
// help comment of its comment control; a page never opened writes only the variables the current
// store lacks, with the field's never-opened value and an empty comment.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PrefWizard.h"

enum class FieldKind { Check, Edit, Combo, Radio, Slider, Date, Label, Button, Group };
// MultiEntry: the multi-entry value dialog (EditMultiEntryValue); FileList: the same dialog with
// file browsing reached through BrowseForFile, whose Cancel marks the page changed too.
enum class BrowseKind { None, MultiEntry, FileList, File, Folder, DsnFile };

// A list item or radio button: its text (or a string id) and help.
struct PrefItem {
  int id = 0;
  const char16_t* label = nullptr;
  unsigned labelId = 0;  // string-table text of the item when label is null
  unsigned help = 0;
  const char16_t* heading = nullptr;
};

struct PrefCodec {
  // The member for a stored value (the field's member so far given as current).
  std::u16string (*load)(const std::u16string& stored, const std::u16string& current) = nullptr;
  // The value written for a member.
  std::u16string (*save)(const std::u16string& member) = nullptr;
  bool readBool = false;  // the stored value is read with GetVariableBool ("1" or "0")
};

struct PrefField {
  FieldKind kind = FieldKind::Check;
  int id = 0;
  const char16_t* label = nullptr;
  const char16_t* variable = nullptr;  // null: the control has no variable of its own
  int type = VARTYPE_BOOL;
  const char16_t* neverOpened = u"0";  // written for a missing variable by a page never opened
  const char16_t* start = nullptr;     // the member before anything is loaded (default neverOpened)
  unsigned help = 0;
  const char16_t* heading = nullptr;
  PrefCodec codec;
  int labelId = 0;          // the static text above an edit box, list or slider
  int commentId = 0;        // the control whose help gives the comment (default id)
  unsigned commentHelp = 0; // help string of that control when it is not one of the field's
  const char16_t* commentHeading = nullptr;
  const char16_t* fallback = nullptr;  // an older variable read when this one is empty
  // "..." button
  BrowseKind browse = BrowseKind::None;
  int buttonId = 0;
  unsigned buttonHelp = 0;
  const char16_t* buttonHeading = nullptr;
  bool browseFiles = false;
  char16_t entrySep = u';', columnSep = 0;
  int columns = 1;
  bool focusOnRefuse = true;
  // spin beside an edit box
  int spinId = 0, spinMin = 0, spinMax = 0;
  bool spinWrap = false, spinGrouped = false;
  bool readOnly = false, digitsOnly = false, disabled = false, hidden = false;
  bool neverWritten = false;  // shown as stored, never written
  bool stretch = true;  // edit boxes and lists follow the page width
  int valueBoxId = 0;   // slider: its value box
  int enclosed = 0;     // group box: the number of fields after it that stand inside it
  std::vector<PrefItem> items;

  // Builders for the tables.
  PrefField& Multi(int button, char16_t sep, unsigned bhelp = 0, const char16_t* bheading = nullptr,
                   bool files = false, char16_t colSep = 0, int cols = 1, bool focus = true) {
    browse = BrowseKind::MultiEntry;
    buttonId = button, entrySep = sep, buttonHelp = bhelp, buttonHeading = bheading;
    browseFiles = files, columnSep = colSep, columns = cols, focusOnRefuse = focus;
    return *this;
  }
  // A ";" list of files edited in the multi-entry dialog through BrowseForFile.
  PrefField& FileList(int button, unsigned bhelp, const char16_t* bheading) {
    Multi(button, u';', bhelp, bheading, true, 0, 1, false);
    browse = BrowseKind::FileList;
    return *this;
  }
  PrefField& Browse(BrowseKind kind, int button, unsigned bhelp = 0, const char16_t* bheading = nullptr) {
    browse = kind, buttonId = button, buttonHelp = bhelp, buttonHeading = bheading;
    return *this;
  }
  PrefField& Spin(int sid, int lo, int hi, bool wrap = false) {
    spinId = sid, spinMin = lo, spinMax = hi, spinWrap = wrap;
    return *this;
  }
  PrefField& Type(int t) { return type = t, *this; }
  PrefField& Label(int lid) { return labelId = lid, *this; }
  PrefField& Start(const char16_t* s) { return start = s, *this; }
  PrefField& Codec(PrefCodec c) { return codec = c, *this; }
  PrefField& Comment(int cid, unsigned h = 0, const char16_t* head = nullptr) {
    commentId = cid, commentHelp = h, commentHeading = head;
    return *this;
  }
  PrefField& ReadOnly() { return readOnly = true, *this; }
  PrefField& Digits() { return digitsOnly = true, *this; }
  PrefField& Disabled() { return disabled = true, *this; }
  PrefField& Hidden() { return hidden = true, *this; }
  PrefField& Fixed() { return stretch = false, *this; }
  PrefField& Fallback(const char16_t* older) { return fallback = older, *this; }
  PrefField& NeverWritten() { return neverWritten = true, *this; }
  PrefField& Slider(int valueBox, int lid) { return kind = FieldKind::Slider, valueBoxId = valueBox, labelId = lid, *this; }
};

struct PrefPageSpec {
  PrefPageSpec(const char* name, std::vector<PrefField> table, bool loadMarksModified = false, std::vector<int> order = {})
      : className(name), fields(std::move(table)), modifiedOnLoad(loadMarksModified), saveOrder(std::move(order)) {}
  const char* className;
  std::vector<PrefField> fields;
  bool modifiedOnLoad = false;  // every load marks the page changed
  std::vector<int> saveOrder;   // the fields' writing order when it is not the table's
};

namespace pref {
// Field builders: a check box bound to an on/off variable, an edit box, a drop-down list,
// a radio group (id: its comment control), a slider with its value box.
PrefField check(int id, const char16_t* label, const char16_t* variable, unsigned help, const char16_t* heading,
                const char16_t* neverOpened = u"0");
PrefField edit(int id, const char16_t* label, const char16_t* variable, int type, unsigned help,
               const char16_t* heading, const char16_t* neverOpened = u"");
PrefField combo(int id, const char16_t* label, const char16_t* variable, std::vector<PrefItem> items, PrefCodec codec,
                unsigned help, const char16_t* heading, const char16_t* neverOpened, const char16_t* start);
// A static text (a label or group title; a variable makes it the comment control of a value
// the page composes), and a push button handled by the page.
PrefField text(int id, const char16_t* label, unsigned help = 0, const char16_t* heading = nullptr);
PrefField button(int id, const char16_t* label);
// A group box with its title around the next `fields` fields of the table (groups may nest).
PrefField group(int id, const char16_t* label, int fields);
PrefField radio(int id, const char16_t* label, const char16_t* variable, std::vector<PrefItem> items, PrefCodec codec,
                unsigned help, const char16_t* heading, const char16_t* neverOpened, const char16_t* start);

// Codecs of the special encodings.
extern const PrefCodec kBoolCodec;       // exactly "1" checks
extern const PrefCodec kTextCodec;       // as stored
extern const PrefCodec kIndexCodec;      // a position: empty keeps it, a number outside the list: none
extern const PrefCodec kThreeWayCodec;   // Always "1" / Never "0" / User Defined "-1"
extern const PrefCodec kRefHandlingCodec;// 0 / 1 / any other "-1" (first, second, third option)
extern const PrefCodec kBoolIndexCodec;  // radio Off/On from an on/off variable
extern const PrefCodec kNotZeroCodec;    // checked unless exactly "0"
extern const PrefCodec kWeightCodec;     // empty reads "0"

// The leading decimal integer (blanks skipped, optional sign); 0 without digits.
int leadingInt(const std::u16string& text);
// The leading decimal number; 0 without one.
double leadingReal(const std::u16string& text);

// The tables of every page, by class name (one per page-table row).
const std::vector<PrefPageSpec>& pageSpecs();
const PrefPageSpec* pageSpec(const char* className);
// The help text of a page control's help string id ("<T>variable<H>heading<D>description");
// empty when no page names it.
const std::u16string& pageHelpText(unsigned id);
// Makes the page of a page-table row (the wizard's page factory of the program).
CWizardPage* makePage(const PrefPageRow& row, CPreferencesWizard* wizard);
// Every variable the pages write, in page-table order (no duplicates).
std::vector<std::u16string> writtenVariables();
}  // namespace pref

class CTablePage : public CWizardPage {
  Q_OBJECT
 public:
  CTablePage(const PrefPageRow& row, const PrefPageSpec& spec, CPreferencesWizard* pWizard);

  void RegisterAnchors() override;
  void RegisterToolTips() override;
  bool CreatePage(QWidget* pParent, const QRect* pRect) override;
  bool LoadFromStore(int nStore) override;
  bool SaveToStore(CPreferencesWizard* pWizard) override;

  // The member of a field, by control id.
  std::u16string& Member(int id);
  const PrefField* Field(int id) const;
  const PrefPageSpec& Spec() const { return m_spec; }
  void UpdateData(bool bSave) override;
  // The "..." button of a field.
  void OnBrowse(const PrefField& field);

 protected:
  void BuildControls() override;
  // Control rules of a page, after load, on changes and when shown.
  virtual void UpdateControls() {}
  // A field changed by the user.
  virtual void OnFieldChanged(const PrefField&) {
    UpdateData(true);
    UpdateControls();
    SetModified(true);
  }
  // Extra work of a page's load (after the fields) and save (before the fields).
  virtual void AfterLoad(CPreferencesWizard*, int /*nStore*/) {}
  virtual void BeforeSave() {}
  virtual void OnButton(int /*id*/) {}
  // Writes one variable (name, value, type, comment of control id).
  void Write(CPreferencesWizard* w, const std::u16string& name, const std::u16string& value, int type, int commentId);
  void Enable(std::initializer_list<int> ids, bool on);

  const PrefPageSpec& m_spec;
  QSize m_minSize;
  std::vector<std::u16string> m_members;
  bool m_loading = false;
  bool m_shown = false;  // the controls show the members (after the first load)
};
