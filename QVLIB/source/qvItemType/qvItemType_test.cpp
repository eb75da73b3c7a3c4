// Item-type library trees: shape, marking from selection texts, the picker's rows read back.
#include "qvItemType/qvItemType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/itemtype/ItemTypes.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Tag stands under both Valve and Pump, so a mark or lookup that ignored the item type would hit
// the wrong node; Ports is the one array. The library gives seven nodes: one library, two item
// types and four properties.
DgnItemTypeLibrary assets() {
  return {u"Assets",
          {{u"Valve", {{u"Tag", ITEMTYPE_String}}},
           {u"Pump", {{u"Tag", ITEMTYPE_String}, {u"Power", ITEMTYPE_Double}, {u"Ports", ITEMTYPE_Integer, true}}}}};
}
// Names with dots in all three places.
DgnItemTypeLibrary dotted() { return {u"Civil.Works", {{u"Pipe.Run", {{u"Dia.mm", ITEMTYPE_Double}}}}}; }

// Has to run before a Tree is built, because Tree reads the libraries through the active model.
void activate(std::vector<DgnItemTypeLibrary> const& libs) {
  dgnTest::FileBuilder fb;
  for (auto const& l : libs) fb.ItemTypeLibrary(l);
  fb.Activate();
}

// Owns the toolkit list for one scope. Picker rows hold pointers to its nodes, so a Tree is
// declared before its Picker and outlives it.
struct Tree {
  QVLIB_LINKEDLISTNODE* list;
  explicit Tree(WCharCP selection, bool designLibs = false)
      : list(qvItemType_getLibraryList(mdlModelRef_getActive(), designLibs, selection)) {}
  ~Tree() { qvList_destroy(&list); }
};

// Does not check for a missing record, so it must not be given the head, which has none.
QVLIB_ITEMTYPENODE const& rec(QVLIB_LINKEDLISTNODE const* n) { return *static_cast<QVLIB_ITEMTYPENODE*>(n->data); }

std::string utf8(WCharCP s) { return rt::toUtf8(std::u16string(s)); }

// The tree below the head, one line per node, indented by depth: "kind name" and for
// properties "type array required level value".
void dump(QVLIB_LINKEDLISTNODE const* n, int depth, std::vector<std::string>& out) {
  // Siblings are walked by the loop and children by recursion, so each node's line is followed at
  // once by those below it. Picker adds its rows in the same order.
  for (; n; n = n->next) {
    QVLIB_ITEMTYPENODE const& r = rec(n);
    std::string line = std::string(size_t(depth) * 2, ' ') + std::to_string(r.kind) + " " + utf8(r.name);
    if (r.kind == QVITEMTYPE_KIND_Property)
      line += " " + std::to_string(r.type) + " " + std::to_string(r.isArray) + " " + std::to_string(r.required) +
              " " + std::to_string(r.wildcardLevel) + " [" + utf8(r.value) + "]";
    out.push_back(line);
    dump(n->firstChild, depth + 1, out);
  }
}
std::vector<std::string> dump(QVLIB_LINKEDLISTNODE const* list) {
  std::vector<std::string> out;
  // Starts below the head, as rec needs a record.
  dump(list->firstChild, 0, out);
  return out;
}

// Searches depth first and carries the name of the enclosing item type down, since a property
// record does not hold it. For Pump and Tag, Valve's Tag is reached first but passed over because
// currentType is then "Valve".
QVLIB_LINKEDLISTNODE* findBelow(QVLIB_LINKEDLISTNODE* n, WCharCP type, WCharCP name, WCharCP currentType) {
  for (; n; n = n->next) {
    QVLIB_ITEMTYPENODE const& r = rec(n);
    if (r.kind == QVITEMTYPE_KIND_Property && std::u16string(r.name) == name && std::u16string(currentType) == type)
      return n;
    if (auto* f = findBelow(n->firstChild, type, name, r.kind == QVITEMTYPE_KIND_ItemType ? r.name : currentType))
      return f;
  }
  return nullptr;
}
// The node of property name of the item type named type.
QVLIB_LINKEDLISTNODE* findProperty(QVLIB_LINKEDLISTNODE* list, WCharCP type, WCharCP name) {
  return findBelow(list->firstChild, type, name, u"");
}

// The picker's rows as the editor fills them: one per node, column 0 pointing at the node, the
// Required, Value and Regex-Level columns of properties from their records.
struct Picker {
  ListModelP model = mdlListModel_create(5);
  explicit Picker(QVLIB_LINKEDLISTNODE* list) { add(list->firstChild); }
  ~Picker() { mdlListModel_destroy(model, true); }
  // Adds a parent's row before the rows of its children. qvItemType_buildSelectionString depends
  // on this order: it builds a property's path from the last library and item type rows it has
  // met.
  void add(QVLIB_LINKEDLISTNODE* n) {
    for (; n; n = n->next) {
      ListRowP row = mdlListRow_create(model);
      ValueDescr v{VALUEFORMAT_Pointer, {}};
      // The row refers to the tree's own node, so reading the picker back changes the records that
      // the tests then look at.
      v.value.pointer = n;
      mdlListCell_setValue(mdlListRow_getCellAtIndex(row, 0), &v, false);
      QVLIB_ITEMTYPENODE const& r = rec(n);
      mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 0), r.name);
      if (r.kind == QVITEMTYPE_KIND_Property) {
        // Text and number are both needed: the reader skips the cell when its text is empty, but
        // takes the value from the number.
        mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 1), r.required ? u"1" : u"0");
        mdlListCell_setLongValue(mdlListRow_getCellAtIndex(row, 1), r.required);
        mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 3), r.value);
        // Levels run from 0 to 5, so one digit is enough.
        mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 4), std::u16string(1, u'0' + r.wildcardLevel).c_str());
      }
      mdlListModel_addRow(model, row);
      add(n->firstChild);
    }
  }
  // Looks for the node's address rather than its name, because names such as Tag occur more than
  // once; -1 when no row has it.
  int rowOf(QVLIB_LINKEDLISTNODE* node) {
    for (int i = 0; i < mdlListModel_getRowCount(model); i++) {
      ValueDescr v{};
      mdlListCell_getValue(mdlListModel_getCellAtIndexes(model, i, 0), &v);
      if (v.value.pointer == node) return i;
    }
    return -1;
  }
  // Changes only the display text; a test that edits Required must set the number as well.
  void set(int row, int column, WCharCP text) {
    mdlListCell_setDisplayText(mdlListModel_getCellAtIndexes(model, row, column), text);
  }
  // Starts from a null text, which stays null when no row is chosen and is then returned as empty.
  // The call also writes the cells back into the node records, so check those after it.
  std::u16string selection() {
    WCharP text = nullptr;
    EXPECT_EQ(qvItemType_buildSelectionString(model, &text), 0);
    std::u16string out = text ? text : u"";
    qvStringDynamic_free(&text);
    return out;
  }
};

TEST(qvItemTypeTree, AModelWithoutLibrariesGivesTheOneEmptyMember) {
  activate({});
  Tree t(nullptr);
  ASSERT_NE(t.list, nullptr);
  // The head itself is the one member; libraries would hang below it as children.
  EXPECT_EQ(qvList_getSize(t.list), 1);
  EXPECT_EQ(t.list->firstChild, nullptr);
  EXPECT_EQ(t.list->dataSize, sizeof(QVLIB_ITEMTYPENODE));
  EXPECT_EQ(qvItemType_getLibraryList(nullptr, true, nullptr), nullptr);
  EXPECT_EQ(qvItemType_addLibrariesOfModel(nullptr, t.list, nullptr), kError);
  EXPECT_EQ(qvItemType_addLibrariesOfModel(mdlModelRef_getDgnModel(mdlModelRef_getActive()), nullptr, nullptr), kError);
}

TEST(qvItemTypeTree, LibrariesTypesAndPropertiesInHostOrderThenSorted) {
  // Civil.Works is given first so that host order differs from sorted order and the sort below has
  // something to change.
  activate({dotted(), assets()});
  Tree t(nullptr);
  EXPECT_EQ(dump(t.list), (std::vector<std::string>{
                              "0 Civil.Works",
                              "  1 Pipe.Run",
                              "    2 Dia.mm 1025 0 0 0 []",
                              "0 Assets",
                              "  1 Valve",
                              "    2 Tag 2305 0 0 0 []",
                              "  1 Pump",
                              "    2 Tag 2305 0 0 0 []",
                              "    2 Power 1025 0 0 0 []",
                              "    2 Ports 1281 1 0 0 []",
                          }));
  EXPECT_EQ(rec(findProperty(t.list, u"Pump", u"Power")).secondLevel, 2);
  EXPECT_EQ(rec(t.list->firstChild).secondLevel, 0);

  // Every child list is sorted; the head stops the sort (it has no record) after that.
  EXPECT_EQ(qvList_sort(t.list, qvItemType_compareNodeNames, nullptr), kError);
  // Nodes move together with their children, and item types and properties are sorted within their
  // own parent.
  EXPECT_EQ(dump(t.list), (std::vector<std::string>{
                              "0 Assets",
                              "  1 Pump",
                              "    2 Ports 1281 1 0 0 []",
                              "    2 Power 1025 0 0 0 []",
                              "    2 Tag 2305 0 0 0 []",
                              "  1 Valve",
                              "    2 Tag 2305 0 0 0 []",
                              "0 Civil.Works",
                              "  1 Pipe.Run",
                              "    2 Dia.mm 1025 0 0 0 []",
                          }));
  // A start value that is neither 0 nor 1 shows that the comparator really writes its answer.
  int swap = 7;
  QVLIB_LINKEDLISTNODE* lib = t.list->firstChild;
  EXPECT_EQ(qvItemType_compareNodeNames(&swap, lib->next, lib, nullptr), 0);   // "Civil.Works" after "Assets"
  EXPECT_EQ(swap, 1);
  EXPECT_EQ(qvItemType_compareNodeNames(&swap, lib, lib->next, nullptr), 0);
  EXPECT_EQ(swap, 0);
  // The head has no record, which is the same refusal that ends the sort above.
  EXPECT_EQ(qvItemType_compareNodeNames(&swap, t.list, lib, nullptr), kError);
  EXPECT_EQ(qvItemType_compareNodeNames(&swap, lib, nullptr, nullptr), kError);
}

TEST(qvItemTypeSelection, EntriesMarkTheirPropertiesOnly) {
  activate({assets(), dotted()});
  // Each case builds a tree from one selection text and checks a single property, either the one
  // named or one that must stay unmarked.
  struct Case {
    // A path counts only if it splits into exactly three names that match with case.
    // Civil..Works.Pipe..Run.Dia..mm gives three; with single dots the same path gives six and
    // marks nothing, as do paths of two or four names.
    WCharCP selection;
    WCharCP type, property;
    // Required becomes 1 only for the number 1, so 2 gives 0. Level 9 is out of range and leaves
    // the level at 0, while the other fields of that entry still apply.
    int required, level;
    // Quotes keep "," and ";" inside a value, so "V,1;2" arrives whole, and blanks around fields
    // are dropped.
    std::string value;
  } const cases[] = {
      {u"Assets.Pump.Power,1,3,ABC*", u"Pump", u"Power", 1, 3, "ABC*"},
      {u"Assets.Pump.Power,1,3,ABC*", u"Pump", u"Tag", 0, 0, ""},
      {u"Assets.Pump.Power,1,3,ABC*", u"Valve", u"Tag", 0, 0, ""},
      {u" Assets.Valve.Tag , 2 , 4 , \"V,1;2\" ; Assets.Pump.Tag,1", u"Valve", u"Tag", 0, 4, "V,1;2"},
      {u" Assets.Valve.Tag , 2 , 4 , \"V,1;2\" ; Assets.Pump.Tag,1", u"Pump", u"Tag", 1, 0, ""},
      {u"assets.Pump.Power,1,3,X;Assets.Pump.Power.Extra,1,3,X;Assets.Pump,1,3,X", u"Pump", u"Power", 0, 0, ""},
      {u"Assets.Pump.Power,1,9,X", u"Pump", u"Power", 1, 0, "X"},    // no such level
      {u"Assets.Pump.Power,1,,", u"Pump", u"Power", 1, 0, ""},
      {u"Civil..Works.Pipe..Run.Dia..mm,1,2,>5", u"Pipe.Run", u"Dia.mm", 1, 2, ">5"},
      {u"Civil.Works.Pipe.Run.Dia.mm,1,2,>5", u"Pipe.Run", u"Dia.mm", 0, 0, ""},
  };
  for (auto const& c : cases) {
    Tree t(c.selection);
    QVLIB_LINKEDLISTNODE* n = findProperty(t.list, c.type, c.property);
    // Stops here on a missing node, since rec would follow the null pointer.
    ASSERT_NE(n, nullptr);
    std::string what = utf8(c.selection) + " / " + utf8(c.property);
    EXPECT_EQ(rec(n).required, c.required) << what;
    EXPECT_EQ(rec(n).wildcardLevel, c.level) << what;
    EXPECT_EQ(utf8(rec(n).value), c.value) << what;
  }
}

TEST(qvItemTypeSelection, ThePickersRowsGiveTheSelectionBack) {
  activate({assets(), dotted()});
  // The last entry is longer than 255 characters: it is read whole, not cut.
  std::u16string longValue(400, u'v');
  // Makes 404 characters, below the 511 that the reader takes from a Value cell; the tail would be
  // lost if the end were cut.
  longValue += u"*END";
  // Equality holds only for texts in the writer's own form: entries in row order, no spare blanks,
  // quotes only where needed. In the second text the value say "x" is quoted with its inner quotes
  // doubled, and Valve's Tag is chosen by its value although required is 0.
  for (std::u16string const& selection :
       {std::u16string(u"Assets.Pump.Power,1,3,ABC*"),
        std::u16string(u"Assets.Valve.Tag,0,4,\"V,1;2\";Civil..Works.Pipe..Run.Dia..mm,1,2,\"say \"\"x\"\"\""),
        u"Assets.Pump.Ports,1,1," + longValue}) {
    Tree t(selection.c_str());
    Picker p(t.list);
    EXPECT_EQ(p.selection(), selection);
  }
}

TEST(qvItemTypeSelection, PickerEditsDecideWhichRowsAreChosen) {
  activate({assets()});
  // A row is chosen by a required number of 1 or by a non-empty value; a level alone does not
  // choose it. The first case shows this: level 2 reaches the record but no entry is written.
  struct Case {
    char const* what;
    WCharCP requiredText;
    // The 2 shown as "yes" is neither 0 nor 1, so the record keeps its 0 and the row is not
    // chosen.
    Int32 requiredValue;
    WCharCP value, level;
    std::u16string expect;
    int required, wildcardLevel;
  } const cases[] = {
      {"required 0 and no value", u"0", 0, u"", u"2", u"", 0, 2},
      {"required", u"1", 1, u"", u"1", u"Assets.Pump.Power,1,1,", 1, 1},
      {"a value alone", u"", 1, u"AB?", u"1", u"Assets.Pump.Power,0,1,AB?", 0, 1},
      {"a level of 7", u"1", 1, u"X", u"7", u"Assets.Pump.Power,1,0,X", 1, 0},
      {"a level that is no number", u"1", 1, u"X", u"2x", u"Assets.Pump.Power,1,0,X", 1, 0},
      {"a required value other than 0 or 1", u"yes", 2, u"", u"0", u"", 0, 0},
  };
  for (auto const& c : cases) {
    // A fresh unmarked tree for each case starts the level at 0, so the refused levels "7" and
    // "2x" show as 0.
    Tree t(nullptr);
    Picker p(t.list);
    QVLIB_LINKEDLISTNODE* node = findProperty(t.list, u"Pump", u"Power");
    int row = p.rowOf(node);
    p.set(row, 1, c.requiredText);
    mdlListCell_setLongValue(mdlListModel_getCellAtIndexes(p.model, row, 1), c.requiredValue);
    p.set(row, 3, c.value);
    p.set(row, 4, c.level);
    // Other rows: Required 0, no value.
    EXPECT_EQ(p.selection(), c.expect) << c.what;
    EXPECT_EQ(rec(node).required, c.required) << c.what;
    EXPECT_EQ(rec(node).wildcardLevel, c.wildcardLevel) << c.what;
  }
}

TEST(qvItemTypeSelection, EntriesAreAppendedAndRowsWithoutANodeSkipped) {
  activate({assets()});
  // Names Pump before Valve, yet the result below has Valve first, because entries follow the rows
  // and not the text that marked them.
  Tree t(u"Assets.Pump.Tag,1,0,P*;Assets.Valve.Tag,1,1,V*");
  Picker p(t.list);
  // A row whose first cell holds a text or nothing names no node.
  ListRowP text = mdlListRow_create(p.model);
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(text, 0), u"not a node", false);
  mdlListModel_insertRow(p.model, text, 0);
  // Also goes in at index 0, so the empty row comes first, the text row second and the Assets row
  // third. Both are skipped without disturbing the names gathered for later paths.
  mdlListModel_insertRow(p.model, mdlListRow_create(p.model), 0);

  WCharP selection = nullptr;
  // The text already there is kept as it stands, and new entries follow it after a ";".
  qvStringDynamic_add(&selection, u"Other.Lib.Prop,1,0,A");
  ASSERT_EQ(qvItemType_buildSelectionString(p.model, &selection), 0);
  EXPECT_EQ(std::u16string(selection), u"Other.Lib.Prop,1,0,A;Assets.Valve.Tag,1,1,V*;Assets.Pump.Tag,1,0,P*");
  qvStringDynamic_free(&selection);
  EXPECT_EQ(qvItemType_buildSelectionString(nullptr, &selection), kError);
  EXPECT_EQ(qvItemType_buildSelectionString(p.model, nullptr), kError);
}

TEST(qvItemTypeTree, DesignLibrariesAddTheirLibrariesUnmarked) {
  std::string libPath = dgnTest::tempPath("standards.dgnlib");
  {
    dgnTest::FileBuilder lib(dgnTest::wide(libPath).c_str());
    lib.ItemTypeLibrary({u"Shared", {{u"Sign", {{u"Code", ITEMTYPE_String}}}}});
    ASSERT_EQ(lib.Write(libPath), 0);
  }
  // A design library without item types is registered first, to show that it adds no nodes and
  // does not keep the next one from being read.
  std::string plainPath = dgnTest::tempPath("levels.dgnlib");
  ASSERT_EQ(dgnTest::FileBuilder(dgnTest::wide(plainPath).c_str()).Write(plainPath), 0);
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(plainPath).c_str()), 0);
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(libPath).c_str()), 0);
  activate({assets()});

  // Names a property in each file, but design libraries are added without the selection, so only
  // Valve's Tag may be marked.
  WCharCP selection = u"Shared.Sign.Code,1,1,S*;Assets.Valve.Tag,1,0,V";
  Tree without(selection);
  EXPECT_EQ(dump(without.list).size(), 7u);
  Tree with(selection, true);
  std::vector<std::string> lines = dump(with.list);
  // Seven nodes from the active file, then three from the design library: Shared, Sign and Code,
  // at indexes 7 to 9.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2], "    2 Tag 2305 0 1 0 [V]");
  EXPECT_EQ(lines[7], "0 Shared");
  EXPECT_EQ(lines[9], "    2 Code 2305 0 0 0 []");
}

}  // namespace
