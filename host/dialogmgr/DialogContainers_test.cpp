// Container items: a dialog shown as a panel inside another, with its own hook, item hooks and
// access strings; its messages in order; its items in scripts, in the text form and in pictures.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

int gScale = 0;
int gSource = 0;
std::vector<std::string> gSeen;
UInt64 gQueued = 0;

void panelDialogHook(DialogMessage* m) {
  gSeen.push_back("P" + std::to_string(m->dialogId) + ":" + std::to_string(m->messageType));
  m->msgUnderstood = true;
}

void hostDialogHook(DialogMessage* m) {
  gSeen.push_back("H" + std::to_string(m->dialogId) + ":" + std::to_string(m->messageType));
  m->msgUnderstood = true;
}

// The panel's items tell which dialog they were sent in; a draw of the generic item fills a mark.
void panelItemHook(DialogItemMessage* m) {
  const int t = m->messageType;
  if (t == DITEM_MESSAGE_CREATE || t == DITEM_MESSAGE_DESTROY || t == DITEM_MESSAGE_STATECHANGED)
    gSeen.push_back("i" + std::to_string(m->dialogItemP->id) + ":" + std::to_string(t) + "@" +
                    std::to_string(mdlDialog_getId(m->db)));
  m->msgUnderstood = true;
}

void sink(UInt64 command, int, void*) { gQueued = command; }

constexpr char kPanel[] = R"({"title": "Scale panel", "extent": [0, 0, 120, 60], "hook": 300,
  "items": [
    {"type": "dTxt", "id": 7, "label": "Scale:", "extent": [40, 4, 60, 12], "access": "panelScale", "hook": 301},
    {"type": "rBtn", "id": 8, "label": "File", "extent": [4, 20, 50, 12], "access": "panelSource", "radioValue": 0,
     "hook": 301},
    {"type": "rBtn", "id": 9, "label": "Border", "extent": [60, 20, 50, 12], "access": "panelSource",
     "radioValue": 2, "hook": 301, "command": 1234},
    {"type": "pBtn", "id": 10, "label": "Save", "extent": [4, 40, 40, 14], "hook": 301}]})";

constexpr char kHost[] = R"({"title": "Checker", "extent": [0, 0, 200, 120], "hook": 302,
  "items": [
    {"type": "tBtn", "id": 1, "label": "Check", "extent": [4, 4, 60, 12]},
    {"type": "cntr", "id": 55, "extent": [20, 30, 120, 60], "panel": 600}]})";

class DialogContainers : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogMgr_reset();
    gScale = 50;
    gSource = 0;
    gSeen.clear();
    gQueued = 0;
    CExprSet* set = mdlCExpression_initializeSet(0, 0, false);
    ASSERT_EQ(0, mdlDialog_publishBasicVariable(set, CEXPR_TYPE_INT, "panelScale", &gScale));
    ASSERT_EQ(0, mdlDialog_publishBasicVariable(set, CEXPR_TYPE_INT, "panelSource", &gSource));
    DialogHookInfo hooks[] = {{300, reinterpret_cast<void*>(&panelDialogHook)},
                              {301, reinterpret_cast<void*>(&panelItemHook)},
                              {302, reinterpret_cast<void*>(&hostDialogHook)}};
    ASSERT_EQ(0, mdlDialog_hookPublish(3, hooks));
    Utf8CP error = nullptr;
    ASSERT_EQ(0, dialogMgr_registerDefinition(600, kPanel, &error)) << error;
    ASSERT_EQ(0, dialogMgr_registerDefinition(601, kHost, &error)) << error;
    dialogMgr_setCommandSink(&sink, nullptr);
  }
  void TearDown() override { dialogMgr_reset(); }

  static MSDialogP panelOf(MSDialogP host) {
    DialogItem* c = mdlDialog_itemGetByTypeAndId(host, RTYPE_Container, 55, 0);
    return c ? mdlDialog_containerGetPanel(c->rawItemP) : nullptr;
  }
};

TEST_F(DialogContainers, ThePanelIsADialogOfItsOwnInsideItsContainer) {
  MSDialogP host = mdlDialog_open(nullptr, 601);
  ASSERT_TRUE(host);
  MSDialogP panel = panelOf(host);
  ASSERT_TRUE(panel);
  EXPECT_NE(panel, host);
  EXPECT_EQ(mdlDialog_getId(panel), 600);
  EXPECT_EQ(mdlDialog_panelGetParent(panel), host);
  EXPECT_EQ(mdlDialog_panelGetParent(host), nullptr);
  // No window of its own: not found as an open dialog, not in the window order.
  EXPECT_EQ(mdlDialog_find(600, nullptr), nullptr);
  EXPECT_EQ(dialogMgr_openDialogAt(1), nullptr);
  // Its items are its own, read from their access strings; the host's are not among them.
  DialogItem* scale = mdlDialog_itemGetByTypeAndId(panel, RTYPE_Text, 7, 0);
  ASSERT_TRUE(scale);
  EXPECT_EQ(mdlDialog_itemGetByTypeAndId(host, RTYPE_Text, 7, 0), nullptr);
  EXPECT_EQ(mdlDialog_itemGetByTypeAndId(panel, RTYPE_ToggleButton, 1, 0), nullptr);
  ValueDescr v{};
  ASSERT_EQ(0, mdlDialog_itemGetValue(&v, panel, scale->itemIndex));
  EXPECT_EQ(v.value.sLong, 50);

  // The panel opens while its container is created and closes before the container goes.
  const std::vector<std::string> opening = {"H601:0", "P600:0", "i7:50@600", "i8:50@600", "i9:50@600",
                                            "i10:50@600", "P600:1", "H601:1", "H601:10"};
  EXPECT_EQ(gSeen, opening);
  gSeen.clear();
  ASSERT_EQ(0, mdlDialog_closeDialog(host));
  const std::vector<std::string> closing = {"i7:51@600", "i8:51@600", "i9:51@600", "i10:51@600", "P600:2", "H601:2"};
  EXPECT_EQ(gSeen, closing);
  EXPECT_EQ(mdlDialog_getId(panel), 0) << "a closed panel's handle is refused";
}

TEST_F(DialogContainers, ScriptsReachThePanelsItemsAndTheirHooksAndVariablesAct) {
  MSDialogP host = mdlDialog_open(nullptr, 601);
  ASSERT_TRUE(host);
  gSeen.clear();
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_runScript(host, "type dTxt 7 \"75\"\nset rBtn 9 1\n", &error)) << (error ? error : "");
  EXPECT_EQ(gScale, 75);
  EXPECT_EQ(gSource, 2);
  EXPECT_EQ(gQueued, 1234u) << "the chosen radio's command is queued";
  EXPECT_NE(std::find(gSeen.begin(), gSeen.end(), "i9:71@600"), gSeen.end());
  // Choosing one radio of the panel clears the other bound to the same variable.
  const std::string text = dialogMgr_textOfOpenDialog(601);
  EXPECT_NE(text.find("  cntr 55 panel 600 \"Scale panel\"\n"
                      "    dTxt 7 \"Scale:\" = \"75\"\n"
                      "    rBtn 8 \"File\" = not chosen\n"
                      "    rBtn 9 \"Border\" = chosen\n"
                      "    pBtn 10 \"Save\" [enabled]\n"),
            std::string::npos)
      << text;
  // A hidden panel item is shown by neither; a step on it is refused.
  MSDialogP panel = panelOf(host);
  mdlDialog_itemHide(panel, mdlDialog_itemGetByTypeAndId(panel, RTYPE_PushButton, 10, 0)->itemIndex);
  EXPECT_EQ(dialogMgr_textOfOpenDialog(601).find("pBtn 10"), std::string::npos);
  EXPECT_NE(dialogMgr_runScript(host, "press pBtn 10\n", &error), 0);
  mdlDialog_closeDialog(host);
}

// A container whose dialog cannot be opened, or that would show a dialog inside itself, stays
// empty; the host dialog opens all the same.
TEST_F(DialogContainers, AContainerWithoutAPanelStaysEmpty) {
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_registerDefinition(602, R"({"title": "Loop", "extent": [0, 0, 100, 50],
    "items": [{"type": "cntr", "id": 56, "extent": [0, 0, 100, 50], "panel": 602},
              {"type": "cntr", "id": 57, "extent": [0, 0, 100, 50], "panel": 699}]})",
                                         &error))
      << error;
  MSDialogP d = mdlDialog_open(nullptr, 602);
  ASSERT_TRUE(d);
  for (int id : {56, 57})
    EXPECT_EQ(mdlDialog_containerGetPanel(mdlDialog_itemGetByTypeAndId(d, RTYPE_Container, id, 0)->rawItemP), nullptr);
  EXPECT_EQ(dialogMgr_textOfOpenDialog(602), "dialog 602 \"Loop\"\n  cntr 56 (empty)\n  cntr 57 (empty)\n");
  EXPECT_EQ(mdlDialog_containerGetPanel(nullptr), nullptr);
  mdlDialog_closeDialog(d);
  // A container must name its dialog; only containers may.
  EXPECT_NE(dialogMgr_registerDefinition(603, R"({"extent": [0, 0, 9, 9], "items": [{"type": "cntr", "id": 1}]})",
                                         &error),
            0);
  EXPECT_NE(std::string(error).find("items[0].panel: missing"), std::string::npos) << error;
  EXPECT_NE(dialogMgr_registerDefinition(
                603, R"({"extent": [0, 0, 9, 9], "items": [{"type": "gBox", "id": 1, "panel": 600}]})", &error),
            0);
}

// The picture of the host dialog shows what is drawn into the panel at the container's place.
TEST_F(DialogContainers, ThePictureDrawsThePanelAtItsContainer) {
  MSDialogP host = mdlDialog_open(nullptr, 601);
  ASSERT_TRUE(host);
  BSIRect mark{2, 2, 9, 9};
  ASSERT_EQ(0, mdlWindow_rectFill(panelOf(host), &mark, DIALOGMGR_COLOR_RED));
  rt::testing::TempDir temp;
  const std::string file = temp.path() + "/host.png";
  ASSERT_EQ(0, dialogMgr_writePngOfOpenDialog(601, rt::fromUtf8(file).c_str()));
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(s);
  auto pixel = [&](int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const UInt32*>(row)[x] & 0xFFFFFF;
  };
  const int x = mdlDialog_toPixels(nullptr, 20) + 5, y = mdlDialog_toPixels(nullptr, 30) + 5 + DIALOGMGR_TITLE_HEIGHT;
  EXPECT_EQ(pixel(x, y), dialogMgr_paletteRgb(DIALOGMGR_COLOR_RED));
  EXPECT_NE(pixel(5, 5 + DIALOGMGR_TITLE_HEIGHT + 40), dialogMgr_paletteRgb(DIALOGMGR_COLOR_RED));
  cairo_surface_destroy(s);
  mdlDialog_closeDialog(host);
}

}  // namespace
