// PrefPageRules: the pages whose settings depend on one another - their folded values and the
// rules that enable, hide and correct their controls - and the page factory (see PrefPages.h).
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <algorithm>

#include "PrefDialogs.h"
#include "PrefPages.h"
#include "PrefTexts.h"
#include "PrefUi.h"

namespace {

// Holds the behaviour that the field tables cannot express. AfterLoad overrides take stored values
// apart into the members behind the controls, UpdateControls overrides apply the dependencies
// between controls, and BeforeSave overrides fold the members back into the stored form, so
// AfterLoad and BeforeSave of a page have to change together. Members are texts keyed by control
// id, with "1" for a ticked box and a position for a list or radio group. pref::makePage picks the
// class for a page by its name, and the ids used here are those of the field tables.
std::u16string num(int n) { return pref::formatInt(u"%d", n); }
bool on(const std::u16string& member) { return member == u"1"; }

// Drawing scales: "Allow any user-defined drawing scale" has no variable of its own. It is the
// square brackets around the values list and the value "2" of the built-in-scales setting.
class CPageDrawingScales : public CTablePage {
 public:
  using CTablePage::CTablePage;

 protected:
  // A stored list [1:50,1:100] ticks 2206 and leaves 1:50,1:100 in 2201. One bracket at either end
  // is enough to tick the box.
  void AfterLoad(CPreferencesWizard*, int) override {
    Member(2206) = u"0";
    std::u16string values = pref::trim(Member(2201));
    if (!values.empty() && values.front() == u'[') {
      Member(2206) = u"1";
      // A text of nothing but opening brackets gives npos here, which erases it whole; the next
      // test therefore checks for empty again before it looks at back().
      values.erase(0, values.find_first_not_of(u'['));
    }
    if (!values.empty() && values.back() == u']') {
      Member(2206) = u"1";
      // When only closing brackets are left, npos + 1 wraps to 0 and the text is cleared.
      values.erase(values.find_last_not_of(u']') + 1);
    }
    Member(2201) = values;
    std::u16string& useDefault = Member(2205);
    if (useDefault != u"0") {
      // A stored "2" stands for both boxes: 2206 gets "1", and 2205 is brought down to the "1" its
      // check box can show.
      if (useDefault != u"1") Member(2206) = u"1";
      useDefault = u"1";
    }
  }
  void BeforeSave() override {
    const bool any = on(Member(2206));
    // The reverse of AfterLoad: 2205 off gives "0", on gives "1", and on together with 2206 gives
    // "2".
    Member(2205) = !on(Member(2205)) ? u"0" : any ? u"2" : u"1";
    if (any) Member(2201) = u"[" + Member(2201) + u"]";
  }
  void UpdateControls() override {
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(2205))) Enable({2200, 2201, 2207}, !box->isChecked());
  }
};

// Reference files: the border sheets and the plot border enable what depends on them; the allowed
// scale factor is kept between 0.75 and 1.25.
class CPageReferenceFiles : public CTablePage {
 public:
  using CTablePage::CTablePage;

 protected:
  void BuildControls() override {
    CTablePage::BuildControls();
    // The control exists only after the base class has built it, so the connection is made last.
    if (auto* scale = qobject_cast<QLineEdit*>(GetDlgItem(11019)))
      connect(scale, &QLineEdit::editingFinished, this, [this] { UpdateControls(); });
  }
  void OnFieldChanged(const PrefField& f) override {
    // The scale factor is corrected when its box loses the focus, not while it is typed.
    if (f.id == 11019) {
      // Only the typed text is taken over here. Running the rules at this point would turn the
      // first 0 of 0.8 into 0.75000.
      UpdateData(true);
      SetModified(true);
      return;
    }
    CTablePage::OnFieldChanged(f);
  }
  void UpdateControls() override {
    if (!HasWindow()) return;
    // The controls are read first, the rules then work on the members, and UpdateData(false) shows
    // the result. Without this first step the last one would write old values over what the user
    // has just entered.
    UpdateData(true);
    const bool sheets = !Member(3002).empty(), plot = !Member(3010).empty();
    std::u16string& scale = Member(11019);
    if (scale.empty()) scale = u"1.00000";
    const double factor = pref::leadingReal(scale);
    // A factor inside the range keeps the text as typed, so 1.1 stays 1.1, while 0.5 becomes
    // 0.75000 and 1.3 becomes 1.25000.
    if (factor < 0.75) scale = u"0.75000";
    if (factor > 1.25) scale = u"1.25000";
    // 9512 needs both a border sheet and a plot border, so it is cleared in either case and
    // enabled only when both are there.
    if (!sheets) Member(9506) = Member(9511) = Member(9512) = u"0";
    Enable({9506, 9511, 3006, 3007}, sheets);
    if (!plot) Member(9512) = Member(9509) = Member(9510) = u"0";
    Enable({9512}, plot && sheets);
    Enable({9509, 9510, 11019, 11018, 11020}, plot);
    UpdateData(false);
    SetModified(true);
  }
};

// Reporting: the model list and "User Definable" are one signed number; the two radio groups
// choose the report-name and report-folder patterns.
class CPageReporting : public CTablePage {
 public:
  using CTablePage::CTablePage;
  // The index is the position of the radio button in group 9367, so the order here must match the
  // field table. The position after the last pattern, 4, is "User defined".
  static constexpr const char16_t* kNames[] = {u"", u"$$USERFULLNAME$$-$$CURRENTFILE$$", u"$$USERINITIALS$$-$$CURRENTFILE$$",
                                               u"$$USERINITIALS$$-$$CURRENTMODEL$$-$$CURRENTFILE$$"};
  static constexpr const char16_t* kFolders[] = {u"", u"$(QUORVEX_CURRENT_STANDARD)", u"$(QUORVEX_CURRENT_DISCIPLINE)"};

 protected:
  template <size_t N>
  static int position(const std::u16string& text, const char16_t* const (&patterns)[N]) {
    // Empty text is button 0 (None), a known pattern gives its own index, and any other text gives
    // N, the "User defined" button: 4 for the names, 3 for the folders. The search starts at 1
    // because entry 0 is the empty pattern.
    if (text.empty()) return 0;
    const QString t = QString::fromStdU16String(text);
    for (size_t i = 1; i < N; ++i)
      if (t.compare(QString::fromUtf16(patterns[i]), Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return static_cast<int>(N);
  }
  void AfterLoad(CPreferencesWizard* w, int nStore) override {
    const int v = pref::leadingInt(w->GetVariable(u"_QUORVEX_REPORT_AUTOGETMODELS", nStore));
    Member(9392) = v >= 0 ? u"1" : u"0";
    // The sign carries "User Definable" and the size is the list position plus one: 3 gives
    // position 2 with the box ticked, -3 position 2 without it. A value of 0 selects position 5,
    // "Prompt The User".
    Member(9389) = num(v == 0 ? 5 : std::abs(v) - 1);
    Member(9367) = num(position(Member(9373), kNames));
    Member(9375) = num(position(Member(9381), kFolders));
  }
  void BeforeSave() override {
    const int p = pref::leadingInt(Member(9389));
    // One is added because position 0 could not carry a sign: it is stored as 1 or -1.
    Member(9389) = num(on(Member(9392)) ? p + 1 : -(p + 1));
  }
  void UpdateControls() override {
    if (!HasWindow()) return;
    const int name = pref::leadingInt(Member(9367)), folder = pref::leadingInt(Member(9375));
    // Positions 0 to 3 replace the text by their pattern, which for 0 is empty; at 4 the user's
    // own text stays and its box is enabled.
    if (name >= 0 && name <= 3) Member(9373) = kNames[name];
    Enable({9373}, name == 4);
    if (folder >= 0 && folder <= 2) Member(9381) = kFolders[folder];
    Enable({9381}, folder == 0 || folder == 3);
    UpdateData(false);
  }
};

// Scan period: the fixed period is one settings string of 14 numbers; an older single-date
// value is still read.
class CPageScanPeriod : public CTablePage {
 public:
  using CTablePage::CTablePage;
  static constexpr int kFixed = 9317, kSecond = 9318;

 protected:
  static std::vector<std::u16string> split(const std::u16string& text) {
    std::vector<std::u16string> parts;
    std::u16string part;
    // The added comma ends the last part, so no separate step is needed after the loop. Empty
    // parts are dropped: "1,,3" gives two parts.
    for (char16_t c : text + u",") {
      if (c != u',') {
        part += c;
      } else if (!part.empty()) {
        parts.push_back(part);
        part.clear();
      }
    }
    return parts;
  }
  struct Dmy {
    int d, m, y;
  };
  static Dmy dmy(const std::u16string& member) {
    const std::vector<std::u16string> p = split(member);
    // Text that does not have exactly three parts reads as 1 January 1970.
    return p.size() == 3 ? Dmy{pref::leadingInt(p[0]), pref::leadingInt(p[1]), pref::leadingInt(p[2])} : Dmy{1, 1, 1970};
  }
  static std::u16string dateText(const Dmy& v) { return num(v.d) + u"," + num(v.m) + u"," + num(v.y); }
  // A date the pickers cannot show (before 1970, or no calendar date) keeps the picker's date.
  static void setDate(std::u16string& member, const Dmy& v) {
    // For 31,2,2010 the member keeps the date it had, because February has no such day.
    if (QDate(v.y, v.m, v.d).isValid() && v.y >= 1970) member = dateText(v);
  }

  // Values are laid over one another in order: the fixed start dates, then the older single-date
  // variable, then the settings string in 11052, which wins wherever it has a field.
  void AfterLoad(CPreferencesWizard* w, int nStore) override {
    Member(11038) = u"1,8,2007";
    Member(9322) = u"6,5,2016";
    const std::u16string older = w->GetVariable(u"_QUORVEX_SCANPERIOD_VALUE", nStore);
    const std::vector<std::u16string> legacy = split(older);
    if (!legacy.empty()) {
      // The first number chooses the list positions and the next three are day, month and year.
      // For "4,15,3,2012" this sets 11033 to 1 and 11032 to 0, and the first date becomes
      // 15,3,2012.
      switch (pref::leadingInt(legacy[0])) {
        case 0: Member(11033) = u"0"; break;
        case 1: Member(11033) = u"1", Member(11032) = u"0", Member(11036) = u"0", Member(11035) = u"0"; break;
        case 2: case 4: Member(11033) = u"1", Member(11032) = u"0"; break;
        case 3: Member(11033) = u"0", Member(11032) = u"0"; break;
        case 5: case 7: Member(11033) = u"0", Member(11032) = u"1"; break;
        case 6: case 8: Member(11033) = u"1", Member(11032) = u"1"; break;
        default: break;
      }
      Dmy first = dmy(Member(11038));
      if (legacy.size() > 1) first.d = pref::leadingInt(legacy[1]);
      if (legacy.size() > 2) first.m = pref::leadingInt(legacy[2]);
      if (legacy.size() > 3) first.y = pref::leadingInt(legacy[3]);
      setDate(Member(11038), first);
    }
    Member(kFixed) = older.empty() ? u"0" : u"1";
    const std::vector<std::u16string> parts = split(Member(11052));
    if (parts.empty()) {
      const QDate today = QDate::currentDate();
      // Without a settings string the second date starts as today, and what the older value has
      // set stays.
      Member(9322) = dateText({today.day(), today.month(), today.year()});
      return;
    }
    std::vector<int> v;
    for (const std::u16string& p : parts) v.push_back(pref::leadingInt(p));
    // Fields count from 1 but v from 0, so field(4) guards v[3]. A shorter string fills only the
    // fields it has.
    auto field = [&](size_t n) { return n <= v.size(); };  // field n (from 1) is there
    if (field(1)) Member(kFixed) = v[0] ? u"1" : u"0";
    if (field(2)) Member(11033) = num(v[1]);
    if (field(3)) Member(11032) = num(v[2]);
    // The dates start from the members, so parts that are absent keep their value: a string that
    // ends after day 20 turns 1,8,2007 into 20,8,2007.
    Dmy first = dmy(Member(11038)), second = dmy(Member(9322));
    if (field(4)) first.d = v[3];
    if (field(5)) first.m = v[4];
    if (field(6)) first.y = v[5];
    setDate(Member(11038), first);
    if (field(7)) Member(kSecond) = v[6] ? u"1" : u"0";
    if (field(8)) Member(11034) = num(v[7]);
    if (field(9)) Member(11036) = num(v[8]);
    if (field(10)) Member(11035) = num(v[9]);
    if (field(11)) second.d = v[10];
    if (field(12)) second.m = v[11];
    if (field(13)) second.y = v[12];
    setDate(Member(9322), second);
    if (field(14)) Member(11037) = num(v[13]);
  }
  void BeforeSave() override {
    if (!on(Member(kFixed))) {
      // An empty string is how "not fixed" is stored; AfterLoad leaves the period unfixed when the
      // older variable is empty too.
      Member(11052).clear();
      return;
    }
    // A list without a selection contributes 0.
    auto n = [&](int id) { return num(std::max(0, pref::leadingInt(Member(id)))); };
    const Dmy a = dmy(Member(11038)), b = dmy(Member(9322));
    // The order is the one AfterLoad reads by position. Each place needs a number, since split
    // drops empty parts and later fields would move up. The start values of the field table give
    // 1, 1, 0, 1, 8, 2007, 0, 2, 0, 0, 6, 5, 2016, 0.
    const std::u16string fields[14] = {u"1",        n(11033),   n(11032), num(a.d),  num(a.m),  num(a.y),  on(Member(kSecond)) ? u"1" : u"0",
                                       n(11034),    n(11036),   n(11035), num(b.d),  num(b.m),  num(b.y),  n(11037)};
    std::u16string text;
    for (const std::u16string& f : fields) text += (text.empty() ? u"" : u", ") + f;
    Member(11052) = text;
  }
  void UpdateControls() override {
    if (!HasWindow()) return;
    // The second date counts only within a fixed period, so clearing the first box hides its
    // controls even while its own box is still ticked.
    const bool fixed = on(Member(kFixed)), second = fixed && on(Member(kSecond));
    auto show = [&](int id, bool visible) {
      if (QWidget* w = GetDlgItem(id)) w->setVisible(visible);
    };
    for (int id : {kSecond, 11032, 11033, 11034}) show(id, fixed);
    show(11035, second);
    show(11036, second);
    show(11037, second && Member(11034) == u"0");
    // A date picker shows only while its event list stands at position 0; likewise 11037 needs
    // position 0 of 11034.
    show(11038, fixed && Member(11032) == u"0");
    show(9322, second && Member(11035) == u"0");
    Enable({11032, 11033, 11038}, fixed);
    Enable({11034, 11035, 11036}, second);
    Enable({9322}, fixed && second);
  }
};

// Signature cells and title blocks: the master check box enables the rest; the enter-data-field
// count box stays hidden.
class CPageRequiredCell : public CTablePage {
 public:
  CPageRequiredCell(const PrefPageRow& row, const PrefPageSpec& spec, CPreferencesWizard* w, int master, int hidden,
                    std::vector<int> dependent)
      : CTablePage(row, spec, w), m_master(master), m_hidden(hidden), m_dependent(std::move(dependent)) {}

 protected:
  void UpdateControls() override {
    if (!HasWindow()) return;
    const bool checked = on(Member(m_master));
    for (int id : m_dependent)
      if (QWidget* c = GetDlgItem(id)) c->setEnabled(checked);
    if (QWidget* c = GetDlgItem(m_hidden)) c->hide();
  }

 private:
  int m_master, m_hidden;
  std::vector<int> m_dependent;
};

// Users: "Allow user groups" enables the other controls.
class CPageUsers : public CTablePage {
 public:
  using CTablePage::CTablePage;

 protected:
  void UpdateControls() override { Enable({9397, 9398, 9399, 11000}, on(Member(9396))); }
};

// Miscellaneous: "Test" opens the regular-expression tester at the chosen level.
class CPageMisc : public CTablePage {
 public:
  using CTablePage::CTablePage;

 protected:
  void OnButton(int id) override {
    if (id != 11065) return;
    // Takes over the radio button chosen just now, so that the tester opens at the level on
    // screen.
    UpdateData(true);
    RegexTester tester(m_pWizard, pref::leadingInt(Member(11046)), u"", u"");
    pref::runModal(&tester);
  }
};

}  // namespace

// Gives null for a class without a field table. A page with rules needs a branch here under the
// exact name used in the tables; without one it becomes a plain CTablePage and its rules do not
// run.
CWizardPage* pref::makePage(const PrefPageRow& row, CPreferencesWizard* wizard) {
  const PrefPageSpec* spec = pageSpec(row.className);
  if (!spec) return nullptr;
  const std::string name = row.className;
  if (name == "CPageDrawingScales") return new CPageDrawingScales(row, *spec, wizard);
  if (name == "CPageReferenceFiles") return new CPageReferenceFiles(row, *spec, wizard);
  if (name == "CPageReporting") return new CPageReporting(row, *spec, wizard);
  if (name == "CPageScanPeriod") return new CPageScanPeriod(row, *spec, wizard);
  if (name == "CPageUsers") return new CPageUsers(row, *spec, wizard);
  if (name == "CPageMisc") return new CPageMisc(row, *spec, wizard);
  // The ids are the master box, the box that stays hidden and the controls that follow the master.
  // Labels and browse buttons have ids of their own and are listed too, so a field added to either
  // page needs its ids here.
  if (name == "CPageSignatureCell")
    return new CPageRequiredCell(row, *spec, wizard, 9494, 9496, {9495, 9509, 9501, 9502, 9499, 9497, 9500, 9498});
  if (name == "CPageTitleBlock")
    return new CPageRequiredCell(row, *spec, wizard, 9490, 9492, {9491, 9510, 9503, 9504, 9487, 9488, 9493, 9391});
  return new CTablePage(row, *spec, wizard);
}
