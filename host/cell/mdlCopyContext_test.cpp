// The element copy context: a library cell copied into a drawing of another file brings its
// levels, line styles, text styles and shared-cell definitions over by name; within one file
// nothing is remapped; a read-only destination that lacks a level refuses and keeps the element.
#include "host/cell/mdlCopyContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "host/cell/mdlCell.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/textelm/TextElm.h"

namespace {

// The library: levels Walls (code 5, colour 3, custom style "Dashy") and Pipes; text styles
// Notes and Titles; the shared-cell definition BOLT (on Pipes) in its root model; the cell ROAD
// of a line on Walls in graphic group 7, a text in style Titles, a text node and a BOLT.
// The drawing: level Other holds the id and code Walls has in the library, text style Titles
// exists under another id, and a text node numbered 40.
class CopyContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = std::make_unique<dgnTest::FileBuilder>(u"lib.cel");
    walls = lib->CodedLevel(u"Walls", 5);
    pipes = lib->Level(u"Pipes");
    lib->LineStyle(9, u"Dashy");
    LevelDefinition* l = lib->File().GetLevelCache().FindByIdMutable(walls);
    l->colour = 3, l->style = 9;
    auto& libStyles = lib->File().Tables().textStyles;
    libStyles.push_back({1, WString(u"Notes"), {1}});
    libStyles.push_back({2, WString(u"Titles"), {2}});
    auto root = lib->Model();
    root.OnLevel(pipes);
    auto def = root.SharedCellDefinition(u"BOLT", {0, 0, 0});
    def.Line({0, 0, 0}, {1, 1, 0});
    boltId = root.IdAt(def.Add());
    auto cell = lib->AddCellModel(u"ROAD", u"road", true);
    cell.OnLevel(walls).Style(9).GraphicGroup(7).Line({0, 0, 0}, {4, 0, 0});
    cell.GraphicGroup(0).Style(0);
    MSElement titled = styledText(cell, 2);
    cell.Add(titled);
    cell.TextNode({u"a", u"b"}, {0, 5, 0}, 1);
    cell.SharedCell(u"BOLT", boltId, {2, 2, 0});

    dgnTest::FileBuilder fb(u"drawing.dgn");
    other = fb.CodedLevel(u"Other", 5);
    fb.File().Tables().textStyles.push_back({7, WString(u"Titles"), {2}});
    auto m = fb.Model();
    MSElementDescrP node = nullptr;
    mdlElmdscr_read(&node, m.TextNode({u"n"}, {0, 0, 0}, 1), m.Ref(), false, nullptr);
    UInt16 forty = 40;
    std::memcpy(node->el.buf + 110, &forty, 2);
    m.Model().RewriteElement(&node->el, node->h.filePos);
    mdlElmdscr_freeAll(&node);
    fb.Activate();
    drawing = mdlModelRef_getActive();
  }
  void TearDown() override { dgnHost_resetSession(); }

  MSElement styledText(dgnTest::ModelBuilder& m, UInt32 style) {
    TextParamWide params{};
    params.flags = TEXTPARAM_FLAG_STYLE;
    params.textStyleId = style;
    MSElement el{};
    DPoint3d origin{0, 2, 0};
    EXPECT_EQ(mdlText_createWithParams(&el, &m.Template(), u"T", &origin, nullptr, nullptr, &params, nullptr, m.Ref()),
              DGN_SUCCESS);
    return el;
  }

  // ROAD placed from the library, its ids still the library's.
  MSElementDescrP placed() {
    MSElementDescrP d = nullptr;
    EXPECT_EQ(mdlCell_getElmDscrExtended(&d, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, 0, 0, false,
                                         u"ROAD", &lib->File(), drawing),
              DGN_SUCCESS);
    return d;
  }

  ElementCopyContextP context(int levels = COPYCONTEXT_LEVELS_CopyByName) {
    ElementCopyContextP c = nullptr;
    EXPECT_EQ(mdlCopyContext_create(&c, lib->Model().Ref(), drawing), DGN_SUCCESS);
    EXPECT_EQ(mdlCopyContext_setLevelHandling(c, levels), DGN_SUCCESS);
    return c;
  }

  std::u16string levelName(LevelId id) {
    WChar name[512] = {};
    mdlLevel_getName(name, 512, drawing, id);
    return name;
  }

  static std::vector<MSElementDescrP> components(MSElementDescrP cell) {
    std::vector<MSElementDescrP> out;
    for (MSElementDescrP c = cell->h.firstElem; c; c = c->h.next) out.push_back(c);
    return out;
  }

  std::unique_ptr<dgnTest::FileBuilder> lib;
  LevelId walls = 0, pipes = 0, other = 0;
  ElementId boltId = 0;
  DgnModelRefP drawing = nullptr;
};

UInt32 textStyleOf(MSElementCP el) {
  TextParamWide p{};
  mdlText_extractW(nullptr, 0, nullptr, nullptr, nullptr, nullptr, &p, nullptr, el);
  return p.textStyleId;
}

TEST_F(CopyContextTest, ALibraryCellBringsItsLevelsStylesAndDefinitionsByName) {
  MSElementDescrP d = placed();
  ASSERT_NE(d, nullptr);
  UInt32 eof = mdlModelRef_getEof(drawing);
  ElementCopyContextP c = context();
  mdlCopyContext_setNewGraphicGroups(c, true);
  mdlCopyContext_setNewTextNodeNumbers(c, true);
  UInt32 pos = 1;
  ASSERT_EQ(mdlCopyContext_copyElement(c, &d, &pos), DGN_SUCCESS);
  mdlCopyContext_free(&c);
  EXPECT_EQ(pos, 0u) << "not written";
  EXPECT_EQ(d->h.dgnModelRef, drawing);
  auto parts = components(d);
  ASSERT_EQ(parts.size(), 4u);
  MSElementCP line = &parts[0]->el, text = &parts[1]->el, node = &parts[2]->el, bolt = &parts[3]->el;

  // Walls is copied into the drawing's table under a new id and code (Other holds both).
  EXPECT_EQ(levelName(line->ehdr.level), u"Walls");
  EXPECT_NE(line->ehdr.level, other);
  LevelHandle copied = mdlLevelCache_getLevelById(mdlModelRef_getLevelCache(drawing), line->ehdr.level, false);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(mdlLevelHandle_getCode(copied), 5u);
  UInt32 colour = 0;
  Int32 style = 0;
  mdlLevel_getSymbology(&colour, &style, nullptr, nullptr, nullptr, nullptr, nullptr, drawing, line->ehdr.level);
  EXPECT_EQ(colour, 3u);
  Int32 dashy = mdlLineStyle_numberFromName(u"Dashy", drawing, false);
  ASSERT_GT(dashy, 7);
  EXPECT_EQ(style, dashy) << "the level's style comes along";
  EXPECT_EQ(line->hdr.dhdr.style, dashy);

  // A new graphic group; the text style the drawing has by name; a node number above 40.
  EXPECT_NE(line->hdr.dhdr.graphicGroup, 7u);
  EXPECT_NE(line->hdr.dhdr.graphicGroup, 0u);
  EXPECT_EQ(textStyleOf(text), 7u);
  TextParamWide np{};
  mdlTextNode_extract(nullptr, nullptr, nullptr, &np, node);
  EXPECT_EQ(np.nodeNumber, 41);

  // BOLT's definition is copied into the drawing (written), its component on Pipes.
  UInt64 defId = 0;
  ASSERT_EQ(mdlSharedCell_find(&defId, nullptr, u"BOLT", drawing), DGN_SUCCESS);
  EXPECT_EQ(bolt->shared_cell_3d.definitionId, defId);
  EXPECT_GT(mdlModelRef_getEof(drawing), eof);
  MSElementDescrP def = nullptr;
  ASSERT_GT(mdlElmdscr_read(&def, mdlModelRef_getDgnModel(drawing)->FindFilePosById(defId), drawing, false, nullptr), 0);
  EXPECT_EQ(levelName(def->h.firstElem->el.ehdr.level), u"Pipes");
  mdlElmdscr_freeAll(&def);
  mdlElmdscr_freeAll(&d);
}

TEST_F(CopyContextTest, AStyleTheDrawingLacksIsCopiedAndOneDefinitionServesTwoCopies) {
  auto cell = lib->AddCellModel(u"SIGN", u"", true);
  MSElement noted = styledText(cell, 1);
  cell.Add(noted);
  cell.SharedCell(u"BOLT", boltId, {0, 0, 0});
  std::vector<UInt64> definitions;
  for (int i = 0; i < 2; i++) {
    MSElementDescrP d = nullptr;
    ASSERT_EQ(mdlCell_getElmDscrExtended(&d, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, 0, 0, false,
                                         u"SIGN", &lib->File(), drawing),
              DGN_SUCCESS);
    ElementCopyContextP c = context();
    ASSERT_EQ(mdlCopyContext_copyElement(c, &d, nullptr), DGN_SUCCESS);
    mdlCopyContext_free(&c);
    auto parts = components(d);
    UInt32 id = textStyleOf(&parts[0]->el);
    auto const& styles = mdlModelRef_getDgnFile(drawing)->Tables().textStyles;
    auto it = std::find_if(styles.begin(), styles.end(), [&](DgnStyleRecord const& r) { return r.id == id; });
    ASSERT_NE(it, styles.end());
    EXPECT_EQ(it->name, WString(u"Notes"));
    EXPECT_EQ(styles.size(), 2u);
    definitions.push_back(parts[1]->el.shared_cell_3d.definitionId);
    mdlElmdscr_freeAll(&d);
  }
  EXPECT_EQ(definitions[0], definitions[1]);
}

TEST_F(CopyContextTest, WithinOneFileAndFromTheDescriptorsModelNothingIsRemapped) {
  dgnTest::ModelBuilder m(*mdlModelRef_getDgnModel(drawing));
  UInt32 at = m.OnLevel(other).GraphicGroup(3).Line({0, 0, 0}, {1, 0, 0});
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, at, drawing, false, nullptr), 0);
  // The library is the context's source, but the descriptor names the drawing as its model.
  ElementCopyContextP c = context();
  mdlCopyContext_setSourceFromDescr(c, true);
  mdlCopyContext_setWriteElements(c, true);
  UInt32 pos = 0;
  ASSERT_EQ(mdlCopyContext_copyElement(c, &d, &pos), DGN_SUCCESS);
  mdlCopyContext_free(&c);
  EXPECT_GT(pos, at) << "written as a new element";
  EXPECT_EQ(d->el.ehdr.level, other);
  EXPECT_EQ(d->el.hdr.dhdr.graphicGroup, 3u);
  mdlElmdscr_freeAll(&d);
}

TEST_F(CopyContextTest, AReadOnlyDrawingThatLacksALevelRefusesAndKeepsTheElement) {
  MSElementDescrP d = placed();
  ASSERT_NE(d, nullptr);
  MSElementDescrP before = d;
  LevelId onWalls = d->h.firstElem->el.ehdr.level;
  mdlModelRef_getDgnFile(drawing)->SetReadOnly(true);
  ElementCopyContextP c = context();
  EXPECT_EQ(mdlCopyContext_copyElement(c, &d, nullptr), DGN_READ_ONLY);
  EXPECT_EQ(d, before);
  EXPECT_EQ(d->h.firstElem->el.ehdr.level, onWalls);
  EXPECT_EQ(mdlLevelCache_getLevelByName(mdlModelRef_getLevelCache(drawing), u"Walls", true), nullptr);
  // Unknown level handlings are refused.
  EXPECT_EQ(mdlCopyContext_setLevelHandling(c, 3), DGN_ERROR);
  mdlCopyContext_free(&c);
  mdlElmdscr_freeAll(&d);
  mdlModelRef_getDgnFile(drawing)->SetReadOnly(false);
}

}  // namespace
