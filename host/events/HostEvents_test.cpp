// Host events raised by real host operations, the element-written results that change what is
// written, and registrations by task.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/color/mdlColor.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlUndo.h"
#include "host/events/HostEvents.h"
#include "host/events/HostTimers.h"
#include "host/params/ActiveParams.h"
#include "host/system/HostTasks.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// Shared by the recording functions, which append in the order they run, so comparing it with a
// list of strings checks both the order of the events and their data. It holds only what was
// logged since the last clear.
std::vector<std::string> gLog;

// Drops everything up to the last slash or backslash, so the log does not depend on the temporary
// folder. Without a separator find_last_of gives npos, npos + 1 wraps to 0 and the whole text
// stays; a null text logs as empty.
std::string name(WCharCP text) {
  std::string s = rt::toUtf8(text ? text : u"");
  return s.substr(s.find_last_of("/\\") + 1);
}
std::string num(long long v) { return std::to_string(v); }
// A dash stands for an absent descriptor: an add is logged with "old -", a delete with "new -".
std::string type(MSElementDescrCP d) { return d ? num(d->el.ehdr.type) : "-"; }
// The buffer starts zeroed, so it is a terminated string even if the call writes nothing into it.
std::string modelName(DgnModelRefP ref) {
  WChar buf[64] = {};
  mdlModelRef_getModelName(ref, buf, 64);
  return rt::toUtf8(buf);
}
void log(std::string line) { gLog.push_back(std::move(line)); }

// One recording function per event: each logs its event and the data it received.
int onUnload(int reason) { return log("unload " + num(reason)), 0; }
void onReload() { log("reload"); }
void onNewFile(WCharCP file, int reason) { log("newfile " + name(file) + " " + num(reason)); }
void onFence() { log("fence " + num(mdlFence_isDefined())); }
// The replacement slot has to arrive non-null and holding null. Otherwise the line gets a suffix
// that no expected string contains, and the comparison fails. Proceed lets the write go on with
// the caller's element.
int onWritten(int action, DgnModelRefP model, UInt32 pos, MSElementDescrP n, MSElementDescrP o, MSElementDescrH r) {
  log("written " + num(action) + " " + modelName(model) + " @" + num(pos) + " new " + type(n) + " old " + type(o) +
      (r && !*r ? "" : " bad-replacement-slot"));
  return ELMDSCR_WRITE_Proceed;
}
// Logs whether the file passed is the active one, because a pointer value could not be written
// into an expected string.
void onColours(DgnFileP file) { log("colours " + num(file == mdlSystem_getActiveDgnFile())); }
// Returning 0 lets the key-in go on to the next function; refuse below returns 1 and ends the
// dispatch. The text passes through name, so a key-in containing a slash would be logged only from
// after it.
int onKeyin(WCharCP keyin) { return log("keyin " + name(keyin)), 0; }
int onMonitor(int t, void const*) { return log("monitor " + num(t)), 0; }
// Asks the reference itself, also from onDetached. The expected "detached Extra deep.dgn"
// therefore requires that a reference can still be queried while its detaching is announced.
std::string logicalOf(DgnModelRefP ref) {
  WChar buf[64] = {};
  mdlRefFile_getStringParameters(buf, 64, REFERENCE_LOGICAL, ref);
  return rt::toUtf8(buf);
}
void onAttached(DgnModelRefP ref) { log("attached " + logicalOf(ref)); }
void onDetached(DgnModelRefP ref, WCharCP file) { log("detached " + logicalOf(ref) + " " + name(file)); }
// Reads the scale back from the reference, so the logged number shows that the new value is in
// place when the event is raised: "modified Extra 2" after setting 2. The cast drops any fraction.
void onModified(DgnModelRefP ref) {
  double scale = 0;
  mdlRefFile_getDoubleParameters(&scale, REFERENCE_SCALE, ref);
  log("modified " + logicalOf(ref) + " " + num((long long)scale));
}
void onModel(DgnModelRefP ref, int change) { log("model " + modelName(ref) + " " + num(change)); }
void onLevel(DgnModelRefP, LevelId level, int change) { log("level " + num(level) + " " + num(change)); }
void onWorkspace() { log("workspace"); }
void onFill(DgnModelRefP ref) { log("fill " + modelName(ref)); }
void onFilled(DgnModelRefP ref) { log("filled " + modelName(ref)); }
void onUndo(int op) { log("undo " + num(op)); }
// Unlike onWritten, which gets no new descriptor on a delete, this one receives the deleted
// element, so a deleted line still logs type 3.
void onTrack(MSElementDescrCP el, ChangeTrackInfo const* info) {
  log("track " + num(info->action) + " @" + num(info->filePos) + " " + type(el));
}
int onParam(int kind, int number) { return log("param " + num(kind) + " " + num(number)), 0; }
int onLock(int lock, BoolInt on) { return log("lock " + num(lock) + " " + num(on)), 0; }
int onSaveSettings() { return log("savesettings"), 0; }

// The cast switches off the compiler's check of the signature: f must take exactly the arguments
// the event passes. The registration goes to the current task, and the previous function that the
// call returns is dropped.
template <typename F>
void reg(int event, F f) {
  mdlSystem_setFunction(event, reinterpret_cast<SystemFunc>(f));
}

// Set the current task before calling this, since the registrations become that task's. The input
// monitor has its own call, whose first argument is a priority and not an event number.
void registerAll() {
  reg(SYSTEM_UNLOAD_PROGRAM, onUnload);
  reg(SYSTEM_RELOAD_PROGRAM, onReload);
  reg(SYSTEM_NEW_DESIGN_FILE, onNewFile);
  reg(SYSTEM_FENCE_CHANGED, onFence);
  reg(SYSTEM_ELMDSCR_TO_FILE, onWritten);
  reg(SYSTEM_COLOR_TABLE_CHANGED, onColours);
  reg(SYSTEM_KEYIN_PREPROCESS, onKeyin);
  mdlInput_setMonitorFunction(3, onMonitor);
  reg(SYSTEM_REFERENCE_ATTACHED, onAttached);
  reg(SYSTEM_REFERENCE_DETACHED, onDetached);
  reg(SYSTEM_REFERENCE_MODIFIED, onModified);
  reg(SYSTEM_MODEL_CHANGED, onModel);
  reg(SYSTEM_LEVEL_CHANGED, onLevel);
  reg(SYSTEM_WORKSPACE_CHANGED, onWorkspace);
  reg(SYSTEM_DGNCACHE_FILL, onFill);
  reg(SYSTEM_DGNCACHE_FILLED, onFilled);
  reg(SYSTEM_UNDO_FINISHED, onUndo);
  reg(SYSTEM_CHANGE_TRACK, onTrack);
  reg(SYSTEM_ACTIVE_PARAM_CHANGED, onParam);
  reg(SYSTEM_LOCK_CHANGED, onLock);
  reg(SYSTEM_SAVE_SETTINGS, onSaveSettings);
}

// EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot be
// used in a function that returns one.
MSElement line(double x, UInt32 colour = 0) {
  MSElement el{};
  DPoint3d pts[2] = {{x, 0, 0}, {x + 1, 1, 0}};
  EXPECT_EQ(mdlLine_create(&el, nullptr, pts), DGN_SUCCESS);
  mdlElement_setSymbology(&el, &colour, nullptr, nullptr);
  return el;
}

// Reads the element at the file position, so the tests check what was stored and not the copy the
// caller holds.
UInt32 colourAt(UInt32 pos) {
  MSElement el{};
  EXPECT_EQ(mdlElement_read(&el, nullptr, pos), DGN_SUCCESS);
  UInt32 colour = 0;
  mdlElement_getSymbology(&colour, nullptr, nullptr, &el);
  return colour;
}

class EventsTest : public ::testing::Test {
 protected:
  // The log is cleared after the reset, so anything the reset itself logs is gone before the test
  // starts.
  void SetUp() override {
    dgnHost_resetSession();
    gLog.clear();
  }
  void TearDown() override {
    dgnHost_resetSession();
    gLog.clear();
  }
  // The events an operation raises, in order.
  std::vector<std::string> eventsOf(std::function<void()> const& operation) {
    // Drops what earlier steps or the set-up logged. The log is returned as a copy, which the next
    // step's clear does not touch.
    gLog.clear();
    operation();
    return gLog;
  }
};

using Events = std::vector<std::string>;

// The steps form one session and depend on their order: rewrite and delete use the position that
// add stored, and the reference is attached to the master file opened before it. Moving or
// removing a step changes what later ones see.
TEST_F(EventsTest, HostOperationsRaiseTheirEventsWithTheirData) {
  dgnTest::ReferenceSet set = dgnTest::writeReferenceSet(dgnTest::tempDir());
  dgnTest::FileBuilder first(u"first.dgn");
  first.AddModel(u"Sheet", false, DgnModelType_Sheet);
  first.Activate();
  int app = hostTask_create("APP");
  hostTask_setCurrent(app);
  registerAll();

  // Declared outside the table because the lambdas capture them by reference and hand values from
  // one step to the next.
  UInt32 pos = 0;
  MSElement el = line(0);
  DgnModelRefP attachment = nullptr;
  DPoint3d square[4] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};
  RgbColorDef table[256] = {};
  DgnModelRefP sheet = nullptr;

  struct Step {
    char const* what;
    std::function<void()> operation;
    Events expected;
  } const steps[] = {
      {"add", [&] { pos = mdlElement_add(&el); }, {"written 1 Default @1 new 3 old -", "track 4 @1 3"}},
      {"rewrite", [&] { el = line(0, 4), mdlElement_rewrite(&el, nullptr, pos); },
       {"written 3 Default @1 new 3 old 3", "track 3 @1 3"}},
      {"undo and redo", [&] { mdlUndo_undo(), mdlUndo_redo(); }, {"undo 1", "undo 2"}},
      {"delete", [&] { mdlElement_undoableDelete(nullptr, pos, true); },
       {"written 2 Default @1 new - old 3", "track 2 @1 3"}},
      {"activate a model",
       [&] {
         mdlModelRef_createWorkingByName(&sheet, nullptr, u"Sheet", true, false);
         mdlModelRef_activateAndDisplay(sheet);
       },
       {"model Sheet 5"}},
      {"open another file", [&] { mdlSystem_newDesignFile(dgnTest::wide(set.master).c_str()); },
       {"newfile first.dgn 0", "fill Default", "filled Default", "newfile master.dgn 1"}},
      {"attach, modify and detach a reference",
       [&] {
         mdlRefFile_attach(&attachment, mdlModelRef_getActive(), dgnTest::wide(set.deep).c_str(), nullptr, u"Extra",
                           nullptr, 1.0, 1);
         double scale = 2;
         mdlRefFile_setParameters(&scale, REFERENCE_SCALE, attachment);
         mdlRefFile_detach(attachment);
       },
       {"attached Extra", "modified Extra 2", "detached Extra deep.dgn"}},
      {"level create, rename and table rewrite",
       [&] {
         // Create and rename are announced for the new level, here 67; the rewrite of the whole
         // table is announced with level 0.
         LevelId id = 0;
         mdlLevel_create(nullptr, u"Pipes", &id, -1);
         mdlLevel_setName(nullptr, id, u"Ducts");
         mdlLevelTable_rewrite(nullptr);
       },
       {"level 67 2", "level 67 1", "level 0 4"}},
      {"fence define and clear", [&] { mdlFence_fromPoints(square, 4, 0), mdlFence_clear(false); },
       {"fence 1", "fence 0"}},
      {"locks: only a change is announced",
       [&] { mdlParams_setLock(20, true), mdlParams_setLock(20, true), mdlParams_setLock(20, false); },
       {"lock 20 1", "lock 20 0"}},
      {"active parameters", [&] { ActiveParams::SetValue(UInt32(3), ACTIVEPARAM_COLOR); }, {"param 4 1"}},
      {"colour table", [&] { mdlColor_attachColorTable(table, u"dark"); }, {"colours 1"}},
      {"workspace start", [&] { mdlSystem_startWorkspace(0, nullptr); }, {"workspace"}},
      {"close", [&] { mdlSystem_closeDesignFile(); }, {"newfile master.dgn 0"}},
      {"raised by the loader and the key-in dispatcher",
       [&] {
         // No operation in the table sets these events off, so the raising functions are called
         // directly.
         eventsHost_raiseKeyinPreprocess(u"place line");
         eventsHost_raiseInputMonitor(515, nullptr);
         eventsHost_raiseSaveSettings();
         eventsHost_raiseReload(app);
         // Six calls give five entries: the unload of the host task must not reach APP's function,
         // so only the call after it logs, as "unload 2".
         eventsHost_raiseUnload(HOSTTASK_Host, SYSTEM_TERMINATED_COMMAND);   // another task's: not ours
         eventsHost_raiseUnload(app, SYSTEM_TERMINATED_EXIT);
       },
       {"keyin place line", "monitor 515", "savesettings", "reload", "unload 2"}},
  };
  // EXPECT lets the remaining steps run after a mismatch, and the label names the step. After a
  // failure, look at the first one reported, since later steps build on it.
  for (Step const& step : steps) EXPECT_EQ(eventsOf(step.operation), step.expected) << step.what;
  mdlModelRef_freeWorking(sheet);
}

TEST_F(EventsTest, AFileThatCannotBeLeftIsNotAnnouncedAsClosing) {
  std::string other = dgnTest::tempPath("other.dgn");
  // The target is a valid file, so the refusal further down can only come from the file being
  // left.
  ASSERT_EQ(dgnTest::FileBuilder(dgnTest::wide(other).c_str()).Write(other), DGN_SUCCESS);
  dgnTest::FileBuilder fb(u"/no/such/folder/unsaved.dgn");
  fb.Activate();
  MSElement el = line(0);
  // ASSERT, because without an unsaved change the file could be left and the test would prove
  // nothing.
  ASSERT_NE(mdlElement_add(&el), 0u);   // unsaved changes that cannot be saved
  hostTask_setCurrent(hostTask_create("WATCH"));
  reg(SYSTEM_NEW_DESIGN_FILE, onNewFile);
  // The save has to be tried before the event is raised; announcing first would leave a "newfile"
  // line in the log.
  EXPECT_NE(mdlSystem_newDesignFile(dgnTest::wide(other).c_str()), DGN_SUCCESS);
  EXPECT_NE(mdlSystem_closeDesignFile(), DGN_SUCCESS);
  EXPECT_TRUE(gLog.empty()) << "the file stays active, so nobody hears it close";
}

// Element-written functions with a fixed verdict; the replacing one recolours to 5.
int cancelAll(int, DgnModelRefP, UInt32, MSElementDescrP, MSElementDescrP, MSElementDescrH) {
  return ELMDSCR_WRITE_Cancel;
}
// The duplicate goes into the slot and is not freed here, and the descriptor passed in stays
// unchanged. Only the top element gets colour 5, not the components of a complex one. On a delete
// it returns Replacement with the slot still empty.
int recolour(int action, DgnModelRefP, UInt32, MSElementDescrP n, MSElementDescrP, MSElementDescrH r) {
  log("recolour " + num(action));
  if (!n) return ELMDSCR_WRITE_Replacement;   // nothing to replace on a delete
  mdlElmdscr_duplicate(r, n);
  UInt32 colour = 5;
  mdlElement_setSymbology(&(*r)->el, &colour, nullptr, nullptr);
  return ELMDSCR_WRITE_Replacement;
}
// Sees the descriptor the functions before it left.
int noteColour(int, DgnModelRefP, UInt32, MSElementDescrP n, MSElementDescrP, MSElementDescrH) {
  // Stays 0 when there is no new descriptor, which is why a delete logs "seen colour 0".
  UInt32 colour = 0;
  if (n) mdlElement_getSymbology(&colour, nullptr, nullptr, &n->el);
  log("seen colour " + num(colour));
  return ELMDSCR_WRITE_Proceed;
}

TEST_F(EventsTest, CancelledWritesLeaveTheModelAsItWas) {
  dgnTest::FileBuilder fb;
  UInt32 kept = fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Activate();
  DgnModelRefP active = mdlModelRef_getActive();
  UInt32 eof = mdlModelRef_getEof(active);
  // Starts with nothing to undo, so canUndo at the end could only be true through one of the
  // cancelled writes.
  mdlUndo_clear();
  hostTask_setCurrent(hostTask_create("GUARD"));
  reg(SYSTEM_ELMDSCR_TO_FILE, cancelAll);
  reg(SYSTEM_CHANGE_TRACK, onTrack);

  // Colour 2 differs from the kept line's 0, so a rewrite that slipped through would show in the
  // final colour check.
  MSElement el = line(5, 2);
  EXPECT_EQ(mdlElement_add(&el), 0u);
  // Add and rewrite return a file position, with 0 for failure, so the reason has to be read from
  // the last status. The deletes return the status directly.
  EXPECT_EQ(dgnHost_getLastStatus(), DGN_WRITE_CANCELLED);
  EXPECT_EQ(mdlElement_rewrite(&el, nullptr, kept), 0u);
  EXPECT_EQ(mdlElement_undoableDelete(nullptr, kept, true), DGN_WRITE_CANCELLED);

  MSElementDescrP d = nullptr;
  // The same three writes again through the descriptor functions, which have to honour the cancel
  // as the element functions do.
  ASSERT_GT(mdlElmdscr_read(&d, kept, active, false, nullptr), 0);
  EXPECT_EQ(mdlElmdscr_add(d), 0u);
  EXPECT_EQ(mdlElmdscr_rewrite(d, nullptr, kept), 0u);
  EXPECT_EQ(mdlElmdscr_undoableDelete(d, kept, true), DGN_WRITE_CANCELLED);
  mdlElmdscr_freeAll(&d);

  EXPECT_EQ(mdlModelRef_getEof(active), eof);
  EXPECT_EQ(colourAt(kept), 0u);
  EXPECT_TRUE(gLog.empty()) << "nothing written, nothing tracked";
  EXPECT_FALSE(mdlUndo_canUndo());
}

TEST_F(EventsTest, AReplacementIsWrittenInsteadAndSeenByLaterFunctions) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  UInt32 kept = m.Line({0, 0, 0}, {1, 0, 0});
  UInt32 cell = m.CellOfThree(u"C");
  fb.Activate();
  DgnModelRefP active = mdlModelRef_getActive();
  // RECOLOUR registers before WATCH and therefore runs first; the other way round, noteColour
  // would log the caller's colours and not 5.
  hostTask_setCurrent(hostTask_create("RECOLOUR"));
  reg(SYSTEM_ELMDSCR_TO_FILE, recolour);
  hostTask_setCurrent(hostTask_create("WATCH"));
  reg(SYSTEM_ELMDSCR_TO_FILE, noteColour);

  // An element add: the replacement is stored and copied back into the caller's element.
  MSElement el = line(5, 2);
  UInt32 pos = mdlElement_add(&el);
  ASSERT_NE(pos, 0u);
  EXPECT_EQ(colourAt(pos), 5u);
  UInt32 back = 0;
  mdlElement_getSymbology(&back, nullptr, nullptr, &el);
  EXPECT_EQ(back, 5u);
  // The element ID has to come back as well, so that the caller's copy identifies the element that
  // was stored.
  EXPECT_EQ(mdlElement_getID(&el), mdlElement_getID(mdlModelRef_getDgnModel(active)->PeekElement(pos)));

  // An element rewrite and a descriptor rewrite of a complex element.
  el = line(0, 1);
  EXPECT_EQ(mdlElement_rewrite(&el, nullptr, kept), kept);
  EXPECT_EQ(colourAt(kept), 5u);
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, cell, active, false, nullptr), 0);
  // The cell has components, yet its rewrite adds just one "recolour 3" and one "seen colour 5" to
  // the log: the functions run once for the whole descriptor.
  EXPECT_EQ(mdlElmdscr_rewrite(d, nullptr, cell), cell);
  EXPECT_EQ(colourAt(cell), 5u);

  // A delete cannot be replaced: it deletes, and the functions' verdict is dropped.
  EXPECT_EQ(mdlElmdscr_undoableDelete(d, cell, true), DGN_SUCCESS);
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(mdlElmdscr_read(&d, cell, active, false, nullptr), 0);

  // In pairs: element add (1), element rewrite (3), descriptor rewrite (3) and delete (2). WATCH
  // sees 5 where the caller passed 2 and then 1, so it was given the replacement.
  Events expected = {"recolour 1", "seen colour 5", "recolour 3", "seen colour 5",
                     "recolour 3", "seen colour 5", "recolour 2", "seen colour 0"};
  EXPECT_EQ(gLog, expected);

  // One undo takes back the descriptor's whole rewrite, as for a write without functions.
  eventsHost_reset();
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);   // the delete
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);   // the rewrite
  // Back to the colour the cell was built with. Had the rewrite been recorded as several undo
  // steps, this single undo could have left it at 5.
  EXPECT_EQ(colourAt(cell), 0u);
}

TEST_F(EventsTest, AWriteTheModelRefusesIsNotAnnounced) {
  dgnTest::FileBuilder fb;
  UInt32 kept = fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Activate();
  // Set after activation, so the file is already open when it starts refusing writes. The model's
  // refusal must come before the functions are asked, or onWritten would log.
  mdlSystem_getActiveDgnFile()->SetReadOnly(true);
  hostTask_setCurrent(hostTask_create("WATCH"));
  reg(SYSTEM_ELMDSCR_TO_FILE, onWritten);
  reg(SYSTEM_CHANGE_TRACK, onTrack);
  MSElement el = line(5);
  EXPECT_EQ(mdlElement_add(&el), 0u);
  EXPECT_EQ(dgnHost_getLastStatus(), DGN_READ_ONLY);
  EXPECT_EQ(mdlElement_undoableDelete(nullptr, kept, true), DGN_READ_ONLY);
  EXPECT_TRUE(gLog.empty());
}

// Run counts: 0 for countA, 1 for countB, 2 for removeOther.
int gRan[3];
void countA() { gRan[0]++; }
void countB() { gRan[1]++; }
// Removes task TWO's fence function while a fence event is dispatched.
void removeOther() {
  gRan[2]++;
  // setFunction acts on the current task, so TWO is made current for the rest of this function;
  // the scope then puts back the task the dispatch was running with.
  hostTask::Scope other(hostTask_find("TWO"));
  mdlSystem_setFunction(SYSTEM_FENCE_CHANGED, nullptr);
}
int refuse(WCharCP) { return log("refuse"), 1; }
int monitorLow(int, void const*) { return log("low"), 0; }
// Logs the current task, which shows that the dispatch switched to ONE although the test raises
// the event with the host task current.
int monitorHigh(int, void const*) { return log(std::string("high ") + hostTask_getName(hostTask_getCurrent())), 0; }
// Only has to be non-null, as a timer without a function is refused. Its task is removed before
// the timer can fire.
void timerTick(void*, int) {}

TEST_F(EventsTest, RegistrationsBelongToTasksAndRunInOrder) {
  // These are globals that the fixture does not reset, so a repeated run would otherwise start
  // from old counts.
  gRan[0] = gRan[1] = gRan[2] = 0;
  int one = hostTask_create("ONE"), two = hostTask_create("TWO");
  // Replacing keeps the place; the previous function comes back; null removes.
  hostTask_setCurrent(one);
  EXPECT_EQ(mdlSystem_setFunction(SYSTEM_FENCE_CHANGED, countA), nullptr);
  hostTask_setCurrent(two);
  reg(SYSTEM_FENCE_CHANGED, countB);
  hostTask_setCurrent(one);
  EXPECT_EQ(mdlSystem_setFunction(SYSTEM_FENCE_CHANGED, removeOther), reinterpret_cast<SystemFunc>(countA));
  EXPECT_EQ(mdlSystem_setFunction(99, countA), nullptr);   // no such event: nothing registered
  // Still 1: replacing did not add a second registration, and event 99 added none.
  EXPECT_EQ(eventsHost_registrationCount(one), 1);

  eventsHost_raiseFenceChanged();   // ONE runs first and removes TWO's function
  EXPECT_EQ(gRan[2], 1);
  // TWO's function was registered when the dispatch began, yet it must not run once it has been
  // removed.
  EXPECT_EQ(gRan[1], 0);
  EXPECT_EQ(eventsHost_registrationCount(two), 0);

  // The first refusal of a key-in ends its dispatch; monitors run by priority, each with its task.
  reg(SYSTEM_KEYIN_PREPROCESS, refuse);
  hostTask_setCurrent(two);
  reg(SYSTEM_KEYIN_PREPROCESS, onKeyin);
  // Registered before ONE's monitor but with the larger number. The expected "high ONE" before
  // "low" shows that the smaller number runs first, whatever the order of registration.
  mdlInput_setMonitorFunction(5, monitorLow);
  hostTask_setCurrent(one);
  mdlInput_setMonitorFunction(3, monitorHigh);
  hostTask_setCurrent(HOSTTASK_Host);
  // The refusing function's 1 is returned to the caller, and TWO's onKeyin leaves no line in the
  // log.
  EXPECT_EQ(eventsHost_raiseKeyinPreprocess(u"delete all"), 1);
  eventsHost_raiseInputMonitor(515, nullptr);
  EXPECT_EQ(gLog, (Events{"refuse", "high ONE", "low"}));
  EXPECT_EQ(hostTask_getCurrent(), HOSTTASK_Host) << "restored after each dispatch";

  // Removing a task drops its registrations and timers, and nothing of the others.
  hostTask_setCurrent(one);
  int handle = 0;
  // Started with ONE current, so the timer belongs to ONE. After the removal its handle is
  // unknown, and cancelling it returns kError.
  ASSERT_EQ(mdlSystem_setTimerFunction(&handle, 10, timerTick, nullptr, true), 0);
  ASSERT_EQ(hostTask_remove(one), 0);
  EXPECT_EQ(eventsHost_registrationCount(one), 0);
  EXPECT_EQ(mdlSystem_cancelTimer(handle), kError);
  // TWO's fence function went during the dispatch and ONE's with its task, so none is left; the
  // input monitor that remains is TWO's.
  EXPECT_FALSE(eventsHost_hasFunction(SYSTEM_FENCE_CHANGED));
  EXPECT_TRUE(eventsHost_hasFunction(SYSTEM_INPUT_MONITOR));
  gLog.clear();
  eventsHost_raiseInputMonitor(515, nullptr);
  EXPECT_EQ(gLog, (Events{"low"}));
}

}  // namespace
