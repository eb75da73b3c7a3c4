// The feature record's and the options block's layouts as dictionary formats 2 and 3 store them:
// the figures are the format's, written out here independently of the headers.
#include <gtest/gtest.h>

#include <cstddef>

#include "MicroStation/Features/tree/feature.h"

namespace {

TEST(FeatureRecordLayout, RecordAndOptionsBlockAtTheirOffsets) {
  struct Row {
    char const* what;
    size_t actual, expected;
  } const rows[] = {
      {"record", sizeof(QVLIB_SYMBOLOGYFEATURE), 27312},
      {"options block", sizeof(QVLIB_SYMBOLOGYDIALOG), 27264},
      {"next", offsetof(QVLIB_SYMBOLOGYFEATURE, next), 0},
      {"prev", offsetof(QVLIB_SYMBOLOGYFEATURE, prev), 8},
      {"firstChild", offsetof(QVLIB_SYMBOLOGYFEATURE, firstChild), 16},
      {"parent", offsetof(QVLIB_SYMBOLOGYFEATURE, parent), 24},
      {"options", offsetof(QVLIB_SYMBOLOGYFEATURE, options), 32},
      {"flags", offsetof(QVLIB_SYMBOLOGYFEATURE, flags), 27296},
      {"id", offsetof(QVLIB_SYMBOLOGYFEATURE, id), 27300},
      {"parentId", offsetof(QVLIB_SYMBOLOGYFEATURE, parentId), 27304},
      {"reserved", offsetof(QVLIB_SYMBOLOGYFEATURE, reserved), 27308},
      // The key-in script begins at offset 515 of the block; the symbology is its last part.
      {"featureType", offsetof(QVLIB_SYMBOLOGYDIALOG, featureType), 0},
      {"name", offsetof(QVLIB_SYMBOLOGYDIALOG, name), 4},
      {"description", offsetof(QVLIB_SYMBOLOGYDIALOG, description), 259},
      {"keyinScript", offsetof(QVLIB_SYMBOLOGYDIALOG, keyinScript), 515},
      {"symbology", offsetof(QVLIB_SYMBOLOGYDIALOG, symbology), 27264 - 12968},
      {"switches end", offsetof(QVLIB_SYMBOLOGYDIALOG, switches) + sizeof(QVLIB_SYMBOLOGYSWITCHES),
       27264 - 12968},
  };
  for (auto const& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
}

}  // namespace
