// The fixture builder (see DgnFixture.h).
#include "host/testing/DgnFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/dgn/DgnAttachment.h"
#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFileIO.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"

namespace dgnTest {

// Builds design files for tests through the host's own creation functions, so that elements have
// the layout the host gives them. A FileBuilder owns the file and hands out ModelBuilders that
// refer to its models; a ModelBuilder creates an element, stamps it with the current level,
// symbology and waiting linkages, and appends it. A ComplexBuilder gathers a header and components
// in a descriptor and writes nothing until Add. Refusals are mostly reported as test failures on
// the spot, and positions come back as 0. The functions at the end use these builders to make
// whole files.
std::vector<uint8_t> userLinkage(UInt16 id, std::vector<uint8_t> const& data) {
  // Data is padded with a zero to an even length behind the 4-byte header: 3 bytes of data give 4
  // + 4 = 8 bytes in all.
  std::vector<uint8_t> bytes(4 + ((data.size() + 1) & ~size_t(1)), 0);
  LinkageHeader h{LINKAGE_USER_DATA, id};
  // The length counts 16-bit words and includes the header: 3 bytes of data give (3 + 5) / 2 = 4
  // words, and 8 bytes give 13 / 2 = 6 words, which matches the 12 bytes allocated.
  mdlLinkage_setWords(&h, int((data.size() + 5) / 2));
  std::memcpy(bytes.data(), &h, 4);
  if (!data.empty()) std::memcpy(bytes.data() + 4, data.data(), data.size());
  return bytes;
}

// ---- ComplexBuilder ----------------------------------------------------------------------------

ComplexBuilder::ComplexBuilder(ModelBuilder& owner, MSElement const& header) : m_owner(owner) {
  MSElement el;
  // Only the bytes the header's own size states are copied, so that size must be valid beforehand.
  // The copy is needed because Dress changes the element and the caller's header is const.
  std::memcpy(&el, &header, dgnRecord::sizeBytes(&header));
  // Dressing the header uses up the waiting linkages, so a WithLinkage before Cell or ComplexChain
  // lands on the header and not on the first component.
  owner.Dress(el);
  if (mdlElmdscr_new(&m_descr, nullptr, &el) != DGN_SUCCESS) ADD_FAILURE() << "complex header refused";
}

ComplexBuilder::ComplexBuilder(ComplexBuilder&& other) noexcept : m_owner(other.m_owner), m_descr(other.m_descr) {
  // The descriptor has one owner. Without this reset both destructors would free it.
  other.m_descr = nullptr;
}

// Add leaves m_descr set, so the descriptor is freed here whether or not the element was written.
// It is null after a move or after Nested has handed it over.
ComplexBuilder::~ComplexBuilder() { mdlElmdscr_freeAll(&m_descr); }

// Works on a copy, so the caller can reuse the same MSElement for the next component. A linkage
// that was queued after the header was made goes to the first component added here.
ComplexBuilder& ComplexBuilder::Element(MSElement const& el) {
  MSElement copy;
  std::memcpy(&copy, &el, dgnRecord::sizeBytes(&el));
  m_owner.Dress(copy);
  if (!m_descr || mdlElmdscr_appendElement(m_descr, &copy) != DGN_SUCCESS) ADD_FAILURE() << "component refused";
  return *this;
}

// The null template leaves level and symbology to Dress, which Element calls, so components take
// the settings the owner has at this moment and not those the header was made with.
ComplexBuilder& ComplexBuilder::Line(DPoint3d a, DPoint3d b) {
  MSElement el;
  DPoint3d pts[2] = {a, b};
  EXPECT_EQ(dgnCreate::line(&el, nullptr, pts, m_owner.Is3d()), DGN_SUCCESS);
  return Element(el);
}

ComplexBuilder& ComplexBuilder::LineString(std::initializer_list<DPoint3d> points) {
  MSElement el;
  EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_LineString, points.begin(), int(points.size()), m_owner.Is3d()),
            DGN_SUCCESS);
  return Element(el);
}

ComplexBuilder& ComplexBuilder::Shape(std::initializer_list<DPoint3d> points) {
  MSElement el;
  EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_Shape, points.begin(), int(points.size()), m_owner.Is3d()),
            DGN_SUCCESS);
  return Element(el);
}

ComplexBuilder& ComplexBuilder::Hole(std::initializer_list<DPoint3d> points) {
  MSElement el;
  EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_Shape, points.begin(), int(points.size()), m_owner.Is3d()),
            DGN_SUCCESS);
  MSElement copy;
  std::memcpy(&copy, &el, dgnRecord::sizeBytes(&el));
  m_owner.Dress(copy);
  // Set after Dress, which rewrites the class bits of props. The flag is what marks the shape as a
  // hole; the direction of its points plays no part here.
  copy.hdr.dhdr.props |= MSELM_PROP_HOLE;
  if (!m_descr || mdlElmdscr_appendElement(m_descr, &copy) != DGN_SUCCESS) ADD_FAILURE() << "hole refused";
  return *this;
}

// Angles are in radians and the fourth is a sweep, not an end angle: start -M_PI / 2 with sweep
// M_PI ends at M_PI / 2. Passing the radius twice with an identity matrix makes the arc circular.
ComplexBuilder& ComplexBuilder::Arc(DPoint3d center, double radius, double start, double sweep) {
  MSElement el;
  RotMatrix r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(dgnCreate::arc(&el, nullptr, center, radius, radius, r, start, sweep, m_owner.Is3d()), DGN_SUCCESS);
  return Element(el);
}

ComplexBuilder& ComplexBuilder::Text(WCharCP text, DPoint3d origin, double height) {
  MSElement el;
  dgnCreate::Placement at;
  at.origin = origin;
  // The height is passed twice, as both character dimensions, so characters are as wide as they
  // are high.
  EXPECT_EQ(dgnCreate::text(&el, nullptr, text, at, height, height, 1, 0, m_owner.Is3d()), DGN_SUCCESS);
  return Element(el);
}

// Takes a plain function pointer, so a lambda given here cannot capture; it gets all it needs from
// the inner builder. The nested header is dressed like every other, with the owner's current
// settings.
ComplexBuilder& ComplexBuilder::Nested(MSElement const& header, void (*build)(ComplexBuilder&)) {
  ComplexBuilder inner(m_owner, header);
  build(inner);
  if (m_descr && inner.m_descr) {
    mdlElmdscr_appendDscr(m_descr, inner.m_descr);
    // The outer descriptor now owns the nested one. Were the pointer kept, the destructor of inner
    // would free memory the outer chain still uses.
    inner.m_descr = nullptr;
  }
  return *this;
}

UInt32 ComplexBuilder::Add() {
  // A missing descriptor and a refusal by the host both end as position 0 and are reported below,
  // so a caller that ignores the result still gets a failing test.
  UInt32 pos = m_descr ? mdlElmdscr_addToModel(m_descr, m_owner.Ref()) : 0;
  if (!pos) ADD_FAILURE() << "complex element refused: " << dgnHost_getLastStatus();
  return pos;
}

// ---- ModelBuilder ------------------------------------------------------------------------------

ModelBuilder& ModelBuilder::OnLevel(LevelId level) { return m_level = level, *this; }
// Settings stay in force for all later elements of this builder until set again, unlike linkages,
// which are used once. They belong to the builder, so another ModelBuilder for the same model does
// not see them.
ModelBuilder& ModelBuilder::Colour(UInt32 colour) { return m_colour = colour, *this; }
ModelBuilder& ModelBuilder::Weight(UInt32 weight) { return m_weight = weight, *this; }
ModelBuilder& ModelBuilder::Style(Int32 style) { return m_style = style, *this; }
ModelBuilder& ModelBuilder::GraphicGroup(UInt32 group) { return m_group = group, *this; }
ModelBuilder& ModelBuilder::Class(UInt32 elementClass) { return m_class = elementClass, *this; }

// Queues the linkage for the next element that is dressed, be it a simple element, a complex
// header or a component. Several calls in a row put several linkages on that one element, in call
// order.
ModelBuilder& ModelBuilder::WithLinkage(std::vector<uint8_t> const& linkage) {
  m_linkages.push_back(linkage);
  return *this;
}

// Returns one buffer that is allocated on first use and refilled on each call, so a reference kept
// from an earlier call sees the new values. Settings changed after the call are not in it until it
// is called again.
MSElement const& ModelBuilder::Template() {
  if (!m_template) m_template = std::make_unique<MSElement>();
  MSElement& t = *m_template;
  std::memset(&t, 0, MSELM_GRAPHIC_HEADER_SIZE);
  t.ehdr.type = MSELM_TYPE_Line;
  t.ehdr.flags = MSELM_FLAG_GRAPHIC;
  // Element sizes are in 16-bit words, hence half the byte count. The template is a bare header
  // without a body.
  t.ehdr.sizeWords = MSELM_GRAPHIC_HEADER_SIZE / 2;
  t.ehdr.level = m_level;
  t.hdr.dhdr.colour = m_colour;
  t.hdr.dhdr.weight = m_weight;
  t.hdr.dhdr.style = m_style;
  t.hdr.dhdr.graphicGroup = m_group;
  t.hdr.dhdr.props = UInt16(m_class & MSELM_PROP_CLASS_MASK);
  return t;
}

void ModelBuilder::Dress(MSElement& el) {
  // Graphic elements always take the current level. A non-graphic element keeps a level it already
  // has and takes the current one only when its level is 0.
  el.ehdr.level = el.IsGraphic() || el.ehdr.level == 0 ? m_level : el.ehdr.level;
  // The display fields are written for graphic elements only, so that the bytes of other elements
  // stay as they were created.
  if (el.IsGraphic()) {
    el.hdr.dhdr.colour = m_colour;
    el.hdr.dhdr.weight = m_weight;
    el.hdr.dhdr.style = m_style;
    el.hdr.dhdr.graphicGroup = m_group;
    // Replaces just the class bits and keeps the other properties set by the creation function.
    el.hdr.dhdr.props = UInt16((el.hdr.dhdr.props & ~MSELM_PROP_CLASS_MASK) | (m_class & MSELM_PROP_CLASS_MASK));
  }
  for (auto const& l : m_linkages)
    EXPECT_EQ(mdlElement_appendAttributes(&el, int(l.size()), l.data()), DGN_SUCCESS);
  // The queue is emptied even when an append failed, so the next element does not inherit the
  // linkages.
  m_linkages.clear();
}

// Changes the caller's element in place before appending it. The result is the file position,
// which the other methods turn into an id with IdAt; 0 means the host refused and the test has
// been failed.
UInt32 ModelBuilder::Add(MSElement& el) {
  Dress(el);
  int status = DGN_SUCCESS;
  UInt32 pos = m_model.AddElement(&el, &status);
  if (!pos) ADD_FAILURE() << "element of type " << el.ehdr.type << " refused: " << status;
  return pos;
}

UInt32 ModelBuilder::Line(DPoint3d a, DPoint3d b) {
  MSElement el;
  DPoint3d pts[2] = {a, b};
  EXPECT_EQ(dgnCreate::line(&el, nullptr, pts, Is3d()), DGN_SUCCESS);
  return Add(el);
}

UInt32 ModelBuilder::LineString(std::initializer_list<DPoint3d> points) {
  MSElement el;
  EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_LineString, points.begin(), int(points.size()), Is3d()),
            DGN_SUCCESS);
  return Add(el);
}

// The list must repeat its first point at the end, as the callers here do: a square takes five
// points.
UInt32 ModelBuilder::Shape(std::initializer_list<DPoint3d> points, bool filled) {
  MSElement el;
  EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_Shape, points.begin(), int(points.size()), Is3d()), DGN_SUCCESS);
  // Uses the same colour that Dress is about to give the outline, so the fill matches the current
  // colour setting.
  if (filled) mdlElement_setFill(&el, 1, m_colour);
  return Add(el);
}

UInt32 ModelBuilder::Ellipse(DPoint3d center, double a, double b) {
  MSElement el;
  RotMatrix r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(dgnCreate::ellipse(&el, nullptr, center, a, b, r, Is3d()), DGN_SUCCESS);
  return Add(el);
}

UInt32 ModelBuilder::Arc(DPoint3d center, double radius, double start, double sweep) {
  MSElement el;
  RotMatrix r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(dgnCreate::arc(&el, nullptr, center, radius, radius, r, start, sweep, Is3d()), DGN_SUCCESS);
  return Add(el);
}

UInt32 ModelBuilder::Text(WCharCP text, DPoint3d origin, double height) {
  MSElement el;
  dgnCreate::Placement at;
  at.origin = origin;
  EXPECT_EQ(dgnCreate::text(&el, nullptr, text, at, height, height, 1, 0, Is3d()), DGN_SUCCESS);
  return Add(el);
}

UInt32 ModelBuilder::TextNode(std::initializer_list<WCharCP> lines, DPoint3d origin, double height) {
  MSElement node;
  dgnCreate::Placement at;
  at.origin = origin;
  EXPECT_EQ(dgnCreate::textNode(&node, nullptr, at, height, height, 1, 0, height * 0.5, 1, Is3d()), DGN_SUCCESS);
  ComplexBuilder b(*this, node);
  // Lines go downwards by one and a half heights, which is one height plus the half height given
  // to the node above. With origin y -20 and height 1.5 the lines lie at -20 and -22.25.
  double y = origin.y;
  for (WCharCP line : lines) {
    b.Text(line, {origin.x, y, origin.z}, height);
    y -= height * 1.5;
  }
  return b.Add();
}

// Does not go through Dress: the element keeps the level given as an argument, and waiting
// linkages stay queued for the next element that is dressed.
UInt32 ModelBuilder::ApplicationData(UInt16 signature, UInt16 dataId, std::vector<uint8_t> const& data, LevelId level) {
  MSElement el;
  EXPECT_EQ(dgnCreate::applicationData(&el, level, signature, dataId, 0, data.data(), int(data.size())), DGN_SUCCESS);
  int status = DGN_SUCCESS;
  UInt32 pos = m_model.AddElement(&el, &status);
  if (!pos) ADD_FAILURE() << "application data refused: " << status;
  return pos;
}

// Returns an open builder; without a final Add its destructor frees the descriptor and the model
// gets nothing. The name may be null, as SquareWithHoles uses it.
ComplexBuilder ModelBuilder::Cell(WCharCP name, DPoint3d origin) {
  MSElement header;
  dgnCreate::Placement at;
  at.origin = origin;
  EXPECT_EQ(dgnCreate::cell(&header, MSELM_TYPE_CellHeader, name, nullptr, at, {1, 1, 1}, false, Is3d()), DGN_SUCCESS);
  return ComplexBuilder(*this, header);
}

ComplexBuilder ModelBuilder::ComplexChain() {
  MSElement header;
  EXPECT_EQ(dgnCreate::complexHeader(&header, MSELM_TYPE_ComplexChain, Is3d()), DGN_SUCCESS);
  return ComplexBuilder(*this, header);
}

ComplexBuilder ModelBuilder::ComplexShape() {
  MSElement header;
  EXPECT_EQ(dgnCreate::complexHeader(&header, MSELM_TYPE_ComplexShape, Is3d()), DGN_SUCCESS);
  return ComplexBuilder(*this, header);
}

ComplexBuilder ModelBuilder::SharedCellDefinition(WCharCP name, DPoint3d origin) {
  MSElement header;
  dgnCreate::Placement at;
  at.origin = origin;
  EXPECT_EQ(dgnCreate::cell(&header, MSELM_TYPE_SharedCellDefinition, name, nullptr, at, {1, 1, 1}, false, Is3d()),
            DGN_SUCCESS);
  return ComplexBuilder(*this, header);
}

// Wants the element id of the definition and not its file position, so the definition has to be
// added first and its position passed through IdAt. One scale is used for all three axes.
UInt32 ModelBuilder::SharedCell(WCharCP name, ElementId definitionId, DPoint3d origin, double scale) {
  MSElement el;
  dgnCreate::Placement at;
  at.origin = origin;
  EXPECT_EQ(dgnCreate::sharedCell(&el, nullptr, name, definitionId, at, {scale, scale, scale}, Is3d()), DGN_SUCCESS);
  return Add(el);
}

UInt32 ModelBuilder::TagText(UInt32 targetPos, WCharCP setName, WCharCP tagName, WCharCP value, DPoint3d origin,
                             double height, bool hidden) {
  MSElement el;
  dgnCreate::Placement at;
  at.origin = origin;
  // The stored value includes its terminator: City is 5 units and so 10 bytes.
  size_t units = rt_wcslen(value) + 1;
  EXPECT_EQ(dgnCreate::tag(&el, nullptr, IdAt(targetPos), setName, tagName, MSELM_TAG_CHARACTER, value,
                           int(units * 2), at, height, hidden, Is3d()),
            DGN_SUCCESS);
  return Add(el);
}

// Takes every number as a double and stores it in the width of valueType. Short and long values
// are rounded to the nearest integer and must fit the type; every other type is stored as an
// 8-byte double.
UInt32 ModelBuilder::TagNumber(UInt32 targetPos, WCharCP setName, WCharCP tagName, UInt16 valueType, double value,
                               DPoint3d origin, double height, bool hidden) {
  MSElement el;
  dgnCreate::Placement at;
  at.origin = origin;
  uint8_t bytes[8] = {};
  int count = 8;
  if (valueType == MSELM_TAG_SHORT) {
    Int16 v = Int16(std::lround(value));
    // The assignment inside the call sets the copy length and the byte count passed to the tag
    // together, so the two cannot differ.
    std::memcpy(bytes, &v, count = 2);
  } else if (valueType == MSELM_TAG_LONG) {
    Int32 v = Int32(std::lround(value));
    std::memcpy(bytes, &v, count = 4);
  } else {
    std::memcpy(bytes, &value, 8);
  }
  EXPECT_EQ(dgnCreate::tag(&el, nullptr, IdAt(targetPos), setName, tagName, valueType, bytes, count, at, height,
                           hidden, Is3d()),
            DGN_SUCCESS);
  return Add(el);
}

// An id of 0 stands for a position without an element. A tag function such as mdlTag_setTarget
// refuses that id.
ElementId ModelBuilder::IdAt(UInt32 filePos) {
  MSElementCP el = m_model.PeekElement(filePos);
  return el ? el->ehdr.elementId : 0;
}

// Works on an element that is already in the model, and the library must have been given to the
// file with ItemTypeLibrary before.
ModelBuilder& ModelBuilder::ItemInstance(UInt32 filePos, WCharCP library, WCharCP itemType,
                                         std::vector<DgnItemValue> const& values) {
  int status = dgnItemTypes::attachInstance(m_model, IdAt(filePos), library, itemType, values);
  if (status != DGN_SUCCESS) ADD_FAILURE() << "the host refused an item-type instance: " << status;
  return *this;
}

namespace {
DPoint3d at(DPoint3d o, double x, double y) { return {o.x + x, o.y + y, o.z}; }
}  // namespace

// Six corners and the closing point. Both arms are 10 long and 2 thick, so the area is 10 x 2 + 2
// x 8 = 36.
UInt32 ModelBuilder::LShape(DPoint3d o) {
  return Shape({at(o, 0, 0), at(o, 10, 0), at(o, 10, 2), at(o, 2, 2), at(o, 2, 10), at(o, 0, 10), at(o, 0, 0)});
}

// The outer square has area 100 and each hole 2 x 2 = 4, which leaves 92. Holes and outline run in
// the same direction, so code that reads this cell must go by the hole flag.
UInt32 ModelBuilder::SquareWithHoles(DPoint3d o) {
  ComplexBuilder cell = Cell(nullptr, o);
  cell.Shape({at(o, 0, 0), at(o, 10, 0), at(o, 10, 10), at(o, 0, 10), at(o, 0, 0)})
      .Hole({at(o, 4, 4), at(o, 6, 4), at(o, 6, 6), at(o, 4, 6), at(o, 4, 4)})
      .Hole({at(o, 7, 7), at(o, 9, 7), at(o, 9, 9), at(o, 7, 9), at(o, 7, 7)});
  return cell.Add();
}

// The arc runs over the top from (4, 0) back to (0, 0), and the triangle lies below the line
// between y -1 and -2, so the cell reaches from -2 to 2 in y.
UInt32 ModelBuilder::CellOfThree(WCharCP name, DPoint3d o) {
  ComplexBuilder cell = Cell(name, o);
  cell.Line(at(o, 0, 0), at(o, 4, 0))
      .Arc(at(o, 2, 0), 2, 0, M_PI)
      .Shape({at(o, 0, -1), at(o, 4, -1), at(o, 4, -2), at(o, 0, -1)});
  return cell.Add();
}

// The parts join end to end: the line ends at (10, 0), the arc of radius 5 about (10, 5) runs from
// there to (10, 10), and the line string starts at that point. The chain stays open, with its ends
// at (0, 0) and (0, 10).
UInt32 ModelBuilder::ChainOfThree(DPoint3d o) {
  ComplexBuilder chain = ComplexChain();
  chain.Line(at(o, 0, 0), at(o, 10, 0))
      .Arc(at(o, 10, 5), 5, -M_PI / 2, M_PI)
      .LineString({at(o, 10, 10), at(o, 5, 12), at(o, 0, 10)});
  return chain.Add();
}

// ---- FileBuilder -------------------------------------------------------------------------------

FileBuilder::FileBuilder(WCharCP fileName, bool is3d) : m_file(DgnFile::CreateNew(fileName, is3d)) {}

// Null means the default model. An unknown name fails the test but still gives a builder, for the
// first model, because a builder needs a model to refer to. Builders must not outlive the file.
ModelBuilder FileBuilder::Model(WCharCP name) {
  DgnModel* m = name ? m_file->FindModelByName(name) : m_file->GetDefaultModel();
  if (!m) {
    ADD_FAILURE() << "no such model";
    m = m_file->GetModelByIndex(0);
  }
  return ModelBuilder(*m);
}

ModelBuilder FileBuilder::AddModel(WCharCP name, bool is3d, DgnModelType type) {
  int status = DGN_SUCCESS;
  DgnModel* m = m_file->CreateModel(name, type, is3d, &status);
  if (!m) {
    ADD_FAILURE() << "model refused: " << status;
    // As in Model, the test goes on with the first model after a refusal, so later elements may
    // land there; the failure above is the one to look at first.
    m = m_file->GetModelByIndex(0);
  }
  return ModelBuilder(*m);
}

ModelBuilder FileBuilder::AddCellModel(WCharCP name, WCharCP description, bool is3d, bool pointCell) {
  ModelBuilder b = AddModel(name, is3d);
  b.Model().SetDescription(description);
  b.Model().SetCellType(pointCell ? DgnCellType_Point : DgnCellType_Graphic);
  return b;
}

LevelId FileBuilder::Level(WCharCP name, UInt32 colour, UInt32 weight, Int32 style) {
  LevelId id = LEVEL_NULL_ID;
  // The cache sets the id. Level passes -1 where CodedLevel passes a level code, and the symbology
  // is filled in afterwards on the stored definition.
  EXPECT_EQ(m_file->GetLevelCache().Create(name, -1, &id), DGN_SUCCESS);
  if (LevelDefinition* l = m_file->GetLevelCache().FindByIdMutable(id)) {
    l->colour = colour;
    l->weight = weight;
    l->style = style;
  }
  return id;
}

LevelId FileBuilder::CodedLevel(WCharCP name, LevelCode code, WCharCP libraryName) {
  LevelId id = LEVEL_NULL_ID;
  EXPECT_EQ(m_file->GetLevelCache().Create(name, Int64(code), &id), DGN_SUCCESS) << "level code " << code;
  // A null library name leaves an ordinary level of the file; a name marks the level as coming
  // from that library.
  if (LevelDefinition* l = m_file->GetLevelCache().FindByIdMutable(id); l && libraryName) {
    l->flags |= LEVEL_FROM_LIBRARY;
    l->libraryName.assign(libraryName);
  }
  return id;
}

FileBuilder& FileBuilder::Reference(WCharCP fileName, WCharCP modelName, WCharCP logicalName, Int32 nestDepth,
                                    bool displayed, WCharCP parentModel) {
  DgnModel* parent = parentModel ? m_file->FindModelByName(parentModel) : m_file->GetDefaultModel();
  if (!parent) {
    ADD_FAILURE() << "no such parent model";
    return *this;
  }
  // The record is taken by reference, so the depth and flag set below change the entry in the
  // file's table. A copy would lose them.
  DgnReferenceRecord& r = dgnAttach::addRecord(*m_file, parent->GetModelId(), fileName, modelName, logicalName);
  r.nestDepth = nestDepth;
  // The display flag is only ever cleared here; a displayed reference relies on addRecord having
  // set it.
  if (!displayed) r.flags &= ~REFATTACH_DISPLAYED;
  return *this;
}

FileBuilder& FileBuilder::Font(UInt32 number, WCharCP name, int type) {
  // Goes straight into the table without a check, so a number used twice makes two entries.
  // LineStyle and Property work the same way.
  m_file->Tables().fonts.push_back({number, WString(name), type});
  return *this;
}

FileBuilder& FileBuilder::LineStyle(Int32 number, WCharCP name) {
  m_file->Tables().lineStyles.push_back({number, WString(name)});
  return *this;
}

FileBuilder& FileBuilder::Property(WCharCP name, WCharCP value) {
  m_file->Tables().properties.user.push_back({WString(name), DgnProperty_Text, WString(value), 0, 0});
  return *this;
}

FileBuilder& FileBuilder::ItemTypeLibrary(DgnItemTypeLibrary const& library) {
  int status = dgnItemTypes::addLibrary(*m_file, library);
  if (status != DGN_SUCCESS) ADD_FAILURE() << "the host refused an item-type library: " << status;
  return *this;
}

// Gives the file away, as Release does, and leaves the builder empty. It must be the last call on
// the builder, since the other methods use m_file without a check.
void FileBuilder::Activate(ModelId activeModel) {
  EXPECT_EQ(dgnSession::activate(std::move(m_file), activeModel), DGN_SUCCESS);
}

std::unique_ptr<DgnFile> FileBuilder::Release() { return std::move(m_file); }

// The builder keeps the file, so it can be changed and written again. The path is taken as UTF-8.
int FileBuilder::Write(std::string const& path) {
  return dgnFileIO::write(*m_file, wide(path).c_str(), nullptr);
}

// ---- the round-trip fixture --------------------------------------------------------------------

namespace {

void addEveryType(ModelBuilder& m, FileBuilder& fb, bool sheet) {
  bool d3 = m.Is3d();
  // In a 2D model all heights collapse to 0, so the same coordinate lists serve both kinds of
  // model.
  double z = d3 ? 5 : 0;
  MSElement el;
  // A quarter turn about z. As it is not the identity, a rotation lost in a round trip shows up.
  RotMatrix rot{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  dgnCreate::Placement at;
  at.origin = {10, 20, z};
  at.rotation = rot;

  m.Colour(1).Line({0, 0, 0}, {100, 50, z});
  m.Colour(2).Style(MSELM_STYLE_BYLEVEL).LineString({{0, 0, 0}, {10, 0, z}, {10, 10, z}, {0, 10, 0}});
  // Style 0 ends the by-level style of the line above. Colour 3 is never changed again in this
  // function, so all graphic elements below carry it.
  m.Colour(3).Style(0).Shape({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 0, 0}}, true);
  for (int type : {MSELM_TYPE_Curve, MSELM_TYPE_Conic, MSELM_TYPE_PointString}) {
    DPoint3d pts[] = {{1, 1, 0}, {2, 3, z}, {4, 2, 0}, {6, 5, z}};
    EXPECT_EQ(dgnCreate::points(&el, nullptr, type, pts, 4, d3), DGN_SUCCESS);
    m.Add(el);
  }
  m.Ellipse({50, 50, z}, 20, 10);
  m.Arc({30, 30, z}, 15, 0.25, 2.5);
  // The linkage is used up by this text, which takes 4 + 8 = 12 bytes of it. The euro sign does
  // not fit in one byte, so a reader that narrows characters would spoil the string.
  m.WithLinkage(userLinkage(22544, {1, 2, 3, 4, 5, 6, 7, 8})).Text(u"Floor plan \u00e9\u20ac", {0, -10, z}, 2.5);
  m.TextNode({u"first line", u"second line"}, {0, -20, z}, 1.5);
  {
    auto cell = m.Cell(u"DOOR", {40, 0, z});
    cell.Line({40, 0, z}, {41, 0, z}).Arc({40, 0, z}, 1, 0, M_PI / 2);
    // The nested cell starts from a copy of the outer header, so it has the same name and
    // placement as the cell around it.
    cell.Nested(cell.Descriptor()->el, [](ComplexBuilder& inner) { inner.Text(u"D1", {40, 0.5, 0}, 0.2); });
    cell.Add();
  }
  {
    auto chain = m.ComplexChain();
    // The arc of radius 2 about (5, 2) joins (5, 0) to (5, 4), which links the line and the line
    // string. The complex shape below instead returns to its start at (0, 0).
    chain.Line({0, 0, 0}, {5, 0, 0}).Arc({5, 2, 0}, 2, -M_PI / 2, M_PI).LineString({{5, 4, 0}, {0, 4, 0}});
    chain.Add();
    auto shape = m.ComplexShape();
    shape.LineString({{0, 0, 0}, {8, 0, 0}, {8, 8, 0}}).Line({8, 8, 0}, {0, 0, 0});
    shape.Add();
  }
  // B-spline curve with poles, knots and weights.
  {
    MSElement header;
    // The counts 4 and 3 must agree with the poles and knots added below. The components follow in
    // the order poles, knots, weights, with one weight for each pole.
    EXPECT_EQ(dgnCreate::bsplineCurve(&header, 3, false, true, 4, 3, d3), DGN_SUCCESS);
    ComplexBuilder b(m, header);
    DPoint3d poles[] = {{0, 0, 0}, {1, 2, z}, {3, 2, 0}, {4, 0, z}};
    EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_BsplinePole, poles, 4, d3), DGN_SUCCESS);
    b.Element(el);
    double knots[] = {0.25, 0.5, 0.75};
    EXPECT_EQ(dgnCreate::bsplineValues(&el, MSELM_TYPE_BsplineKnot, knots, 3), DGN_SUCCESS);
    b.Element(el);
    double weights[] = {1, 0.5, 0.5, 1};
    EXPECT_EQ(dgnCreate::bsplineValues(&el, MSELM_TYPE_BsplineWeight, weights, 4), DGN_SUCCESS);
    b.Element(el);
    b.Add();
  }
  // B-spline surface with poles and a boundary.
  {
    MSElement header;
    // The four poles form a 2 by 2 grid, so a change to the counts here needs a matching change to
    // the array.
    EXPECT_EQ(dgnCreate::bsplineSurface(&header, 2, 2, 2, 2, d3), DGN_SUCCESS);
    ComplexBuilder b(m, header);
    DPoint3d poles[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, z}, {1, 1, z}};
    EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_BsplinePole, poles, 4, d3), DGN_SUCCESS);
    b.Element(el);
    // These are 2D surface parameters between 0 and 1, not model coordinates.
    DPoint2d bound[] = {{0.1, 0.1}, {0.9, 0.1}, {0.5, 0.9}};
    EXPECT_EQ(dgnCreate::bsplineBoundary(&el, 1, bound, 3), DGN_SUCCESS);
    b.Element(el);
    b.Add();
  }
  // Surface and solid made of profiles.
  for (int type : {MSELM_TYPE_Surface, MSELM_TYPE_Solid}) {
    MSElement header;
    EXPECT_EQ(dgnCreate::complexHeader(&header, type, d3), DGN_SUCCESS);
    ComplexBuilder b(m, header);
    // Two copies of one profile, at height 0 and at z; in a 2D model they coincide.
    b.Shape({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}}).Shape({{0, 0, z}, {2, 0, z}, {2, 2, z}, {0, 0, z}});
    b.Add();
  }
  // Cones are added in 3D models only. This is also the one creation here that is given the
  // builder's template instead of null.
  if (d3) {
    EXPECT_EQ(dgnCreate::cone(&el, &m.Template(), {0, 0, 0}, 2, {0, 0, 10}, 1, rot, true), DGN_SUCCESS);
    m.Add(el);
  }
  DPoint3d dimPts[] = {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}};
  EXPECT_EQ(dgnCreate::dimension(&el, nullptr, 1, dimPts, 3, 0x00020001, 3, 0.25, d3), DGN_SUCCESS);
  m.Add(el);
  // Shared-cell definition and an instance of it.
  UInt32 defPos;
  {
    MSElement header;
    EXPECT_EQ(dgnCreate::cell(&header, MSELM_TYPE_SharedCellDefinition, u"BOLT", u"a bolt", dgnCreate::Placement{},
                              {1, 1, 1}, false, d3),
              DGN_SUCCESS);
    ComplexBuilder b(m, header);
    b.Line({0, 0, 0}, {1, 1, 0});
    defPos = b.Add();
  }
  // The instance and the tags below name their targets by element id, so each target must be in
  // the model before its id can be read.
  ElementId defId = m.Model().PeekElement(defPos)->GetID();
  EXPECT_EQ(dgnCreate::sharedCell(&el, nullptr, u"BOLT", defId, at, {2, 2, 2}, d3), DGN_SUCCESS);
  UInt32 instance = m.Add(el);
  MSMlineProfile profiles[] = {{-0.5, {0, 1, 2, 0}}, {0.5, {1, 2, 3, 0}}};
  DPoint3d mlPts[] = {{0, 0, 0}, {20, 0, 0}, {20, 10, z}};
  EXPECT_EQ(dgnCreate::multiline(&el, nullptr, profiles, 2, mlPts, 3, d3), DGN_SUCCESS);
  m.Add(el);
  // Tags of each value type on the shared cell.
  ElementId target = m.Model().PeekElement(instance)->GetID();
  WChar const text[] = u"Room 12";
  Int16 shortValue = -12;
  Int32 longValue = 123456;
  double doubleValue = 2.75;
  // The text is given as 14 bytes, which is 7 units without a terminator, whereas TagText counts
  // the terminator. Readers meet both forms.
  struct TagValue {
    UInt16 type;
    void const* value;
    int bytes;
  } values[] = {{MSELM_TAG_CHARACTER, text, 14}, {MSELM_TAG_SHORT, &shortValue, 2},
                {MSELM_TAG_LONG, &longValue, 4},  {MSELM_TAG_DOUBLE, &doubleValue, 8}};
  for (auto const& v : values) {
    // All four tags share one set and tag name and differ in value type, so a reader has to take
    // the type from the element. Only the short one is hidden.
    EXPECT_EQ(dgnCreate::tag(&el, nullptr, target, u"ROOM", u"NAME", v.type, v.value, v.bytes, at, 1.0,
                             v.type == MSELM_TAG_SHORT, d3),
              DGN_SUCCESS);
    m.Add(el);
  }
  // Raster with a component.
  {
    MSElement header;
    EXPECT_EQ(dgnCreate::rasterHeader(&header, 4, 2, 1, {0, 0, 0}, 0.5, 0.5, d3), DGN_SUCCESS);
    ComplexBuilder b(m, header);
    // One byte for each of the 4 x 2 pixels given in the header.
    uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(dgnCreate::rasterComponent(&el, 0, pixels, 8, d3), DGN_SUCCESS);
    b.Element(el);
    b.Add();
  }
  // Mesh header with a face and an extended element with an opaque body.
  {
    MSElement header;
    EXPECT_EQ(dgnCreate::complexHeader(&header, MSELM_TYPE_MeshHeader, d3), DGN_SUCCESS);
    ComplexBuilder b(m, header);
    b.Shape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    b.Add();
    uint8_t body[] = {9, 8, 7, 6, 5, 4};
    EXPECT_EQ(dgnCreate::graphicOpaque(&el, nullptr, MSELM_TYPE_ExtendedElement, body, 6, d3), DGN_SUCCESS);
    m.Add(el);
  }
  // A cell library header with a component (cell libraries of the older kind).
  {
    MSElement header;
    EXPECT_EQ(dgnCreate::cell(&header, MSELM_TYPE_CellLibraryHeader, u"LIBCELL", u"old form", at, {1, 1, 1}, true, d3),
              DGN_SUCCESS);
    ComplexBuilder b(m, header);
    b.Line({0, 0, 0}, {0, 1, 0});
    b.Add();
  }
  // Non-graphic elements of every other kind.
  uint8_t body[] = {1, 0, 2, 0, 3, 0, 4, 0};
  for (int type : {MSELM_TYPE_GroupData, MSELM_TYPE_DigitizerSetup, MSELM_TYPE_LevelSymbology, MSELM_TYPE_StoreComponent,
                   MSELM_TYPE_Type44, MSELM_TYPE_RasterAttachment, MSELM_TYPE_RasterAttachmentComponent,
                   MSELM_TYPE_RasterFrame, MSELM_TYPE_RasterFrameComponent, MSELM_TYPE_RasterFrameData,
                   MSELM_TYPE_TableEntry, MSELM_TYPE_ReferenceAttachment}) {
    // Each type gets the same 8-byte body, so these elements test that bytes are kept and not that
    // their content makes sense.
    EXPECT_EQ(dgnCreate::nonGraphic(&el, type, 0, body, sizeof body), DGN_SUCCESS);
    m.Add(el);
  }
  for (int type : {MSELM_TYPE_StoreHeader, MSELM_TYPE_NonGraphicHeader}) {
    MSElement header;
    uint8_t counts[8] = {};
    EXPECT_EQ(dgnCreate::nonGraphic(&header, type, 0, counts, sizeof counts), DGN_SUCCESS);
    ComplexBuilder b(m, header);
    EXPECT_EQ(dgnCreate::nonGraphic(&el, MSELM_TYPE_StoreComponent, 0, body, sizeof body), DGN_SUCCESS);
    b.Element(el);
    b.Add();
  }
  m.ApplicationData(20223, 18, {'b', 'r', 'a', 'n', 'd'});
  // Linkages of every host kind on a shape: user data, fill, bit mask.
  EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_Shape,
                              std::initializer_list<DPoint3d>{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 0, 0}}.begin(), 4, d3),
            DGN_SUCCESS);
  mdlElement_setFill(&el, 1, 7);
  BitMaskP mask = nullptr;
  mdlBitMask_create(&mask, false);
  // Bit 17 lies beyond the first 16 bits, so the mask needs more than one 16-bit word.
  for (UInt32 bit : {0u, 3u, 17u}) mdlBitMask_setBit(mask, bit, true);
  mdlLinkage_appendBitMask(&el, 6, mask);
  mdlBitMask_free(&mask);
  // The user linkage is appended by Dress and so follows the fill and the bit mask. Its 3 bytes of
  // data also exercise the padding to an even length.
  UInt32 linked = m.WithLinkage(userLinkage(20299, {0xAA, 0xBB, 0xCC})).Add(el);
  // A deleted element keeps its slot.
  UInt32 doomed = m.Line({9, 9, 0}, {8, 8, 0});
  EXPECT_EQ(m.Model().DeleteElement(doomed), DGN_SUCCESS);
  (void)linked;
  (void)fb;
  (void)sheet;
}

}  // namespace

// Builds a 3D main model, a 2D plan and a sheet over shared tables of levels, fonts, styles and
// properties. The tables come first because the models use the level ids created here.
std::unique_ptr<DgnFile> buildEverythingFile(WCharCP fileName) {
  FileBuilder fb(fileName, true);
  std::vector<LevelId> levels;
  for (int i = 1; levels.size() < 38; i++) {
    std::u16string name = u"Level " + rt::fromUtf8(std::to_string(i));
    // The remainders keep symbology in range: level 32 gets weight 0 again, and level 8 style 0,
    // while the colour simply follows the number up to 38.
    levels.push_back(fb.Level(name.c_str(), UInt32(i % 256), UInt32(i % 32), i % 8));
  }
  // With the default level and this library level the file has forty levels.
  LevelDefinition lib;
  lib.id = 200;
  lib.code = 500;
  lib.name.assign(u"Library Level");
  lib.flags = LEVEL_DISPLAYED | LEVEL_FROM_LIBRARY;
  lib.libraryName.assign(u"standards.dgnlib");
  lib.uniqueId = 9000;
  // Add takes a complete definition with a chosen id, unlike Create, which assigns one.
  EXPECT_EQ(fb.File().GetLevelCache().Add(lib), DGN_SUCCESS);

  // Number 2 is left out, so code that takes a font's number for its place in the table goes wrong
  // here.
  fb.Font(0, u"STANDARD", DgnFontType_Resource).Font(1, u"Arial", DgnFontType_TrueType).Font(3, u"romans", DgnFontType_Shx);
  fb.LineStyle(8, u"Dash Dot").LineStyle(9, u"{ Border }");
  DgnFileTables& t = fb.File().Tables();
  t.textStyles.push_back({1, WString(u"Notes"), {1, 2, 3, 4}});
  t.dimStyles.push_back({2, WString(u"Architectural"), {5, 6, 7}});
  t.tagSets.push_back({1, WString(u"ROOM"), 0,
                       {{1, WString(u"NAME"), WString(u"Room name"), MSELM_TAG_CHARACTER, WString(u"?"), 0},
                        {2, WString(u"AREA"), WString(u"Area"), MSELM_TAG_DOUBLE, WString(u"0"), TAGDEF_HIDDEN}}});
  DgnReferenceRecord ref;
  ref.attachmentId = 77;
  ref.fileName.assign(u"site.dgn");
  ref.logicalName.assign(u"SITE");
  ref.modelName.assign(u"Default");
  ref.scale = 0.5;
  ref.masterOrigin = {1, 2, 3};
  t.references.push_back(ref);
  t.colorTableName.assign(u"custom");
  t.colors[5] = {12, 34, 56};
  DgnDocumentProperties& p = t.properties;
  p.title.assign(u"Everything");
  p.author.assign(u"Fixture \u00c5");
  p.subject.assign(u"round trip");
  // A double holds whole numbers of this size exactly, so the last digits can be compared after a
  // round trip.
  p.created = 1700000000123.0;
  p.saved = 1700000999456.0;
  // One property of each type. The last two fields hold the integer and the real value: a boolean
  // uses the integer field, a time the real one, and those not used stay 0 or empty.
  p.user.push_back({WString(u"Project"), DgnProperty_Text, WString(u"P-100"), 0, 0});
  p.user.push_back({WString(u"Sheets"), DgnProperty_Integer, WString(), 12, 0});
  p.user.push_back({WString(u"Scale"), DgnProperty_Real, WString(), 0, 0.02});
  p.user.push_back({WString(u"Approved"), DgnProperty_Boolean, WString(), 1, 0});
  p.user.push_back({WString(u"Checked"), DgnProperty_Time, WString(), 0, 1700000500000.0});

  ModelBuilder main = fb.Model();
  main.Model().SetGlobalOrigin({1000, 2000, 0});
  main.Model().SetModelFlag(MODELFLAG_AnnotationScaled, true);
  main.Model().SetAnnotationScale(50);
  main.OnLevel(levels[0]);
  addEveryType(main, fb, false);

  ModelBuilder plan = fb.AddModel(u"Plan", false);
  ModelUnits feet;
  // 12000 units per foot with 12 inches to the foot makes 1000 units per inch.
  feet.uorPerMaster = 12000;
  feet.subPerMaster = 12;
  feet.masterLabel.assign(u"ft");
  feet.subLabel.assign(u"in");
  feet.unitSystem = 2;
  plan.Model().SetUnits(feet);
  plan.Model().SetLinearPrecision(203);
  plan.OnLevel(levels[5]);
  addEveryType(plan, fb, false);

  ModelBuilder sheet = fb.AddModel(u"Sheet 1", false, DgnModelType_Sheet);
  sheet.Model().SetDescription(u"the title sheet");
  sheet.OnLevel(levels[37]).Text(u"TITLE", {0, 0, 0}, 5);
  // New elements are appended at the end of file, so the end taken here is the position of the
  // line added next. The item below is attached to that line, so nothing may be added in between.
  UInt32 frame = sheet.Model().GetEof();
  sheet.Line({0, 0, 0}, {420, 297, 0});
  fb.ItemTypeLibrary({u"Sheet.Data", {{u"Frame", {{u"Number", ITEMTYPE_String}, {u"Size", ITEMTYPE_Double},
                                                  {u"Marks", ITEMTYPE_Integer, true}}}}});
  // Values are given as text even where the property is a double, and Marks gets no value at all.
  sheet.ItemInstance(frame, u"Sheet.Data", u"Frame", {{u"Number", u"S-01"}, {u"Size", u"0.5"}});
  // Drops the undo steps recorded while building, so a test starts with an empty history.
  fb.File().GetUndo().Clear();
  return fb.Release();
}

std::unique_ptr<DgnFile> buildCellLibrary(WCharCP fileName) {
  FileBuilder fb(fileName, false);
  // A new file already has a default model. Hiding it leaves the cell models as the ones that
  // show.
  fb.File().GetModelByIndex(0)->SetModelFlag(MODELFLAG_Hidden, true);
  ModelBuilder door = fb.AddCellModel(u"DOOR", u"single door", false);
  door.Line({0, 0, 0}, {0.9, 0, 0});
  door.Arc({0, 0, 0}, 0.9, 0, M_PI / 2);
  ModelBuilder marker = fb.AddCellModel(u"MARKER", u"point marker", false, true);
  marker.Ellipse({0, 0, 0}, 0.1, 0.1);
  ModelBuilder window = fb.AddCellModel(u"WINDOW", u"window", false);
  window.Shape({{0, 0, 0}, {1.2, 0, 0}, {1.2, 0.1, 0}, {0, 0.1, 0}, {0, 0, 0}});
  fb.File().GetUndo().Clear();
  return fb.Release();
}

// Writes to disk and returns the write status, so the caller must check it. Each cell has the same
// line and unit square and uses its name as description; the default model is not hidden here.
int writeCellLibrary(std::string const& path, std::initializer_list<WCharCP> cellNames, bool is3d) {
  FileBuilder fb(wide(path).c_str(), is3d);
  for (WCharCP name : cellNames) {
    ModelBuilder cell = fb.AddCellModel(name, name, is3d);
    cell.Line({0, 0, 0}, {1, 0, 0});
    cell.Shape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  }
  fb.File().GetUndo().Clear();
  return fb.Write(path);
}

// ---- files -------------------------------------------------------------------------------------

ReferenceSet writeReferenceSet(std::string const& dir) {
  // The master reaches deep.dgn in two ways: nested through middle.dgn, and directly by a
  // reference that is not displayed.
  ReferenceSet set{dir + "/master.dgn", dir + "/middle.dgn", dir + "/deep.dgn"};
  {
    FileBuilder deep(wide(set.deep).c_str());
    // The level codes differ across the three files, so a level found in a merged list can be
    // traced to its file by code alone.
    LevelId only = deep.CodedLevel(u"DeepOnly", 30);
    deep.CodedLevel(u"DeepUnused", 31);
    deep.Model().OnLevel(only).Line({0, 0, 0}, {5, 5, 0});
    EXPECT_EQ(deep.Write(set.deep), DGN_SUCCESS);
  }
  {
    FileBuilder middle(wide(set.middle).c_str());
    LevelId mid = middle.CodedLevel(u"Middle", 20);
    middle.Model().OnLevel(mid).Line({0, 0, 0}, {10, 0, 0});
    // A bare file name, since all three files are written to the same folder.
    middle.Reference(u"deep.dgn", nullptr, u"Deep");
    EXPECT_EQ(middle.Write(set.middle), DGN_SUCCESS);
  }
  FileBuilder master(wide(set.master).c_str());
  LevelId walls = master.CodedLevel(u"Walls", 1);
  master.CodedLevel(u"Doors", 2);
  master.Model().OnLevel(walls).Line({0, 0, 0}, {100, 0, 0});
  // The depth of 1 matters because middle.dgn has a reference of its own; the direct one below
  // uses 0.
  master.Reference(u"middle.dgn", u"Default", u"Mid", 1);
  master.Reference(u"deep.dgn", nullptr, u"Hidden", 0, false);
  EXPECT_EQ(master.Write(set.master), DGN_SUCCESS);
  return set;
}

std::string tempDir() {
  // One folder for the process, removed at exit.
  static rt::testing::TempDir const dir;
  // If the folder could not be made, its path is empty and the system's temporary folder is used
  // instead, where files with the same name from other runs may lie.
  return dir.path().empty() ? std::filesystem::temp_directory_path().string() : dir.path();
}

std::string tempPath(std::string const& name) { return tempDir() + "/" + name; }

std::u16string wide(std::string const& s) { return rt::fromUtf8(s); }

void damageElement(DgnModel& model, UInt32 filePos) {
  // Writes through the const pointer into the model's stored element. A size of 0 does not even
  // cover the element's own header, so code that steps by size cannot get past it. A position
  // without an element is ignored.
  if (MSElementCP el = model.PeekElement(filePos)) const_cast<MSElementP>(el)->ehdr.sizeWords = 0;
}

// A file that cannot be opened gives an empty vector, just like an empty file, so a test comparing
// two files should also check that the bytes are not empty.
std::vector<uint8_t> readFileBytes(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace dgnTest
