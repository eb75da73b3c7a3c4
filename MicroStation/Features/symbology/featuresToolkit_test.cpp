// After registration the toolkit's line-style lookups follow the engine's ByLevel and ByCell
// rules (a label that begins or ends with the word counts).
#include "MicroStation/Features/symbology/featuresToolkit.h"

#include <gtest/gtest.h>

#include "qvColour/qvColourCombo.h"
#include "qvColour/qvSymbFormat.h"

namespace {

TEST(FeaturesToolkit, TheToolkitUsesTheEnginesByLevelRule) {
  qvSymbFormat_register(nullptr);
  EXPECT_EQ(-1, qvLineStyle_getNumberFromName(u"(2) ByLevel", nullptr, false));
  features_registerToolkitFormatters();
  EXPECT_EQ(QVLINESTYLE_ByLevel, qvLineStyle_getNumberFromName(u"(2) ByLevel", nullptr, false));
  EXPECT_EQ(QVLINESTYLE_ByCell, qvLineStyle_getNumberFromName(u"ByCell", nullptr, false));
  qvSymbFormat_register(nullptr);
}

}  // namespace
