// PrefPages: the table-driven setting page (see PrefPages.h).
#include "PrefPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "PrefApp.h"
#include "PrefDialogs.h"
#include "PrefTexts.h"
#include "PrefUi.h"
#include "platform/rt_number.h"

namespace {

QString q(const std::u16string& s) { return QString::fromStdU16String(s); }
std::u16string num(int n) { return pref::formatInt(u"%d", n); }

// Page layout: one column of rows from the top, the page's minimum width wide.
constexpr int kMargin = 8, kRow = 24, kLabel = 18, kButton = 30, kSpin = 18, kValueBox = 44;
constexpr int kFirstLabelId = 60000;  // ids of the static texts the tables do not number

// Yields a position that is valid in f.items, or -1 for "nothing selected". With three items "2"
// gives 2, while "3", "-1" and an empty member give -1. Text without digits counts as 0 and so
// selects the first item.
int indexOf(const PrefField& f, const std::u16string& member) {
  const int i = member.empty() ? -1 : pref::leadingInt(member);
  return i >= 0 && i < static_cast<int>(f.items.size()) ? i : -1;
}

// A label that is set wins even if it is an empty string; the string table is asked only when the
// pointer is null.
std::u16string itemText(const PrefItem& item) { return item.label ? item.label : pref::text(item.labelId); }

}  // namespace

namespace pref {

int leadingInt(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  // At most one sign is taken, and digits must follow it directly: " -12abc" gives -12, "- 5"
  // gives 0.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Clamping inside the loop keeps value * 10 far within long long however many digits follow.
    // "9999999999" therefore ends as 2147483647, and with a minus sign as -2147483647, so the cast
    // to int cannot overflow.
    if (value > 0x7fffffffLL) value = 0x7fffffffLL;
  }
  return static_cast<int>(negative ? -value : value);
}

double leadingReal(const std::u16string& text) {
  return rt::parseLeadingDouble(std::u16string_view(text));
}

// Needs no conversion functions: LoadFromStore already turns the GetVariableBool answer into "1"
// or "0", which is the member form of a check box.
const PrefCodec kBoolCodec{nullptr, nullptr, true};
const PrefCodec kTextCodec{};
// The only codec here that looks at the current member. A stored "2 " becomes "2", an empty value
// leaves the selection alone, and the number is not checked against the list until indexOf does so
// for display. On saving the member goes out unchanged, "-1" included.
const PrefCodec kIndexCodec{
    [](const std::u16string& s, const std::u16string& cur) { return s.empty() ? cur : formatInt(u"%d", leadingInt(s)); },
    nullptr};
// The member is a button position while the store holds a flag, so 0 and 1 swap places. Stored "1"
// loads as position "0" and is written as "1" again; an empty or other value such as "7" loads as
// "2" and is written as "-1".
const PrefCodec kThreeWayCodec{
    [](const std::u16string& s, const std::u16string&) -> std::u16string {
      if (s.empty()) return u"2";
      const int v = leadingInt(s);
      return v == 1 ? u"0" : v == 0 ? u"1" : u"2";
    },
    [](const std::u16string& m) -> std::u16string { return m == u"0" ? u"1" : m == u"1" ? u"0" : u"-1"; }};
// Positions and stored numbers agree here except for the third option. An empty value parses as 0
// and selects the first option, unlike kThreeWayCodec, where empty selects the third. A stored "5"
// loads as "2" and goes back as "-1".
const PrefCodec kRefHandlingCodec{
    [](const std::u16string& s, const std::u16string&) -> std::u16string {
      const int v = leadingInt(s);
      return v == 0 ? u"0" : v == 1 ? u"1" : u"2";
    },
    [](const std::u16string& m) -> std::u16string { return m == u"0" ? u"0" : m == u"1" ? u"1" : u"-1"; }};
// Loading works as for a check box, with "0" or "1" used as the button position. The save function
// is needed because a radio group with no button checked has the member "-1", which must be
// written as "0".
const PrefCodec kBoolIndexCodec{nullptr, [](const std::u16string& m) -> std::u16string { return m == u"1" ? u"1" : u"0"; },
                                true};
// The comparison is on the exact text, so an empty value and "00" both load as checked.
const PrefCodec kNotZeroCodec{[](const std::u16string& s, const std::u16string&) -> std::u16string { return s == u"0" ? u"0" : u"1"; },
                              nullptr};
const PrefCodec kWeightCodec{[](const std::u16string& s, const std::u16string&) -> std::u16string { return s.empty() ? u"0" : s; },
                             nullptr};

// The start state is unchecked whatever neverOpened says. The two serve different paths: start
// fills the member of a page that is shown, neverOpened goes straight to the store for a page
// without a window.
PrefField check(int id, const char16_t* label, const char16_t* variable, unsigned help, const char16_t* heading,
                const char16_t* neverOpened) {
  PrefField f;
  f.kind = FieldKind::Check, f.id = id, f.label = label, f.variable = variable, f.type = VARTYPE_BOOL;
  f.neverOpened = neverOpened, f.start = u"0", f.help = help, f.heading = heading, f.codec = kBoolCodec;
  return f;
}

// Also the base of the builders below, which call it and then override kind, codec or start. The
// member starts empty even when neverOpened is not, so a default that should be visible before
// loading has to be given with Start().
PrefField edit(int id, const char16_t* label, const char16_t* variable, int type, unsigned help, const char16_t* heading,
               const char16_t* neverOpened) {
  PrefField f;
  f.kind = FieldKind::Edit, f.id = id, f.label = label, f.variable = variable, f.type = type;
  f.neverOpened = neverOpened, f.start = u"", f.help = help, f.heading = heading, f.codec = kTextCodec;
  return f;
}

// Without a variable, load and save both pass the field by, and UpdateData does not touch a Label,
// so its member keeps the empty start text unless page code changes it.
PrefField text(int id, const char16_t* label, unsigned help, const char16_t* heading) {
  PrefField f = edit(id, label, nullptr, VARTYPE_STRING, help, heading);
  f.kind = FieldKind::Label;
  return f;
}

// The count covers table entries, not visible rows. A nested group counts as one entry and its own
// fields count as well, so an outer group holding a group of two fields needs at least 3.
PrefField group(int id, const char16_t* label, int fields) {
  PrefField f = edit(id, label, nullptr, VARTYPE_STRING, 0, nullptr);
  f.kind = FieldKind::Group, f.enclosed = fields;
  return f;
}

PrefField button(int id, const char16_t* label) {
  PrefField f = edit(id, label, nullptr, VARTYPE_STRING, 0, nullptr);
  f.kind = FieldKind::Button;
  return f;
}

// start is in member form, a position, while neverOpened is in stored form. The two can differ for
// the same choice: with kThreeWayCodec the third option is start "2" but neverOpened "-1".
PrefField combo(int id, const char16_t* label, const char16_t* variable, std::vector<PrefItem> items, PrefCodec codec,
                unsigned help, const char16_t* heading, const char16_t* neverOpened, const char16_t* start) {
  PrefField f = edit(id, label, variable, VARTYPE_INTEGER, help, heading, neverOpened);
  f.kind = FieldKind::Combo, f.items = std::move(items), f.codec = codec, f.start = start;
  return f;
}

// id becomes the group box and is the key for Member() and Field(). The buttons are created from
// the ids in items, so those must be set and distinct for reading the selection back.
PrefField radio(int id, const char16_t* label, const char16_t* variable, std::vector<PrefItem> items, PrefCodec codec,
                unsigned help, const char16_t* heading, const char16_t* neverOpened, const char16_t* start) {
  PrefField f = combo(id, label, variable, std::move(items), codec, help, heading, neverOpened, start);
  f.kind = FieldKind::Radio;
  return f;
}

// The result points into the list that pageSpecs() returns and is not owned by the caller. It is
// null for an unknown name, which callers have to check.
const PrefPageSpec* pageSpec(const char* className) {
  for (const PrefPageSpec& spec : pageSpecs())
    if (std::string(spec.className) == className) return &spec;
  return nullptr;
}

const std::u16string& pageHelpText(unsigned id) {
  // Built once, at the first call, and never changed afterwards, so the returned references stay
  // valid.
  static const std::unordered_map<unsigned, std::u16string> texts = [] {
    std::unordered_map<unsigned, std::u16string> t;
    auto add = [&](unsigned help, const char16_t* heading, const char16_t* variable, const char16_t* label) {
      // An entry needs both an id and a heading; fields that leave out either one contribute no
      // text.
      if (!help || !heading) return;
      std::u16string text;
      if (variable) text += std::u16string(u"<T>") + variable;
      text += std::u16string(u"<H>") + heading;
      if (label) text += std::u16string(u"<D>") + label + u".";
      // emplace does not overwrite, so when several controls share a help id the first one in
      // table order supplies the text.
      t.emplace(help, text);
    };
    for (const PrefPageSpec& spec : pageSpecs())
      for (const PrefField& f : spec.fields) {
        // A field without a label uses its heading as the description too. Variable V, heading H
        // and label L give "<T>V<H>H<D>L.".
        add(f.help, f.heading, f.variable, f.label ? f.label : f.heading);
        add(f.commentHelp, f.commentHeading, f.variable, f.label ? f.label : f.commentHeading);
        add(f.buttonHelp, f.buttonHeading, f.variable, f.buttonHeading);
        for (const PrefItem& item : f.items)
          add(item.help, item.heading, f.variable, item.label ? item.label : item.heading);
      }
    return t;
  }();
  static const std::u16string empty;
  const auto it = texts.find(id);
  return it == texts.end() ? empty : it->second;
}

// The order is that of the page table and then of each field table; a page's saveOrder plays no
// part here. A variable shared by several fields keeps its first place.
std::vector<std::u16string> writtenVariables() {
  std::vector<std::u16string> names;
  for (const PrefPageRow& row : prefPageTable())
    if (const PrefPageSpec* spec = pageSpec(row.className))
      for (const PrefField& f : spec->fields)
        if (f.variable && !f.neverWritten && std::find(names.begin(), names.end(), f.variable) == names.end())
          names.push_back(f.variable);
  return names;
}

}  // namespace pref

// --- CTablePage ------------------------------------------------------------------------------

CTablePage::CTablePage(const PrefPageRow& row, const PrefPageSpec& spec, CPreferencesWizard* pWizard)
    : CWizardPage(row.index, QSize(row.minWidth, row.minHeight), row.dialogId, pWizard),
      m_spec(spec),
      m_minSize(row.minWidth, row.minHeight) {
  // m_members runs parallel to m_spec.fields, and the loops below rely on equal indexes, so
  // neither may be resized or reordered on its own. Each field needs a non-null start or
  // neverOpened, because a string is built from it.
  for (const PrefField& f : m_spec.fields) m_members.push_back(f.start ? f.start : f.neverOpened);
  // A call from a constructor reaches this class's RegisterAnchors, not an override in a derived
  // page.
  RegisterAnchors();
}

const PrefField* CTablePage::Field(int id) const {
  for (const PrefField& f : m_spec.fields)
    if (f.id == id) return &f;
  return nullptr;
}

// The reference is to the live member, so assigning to it changes what the next save writes or the
// next UpdateData(false) shows.
std::u16string& CTablePage::Member(int id) {
  for (size_t i = 0; i < m_spec.fields.size(); ++i)
    if (m_spec.fields[i].id == id) return m_members[i];
  // An unknown id gets a shared scratch string. It is emptied at every such call, so anything
  // written to it is lost and two such references name the same string.
  static std::u16string none;
  none.clear();
  return none;
}

void CTablePage::RegisterAnchors() {
  for (const PrefField& f : m_spec.fields) {
    // These kinds hold their width even though stretch defaults to true. Labels and push buttons
    // are not exempt and need Fixed() to keep theirs.
    const bool stretch = f.stretch && f.kind != FieldKind::Check && f.kind != FieldKind::Radio && f.kind != FieldKind::Date;
    if (f.labelId) AddAnchor(f.labelId, ANCHOR_LEFT | ANCHOR_TOP);
    // The group box and its buttons are anchored one by one, and the rest of the loop body, meant
    // for edit boxes, lists and sliders, is skipped.
    if (f.kind == FieldKind::Radio) {
      AddAnchor(f.id, ANCHOR_LEFT | ANCHOR_TOP);
      for (const PrefItem& item : f.items) AddAnchor(item.id, ANCHOR_LEFT | ANCHOR_TOP);
      continue;
    }
    AddAnchor(f.id, stretch ? ANCHOR_STRETCH_WIDTH | ANCHOR_TOP : ANCHOR_LEFT | ANCHOR_TOP);
    if (f.spinId) AddAnchor(f.spinId, ANCHOR_LEFT | ANCHOR_TOP);
    if (f.buttonId) AddAnchor(f.buttonId, ANCHOR_RIGHT | ANCHOR_TOP);
    if (f.valueBoxId) AddAnchor(f.valueBoxId, ANCHOR_RIGHT | ANCHOR_TOP);
  }
}

void CTablePage::RegisterToolTips() {
  for (const PrefField& f : m_spec.fields) {
    // For a radio group with a comment control the help goes to that control instead of the group
    // box; the buttons get their own texts from items below.
    if (f.help) AddTool(f.kind == FieldKind::Radio && f.commentId ? f.commentId : f.id, f.help);
    if (f.commentHelp && f.commentId) AddTool(f.commentId, f.commentHelp);
    if (f.buttonHelp) AddTool(f.buttonId, f.buttonHelp);
    if (f.spinId && f.help) AddTool(f.spinId, f.help);
    for (const PrefItem& item : f.items)
      if (item.help && item.id) AddTool(item.id, item.help);
  }
}

void CTablePage::BuildControls() {
  const int W = m_minSize.width() - 2 * kMargin;
  int y = kMargin, nextLabel = kFirstLabelId;
  // Texts keep their place and are as wide as they need, at least the page's column.
  auto wide = [&](QWidget* w) {
    // The font has to be set before sizeHint is asked, otherwise the width would be measured for a
    // different font and long texts could be cut.
    if (const QFont* font = theApp().GetDialogFont()) w->setFont(*font);
    return std::max(W, w->sizeHint().width() + 4);
  };
  // A null text takes no vertical space. Labels without an id are numbered from kFirstLabelId
  // upwards, so ids in the tables must stay out of that range.
  auto label = [&](int id, const char16_t* text) {
    if (!text) return;
    auto* l = new QLabel(q(text));
    AddControl(id ? id : nextLabel++, l, QRect(kMargin, y, wide(l), kLabel));
    y += kLabel;
  };
  // The open group boxes: each drawn once the fields it encloses are placed.
  struct OpenGroup {
    const PrefField* field;
    int top, remaining;
  };
  std::vector<OpenGroup> groups;
  // Closes from the innermost group outwards, so several groups can end at the same field.
  // Example: a group of two check boxes opened at y = 8 puts them at 26 and 50; y is then 74, the
  // box is 68 high and the next row starts at 82.
  auto closeGroups = [&] {
    while (!groups.empty() && groups.back().remaining == 0) {
      const OpenGroup g = groups.back();
      groups.pop_back();
      // After the pop, size() is the number of groups still open around this one, so each nesting
      // level is drawn 4 pixels further in on both sides.
      const int inset = 4 * static_cast<int>(groups.size());
      auto* box = AddControl(g.field->id, new QGroupBox(q(g.field->label ? g.field->label : u"")),
                             QRect(kMargin - 4 + inset, g.top, W + 8 - 2 * inset, y - g.top + 2));
      // A box is created after the controls it surrounds and would cover them if it stayed on top.
      // Outer groups close later and so end up beneath inner ones.
      box->lower();
      y += 8;
    }
  };
  for (const PrefField& f : m_spec.fields) {
    // Counted before a new group is pushed: a group title uses up one entry of the groups around
    // it but none of its own.
    for (OpenGroup& g : groups) --g.remaining;
    if (f.kind == FieldKind::Group) {
      groups.push_back({&f, y, f.enclosed});
      y += 18;
      closeGroups();
      continue;
    }
    switch (f.kind) {
      case FieldKind::Group:
        break;
      case FieldKind::Check: {
        auto* box = new QCheckBox(q(f.label));
        AddControl(f.id, box, QRect(kMargin, y, wide(box), 20));
        // f refers to an element of m_spec.fields, not to a loop copy, so these handlers stay
        // valid as long as the spec lives and its vector is not changed. The m_loading test keeps
        // UpdateData(false) from being taken for user input.
        connect(box, &QCheckBox::toggled, this, [this, &f] { if (!m_loading) OnFieldChanged(f); });
        y += kRow;
        break;
      }
      case FieldKind::Edit: {
        label(f.labelId, f.label);
        // Room kept free at the right end: 34 for the button, 18 for the spin, 52 for both, with
        // the spin to the left of the button.
        const int right = (f.buttonId ? kButton + 4 : 0) + (f.spinId ? kSpin : 0);
        auto* box = AddControl(f.id, new QLineEdit, QRect(kMargin, y, W - right, 22));
        box->setReadOnly(f.readOnly);
        if (f.digitsOnly) box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
        connect(box, &QLineEdit::textChanged, this, [this, &f](const QString& text) {
          if (f.spinId)
            if (auto* spin = qobject_cast<QSpinBox*>(GetDlgItem(f.spinId))) {
              // Without the blocker the spin would write its own value back while the user types:
              // with a range of 1 to 10, "50" would turn into "10" at once. The typed text stays
              // as it is, and only the spin is limited.
              const QSignalBlocker block(spin);
              spin->setValue(pref::leadingInt(text.toStdU16String()));
            }
          // Tested after the spin update, so a value shown by a load still moves the spin but does
          // not mark the page changed.
          if (!m_loading) OnFieldChanged(f);
        });
        if (f.spinId) {
          // The spin writes plain whole numbers into its edit box, without thousands separators.
          auto* spin = AddControl(f.spinId, new QSpinBox, QRect(kMargin + W - right, y, kSpin, 22));
          spin->setRange(f.spinMin, f.spinMax);
          spin->setWrapping(f.spinWrap);
          spin->setAccelerated(true);
          spin->setGroupSeparatorShown(false);
          spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
          // The spin reports nothing itself. Setting the text fires textChanged above, which calls
          // OnFieldChanged once.
          connect(spin, &QSpinBox::valueChanged, this, [this, box](int v) {
            if (!m_loading) box->setText(QString::number(v));
          });
        }
        if (f.buttonId) {
          auto* button = AddControl(f.buttonId, new QPushButton(QStringLiteral("...")), QRect(kMargin + W - kButton, y, kButton, 22));
          connect(button, &QPushButton::clicked, this, [this, &f] { OnBrowse(f); });
        }
        y += 28;
        break;
      }
      case FieldKind::Combo: {
        label(f.labelId, f.label);
        auto* box = AddControl(f.id, new QComboBox, QRect(kMargin, y, W, 22));
        // Filled before the signal is connected, because the first addItem makes position 0
        // current and would otherwise look like a choice by the user.
        for (const PrefItem& item : f.items) box->addItem(q(itemText(item)));
        connect(box, &QComboBox::currentIndexChanged, this, [this, &f] { if (!m_loading) OnFieldChanged(f); });
        y += 28;
        break;
      }
      case FieldKind::Radio: {
        const int top = y;
        // 20 for title and border plus 22 per button: three buttons give 86, and the next row
        // starts 6 below that.
        const int height = 20 + 22 * static_cast<int>(f.items.size());
        int groupWidth = W;
        for (const PrefItem& item : f.items) {
          // A temporary button, never shown, that measures the text. The group box is created
          // before its buttons and must already be wide enough for the longest one.
          QRadioButton probe(q(itemText(item)));
          groupWidth = std::max(groupWidth, wide(&probe) + 20);
        }
        auto* group = AddControl(f.id, new QGroupBox(q(f.label ? f.label : u"")), QRect(kMargin, top, groupWidth, height));
        group->lower();
        y += 18;
        for (const PrefItem& item : f.items) {
          auto* button = AddControl(item.id, new QRadioButton(q(itemText(item))), QRect(kMargin + 8, y, groupWidth - 16, 20));
          // Qt's automatic exclusion works across all radio buttons of one parent, so separate
          // groups could clear each other. It also refuses to uncheck the last button, which
          // UpdateData must do for "-1". The click handler keeps the group exclusive instead.
          button->setAutoExclusive(false);
          // clicked is sent for user actions but not for setChecked, so UpdateData can set the
          // buttons without starting this handler.
          connect(button, &QRadioButton::clicked, this, [this, &f, button] {
            for (const PrefItem& other : f.items)
              if (auto* b = qobject_cast<QRadioButton*>(GetDlgItem(other.id)); b && b != button) b->setChecked(false);
            // A button that is not auto-exclusive toggles off when clicked a second time; this
            // keeps the chosen one checked.
            button->setChecked(true);
            if (!m_loading) OnFieldChanged(f);
          });
          y += 22;
        }
        y = top + height + 6;
        break;
      }
      case FieldKind::Slider: {
        AddControl(f.labelId ? f.labelId : nextLabel++, new QLabel(q(f.label)), QRect(kMargin, y + 2, 110, kLabel));
        auto* slider = AddControl(f.id, new QSlider(Qt::Horizontal), QRect(kMargin + 114, y, W - 114 - kValueBox - 6, 22));
        slider->setRange(0, 20);
        auto* value = AddControl(f.valueBoxId, new QLineEdit, QRect(kMargin + W - kValueBox, y, kValueBox, 22));
        value->setReadOnly(true);
        // Takes its own path instead of OnFieldChanged: the member is set directly, the value box
        // is made to match, and OnValueChanged is called. Returning early during a load matters,
        // because a stored value outside 0 to 20 would otherwise be replaced by the slider's
        // limit.
        connect(slider, &QSlider::valueChanged, this, [this, &f, value](int v) {
          if (m_loading) return;
          Member(f.id) = num(v);
          const QSignalBlocker block(value);
          value->setText(QString::number(v));
          OnValueChanged();
        });
        y += 28;
        break;
      }
      case FieldKind::Label:
        AddControl(f.id, new QLabel(q(f.label)), QRect(kMargin, y, W, kLabel));
        y += kRow;
        break;
      case FieldKind::Button: {
        auto* button = AddControl(f.id, new QPushButton(q(f.label)), QRect(kMargin, y, 80, 24));
        connect(button, &QPushButton::clicked, this, [this, &f] { OnButton(f.id); });
        y += 30;
        break;
      }
      case FieldKind::Date: {
        auto* date = AddControl(f.id, new QDateEdit, QRect(kMargin + W - 120, y, 120, 22));
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
        date->setMinimumDate(QDate(1970, 1, 1));
        connect(date, &QDateEdit::dateChanged, this, [this, &f] { if (!m_loading) OnFieldChanged(f); });
        y += 28;
        break;
      }
    }
    // Applies to the main control only, not to its label, spin or browse button. A hidden field
    // still takes up its row and is still loaded and saved.
    if (QWidget* w = GetDlgItem(f.id)) {
      if (f.disabled) w->setEnabled(false);
      if (f.hidden) w->hide();
    }
    closeGroups();
  }
  for (OpenGroup& g : groups) g.remaining = 0;  // a table whose last group encloses too many
  closeGroups();
  // A table longer than the page's minimum height scrolls.
  if (y + kMargin > m_minSize.height()) m_scroller.SetDisplaySize(m_minSize.width(), y + kMargin);
}

void CTablePage::UpdateData(bool bSave) {
  if (!HasWindow()) return;
  // The old value is restored at the end instead of false, so a call made while a load is in
  // progress does not lift the guard too early.
  const bool wasLoading = m_loading;
  if (!bSave) m_loading = true;  // showing members is no change of the user's
  for (size_t i = 0; i < m_spec.fields.size(); ++i) {
    const PrefField& f = m_spec.fields[i];
    std::u16string& m = m_members[i];
    QWidget* w = GetDlgItem(f.id);
    if (!w) continue;
    switch (f.kind) {
      case FieldKind::Check: {
        auto* box = static_cast<QCheckBox*>(w);
        if (bSave) m = box->isChecked() ? u"1" : u"0";
        else box->setChecked(m == u"1");
        break;
      }
      case FieldKind::Edit: {
        // Equal text is left alone when showing, since setText would move the cursor to the end of
        // the box.
        auto* box = static_cast<QLineEdit*>(w);
        if (bSave) {
          m = box->text().toStdU16String();
        } else if (box->text().toStdU16String() != m) {
          box->setText(q(m));
        }
        break;
      }
      case FieldKind::Combo: {
        auto* box = static_cast<QComboBox*>(w);
        // An empty selection has the index -1, which is stored as "-1"; indexOf turns that back
        // into no selection.
        if (bSave) m = num(box->currentIndex());
        else box->setCurrentIndex(indexOf(f, m));
        break;
      }
      case FieldKind::Radio: {
        if (bSave) {
          // Stays -1 when no button is checked, so "nothing chosen" survives a round trip through
          // the member.
          int selected = -1;
          for (size_t k = 0; k < f.items.size(); ++k)
            if (auto* b = qobject_cast<QRadioButton*>(GetDlgItem(f.items[k].id)); b && b->isChecked()) selected = static_cast<int>(k);
          m = num(selected);
        } else {
          const int selected = indexOf(f, m);
          for (size_t k = 0; k < f.items.size(); ++k)
            if (auto* b = qobject_cast<QRadioButton*>(GetDlgItem(f.items[k].id))) b->setChecked(static_cast<int>(k) == selected);
        }
        break;
      }
      case FieldKind::Slider: {
        // The value box is the member; the slider only shows it, kept within its range.
        auto* value = qobject_cast<QLineEdit*>(GetDlgItem(f.valueBoxId));
        if (bSave) {
          if (value) m = value->text().toStdU16String();
        } else {
          if (value) value->setText(q(m));
          // With the member "35" the value box shows 35 and the slider stands at 20. A save reads
          // the box, so 35 is kept until the user moves the slider.
          static_cast<QSlider*>(w)->setValue(std::clamp(pref::leadingInt(m), 0, 20));
        }
        break;
      }
      case FieldKind::Label:
      case FieldKind::Button:
      case FieldKind::Group:
        break;
      case FieldKind::Date: {
        auto* date = static_cast<QDateEdit*>(w);
        // The member is day, month, year without leading zeros: 5 March 2021 is "5,3,2021". The
        // parts are handed to QDate in reverse, and a text without exactly three parts leaves the
        // shown date as it was.
        if (bSave) m = date->date().toString(QStringLiteral("d,M,yyyy")).toStdU16String();
        else {
          const QStringList parts = q(m).split(QLatin1Char(','));
          if (parts.size() == 3) date->setDate(QDate(parts[2].toInt(), parts[1].toInt(), parts[0].toInt()));
        }
        break;
      }
    }
  }
  m_loading = wasLoading;
}

bool CTablePage::CreatePage(QWidget* pParent, const QRect* pRect) {
  CWizardPage::CreatePage(pParent, pRect);
  if (pRect) UpdateControls();
  return true;
}

bool CTablePage::LoadFromStore(int nStore) {
  CPreferencesWizard* w = GetWizard();
  if (!w) return true;
  // A variable that is missing keeps what the control shows: its construction value at first.
  UpdateData(m_shown);
  // Still false at the first load, so the call above shows the start values; later it reads the
  // controls into the members. That way kIndexCodec receives the user's present selection as its
  // current value.
  m_shown = true;
  for (size_t i = 0; i < m_spec.fields.size(); ++i) {
    const PrefField& f = m_spec.fields[i];
    if (!f.variable) continue;
    std::u16string stored;
    if (f.codec.readBool) {
      stored = w->GetVariableBool(f.variable, nStore) ? u"1" : u"0";
    } else {
      stored = w->GetVariable(f.variable, nStore);
      // The older variable is tried only on this path; a field whose codec has readBool set does
      // not use its fallback.
      if (stored.empty() && f.fallback) stored = w->GetVariable(f.fallback, nStore);
    }
    m_members[i] = f.codec.load ? f.codec.load(stored, m_members[i]) : stored;
  }
  // Runs before the members are shown, so values that a page composes or corrects here reach the
  // controls in the same load. UpdateControls comes last because it should judge the loaded state.
  AfterLoad(w, nStore);
  UpdateData(false);
  UpdateControls();
  if (m_spec.modifiedOnLoad) SetModified(true);
  return true;
}

void CTablePage::Write(CPreferencesWizard* w, const std::u16string& name, const std::u16string& value, int type, int commentId) {
  w->SetVariable(name, value, type, HasWindow() ? w->GetHelpComment(GetDlgItem(commentId)) : std::u16string(), STORE_CURRENT);
}

bool CTablePage::SaveToStore(CPreferencesWizard* pWizard) {
  CPreferencesWizard* w = pWizard ? pWizard : GetWizard();
  if (!w) return true;
  // The controls are read first, so BeforeSave works on current members and its changes are not
  // overwritten by old control contents. Without a window both steps are left out.
  if (HasWindow()) {
    UpdateData(true);
    BeforeSave();
  }
  // Ids from saveOrder come first, then the remaining fields in table order. Fields 10, 11, 12
  // with saveOrder {12} are written as 12, 10, 11. An id that matches no field is ignored, and one
  // listed twice is written twice.
  std::vector<size_t> order;
  for (int id : m_spec.saveOrder)
    for (size_t i = 0; i < m_spec.fields.size(); ++i)
      if (m_spec.fields[i].id == id) order.push_back(i);
  for (size_t i = 0; i < m_spec.fields.size(); ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  for (size_t i : order) {
    const PrefField& f = m_spec.fields[i];
    if (!f.variable || f.neverWritten) continue;
    if (!HasWindow()) {
      // Neither the members nor the codec are used here, so neverOpened must already be in stored
      // form. A value present in the current store is left alone.
      if (!w->HasVariable(f.variable, STORE_CURRENT)) w->SetVariable(f.variable, f.neverOpened, f.type, {}, STORE_CURRENT);
      continue;
    }
    const std::u16string value = f.codec.save ? f.codec.save(m_members[i]) : m_members[i];
    Write(w, f.variable, value, f.type, f.commentId ? f.commentId : f.id);
  }
  return true;
}

void CTablePage::OnBrowse(const PrefField& f) {
  std::u16string& member = Member(f.id);
  bool done = false;
  switch (f.browse) {
    case BrowseKind::None:
      return;
    case BrowseKind::MultiEntry:
      done = EditMultiEntryValue(member, f.browseFiles, f.entrySep, u'"', f.columnSep, f.columns);
      // Puts the user back in the edit box when the dialog ends without a result; FileList() turns
      // this off for its fields.
      if (!done && f.focusOnRefuse)
        if (QWidget* box = GetDlgItem(f.id)) box->setFocus();
      break;
    case BrowseKind::FileList:
      done = BrowseForFile(member, true);
      break;
    case BrowseKind::File:
      done = BrowseForFile(member, false);
      break;
    case BrowseKind::Folder:
      done = BrowseForFolder(member);
      break;
    // The members are read from the controls first, because the UpdateData(false) further down
    // shows all of them again and would otherwise undo edits not yet taken over.
    case BrowseKind::DsnFile: {
      // A data-source template is a file: the file dialog, showing DSN files.
      UpdateData(true);
      pref::FileRequest request;
      request.title = pref::text(5017);
      request.filter = u"File DSN (*.dsn)|*.dsn||";
      const std::u16string path = pref::ui().chooseFile(request);
      // A cancelled dialog leaves the field's text alone and does not mark the page changed.
      if (path.empty()) return;
      member = path;
      // Needed explicitly: UpdateData(false) sets the text under m_loading, so the edit box's
      // handler does not call OnFieldChanged.
      SetModified(true);
      UpdateData(false);
      done = true;
      break;
    }
  }
  if (done) UpdateControls();
}

// Ids without a control are passed over, so a page may list controls that do not exist at the
// moment.
void CTablePage::Enable(std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
}
