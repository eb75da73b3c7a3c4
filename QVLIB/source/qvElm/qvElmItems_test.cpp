// Item-type instances of elements: order, stopping, arguments, refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

struct Seen {
  std::vector<std::u16string> types;
  // A count of visited instances never equals -1, so the default lets the walk run to its end.
  int stopAt = -1;
};

// The extra arguments must be read in the order and with the types the caller passed them: first
// the Seen pointer, then the int tag.
int collect(ItemInstanceCP instance, MSElementCP el, ElementHandle* handle, int reserved, va_list args) {
  Seen* seen = va_arg(args, Seen*);
  int tag = va_arg(args, int);
  EXPECT_EQ(tag, 77);
  EXPECT_EQ(reserved, 0);
  EXPECT_EQ(handle->GetElementId(), el->GetID());
  EXPECT_TRUE(handle->IsValid());
  seen->types.push_back(instance->itemType.str());
  // The 5 is a nonzero value that the walk has to hand back unchanged.
  return int(seen->types.size()) == seen->stopAt ? 5 : 0;
}

TEST(qvElmECInstances, VisitsTheInstancesInOrderUntilOneStops) {
  dgnTest::FileBuilder fb;
  fb.ItemTypeLibrary({u"Assets", {{u"Pump", {}}, {u"Valve", {}}, {u"Meter", {}}}});
  auto m = fb.Model();
  UInt32 withItems = m.Line({0, 0, 0}, {1, 0, 0});
  UInt32 bare = m.Line({0, 0, 0}, {2, 0, 0});
  // The instances are attached as Valve, Pump, Meter while the library lists Pump, Valve, Meter,
  // so the expected order is that of attachment.
  m.ItemInstance(withItems, u"Assets", u"Valve").ItemInstance(withItems, u"Assets", u"Pump");
  m.ItemInstance(withItems, u"Assets", u"Meter");
  MSElementCP el = m.Model().PeekElement(withItems);

  Seen all;
  EXPECT_EQ(qvElm_processECInstances(el, m.Ref(), collect, &all, 77), 0);
  EXPECT_EQ(all.types, (std::vector<std::u16string>{u"Valve", u"Pump", u"Meter"}));

  Seen two;
  two.stopAt = 2;
  // The second callback returns 5, so Meter is not visited.
  EXPECT_EQ(qvElm_processECInstances(el, m.Ref(), collect, &two, 77), 5);
  EXPECT_EQ(two.types, (std::vector<std::u16string>{u"Valve", u"Pump"}));

  Seen none;
  // An element without instances is an error here, not an empty walk that returns 0.
  EXPECT_EQ(qvElm_processECInstances(m.Model().PeekElement(bare), m.Ref(), collect, &none, 77), kError);
  EXPECT_EQ(qvElm_processECInstances(nullptr, m.Ref(), collect, &none, 77), kError);
  EXPECT_EQ(qvElm_processECInstances(el, nullptr, collect, &none, 77), kError);
  EXPECT_EQ(qvElm_processECInstances(el, m.Ref(), nullptr, &none, 77), kError);
  EXPECT_TRUE(none.types.empty());
}

}  // namespace
