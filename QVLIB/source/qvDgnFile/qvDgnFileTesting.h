// Test fixture of the design-file toolkit (tests only): a master file with two nested reference
// attachments, written to a test folder and opened as the active design file.
//
//   master.dgn (active): Walls (id 65, code 3), Doors (66, 5), library level LibWalls (67, 7)
//     attaches ref1.dgn as "Ref1", nest depth 2: A (65, 10), RefOnly (80, 40), Walls (81, 3)
//       which attaches ref2.dgn as "Ref2": C (65, 20), DeepOnly (90, 50)
//     attaches ref2.dgn again as "Hidden", display off, nest depth 0
// The host's walk of every attachment of the master is Ref1, Ref2, Hidden.
//
// The reference-only levels have ids and codes the master file does not have, so a lookup finds
// them only through the references.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/testing/DgnFixture.h"

namespace qvTest {

// Every test program that includes this header ends with no active design file: the session's
// files are closed while the host's services that watch them still exist.
struct SessionCleanup : ::testing::Environment {
  void TearDown() override { dgnHost_resetSession(); }
};
inline ::testing::Environment* const kSessionCleanup = ::testing::AddGlobalTestEnvironment(new SessionCleanup);

struct NestedReferences {
  std::string dir;
  DgnModelRefP master = nullptr;
  DgnModelRefP ref1 = nullptr;
  DgnModelRefP ref2 = nullptr;
  DgnModelRefP hidden = nullptr;   // ref2.dgn attached to the master with display off
  LevelId walls = 0, doors = 0, libWalls = 0;    // ids in the master file
  LevelId refOnly = 0, deepOnly = 0;             // ids in ref1 and ref2
};

// A level with the given id and code added to a file's level table; fromLibrary marks it as a
// level of an attached design library.
inline LevelId addLevel(DgnFile& file, WCharCP name, LevelId id, LevelCode code, bool fromLibrary = false) {
  LevelDefinition level;
  level.id = id;
  level.code = code;
  level.name.assign(name);
  level.description.assign(name);
  level.description += u" description";
  level.flags = UInt32(LEVEL_DISPLAYED) | (fromLibrary ? UInt32(LEVEL_FROM_LIBRARY) : 0u);
  if (fromLibrary) level.libraryName.assign(u"standards.dgnlib");
  EXPECT_EQ(file.GetLevelCache().Add(level), 0) << "level " << id;
  return id;
}

// Builds the three files in a fresh folder and opens master.dgn as the active design file.
// fillModels adds elements to the three default models before they are written:
// fillModels(masterModel, ref1Model, ref2Model).
template <typename Fill>
NestedReferences buildNestedReferences(Fill&& fillModels) {
  NestedReferences f;
  f.dir = dgnTest::tempDir();
  std::string ref2Path = f.dir + "/ref2.dgn", ref1Path = f.dir + "/ref1.dgn", masterPath = f.dir + "/master.dgn";

  dgnTest::FileBuilder ref2(dgnTest::wide(ref2Path).c_str());
  addLevel(ref2.File(), u"C", 65, 20);
  f.deepOnly = addLevel(ref2.File(), u"DeepOnly", 90, 50);

  dgnTest::FileBuilder ref1(dgnTest::wide(ref1Path).c_str());
  addLevel(ref1.File(), u"A", 65, 10);
  f.refOnly = addLevel(ref1.File(), u"RefOnly", 80, 40);
  addLevel(ref1.File(), u"Walls", 81, 3);

  dgnTest::FileBuilder master(dgnTest::wide(masterPath).c_str());
  f.walls = addLevel(master.File(), u"Walls", 65, 3);
  f.doors = addLevel(master.File(), u"Doors", 66, 5);
  f.libWalls = addLevel(master.File(), u"LibWalls", 67, 7, true);

  auto m = master.Model(), r1 = ref1.Model(), r2 = ref2.Model();
  fillModels(m, r1, r2);

  EXPECT_EQ(ref2.Write(ref2Path), 0);
  ref1.Reference(u"ref2.dgn", nullptr, u"Ref2");
  EXPECT_EQ(ref1.Write(ref1Path), 0);
  master.Reference(u"ref1.dgn", nullptr, u"Ref1", 2);
  master.Reference(u"ref2.dgn", nullptr, u"Hidden", 0, false);
  master.Activate();

  f.master = mdlModelRef_getActive();
  f.ref1 = mdlRefFile_getByIndex(f.master, 0);
  f.ref2 = f.ref1 ? mdlRefFile_getByIndex(f.ref1, 0) : nullptr;
  f.hidden = mdlRefFile_getByIndex(f.master, 1);
  EXPECT_NE(f.ref1, nullptr);
  EXPECT_NE(f.ref2, nullptr);
  return f;
}

inline NestedReferences buildNestedReferences() {
  return buildNestedReferences([](dgnTest::ModelBuilder&, dgnTest::ModelBuilder&, dgnTest::ModelBuilder&) {});
}

}  // namespace qvTest
