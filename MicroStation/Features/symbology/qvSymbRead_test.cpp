// The element reader on a fixture model: each element of interest read into a record and written
// as a compact list of its non-zero fields (tests/golden/symbology-records.txt), then the
// behaviours that the listing shows in passing checked by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Features/symbology/comSymbAttrib.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/mdlDim.h"
#include "host/pattern/mdlPattern.h"
#include "host/stringlist/StringList.h"
#include "host/testing/DgnFixture.h"
#include "host/textelm/TextElm.h"
#include "host/textstyle/TextStyle.h"
#include "qvCell/qvCell.h"
#include "qvClip/qvClip.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// ---- the listing ----

enum Kind { Text, I32, U32, I16, U8, F64, P3 };
// Checks the element reader against fixture files that the tests build. Model creates one file of
// named elements, its read method turns an element into a record, and listing prints that record
// through the kFields table, so that one stored text covers many fields at once. The other tests
// check single behaviours by name, on that model, on smaller ones or on the helper functions
// directly. With QV_WRITE_GOLDEN set, the first test rewrites the stored text and also the seed
// records that the last test reads and damages.
struct Field {
  const char* name;
  size_t offset;
  Kind kind;
};
// Each macro records a member's own name and offset with the kind that says how listing reads it.
// The kind must fit the member's width, since 4, 2, 1, 8 or 24 bytes are copied without any type
// check. They are defined after the includes because such short names would otherwise expand
// inside the headers.
#define T(f) Field{#f, offsetof(QVLIB_ELEMENTSYMBOLOGY, f), Text}
#define I(f) Field{#f, offsetof(QVLIB_ELEMENTSYMBOLOGY, f), I32}
#define U(f) Field{#f, offsetof(QVLIB_ELEMENTSYMBOLOGY, f), U32}
#define B(f) Field{#f, offsetof(QVLIB_ELEMENTSYMBOLOGY, f), U8}
#define D(f) Field{#f, offsetof(QVLIB_ELEMENTSYMBOLOGY, f), F64}
#define P(f) Field{#f, offsetof(QVLIB_ELEMENTSYMBOLOGY, f), P3}
// Every field except the element header, its time and the raw text parameters (host bytes).
const Field kFields[] = {
    T(levelName), I(colour), B(rgb[0]), B(rgb[1]), B(rgb[2]), I(weight), T(lineStyle), I(elementType),
    T(elementTypeName), B(isOpen), B(hasPattern), D(annotationScale), T(cellName), U(cellFlags), I(graphicCell),
    U(cellGeometryHash), U(cellLevelHash), T(dataFields), I(dataFieldCount), U(cellHeaderWord), T(fontName),
    B(fontType), I(textJustification), D(textWidth), D(textHeight), D(lineSpacing), D(slant), I(lineSpacingType),
    B(isTextNode), T(textStyleName), U(textStyleOverrides), I(textColourOverride), I(textColour), T(textString),
    T(dimStyleName), D(dimStackOffset), B(dimExtensionLines), B(dimMinLeaderOn), D(dimExtensionOffset),
    D(dimExtensionOverlap), I(dimExtensionColour), I(dimExtensionWeight), T(dimExtensionStyle), I(dimFitOption),
    I(dimArrowhead), D(dimTerminatorWidth), D(dimTerminatorHeight), D(dimMinLeader), I(dimTerminatorColour),
    I(dimTerminatorWeight), T(dimTerminatorStyle), I(dimArrowSymbol.kind), B(dimArrowSymbol.character),
    I(dimTextOrientation), I(dimJustification), I(dimTextFrame), I(dimNotesTextFrame), D(dimTextHorizMargin),
    D(dimTextVertMargin), I(dimTextColour), I(dimTextWeight), T(dimFontName), D(dimTextHeight), D(dimTextWidth),
    I(dimTextLocation), D(dimScale), B(dimAnnotationScaleOn), D(dimAnnotationScale), I(fillColour), I(filled),
    B(hatchKind), U(hatchPresence), D(hatchSpacing1), D(hatchSpacing2), D(hatchAngle1), D(hatchAngle2),
    T(patternCellName), D(patternScale), I(patternColour), I(patternWeight), T(patternStyle), U(graphicGroup),
    I(elementClass), B(flags.locked), B(flags.isNew), B(flags.modified), B(flags.viewIndependent),
    B(flags.solidHole), U(attributeId), U(linkageIds[0]), U(linkageIds[1]), U(linkageIds[7]), I(attributeLength),
    D(lineStyleScale), T(fileModelName), D(sizeKB), D(componentCount), I(annotationScaleOn),
    I(tagSetCountOperator), D(tagSetCount), T(tagSetNames), T(tagNames), T(tagValues), T(tagSymbology),
    Field{"tagSymbologyMismatch", offsetof(QVLIB_ELEMENTSYMBOLOGY, tagSymbologyMismatch), I16}, D(itemTypeCount),
    T(itemTypes), P(scale), P(origin), D(xAngle), D(yAngle), D(zAngle), P(textOrigin), P(rangeLow), P(rangeHigh),
    B(dimTextEdited), B(dimTextIsDefault), I(dimensionType), I(thirdPartyType),
};

// Six significant digits hide rounding differences between machines, and values below 1e-9 print
// as 0, so that -1e-17 does not show up as "-1e-17".
std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return b;
}

// Prints one "name=value" line per field that is not zero, in table order. Reordering or renaming
// entries of kFields therefore changes the stored text, while adding a field changes it only for
// elements that fill it.
std::string listing(QVLIB_ELEMENTSYMBOLOGY const& r) {
  auto const* base = reinterpret_cast<const uint8_t*>(&r);
  std::string out;
  for (Field const& f : kFields) {
    std::string value;
    const uint8_t* p = base + f.offset;
    switch (f.kind) {
      case Text:
        // A line break inside a text is written as a backslash and an n, which keeps each field on
        // one line of the listing.
        for (const char* c = reinterpret_cast<const char*>(p); *c; c++) value += *c == '\n' ? std::string("\\n") : std::string(1, *c);
        break;
      case I32: { int32_t v; std::memcpy(&v, p, 4); if (v) value = std::to_string(v); break; }
      case U32: { uint32_t v; std::memcpy(&v, p, 4); if (v) value = std::to_string(v); break; }
      case I16: { int16_t v; std::memcpy(&v, p, 2); if (v) value = std::to_string(v); break; }
      case U8: if (*p) value = std::to_string(*p); break;
      case F64: { double v; std::memcpy(&v, p, 8); if (std::fabs(v) > 1e-9) value = num(v); break; }
      case P3: {
        double v[3];
        std::memcpy(v, p, 24);
        // The three coordinates are left out only when all are near 0; otherwise the zeros among
        // them are printed as well.
        if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) > 1e-9)
          value = num(v[0]) + "," + num(v[1]) + "," + num(v[2]);
        break;
      }
    }
    if (!value.empty()) out += std::string("  ") + f.name + "=" + value + "\n";
  }
  return out;
}

// A file that cannot be opened gives an empty string, so the comparison fails with the full
// listing shown. Without QV_SOURCE_DIR the path starts at the working directory.
std::string golden(const char* name) {
  const char* root = std::getenv("QV_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/tests/golden/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---- the fixture model ----

constexpr double kUors = 10000;   // the fixture's units per master unit

// Holds the fixture file and the positions of its elements. The builder's level, colour, weight
// and style carry over from one element to the next, so the order of the statements in the
// constructor is part of the expected listing.
struct Model {
  dgnTest::FileBuilder fb{u"symbology.dgn", true};
  // Members are initialised in the order of declaration, and this one is made from fb, so it has
  // to stay below it.
  dgnTest::ModelBuilder m = fb.Model();
  // Kept in the order of adding, which is also the order of the stored listing and the numbering
  // of the seed files.
  std::vector<std::pair<std::string, UInt32>> elements;   // name, file position
  UInt32 noteText = 0, realTag = 0, hiddenTag = 0;

  void add(const char* name, UInt32 pos) { elements.emplace_back(name, pos); }
  // The name must match exactly; an unknown one gives 0.
  UInt32 at(const char* name) const {
    for (auto const& e : elements)
      if (e.first == name) return e.second;
    return 0;
  }
  DgnModelRefP ref() { return m.Ref(); }

  Model() {
    LevelId walls = fb.Level(u"Walls", 3), notes = fb.Level(u"Notes", 5);
    // Style 9 and font 3 get names here, so records that use them show "DASHED" and "Arial"
    // instead of numbers.
    fb.LineStyle(9, u"DASHED").Font(3, u"Arial");
    fb.ItemTypeLibrary({u"Assets", {{u"Pump", {{u"Tag", ITEMTYPE_String}, {u"Power", ITEMTYPE_Double}}}}});
    fb.Activate();
    m.OnLevel(walls).Colour(3).Weight(2).Style(9);
    add("line", m.Line({0, 0, 0}, {10, 0, 0}));
    // Back to symbolic values, which the reader's colourOf and weightOf turn into -1.
    m.Style(0).Colour(MSELM_COLOR_BYLEVEL).Weight(MSELM_WEIGHT_BYLEVEL);
    add("shape", m.Shape({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}, true));
    m.Colour(4).Weight(1);

    {  // A closed B-spline curve with a cross hatch at 45 and 135 degrees.
      MSElement header, poles;
      EXPECT_EQ(dgnCreate::bsplineCurve(&header, 3, true, false, 4, 0, true), DGN_SUCCESS);
      PatternParams p{};
      p.modifiers = PATTERNPARAMS_Space1 | PATTERNPARAMS_Angle1 | PATTERNPARAMS_Space2 | PATTERNPARAMS_Angle2;
      // In file units these are 0.5 * 10000 = 5000 and 2500. The angles below are in radians, pi/4
      // and 3pi/4, and come back in the record as 45 and 135 degrees.
      p.primarySpacing = 0.5 * kUors, p.secondarySpacing = 0.25 * kUors;
      p.primaryAngle = M_PI / 4, p.secondaryAngle = 3 * M_PI / 4;
      EXPECT_EQ(mdlPattern_addAssociative(&header, &p), DGN_SUCCESS);
      DPoint3d pts[4] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};
      EXPECT_EQ(dgnCreate::points(&poles, nullptr, MSELM_TYPE_BsplinePole, pts, 4, true), DGN_SUCCESS);
      dgnTest::ComplexBuilder b(m, header);
      b.Element(poles);
      add("closed B-spline with a cross hatch", b.Add());
    }
    add("named cell", m.CellOfThree(u"DOOR", {20, 0, 0}));
    {
      // Group 7 and class 2 are given on purpose: the record has to show 0 for both, because the
      // reader skips these properties for an element that is not drawn.
      auto def = m.GraphicGroup(7).Class(2).SharedCellDefinition(u"WINDOW", {0, 0, 0});
      def.Line({0, 0, 0}, {1, 0, 0});
      UInt32 defPos = def.Add();
      // Puts the defaults back, otherwise the elements that follow would carry group 7 and class 2
      // into their listings.
      m.GraphicGroup(0).Class(0);
      add("shared-cell definition (not drawn: only its level)", defPos);
      // The instance refers to the definition by its id, so the definition must have been added
      // before.
      add("shared-cell instance", m.SharedCell(u"WINDOW", m.IdAt(defPos), {30, 0, 0}, 2.0));
    }
    {
      auto orphan = m.Cell(nullptr, {40, 0, 0});
      orphan.Line({40, 0, 0}, {41, 1, 0});
      add("orphan cell", orphan.Add());
    }
    {
      // One more than the eight id slots of a record. The ids run from 1000 to 1008 and the first
      // data byte repeats the index, so a wrong linkage or a wrong offset shows in the values.
      for (int i = 0; i < 9; i++) m.WithLinkage(dgnTest::userLinkage(UInt16(1000 + i), {UInt8(i), 2, 3, 4}));
      add("nine linkages", m.Line({0, 10, 0}, {1, 10, 0}));
    }
    {
      UInt32 pipe = m.Line({0, 20, 0}, {10, 20, 0});
      add("two displayed tags of different symbology", pipe);
      // The two tags differ in colour alone. The second one, at index 1 of the tag chain, is the
      // one reported as the mismatch.
      m.Colour(1).TagText(pipe, u"Pipe", u"Owner", u"City", {0, 21, 0});
      m.Colour(2).TagText(pipe, u"Pipe", u"Material", u"Steel", {0, 22, 0});
      m.Colour(4);
      // Its tags share the current colour. They belong to two sets, "Pipe" and "Valve", so three
      // tags must give a set count of 2.
      UInt32 same = m.Line({0, 30, 0}, {10, 30, 0});
      add("two displayed tags of one symbology and a hidden one", same);
      m.TagText(same, u"Pipe", u"Owner", u"City", {0, 31, 0});
      m.TagText(same, u"Valve", u"Owner", u"Works", {0, 32, 0});
      // The position is kept as well, because this tag is later read as an element of its own and
      // not just through its owner.
      hiddenTag = m.TagText(same, u"Valve", u"Note", u"inside", {0, 33, 0}, 1.0, true);
      add("hidden tag", hiddenTag);
      UInt32 real = m.Line({0, 40, 0}, {10, 40, 0});
      add("real tag 1.5", real);
      realTag = m.TagNumber(real, u"Pipe", u"Diameter", MSELM_TAG_DOUBLE, 1.5, {0, 41, 0});
    }
    {
      UInt32 pump = m.Line({0, 45, 0}, {10, 45, 0});
      // The value "P;1" contains the separator that readItemTypes puts between entries, so this
      // element shows whether such an entry gets quoted.
      m.ItemInstance(pump, u"Assets", u"Pump", {{WString(u"Tag"), WString(u"P;1")}, {WString(u"Power"), WString(u"7.5")}});
      add("item types", pump);
    }
    {  // A text node whose line spacing is of type 3 (kept in UORs).
      StringListP lines = mdlStringList_create(2, 0);
      mdlStringList_setMember(lines, 0, u"first", nullptr);
      mdlStringList_setMember(lines, 1, u"second", nullptr);
      TextParamWide params{};
      params.font = 3;
      // With spacing type 3 the record must keep 2500; converted to master units it would be 0.25.
      params.lineSpacing = 2500;
      params.lineSpacingType = 3;
      TextSizeParam size{1, 1.5 * kUors, 2 * kUors, 0.75};
      DPoint3d origin{0, 50, 0};
      MSElementDescrP node = nullptr;
      EXPECT_EQ(mdlTextNode_createFromStrings(&node, &m.Template(), lines, &origin, nullptr, &size, &params, nullptr,
                                              ref()),
                DGN_SUCCESS);
      mdlStringList_destroy(lines);
      // The position is recorded from the copy in the model; the descriptor built above is still
      // owned here and freed on the next line.
      add("text node with spacing type 3", mdlElmdscr_addToModel(node, ref()));
      mdlElmdscr_freeAll(&node);
    }
    {  // Dimensions: without a style, and with a style whose annotation scale 2 is on.
      DPoint3d pts[2] = {{0, 60, 0}, {10, 60, 0}};
      MSElement dim;
      EXPECT_EQ(mdlDim_create(&dim, &m.Template(), 1, pts, 2, nullptr, ref()), DGN_SUCCESS);
      add("dimension without a style", m.Add(dim));
      DimensionStyle plain(u"Plain");
      plain.SetDistanceProp(0.5, DimStyleProp::Text_Height_DISTANCE, nullptr);   // master units
      plain.SetBooleanProp(true, DimStyleProp::Text_OverrideHeight_BOOLINT);
      // Copied from the plain style so that the two differ in name and annotation scale alone; a
      // doubled text height can then have no other cause.
      DimensionStyle anno(plain);
      anno.SetName(u"Anno");
      anno.SetBooleanProp(true, DimStyleProp(506));
      anno.SetDoubleProp(2.0, DimStyleProp(507));
      plain.AddToFile(mdlModelRef_getDgnFile(ref()));
      anno.AddToFile(mdlModelRef_getDgnFile(ref()));
      EXPECT_EQ(mdlDim_create(&dim, &m.Template(), 1, pts, 2, &plain, ref()), DGN_SUCCESS);
      add("dimension with a plain style", m.Add(dim));
      EXPECT_EQ(mdlDim_create(&dim, &m.Template(), 1, pts, 2, &anno, ref()), DGN_SUCCESS);
      add("dimension with annotation scale 2", m.Add(dim));
    }
    {  // A note: an orphan cell with the note signature, its text (own colour 6) before its leader.
      // The cell is drawn in colour 1 while its text brings colour 6 of its own, so the record
      // shows whether the override was taken from the text.
      m.OnLevel(notes).Colour(1);
      m.WithLinkage(dgnTest::userLinkage(22062, {1, 0, 0, 0}));
      auto note = m.Cell(nullptr, {0, 70, 0});
      MSElement text;
      TextParamWide params{};
      // The flag marks the colour in params as set, which makes it an override.
      params.flags = TEXTPARAM_FLAG_COLOUR;
      params.colour = 6;
      DPoint3d origin{2, 70, 0};
      TextSizeParam size{1, 0.5 * kUors, 0.5 * kUors, 1};
      EXPECT_EQ(mdlText_createWithParams(&text, &m.Template(), u"NOTE", &origin, nullptr, &size, &params, nullptr,
                                         ref()),
                DGN_SUCCESS);
      note.Element(text);
      note.Line({0, 70, 0}, {2, 70, 0});
      add("note cell", note.Add());
    }
  }

  // Reads the element at a file position through its descriptor and gives the caller the record.
  // It uses EXPECT because the ASSERT macros of GoogleTest need a function returning void.
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> read(UInt32 pos) {
    auto r = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, ref(), false, nullptr), 0);
    // The record was value-initialised, so after a failed read the caller gets zeros, not a null
    // pointer, and the remaining checks still run.
    if (!d) return r;
    EXPECT_EQ(qvSymb_readFromElement(d, &d->el, pos, ref(), r.get()), 0);
    mdlElmdscr_freeAll(&d);
    return r;
  }
};

// Joins the listings of the fixture's elements and compares them with the stored text in one go,
// so a changed field shows up as a difference under the element's name.
TEST(SymbologyReader, GoldenRecordsOfTheFixtureModel) {
  Model f;
  std::string text;
  // The record returned by read is a temporary that lives until the end of the whole statement,
  // long enough for listing to use it by reference.
  for (auto const& [name, pos] : f.elements) text += name + ":\n" + listing(*f.read(pos));
  std::string expected = golden("symbology-records.txt");
  // In this mode the run writes files in place of comparing them, and it needs QV_SOURCE_DIR to be
  // set.
  if (std::getenv("QV_WRITE_GOLDEN")) {
    std::ofstream(std::string(std::getenv("QV_SOURCE_DIR")) + "/tests/golden/symbology-records.txt") << text;
    // The fixture's element records are the reader fuzz target's seeds.
    std::filesystem::create_directories(QV_SYMBREAD_SEEDS);
    int n = 0;
    for (auto const& e : f.elements) {
      MSElementCP el = f.m.Model().PeekElement(e.second);
      // sizeWords counts 16-bit words, so twice that number is the element's exact length; nothing
      // behind it in the buffer goes into the seed.
      std::ofstream(std::string(QV_SYMBREAD_SEEDS) + "/record" + std::to_string(n++), std::ios::binary)
          .write(reinterpret_cast<const char*>(el), std::streamsize(el->ehdr.sizeWords * 2));
    }
    // Comparing with a file written a moment ago would prove nothing, so the test is reported as
    // skipped and not as passed.
    GTEST_SKIP() << "golden file written";
  }
  EXPECT_EQ(expected, text);
}

TEST(SymbologyReader, TheBehavioursTheListingShows) {
  Model f;
  auto bspline = f.read(f.at("closed B-spline with a cross hatch"));
  EXPECT_STREQ(bspline->elementTypeName, "Bspline Shape");
  EXPECT_EQ(bspline->hasPattern, 1);
  EXPECT_EQ(bspline->hatchKind, 1);
  EXPECT_DOUBLE_EQ(bspline->hatchAngle1, 45);
  EXPECT_DOUBLE_EQ(bspline->hatchAngle2, 135);

  auto links = f.read(f.at("nine linkages"));
  // Ids start at 1000, so the eighth slot holds 1007 and the ninth linkage, 1008, has no place.
  EXPECT_EQ(links->linkageIds[7], 1007u) << "the first eight of nine";
  EXPECT_EQ(links->attributeId, 1000u);
  EXPECT_EQ(links->attributeLength, 4) << "the data beyond the header, none of the next linkage";
  // Five bytes are compared though four were stored: the fifth has to be 0, which shows that the
  // copy stopped at the end of the first linkage.
  EXPECT_EQ(std::vector<uint8_t>(links->attributeData, links->attributeData + 5), (std::vector<uint8_t>{0, 2, 3, 4, 0}));

  auto invisible = f.read(f.at("shared-cell definition (not drawn: only its level)"));
  EXPECT_STREQ(invisible->levelName, "Walls");
  // The definition was created with group 7 and class 2, so these zeros come from the reader
  // leaving the fields alone.
  EXPECT_EQ(invisible->graphicGroup, 0u);
  EXPECT_EQ(invisible->elementClass, 0);

  auto differ = f.read(f.at("two displayed tags of different symbology"));
  EXPECT_EQ(differ->tagSymbologyMismatch, 1);
  auto same = f.read(f.at("two displayed tags of one symbology and a hidden one"));
  EXPECT_EQ(same->tagSymbologyMismatch, -1);
  EXPECT_EQ(same->tagSetCount, 2);
  EXPECT_STREQ(same->tagSetNames, "Pipe,Valve");
  // The type table alone would give "Tag"; the type-specific reader replaces that name after the
  // common part has set it.
  EXPECT_STREQ(f.read(f.hiddenTag)->elementTypeName, "Hidden Tag");
  // The row reads as kind 2 for a real, the value with five decimals, and 1 for displayed.
  EXPECT_STREQ(f.read(f.at("real tag 1.5"))->tagValues, "2`1.50000`1");

  auto node = f.read(f.at("text node with spacing type 3"));
  EXPECT_EQ(node->lineSpacingType, 3);
  EXPECT_DOUBLE_EQ(node->lineSpacing, 2500) << "type 3 keeps UORs";

  auto none = f.read(f.at("dimension without a style"));
  EXPECT_STREQ(none->dimStyleName, "Style (none)");
  auto plain = f.read(f.at("dimension with a plain style"));
  auto anno = f.read(f.at("dimension with annotation scale 2"));
  // Compared as a ratio, so the check holds whatever unit the height is recorded in; the line
  // after it rules out the trivial case of 0 against 0.
  EXPECT_DOUBLE_EQ(anno->dimTextHeight, 2 * plain->dimTextHeight);
  EXPECT_GT(plain->dimTextHeight, 0);

  auto note = f.read(f.at("note cell"));
  EXPECT_EQ(note->cellFlags & QVSYMB_CELL_NOTE, uint32_t(QVSYMB_CELL_NOTE));
  EXPECT_EQ(note->textColourOverride, 1);
  EXPECT_EQ(note->textColour, 6);
}

// The record's style and font texts: the words, the file's names, else the numbers.
TEST(SymbologyReader, StylesAndFontsAsTheRecordWritesThem) {
  dgnTest::FileBuilder fb;
  fb.LineStyle(9, u"DASHED").Font(3, u"Arial");
  auto m = fb.Model();
  fb.Activate();
  auto read = [&](UInt32 pos) {
    auto r = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
    // The braces matter: EXPECT macros expand to an if with an else, which would otherwise be
    // ambiguous behind this if.
    if (d) { EXPECT_EQ(qvSymb_readFromElement(d, &d->el, pos, m.Ref(), r.get()), 0); }
    mdlElmdscr_freeAll(&d);
    return r;
  };
  struct StyleCase {
    Int32 style;
    // Styles 3 and 12 have no name in this file, so their numbers are expected as text; the two
    // symbolic styles become words and 9 its registered name.
    const char* text;
  } styles[] = {{MSELM_STYLE_BYLEVEL, "ByLevel"}, {MSELM_STYLE_BYCELL, "ByCell"}, {9, "DASHED"}, {3, "3"}, {12, "12"}};
  for (const StyleCase& c : styles) {
    m.Style(c.style);
    EXPECT_STREQ(read(m.Line({0, 0, 0}, {1, 0, 0}))->lineStyle, c.text) << c.style;
  }
  struct FontCase {
    UInt32 font;
    // Font 77 is not registered in the file, so the record falls back to its number.
    const char* name;
  } fonts[] = {{3, "Arial"}, {77, "77"}};
  for (const FontCase& c : fonts) {
    MSElement text;
    TextParamWide params{};
    params.font = c.font;
    TextSizeParam size{1, kUors, kUors, 1};
    DPoint3d origin{0, 0, 0};
    ASSERT_EQ(mdlText_createWithParams(&text, &m.Template(), u"T", &origin, nullptr, &size, &params, nullptr, m.Ref()),
              DGN_SUCCESS);
    EXPECT_STREQ(read(m.Add(text))->fontName, c.name) << c.font;
  }
}

TEST(SymbologyReader, AnnotationScaleOfACellAndItsHeaderWord) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  fb.Activate();
  UInt32 pos = m.CellOfThree(u"LABEL");
  int annotation = MSELM_CELL_ANNOTATION;
  double two = 2;
  // Setting the scale returns a file position, and it is this one, not the position from before
  // the change, that the rest of the test reads.
  UInt32 now = msapiCell_setAnnotationScale(dgnModel_findElemByFilePos(&m.Model(), pos, 0), m.Ref(), &annotation, &two);
  ASSERT_NE(now, 0u);
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, now, m.Ref(), false, nullptr), 0);
  auto r = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  ASSERT_EQ(qvSymb_readFromElement(d, &d->el, now, m.Ref(), r.get()), 0);
  EXPECT_EQ(r->annotationScaleOn, 1);
  EXPECT_DOUBLE_EQ(r->annotationScale, 2);
  EXPECT_EQ(r->cellFlags & QVSYMB_CELL_ANNOTATION, uint32_t(QVSYMB_CELL_ANNOTATION));
  // Without a file position the scale is not looked up.
  ASSERT_EQ(qvSymb_readFromElement(d, &d->el, 0, m.Ref(), r.get()), 0);
  // The record from the read above is used again, so this 0 also shows that the reader clears what
  // an earlier call left.
  EXPECT_EQ(r->annotationScaleOn, 0);
  mdlElmdscr_freeAll(&d);
}

TEST(SymbologyReader, EnterDataFieldsOfACellNumberEveryFieldAndListTheFilledOnes) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  fb.Activate();
  auto cell = m.Cell(u"TITLE", {0, 0, 0});
  // Positions count from 1: the text has five spaces, then "AB" and two more, so the second field
  // starts at character 6.
  TextEDField fields[2] = {{1, 4, 0}, {6, 4, 0}};   // "    " blank, "AB  " filled
  TextEDParam ed{2, fields};
  MSElement text;
  DPoint3d origin{0, 0, 0};
  ASSERT_EQ(mdlText_createWithParams(&text, &m.Template(), u"     AB  ", &origin, nullptr, nullptr, nullptr, &ed, m.Ref()),
            DGN_SUCCESS);
  cell.Element(text);
  cell.Line({0, 0, 0}, {1, 0, 0});
  UInt32 pos = cell.Add();
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
  auto r = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  ASSERT_EQ(qvSymb_readFromElement(d, &d->el, pos, m.Ref(), r.get()), 0);
  EXPECT_EQ(r->dataFieldCount, 1);
  // The blank first field still takes number 1, which makes the filled one number 2, while
  // dataFieldCount counts only the filled field. Trailing blanks are dropped from the value.
  EXPECT_STREQ(r->dataFields, "\"2=AB\"");
  mdlElmdscr_freeAll(&d);
}

// A cell placed from a library, moved and scaled, keeps the checksums of its library cell; a
// changed component level changes the level checksum only.
TEST(SymbologyReader, PlacedCellChecksumsMatchTheLibraryCell) {
  std::string path = dgnTest::tempPath("roads.cel");
  ASSERT_EQ(dgnTest::writeCellLibrary(path, {u"ROAD", u"KERB"}), DGN_SUCCESS);
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  fb.Activate();
  WChar full[1024] = {};
  ASSERT_EQ(qvCell_attachLibrary(full, dgnTest::wide(path).c_str(), nullptr, false, false), 0);
  // Moved and doubled in size, so equal checksums below mean that placement was taken out before
  // hashing.
  DPoint3d origin{500, 300, 0}, scale{2, 2, 2};
  MSElementDescrP placed = nullptr;
  ASSERT_EQ(qvCell_getElmDscr(&placed, u"ROAD", &origin, &scale, nullptr, 0, 0, false, false), 0);
  UInt32 pos = mdlElmdscr_addToModel(placed, m.Ref());
  mdlElmdscr_freeAll(&placed);
  ASSERT_NE(pos, 0u);
  // The cell is read back from the model, so the checksums are taken from the stored element and
  // not from the descriptor that was added.
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
  // The two sides start with different values, and fields with -1, so a call that reports success
  // without writing its outputs fails the comparisons.
  uint32_t geometry = 0, levels = 0, libGeometry = 1, libLevels = 1, header = 0;
  double modified = 0;
  int fields = -1;
  ASSERT_EQ(comSymb_readCellHashes(d, m.Ref(), &geometry, &levels, "ROAD", true, true), 0);
  ASSERT_EQ(comSymb_readCellInfoFromLib(&libGeometry, &libLevels, &modified, &fields, &header, "ROAD", path.c_str(),
                                        m.Ref()),
            0);
  EXPECT_EQ(geometry, libGeometry);
  EXPECT_EQ(levels, libLevels);
  EXPECT_EQ(fields, 0);
  EXPECT_GT(modified, 0);
  uint32_t kerb = 0;
  // Outputs that are not wanted are passed as null; the pattern "KER*" has to find the cell KERB.
  ASSERT_EQ(comSymb_readCellInfoFromLib(&kerb, nullptr, nullptr, nullptr, nullptr, "KER*", path.c_str(), m.Ref()), 0)
      << "wildcards find the cell";
  EXPECT_EQ(comSymb_readCellInfoFromLib(&kerb, nullptr, nullptr, nullptr, nullptr, "NONE", path.c_str(), m.Ref()),
            kError);
  mdlElmdscr_freeAll(&d);
}

TEST(SymbologyReader, MissingArgumentsWriteNothing) {
  QVLIB_ELEMENTSYMBOLOGY r;
  // A recognisable byte pattern reveals any write: an untouched 4-byte colour reads 0x5A5A5A5A.
  // Zeros would hide a reader that clears the record before checking its arguments.
  std::memset(&r, 0x5A, sizeof r);
  EXPECT_EQ(qvSymb_readFromElement(nullptr, nullptr, 0, nullptr, &r), kError);
  EXPECT_EQ(r.colour, 0x5A5A5A5A);
  MSElement el;
  DPoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(dgnCreate::line(&el, nullptr, pts, true), DGN_SUCCESS);
  // Here the element is valid and the record is missing, so the second half of the argument check
  // is what answers.
  EXPECT_EQ(qvSymb_readFromElement(nullptr, &el, 0, nullptr, nullptr), kError);
  EXPECT_EQ(comSymb_readSymbologyFromElm(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr),
            kError);
}

TEST(SymbologyReader, ElementTypeNamesBothWays) {
  struct Case { int type; const char* name; };
  const Case names[] = {{1, "Library Cell"}, {2, "Cell"}, {3, "Line"}, {4, "Line String"}, {6, "Shape"},
                        {7, "Text Node"}, {12, "Complex Chain"}, {14, "Shape"}, {17, "Text"}, {24, "BSpline Surface"},
                        {27, "Bspline Curve"}, {33, "Dimension"}, {34, "Shared Cell Definition"},
                        {35, "Shared Cell Instance"}, {37, "Tag"}, {105, "Mesh"}, {106, "Extended Element"}};
  for (Case const& c : names) {
    char text[64];
    EXPECT_EQ(comSymb_readElmTypeName(text, c.type), 0);
    EXPECT_STREQ(text, c.name);
    int back = 0;
    EXPECT_EQ(comSymb_readElmTypeFromName(&back, text), 0) << text;
    // Both 6 and 14 are written as "Shape", and the way back has one answer for that name, 6.
    EXPECT_EQ(back, c.type == 14 ? 6 : c.type) << text;
  }
  char text[64];
  // The status says unknown, yet the text is filled in, as the next line checks.
  EXPECT_EQ(comSymb_readElmTypeName(text, 99), kError);
  EXPECT_STREQ(text, "Element Type 99");

  // A type of -1 marks a name that must be refused. "Text Nodes" fails because only cell names
  // match by their beginning, and "Element type" because no number follows; mixed case is
  // accepted.
  const Case parsed[] = {{2, "Graphic Cell"}, {2, "point cell"}, {2, "Marker Cell"}, {2, "Watermark"},
                         {19, "3D Object"}, {106, "Terrain Model"}, {99, "Element Type 99"}, {7, "TEXT NODE"},
                         {-1, "Text Nodes"}, {-1, "Element type"}, {-1, "Polygon"}};
  for (Case const& c : parsed) {
    int type = -1;
    EXPECT_EQ(comSymb_readElmTypeFromName(&type, c.name), c.type < 0 ? kError : 0) << c.name;
    if (c.type >= 0) { EXPECT_EQ(type, c.type) << c.name; }
  }
}

TEST(SymbologyReader, LinkageIdRules) {
  struct Case { uint32_t id; bool user; int thirdParty; };
  // The two answers are independent: 22185 belongs to a third party without counting as user data,
  // 1000 is the reverse, and 48904 is reported under another number, 20343.
  const Case cases[] = {{0, false, 0},         {63, false, 0},     {1000, true, 0},      {20357, false, 0},
                        {22530, false, 0},     {22531, true, 0},   {22544, false, 0},    {20299, true, 20299},
                        {22185, false, 22185}, {48384, false, 0},  {48904, true, 20343}, {48896, true, 0},
                        {31225, false, 0},     {32980, false, 0},  {45086, false, 0}};
  for (Case const& c : cases) {
    EXPECT_EQ(comSymb_isAttribUserDefined(c.id), c.user) << c.id;
    EXPECT_EQ(comSymb_getThirdPartyType(c.id), c.thirdParty) << c.id;
  }
  QVLIB_ELEMENTSYMBOLOGY r{};
  // Slot 2 stays 0, so the 9 in slot 3 lies behind the gap and must not be found, while 22062 is
  // reported by its slot, 1.
  r.linkageIds[0] = 7, r.linkageIds[1] = 22062, r.linkageIds[3] = 9;
  EXPECT_EQ(comSymb_findUserDataBySignature(&r, 22062), 1);
  EXPECT_EQ(comSymb_findUserDataBySignature(&r, 9), -1) << "counting stops at the first 0";
}

TEST(SymbologyReader, CellFrameTransformsThereAndBack) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  UInt32 pos = m.Line({3, 4, 0}, {5, 4, 0});
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
  DPoint3d origin{3, 4, 0}, scale{2, 2, 2};
  // A quarter turn anticlockwise about z, which takes (1, 0) to (0, 1).
  RotMatrix quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  ASSERT_EQ(comSymb_transformCellFrame(d, &origin, &scale, &quarter, false), 0);
  // The start (3, 4) moves to (6, 8), turns back to (8, -6) and is halved to (4, -3). The end (5,
  // 4) goes through (8, 8) and (8, -8) to (4, -4).
  DPoint3d start = d->el.line_3d.start, end = d->el.line_3d.end;
  // (x + o), rotated back a quarter turn, halved.
  EXPECT_NEAR(start.x, 4, 1e-9);
  EXPECT_NEAR(start.y, -3, 1e-9);
  EXPECT_NEAR(end.x, 4, 1e-9);
  EXPECT_NEAR(end.y, -4, 1e-9);
  // The opposite direction with the same origin, scale and rotation has to restore the coordinates
  // the line was created with.
  ASSERT_EQ(comSymb_transformCellFrame(d, &origin, &scale, &quarter, true), 0);
  EXPECT_NEAR(d->el.line_3d.start.x, 3, 1e-9);
  EXPECT_NEAR(d->el.line_3d.end.x, 5, 1e-9);
  EXPECT_NEAR(d->el.line_3d.end.y, 4, 1e-9);
  mdlElmdscr_freeAll(&d);
}

// The fuzz target's seeds, and the same records cut short or with their linkage offset moved,
// read without harm: a clear status and nothing outside the record written.
TEST(SymbologyReader, SeedRecordsAndDamagedCopiesReadWithoutHarm) {
  Model f;
  int seeds = 0;
  // Takes whatever files are in the seed directory, in no particular order; the golden test in its
  // writing mode is what fills it.
  for (auto const& entry : std::filesystem::directory_iterator(QV_SYMBREAD_SEEDS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before the copy, so a stray short file stops the test instead of being taken for an
    // element.
    ASSERT_GE(bytes.size(), 32u);
    seeds++;
    for (int variant = 0; variant < 3; variant++) {
      auto el = std::make_unique<MSElement>();
      std::memcpy(el.get(), bytes.data(), bytes.size());
      // The offset now lies one word, 2 bytes, before the end, less than the 4 bytes of a linkage
      // header, so the linkage walk has to stop before reading anything.
      if (variant == 1) el->ehdr.attrOffset = el->ehdr.sizeWords - 1;          // a linkage header cut short
      // The size field counts words, hence the half. The bytes of the body are still in the
      // buffer, but the element no longer claims them.
      if (variant == 2) el->ehdr.sizeWords = MSELM_GRAPHIC_HEADER_SIZE / 2;    // the body cut away
      auto r = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
      // Without a descriptor the symbology comes from the element's own header, and a file
      // position of 0 turns off the item types and the annotation scale, so the damaged bytes
      // themselves are what gets read.
      int status = qvSymb_readFromElement(nullptr, el.get(), 0, f.ref(), r.get());
      // Either status will do, since a damaged record may well be refused; the test is about
      // returning at all.
      EXPECT_TRUE(status == 0 || status == kError) << entry.path() << " variant " << variant;
    }
  }
  // Keeps the test from passing on an empty or nearly empty directory, where the loop would check
  // next to nothing.
  EXPECT_GE(seeds, 10);
}

}  // namespace
