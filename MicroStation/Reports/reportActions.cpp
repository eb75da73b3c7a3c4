// reportActions: the row lookup of the report viewer and its row actions (see reportActions.h).
//
// A run reads its selected rows through viewRep_processSelectedRows (reportViewer.cpp) with three
// steps made here: the search (Conform's, handed down), the confirmation of a row's first element
// and the change of every further element of a summary row. The chosen feature of a conform run
// is a copy held here, so the loaded tree is never changed.
#include "MicroStation/Reports/reportActions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureApply.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Reports/reportDialogTexts.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandState.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_convert.h"
#include "platform/rt_trim.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_number.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvCell/qvCell.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"

using qv::kError;

namespace {

namespace T = reportTexts;

// Filled by viewRep_setFindService. While it is null, findStep returns kError before reading a
// row, so no action can change an element.
ViewRepFindService gFind = nullptr;
// Reset when runAction starts and raised by the confirm and apply functions below. It keeps its
// numbers after the run, since viewRep_lastStats hands out its address.
ViewRepStats gStats{};
// The row's own feature record (re-filled for every row) and the chosen feature of a conform run.
QVLIB_SYMBOLOGYFEATURE gOwn{};
// Run::chosen points at this record for the rest of a conform run, so it has to outlive the call
// that fills it. The next pick overwrites it.
QVLIB_SYMBOLOGYFEATURE gChosen{};
// The chosen feature's full name, taken from the tree's record because the copy in gChosen has its
// links cut. The summary prints it.
std::u16string gChosenName;
// True from the first successful mdlUndo_startGroup until runAction ends the group. It keeps later
// calls of beginChanges from opening a second group.
bool gUndoOpen = false;

// Flags that switch off the confirmation questions. A nonzero value means the question is no
// longer asked, and the tick box in the question itself sets it.
auto& prompts() { return gSettings.dialog.prompts.disabled; }

// Blanks and tabs off the front; blanks, tabs and line ends off the end: a cell's text beginning
// with a line end keeps it.
std::u16string trim(std::u16string_view t) { return std::u16string(rt::trimmed(t, rt::kBlanks16, u" \t\r\n")); }

// The limit excludes the terminator, so the target needs limit + 1 bytes. With limit 63, a text of
// 80 bytes is cut to 63 and the zero goes to out[63]. The limit counts bytes of the converted
// text, not characters of the wide one.
void put(char* out, size_t limit, std::u16string const& value) {
  const std::string narrow = rt::toLocale(value);
  const size_t n = std::min(limit, narrow.size());
  std::memcpy(out, narrow.data(), n);
  out[n] = 0;
}

// Here the size includes the terminator, unlike put. It must be at least 1: with 0, chars - 1
// would turn into a huge size_t and the cut would be lost. The callers test for this first.
void putText(WCharP out, int chars, std::u16string_view value) {
  const size_t n = std::min(value.size(), static_cast<size_t>(chars - 1));
  std::copy_n(value.data(), n, out);
  out[n] = 0;
}

// Takes the size from the array type, so a field of the row can't be given a wrong length. Longer
// text is cut to N - 1 characters.
template <size_t N>
void putW(char16_t (&out)[N], std::u16string_view value) {
  const size_t n = std::min(N - 1, value.size());
  std::copy_n(value.data(), n, out);
  out[n] = 0;
}

// The text up to the first of `stops` outside double quotes.
std::u16string upTo(std::u16string_view t, std::u16string_view stops, size_t* end = nullptr) {
  // Each double quote flips the state, and a stop inside quotes is passed over. For the text
  // "a,b",c with the quotes included and a comma as stop, the loop ends at index 5, not at the
  // comma at index 2.
  bool quoted = false;
  size_t i = 0;
  for (; i < t.size(); ++i) {
    if (t[i] == u'"') quoted = !quoted;
    else if (!quoted && stops.find(t[i]) != std::u16string_view::npos) break;
  }
  // Without a stop this is the length of the text, which is how Text_Size notices that its
  // separator is absent.
  if (end) *end = i;
  return trim(t.substr(0, i));
}

// Empty text fails before any conversion is tried, so a caller can leave its record untouched
// instead of storing a size of zero.
bool distance(std::u16string const& text, double* out) {
  return !text.empty() && qvString_toUors(out, text.c_str(), true) == 0;
}


// The symbology columns: each fills the row's own record.
using Setter = void (*)(QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v);
// Pairs a column title, compared without regard to case, with the function that stores the cell's
// value in the row's feature options.
struct SymbologyColumn {
  const char16_t* title;
  Setter set;
};
// The setters run in the order of the list's columns, not of this table. Feature_Type and
// Element_Type both write the element type, so the later column decides it. Most setters also
// raise the switch belonging to their value.
const SymbologyColumn kSymbologyColumns[] = {
    {u"Feature_Type",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       // This has to come first: the element type is derived from o.featureType, the type name
       // from the element type, and the mask again from the feature type.
       feature_getFeatureTypeByName(&o, rt::toLocale(v).c_str());
       o.symbology.elementType = featureDefaults_getElmTypeFromFeatureType(o.featureType);
       comSymb_readElmTypeName(o.symbology.elementTypeName, o.symbology.elementType);
       featureDefaults_setElmTypeMask(&o, o.featureType, gSettings.config.bCheckShapesaslinear != 0);
     }},
    {u"Element_Type",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       // The cell may hold a type number or a type name. A name that isn't recognised leaves the
       // record as it was.
       int type = -1;
       if (reportViewer::wholeNumber(v)) type = std::atoi(rt::toUtf8(v).c_str());
       else if (comSymb_readElmTypeFromName(&type, rt::toLocale(v.substr(0, 63)).c_str()) != 0) return;
       // The type is used below as an index into allowedElementTypes, so a number outside the
       // table is dropped before anything is written.
       if (type < 0 || type >= QVSYMB_ALLOWED_TYPES) return;
       o.symbology.elementType = type;
       comSymb_readElmTypeName(o.symbology.elementTypeName, type);
       o.featureType = feature_getFeatureType(type, true);
       o.switches.allowedElementTypes[type] = 1;
     }},
    {u"MSLevel",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       put(o.symbology.levelName, 511, v);
       o.switches.levelOn = 1;
     }},
    {u"Line_Style",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       char name[256] = "";
       // The cell's text is first reduced to a style name. It then goes back to wide characters
       // only because put takes wide text and does the cutting to 63 bytes.
       qvSymb_getStyleNameFromStringExt(name, rt::toLocale(v.substr(0, 200)).c_str());
       put(o.symbology.lineStyle, 63, rt::fromLocale(name));
       o.switches.styleOn = 1;
     }},
    {u"Line_Colour",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       RgbColorDef rgb{};
       int32_t colour = 0;
       // One text gives both the colour number and its red, green and blue parts. They are stored
       // together so that they describe the same colour.
       qvSymb_getColourFromString(&colour, &rgb, v.c_str());
       o.symbology.colour = colour;
       o.symbology.rgb[0] = rgb.red, o.symbology.rgb[1] = rgb.green, o.symbology.rgb[2] = rgb.blue;
       o.switches.colourOn = 1;
     }},
    {u"Line_Weight",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       int32_t weight = 0;
       qvSymb_getWeightFromString(&weight, v.c_str());
       o.symbology.weight = weight;
       o.switches.weightOn = 1;
     }},
    {u"Cell_Name",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       put(o.symbology.cellName, 511, v);
       o.switches.cellNameOn = 1;
     }},
    {u"Text_Size",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       // For 2.5x3 the x is found at index 3, so the width is 2.5 and the height is read from
       // index 4 up to a semicolon, comma or line end. Without an x the record stays unchanged.
       size_t x = 0;
       const std::u16string width = upTo(v, u"x", &x);
       if (x >= v.size()) return;
       const std::u16string height = upTo(std::u16string_view(v).substr(x + 1), u";,\n");
       double w = 0, h = 0;
       // Both parts must convert before either is stored, so a half-readable size never leaves a
       // width without its height.
       if (!distance(width, &w) || !distance(height, &h)) return;
       auto& s = o.symbology;
       // The size is kept for texts and for dimension texts alike, because this column does not
       // tell which of them the row is about. viewRep_addFeatureScaleRange later picks the pair by
       // feature type.
       s.textWidth = s.dimTextWidth = w;
       s.textHeight = s.dimTextHeight = h;
       o.switches.textWidthOn = o.switches.textHeightOn = 1;
       o.switches.dimTextWidthOn = o.switches.dimTextHeightOn = 1;
     }},
    {u"Text_Height",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       double h = 0;
       // The x is a stop here too, so a cell with 2.5x3 gives 2.5, the part before the x.
       if (!distance(upTo(v, u";,x\n"), &h)) return;
       o.symbology.textHeight = o.symbology.dimTextHeight = h;
       o.switches.textHeightOn = o.switches.dimTextHeightOn = 1;
     }},
    {u"Text_Font",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       put(o.symbology.fontName, 255, v);
       o.switches.fontOn = 1;
     }},
    {u"Text_Style",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       put(o.symbology.textStyleName, 511, v);
       o.switches.textStyleOn = 1;
     }},
    {u"Dim_Style",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       put(o.symbology.dimStyleName, 127, v);
       o.switches.dimStyleOn = 1;
     }},
    {u"Dim_Scale",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       o.symbology.dimScale = rt::parseLeadingDouble(v);
       o.switches.dimScaleOn = 1;
     }},
    {u"Components",
     [](QVLIB_SYMBOLOGYDIALOG& o, std::u16string const& v) {
       // No switch goes with this count. Text that does not start with a number gives 0.
       o.symbology.componentCount = std::atoi(rt::toUtf8(v).c_str());
     }},
};

bool is(WCharCP title, WCharCP name) { return rt_wcsicmp(title, name) == 0; }

// The buffer holds 4096 characters with the terminator and starts out zeroed. The arguments must
// match the placeholders of the format text in number, order and type, which nothing here checks.
std::u16string format(WCharCP fmt, auto... args) {
  std::vector<WChar> out(4096);
  rt_swprintf(out.data(), out.size(), fmt, args...);
  return out.data();
}

// Gives an empty text when the library can't describe the feature. The text is copied before the
// library's buffer is released, and the release is reached on both paths.
std::u16string description(QVLIB_SYMBOLOGYDIALOG const& o) {
  WCharP text = nullptr;
  std::u16string out;
  if (featureText_getFullDescription(&text, &o, u"\n", 0, false, false, 0, false, false, false) == 0 && text) out = text;
  qvStringDynamic_free(&text);
  return out;
}

// A null feature gives an empty name, and a long one is limited to FEATURE_FULLNAME_MAX
// characters.
std::u16string fullName(QVLIB_SYMBOLOGYFEATURE const* f) {
  WChar name[FEATURE_FULLNAME_MAX + 1] = u"";
  if (f) feature_buildFullPathNameN(name, f, true, false, FEATURE_FULLNAME_MAX);
  return name;
}

// One column of a row into *out (see viewRep_readRowColumn); the description columns append to
// text. True for a symbology column with a value.
bool readColumn(WCharCP title, std::u16string const& rawValue, REPORTVIEWER_ROW* out, QVLIB_SYMBOLOGYFEATURE* own,
                QVLIB_SYMBOLOGYFEATURE** feature, std::u16string* text) {
  // An empty cell returns before anything is written, so it can't wipe a value that an earlier
  // column has set.
  const std::u16string value = trim(rawValue);
  if (!title || value.empty()) return false;
  if (is(title, u"FilePos")) {
    // Text without a leading number gives 0, which the rest of the code takes as having no file
    // position.
    out->filePos = static_cast<uint32_t>(std::strtoul(rt::toUtf8(value).c_str(), nullptr, 10));
  } else if (is(title, u"Element_ID")) {
    // Ids are 64-bit (the column is BIGINT); a negative value is a 32-bit id an older INTEGER
    // column stored with its sign, read back as the unsigned id it was.
    const long long id = std::strtoll(rt::toUtf8(value).c_str(), nullptr, 10);
    // A stored -2 becomes 4294967294, while a positive id keeps all its bits.
    out->elementId = id < 0 ? static_cast<uint64_t>(static_cast<uint32_t>(id)) : static_cast<uint64_t>(id);
  } else if (is(title, u"Feature") || is(title, u"Full_Name")) {
    // The placeholder for an unknown feature must not end up in kind, or findStep would take it
    // for a usable text and start a search.
    if (value == T::kUnknown) return false;
    WChar name[FEATURE_FULLNAME_MAX + 1] = u"", path[FEATURE_FULLNAME_MAX + 1] = u"";
    feature_splitNameAndPath(name, path, value.c_str(), false);
    // Only a name with a path in front is looked up in the loaded tree. A bare name goes on to the
    // next test as text.
    if (path[0])
      if (QVLIB_SYMBOLOGYFEATURE* f =
              feature_getByFullName(featureModel_getSettings()->loadedTree, value.c_str(), true, false))
        *feature = f;
    // Reached with no feature from this column or an earlier one. The text kept in kind lets
    // findStep go on with the search although no feature was resolved.
    if (!*feature) putW(out->kind, value);
  } else if (is(title, u"Symbology") || is(title, u"New_Symbology")) {
    putW(out->symbologyText, value);
  } else if (is(title, u"Original_Symbology")) {
    // Fills the text only while it is empty, whereas the branch above overwrites it. The Symbology
    // or New_Symbology value therefore wins in either column order.
    if (!out->symbologyText[0]) putW(out->symbologyText, value);
  } else if (is(title, u"Design_File")) {
    putW(out->designFile, value);
  } else if (is(title, u"Model_Name")) {
    putW(out->modelName, value);
  } else if (is(title, u"Reference_Logical_Name")) {
    putW(out->logicalName, value);
  } else if (is(title, u"Full_Description") || is(title, u"Brief_Description")) {
    // Several description columns are joined without a separator. The test is made before
    // appending, so the text can pass the limit once, and putText makes the final cut.
    if (text && text->size() < REPORTVIEWER_TEXT_CHARS) *text += value;
  } else {
    for (SymbologyColumn const& s : kSymbologyColumns)
      if (is(title, s.title)) {
        // Without a record the value is dropped, but the result is still true, so the caller
        // learns that the row has symbology columns.
        if (own) s.set(own->options, value);
        return true;
      }
  }
  return false;
}

// An element found by the search: its top-level descriptor and the element (itself or a
// component) with the id.
struct Element {
  // The descriptor chain is owned here and freed by the destructor, while element only points into
  // it. An Element must therefore not be copied, since both copies would free the same chain, and
  // element must not be used after top is gone.
  MSElementDescrP top = nullptr;
  MSElementDescrP element = nullptr;
  ~Element() { mdlElmdscr_freeAll(&top); }
  bool read(UInt32 filePos, uint64_t id, DgnModelRefP model) {
    UInt32 at = 0;
    // A file position of 0 is refused without reading. On failure element stays null, which
    // component and cell both answer with false.
    if (!filePos || mdlElmdscr_readToMaster(&top, filePos, model, false, &at) <= 0 || !top) return false;
    // An id of 0, or one that is not found in the chain, falls back to the top-level element, so
    // the caller then works on the whole element.
    element = id ? qvElm_findByIDInElmDescr(top, id) : nullptr;
    if (!element) element = top;
    return true;
  }
  bool component() const { return element && (element->el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) != 0; }
  bool cell() const {
    // The -1 for an element that was not read matches neither cell type.
    const int type = element ? element->el.ehdr.type : -1;
    return type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCell;
  }
};

// The first element of a delete or drop run: the question (unless switched off), then a
// primitive command and an undo mark before anything changes. 0 to go on.
int beginChanges(int32_t& disabled, QVLIB_SYMBOLOGYFEATURE* rowFeature, int rows, WCharCP title, WCharCP oneRow,
                 WCharCP manyRows, int commandName) {
  // Without a row feature or a description there is nothing to show, and the run goes on without
  // the question.
  const std::u16string text = rowFeature ? description(rowFeature->options) : std::u16string();
  if (!disabled && !text.empty()) {
    // A single row is shown with its description. With several rows only their number is given,
    // because the description belongs to just the first one.
    const std::u16string question = rows == 1 ? format(oneRow, text.c_str()) : format(manyRows, rows);
    int toggle = 0;
    const int answer =
        qvDialogMsgBox_promptOKCancel(&toggle, title, question.c_str(), T::kDoNotShowAgain, nullptr, nullptr, 0);
    // The tick is kept even when the user cancels, so the next run starts without asking.
    if (toggle) disabled = 1;
    if (answer != ACTIONBUTTON_OK) return kError;
  }
  mdlState_startPrimitive(nullptr, nullptr, commandName, 0);
  // The group is opened once and stays open across the rows; runAction ends it. Opening it only
  // after the answer means a cancelled question leaves no group behind.
  if (!gUndoOpen) gUndoOpen = mdlUndo_startGroup() == 0;
  return 0;
}

// Yes on the abort question: 32768 (the run stops), otherwise 0.
int askAbort(WCharCP what, WCharCP question) {
  const std::u16string text = format(T::kTwoLines, what, question);
  return mdlDialog_openMessageBox(DIALOGID_MsgBoxYesNo, text.c_str(), MessageBoxIconType_Warning) == ACTIONBUTTON_YES
             ? kError
             : 0;
}

// The complex headers of the run's changed components, each counted once.
std::vector<UInt32> gHeaders;

// Components are told apart by the file position they were found at. Three components at positions
// 100, 100 and 200 give 3 changed, 3 nested and 2 headers. The list is emptied at the start of
// each run, together with the counters.
void countChange(bool component, UInt32 filePos) {
  ++gStats.changed;
  if (!component) return;
  ++gStats.changedNested;
  if (std::find(gHeaders.begin(), gHeaders.end(), filePos) == gHeaders.end()) {
    gHeaders.push_back(filePos);
    ++gStats.changedHeaders;
  }
}

// A Cell feature to conform to takes the geometry and level hashes of its cell from the cell's
// library (its own, else the one the host's cell search finds), attached quietly; without the
// cell its two hash checks are switched off, so that elements are not written with hashes that
// no cell has.
void readChosenCell(QVLIB_SYMBOLOGYFEATURE& copy, QVLIB_SYMBOLOGYFEATURE const* rowFeature, DgnModelRefP model) {
  auto& sy = copy.options.symbology;
  auto& sw = copy.options.switches;
  // The chosen feature's cell name counts only when its switch is on; otherwise the element is
  // expected to keep the cell of the report row, so that cell's hashes are needed.
  const std::string name = sw.cellNameOn ? sy.cellName : rowFeature->options.symbology.cellName;
  std::u16string library = rt::fromLocale(sy.cellLibrary);
  const std::u16string wideName = rt::fromLocale(name.c_str());
  bool found = false;
  if (!name.empty()) {
    if (library.empty()) {
      DgnFileP file = nullptr;
      WChar path[1024] = u"";
      if (qvCell_findCell(wideName.c_str(), &file, 1) == 0 && file && mdlDgnFile_getFileName(file, path, 1024) == 0)
        library = path;
    }
    WChar full[256] = u"";
    uint32_t geometry = 0, levels = 0, header = 0;
    double modified = 0;
    int fields = 0;
    // The order matters: the existence test takes no library argument and so relies on the attach
    // before it. The hashes are read only when both have succeeded.
    found = !library.empty() && qvCell_attachLibrary(full, library.c_str(), nullptr, false, false) == 0 &&
            qvCell_existsInLibrary(wideName.c_str()) &&
            comSymb_readCellInfoFromLib(&geometry, &levels, &modified, &fields, &header, name.c_str(),
                                        rt::toLocale(library).c_str(), model) == 0;
    if (found) sy.cellGeometryHash = geometry, sy.cellLevelHash = levels;
  }
  if (!found) sw.libraryChecksumOn = sw.levelChecksumOn = 0;
}

// One action run: the steps handed to viewRep_processSelectedRows.
struct Run {
  // runAction owns the record and passes it to the steps as an untyped pointer. findStep fills it,
  // and confirmStep and applyStep read it, so it must live until viewRep_processSelectedRows
  // returns.
  int action = VIEWREP_ACTION_Conform;
  int rows = 0;
  double errorScale = 1.0;
  REPORTVIEWER_ROW row{};
  // Points at a feature of the loaded tree or at gOwn, and is not owned here. It is null for a row
  // that gives only texts.
  QVLIB_SYMBOLOGYFEATURE* sought = nullptr;
  // Null until viewRep_confirmConform has let the user pick. Delete and drop runs never set it.
  QVLIB_SYMBOLOGYFEATURE* chosen = nullptr;
  // The element last found. The confirm and apply steps act on it, and findStep compares the next
  // result with it.
  ViewRepFound found{};
};

// With first set it reads the row and starts a new search; otherwise it asks the same search for
// the next element. Any nonzero result means there is no element to work on.
int findStep(int rowIndex, bool first, bool* single, void* p) {
  auto* r = static_cast<Run*>(p);
  if (!gFind) return kError;
  ViewRepFound found{};
  if (first) {
    r->row = REPORTVIEWER_ROW{};
    // The call below writes the row it has found into this variable, which is why it is set again
    // from rowIndex before the search.
    int value = rowIndex;
    // A row that names no feature still gives its texts, which the search below goes by.
    if (viewRep_getSelectedFromReport(&r->row, &value) != 0 && !r->row.kind[0] && !r->row.symbologyText[0])
      return kError;
    // A feature of the row's own making finds elements within the error-summary grouping.
    if (!r->row.filePos && !r->row.elementId && r->row.ownFeature)
      r->errorScale = gSettings.dialog.report.summary.error.groupBy.dErrorPerc;
    r->sought = r->row.feature;
    value = rowIndex;
    if (gFind(&value, r->sought, true, r->errorScale, &found) != 0) {
      // The message names the sought feature, or else shows the row's symbology text when no
      // feature or name is at hand.
      std::u16string name = r->sought ? fullName(r->sought) : std::u16string();
      if (name.empty()) name = r->row.symbologyText;
      mdlOutput_messageCenter(15, T::kFeatureNotFound, format(T::kFeatureNotFoundDetail, name.c_str()).c_str(), 2);
      return kError;
    }
    if (single) *single = found.single;
  } else {
    // A row without a feature yields its first element only, since a continued search has nothing
    // else to go by.
    if (!r->sought || gFind(nullptr, r->sought, false, r->errorScale, &found) != 0) return kError;
    // The search moves on; the same element twice ends the row.
    if (found.filePos == r->found.filePos && found.elementId == r->found.elementId) return kError;
  }
  // Stored only after the comparison above, which needs the previous element still in place.
  r->found = found;
  return 0;
}

int confirmStep(int, bool firstOfRun, bool single, void* p) {
  auto* r = static_cast<Run*>(p);
  Element e;
  const ViewRepFound& f = r->found;
  // The result is not tested: after a failed read e.element is null, and each confirm function
  // handles that itself. The descriptor is freed when this step returns, so they must not keep the
  // pointer.
  e.read(f.filePos, f.elementId, f.model);
  switch (r->action) {
    case VIEWREP_ACTION_Conform:
      return viewRep_confirmConform(e.element, f.filePos, f.elementId, f.model, single, r->sought, &r->chosen,
                                    firstOfRun, r->rows);
    case VIEWREP_ACTION_Delete:
      return viewRep_confirmDelete(e.element, f.filePos, f.elementId, f.model, single, r->sought, &r->chosen,
                                   firstOfRun, r->rows);
    default:
      return viewRep_confirmDrop(e.element, f.filePos, f.elementId, f.model, single, r->sought, &r->chosen, firstOfRun,
                                 r->rows);
  }
}

// Works on the element that findStep has just stored. In a conform run it depends on the feature
// picked during an earlier confirm step.
int applyStep(int, void* p) {
  auto* r = static_cast<Run*>(p);
  const ViewRepFound& f = r->found;
  switch (r->action) {
    case VIEWREP_ACTION_Conform: return viewRep_conformSelected(r->chosen, f.filePos, f.elementId, f.model);
    case VIEWREP_ACTION_Delete: return viewRep_deleteSelected(r->chosen, f.filePos, f.elementId, f.model);
    default: return viewRep_dropSelected(r->chosen, f.filePos, f.elementId, f.model);
  }
}

int selectedRows() {
  RawItemHdr* box = nullptr;
  if (viewRep_getDialogItems(nullptr, &box, nullptr) != 0) return 0;
  int rows = 0, row = -1, col = -1, last = -1;
  BoolInt found = false;
  while (mdlDialog_listBoxGetNextSelection(&found, &row, &col, box) == 0 && found) {
    // Counts rows, not cells: a further selected cell in the same row leaves the number alone.
    if (row != last) ++rows, last = row;
    // Moves the start column to 1048576, far past the last one, so the next call goes on with the
    // following row instead of the next cell.
    col = 1 << 20;
  }
  return rows;
}

void runAction(int action) {
  rt::guarded([&] {
    ReportKeyinLink const* link = reportKeyins_link();
    // Without the link or its login function nothing is run. Login, privilege and selection are
    // tested before any state of the last run is cleared.
    if (!(link && link->requireLogin && link->requireLogin())) return 0;
    // The same privilege covers all three actions, including delete and drop.
    if ((gSettings.currentUser.ulPrivileges & USERPRIV_Conform) == 0) {
      errorMsg_noPrivilege(T::kPrivilegeConform);
      return 0;
    }
    const int rows = selectedRows();
    if (rows == 0) return 0;
    // The link is known to be set here, because the login test above has already returned without
    // it.
    if (link->stopConform) link->stopConform();
    auto run = std::make_unique<Run>();
    run->action = action;
    run->rows = rows;
    run->errorScale = tools_getErrorScale(mdlModelRef_getActive());
    // The counters, the header list and the name belong together and are cleared before the steps
    // run, so the summary speaks of this run alone.
    gStats = ViewRepStats{};
    gHeaders.clear();
    gChosenName.clear();
    ViewRepRunSteps steps{findStep, confirmStep, applyStep, run.get()};
    int errors = 0;
    const int status = viewRep_processSelectedRows(&steps, &errors);
    // Adds the failures counted by the row loop to those the steps have counted themselves.
    gStats.errors += errors;
    // Comes before the status test, so a run that was stopped halfway also closes its undo group.
    if (gUndoOpen) mdlUndo_endGroup(), gUndoOpen = false;
    // A stopped run shows no summary, but its counts can still be read through viewRep_lastStats.
    if (status != 0) return 0;
    WChar summary[2048];
    viewRep_formatSummary(summary, 2048, action, &gStats, gChosenName.c_str());
    mdlOutput_messageCenter(15, summary, action == VIEWREP_ACTION_Conform ? summary : nullptr, 2);
    return 0;
  });
}

}  // namespace

extern "C" {

QV_EXPORT void viewRep_setFindService(ViewRepFindService find) {
  handOver_record(__func__);
  gFind = find;
}

// This is the live record, not a copy: the next run clears and changes it under the caller.
QV_EXPORT ViewRepStats const* viewRep_lastStats(void) { return &gStats; }

QV_EXPORT bool viewRep_readRowColumn(WCharCP title, WCharCP value, REPORTVIEWER_ROW* out, QVLIB_SYMBOLOGYFEATURE* own,
                                     QVLIB_SYMBOLOGYFEATURE** feature, WCharP description, int descriptionChars) {
  if (!out || !feature || !value) return false;
  return rt::guarded<bool>(false, [&] {
    // The description buffer is input as well as output. Its text is read first and the column's
    // text is added, so it must hold a terminated string on entry. This lets a caller collect a
    // row one column at a time.
    std::u16string text = description && descriptionChars > 0 ? description : u"";
    const bool symbology = readColumn(title, value, out, own, feature, &text);
    if (description && descriptionChars > 0) putText(description, descriptionChars, text);
    return symbology;
  });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* viewRep_findFeatureFromRow(RawItemHdr* box, ListModelP list, int row,
                                                             REPORTVIEWER_ROW* out, QVLIB_SYMBOLOGYFEATURE* own,
                                                             WCharP descriptionOut, int descriptionChars) {
  // Done before the checks, so the caller finds a terminated text even when the call is refused.
  if (descriptionOut && descriptionChars > 0) descriptionOut[0] = 0;
  if (!box || !list || !out || row < 0 || row >= mdlListModel_getRowCount(list)) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    // Only the position and id are cleared here. The row's text fields keep their contents, and
    // Original_Symbology looks at one of them, so the caller should pass a cleared row.
    out->filePos = 0;
    out->elementId = 0;
    if (own) *own = QVLIB_SYMBOLOGYFEATURE{};
    QVLIB_SYMBOLOGYFEATURE* feature = nullptr;
    std::u16string text;
    bool haveSymbology = false;
    // Headings come from the list box and cells from the model, so only columns present in both
    // are read.
    const int columns = std::min(mdlListModel_getColumnCount(list), mdlDialog_listBoxGetNColumns(box));
    for (int c = 0; c < columns; ++c) {
      const std::u16string value = reportViewer::cellText(mdlListModel_getCellAtIndexes(list, row, c));
      // Every column has to be read for its effect on the row, so the loop goes on after the first
      // symbology column.
      if (readColumn(dialogMgr_listBoxGetColHeading(box, c), value, out, own, &feature, &text)) haveSymbology = true;
    }
    out->symbologyColumns = haveSymbology;
    if (descriptionOut && descriptionChars > 0) putText(descriptionOut, descriptionChars, text);
    return feature;
  });
}

QV_EXPORT int viewRep_getSelectedFromReport(REPORTVIEWER_ROW* row, int* rowValue) {
  if (!row) return kError;
  *row = REPORTVIEWER_ROW{};
  return rt::guarded<int>(kError, [&] {
    RawItemHdr* box = nullptr;
    ListModelP list = nullptr;
    if (viewRep_getDialogItems(nullptr, &box, &list) != 0) return kError;
    // The selection search starts from the caller's row and the row found is written back, which
    // lets a caller step through the selection. Without a value it starts at -1.
    int at = rowValue ? *rowValue : -1, col = -1;
    BoolInt found = false;
    if (mdlDialog_listBoxGetNextSelection(&found, &at, &col, box) != 0 || !found) {
      // Nothing selected at all: the row under the clicked point, read once.
      const int clicked = viewRep_clickedRow(box);
      // With row 4 clicked, a start of -1 takes row 4. The next call comes with 4, is refused here
      // and so ends the loop over the rows.
      if (clicked < 0 || (rowValue && *rowValue >= clicked)) {
        errorMsg_logMessage(T::kNoEntrySelected, DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, true);
        return kError;
      }
      at = clicked;
    }
    if (rowValue) *rowValue = at;
    auto text = std::make_unique<WChar[]>(REPORTVIEWER_TEXT_CHARS);
    QVLIB_SYMBOLOGYFEATURE* feature =
        viewRep_findFeatureFromRow(box, list, at, row, &gOwn, text.get(), REPORTVIEWER_TEXT_CHARS);
    // A feature found in the tree is used as it is; gOwn and the texts matter only when there is
    // none.
    if (feature) {
      row->feature = feature;
      return 0;
    }
    int result = kError;
    // The row's own feature is built from the best source there is: the description text, then the
    // symbology text, then the symbology columns alone.
    if (text[0]) {
      // A description without symbology columns isn't parsed. The result stays kError, but the
      // text is still stored below, and findStep accepts that for its search.
      if (row->symbologyColumns) {
        result = featureText_getFeatureByFullDescription(&gOwn.options, text.get(), T::kSettingSeparator, 1, true,
                                                         false);
        // The name is made after parsing, because it is derived from the settings just filled in.
        featureDefaults_getNameA(&gOwn, gOwn.options.name, false);
      }
      putW(row->symbologyText, std::u16string_view(text.get()).substr(0, 511));
      row->ownFeature = true;
    } else if (row->symbologyText[0]) {
      row->ownFeature = true;
      result = featureDefaults_getByName(&gOwn, rt::toLocale(row->symbologyText).c_str(), false, true);
    } else if (row->symbologyColumns) {
      row->ownFeature = true;
      featureDefaults_getNameA(&gOwn, gOwn.options.name, false);
      // The columns have already filled gOwn through their setters, so only the name was still
      // needed.
      result = 0;
    }
    // The address of gOwn is valid only until the next row is read, which fills the same record
    // again.
    if (result == 0 && row->ownFeature) row->feature = &gOwn;
    return result == 0 ? 0 : kError;
  });
}

QV_EXPORT int viewRep_addFeatureScaleRange(QVLIB_SYMBOLOGYFEATURE* feature, double p) {
  if (!feature) return kError;
  auto& o = feature->options;
  auto& sw = o.switches;
  // Adds a range only where the value itself is in use and no range exists yet, so ranges already
  // set are kept. With p as 5, a value of 200 gives 190 to 210.
  auto range = [&](int32_t on, int32_t& rangeOn, double v, char* out) {
    if (!on || rangeOn) return;
    const std::u16string text = format(T::kRangeText, v - v * p / 100, v + v * p / 100);
    put(out, 255, text);
    rangeOn = 1;
  };
  auto const& s = o.symbology;
  switch (o.featureType) {
    case FEATURE_TYPE_Cell:
      range(sw.scaleXOn, sw.scaleXRangeOn, s.scale.x, o.scaleXRange);
      range(sw.scaleYOn, sw.scaleYRangeOn, s.scale.y, o.scaleYRange);
      range(sw.scaleZOn, sw.scaleZRangeOn, s.scale.z, o.scaleZRange);
      break;
    case FEATURE_TYPE_Text:
    case FEATURE_TYPE_Note:
      range(sw.textWidthOn, sw.textWidthRangeOn, s.textWidth, o.textWidthRange);
      range(sw.textHeightOn, sw.textHeightRangeOn, s.textHeight, o.textHeightRange);
      break;
    case FEATURE_TYPE_Dimension:
      // Dimensions take their own text size but store the range in the fields shared with texts
      // and notes.
      range(sw.dimTextWidthOn, sw.textWidthRangeOn, s.dimTextWidth, o.textWidthRange);
      range(sw.dimTextHeightOn, sw.textHeightRangeOn, s.dimTextHeight, o.textHeightRange);
      break;
    default: break;
  }
  return 0;
}

QV_EXPORT int viewRep_confirmConform(MSElementDescrP el, UInt32 filePos, uint64_t elementId, DgnModelRefP model,
                                     bool single, QVLIB_SYMBOLOGYFEATURE* rowFeature, QVLIB_SYMBOLOGYFEATURE** chosen,
                                     bool first, int rows) {
  // An element that could not be read, or a row without a feature, gives 0 with nothing written or
  // counted.
  if (!el || !rowFeature || !chosen) return 0;
  return rt::guarded<int>(kError, [&] {
    // The pick and the question happen once; later rows come in with *chosen set and go straight
    // to the write.
    if (first || !*chosen) {
      const bool linear = gSettings.config.bCheckShapesaslinear != 0;
      // Limits the picker to feature types that suit this first element.
      int32_t mask = static_cast<int32_t>(
          feature_buildFeatureTypeMask(feature_getFeatureTypeByElm(el, filePos, model), linear));
      char filter[256] = "";
      auto& kept = gSettings.dialog.viewReport.stringFilter.cStringFilterA;
      // The buffer starts zeroed and at most 255 characters are copied, so it stays terminated.
      // The picker may change it, and the new filter is kept for next time, cut to 63 characters.
      std::strncpy(filter, kept, sizeof filter - 1);
      const int picked = toolsFeature_selectFeature(nullptr, T::kPickerTitle, true, false, true, 0, nullptr, &mask,
                                                    filter, nullptr, false, false, false, nullptr);
      std::strncpy(kept, filter, 63);
      kept[63] = 0;
      if (picked != 0) return kError;
      QVLIB_SYMBOLOGYFEATURE* picks = toolsFeature_getNextSelected(nullptr, featureModel_getSettings()->loadedTree);
      if (!picks) return kError;
      gChosen = *picks;
      // Cuts the copy off from its neighbours, so that code walking the links can't pass from here
      // into the loaded tree.
      gChosen.next = gChosen.prev = gChosen.firstChild = nullptr;
      gChosenName = fullName(picks);
      *chosen = &gChosen;
      if (gChosen.options.featureType == FEATURE_TYPE_Cell) readChosenCell(gChosen, rowFeature, model);
      // A feature drafted by ranges: the user picks the values written.
      if (gSettings.config.bDraftByRanges && gChosen.options.switches.draftByRangesOn) {
        // The id is stored before the call below, which may then change the copy's options. A
        // missing handler or a nonzero result stops the run before anything is written.
        gSettings.dialog.conform.ulByRangesFeatureId = gChosen.id;
        ReportKeyinLink const* link = reportKeyins_link();
        if (!link || !link->draftByRanges || link->draftByRanges(&gChosen.options) != 0) return kError;
      }
      // The question is left out when the search has reported a single element.
      if (!single && !prompts().iViewReportConformTo) {
        const std::u16string mine = description(rowFeature->options), theirs = description(gChosen.options);
        const std::u16string question =
            rows == 1 ? format(T::kConformOneRow, mine.c_str(), gChosenName.c_str(), theirs.c_str())
                      : format(T::kConformRows, rows, gChosenName.c_str(), theirs.c_str());
        int toggle = 0;
        const int answer = qvDialogMsgBox_promptOKCancel(&toggle, T::kConformTitle, question.c_str(),
                                                         T::kDoNotShowAgain, nullptr, nullptr, 0);
        if (toggle) prompts().iViewReportConformTo = 1;
        if (answer != ACTIONBUTTON_OK) return kError;
      }
    }
    // Reached for the first element of every row, with or without a new pick.
    const int written = feature_writeToElement(&(*chosen)->options, filePos, elementId, model, false, false, false,
                                               nullptr);
    if (written == 0) {
      // The flag comes from the descriptor read before the write, so the element need not be read
      // again.
      countChange((el->el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) != 0, filePos);
      return 0;
    }
    // Status 1 is handed on without a message and counts neither as a change nor as an error.
    if (written == 1) return 1;
    ++gStats.errors;
    const std::u16string text = format(T::kTwoTexts, T::kWriteFailed, T::kAbortChange);
    // OK returns the write status; any other answer returns 0 and leaves only the error count.
    return mdlDialog_openMessageBox(DIALOGID_MsgBoxFileRetry, text.c_str(), MessageBoxIconType_Warning) ==
                   ACTIONBUTTON_OK
               ? written
               : 0;
  });
}

QV_EXPORT int viewRep_conformSelected(QVLIB_SYMBOLOGYFEATURE* chosen, UInt32 filePos, uint64_t elementId,
                                      DgnModelRefP model) {
  if (!chosen) return kError;
  const int written = feature_writeToElement(&chosen->options, filePos, elementId, model, true, true, false, nullptr);
  if (written == 0) {
    // Only a position and an id are given here, so the element is read again to learn whether it
    // is a component.
    Element e;
    if (e.read(filePos, elementId, model)) countChange(e.component(), filePos);
  }
  return written;
}

QV_EXPORT int viewRep_confirmDelete(MSElementDescrP el, UInt32 filePos, uint64_t, DgnModelRefP, bool,
                                    QVLIB_SYMBOLOGYFEATURE* rowFeature, QVLIB_SYMBOLOGYFEATURE**, bool first, int rows) {
  if (!el) return 0;
  return rt::guarded<int>(kError, [&] {
    if (first && beginChanges(prompts().iViewReportDelete, rowFeature, rows, T::kDeleteTitle, T::kDeleteOneRow,
                              T::kDeleteRows, 5) != 0)
      return kError;
    // Components are left in place and counted, because deleting one would alter the complex
    // element around it. The 0 lets the run continue.
    if (el->el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) {
      ++gStats.complexSkipped;
      return 0;
    }
    if (mdlElmdscr_undoableDelete(el, filePos, true) == 0) {
      ++gStats.deleted;
      return 0;
    }
    ++gStats.errors;
    return askAbort(T::kFirstNotDeleted, T::kAbortDelete);
  });
}

QV_EXPORT int viewRep_deleteSelected(QVLIB_SYMBOLOGYFEATURE*, UInt32 filePos, uint64_t elementId, DgnModelRefP model) {
  Element e;
  if (!e.read(filePos, elementId, model)) return kError;
  // Unlike the confirm function, this returns kError for a component, so the caller sees that
  // nothing was deleted.
  if (e.component()) {
    ++gStats.complexSkipped;
    return kError;
  }
  const int status = mdlElmdscr_undoableDelete(e.top, filePos, true);
  if (status == 0) ++gStats.deleted;
  return status;
}

QV_EXPORT int viewRep_confirmDrop(MSElementDescrP el, UInt32 filePos, uint64_t elementId, DgnModelRefP model, bool,
                                  QVLIB_SYMBOLOGYFEATURE* rowFeature, QVLIB_SYMBOLOGYFEATURE**, bool first, int rows) {
  if (!rowFeature) return 0;
  return rt::guarded<int>(kError, [&] {
    if (first && beginChanges(prompts().iViewReportDrop, rowFeature, rows, T::kDropTitle, T::kDropOneRow,
                              T::kDropRows, 7) != 0)
      return kError;
    Element e;
    // Reads a descriptor of its own, because the drop takes the address of the pointer and el
    // belongs to the caller. A missing element, a non-cell or a nested cell goes on to the
    // question below.
    if (el && e.read(filePos, elementId, model) && e.cell() && !e.component()) {
      if (qvElm_dropComplex(&e.top, filePos) == 0) ++gStats.dropped;
      return 0;
    }
    ++gStats.errors;
    return askAbort(T::kNotACell, T::kAbortDrop);
  });
}

QV_EXPORT int viewRep_dropSelected(QVLIB_SYMBOLOGYFEATURE*, UInt32 filePos, uint64_t elementId, DgnModelRefP model) {
  if (!filePos) return kError;
  Element e;
  // An element that can't be read gives 0 and no count, while a missing position above gives
  // kError.
  if (!e.read(filePos, elementId, model)) return 0;
  if (e.cell() && !e.component()) {
    if (qvElm_dropComplex(&e.top, filePos) == 0) ++gStats.dropped;
  } else {
    // Counted without a question; only the first element of a row asks whether to stop.
    ++gStats.errors;
  }
  return 0;
}

QV_EXPORT int viewRep_formatSummary(WCharP out, int chars, int action, ViewRepStats const* s, WCharCP name) {
  if (!out || chars <= 0 || !s) return kError;
  std::u16string text;
  // Puts the line break in front of each line but the first, so the text has none at its end.
  auto line = [&](std::u16string const& l) { text += (text.empty() ? u"" : u"\n") + l; };
  const WCharCP feature = name ? name : u"";
  switch (action) {
    case VIEWREP_ACTION_Conform:
      // Only a count of exactly 1 uses the singular text, so 0 is reported with the plural one.
      line(s->changed == 1 ? format(T::kChangedOne, feature) : format(T::kChangedMany, s->changed, feature));
      if (s->changedNested == 1) line(T::kNestedOne);
      else if (s->changedNested > 1)
        line(s->changedHeaders == 1 ? format(T::kNestedOneHeader, s->changedNested)
                                    : format(T::kNestedHeaders, s->changedNested, s->changedHeaders));
      if (s->errors == 1) line(T::kRewriteErrorOne);
      else if (s->errors > 1) line(format(T::kRewriteErrors, s->errors));
      break;
    case VIEWREP_ACTION_Delete:
      line(s->deleted == 1 ? std::u16string(T::kDeletedOne) : format(T::kDeletedMany, s->deleted));
      if (s->complexSkipped == 1) line(T::kComplexSkippedOne);
      else if (s->complexSkipped > 1) line(format(T::kComplexSkipped, s->complexSkipped));
      if (s->errors > 0) line(format(T::kElementsSkipped, s->errors));
      break;
    // Any action other than conform and delete is reported as a drop, matching the default
    // branches of the run steps.
    default:
      line(s->dropped == 1 ? std::u16string(T::kDroppedOne) : format(T::kDroppedMany, s->dropped));
      if (s->errors > 0) line(format(T::kElementsSkipped, s->errors));
      break;
  }
  putText(out, chars, text);
  return 0;
}

// The three key-in entries ignore their argument: what they work on comes from the report's
// selection.
QV_EXPORT void viewRep_conformRows(WCharCP) { runAction(VIEWREP_ACTION_Conform); }
QV_EXPORT void viewRep_deleteRows(WCharCP) { runAction(VIEWREP_ACTION_Delete); }
QV_EXPORT void viewRep_dropRows(WCharCP) { runAction(VIEWREP_ACTION_Drop); }

}  // extern "C"
