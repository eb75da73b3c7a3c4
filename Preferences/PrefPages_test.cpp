// Tests of the setting pages over real widgets (offscreen): per page a table of stored values,
// what the controls show, what the user does and what the save writes; the never-opened rule;
// the "..." buttons; the screenshots of every page and their contact sheet; the variables the
// pages write against the variables the plug-in reads.
#include <gtest/gtest.h>

#include <QGroupBox>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/wait.h>

#include "PrefDialogs.h"
#include "PrefListCtrl.h"
#include "PrefPages.h"
#include "PrefTestSupport.h"
#include "PrefTexts.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "platform/win/win_launch.h"

using namespace preftest;

namespace {

// One expected reading of a control. It is compared as text with what shown() returns before the
// case's action runs, so check boxes, lists and radio groups are all given as strings. A radio
// group is named by one id and its value is the position of the chosen button.
struct Shown {
  int id;
  std::u16string value;  // check "1"/"0", text, list or radio position ("-1": none)
};
// One variable expected in the current store after the page is saved. The type is checked beside
// the value because it decides the quoting in the file: "12" stored as a string is written in
// quotes, while "1:100" stored as an integer is written bare.
struct Saved {
  std::u16string name, value;
  int type;
};
// One row of a page's table, worked through by run() in the order of the fields: load cfg, compare
// shown, call act, save, compare saved and untouched. Rows share nothing, since each gets its own
// wizard. An empty list checks nothing.
struct PageCase {
  const char* page;
  std::string cfg;  // the current file
  std::vector<Shown> shown;
  // May be null. It runs after the shown values are compared and before the save, so it can both
  // operate controls and assert their state, such as which ones are enabled.
  std::function<void(CTablePage*)> act;
  std::vector<Saved> saved;
  // The default lets rows leave this field out. A name listed here must stay absent if it was
  // absent before the save, and keep its value if it was present.
  std::vector<std::u16string> untouched = {};  // variables the save leaves as read
};

// Fixture that owns one wizard at a time and hands it to the shared application object. A test
// calls start() first, reaches pages by class name through page(), and either saves single pages
// into the store or calls SavePreferences for the whole file.
class Pages : public Fixture {
 protected:
  // The wizard and its pages go first, while the application state behind them still stands. The
  // page factory is set on the class and not on an object, so it is cleared here to keep it from
  // reaching the next test.
  void TearDown() override {
    wizard.reset();
    CPreferencesWizard::SetPageFactory(nullptr);
    Fixture::TearDown();
  }
  // The wizard on a current file; open: started as the program starts it (every page shown).
  void start(const std::string& cfg, bool open = true) {
    // The factory has to be in place before CreatePages, which needs it to make the pages. The
    // file is written before the wizard exists, so that the path given to the application already
    // leads to this text.
    CPreferencesWizard::SetPageFactory(pref::makePage);
    write(dir.file("admin.cfg"), cfg);
    theApp().m_cmdInfo.m_strCurrentPath = path("admin.cfg");
    wizard = std::make_unique<CPreferencesWizard>();
    // The application gets a plain pointer; the fixture's unique_ptr remains the owner.
    theApp().SetMainWindow(wizard.get());
    theApp().m_toolTips.CreateTipWindow(wizard.get());
    ASSERT_TRUE(wizard->CreatePages());
    if (open) {
      wizard->show();
      // The ASSERT macros return from the function they stand in, which is why start(), run() and
      // saveAll() return void. Processing the events afterwards delivers what showing the window
      // has queued, such as layout and focus changes.
      ASSERT_TRUE(wizard->Initialised());
      QApplication::processEvents();
    } else {
      // Without showing the window, the path, the text file and the reading of the current store
      // are done by hand here. The pages then have data in the store but no windows, the state the
      // never-opened test needs.
      wizard->m_strCurrentPath = path("admin.cfg");
      wizard->EnsureTextFile();
      ASSERT_TRUE(wizard->ReadConfigFile(STORE_CURRENT));
    }
  }
  // Two lookups: the class name gives the row in the page table, and the row's index finds the
  // wizard page. An unknown name, or a page that is no CTablePage, gives null.
  CTablePage* page(const std::string& cls) {
    for (const PrefPageRow& row : prefPageTable())
      if (cls == row.className)
        for (CWizardPage* p : wizard->Pages())
          if (p->GetPageIndex() == row.index) return dynamic_cast<CTablePage*>(p);
    return nullptr;
  }
  // UpdateData(true) copies the controls into the page's members first, so the result is what the
  // control holds now and not what was loaded. It therefore overwrites members set by code that
  // were not yet sent to the controls with UpdateData(false).
  std::u16string shown(CTablePage* p, int id) {
    p->UpdateData(true);
    return p->Member(id);
  }
  // Runs the save of every page into the store, opened or not, without going through
  // SavePreferences.
  void saveAll() {
    for (CWizardPage* p : wizard->Pages()) ASSERT_TRUE(p->SaveToStore(wizard.get()));
  }
  // Null means that the store has no such variable, which differs from a variable with an empty
  // value. The pointer leads into the wizard's own store, so it must not be used after the wizard
  // is reset.
  const ConfigVariable* var(const std::u16string& name) {
    const auto& store = wizard->Store(STORE_CURRENT);
    const auto it = store.find(name);
    return it == store.end() ? nullptr : &it->second;
  }
  // Gives null when the id is missing or the control is of another class, and the callers use the
  // result at once, so W must fit the id. QWidget fits every control and is used where only its
  // state, focus or a click matters.
  template <typename W>
  W* control(CTablePage* p, int id) {
    return qobject_cast<W*>(p->GetDlgItem(id));
  }
  // QLineEdit::setText emits textChanged but not textEdited. The pages' reactions to text, such as
  // enabling the border sheet switches, are therefore tested through textChanged.
  void setText(CTablePage* p, int id, const char* text) { control<QLineEdit>(p, id)->setText(QString::fromUtf8(text)); }

  // Runs the rows one after the other. A failed ASSERT leaves the function, so the remaining rows
  // of the table are not run; a failed EXPECT lets them go on.
  void run(const std::vector<PageCase>& cases) {
    for (const PageCase& c : cases) {
      // Several rows test the same page, so the configuration text is added to the failure message
      // to tell which row failed.
      SCOPED_TRACE(std::string(c.page) + " with\n" + c.cfg);
      start(c.cfg);
      CTablePage* p = page(c.page);
      ASSERT_NE(p, nullptr);
      // Both sides are turned into UTF-8 so that a failure prints readable text.
      for (const Shown& s : c.shown) EXPECT_EQ(rt::toUtf8(shown(p, s.id)), rt::toUtf8(s.value)) << "control " << s.id;
      if (c.act) c.act(p);
      // The copy is taken after act and just before the save, so the comparison with untouched
      // measures the save alone.
      std::map<std::u16string, ConfigVariable> before(wizard->Store(STORE_CURRENT).begin(), wizard->Store(STORE_CURRENT).end());
      // Only the page under test is saved; variables of the other pages do not get into the store
      // through this call.
      ASSERT_TRUE(p->SaveToStore(wizard.get()));
      for (const Saved& s : c.saved) {
        const ConfigVariable* v = var(s.name);
        ASSERT_NE(v, nullptr) << rt::toUtf8(s.name);
        EXPECT_EQ(rt::toUtf8(v->value), rt::toUtf8(s.value)) << rt::toUtf8(s.name);
        EXPECT_EQ(v->type, s.type) << rt::toUtf8(s.name);
      }
      for (const std::u16string& name : c.untouched) {
        const ConfigVariable* v = var(name);
        // Compares presence before and after: the save may neither add nor remove the variable.
        // Only after this is before[name] below sure to find an entry; operator[] would otherwise
        // insert an empty one.
        ASSERT_EQ(v == nullptr, before.find(name) == before.end()) << rt::toUtf8(name);
        if (v) {
          EXPECT_EQ(v->value, before[name].value) << rt::toUtf8(name);
        }
      }
      // Destroyed here and not left to the assignment in start(), which would build the next
      // wizard while the old one still exists.
      wizard.reset();
    }
  }

  // Null until start() is called; reset by run() after each row and by TearDown.
  std::unique_ptr<CPreferencesWizard> wizard;
};

// Short names for the type column of the tables. In the saved file a string is put in quotes,
// while the bool, path and integer values checked in TheSavedFileQuotesByType stand bare.
constexpr int B = VARTYPE_BOOL, S = VARTYPE_STRING, P = VARTYPE_PATH, I = VARTYPE_INTEGER, R = VARTYPE_REAL;

}  // namespace

// An opened page saves what its controls show, so with an empty file _QUORVEX_BRANDING_AUTO is
// written as 0, although the same page never opened writes 1. In the last row one box comes from
// the file, one is checked by the action, and the box left alone is saved as 0.
TEST_F(Pages, BrandingAndCellHandling) {
  run({
      {"CPageBranding", "", {{9512, u"0"}, {9515, u"0"}, {11001, u""}}, nullptr,
       {{u"_QUORVEX_BRANDING_AUTO", u"0", B}, {u"_QUORVEX_BRANDING_OVERRIDE", u"0", B},
        {u"_QUORVEX_BRANDING_CERTIFY", u"0", B}, {u"_QUORVEX_BRANDING_DISABLE_AUTOLOAD", u"0", B},
        {u"_QUORVEX_BRANDING_RENAME_TABLES", u"", S}}},
      // Only exactly "1" checks a box.
      {"CPageBranding", "_QUORVEX_BRANDING_AUTO = true\n_QUORVEX_BRANDING_CERTIFY = 1\n_QUORVEX_BRANDING_OVERRIDE = 2\n",
       {{9512, u"0"}, {9513, u"0"}, {9514, u"1"}}, nullptr,
       {{u"_QUORVEX_BRANDING_AUTO", u"0", B}, {u"_QUORVEX_BRANDING_CERTIFY", u"1", B}}},
      {"CPageCellHandling", "_QUORVEX_CELL_CACHING = 1\n", {{2007, u"1"}, {2006, u"0"}},
       [this](CTablePage* p) { control<QCheckBox>(p, 2011)->setChecked(true); },
       {{u"_QUORVEX_CELL_CACHING", u"1", B}, {u"_QUORVEX_CHECK_SHAREDCELLDEF", u"1", B},
        {u"_QUORVEX_COPY_DATA_FIELDS", u"0", B}}},
  });
}

// The third position of the certify group is saved as -1: a stored 2 selects position 2 and goes
// back as -1, and clicking 9357 gives the same. Text such as "abc" counts as 0. For the colour
// table a missing value selects position 2, while 5 is outside the group, selects nothing and is
// saved as -1.
TEST_F(Pages, CertifyingAndColourTable) {
  run({
      {"CPageCertifying", "", {{9394, u"0"}, {3302, u"0"}}, nullptr,
       {{u"_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS", u"0", I}, {u"_QUORVEX_CERTIFY_PREWATERMARK_KEYIN", u"", S}}},
      {"CPageCertifying", "_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS = 2\n", {{9394, u"2"}}, nullptr,
       {{u"_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS", u"-1", I}}},
      {"CPageCertifying", "_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS = abc\n", {{9394, u"0"}}, nullptr,
       {{u"_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS", u"0", I}}},
      {"CPageCertifying", "_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS = 1\n", {{9394, u"1"}},
       [this](CTablePage* p) { control<QRadioButton>(p, 9357)->click(); },
       {{u"_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS", u"-1", I}}},
      {"CPageColourTable", "_QUORVEX_PROMPT_COLOURTABLE_REMAP = 1\n", {{9332, u"1"}}, nullptr,
       {{u"_QUORVEX_PROMPT_COLOURTABLE_REMAP", u"1", I}, {u"_QUORVEX_COLOURTABLES", u"", P}}},
      {"CPageColourTable", "", {{9332, u"2"}}, nullptr, {{u"_QUORVEX_PROMPT_COLOURTABLE_REMAP", u"2", I}}},
      {"CPageColourTable", "_QUORVEX_PROMPT_COLOURTABLE_REMAP = 5\n", {{9332, u"-1"}}, nullptr,
       {{u"_QUORVEX_PROMPT_COLOURTABLE_REMAP", u"-1", I}}},
  });
}

// A stored 2 does not check a box here either and is replaced by 0 on save. Real values are
// handled as text: "0.5" loses its quotes on reading and is stored unchanged, and an empty box is
// stored as an empty value, not as 0.
TEST_F(Pages, ConformingAndCustomReports) {
  run({
      {"CPageConforming", "_QUORVEX_CHECK_CELLS = 2\n_QUORVEX_MAX_ERROR_UORS = \"0.5\"\n",
       {{2000, u"0"}, {2017, u"0"}, {2019, u"0.5"}}, nullptr,
       {{u"_QUORVEX_CHECK_CELLS", u"0", B}, {u"_QUORVEX_MAX_ERROR_UORS", u"0.5", R},
        {u"_QUORVEX_MIN_MU_ERRORSCALE", u"", R}, {u"_QUORVEX_CHECK_IGNORED_LEVELS", u"", S}}},
      // The spin stops at 10000; a typed value is kept as typed.
      {"CPageConforming", "_QUORVEX_MAX_ERROR_UORS = 9999\n", {},
       [this](CTablePage* p) {
         // The step starts from the text in the box: 9999 + 5 would be 10004, and the spin stops
         // at its limit of 10000 and puts that into the separate box 2019. The 20000 below goes
         // into box 2020, which has no such limit for typed text.
         control<QSpinBox>(p, 2024)->stepBy(5);
         EXPECT_EQ(control<QLineEdit>(p, 2019)->text(), QStringLiteral("10000"));
         setText(p, 2020, "20000");
       },
       {{u"_QUORVEX_MAX_ERROR_UORS", u"10000", R}, {u"_QUORVEX_MIN_MU_ERRORSCALE", u"20000", R}}},
      {"CPageCustomReports", "_QUORVEX_REPORT_CUSTOM_COMMANDS = \"Pass,qv test,0,1\"\n", {{11048, u"Pass,qv test,0,1"}},
       [this](CTablePage* p) { control<QCheckBox>(p, 11051)->setChecked(true); },
       {{u"_QUORVEX_REPORT_CUSTOM_COMMANDS_LOCKED", u"1", B}, {u"_QUORVEX_REPORT_CUSTOM_COMMANDS", u"Pass,qv test,0,1", S},
        {u"_QUORVEX_REPORT_CUSTOM_MVBA", u"", S}}},
  });
}

// The list of scales is stored with or without brackets, and the brackets carry meaning. Loading
// takes them off for the box and notes them in 2206; saving puts them back according to 2206.
TEST_F(Pages, DraftingAndDrawingScales) {
  const char* scale = "_QUORVEX_DRAWINGSCALE_VALUES";
  // Builds the file text for one row. The second variable is written only if useDefault is given,
  // so a row can test the case where it is missing from the file.
  auto values = [&](const std::string& v, const std::string& useDefault = "") {
    return std::string(scale) + " = \"" + v + "\"\n" +
           (useDefault.empty() ? "" : "_QUORVEX_DRAWINGSCALE_USE_DEFAULT = " + useDefault + "\n");
  };
  // All brackets at the ends go, and a single one is enough to set 2206: "[[1]]" shows 1, "1,2]"
  // shows 1,2 and "[" shows nothing. Blanks outside the brackets are dropped, those inside stay.
  // The saved _QUORVEX_DRAWINGSCALE_USE_DEFAULT is 0 with 2205 off, 2 with 2205 and 2206 on, and 1
  // with 2205 on and 2206 off, where the list is also saved without brackets.
  run({
      {"CPageDrafting", "_QUORVEX_DRAFT_BY_RANGES = 1\n", {{2100, u"1"}}, nullptr,
       {{u"_QUORVEX_DRAFT_BY_RANGES", u"1", B}, {u"_QUORVEX_TEXT_FORCECOLOUROVERRIDEMATCH", u"0", B}}},
      {"CPageDrawingScales", values("[1,2,5]", "1"), {{2201, u"1,2,5"}, {2206, u"1"}, {2205, u"1"}}, nullptr,
       {{u"_QUORVEX_DRAWINGSCALE_VALUES", u"[1,2,5]", S}, {u"_QUORVEX_DRAWINGSCALE_USE_DEFAULT", u"2", I}}},
      {"CPageDrawingScales", values(" [10,20] "), {{2201, u"10,20"}, {2206, u"1"}, {2205, u"0"}}, nullptr,
       {{u"_QUORVEX_DRAWINGSCALE_USE_DEFAULT", u"0", I}}},
      {"CPageDrawingScales", values("1,2]"), {{2201, u"1,2"}, {2206, u"1"}}, nullptr, {}},
      {"CPageDrawingScales", values("[[1]]"), {{2201, u"1"}}, nullptr, {}},
      {"CPageDrawingScales", values("["), {{2201, u""}, {2206, u"1"}}, nullptr, {{u"_QUORVEX_DRAWINGSCALE_VALUES", u"[]", S}}},
      {"CPageDrawingScales", values("[ 5 ]"), {{2201, u" 5 "}}, nullptr, {}},
      {"CPageDrawingScales", values("1,2", "yes"), {{2205, u"1"}, {2206, u"1"}}, nullptr,
       {{u"_QUORVEX_DRAWINGSCALE_USE_DEFAULT", u"2", I}, {u"_QUORVEX_DRAWINGSCALE_VALUES", u"[1,2]", S}}},
      {"CPageDrawingScales", values("1,2", "1") + "_QUORVEX_DRAWINGSCALE_DEFAULT_VALUE = \"1:100\"\n",
       {{2205, u"1"}, {2206, u"0"}},
       [this](CTablePage* p) { EXPECT_FALSE(control<QWidget>(p, 2201)->isEnabled()); },
       {{u"_QUORVEX_DRAWINGSCALE_USE_DEFAULT", u"1", I}, {u"_QUORVEX_DRAWINGSCALE_VALUES", u"1,2", S},
        {u"_QUORVEX_DRAWINGSCALE_DEFAULT_VALUE", u"1:100", I}}},
  });
}

// 999 is chosen because one step up reaches four digits, where a thousands separator would show:
// the result must be 1000 with nothing between the digits. The count is saved as a string, and an
// empty box stays empty instead of turning into 0 or into the 99 of the never-opened page.
TEST_F(Pages, FeatureTablesAndFileNaming) {
  run({
      {"CPageFeatureTables", "_QUORVEX_TABLE_BACKUP_MAX = 12\n", {{11024, u"12"}}, nullptr,
       {{u"_QUORVEX_TABLE_BACKUP_MAX", u"12", S}, {u"_QUORVEX_SUPPORT_ZUREZU", u"0", B}}},
      {"CPageFeatureTables", "", {{11024, u""}}, nullptr, {{u"_QUORVEX_TABLE_BACKUP_MAX", u"", S}}},
      // The spin writes plain numbers: the plug-in reads the value as an integer.
      {"CPageFeatureTables", "_QUORVEX_TABLE_BACKUP_MAX = 999\n", {},
       [this](CTablePage* p) { control<QSpinBox>(p, 11023)->stepBy(1); },
       {{u"_QUORVEX_TABLE_BACKUP_MAX", u"1000", S}}},
      {"CPageFileNamingConvention", "_QUORVEX_CONVENTION_FILENAME = \"A*\";\"B*\"\n", {{2910, u"0"}}, nullptr,
       {{u"_QUORVEX_CONVENTION_FILENAME_PROMPT", u"0", B}, {u"_QUORVEX_CONVENTION_FILENAME_HELP_FILE", u"", S}}},
  });
}

// When both names of the scripts folder are in the file, the newer one wins: /new/ is shown, not
// /old/. The older variables are listed as untouched because the save must neither update nor
// remove them.
TEST_F(Pages, FilesAndLanguages) {
  run({
      // The older template name fills only the JET box and is kept as it was; the scripts folder
      // is edited under the name the plug-in reads, the older name read once.
      {"CPageFiles", "_QUORVEX_REPORT_TEMPLATE_DSN_XLS = old.dsn\n_QUORVEX_SCRIPTS = /srv/scripts/\n",
       {{2435, u"old.dsn"}, {2441, u""}, {2412, u"/srv/scripts/"}}, nullptr,
       {{u"_QUORVEX_REPORT_TEMPLATE_JET_DSN_XLS", u"old.dsn", P}, {u"_QUORVEX_REPORT_TEMPLATE_ACE_DSN_XLS", u"", P},
        {u"_QUORVEX_SCRIPTS_DIR", u"/srv/scripts/", P}, {u"_QUORVEX_DICT_DIR", u"", P}},
       {u"_QUORVEX_REPORT_TEMPLATE_DSN_XLS", u"_QUORVEX_SCRIPTS"}},
      {"CPageFiles", "_QUORVEX_SCRIPTS_DIR = /new/\n_QUORVEX_SCRIPTS = /old/\n", {{2412, u"/new/"}}, nullptr,
       {{u"_QUORVEX_SCRIPTS_DIR", u"/new/", P}}},
      {"CPageLanguages", "_QUORVEX_MENU_NAME = Quorvex\n", {{9375, u"Quorvex"}}, nullptr,
       {{u"_QUORVEX_MENU_NAME", u"Quorvex", S}, {u"_QUORVEX_BILINGUAL_TEXT_TEMPLATE_FILE", u"", P}}},
  });
}

// An unknown number and unreadable text end differently. A debug level of 5 selects nothing and is
// saved as -1, while "x" counts as 0 and selects position 0. For the wildcard type 7 gives -1 and
// "x" gives 0, and only a missing variable gives the default 3.
TEST_F(Pages, LoggingAndMiscellaneous) {
  run({
      {"CPageLogging", "_QUORVEX_LOG_FILE_DEBUGLEVEL = 5\n_QUORVEX_REPORT_TRACKING = 1\n", {{9365, u"-1"}, {3100, u"1"}},
       nullptr,
       {{u"_QUORVEX_LOG_FILE_DEBUGLEVEL", u"-1", I}, {u"_QUORVEX_REPORT_TRACKING", u"1", B},
        {u"QUORVEX_LOG_FILE_MAXSIZE", u"", I}}},
      {"CPageLogging", "_QUORVEX_LOG_FILE_DEBUGLEVEL = x\n", {{9365, u"0"}},
       [this](CTablePage* p) {
         // Box 3100 is not available while the debug level stands at position 0.
         EXPECT_FALSE(control<QWidget>(p, 3100)->isEnabled());
         control<QSpinBox>(p, 3112)->stepBy(-1);  // wraps from 0 to the top
       },
       {{u"_QUORVEX_LOG_FILE_DEBUGLEVEL", u"0", I}, {u"QUORVEX_LOG_FILE_MAXSIZE", u"102400", I}}},
      {"CPageMisc", "_QUORVEX_WILDCARD_TYPE = 7\n_QUORVEX_AUTOLOGIN_DEFAULTVALUE = ON\n", {{11046, u"-1"}, {11070, u"0"}},
       nullptr, {{u"_QUORVEX_WILDCARD_TYPE", u"-1", I}, {u"_QUORVEX_AUTOLOGIN_DEFAULTVALUE", u"0", B}}},
      {"CPageMisc", "_QUORVEX_WILDCARD_TYPE = x\n_QUORVEX_AUTOLOGIN_DEFAULTVALUE = 1\n", {{11046, u"0"}, {11070, u"1"}},
       nullptr, {{u"_QUORVEX_WILDCARD_TYPE", u"0", I}, {u"_QUORVEX_AUTOLOGIN_DEFAULTVALUE", u"1", B}}},
      {"CPageMisc", "", {{11046, u"3"}, {11069, u"0"}}, nullptr,
       {{u"_QUORVEX_WILDCARD_TYPE", u"3", I}, {u"_QUORVEX_TOOLS_REORDERALLWINDOWS", u"0", B}}},
  });
}

// The clipping group does not store its position: positions 0, 1 and 2 stand for 1, 0 and -1, and
// a value of 5 falls to position 2, so it is saved as -1. The box 9380 differs from the boxes of
// the branding page: a stored 2 checks it and is saved as 1.
TEST_F(Pages, ModelNamingAndReferenceFiles) {
  const std::string plot = "_QUORVEX_BORDERSHEETS_PLOT_SHAPE = Border\n_QUORVEX_BORDERSHEETS = \"a.dgn\"\n";
  // Gives the file a plot shape and a border sheet, so that the scale box is in use, and varies
  // only the scale. Values are held between 0.75 and 1.25: 0.5 becomes 0.75000, 2 becomes 1.25000,
  // and "abc" counts as 0 and ends at the lower limit. Empty text gives 1.00000. A value within
  // the range, such as 1.1, keeps its spelling.
  auto scale = [&](const char* value) { return plot + "_QUORVEX_BORDERSHEETS_ERROR_SCALE = \"" + value + "\"\n"; };
  run({
      {"CPageModelNamingConvention", "_QUORVEX_CONVENTION_MODELNAME_PROMPT = 1\n", {{9340, u"1"}}, nullptr,
       {{u"_QUORVEX_CONVENTION_MODELNAME_PROMPT", u"1", B}, {u"_QUORVEX_CONVENTION_MODELNAME_HELP_FILE", u"", S}}},
      {"CPageReferenceFiles", "_QUORVEX_REPORT_REF_UNSCALE_DIMS = 2\n_QUORVEX_REPORT_USEREFCLIPPING = 5\n",
       {{9380, u"1"}, {11066, u"2"}}, nullptr,
       {{u"_QUORVEX_REPORT_REF_UNSCALE_DIMS", u"1", B}, {u"_QUORVEX_REPORT_USEREFCLIPPING", u"-1", I}}},
      {"CPageReferenceFiles", "_QUORVEX_REPORT_REF_UNSCALE_DIMS = 0\n_QUORVEX_REPORT_USEREFCLIPPING = x\n",
       {{9380, u"0"}, {11066, u"1"}}, nullptr,
       {{u"_QUORVEX_REPORT_REF_UNSCALE_DIMS", u"0", B}, {u"_QUORVEX_REPORT_USEREFCLIPPING", u"0", I}}},
      {"CPageReferenceFiles", "_QUORVEX_REPORT_USEREFCLIPPING = 1\n", {{11066, u"0"}}, nullptr,
       {{u"_QUORVEX_REPORT_USEREFCLIPPING", u"1", I}}},
      {"CPageReferenceFiles", scale("0.5"), {{11019, u"0.75000"}}, nullptr, {{u"_QUORVEX_BORDERSHEETS_ERROR_SCALE", u"0.75000", S}}},
      {"CPageReferenceFiles", scale("2"), {{11019, u"1.25000"}}, nullptr, {}},
      {"CPageReferenceFiles", scale(""), {{11019, u"1.00000"}}, nullptr, {}},
      {"CPageReferenceFiles", scale("abc"), {{11019, u"0.75000"}}, nullptr, {}},
      {"CPageReferenceFiles", scale("1.1"), {{11019, u"1.1"}}, nullptr, {{u"_QUORVEX_BORDERSHEETS_ERROR_SCALE", u"1.1", S}}},
      // Without border sheets their switches are cleared and disabled; a plot shape alone
      // enables the outside rules but not "must be defined in border sheet".
      {"CPageReferenceFiles",
       "_QUORVEX_CHECK_BORDERSHEETS = 1\n_QUORVEX_BORDERSHEETS_PLOTSHAPE_EXISTS = 1\n_QUORVEX_BORDERSHEETS_PLOT_SHAPE = P\n",
       {{9506, u"0"}, {9512, u"0"}},
       [this](CTablePage* p) {
         // The file switches the two checks on but names no border sheet, so they are off and
         // disabled after loading, while the plot shape alone keeps 9509 and 11019 available.
         EXPECT_FALSE(control<QWidget>(p, 9506)->isEnabled());
         EXPECT_FALSE(control<QWidget>(p, 3006)->isEnabled());
         EXPECT_FALSE(control<QWidget>(p, 9512)->isEnabled());
         EXPECT_TRUE(control<QWidget>(p, 9509)->isEnabled());
         EXPECT_TRUE(control<QWidget>(p, 11019)->isEnabled());
         // The page reacts while the text changes, not at the save. The switches become available
         // again but do not get their earlier check marks back, which is why
         // _QUORVEX_CHECK_BORDERSHEETS is saved as 0 although the file held 1.
         setText(p, 3002, "b.dgn");
         EXPECT_TRUE(control<QWidget>(p, 9506)->isEnabled());
         EXPECT_TRUE(control<QWidget>(p, 9512)->isEnabled());
         // With the plot shape box emptied, the scale box is disabled, whatever the border sheets
         // are.
         setText(p, 3010, "");
         EXPECT_FALSE(control<QWidget>(p, 11019)->isEnabled());
       },
       {{u"_QUORVEX_CHECK_BORDERSHEETS", u"0", B}, {u"_QUORVEX_BORDERSHEETS", u"b.dgn", S}}},
  });
}

// The number of _QUORVEX_REPORT_AUTOGETMODELS joins two controls: its size is the list position
// plus one and its sign comes from box 9392. So -3 is position 2 with the box off, and position 5
// with the box on is saved as 6, as happens for unreadable text. A 9 selects nothing and is saved
// as 0.
TEST_F(Pages, ReportingAndScanPeriod) {
  // Fourteen fields in a fixed order. The expected controls follow it: the first three fields go
  // to 9317, 11033 and 11032, the seventh to 9318, the eighth to 11034, the ninth to 11036 and the
  // tenth to 11035. In the row with "1,,0" the 15, 2 and 2010 come from the older variable and the
  // fields after them are defaults.
  const char* sample = "_QUORVEX_SCANPERIOD_SETTINGS = \"1, 1, 1, 1, 8, 2007, 1, 2, 0, 3, 6, 5, 2016, 0\"\n";
  run({
      {"CPageReporting", "_QUORVEX_REPORT_AUTOGETMODELS = -3\n", {{9389, u"2"}, {9392, u"0"}}, nullptr,
       {{u"_QUORVEX_REPORT_AUTOGETMODELS", u"-3", I}}},
      {"CPageReporting", "_QUORVEX_REPORT_AUTOGETMODELS = x\n", {{9389, u"5"}, {9392, u"1"}}, nullptr,
       {{u"_QUORVEX_REPORT_AUTOGETMODELS", u"6", I}}},
      {"CPageReporting", "_QUORVEX_REPORT_AUTOGETMODELS = 9\n", {{9389, u"-1"}}, nullptr,
       {{u"_QUORVEX_REPORT_AUTOGETMODELS", u"0", I}}},
      {"CPageReporting",
       "_QUORVEX_REPORT_NAMING = \"$$userinitials$$-$$currentfile$$\"\n_QUORVEX_REPORT_OUTPUT_DEFAULT_NAME = Plain\n",
       {{9367, u"2"}, {9373, u"$$USERINITIALS$$-$$CURRENTFILE$$"}, {9375, u"3"}, {9381, u"Plain"}},
       [this](CTablePage* p) {
         EXPECT_TRUE(control<QWidget>(p, 9381)->isEnabled());
         EXPECT_FALSE(control<QWidget>(p, 9373)->isEnabled());
         // After this choice the save writes an empty default name, yet box 9381 stays enabled.
         control<QRadioButton>(p, 9376)->click();
         EXPECT_TRUE(control<QWidget>(p, 9381)->isEnabled());
       },
       {{u"_QUORVEX_REPORT_NAMING", u"$$USERINITIALS$$-$$CURRENTFILE$$", S},
        {u"_QUORVEX_REPORT_OUTPUT_DEFAULT_NAME", u"", S}, {u"_QUORVEX_REPORT_MAXLOGGABLE", u"", I}}},
      {"CPageScanPeriod", sample,
       {{9317, u"1"}, {11033, u"1"}, {11032, u"1"}, {9318, u"1"}, {11034, u"2"}, {11036, u"0"}, {11035, u"3"}},
       [this](CTablePage* p) {
         // isHidden asks for the control's own hidden state. run() does not bring the page to the
         // front, so isVisible could be false for any control of it and would prove nothing.
         EXPECT_TRUE(control<QWidget>(p, 11038)->isHidden());
         EXPECT_TRUE(control<QWidget>(p, 9322)->isHidden());
         EXPECT_TRUE(control<QWidget>(p, 11037)->isHidden());
       },
       {{u"_QUORVEX_SCANPERIOD_SETTINGS", u"1, 1, 1, 1, 8, 2007, 1, 2, 0, 3, 6, 5, 2016, 0", S},
        {u"_QUORVEX_SCANPERIOD_ALLOWUSER", u"0", B}},
       {u"_QUORVEX_SCANPERIOD_VALUE"}},
      {"CPageScanPeriod", sample,
       {}, [this](CTablePage* p) { control<QCheckBox>(p, 9317)->setChecked(false); },
       {{u"_QUORVEX_SCANPERIOD_SETTINGS", u"", S}}},
      // Only the fields present are taken; the rest keep the older value's and the defaults.
      {"CPageScanPeriod", "_QUORVEX_SCANPERIOD_VALUE = 3,15,2,2010\n_QUORVEX_SCANPERIOD_SETTINGS = \"1,,0\"\n",
       {{9317, u"1"}, {11033, u"0"}, {11032, u"0"}, {11038, u"15,2,2010"}, {9318, u"0"}, {11034, u"2"}}, nullptr,
       {{u"_QUORVEX_SCANPERIOD_SETTINGS", u"1, 0, 0, 15, 2, 2010, 0, 2, 0, 0, 6, 5, 2016, 0", S}},
       {u"_QUORVEX_SCANPERIOD_VALUE"}},
  });
}

// The count variables are read but not written: one that is in the file keeps its value, and one
// that is missing must not appear after the save.
TEST_F(Pages, SignatureCellsAndTitleBlocks) {
  run({
      {"CPageSignatureCell", "_QUORVEX_SIGNATURECELL_COUNT_EDF = 1\n_QUORVEX_SIGNATURECELL_CELLS = \"SIG\"\n",
       {{9494, u"0"}, {9497, u"SIG"}},
       [this](CTablePage* p) {
         // The cell names are loaded and shown although the box is disabled. Checking 9494 only
         // makes them editable, so the names saved are still those from the file.
         EXPECT_FALSE(control<QWidget>(p, 9497)->isEnabled());
         EXPECT_TRUE(control<QWidget>(p, 9496)->isHidden());
         control<QCheckBox>(p, 9494)->setChecked(true);
         EXPECT_TRUE(control<QWidget>(p, 9497)->isEnabled());
       },
       {{u"_QUORVEX_CHECK_SIGNATURECELL", u"1", B}, {u"_QUORVEX_SIGNATURECELL_CELLS", u"SIG", S}},
       {u"_QUORVEX_SIGNATURECELL_COUNT_EDF"}},
      {"CPageTitleBlock", "", {{9490, u"0"}}, nullptr, {{u"_QUORVEX_TITLEBLOCK_CELLLIBS", u"", S}},
       {u"_QUORVEX_TITLEBLOCK_COUNT_EDF"}},
  });
}

// The address holds a second "=", which has to survive: only the first one in a line parts name
// and value. The server version is shown on its page but left alone by the save.
TEST_F(Pages, ThirdPartyUrlsUsersAndVersion) {
  run({
      {"CPageThirdParty", "", {{9323, u"0"}}, nullptr, {{u"_QUORVEX_CHECK_GEOPAK", u"0", B}}},
      {"CPageURLs", "_QUORVEX_WEBSITE_URL = https://example.org/x?a=1\n", {{2420, u"https://example.org/x?a=1"}}, nullptr,
       {{u"_QUORVEX_WEBSITE_URL", u"https://example.org/x?a=1", S}, {u"_QUORVEX_TECHSUPPORT_URL", u"", S}}},
      {"CPageUsers", "_QUORVEX_USERS_CURRENT_GROUP = Drafters\n", {{9398, u"Drafters"}},
       [this](CTablePage* p) {
         // The group name is shown while disabled and must still be in the store after the save.
         EXPECT_FALSE(control<QWidget>(p, 9398)->isEnabled());
         control<QCheckBox>(p, 9396)->setChecked(true);
         EXPECT_TRUE(control<QWidget>(p, 9397)->isEnabled());
       },
       {{u"_QUORVEX_USERS_ALLOW_GROUPS", u"1", B}, {u"_QUORVEX_USERS_CURRENT_GROUP", u"Drafters", S}}},
      {"CPageVersion", "_QUORVEX_SERVER_VERSION = 10.2\n", {{3201, u"10.2"}}, nullptr,
       {{u"_QUORVEX_WARN_MAJOR_UPGRADE", u"0", B}}, {u"_QUORVEX_SERVER_VERSION"}},
  });
}

// The overwrite group uses the same order as the clipping group of the reference files page:
// position 0 is 1, position 1 is 0 and position 2 is -1. A 2 also selects position 2, and "abc"
// counts as 0, so it selects position 1.
TEST_F(Pages, WatermarkPagesAndWeighting) {
  auto overwrite = [](const char* v) { return std::string("_QUORVEX_WATERMARKS_OVERWRITE = ") + v + "\n"; };
  run({
      {"CPageWatermarkIntegrity", overwrite("-1"), {{9379, u"2"}, {3334, u"0"}}, nullptr,
       {{u"_QUORVEX_WATERMARKS_OVERWRITE", u"-1", I}, {u"_QUORVEX_REPORT_DOUBLECROSS_ON_FAIL", u"0", B},
        {u"_QUORVEX_WATERMARKS_CHECK_RASTER", u"-1", I}}},
      {"CPageWatermarkIntegrity", overwrite("2"), {{9379, u"2"}}, nullptr, {}},
      {"CPageWatermarkIntegrity", overwrite("1"), {{9379, u"0"}}, nullptr, {{u"_QUORVEX_WATERMARKS_OVERWRITE", u"1", I}}},
      {"CPageWatermarkIntegrity", overwrite("abc"), {{9379, u"1"}}, nullptr, {{u"_QUORVEX_WATERMARKS_OVERWRITE", u"0", I}}},
      {"CPageWatermarkPlacement", "_QUORVEX_REPLACETEXT_DATE_FORMAT = %d/%m/%Y\n", {{3307, u"%d/%m/%Y"}}, nullptr,
       {{u"_QUORVEX_REPLACETEXT_DATE_FORMAT", u"%d/%m/%Y", P}, {u"_QUORVEX_WATERMARK_CROSS", u"", S},
        {u"_QUORVEX_REPLACETEXT_LINESPACING", u"", I}}},
      {"CPageWeighting", "_QUORVEX_WEIGHTING_COLOUR = 35\n_QUORVEX_WEIGHTING_STYLE = -3\n", {{11025, u"35"}, {11038, u"-3"}, {11033, u"0"}},
       [this](CTablePage* p) {
         // The sliders stop at their ends, 20 and 0, but the stored 35 and -3 remain the values of
         // the page and are saved again as they were. A slider nobody moves must not change the
         // file.
         EXPECT_EQ(control<QSlider>(p, 11025)->value(), 20);
         EXPECT_EQ(control<QSlider>(p, 11038)->value(), 0);
         // Loading values outside a slider's range does not count as a change, so Save stays off
         // until a slider is really moved.
         EXPECT_FALSE(wizard->Button(CPreferencesWizard::IDC_SAVE)->isEnabled());
         control<QSlider>(p, 11029)->setValue(4);
         EXPECT_TRUE(wizard->Button(CPreferencesWizard::IDC_SAVE)->isEnabled());
       },
       {{u"_QUORVEX_WEIGHTING_COLOUR", u"35", I}, {u"_QUORVEX_WEIGHTING_STYLE", u"-3", I},
        {u"_QUORVEX_WEIGHTING_LEVEL_NAME", u"4", I}, {u"_QUORVEX_WEIGHTING_WEIGHT", u"0", I}}},
  });
}

// The help pane names the focused control's variable; "Test" opens the tester at the level just
// chosen, before it is saved, and takes nothing back.
TEST_F(Pages, HelpPaneAndTheWildcardTester) {
  // The file starts at another level than the one clicked below, so the tester can only get 5 from
  // the button just chosen.
  start("_QUORVEX_WILDCARD_TYPE = 1\n");
  wizard->activateWindow();
  // Focus changes reach the controls only in an active window, hence the wait. The page is
  // selected next because a control on a hidden page cannot take the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get(), 2000));
  CTablePage* misc = page("CPageMisc");
  wizard->SelectPage(misc->GetPageIndex());
  control<QWidget>(misc, 11053)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(wizard->VariableBox()->text(), QStringLiteral("_QUORVEX_TOOLS_REORDERALLWINDOWS"));
  control<QRadioButton>(misc, 11044)->click();
  // Stays -1 if no dialog opens or if it is not the tester.
  int level = -1;
  // Stands in for running the dialog and returns its result. Even with Accepted the page must
  // still show 5 afterwards. The function holds references to locals of the test, so the dialog
  // has to open while they exist.
  script.modal = [&](QDialog* d) {
    if (auto* tester = dynamic_cast<RegexTester*>(d)) level = tester->m_nLevel;
    return int(QDialog::Accepted);
  };
  control<QPushButton>(misc, 11065)->click();
  EXPECT_EQ(level, 5);
  EXPECT_EQ(shown(misc, 11046), u"5");
}

// The pages draw their group boxes with their titles around the fields they enclose, nested
// boxes inside the box that holds them.
TEST_F(Pages, TheGroupBoxesStandAroundTheirFields) {
  start("");
  // One box with its expected title, ids that must lie wholly within it and ids that must not
  // touch it. A nested box such as 11012 appears both as a box of its own and among the contents
  // of 9508.
  struct Case {
    const char* page;
    int box;
    const char16_t* title;
    std::vector<int> inside, outside;
  } cases[] = {
      {"CPageLanguages", 9377, u"Bilingual Text Tools", {2701, 2709}, {9375}},
      {"CPageLogging", 9366, u"Debug logging", {9365, 3111}, {3100}},
      {"CPageMisc", 11047, u"String Matching", {11046, 11065}, {11053}},
      {"CPageMisc", 11054, u"Window Handling", {11053}, {11069}},
      {"CPageMisc", 11067, u"Auto-Login", {11069, 11070}, {11053}},
      {"CPageMisc", 11070, u"Default Value:", {11071, 11072}, {11069}},
      {"CPageReferenceFiles", 9507, u"Reporting on Reference Files", {9380, 11066}, {3002}},
      {"CPageReferenceFiles", 9508, u"Reference Border Sheets", {3002, 11012, 11013, 3004}, {9380}},
      {"CPageReferenceFiles", 11012, u"Plot Border", {3010, 11019, 11020}, {3002, 3003}},
      {"CPageReferenceFiles", 11013, u"Prompt for drawing scale when a border sheet is...", {3003, 3004}, {11019}},
      {"CPageWatermarkPlacement", 9505, u"Watermark Text Replacement", {3318, 3300}, {3302}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.box));
    CTablePage* p = page(c.page);
    ASSERT_NE(p, nullptr);
    // The positions are read with the page in front and its events processed, so that the layout
    // is the one the user sees.
    wizard->SelectPage(p->GetPageIndex());
    QApplication::processEvents();
    auto* box = control<QGroupBox>(p, c.box);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title().toStdU16String(), c.title);
    EXPECT_TRUE(box->isVisible());
    for (int id : c.inside) {
      QWidget* w = p->GetDlgItem(id);
      ASSERT_NE(w, nullptr) << id;
      // geometry() is relative to the parent widget, so the comparison counts on box and control
      // having the same parent. A control that crosses the border fails here, and it also fails
      // the intersects check for controls outside.
      EXPECT_TRUE(box->geometry().contains(w->geometry())) << id;
    }
    for (int id : c.outside) {
      QWidget* w = p->GetDlgItem(id);
      ASSERT_NE(w, nullptr) << id;
      EXPECT_FALSE(box->geometry().intersects(w->geometry())) << id;
    }
  }
}

// The focus description and variable are the focused item's, on every page: also when the focus
// lands on a part of the registered control (a combo box's or spin box's editor), as a click
// puts it there.
TEST_F(Pages, TheFocusedItemsHelpIsShownOnEveryPage) {
  start("");
  wizard->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get(), 2000));
  const CToolTipControl& tips = theApp().m_toolTips;
  // Counts the controls really clicked; the check after the loop keeps the test from passing when
  // the filters below have skipped everything.
  int checked = 0;
  for (CWizardPage* base : wizard->Pages()) {
    auto* p = dynamic_cast<CTablePage*>(base);
    if (!p) continue;
    wizard->SelectPage(p->GetPageIndex());
    QApplication::processEvents();
    for (const PrefField& f : p->Spec().fields) {
      QWidget* w = f.help ? p->GetDlgItem(f.id) : nullptr;
      // Only controls a user could click now are tried. The state is asked for each field anew,
      // because an earlier click on the page may have enabled or disabled it.
      if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
      const std::u16string want = tips.GetToolDescription(w);
      if (want.empty()) continue;
      // The texts are registered for the whole control, but the click goes to the inner editor, if
      // there is one, as this is the widget that receives the focus.
      QWidget* part = w;
      if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) part = combo->lineEdit();
      if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        if (auto* editor = spin->findChild<QLineEdit*>()) part = editor;
      // Away first, so that every item is a change of focus.
      wizard->PathBox()->setFocus();
      QApplication::processEvents();
      // A real click, near the left edge at half height. It also operates the control: a check box
      // changes and a combo box may open its list, which is closed before the panes are compared.
      QTest::mouseClick(part, Qt::LeftButton, Qt::NoModifier, QPoint(4, part->height() / 2));
      QApplication::processEvents();
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      QApplication::processEvents();
      EXPECT_EQ(wizard->DescriptionBox()->toPlainText().toStdU16String(), want)
          << p->Spec().className << " control " << f.id;
      EXPECT_EQ(wizard->VariableBox()->text().toStdU16String(), tips.GetToolVariable(w))
          << p->Spec().className << " control " << f.id;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
  // The page list is an item too.
  CPrefListCtrl* list = wizard->LeftPane()->List();
  wizard->PathBox()->setFocus();
  QApplication::processEvents();
  // The click goes to the viewport, since that is the widget of a scrolling view that receives the
  // mouse.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_EQ(wizard->DescriptionBox()->toPlainText(), QStringLiteral("Displaying the list of all preferences settings."));
}

// No text of a page is cut by the page frame: the window is as wide as the widest text needs
// (the vertical scroll bar beside it).
TEST_F(Pages, NoTextOfAPageIsCut) {
  start("");
  // The width of the scroll bar is always taken off, so a page that needs one is measured like the
  // others.
  const int room = wizard->GetPageFrameRect().width() - wizard->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (CWizardPage* base : wizard->Pages()) {
    auto* p = dynamic_cast<CTablePage*>(base);
    if (!p) continue;
    wizard->SelectPage(p->GetPageIndex());
    QApplication::processEvents();
    // Direct children only, so that x() is measured from the page's edge and the inner parts of
    // composite controls are left out.
    for (QWidget* w : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QString text;
      if (auto* box = qobject_cast<QCheckBox*>(w)) text = box->text();
      else if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
      else if (auto* radio = qobject_cast<QRadioButton*>(w)) text = radio->text();
      if (text.isEmpty() || w->isHidden()) continue;
      // The size hint is the width the text asks for, not the width it was given, so a label
      // squeezed into less space is found as well. A text at x = 300 that needs 200 requires a
      // room of 500.
      EXPECT_LE(w->x() + w->sizeHint().width(), room) << p->Spec().className << ": " << text.toStdString();
    }
  }
}

// A page never opened writes only what the file lacks, with its own defaults and no comment.
TEST_F(Pages, NeverOpenedPagesWriteOnlyMissingVariables) {
  // The three variables in the file must come out as they are, even where the page's default
  // differs: _QUORVEX_CHECK_GEOPAK stays 0 while the other third-party checks are added with 1.
  start("_QUORVEX_BRANDING_OVERRIDE = 0\n_QUORVEX_CHECK_GEOPAK = 0\n_QUORVEX_SIGNATURECELL_COUNT_EDF = 1\n", false);
  // Makes sure of the precondition: if a page had a window, its controls would be saved in place
  // of the defaults.
  for (CWizardPage* p : wizard->Pages()) ASSERT_FALSE(p->HasWindow());
  saveAll();
  // These defaults are separate from what an opened page saves from an empty file. The branding
  // switch is 1 here and 0 there, the table backup count is 99 here and empty there, and the
  // border sheet scale is 1.00 here and 1.00000 there.
  const std::vector<std::pair<const char16_t*, const char16_t*>> expected = {
      {u"_QUORVEX_BRANDING_AUTO", u"1"}, {u"_QUORVEX_BRANDING_OVERRIDE", u"0"}, {u"_QUORVEX_BRANDING_CERTIFY", u"1"},
      {u"_QUORVEX_BRANDING_DISABLE_AUTOLOAD", u"0"}, {u"_QUORVEX_CERTIFY_CHECK_REFERENCE_MARKERCELLS", u"1"},
      {u"_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS", u"-1"}, {u"_QUORVEX_PROMPT_COLOURTABLE_REMAP", u"0"},
      {u"_QUORVEX_CHECK_MULTILINE_DIMS", u"1"}, {u"_QUORVEX_CHECK_CONTINUOUSISZERO", u"1"},
      {u"_QUORVEX_MAX_ERROR_UORS", u"1"}, {u"_QUORVEX_MIN_MU_ERRORSCALE", u"0.01"},
      {u"_QUORVEX_DRAWINGSCALE_USE_DEFAULT", u"0"}, {u"_QUORVEX_DRAWINGSCALE_VALUES", u""},
      {u"_QUORVEX_TABLE_BACKUP_MAX", u"99"}, {u"_QUORVEX_WILDCARD_TYPE", u"3"},
      {u"_QUORVEX_TOOLS_REORDERALLWINDOWS", u"0"}, {u"_QUORVEX_AUTOLOGIN_USERDEFINED", u"1"},
      {u"_QUORVEX_AUTOLOGIN_DEFAULTVALUE", u"1"}, {u"_QUORVEX_LOG_FILE_DEBUGLEVEL", u"0"},
      {u"_QUORVEX_REPORT_REFS_SCALEINDEPENDENT", u"1"}, {u"_QUORVEX_REPORT_REF_UNSCALE_DIMS", u"1"},
      {u"_QUORVEX_BORDERSHEETS_ERROR_SCALE", u"1.00"}, {u"_QUORVEX_REPORT_AUTOGETMODELS", u"-1"},
      {u"_QUORVEX_SCANPERIOD_ALLOWUSER", u"1"}, {u"_QUORVEX_SCANPERIOD_SETTINGS", u""},
      {u"_QUORVEX_CHECK_GEOPAK", u"0"}, {u"_QUORVEX_CHECK_INROADS", u"1"}, {u"_QUORVEX_CHECK_TRIFORMA", u"1"},
      {u"_QUORVEX_CHECK_USERATTRIBUTES", u"0"}, {u"_QUORVEX_WARN_MAJOR_UPGRADE", u"1"},
      {u"_QUORVEX_WARN_MINOR_UPGRADE", u"0"}, {u"_QUORVEX_WATERMARKS_OVERWRITE", u"-1"},
      {u"_QUORVEX_WEIGHTING_COLOUR", u""}, {u"_QUORVEX_SIGNATURECELL_COUNT_EDF", u"1"}};
  for (const auto& [name, value] : expected) {
    const ConfigVariable* v = var(name);
    ASSERT_NE(v, nullptr) << rt::toUtf8(name);
    EXPECT_EQ(rt::toUtf8(v->value), rt::toUtf8(value)) << rt::toUtf8(name);
    EXPECT_EQ(v->comment, u"") << rt::toUtf8(name);
  }
  // Names no page writes: the shown server version, a count that is only read, and older names.
  // They may be in the store only if the file had them.
  for (const char16_t* never : {u"_QUORVEX_SERVER_VERSION", u"_QUORVEX_TITLEBLOCK_COUNT_EDF", u"_QUORVEX_SCRIPTS",
                                u"_QUORVEX_SCANPERIOD_VALUE", u"_QUORVEX_REPORT_TEMPLATE_DSN_XLS"})
    EXPECT_EQ(var(never), nullptr) << rt::toUtf8(never);
  // Every variable a page writes is there now.
  for (const std::u16string& name : pref::writtenVariables()) EXPECT_NE(var(name), nullptr) << rt::toUtf8(name);
}

// What the file holds after a save: quoting by type, comments from the help texts.
TEST_F(Pages, TheSavedFileQuotesByType) {
  // Two values are quoted the other way round from how they will be saved: the bare 12 must gain
  // quotes and the quoted 1:100 must lose them, so the type decides and not the form found in the
  // file.
  start("_QUORVEX_TABLE_BACKUP_MAX = 12\n_QUORVEX_DRAWINGSCALE_DEFAULT_VALUE = \"1:100\"\n"
        "_QUORVEX_REPLACETEXT_DATE_FORMAT = %d.%m\n_QUORVEX_WATERMARK_CROSS = \"co=3\"\n");
  ASSERT_TRUE(wizard->SavePreferences());
  const std::string file = read(dir.file("admin.cfg"));
  // Each text includes the line end before it and the CR LF after it, so only a whole line matches
  // and not part of a longer name or a comment.
  for (const char* line : {"\n_QUORVEX_TABLE_BACKUP_MAX = \"12\"\r\n", "\n_QUORVEX_DRAWINGSCALE_DEFAULT_VALUE = 1:100\r\n",
                           "\n_QUORVEX_REPLACETEXT_DATE_FORMAT = %d.%m\r\n", "\n_QUORVEX_WATERMARK_CROSS = \"co=3\"\r\n",
                           "\n_QUORVEX_BRANDING_AUTO = 0\r\n", "\n_QUORVEX_BORDERSHEETS_ERROR_SCALE = \"1.00000\"\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
  // A variable new to the file gets its control's help text as its comment.
  EXPECT_NE(file.find("Allow automatic branding toggle on Feature Table Manager."), std::string::npos);
}

// The "..." buttons: the multi-entry dialog's separators and columns, refusal of an odd number
// of quotes with the focus on the box, the folder and file dialogs.
TEST_F(Pages, BrowseButtons) {
  // value is typed into the box edit and button opens the dialog for it; rows and columns are what
  // the dialog must make of the text.
  struct Button {
    const char* page;
    int edit, button;
    const char* value;
    int rows, columns;
  };
  // The separators belong to the page. "DB.old:new;DB2.a:DB3.b" has two rows at the semicolon and
  // two columns at the colon, the custom reports split each row at commas into four columns, and
  // for "A,B" the comma parts the rows.
  const std::vector<Button> buttons = {
      {"CPageBranding", 11001, 11002, "DB.old:new;DB2.a:DB3.b", 2, 2},
      {"CPageCustomReports", 11048, 11049, "A,k,0,1;B,k2,3,x", 2, 4},
      {"CPageConforming", 11015, 11016, "A,B", 2, 1},
      {"CPageColourTable", 9327, 9329, "a.tbl;b.tbl", 2, 1},
      {"CPageReferenceFiles", 3002, 3005, "a.dgn,Model;b.dgn,Sheet", 2, 2},
      {"CPageWatermarkPlacement", 3302, 3321, "co=1;wt=2", 2, 1},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.page);
    start("");
    CTablePage* p = page(b.page);
    wizard->SelectPage(p->GetPageIndex());
    setText(p, b.edit, b.value);
    int rows = -1, columns = -1;
    // The list is filled, counted and confirmed by direct calls in place of a user. OnOK puts the
    // text together again from the list, and Accepted makes the page take it.
    script.modal = [&](QDialog* d) {
      auto* dialog = dynamic_cast<CConfigSettingDlg*>(d);
      EXPECT_NE(dialog, nullptr);
      if (!dialog) return int(QDialog::Rejected);
      dialog->FillList();
      rows = dialog->List()->RowCount();
      columns = dialog->List()->columnCount();
      dialog->OnOK();
      return int(QDialog::Accepted);
    };
    QTest::mouseClick(control<QWidget>(p, b.button), Qt::LeftButton);
    EXPECT_EQ(rows, b.rows);
    EXPECT_EQ(columns, b.columns);
    // Splitting and joining must be exact inverses: confirming without an edit leaves the text as
    // typed.
    EXPECT_EQ(control<QLineEdit>(p, b.edit)->text().toStdString(), b.value);
    wizard.reset();
  }

  // An odd number of quotes is refused before the dialog opens; the box gets the focus.
  start("");
  CTablePage* naming = page("CPageFileNamingConvention");
  wizard->SelectPage(naming->GetPageIndex());
  wizard->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(wizard.get(), 2000));
  setText(naming, 2901, "\"A*;B*");
  // The focus is first put on another control, so that finding it on 2901 at the end proves that
  // the refusal moved it.
  control<QWidget>(naming, 2910)->setFocus();
  bool opened = false;
  script.modal = [&](QDialog*) { opened = true; return int(QDialog::Rejected); };
  QTest::mouseClick(control<QWidget>(naming, 2905), Qt::LeftButton);
  EXPECT_FALSE(opened);
  ASSERT_FALSE(script.asked.empty());
  EXPECT_EQ(script.asked.back().text, pref::text(5020));
  EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(naming, 2901));

  // The data-source templates take a file (".dsn"), the folders a folder; Cancel changes nothing.
  CTablePage* files = page("CPageFiles");
  wizard->SelectPage(files->GetPageIndex());
  // One file and one folder are provided for three clicks. The third request, for box 2409, is the
  // cancelled one and must leave that box empty.
  script.files = {u"/srv/templates/excel.dsn"};
  script.folders = {u"/srv/dict/"};
  QTest::mouseClick(control<QWidget>(files, 2436), Qt::LeftButton);
  QTest::mouseClick(control<QWidget>(files, 2402), Qt::LeftButton);
  QTest::mouseClick(control<QWidget>(files, 2411), Qt::LeftButton);  // cancelled
  ASSERT_EQ(script.fileRequests.size(), 2u);
  EXPECT_EQ(script.fileRequests[0].filter, u"File DSN (*.dsn)|*.dsn||");
  EXPECT_EQ(script.fileRequests[1].title, pref::text(5017));
  EXPECT_EQ(control<QLineEdit>(files, 2435)->text(), QStringLiteral("/srv/templates/excel.dsn"));
  EXPECT_EQ(control<QLineEdit>(files, 2401)->text(), QStringLiteral("/srv/dict/"));
  EXPECT_EQ(control<QLineEdit>(files, 2409)->text(), QString());
}

// Cancel in the multi-entry dialog: the file lists reached through BrowseForFile (colour tables,
// signature-cell and title-block libraries) still mark the wizard changed; a list edited in the
// dialog directly (files to ignore, reporting) does not. The value stays as it was either way.
TEST_F(Pages, CancelInTheMultiEntryDialog) {
  // The four pages differ in how their button reaches the dialog, and marksChanged records the
  // outcome expected for each.
  const struct {
    const char* page;
    int master;  // the check box that enables the button (0: none)
    int edit, button;
    bool marksChanged;
  } rows[] = {
      {"CPageColourTable", 0, 9327, 9329, true},
      {"CPageSignatureCell", 9494, 9499, 9500, true},
      {"CPageTitleBlock", 9490, 9487, 9493, true},
      {"CPageReporting", 0, 9374, 11017, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.page);
    start("");
    CTablePage* p = page(r.page);
    wizard->SelectPage(p->GetPageIndex());
    // The button of these pages can be used only after the check box is on, so the box is clicked
    // before the text is set.
    if (r.master) control<QCheckBox>(p, r.master)->click();
    setText(p, r.edit, "a.lib;b.lib");
    // Filling the box has itself marked the wizard changed. The mark is cleared after that and
    // before the click, so what is measured below comes from the dialog alone.
    wizard->m_bModified = false;
    wizard->UpdateButtons();
    ASSERT_FALSE(wizard->Button(CPreferencesWizard::IDC_SAVE)->isEnabled());
    bool opened = false;
    script.modal = [&](QDialog* d) {
      // True only for the multi-entry dialog; any other dialog fails the test.
      opened = dynamic_cast<CConfigSettingDlg*>(d) != nullptr;
      return int(QDialog::Rejected);
    };
    QTest::mouseClick(control<QWidget>(p, r.button), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(wizard->m_bModified, r.marksChanged);
    EXPECT_EQ(wizard->Button(CPreferencesWizard::IDC_SAVE)->isEnabled(), r.marksChanged);
    EXPECT_EQ(control<QLineEdit>(p, r.edit)->text(), QStringLiteral("a.lib;b.lib"));
    wizard.reset();
  }
}

// Every page as the program shows it, written as a PNG into the test output, and one contact
// sheet of them all.
TEST_F(Pages, ScreenshotOfEveryPage) {
  const std::string out = std::string(QV_TEST_OUTPUT_DIR) + "/preferences-pages";
  QDir().mkpath(QString::fromStdString(out));
  std::vector<QImage> shots;
  // The pages are taken in table order and a missing picture ends the test, so shots[i] always
  // belongs to row i when the titles are drawn below.
  for (const PrefPageRow& row : prefPageTable()) {
    const std::string title = rt::toUtf8(pref::text(row.titleId));
    std::string file = out + "/" + title + ".png";
    for (char& c : file) if (c == ' ') c = '-';
    // Kept in named variables because argv holds only pointers to their text, which must stay
    // valid until the launch returns.
    const std::u16string wfile = rt::fromUtf8(file), wtitle = pref::text(row.titleId);
    const char16_t* argv[] = {u"--screenshot", wtitle.c_str(), wfile.c_str(), nullptr};
    int exitCode = -1;
    // Waits for the program to end; only then is the exit code set and the picture completely
    // written.
    ASSERT_EQ(win_launchProgram(rt::fromUtf8(QV_PREFERENCES_PROGRAM).c_str(), argv, nullptr, WIN_LAUNCH_WAIT, &exitCode), 0);
    EXPECT_EQ(exitCode, 0) << title;
    QImage shot(QString::fromStdString(file));
    ASSERT_FALSE(shot.isNull()) << title;
    shots.push_back(shot);
  }
  // The contact sheet: the page frames only, four to a row, with their titles.
  const QRect frame(216, 40, 456, 302);
  // Rounds up to whole rows: with 5 pictures (5 + 3) / 4 is 2. A cell is 470 wide for a frame of
  // 456, and each row has 30 more than the frame's height for the title.
  const int columns = 4, cell = 470, rowsCount = (static_cast<int>(shots.size()) + columns - 1) / columns;
  QImage sheet(columns * cell, rowsCount * (frame.height() + 30), QImage::Format_RGB32);
  // A new QImage has undefined contents, so the gaps and unused cells need the fill.
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (size_t i = 0; i < shots.size(); ++i) {
    const int x = static_cast<int>(i % columns) * cell, y = static_cast<int>(i / columns) * (frame.height() + 30);
    painter.drawText(x + 4, y + 18, QString::fromStdU16String(pref::text(prefPageTable()[i].titleId)));
    painter.drawImage(QPoint(x + 4, y + 24), shots[i].copy(frame));
  }
  // The painter has to let go of the image before it is saved.
  painter.end();
  EXPECT_TRUE(sheet.save(QString::fromStdString(out + "/contact-sheet.png")));
}

// Every variable the pages write is one the plug-in reads (its sources or text tables name it),
// but for the known mismatches listed here; a mismatch that goes away or a new one fails the test.
TEST(PagesAgainstPlugin, WrittenVariablesAreReadByThePlugin) {
  std::set<std::string> read;
  QDirIterator it(QStringLiteral(QV_SOURCE_DIR "/MicroStation"),
                  {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.texts")},
                  QDir::Files, QDirIterator::Subdirectories);
  // Counts only names standing alone in double quotes, with or without the leading underscore; a
  // name mentioned bare in a comment is no reading. The capture leaves the quotes out.
  const QRegularExpression name(QStringLiteral("\"(_?QUORVEX_[A-Z0-9_]+)\""));
  while (it.hasNext()) {
    const QString file = it.next();
    // A name used in a test does not show that the plug-in reads it.
    if (file.endsWith(QStringLiteral("_test.cpp"))) continue;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (auto m = name.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) read.insert(m.next().captured(1).toStdString());
  }
  // Guards against a wrong folder or pattern, which would otherwise show up only as a long list of
  // unread names.
  ASSERT_GT(read.size(), 100u);
  // Written by the Preferences program, read by no part of the plug-in.
  const std::set<std::string> known = {"_QUORVEX_MARKERCELL"};
  std::set<std::string> unread;
  for (const std::u16string& v : pref::writtenVariables())
    if (!read.count(rt::toUtf8(v))) unread.insert(rt::toUtf8(v));
  // The sets must be equal, so an entry in known whose variable has become used, or is no longer
  // written, fails the test too.
  EXPECT_EQ(unread, known);
  EXPECT_TRUE(read.count("_QUORVEX_SCRIPTS_DIR"));
}

// A file the pages saved, read by the host's configuration reader (the reader the plug-in's
// configuration pass asks): values arrive as written, lists joined again; a string keeps its
// double quotes, of which the plug-in's pass removes the enclosing pair (so a quoted entry
// arrives in two pairs). The host ends a line at "#": a text holding
// one after its first character (written without quotes, so that this program reads it back
// whole) reaches the plug-in cut there.
TEST_F(Pages, TheHostReadsTheSavedFile) {
  start("");
  CTablePage* scales = page("CPageDrawingScales");
  setText(scales, 2213, "1:100");
  scales->Member(2211) = u"scale 1;fit view";  // as the multi-entry dialog gives it
  // Sends the member to the control. Without this the next UpdateData(true) would replace it with
  // the control's old contents.
  scales->UpdateData(false);
  setText(page("CPageFeatureTables"), 11024, "1500");
  setText(page("CPageWatermarkPlacement"), 3307, "%d/%m/%Y");
  setText(page("CPageWatermarkPlacement"), 3318, "Checked by #1");
  setText(page("CPageFileNamingConvention"), 2901, "\"A*\"");  // a quoted entry, quotes its own
  control<QSlider>(page("CPageWeighting"), 11025)->setValue(7);
  ASSERT_TRUE(wizard->SavePreferences());
  // The host's variables are global to the process. They are cleared before reading, so that every
  // value comes from this file, and again at the end, so that none reaches another test.
  mdlSystem_resetCfgVars();
  ASSERT_EQ(mdlSystem_processCfgVarFile(path("admin.cfg").c_str(), ConfigurationVariableLevel::User), 0);
  // The forms differ by type: the backup count is a string and arrives with its quotes, while the
  // drawing scale is stored as an integer and arrives bare. The user text ends before the "#", and
  // the blank in front of it is gone as well.
  const std::vector<std::pair<const char16_t*, const char16_t*>> expected = {
      {u"_QUORVEX_DRAWINGSCALE_DEFAULT_VALUE", u"1:100"},
      {u"_QUORVEX_DRAWINGSCALE_COMMAND", u"scale 1;fit view"},
      {u"_QUORVEX_TABLE_BACKUP_MAX", u"\"1500\""},
      {u"_QUORVEX_REPLACETEXT_DATE_FORMAT", u"%d/%m/%Y"},
      {u"_QUORVEX_REPLACETEXT_USERDEFINED_STRING", u"Checked by"},
      {u"_QUORVEX_CONVENTION_FILENAME", u"\"\"A*\"\""},
      {u"_QUORVEX_WEIGHTING_COLOUR", u"7"},
      {u"_QUORVEX_BRANDING_AUTO", u"0"},
      {u"_QUORVEX_WILDCARD_TYPE", u"3"},
      {u"_QUORVEX_SCANPERIOD_SETTINGS", u"\"\""}};
  for (const auto& [name, value] : expected) {
    WString got;
    mdlSystem_getCfgVar(&got, name);
    EXPECT_EQ(rt::toUtf8(got.str()), rt::toUtf8(value)) << rt::toUtf8(name);
  }
  mdlSystem_resetCfgVars();
}

// A quoted entry typed into a box is saved in one more pair of quotes and shown again as it was
// typed; the file, reached through a symbolic link, is saved where the link points and the link
// stays. (The plug-in's reading of the same form: the next test.)
TEST_F(Pages, AQuotedEntryIsSavedThroughALinkAndReadBackWhole) {
  std::filesystem::create_directories(dir.file("site"));
  // The target is relative to the folder of the link, not to the working directory, and there is
  // no file at that place yet when the link is made.
  std::filesystem::create_symlink("site/admin.cfg", dir.file("admin.cfg"));
  start("_QUORVEX_CONVENTION_FILENAME = A*\n");
  CTablePage* naming = page("CPageFileNamingConvention");
  wizard->SelectPage(naming->GetPageIndex());
  setText(naming, 2901, "\"A*\"");
  QTest::mouseClick(wizard->Button(CPreferencesWizard::IDC_SAVE), Qt::LeftButton);
  // Saving must raise no question or message, and the window must have closed by itself.
  EXPECT_TRUE(script.asked.empty()) << rt::toUtf8(script.asked.empty() ? u"" : script.asked[0].text);
  EXPECT_FALSE(wizard->isVisible());
  wizard.reset();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("admin.cfg")));
  const std::string saved = read(dir.file("site/admin.cfg"));
  EXPECT_NE(saved.find("\r\n_QUORVEX_CONVENTION_FILENAME = \"\"A*\"\"\r\n"), std::string::npos) << saved;
  // The saved text is loaded by a second wizard. One pair of quotes is taken off on reading, so
  // the box shows the entry with its own pair, as typed.
  start(saved);
  EXPECT_EQ(shown(page("CPageFileNamingConvention"), 2901), u"\"A*\"");
}

// The round trip with the plug-in: a file the program saved is the host's start file in a
// dgnhost batch run; the plug-in's configuration pass reads it at load, and the settings probe
// (loaded after the plug-in) writes what arrived in gSettings.
TEST_F(Pages, ThePluginReadsTheSavedFileIntoItsSettings) {
  start("");
  // The values set here differ from what the opened pages would save by themselves, so finding
  // them at the end proves that they passed through the file.
  setText(page("CPageLanguages"), 9375, "Standards Menu");
  control<QCheckBox>(page("CPageBranding"), 9512)->setChecked(true);
  setText(page("CPageFeatureTables"), 11024, "1500");
  control<QSlider>(page("CPageWeighting"), 11025)->setValue(7);
  control<QRadioButton>(page("CPageMisc"), 11043)->click();
  CTablePage* reporting = page("CPageReporting");
  // Position 2 with box 9392 off is saved as -3, the value looked for in the plug-in's settings.
  control<QComboBox>(reporting, 9389)->setCurrentIndex(2);
  control<QCheckBox>(reporting, 9392)->setChecked(false);
  ASSERT_TRUE(wizard->SavePreferences());
  wizard.reset();

  const std::string home = dir.file("home");
  std::filesystem::create_directories(home + "/config");
  for (const char* d : {"client", "server", "appdata", "logs"}) std::filesystem::create_directories(dir.file(d));
  // The saved file is copied unchanged to the place where the host looks for its start file below
  // its home folder.
  write(home + "/config/mslocal.cfg", read(dir.file("admin.cfg")));
  // Settings put in front of the command apply to that one process and leave the environment of
  // the test alone. The quotes keep paths with blanks in one piece, and the last entry turns off
  // the leak report of AddressSanitizer.
  const std::string env = "DGNHOST_HOME='" + home + "' QUORVEX_CLIENT_DIR='" + dir.file("client/") +
                          "' QUORVEX_SERVER_DIR='" + dir.file("server/") + "' QUORVEX_STANDARDS_DIR='" QV_SAMPLES_DIR
                          "/Standards' APPDATA='" + dir.file("appdata") + "' QUORVEX_LOG_FILE_DIR='" + dir.file("logs") +
                          "' QV_SETTINGS_PROBE_OUT='" + dir.file("settings.txt") + "' QV_SETTINGS_PROBE_PLUGIN='" QV_PLUGIN_LIBRARY
                          "' ASAN_OPTIONS=detect_leaks=0 ";
  // The order of the two --app options matters: the probe reports the settings the plug-in has
  // filled, so it has to come second. Both output streams go to a file that is shown if no
  // settings arrive.
  const std::string command = env + "'" QV_DGNHOST_PROGRAM "' batch -k 'quorvex setfencetoggle' --app '" QV_PLUGIN_LIBRARY
                              "' --app '" QV_SETTINGS_PROBE "' > '" + dir.file("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status and not an exit code; this asks whether the command ended
  // normally. The result itself is judged by the file the probe wrote.
  ASSERT_TRUE(WIFEXITED(status));
  const std::string settings = read(dir.file("settings.txt"));
  ASSERT_FALSE(settings.empty()) << read(dir.file("out.txt"));
  // Each line is searched with its line ends, and a line end is put before the whole text so that
  // the first line can match too. The backup count arrives here as plain 1500, without the quotes
  // the host's reader still returned in the test above.
  for (const char* line : {"\n_QUORVEX_MENU_NAME=Standards Menu\n", "\n_QUORVEX_BRANDING_AUTO=1\n",
                           "\n_QUORVEX_TABLE_BACKUP_MAX=1500\n", "\n_QUORVEX_WEIGHTING_COLOUR=7\n",
                           "\n_QUORVEX_WILDCARD_TYPE=4\n", "\n_QUORVEX_REPORT_AUTOGETMODELS=-3\n",
                           "\n_QUORVEX_CHECK_GEOPAK=0\n"})
    EXPECT_NE(("\n" + settings).find(line), std::string::npos) << line << settings;
}
