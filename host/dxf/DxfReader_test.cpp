// ASCII DXF files: what the reader takes from each section, the clear refusals of malformed and
// foreign files, the conversion of the sample site plan into levels, symbology, text styles and
// cells, and the work-file open that gives it to applications read-only.
#include "host/dxf/DxfReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dxf/DxfConvert.h"
#include "host/pattern/mdlPattern.h"
#include "host/testing/DgnFixture.h"
#include "host/textelm/TextElm.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

using dgnTest::tempPath;
using dgnTest::wide;

// A DXF text from pairs written "code\nvalue\n".
std::string dxf(std::initializer_list<std::pair<int, char const*>> pairs) {
  // Each pair gives two lines, so {0, "LINE"} becomes "0\nLINE\n". The pairs stay in a list rather
  // than a map because DXF repeats codes and their order carries meaning.
  std::string out;
  for (auto const& [code, value] : pairs) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}
std::string entities(std::string const& body) {
  return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

TEST(DxfReader, ReadsTheGroupsOfEachKind) {
  struct Case {
    const char* name;
    std::string text;
    // A plain function pointer is enough because the lambdas capture nothing. They return void,
    // which the ASSERT macros need. A failed ASSERT leaves the lambda alone, so the loop goes on
    // with the next case.
    void (*check)(dgnDxf::Drawing const&);
  } cases[] = {
      {"common groups and their defaults",
       entities(dxf({{0, "LINE"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "4"}, {21, "5"}, {31, "6"}}) +
                dxf({{0, "LINE"}, {8, "Walls"}, {62, "5"}, {6, "DASHED"}, {370, "35"}})),
       [](dgnDxf::Drawing const& d) {
         // The count is asserted, not just expected, because the lines below index into the
         // vector.
         ASSERT_EQ(d.entities.size(), 2u);
         dgnDxf::Entity const& a = d.entities[0];
         EXPECT_EQ(a.layer, "0");
         EXPECT_EQ(a.colour, dgnDxf::kColourByLayer);
         EXPECT_EQ(a.linetype, "BYLAYER");
         EXPECT_EQ(a.lineweight, dgnDxf::kWeightByLayer);
         ASSERT_EQ(a.points.size(), 2u);
         // The second point comes from groups 11, 21 and 31, giving (4, 5, 6). The first comes
         // from 10, 20 and 30.
         EXPECT_EQ(a.points[1].x, 4);
         EXPECT_EQ(a.points[1].z, 6);
         dgnDxf::Entity const& b = d.entities[1];
         EXPECT_EQ(b.layer, "Walls");
         EXPECT_EQ(b.colour, 5);
         EXPECT_EQ(b.linetype, "DASHED");
         EXPECT_EQ(b.lineweight, 35);
       }},
      {"CRLF lines, indented codes, comments and a byte-order mark",
       "\xEF\xBB\xBF" "999\r\nmade by hand\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nCIRCLE\r\n 40\r\n2.5\r\n"
       "999\r\nin the middle\r\n 62\r\n     1\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
       [](dgnDxf::Drawing const& d) {
         // The group 62 after the 999 comment still belongs to the circle: a comment pair does not
         // end the entity. The colour is written with leading blanks and has to parse as 1 all the
         // same.
         ASSERT_EQ(d.entities.size(), 1u);
         EXPECT_EQ(d.entities[0].kind, "CIRCLE");
         EXPECT_EQ(d.entities[0].radius, 2.5);
         EXPECT_EQ(d.entities[0].colour, 1);
       }},
      {"polylines: LWPOLYLINE vertices at its elevation, POLYLINE vertices up to SEQEND",
       entities(dxf({{0, "LWPOLYLINE"}, {70, "1"}, {38, "7"}, {10, "0"}, {20, "0"}, {10, "3"}, {20, "4"}, {0, "POLYLINE"},
                     {70, "0"}, {10, "0"}, {20, "0"}, {0, "VERTEX"}, {10, "1"}, {20, "1"}, {0, "VERTEX"}, {10, "2"},
                     {20, "3"}, {0, "SEQEND"}})),
       [](dgnDxf::Drawing const& d) {
         ASSERT_EQ(d.entities.size(), 2u);
         EXPECT_TRUE(d.entities[0].closed);
         // Each group 10 opens a new vertex, so the repeated 10/20 pairs give (0, 0) and (3, 4).
         // The single elevation in group 38 is the z of both, here 7.
         ASSERT_EQ(d.entities[0].points.size(), 2u);
         EXPECT_EQ(d.entities[0].points[1].y, 4);
         EXPECT_EQ(d.entities[0].points[1].z, 7);
         EXPECT_FALSE(d.entities[1].closed);
         ASSERT_EQ(d.entities[1].points.size(), 2u) << "the polyline's own point is not a vertex";
         EXPECT_EQ(d.entities[1].points[1].y, 3);
       }},
      {"texts, an insert whose attributes are skipped, a dimension",
       entities(dxf({{0, "TEXT"}, {7, "NOTES"}, {1, " two  words "}, {40, "2"}, {50, "30"}, {0, "MTEXT"}, {3, "Part one "},
                     {1, "and two"}, {0, "INSERT"}, {66, "1"}, {2, "DOOR"}, {41, "2"}, {50, "90"}, {0, "ATTRIB"},
                     {1, "D1"}, {0, "SEQEND"}, {0, "DIMENSION"}, {70, "36"}, {10, "1"}, {13, "2"}, {14, "3"}})),
       [](dgnDxf::Drawing const& d) {
         // Six records start in this text, but ATTRIB and the SEQEND that closes the insert's
         // attributes do not count as entities. TEXT, MTEXT, INSERT and DIMENSION remain.
         ASSERT_EQ(d.entities.size(), 4u);
         EXPECT_EQ(d.entities[0].textStyle, "NOTES");
         // Blanks around and inside a text value are content and must survive, although the same
         // blanks around a group code are ignored.
         EXPECT_EQ(d.entities[0].text, " two  words ");
         EXPECT_EQ(d.entities[0].rotation, 30);
         // Group 3 carries the leading piece of a long MTEXT and group 1 the last one. They are
         // joined as they stand, so the blank between the words is the one that ends "Part one ".
         EXPECT_EQ(d.entities[1].text, "Part one and two");
         EXPECT_EQ(d.entities[1].textStyle, "STANDARD");
         EXPECT_EQ(d.entities[2].blockName, "DOOR");
         EXPECT_EQ(d.entities[2].scale.x, 2);
         // Group 70 is 36, which is 32 + 4. The higher bits are flags, and masking the low three
         // leaves type 4.
         EXPECT_EQ(d.entities[3].dimensionType, 4);
         // Definition points that the file does not give are not filled in: groups 10, 13 and 14
         // make three points, and there is no place held for 15 and 16. An index into the vector
         // therefore does not tell which group a point came from.
         EXPECT_EQ(d.entities[3].points.size(), 3u);
       }},
      {"a hatch: its first path's boundary, not its elevation or seed points",
       entities(dxf({{0, "HATCH"}, {10, "0"}, {20, "0"}, {30, "2"}, {2, "ANSI31"}, {70, "0"}, {91, "2"}, {92, "1"},
                     {93, "2"}, {72, "1"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {72, "2"}, {10, "2"}, {20, "0"},
                     {40, "2"}, {50, "0"}, {51, "180"}, {73, "1"}, {97, "0"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "1"},
                     {10, "50"}, {20, "50"}, {75, "0"}, {76, "1"}, {52, "15"}, {41, "2"}, {78, "1"}, {53, "45"},
                     {43, "0"}, {44, "0"}, {45, "-3"}, {46, "4"}, {98, "1"}, {10, "99"}, {20, "99"}})),
       [](dgnDxf::Drawing const& d) {
         // Group 10 has five meanings in this one entity: elevation point, line start, arc centre,
         // polyline vertex and seed point. Only its position among the counts (91, 93, 98) tells
         // them apart, so the vertex at 50 and the seed at 99 show up as extra points if the
         // reader loses its place.
         ASSERT_EQ(d.entities.size(), 1u);
         dgnDxf::Entity const& h = d.entities[0];
         EXPECT_EQ(h.pattern, "ANSI31");
         EXPECT_FALSE(h.solidFill);
         ASSERT_EQ(h.points.size(), 3u) << "the line's start and the arc's two ends";
         // The arc has centre (2, 0), radius 2 and runs from 0 to 180 degrees, so its ends are (4,
         // 0) and (0, 0). They come from sines and cosines, hence the tolerance.
         EXPECT_NEAR(h.points[1].x, 4, 1e-9);
         EXPECT_NEAR(h.points[2].x, 0, 1e-9);
         // The boundary's own points have no z. They take it from group 30 of the elevation point,
         // here 2.
         EXPECT_EQ(h.points[0].z, 2);
         // The hatch angle 15 (52) and the definition line's angle 45 (53) add up to 60.
         EXPECT_EQ(h.patternAngle, 60);
         // The spacing is the length of the definition line's offset (-3, 4), which is 5. The
         // scale 2 in group 41 is not used when that offset is given.
         EXPECT_EQ(h.patternSpacing, 5);
       }},
      {"header, tables and blocks",
       dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$DIMTXT"}, {40, "2.5"}, {0, "ENDSEC"},
            {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Walls"}, {62, "-3"},
            {6, "DASHED"}, {370, "50"}, {0, "ENDTAB"}, {0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "DASHED"},
            {3, "__ __"}, {0, "ENDTAB"}, {0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "NOTES"}, {40, "1.5"},
            {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "DOOR"}, {10, "1"},
            {0, "LINE"}, {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"},
            {0, "ENDSEC"}, {0, "EOF"}}),
       [](dgnDxf::Drawing const& d) {
         EXPECT_EQ(d.header.at("$ACADVER"), "AC1015");
         // Header values stay as text, whatever their group code; a caller that wants a number has
         // to parse it.
         EXPECT_EQ(d.header.at("$DIMTXT"), "2.5");
         ASSERT_EQ(d.layers.size(), 1u);
         // One group gives both facts: colour -3 means that the layer is off and that its colour
         // is 3.
         EXPECT_TRUE(d.layers[0].off);
         EXPECT_EQ(d.layers[0].colour, 3);
         EXPECT_EQ(d.layers[0].lineweight, 50);
         ASSERT_EQ(d.linetypes.size(), 1u);
         EXPECT_EQ(d.linetypes[0].description, "__ __");
         ASSERT_EQ(d.textStyles.size(), 1u);
         EXPECT_EQ(d.textStyles[0].height, 1.5);
         ASSERT_EQ(d.blocks.size(), 1u);
         EXPECT_EQ(d.blocks[0].base.x, 1);
         // The block's LINE goes to the block, not to the drawing's own entities. With no ENTITIES
         // section and the DICTIONARY of OBJECTS skipped, the drawing's list stays empty.
         EXPECT_EQ(d.blocks[0].entities.size(), 1u);
         EXPECT_TRUE(d.entities.empty());
       }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Drawing for each case keeps layers or entities of one case from counting in the
    // next.
    dgnDxf::Drawing d;
    dgnDxf::Failure why;
    // A failed read ends the whole test here, since the check would look at a drawing that was not
    // fully read.
    ASSERT_TRUE(dgnDxf::read(c.text, &d, &why)) << "line " << why.line << ": " << why.reason;
    c.check(d);
  }
}

TEST(DxfReader, RefusesMalformedAndTruncatedFilesNamingTheLine) {
  const std::string good = entities(dxf({{0, "LINE"}, {10, "1"}, {20, "2"}}));
  struct Case {
    std::string text;
    size_t line;
    const char* reason;
  } cases[] = {
      {"", 1, "ends before its EOF"},
      {good.substr(0, good.size() - 4), 13, "ends after group code 0"},        // "EOF" cut off
      {good.substr(0, good.find("0\nENDSEC")), 10, "has no ENDSEC"},          // cut inside the section
      {entities(dxf({{0, "LINE"}, {10, "1,5"}})), 8, "group 10 is not a number: \"1,5\""},
      {entities(dxf({{0, "LINE"}, {10, "nan"}})), 8, "not a number"},
      {entities(dxf({{0, "LINE"}, {62, "2.5"}})), 8, "group 62 is not an integer"},
      {entities("LINE\n8\n"), 5, "a group code is expected, not \"LINE\""},
      {"0\nSECTION\n2\nENTITIES\n0\nVERTEX\n0\nENDSEC\n0\nEOF\n", 5, "follows no POLYLINE"},
      {"0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n0\nENDSEC\n0\nEOF\n", 11, "has no ENDTAB"},
      {"0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n0\nENDSEC\n0\nEOF\n", 11, "has no ENDBLK"},
      {"0\nSECTION\n0\nEOF\n", 1, "no name"},
      {"0\nENTITIES\n0\nEOF\n", 1, "SECTION or EOF is expected"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    dgnDxf::Failure why;
    // No Drawing is passed, so the reader must reach each of these refusals without writing
    // through a null out.
    EXPECT_FALSE(dgnDxf::read(c.text, nullptr, &why));
    EXPECT_EQ(why.line, c.line) << why.reason;
    // The reason is matched as a part of the message, so the wording around it may change without
    // breaking the test.
    EXPECT_NE(why.reason.find(c.reason), std::string::npos) << why.reason;
  }
}

TEST(DxfReader, TellsTheKindsOfFileApartByTheirFirstBytes) {
  struct Case {
    std::string head;
    dgnDxf::FileKind kind;
  } cases[] = {
      {"  0\r\nSECTION\r\n", dgnDxf::FileKind::AsciiDxf},
      {"0\nSECTION\n", dgnDxf::FileKind::AsciiDxf},
      {"999\ncomment\n", dgnDxf::FileKind::AsciiDxf},
      {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), dgnDxf::FileKind::BinaryDxf},
      {"AC1015\0\0\0", dgnDxf::FileKind::Dwg},
      {"AC1032", dgnDxf::FileKind::Dwg},
      {"0\nLINE\n", dgnDxf::FileKind::Other},
      {"\xD0\xCF\x11\xE0", dgnDxf::FileKind::Other},
      {"", dgnDxf::FileKind::Other},
  };
  // A leading 0 group alone does not make a DXF file: "0\nLINE\n" is Other, because SECTION has to
  // follow. A 999 comment at the start is accepted. The binary sentinel is built with an explicit
  // length of 22 so that its closing zero byte stays in the string.
  for (Case const& c : cases) EXPECT_EQ(dgnDxf::sniff(c.head), c.kind) << c.head;
}

// ---- conversion ----

struct Converted {
  // The file owns the model. The pointer below and what level() and at() return are valid while
  // this struct holds the file.
  std::unique_ptr<DgnFile> file;
  DgnModel* model = nullptr;
  // Stored units per master unit. Expected lengths in drawing units are multiplied by it before
  // they are compared with element data.
  double uor = 1;
  LevelDefinition const* level(char16_t const* name) const { return file->GetLevelCache().FindByName(name); }
  // The top-level elements of the model (components skipped), in file order.
  std::vector<UInt32> tops() const {
    std::vector<UInt32> out;
    // The walk starts at position 1 and steps over a whole complex element at a time: a cell at 9
    // with an extent of 3 is followed by 12. It relies on each extent being at least 1, otherwise
    // it would not advance.
    for (UInt32 pos = 1; pos < model->GetElementCount(); pos += model->GetComplexExtent(pos)) out.push_back(pos);
    return out;
  }
  MSElementCP at(UInt32 pos) const { return model->PeekElement(pos); }
};

Converted convertText(std::string const& text) {
  Converted c;
  int status = 0;
  std::string reason;
  c.file = dgnDxf::open(text, u"site.dxf", &status, &reason);
  // This function returns a value, so the fatal ASSERT macros cannot be used in it. On a refusal
  // it returns an empty file and a null model, and callers must assert c.file before they touch
  // the rest.
  EXPECT_TRUE(c.file) << reason;
  if (c.file) {
    c.model = c.file->GetDefaultModel();
    c.uor = c.model->GetUnits().uorPerMaster;
  }
  return c;
}

std::string siteText() {
  // Binary mode hands the sample's line endings to the reader unchanged.
  std::ifstream in(DXF_SITE_SAMPLE, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DxfConvert, TheSitePlanBecomesLevelsElementsAndStyles) {
  Converted c = convertText(siteText());
  ASSERT_TRUE(c.file);
  // DXF and DWG share one original-format value, so this does not tell which of the two was
  // opened.
  EXPECT_EQ(c.file->GetOriginalFormat(), DGNFILE_ORIGINAL_Dwg);
  // Filling the new file with converted elements must not count as a user's change.
  EXPECT_FALSE(c.file->IsDirty());
  EXPECT_TRUE(c.model->Is3d());

  // Layers: their symbology is the level's by-level symbology; NOTES is off.
  LevelDefinition const* walls = c.level(u"WALLS");
  LevelDefinition const* doors = c.level(u"DOORS");
  LevelDefinition const* notes = c.level(u"NOTES");
  ASSERT_TRUE(walls && doors && notes && c.level(u"0"));
  EXPECT_EQ(walls->colour, 1u);
  EXPECT_EQ(walls->weight, 11u) << "0.50 mm";
  EXPECT_EQ(walls->style, 0);
  EXPECT_EQ(doors->weight, 7u) << "0.25 mm";
  // Style 8 refers to the single entry of the line style table checked below, DASHED.
  EXPECT_EQ(doors->style, 8) << "the first named line style";
  EXPECT_TRUE(walls->flags & LEVEL_DISPLAYED);
  EXPECT_FALSE(notes->flags & LEVEL_DISPLAYED);
  // The layer being off does not disturb its colour: the level gets the positive number 5.
  EXPECT_EQ(notes->colour, 5u);
  ASSERT_EQ(c.file->Tables().lineStyles.size(), 1u);
  EXPECT_EQ(std::u16string(c.file->Tables().lineStyles[0].name.c_str()), u"DASHED");

  // Rows follow the order of the entities in the sample, since row i is compared with tops[i]. The
  // checks after the loop pick elements by the same index: 6 and 7 are the texts, 8 the cell and
  // 10 the filled shape.
  struct Expected {
    int type;
    LevelId level;
    UInt32 colour, weight;
    Int32 style;
  };
  const Expected expected[] = {
      {MSELM_TYPE_Line, walls->id, MSELM_COLOR_BYLEVEL, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_Line, walls->id, MSELM_COLOR_BYLEVEL, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_Shape, walls->id, 2, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_LineString, doors->id, MSELM_COLOR_BYLEVEL, 9, 8},
      {MSELM_TYPE_Ellipse, c.level(u"0")->id, 4, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_Arc, c.level(u"0")->id, 4, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_Text, notes->id, MSELM_COLOR_BYLEVEL, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_Text, notes->id, MSELM_COLOR_BYLEVEL, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_CellHeader, doors->id, MSELM_COLOR_BYLEVEL, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_Dimension, c.level(u"0")->id, 6, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
      {MSELM_TYPE_Shape, walls->id, 8, MSELM_WEIGHT_BYLEVEL, MSELM_STYLE_BYLEVEL},
  };
  const std::vector<UInt32> tops = c.tops();
  // Asserting the count protects the fixed indexes used in the rest of the test.
  ASSERT_EQ(tops.size(), std::size(expected)) << "the POINT is left out";
  for (size_t i = 0; i < tops.size(); ++i) {
    SCOPED_TRACE(i);
    MSElementCP el = c.at(tops[i]);
    EXPECT_EQ(el->GetType(), expected[i].type);
    EXPECT_EQ(el->ehdr.level, expected[i].level);
    UInt32 colour = 0, weight = 0;
    Int32 style = 0;
    mdlElement_getSymbology(&colour, &weight, &style, el);
    EXPECT_EQ(colour, expected[i].colour);
    EXPECT_EQ(weight, expected[i].weight);
    EXPECT_EQ(style, expected[i].style);
  }

  // Texts carry their style; the MTEXT's paragraph break is a blank.
  WChar string[64];
  TextParamWide params{};
  TextSizeParam size{};
  ASSERT_EQ(mdlText_extractW(string, 64, nullptr, nullptr, nullptr, &size, &params, nullptr, c.at(tops[6])), 0);
  EXPECT_EQ(std::u16string(string), u"North");
  EXPECT_NEAR(size.height, 2.5 * c.uor, 1e-6);
  auto style = DgnTextStyle::GetById(params.textStyleId, c.file.get());
  // The style id in the parameters counts only when the style flag is set, so both are checked
  // before the name is read.
  ASSERT_TRUE(style && (params.flags & TEXTPARAM_FLAG_STYLE));
  EXPECT_EQ(std::u16string(style->GetName()), u"NOTES");
  ASSERT_EQ(mdlText_extractW(string, 64, nullptr, nullptr, nullptr, nullptr, &params, nullptr, c.at(tops[7])), 0);
  EXPECT_EQ(std::u16string(string), u"Site plan");
  // The MTEXT gets the style that the reader gives a text without a group 7.
  EXPECT_EQ(std::u16string(DgnTextStyle::GetById(params.textStyleId, c.file.get())->GetName()), u"STANDARD");

  // The INSERT is a cell named after its block, the block's line and arc its components, placed by
  // the insert's point, scale (2) and rotation (90 degrees); the BYBLOCK colour is ByCell.
  WChar name[64];
  ASSERT_EQ(mdlCell_extractName(name, 64, c.at(tops[8])), 0);
  EXPECT_EQ(std::u16string(name), u"DOOR");
  // The extent covers the header and its two components, which follow it directly at tops[8] + 1
  // and tops[8] + 2.
  ASSERT_EQ(c.model->GetComplexExtent(tops[8]), 3u);
  MSElementCP line = c.at(tops[8] + 1);
  EXPECT_EQ(line->GetType(), MSELM_TYPE_Line);
  EXPECT_EQ(line->hdr.dhdr.colour, MSELM_COLOR_BYCELL);
  DRange3d range{};
  ASSERT_EQ(mdlElement_getRange(&range, line), 0);
  // The line from (0, 0) to (1, 0) grows to (2, 0) and then turns to (0, 2), so it stands upright
  // at x = 4 and reaches y = 2. The tolerance is one stored unit, which allows for rounding to
  // whole units.
  EXPECT_NEAR(range.low.x, 4 * c.uor, 1);
  EXPECT_NEAR(range.high.y, 2 * c.uor, 1) << "the unit line scaled by 2 and turned to point up";
  EXPECT_EQ(c.at(tops[8] + 2)->GetType(), MSELM_TYPE_Arc);

  // The solid hatch is a filled shape of its colour.
  UInt32 fill = 0;
  EXPECT_TRUE(mdlElement_getFill(&fill, c.at(tops[10])));
  EXPECT_EQ(fill, 8u);
}

TEST(DxfConvert, AHatchWithAPatternOnALayerNoTableNamesAndWhatIsLeftOut) {
  Converted c = convertText(entities(
      dxf({{0, "HATCH"}, {8, "Paving"}, {62, "3"}, {2, "ANSI31"}, {70, "0"}, {91, "1"}, {92, "2"}, {72, "0"},
           {73, "1"}, {93, "3"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "4"}, {75, "0"}, {76, "1"},
           {52, "45"}, {41, "1"}, {78, "1"}, {53, "0"}, {45, "0"}, {46, "0.5"}, {0, "LWPOLYLINE"}, {8, "Paving"},
           {370, "-2"}, {6, "BYBLOCK"}, {6, "Hidden2"}, {10, "0"}, {20, "0"}, {0, "POLYLINE"}, {70, "64"},
           {0, "VERTEX"}, {10, "0"}, {0, "VERTEX"}, {10, "5"}, {0, "SEQEND"}})));
  ASSERT_TRUE(c.file);
  ASSERT_TRUE(c.level(u"Paving")) << "a layer without a LAYER entry is a level too";
  const auto tops = c.tops();
  // Three entities go in and one element comes out. The LWPOLYLINE has a single vertex, and flag
  // 64 on the POLYLINE marks a polyface mesh although it has two.
  ASSERT_EQ(tops.size(), 1u) << "a polyline of one vertex and a polyface mesh are left out";
  PatternParams pattern{};
  ASSERT_EQ(mdlPattern_extractAssociative(&pattern, 0, c.at(tops[0])), 0);
  // The reader keeps 45 + 0 degrees; the element holds the angle in radians, a quarter of pi.
  EXPECT_NEAR(pattern.primaryAngle, 3.14159265358979 / 4, 1e-9);
  // The offset (0, 0.5) has length 0.5, which is then scaled to stored units.
  EXPECT_NEAR(pattern.primarySpacing, 0.5 * c.uor, 1e-6);
}

TEST(DxfConvert, RefusesWhatCannotBecomeAnElementNamingTheLine) {
  struct Case {
    std::string text;
    // Conversion failures name the line of the entity's 0 group, which is 5 here, while the reader
    // names the line of the bad value. The numbers 300 and -7 are proper integers, so they pass
    // the reader and are refused by the converter. The block LOOP inserts itself, and a depth
    // limit has to stop the expansion.
    const char* reason;
  } cases[] = {
      {entities(dxf({{0, "LINE"}, {62, "300"}})), "line 5: the colour number 300 is out of range"},
      {entities(dxf({{0, "LINE"}, {370, "-7"}})), "line 5: the lineweight -7 is out of range"},
      {"0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLOOP\n0\nINSERT\n2\nLOOP\n0\nENDBLK\n0\nENDSEC\n" +
           entities(dxf({{0, "INSERT"}, {2, "LOOP"}})).substr(0),
       "nested too deeply"},
      {"AC1018 and the rest of a DWG file", "a DWG file"},
      {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "a binary DXF file"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    int status = 0;
    std::string reason;
    EXPECT_FALSE(dgnDxf::open(c.text, u"bad.dxf", &status, &reason));
    // The status starts at 0, so a nonzero value shows that the refusal set it.
    EXPECT_NE(status, 0);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

// The host opens a DXF file as a read-only work file: its elements read as any design file's;
// foreign and malformed files give their statuses and the reason.
TEST(DxfConvert, AWorkFileOpenReadsTheDrawingReadOnly) {
  rt::testing::TempDir dir;
  const std::string site = dir.file("site.dxf");
  std::filesystem::copy_file(DXF_SITE_SAMPLE, site);
  DgnModelRefP work = nullptr;
  int format = 0;
  // It starts as false so that the true expected below must come from the call.
  BoolInt readOnly = false;
  ASSERT_EQ(mdlWorkDgn_openFile(&work, &format, &readOnly, wide(site).c_str(), nullptr, 0, false), DGN_SUCCESS);
  EXPECT_TRUE(readOnly) << "a DXF file is never written back";
  EXPECT_EQ(mdlDgnFile_getOriginalFormat(mdlModelRef_getDgnFile(work)), DGNFILE_ORIGINAL_Dwg);
  MSElementDescrP d = nullptr;
  UInt32 next = 0;
  // Position 9 is the cell, the ninth top-level element after eight simple ones. The read takes
  // the header with its components, and next is 9 + 3 = 12.
  ASSERT_EQ(mdlWorkDgn_read(&d, 9, work, &next), DGN_SUCCESS);
  EXPECT_EQ(d->el.GetType(), MSELM_TYPE_CellHeader);
  EXPECT_EQ(next, 12u) << "the cell with its two components";
  // The descriptor belongs to the caller and has to be freed here.
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(mdlWorkDgn_closeFile(work), DGN_SUCCESS);

  struct Case {
    const char* name;
    std::string bytes;
    // Each kind of refusal has a status of its own, so an application can tell a DWG, a binary DXF
    // and a damaged file apart without parsing the reason.
    int status;
    const char* reason;
  } cases[] = {
      {"plan.dwg", std::string("AC1015\0\0\0\0\0", 11), DGN_FILE_DWG, "a DWG file"},
      {"plan.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), DGN_FILE_DXF_BINARY, "a binary DXF file"},
      {"cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n", DGN_FILE_DXF_DAMAGED, "line 7: the file ends after group code 10"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the open below reads them.
    std::ofstream(dir.file(c.name), std::ios::binary) << c.bytes;
    EXPECT_EQ(mdlWorkDgn_openFile(&work, nullptr, nullptr, wide(dir.file(c.name)).c_str(), nullptr, 0, true), c.status);
    WChar reason[256];
    // The reason belongs to the latest open, so it has to be fetched before the next one.
    ASSERT_EQ(mdlWorkDgn_getOpenFailure(reason, 256), 0);
    EXPECT_NE(rt::toUtf8(reason).find(c.reason), std::string::npos) << rt::toUtf8(reason);
  }
  EXPECT_EQ(mdlWorkDgn_openFile(&work, nullptr, nullptr, wide(site).c_str(), nullptr, 0, true), DGN_SUCCESS);
  // The buffer starts with "x" so that an empty string can only come from the call writing it.
  WChar reason[8] = u"x";
  ASSERT_EQ(mdlWorkDgn_getOpenFailure(reason, 8), 0);
  EXPECT_EQ(reason[0], 0) << "a success clears the reason";
  mdlWorkDgn_closeFile(work);
}

// Every fuzz seed reads and converts, or is refused with a reason; none crashes.
TEST(DxfConvert, TheFuzzSeedsOpenOrAreRefusedWithAReason) {
  // The count guards against an empty seed directory, with which the loop would pass without
  // testing anything.
  size_t seeds = 0;
  for (auto const& entry : std::filesystem::directory_iterator(DXF_FUZZ_SEEDS)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    int status = 0;
    std::string reason;
    auto file = dgnDxf::open(bytes, u"seed.dxf", &status, &reason);
    // Seeds may be good or bad, so either outcome passes; what fails is a refusal that leaves the
    // reason empty.
    EXPECT_TRUE(file || !reason.empty());
    ++seeds;
  }
  EXPECT_GT(seeds, 0u);
}

}  // namespace
