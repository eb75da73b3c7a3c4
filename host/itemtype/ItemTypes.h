// Item types: the custom attributes a design file defines and attaches to its elements.
//
// A design file holds item-type libraries (DgnFileTables::itemTypeLibraries, records in
// host/dgn/DgnFile.h): a library names item types, an item type names properties, each with a
// host primitive type (ITEMTYPE_*) and an array flag. An instance of an item type is attached to
// one element of a model of the file; it names its library and item type and holds property
// values as texts. Libraries and instances are kept with the file's tables and written with it
// (the optional "ItemTypes" stream, host/docs/design-file-format.md).
//
// Readers go through an element handle (an element of a model) and the custom-item host of that
// handle, which lists the element's instances in a stable order: the order they were attached.
// Names compare exactly (case counts); names are not empty.
#pragma once

#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/MSElement.h"

// Host primitive types of item-type properties.
enum ItemTypePrimitive : Int32 {
  ITEMTYPE_Binary = 0x101,
  ITEMTYPE_Boolean = 0x201,
  ITEMTYPE_DateTime = 0x301,
  ITEMTYPE_Double = 0x401,
  ITEMTYPE_Integer = 0x501,
  ITEMTYPE_Long = 0x601,
  ITEMTYPE_Point2d = 0x701,
  ITEMTYPE_Point3d = 0x801,
  ITEMTYPE_String = 0x901,
};

typedef DgnItemTypeLibrary const* ItemTypeLibraryCP;
typedef DgnItemInstance const* ItemInstanceCP;

namespace dgnItemTypes {

// Adds a library to a writable file. DGN_BAD_NAME for an empty name or a repeated item-type
// name within the library or property name within an item type, or an unknown primitive type;
// DGN_DUPLICATE_NAME when the file has a library of that name; DGN_READ_ONLY.
DGNHOST_EXPORT int addLibrary(DgnFile& file, DgnItemTypeLibrary const& library);
// The library of that name, or null.
DGNHOST_EXPORT DgnItemTypeLibrary const* findLibrary(DgnFile const& file, WCharCP name);
// The item type of that name in a library, or null.
DGNHOST_EXPORT DgnItemType const* findItemType(DgnItemTypeLibrary const& library, WCharCP name);

// Attaches an instance of library/itemType to the element with that id in model (a model of a
// writable file), after the element's other instances. Every value must name a property of the
// item type (once). DGN_ERROR when the element does not exist, DGN_BAD_NAME for an unknown
// library, item type or property, DGN_DUPLICATE_NAME when the element already carries an
// instance of that item type, DGN_READ_ONLY.
DGNHOST_EXPORT int attachInstance(DgnModel& model, ElementId element, WCharCP library, WCharCP itemType,
                                  std::vector<DgnItemValue> const& values);
// Removes every instance attached to the element; the number removed.
DGNHOST_EXPORT int detachInstances(DgnModel& model, ElementId element);

}  // namespace dgnItemTypes

// An element of a model: the element's id and the model reference it was read from. A handle
// is valid when the model holds an element of that id that is not deleted.
class DGNHOST_EXPORT ElementHandle {
 public:
  ElementHandle(MSElementCP element, DgnModelRefP modelRef);
  ElementHandle(ElementId id, DgnModelRefP modelRef) : m_id(id), m_modelRef(modelRef) {}
  ElementId GetElementId() const { return m_id; }
  DgnModelRefP GetModelRef() const { return m_modelRef; }
  DgnModelP GetDgnModelP() const;
  bool IsValid() const;

 private:
  ElementId m_id = 0;
  DgnModelRefP m_modelRef = nullptr;
};

// The item-type instances attached to the element of a handle, taken when the host is made, in
// attachment order. The instances stay the file's; they are valid until the file's instances
// change.
class DGNHOST_EXPORT CustomItemHost {
 public:
  explicit CustomItemHost(ElementHandle const& element);
  size_t GetCount() const { return m_items.size(); }
  ItemInstanceCP GetAt(size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
  ElementHandle const& GetElement() const { return m_element; }

 private:
  ElementHandle m_element;
  std::vector<ItemInstanceCP> m_items;
};

extern "C" {

// The item-type libraries of a design file in the host's order; index from 0. The count is 0
// and the library null for a null file or an index out of range.
int mdlItemType_getLibraryCount(DgnFileP file);
ItemTypeLibraryCP mdlItemType_getLibraryAt(DgnFileP file, int index);
// The value text of a property of an instance; null when the instance has no value for it.
WCharCP mdlItemInstance_getValue(ItemInstanceCP instance, WCharCP property);

}  // extern "C"
