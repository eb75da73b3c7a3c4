// The fixture builder: design files for tests, built in code.
//
// FileBuilder makes a design file in memory with models, levels and tables; ModelBuilder adds
// elements to one of its models with a current symbology (level, colour, weight, style, graphic
// group, class) and, optionally, linkages for the next element. Cells and other complex elements
// are built with ComplexBuilder, which collects components and adds the whole element at once.
// Every add returns the element's file position and fails the test (ADD_FAILURE) when the host
// refuses it. Files can be handed to the session as the active design file or written to disk.
//
//   dgnTest::FileBuilder fb(u"plan.dgn");
//   LevelId walls = fb.Level(u"Walls", 3);
//   auto m = fb.Model();
//   m.OnLevel(walls).Colour(2).Line({0, 0, 0}, {10, 0, 0});
//   auto cell = m.Cell(u"DOOR", {5, 0, 0});
//   cell.Line({0, 0, 0}, {1, 0, 0});
//   UInt32 doorPos = cell.Add();
//   fb.Activate();
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/itemtype/ItemTypes.h"

namespace dgnTest {

// A user-data linkage with the id and data (header included, word count set).
std::vector<uint8_t> userLinkage(UInt16 id, std::vector<uint8_t> const& data);

class ModelBuilder;

// Components of one complex element; Add() validates it and adds it to the model.
class ComplexBuilder {
 public:
  ComplexBuilder(ModelBuilder& owner, MSElement const& header);
  ComplexBuilder(ComplexBuilder&& other) noexcept;
  ~ComplexBuilder();
  ComplexBuilder& Line(DPoint3d a, DPoint3d b);
  ComplexBuilder& LineString(std::initializer_list<DPoint3d> points);
  ComplexBuilder& Shape(std::initializer_list<DPoint3d> points);
  ComplexBuilder& Arc(DPoint3d center, double radius, double start, double sweep);
  ComplexBuilder& Text(WCharCP text, DPoint3d origin, double height);
  // A shape with the hole property (the holes of a grouped hole).
  ComplexBuilder& Hole(std::initializer_list<DPoint3d> points);
  ComplexBuilder& Element(MSElement const& el);
  // A nested complex element (for example a cell inside a cell), built by the callback.
  ComplexBuilder& Nested(MSElement const& header, void (*build)(ComplexBuilder&));
  MSElementDescrP Descriptor() { return m_descr; }
  UInt32 Add();

 private:
  ModelBuilder& m_owner;
  MSElementDescrP m_descr = nullptr;
};

class ModelBuilder {
 public:
  explicit ModelBuilder(DgnModel& model) : m_model(model) {}
  DgnModel& Model() { return m_model; }
  DgnModelRefP Ref() { return m_model.GetModelRef(); }
  bool Is3d() const { return m_model.Is3d(); }

  // Symbology of the elements added from now on.
  ModelBuilder& OnLevel(LevelId level);
  ModelBuilder& Colour(UInt32 colour);
  ModelBuilder& Weight(UInt32 weight);
  ModelBuilder& Style(Int32 style);
  ModelBuilder& GraphicGroup(UInt32 group);
  ModelBuilder& Class(UInt32 elementClass);
  // A linkage for the next element added (several may be given).
  ModelBuilder& WithLinkage(std::vector<uint8_t> const& linkage);

  UInt32 Line(DPoint3d a, DPoint3d b);
  UInt32 LineString(std::initializer_list<DPoint3d> points);
  UInt32 Shape(std::initializer_list<DPoint3d> points, bool filled = false);
  UInt32 Ellipse(DPoint3d center, double a, double b);
  UInt32 Arc(DPoint3d center, double radius, double start, double sweep);
  UInt32 Text(WCharCP text, DPoint3d origin, double height);
  UInt32 TextNode(std::initializer_list<WCharCP> lines, DPoint3d origin, double height);
  UInt32 ApplicationData(UInt16 signature, UInt16 dataId, std::vector<uint8_t> const& data, LevelId level = 20);
  // A cell header; a null name makes an orphan cell (an unnamed cell with a solid shape and
  // Hole() components is a grouped hole).
  ComplexBuilder Cell(WCharCP name, DPoint3d origin);
  ComplexBuilder ComplexChain();
  ComplexBuilder ComplexShape();
  // A shared-cell definition (its components are added as for a cell) and an instance of one,
  // placed at origin with a uniform scale.
  ComplexBuilder SharedCellDefinition(WCharCP name, DPoint3d origin);
  UInt32 SharedCell(WCharCP name, ElementId definitionId, DPoint3d origin, double scale = 1.0);
  // A tag on the element at targetPos (the current symbology is the tag's), placed at origin.
  // Values: TagText for character tags, TagNumber for short, long (rounded) and double tags.
  UInt32 TagText(UInt32 targetPos, WCharCP setName, WCharCP tagName, WCharCP value, DPoint3d origin,
                 double height = 1.0, bool hidden = false);
  UInt32 TagNumber(UInt32 targetPos, WCharCP setName, WCharCP tagName, UInt16 valueType, double value,
                   DPoint3d origin, double height = 1.0, bool hidden = false);
  // The element id of the element at a position.
  ElementId IdAt(UInt32 filePos);
  // Attaches an instance of library/itemType with the values to the element at a position.
  ModelBuilder& ItemInstance(UInt32 filePos, WCharCP library, WCharCP itemType,
                             std::vector<DgnItemValue> const& values = {});

  // Shapes the geometry tests share, each placed with its low corner at origin:
  //   LShape          (0,0)-(10,0)-(10,2)-(2,2)-(2,10)-(0,10): area 36, area centroid
  //                   (29/9, 29/9), which lies outside the L.
  //   SquareWithHoles a grouped hole: the square 0..10 less the holes 4..6 and 7..9 (area 92).
  //   CellOfThree     a cell named name of three components: a line, an arc and a shape.
  //   ChainOfThree    a complex chain of a line, an arc and a line string, end to end.
  UInt32 LShape(DPoint3d origin = {0, 0, 0});
  UInt32 SquareWithHoles(DPoint3d origin = {0, 0, 0});
  UInt32 CellOfThree(WCharCP name, DPoint3d origin = {0, 0, 0});
  UInt32 ChainOfThree(DPoint3d origin = {0, 0, 0});
  // Adds an element as it is, after applying the current symbology and pending linkages.
  UInt32 Add(MSElement& el);
  // Applies the current symbology and pending linkages to el (used by ComplexBuilder).
  void Dress(MSElement& el);
  // The template every element starts from (current level and symbology).
  MSElement const& Template();

 private:
  DgnModel& m_model;
  LevelId m_level = 64;
  UInt32 m_colour = 0, m_weight = 0, m_group = 0, m_class = 0;
  Int32 m_style = 0;
  std::vector<std::vector<uint8_t>> m_linkages;
  std::unique_ptr<MSElement> m_template;
};

class FileBuilder {
 public:
  explicit FileBuilder(WCharCP fileName = u"fixture.dgn", bool is3d = true);
  DgnFile& File() { return *m_file; }
  // The default model, or the model of that name.
  ModelBuilder Model(WCharCP name = nullptr);
  ModelBuilder AddModel(WCharCP name, bool is3d, DgnModelType type = DgnModelType_Normal);
  // A cell model (for cell libraries).
  ModelBuilder AddCellModel(WCharCP name, WCharCP description, bool is3d, bool pointCell = false);
  LevelId Level(WCharCP name, UInt32 colour = 0, UInt32 weight = 0, Int32 style = 0);
  // A level with a given code; with a library name a library level (from that design library).
  LevelId CodedLevel(WCharCP name, LevelCode code, WCharCP libraryName = nullptr);
  // A reference attachment record on the model parentModel (the default model when null): the
  // model modelName (the default model when null) of fileName, resolved beside this file.
  FileBuilder& Reference(WCharCP fileName, WCharCP modelName, WCharCP logicalName, Int32 nestDepth = 1,
                         bool displayed = true, WCharCP parentModel = nullptr);
  FileBuilder& Font(UInt32 number, WCharCP name, int type = DgnFontType_TrueType);
  FileBuilder& LineStyle(Int32 number, WCharCP name);
  FileBuilder& Property(WCharCP name, WCharCP value);
  // An item-type library, for example
  //   fb.ItemTypeLibrary({u"Assets", {{u"Pump", {{u"Tag", ITEMTYPE_String}, {u"Power", ITEMTYPE_Double}}}}});
  FileBuilder& ItemTypeLibrary(DgnItemTypeLibrary const& library);

  // Hands the file to the session as the active design file (its default model active).
  void Activate(ModelId activeModel = -1);
  std::unique_ptr<DgnFile> Release();
  // Writes the file as it stands; the status.
  int Write(std::string const& path);

 private:
  std::unique_ptr<DgnFile> m_file;
};

// A design file with three models (a 3-D default model, a 2-D model and a 2-D sheet), forty
// levels, every element type the host knows in the dimensions it comes in, complex elements,
// linkages, a deleted element and every table filled.
std::unique_ptr<DgnFile> buildEverythingFile(WCharCP fileName);
// A cell library: a design file whose models are cells with a few components each.
std::unique_ptr<DgnFile> buildCellLibrary(WCharCP fileName);
// A cell library written to path: its default model "Default" (no cell) and one cell model per
// name, each holding a line (0,0,0)-(1,0,0) and the unit square; the status.
int writeCellLibrary(std::string const& path, std::initializer_list<WCharCP> cellNames, bool is3d = true);

// A master file with nested references, written into dir:
//   master.dgn  levels Walls (code 1) and Doors (code 2); a line on Walls. Attaches
//               middle.dgn as "Mid" (nest depth 1) and deep.dgn as "Hidden" with display off.
//   middle.dgn  level Middle (code 20) with a line on it; attaches deep.dgn as "Deep".
//   deep.dgn    levels DeepOnly (code 30) with a line on it, and DeepUnused (code 31).
// The host's walk of master with every attachment is master, Mid, Deep, Hidden.
struct ReferenceSet {
  std::string master, middle, deep;
};
ReferenceSet writeReferenceSet(std::string const& dir);

// A fresh folder for the calling test's files (removed at process exit) and paths in it.
std::string tempDir();
std::string tempPath(std::string const& name);
std::u16string wide(std::string const& s);
// The bytes of a file, empty when it cannot be read.
std::vector<uint8_t> readFileBytes(std::string const& path);
// Damages the record at filePos in place (its size word cleared), as a broken file would hold
// it: scans still see the element, but it cannot be read.
void damageElement(DgnModel& model, UInt32 filePos);

}  // namespace dgnTest
