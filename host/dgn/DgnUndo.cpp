// The undo history of a design file (see DgnUndo.h for the design notes).
#include "host/dgn/DgnUndo.h"

#include "host/dgn/DgnModel.h"

// Records element changes and plays them back in either direction. The Record methods append
// entries to one flat list, while steps holds the index at which each undo step starts, set at
// once outside a group or when the outermost group closes. Undo and Redo run Swap over the last
// step and then hand its entries to the other history, where they are ready for the opposite
// direction.
void DgnUndo::SetEnabled(bool on) {
  m_enabled = on;
  if (!on) Clear();
}

void DgnUndo::RecordAdd(DgnModel& model, UInt32 filePos, double controlTime) {
  if (m_enabled) Record({Op::Add, &model, filePos, controlTime, {}});
}

void DgnUndo::RecordRewrite(DgnModel& model, UInt32 filePos, void const* oldBytes, size_t size, double controlTime) {
  if (!m_enabled) return;
  auto const* b = static_cast<uint8_t const*>(oldBytes);
  Record({Op::Rewrite, &model, filePos, controlTime, std::vector<uint8_t>(b, b + size)});
}

void DgnUndo::RecordDelete(DgnModel& model, UInt32 filePos, double controlTime) {
  if (m_enabled) Record({Op::Delete, &model, filePos, controlTime, {}});
}

void DgnUndo::Record(Entry&& entry) {
  m_redo.clear();
  if (m_groupDepth == 0) m_undo.steps.push_back(m_undo.entries.size());
  m_undo.entries.push_back(std::move(entry));
}

void DgnUndo::StartGroup() {
  if (m_groupDepth++ == 0) m_groupStart = m_undo.entries.size();
  m_groupStarts.push_back(m_undo.entries.size());
}

void DgnUndo::EndGroup() {
  if (m_groupDepth == 0) return;
  m_groupStarts.pop_back();
  if (--m_groupDepth == 0 && m_undo.entries.size() > m_groupStart) m_undo.steps.push_back(m_groupStart);
}

void DgnUndo::AbandonGroup() {
  if (m_groupDepth == 0) return;
  size_t start = m_groupStarts.back();
  for (size_t i = m_undo.entries.size(); i-- > start;) Swap(m_undo.entries[i], false);
  // The entries go before EndGroup runs: when the outermost group is abandoned, the list is then
  // back at m_groupStart and no empty step is made.
  m_undo.entries.resize(start);
  EndGroup();
}

void DgnUndo::MoveLastStep(History& from, History& to) {
  size_t start = from.steps.back();
  from.steps.pop_back();
  // The step's new start is read before its entries arrive. With steps {0, 2} and 5 entries, an
  // undo moves entries 2 to 4 in their old order and leaves steps {0} with 2 entries.
  to.steps.push_back(to.entries.size());
  for (size_t i = start; i < from.entries.size(); i++) to.entries.push_back(std::move(from.entries[i]));
  from.entries.resize(start);
}

void DgnUndo::Swap(Entry& e, bool redo) {
  switch (e.op) {
    case Op::Add:
      redo ? e.model->RedoAppend(e.bytes) : e.model->UndoTruncate(e.filePos, e.bytes);
      break;
    case Op::Rewrite:
      e.model->SwapRecord(e.filePos, e.bytes);
      break;
    case Op::Delete:
      e.model->SetDeletedBit(e.filePos, redo);
      break;
  }
  // The entry keeps the time it replaced, so running the step the other way puts it back.
  e.controlTime = e.model->SwapControlTime(e.controlTime);
}

int DgnUndo::Undo() {
  // An open group is closed first, so that its changes are undone as one step.
  while (m_groupDepth > 0) EndGroup();
  if (m_undo.steps.empty()) return DGN_NOTHING_TO_UNDO;
  for (size_t i = m_undo.entries.size(); i-- > m_undo.steps.back();) Swap(m_undo.entries[i], false);
  MoveLastStep(m_undo, m_redo);
  return DGN_SUCCESS;
}

int DgnUndo::Redo() {
  while (m_groupDepth > 0) EndGroup();
  if (m_redo.steps.empty()) return DGN_NOTHING_TO_REDO;
  for (size_t i = m_redo.steps.back(); i < m_redo.entries.size(); i++) Swap(m_redo.entries[i], true);
  MoveLastStep(m_redo, m_undo);
  return DGN_SUCCESS;
}

void DgnUndo::Clear() {
  m_undo.clear();
  m_redo.clear();
  m_groupDepth = 0;
  m_groupStart = 0;
  m_groupStarts.clear();
}
