// conformPreview: the preview pictures and the preview dialog (85).
//
// A message picture is a text node of one line per piece, colour, weight and style 0, drawn into
// the item like an element, so the host's drawing record holds its upper-cased lines.
#include "MicroStation/Conform/conformPreview.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformCellSelector.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Conform/conform.h"
#include "host/cell/mdlCell.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/file/mdlSystemTicks.h"
#include "host/stringlist/StringList.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialogItem.h"
#include "qvString/qvStringDynamic.h"
#include "qvView/qvView.h"
#include "qvCell/qvCell.h"

namespace T = conformDialogTexts;

namespace {

using Descr = std::unique_ptr<MSElementDescr, void (*)(MSElementDescr*)>;
// Deleter for Descr. mdlElmdscr_freeAll wants the address of a pointer, so it works on this
// parameter's own copy. A null Descr never gets here, because unique_ptr skips its deleter then.
void freeDescr(MSElementDescr* d) { mdlElmdscr_freeAll(&d); }
Descr none() { return Descr(nullptr, freeDescr); }

// Straight 3D distance between two range corners. The callers treat a result of 1 or less as too
// small to draw and put a message in place of the picture.
double diagonal(DPoint3d const& a, DPoint3d const& b) {
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

void fillBackground(MSDialogP db, BSIRect const& rect) { mdlWindow_rectFill(db, &rect, mdlWindow_backgroundColorGet(db)); }

// Draws the lines of a message as a text node fitted into the rectangle.
void drawMessage(MSDialogP db, BSIRect const& rect, std::u16string const& text) {
  // The list starts without members and each line is appended below. It belongs to this function
  // and is destroyed at the end, after the text node has been built from it.
  StringListP lines = mdlStringList_create(0, 1);
  size_t start = 0;
  int count = 0;
  // The test is <= so that the end of the text still yields a line: an empty text gives one empty
  // line, and "A\n" gives "A" and an empty line. For "A\nB" start goes 0, 2, 4 and the loop ends,
  // since 4 is past the size of 3.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    int first = 0;
    // Index -1 appends the new member, and first receives the index it got, which setMember then
    // needs.
    mdlStringList_insertMember(&first, lines, -1, 1);
    mdlStringList_setMember(lines, first, text.substr(start, end - start).c_str(), nullptr);
    ++count;
    start = end + 1;
  }
  MSElementDescrP node = nullptr;
  DPoint3d origin{0, 0, 0};
  // The text node needs a model even when nothing has been located, so the active model steps in.
  DgnModelRefP model = gSettings.conform.locatedModel ? gSettings.conform.locatedModel : mdlModelRef_getActive();
  if (mdlTextNode_createFromStrings(&node, nullptr, lines, &origin, nullptr, nullptr, nullptr, nullptr, model) == 0 &&
      node) {
    UInt32 zero = 0;
    Int32 style = 0;
    // The walk begins at the node itself, so the header gets the same symbology as the lines below
    // it.
    for (MSElementDescrP e = node; e; e = mdlElmdscr_next(e, true)) mdlElement_setSymbology(&e->el, &zero, &zero, &style);
    qvElm_drawToWindow(node, model, db, &rect, false, false, 0);
  }
  // Node and list are released whether or not the node could be made or drawn. A message that
  // fails to draw raises no error to the caller.
  mdlElmdscr_freeAll(&node);
  mdlStringList_destroy(lines);
}

void message(MSDialogP db, BSIRect const& rect, const char16_t* format, const char16_t* a, const char16_t* b = nullptr,
             const char16_t* c = nullptr, const char16_t* d = nullptr) {
  char16_t text[1024];
  // Texts that do not fit are cut to 1023 characters plus the terminator. Pieces left out by the
  // caller arrive as null and add nothing.
  conformPreview_messageText(text, 1024, format, a, b, c, d);
  drawMessage(db, rect, text);
}

// The located element's component (a copy when it is not the whole element).
Descr locatedComponent(bool* whole) {
  // Reads the whole element at the located file position, then walks its components for the
  // located id. If the id is the header's own, or no component carries it, the whole element is
  // returned. The result is in memory only and owned by the caller, who may change it freely. An
  // empty Descr means the read or the copy failed.
  auto const& run = gSettings.conform;
  MSElementDescrP read = nullptr;
  if (mdlElmdscr_read(&read, run.locatedFilePos, run.locatedModel, false, nullptr) <= 0 || !read) return none();
  Descr all(read, freeDescr);
  *whole = true;
  for (MSElementDescrP e = read; e; e = mdlElmdscr_next(e, true)) {
    // The header is skipped because a match there means the whole element, which the return after
    // the loop covers.
    if (e == read || mdlElement_getID(&e->el) != run.locatedElementId) continue;
    MSElementDescrP copy = nullptr;
    // The component has to be duplicated: it is part of the chain that the Descr named all frees
    // when this function returns.
    if (mdlElmdscr_duplicate(&copy, e) != 0 || !copy) return none();
    *whole = false;
    return Descr(copy, freeDescr);
  }
  return all;
}

bool isTextType(int type) { return type == MSELM_TYPE_Text || type == MSELM_TYPE_TextNode || type == MSELM_TYPE_Tag; }

// The text messages of a text-like element: "Text/Tag 'string' Too Small" when too flat or
// narrow, "(Empty Text)" without a string. True when a message was drawn.
bool textMessage(MSDialogP db, BSIRect const& rect, int type, QVLIB_ELEMENTSYMBOLOGY const& s, bool checkEmptyNode) {
  // False tells the caller that no message was needed and that it must draw the element itself;
  // the types outside isTextType end here.
  if (!isTextType(type)) return false;
  const char16_t* word = type == MSELM_TYPE_Tag ? T::kTag : T::kText;
  const std::u16string string = rt::fromUtf8(s.textString);
  if (!string.empty()) {
    // Each axis is tested alone, unlike the diagonal test of the callers: a text 200 wide and 0.5
    // high has a diagonal of about 200 but is still reported as too small. The z extent plays no
    // part.
    if (std::fabs(s.rangeHigh.y - s.rangeLow.y) <= 1 || std::fabs(s.rangeHigh.x - s.rangeLow.x) <= 1) {
      message(db, rect, T::kTextTooSmall, word, string.c_str(), T::kToo, T::kSmall);
      return true;
    }
    return false;
  }
  // For an empty text or tag the message is drawn in either case. An empty text node gets it only
  // when checkEmptyNode is false, as drawChanged passes it; with true, as in drawLocated, the
  // function returns false and the node is drawn as a picture.
  if (!checkEmptyNode || type != MSELM_TYPE_TextNode) {
    message(db, rect, T::kEmptyText, T::kEmpty, word);
    return true;
  }
  return false;
}

// Draws the first picture, the located element unchanged. A failure is thrown, and the hook's draw
// case catches it and blanks the picture with its texts.
void drawLocated(MSDialogP db, BSIRect const& rect) {
  auto const& run = gSettings.conform;
  auto const& s = run.conformSymbology;
  bool whole = true;
  Descr component = locatedComponent(&whole);
  if (!component) throw std::runtime_error("unreadable");
  // The size comes from the range the scan stored in conformSymbology, not from the descriptor
  // just read. It is tested before the text checks, so a tiny text is reported as an element.
  if (diagonal(s.rangeLow, s.rangeHigh) <= 1) {
    message(db, rect, T::kThreeLines, T::kElement, T::kToo, T::kSmall);
    return;
  }
  if (textMessage(db, rect, mdlElement_getType(&component->el), s, true)) return;
  if (qvElm_drawToWindow(component.get(), run.locatedModel, db, &rect, false, false, 0) != 0)
    throw std::runtime_error("not drawn");
}

// Looks the cell of a cell candidate up, working on previewFeature. True when it is found.
bool findPreviewCell(QVLIB_SYMBOLOGYDIALOG const& candidate) {
  // Completes the name and library in the shared previewFeature, which drawChanged has just reset
  // from the candidate. The values found stay there and are what drawChanged later writes to the
  // copy, so the reset must come before each call.
  auto& p = conformDialog_state()->previewFeature;
  auto& choose = gSettings.dialog.conform.chooseCell;
  auto const& located = gSettings.conform.conformSymbology;
  // A candidate without a fixed name takes the cell picked in the selector, or else the located
  // element's own cell name. The name switch is turned on for a picked cell; the located name
  // serves the lookup and leaves the switch as it was.
  if (!candidate.switches.cellNameOn) {
    rt::copyPadded(p.symbology.cellName, choose.cCellNameA[0] ? choose.cCellNameA : located.cellName,
                 sizeof p.symbology.cellName - 1);
    if (choose.cCellNameA[0]) p.switches.cellNameOn = 1;
  }
  const std::u16string name = rt::fromUtf8(p.symbology.cellName);
  // Without a fixed library the cell is searched for by name first, and the library that holds it
  // wins. The library picked in the selector is used when that search finds nothing.
  if (!candidate.switches.cellLibraryOn) {
    DgnFileP library = nullptr;
    char16_t found[512] = {};
    if (qvCell_findCellWithWildcards(found, nullptr, name.c_str(), &library, nullptr, true, true,
                                     QVSTRING_WILDCARD_Level(0)) == 0 &&
        library) {
      const std::string path = rt::toUtf8(library->GetFileName());
      rt::copyPadded(p.symbology.cellLibrary, path.c_str(), 254);
      p.switches.cellLibraryOn = 1;
    } else if (choose.cCellLibraryA[0]) {
      rt::copyPadded(p.symbology.cellLibrary, choose.cCellLibraryA, 254);
      p.switches.cellLibraryOn = 1;
    }
  }
  // Still empty here means that neither the candidate, the search nor the selector gave a library.
  if (!p.symbology.cellLibrary[0]) return false;
  char16_t full[1024] = {};
  const std::u16string library = rt::fromUtf8(p.symbology.cellLibrary);
  // The library is attached so that its file object can be searched below. It stays attached on
  // return, as nothing here detaches it.
  if (mdlCell_attachLibrary(full, library.c_str(), nullptr, 1) != 0) return false;
  DgnFileP attached = mdlCell_getAttachedLibrary(nullptr, 0);
  return attached && qvCell_findCellWithWildcardsByDgnFileObj(nullptr, nullptr, name.c_str(), attached, true,
                                                              QVSTRING_WILDCARD_Level(0)) == 0;
}

// Draws the second picture: takes the selected candidate, settles its cell if it is one, writes
// the preview feature to an in-memory copy of the located element and draws that copy. Whatever
// stops it is either explained by a message picture or thrown for the hook to blank the area.
void drawChanged(MSDialogP db, BSIRect const& rect) {
  auto& run = gSettings.conform;
  // Cleared first, since the messages and the drawing below go on top of whatever the item showed
  // before.
  fillBackground(db, rect);
  int featureId = 0;
  if (!conformDialog_selectedFeatureId(&featureId)) {
    message(db, rect, T::kTwoLines, T::kNoReplacement, T::kFeatureSelected);
    return;
  }
  QVLIB_FLATFEATURE* entry = flatList_getMemberById(flatList_candidates(), featureId);
  if (!entry) throw std::runtime_error("no candidate");
  QVLIB_SYMBOLOGYDIALOG const& candidate = *entry->options;
  // A candidate of type Any takes the type of the located element, so on a located cell it goes
  // through the cell lookup as well.
  const int type =
      candidate.featureType == FEATURE_TYPE_Any ? feature_getFeatureTypeBySym(&run.conformSymbology) : candidate.featureType;
  auto& p = conformDialog_state()->previewFeature;
  if (type == FEATURE_TYPE_Cell) {
    // The lookup starts from the candidate's own name and library.
    std::memcpy(p.symbology.cellName, candidate.symbology.cellName, sizeof p.symbology.cellName);
    std::memcpy(p.symbology.cellLibrary, candidate.symbology.cellLibrary, sizeof p.symbology.cellLibrary);
    p.switches.cellNameOn = candidate.switches.cellNameOn;
    p.switches.cellLibraryOn = candidate.switches.cellLibraryOn;
    // The memcpy above brings the candidate's library text along even when its switch is off. It
    // is emptied here so that findPreviewCell does not take it for a library that was found.
    if (!candidate.switches.cellLibraryOn) p.symbology.cellLibrary[0] = 0;
    if (!findPreviewCell(candidate)) {
      const std::u16string name = rt::fromUtf8(p.symbology.cellName);
      // "Not found" is shown only when the candidate fixes both name and library, since a click
      // could not change anything then. Otherwise the picture invites a click, under the same
      // condition the button case of the hook tests. The format depends on the length of the name:
      // six characters take the short one, seven the long one.
      if (candidate.switches.cellNameOn && candidate.switches.cellLibraryOn)
        message(db, rect, name.size() < 7 ? T::kCellNotFoundShort : T::kCellNotFoundLong, T::kCell, name.c_str(),
                T::kNotFound);
      else
        message(db, rect, T::kThreeLines, T::kClickHere, T::kToChoose, T::kPreviewCell);
      return;
    }
  }
  bool whole = true;
  Descr component = locatedComponent(&whole);
  if (!component) throw std::runtime_error("unreadable");
  // The change applied in memory: the preview feature written to the copy, nothing stored.
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(p);
  // The write gets its own copies of options and symbology, so changes it makes to them do not
  // reach the dialog state or the running scan.
  auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>(run.conformSymbology);
  QVLIB_SYMBOLOGYWRITE context{};
  context.featureOptions = options.get();
  context.elementSymbology = symbology.get();
  context.written = 1;
  context.silent = 1;
  // Mode 2 is passed on as it is; any other setting, 0 included, becomes 1.
  context.fixMode = gSettings.dialog.conform.scanType.iFixRangesMode == 2 ? 2 : 1;
  MSElementDescrP replaced = nullptr;
  qvSymb_writeToElement(&component->el, &context, run.locatedModel, component.get(), &replaced);
  // The write either edits the component in place or hands back a new descriptor. In the second
  // case the new one is owned and drawn here, and the old one is freed when component goes out of
  // scope.
  Descr result = replaced ? Descr(replaced, freeDescr) : std::move(component);
  // Must come before the range is read: the write may have changed the geometry, and validating
  // brings the stored range up to date.
  mdlElmdscr_validate(result.get(), run.locatedModel);
  DRange3d range{};
  mdlElement_getRange(&range, &result->el);
  if (diagonal(range.low, range.high) <= 1) {
    message(db, rect, T::kThreeLines, T::kElement, T::kToo, T::kSmall);
    return;
  }
  QVLIB_ELEMENTSYMBOLOGY const& s = run.conformSymbology;
  const int resultType = mdlElement_getType(&result->el);
  if (isTextType(resultType)) {
    // The text check needs the range of the changed element but the string of the located one, so
    // a copy of the symbology gets the new range.
    QVLIB_ELEMENTSYMBOLOGY shown = s;
    shown.rangeLow = range.low, shown.rangeHigh = range.high;
    if (textMessage(db, rect, resultType, shown, false)) return;
  }
  if (qvElm_drawToWindow(result.get(), run.locatedModel, db, &rect, false, false, 0) != 0)
    throw std::runtime_error("not drawn");
}

// Builds a feature description for a balloon. The text allocated by featureText_getFullDescription
// is copied and then freed here; a null text becomes an empty string.
std::u16string multiLine(QVLIB_SYMBOLOGYDIALOG const* options, bool labelled, int heading) {
  WCharP text = nullptr;
  featureText_getFullDescription(&text, options, u"\n", 70, !labelled, false, heading, false, false, false);
  std::u16string out = text ? text : u"";
  qvStringDynamic_free(&text);
  return out;
}

}  // namespace

extern "C" {

// Each %s takes the next piece; a null piece, or a %s beyond the fourth, adds nothing. Other
// characters, a lone % included, are copied. Upper-casing follows the joining, so the format's own
// words change too: "%s%c%s" with "Too" and "Small" gives "TOO", a new line and "SMALL".
QV_EXPORT void conformPreview_messageText(WCharP out, int size, WCharCP format, WCharCP a, WCharCP b, WCharCP c, WCharCP d) {
  if (!out || size < 1 || !format) return;
  // The pieces go in order; %c takes a new line.
  std::u16string text;
  const WCharCP pieces[] = {a, b, c, d};
  int next = 0;
  for (const char16_t* f = format; *f; ++f) {
    if (f[0] == u'%' && f[1] == u's') {
      text += next < 4 && pieces[next] ? pieces[next] : u"";
      ++next;
      ++f;
    } else if (f[0] == u'%' && f[1] == u'c') {
      text += u'\n';
      ++f;
    } else {
      text += *f;
    }
  }
  for (char16_t& ch : text) ch = char16_t(rt_towupper(ch));
  // Cuts the text to leave room for the terminator; with size 1 the result is an empty string.
  const size_t n = std::min(text.size(), size_t(size - 1));
  std::copy(text.begin(), text.begin() + n, out);
  out[n] = 0;
}

// Lays the items out for a window size in pixels, converting to dialog units first. Two equal
// columns of width P stand side by side with the difference text below. For W = 300, P is 277 / 2
// - 6 = 132, so the columns start at 6 and 150 and the right one ends at 282.
QV_EXPORT int conformPreview_resize(MSDialogP db, int widthPixels, int heightPixels) {
  if (!db) return qv::kError;
  const int W = mdlDialog_toDCoord(db, widthPixels), H = mdlDialog_toDCoord(db, heightPixels);
  const int P = (W - 23) / 2 - 6;
  // Items the dialog does not have are skipped. Sizes below zero become zero: at H = 200 the inner
  // box would be 200 - 222 = -22 high.
  auto place = [&](int id, UInt32 type, int x, int y, int w, int h) {
    if (DialogItem* item = mdlDialog_itemGetByTypeAndId(db, type, id, 0)) {
      Sextent e{Int16(x), Int16(y), Int16(std::max(w, 0)), Int16(std::max(h, 0))};
      mdlDialog_itemSetExtent(db, item->itemIndex, &e, false);
    }
  };
  const int lefts[] = {6, 6 + P + 12};
  const int outers[] = {CONFORMDLG_ElementBox, CONFORMDLG_FeatureBox};
  const int inners[] = {CONFORMDLG_ElementInnerBox, CONFORMDLG_FeatureInnerBox};
  const int pictures[] = {CONFORMDLG_ElementPicture, CONFORMDLG_FeaturePicture};
  const int descrs[] = {CONFORMDLG_ElementDescr, CONFORMDLG_FeatureDescr};
  // Index 0 is the left column with the located element, index 1 the right one with the changed
  // element. The picture sits one unit inside its inner box, so the frame stays visible.
  for (int k = 0; k < 2; ++k) {
    place(outers[k], RTYPE_GroupBox, lefts[k], 6, P, H - 78);
    place(inners[k], RTYPE_GroupBox, lefts[k] + 12, 18, P - 24, H - 222);
    place(pictures[k], RTYPE_Generic, lefts[k] + 13, 19, P - 26, H - 225);
    place(descrs[k], RTYPE_MultilineText, lefts[k] + 12, H - 186, P - 24, 96);
  }
  place(CONFORMDLG_PreviewDiffs, RTYPE_MultilineText, 12, H - 42, W - 24, 54);
  return 0;
}

// Drawing an item sends it the draw message, so the pictures are rebuilt by
// conformPreviewHooks_pictures from the current run and selection.
QV_EXPORT void conformPreview_redrawPictures(void) {
  for (int dialogId : {CONFORMPREVIEW_Id, CONFORMDIALOG_Id}) {
    MSDialogP db = mdlDialog_find(dialogId, nullptr);
    if (!db) continue;
    for (int id : {CONFORMDLG_FeaturePicture, CONFORMDLG_ElementPicture})
      if (DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, id, 0))
        mdlDialog_itemDraw(db, item->itemIndex);
  }
}

QV_EXPORT void conformPreviewHooks_pictures(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  const int id = dimP->dialogItemP->id;
  if (id != CONFORMDLG_ElementPicture && id != CONFORMDLG_FeaturePicture) return;
  rt::guarded([&] {
    MSDialogP db = dimP->db;
    auto& run = gSettings.conform;
    // There is something to show only while the Conform dialog exists, an element is located and
    // the scan has a position. Shared cell definitions are left out. Draw, click and hover all
    // depend on this test.
    const bool drawable = conformDialog_get() && run.locatedFilePos && run.scanFilePos > 0 &&
                          run.conformSymbology.elementType != MSELM_TYPE_SharedCellDefinition;
    switch (dimP->messageType) {
      case DITEM_MESSAGE_CREATE: {
        dimP->msgUnderstood = true;
        for (int picture : {CONFORMDLG_ElementPicture, CONFORMDLG_FeaturePicture})
          if (DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, picture, 0))
            item->rawItemP->attributes &= ~UInt32(1);
        break;
      }
      case DITEM_MESSAGE_DRAW: {
        dimP->msgUnderstood = true;
        BSIRect rect{};
        dialogMgr_itemRectPixels(&rect, dimP->dialogItemP);
        const int descr = id == CONFORMDLG_ElementPicture ? CONFORMDLG_ElementDescr : CONFORMDLG_FeatureDescr;
        // Empties the picture together with its description and the difference text, so that no
        // text of an earlier element stays beside an empty picture. The text items are looked up
        // first, as a dialog need not have them.
        auto blank = [&] {
          fillBackground(db, rect);
          if (mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, descr, 0)) qvDialog_setMLText(db, descr, u"");
          if (mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, CONFORMDLG_PreviewDiffs, 0))
            qvDialog_setMLText(db, CONFORMDLG_PreviewDiffs, u"");
        };
        if (!drawable) {
          blank();
          break;
        }
        // Exceptions of the draw functions end here, so an element that cannot be read or drawn
        // leaves a blank picture.
        try {
          if (id == CONFORMDLG_ElementPicture)
            drawLocated(db, rect);
          else
            drawChanged(db, rect);
        } catch (std::exception const&) {
          blank();
        }
        break;
      }
      case DITEM_MESSAGE_BUTTON: {
        dimP->msgUnderstood = true;
        // Acts when the button is released, and on the second picture only.
        if (id != CONFORMDLG_FeaturePicture || dimP->u.button.buttonTrans != BUTTONTRANS_UP || !drawable) break;
        int featureId = 0;
        if (!conformDialog_selectedFeatureId(&featureId)) break;
        QVLIB_FLATFEATURE* entry = flatList_getMemberById(flatList_candidates(), featureId);
        if (!entry) break;
        QVLIB_SYMBOLOGYDIALOG const& c = *entry->options;
        const int type = c.featureType == FEATURE_TYPE_Any ? feature_getFeatureTypeBySym(&run.conformSymbology) : c.featureType;
        // The selector opens just for cell candidates that leave the name or the library open;
        // with both fixed there is nothing to choose.
        if (type != FEATURE_TYPE_Cell || (c.switches.cellNameOn && c.switches.cellLibraryOn)) break;
        auto& choose = gSettings.dialog.conform.chooseCell;
        char name[255] = {}, library[256] = {};
        rt::copyPadded(name, run.conformSymbology.cellName, 254);
        if (c.switches.cellLibraryOn) rt::copyPadded(library, c.symbology.cellLibrary, 255);
        // The selector starts from the located cell's name and the candidate's library, if fixed.
        // The two negated switches tell it which parts are open. On success the choice goes to
        // chooseCell, where findPreviewCell picks it up at the redraw below.
        if (conformKeyin_chooseCell(name, library, !c.switches.cellLibraryOn, !c.switches.cellNameOn,
                                    c.symbology.cellScaleMode, &c.symbology.scale) == 0) {
          rt::copyPadded(choose.cCellNameA, name, 254);
          rt::copyPadded(choose.cCellLibraryA, library, 255);
        } else {
          // An empty name drops the earlier choice, so the lookup falls back on the located
          // element's cell name.
          choose.cCellNameA[0] = 0;
        }
        mdlDialog_itemDraw(db, dimP->itemIndex);
        conformDialog_updateDialog();
        break;
      }
      case DITEM_MESSAGE_HOVER: {
        dimP->msgUnderstood = true;
        if (!drawable) break;
        int featureId = 0;
        if (!conformDialog_selectedFeatureId(&featureId)) break;
        QVLIB_FLATFEATURE* entry = flatList_getMemberById(flatList_candidates(), featureId);
        if (!entry) break;
        // For the second picture, mode 0 gives no text, 1 the path and description, 2 the
        // description and settings, and 3 or 4 all of these with labelled settings. The first
        // picture has text from mode 2 on, made from the located symbology.
        const int mode = gSettings.dialog.conform.balloon.sPreviewMode;
        std::u16string text;
        auto& preview = conformDialog_state()->previewFeature;
        if (id == CONFORMDLG_ElementPicture) {
          if (mode >= 2) {
            auto feature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
            featureDefine_featureFromSymbology(feature.get(), &run.conformSymbology);
            conformDialog_setTogglesByFeature(&feature->options, &preview);
            text = multiLine(&feature->options, mode == 3 || mode == 4, 0);
          }
        } else {
          QVLIB_SYMBOLOGYFEATURE* feature = feature_getById(conform_getFeatureTree(), featureId);
          if (!feature) break;
          if (mode >= 1) {
            char16_t line[2048];
            if (mode != 2) {
              char16_t path[1024] = {};
              feature_buildFullPathNameN(path, feature, false, false, 1023);
              rt_snwprintf(line, 2048, T::kBalloonPart, T::kFullPath, path);
              text += std::u16string(line) + u"\n";
            }
            const std::u16string description = rt::fromUtf8(entry->options->description);
            // A description equal to the name is left out.
            if (!description.empty() && description != rt::fromUtf8(entry->options->name)) {
              rt_snwprintf(line, 2048, T::kBalloonPart, T::kDescription, description.c_str());
              text += std::u16string(line) + u"\n";
            }
            if (mode > 1) text += multiLine(&preview, mode == 3 || mode == 4, 1);
            if (!text.empty() && text.back() == u'\n') text.pop_back();
          }
        }
        // The text is set even when empty, which replaces that of an earlier hover; the balloon is
        // shown only when there is something to read.
        mdlDialog_rItemBalloonTextSet(dimP->dialogItemP->rawItemP, text.c_str(), true);
        if (!text.empty()) mdlDialog_balloonShow(dimP->dialogItemP->rawItemP, dimP->u.hover.x, dimP->u.hover.y);
        gSettings.dialog.conform.balloon.lastShowTime = mdlSystem_getTicks();
        break;
      }
      default:
        break;
    }
    return 0;
  });
}

QV_EXPORT void conformPreviewHooks_dialog(DialogMessage* dmP) {
  if (!dmP) return;
  rt::guarded([&] {
    auto& diffs = gSettings.dialog.conform.diffs;
    if (dmP->messageType == DIALOG_MESSAGE_INIT) {
      // The last size is kept in pixels. If either side is still 0, both are taken from the
      // default dialog units, converted for this dialog.
      if (diffs.iLastWinWidth == 0 || diffs.iLastWinHeight == 0) {
        diffs.iLastWinWidth = mdlDialog_toPixels(dmP->db, CONFORMPREVIEW_DefaultWidth);
        diffs.iLastWinHeight = mdlDialog_toPixels(dmP->db, CONFORMPREVIEW_DefaultHeight);
      }
      mdlWindow_extentSet(dmP->db, diffs.iLastWinWidth, diffs.iLastWinHeight);
      // The items are placed here explicitly, with the same size the window has just been given.
      conformPreview_resize(dmP->db, diffs.iLastWinWidth, diffs.iLastWinHeight);
      dmP->msgUnderstood = true;
      return 0;
    }
    // All other messages go to the shared tool window handler, which gets the minimum size, the
    // layout function and the addresses of the kept width and height.
    dmP->msgUnderstood = conformHooks_toolWindowMessage(dmP, CONFORMPREVIEW_MinWidth, CONFORMPREVIEW_MinHeight,
                                                        &conformPreview_resize, &diffs.iLastWinWidth,
                                                        &diffs.iLastWinHeight);
    return 0;
  });
}

}  // extern "C"
