// The element-template tree of a design file: groups nest, templates hold a default instance and
// take no children, and the entries keep their order.
#include <gtest/gtest.h>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElementTemplate.h"

TEST(ElementTemplates, GroupsNestAndTemplatesHoldTheirInstance) {
  std::unique_ptr<DgnFile> file = DgnFile::CreateNew(u"t.dgn", false);
  DgnFileP f = file.get();
  EXPECT_EQ(mdlElementTemplate_getTopCount(f), 0);
  DgnElementTemplate* roads = mdlElementTemplate_add(f, nullptr, u"Roads", true);
  DgnElementTemplate* edge = mdlElementTemplate_add(f, roads, u"Edge", false);
  DgnElementTemplate* kerbs = mdlElementTemplate_add(f, roads, u"Kerbs", true);
  ASSERT_TRUE(roads && edge && kerbs);
  EXPECT_TRUE(edge->instance.has_value());
  EXPECT_FALSE(roads->instance.has_value());
  edge->instance->colours = {3, -1, 7};
  EXPECT_EQ(mdlElementTemplate_add(f, edge, u"Under a template", false), nullptr);
  EXPECT_EQ(mdlElementTemplate_add(f, nullptr, u"", false), nullptr);
  EXPECT_EQ(mdlElementTemplate_add(nullptr, nullptr, u"x", false), nullptr);
  EXPECT_EQ(mdlElementTemplate_getTopCount(f), 1);
  EXPECT_EQ(mdlElementTemplate_getChildCount(roads), 2);
  EXPECT_EQ(mdlElementTemplate_getChild(roads, 0), edge);
  EXPECT_EQ(mdlElementTemplate_getChild(roads, 1), kerbs);
  EXPECT_EQ(mdlElementTemplate_getChild(roads, 2), nullptr);
  EXPECT_EQ(mdlElementTemplate_getTop(f, 0)->children.front().instance->colours.size(), 3u);
}
