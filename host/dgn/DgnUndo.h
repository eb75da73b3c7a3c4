// The undo history of a design file: element changes grouped in undo steps.
//
// Design notes. Each change of an element records one entry: an add (position only; its bytes
// are taken at undo time for the redo), a rewrite (the bytes before), a delete (the position;
// the deleted bit is toggled), each with the model's control-element time before the change.
// Undoing an entry swaps the stored state with the model's current state, so the same entry
// redoes it afterwards. States and transitions:
//   idle --Record (outside a group)--> a new step with that entry; the redo stack is cleared
//   idle --StartGroup--> grouping (depth 1); StartGroup/EndGroup nest; every Record while
//        grouping joins one step, made when the outermost EndGroup closes a non-empty group
//   Undo: the last step's entries are reverted last to first and the step moves to redo
//   Redo: the last undone step's entries are applied first to last and it moves back
//   AbandonGroup: the innermost open group's entries are reverted last to first and dropped
// Invariants: an undone add is always the model's last position (steps are undone in reverse),
// so file positions after undo and redo are exactly those before. A model that is removed from
// the file clears the whole history (Clear), because entries point at models.
#pragma once

#include <vector>

#include "host/dgn/DgnTypes.h"

class DgnModel;

class DGNHOST_EXPORT DgnUndo {
 public:
  enum class Op : UInt8 { Add, Rewrite, Delete };

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool on);
  void RecordAdd(DgnModel& model, UInt32 filePos, double controlTime);
  void RecordRewrite(DgnModel& model, UInt32 filePos, void const* oldBytes, size_t size, double controlTime);
  void RecordDelete(DgnModel& model, UInt32 filePos, double controlTime);

  void StartGroup();
  void EndGroup();
  // Ends the innermost group and takes back every change recorded since it started, so that a
  // change that failed part-way leaves the models as they were; nothing of it stays to redo.
  void AbandonGroup();
  int Undo();
  int Redo();
  bool CanUndo() const { return !m_undo.steps.empty(); }
  bool CanRedo() const { return !m_redo.steps.empty(); }
  void Clear();

 private:
  struct Entry {
    Op op;
    DgnModel* model;
    UInt32 filePos;
    double controlTime;
    std::vector<uint8_t> bytes;
  };
  // Entries of all steps in one list; a step is the entries from its start index to the next
  // step's (adds, the common case, allocate nothing of their own).
  struct History {
    std::vector<Entry> entries;
    std::vector<size_t> steps;
    void clear() { entries.clear(), steps.clear(); }
  };
  void Record(Entry&& entry);
  static void MoveLastStep(History& from, History& to);
  // Undoes (redo false) or redoes an entry by swapping its state with the model's.
  static void Swap(Entry& e, bool redo);

  bool m_enabled = true;
  int m_groupDepth = 0;
  size_t m_groupStart = 0;
  std::vector<size_t> m_groupStarts;  // the first entry of every open group, outermost first
  History m_undo;
  History m_redo;
};
