// The events around one element write (see ElementWriteEvents.h).
#include "host/events/ElementWriteEvents.h"

namespace hostEvents {

namespace {

int trackAction(int writeAction) {
  switch (writeAction) {
    case ELMDSCR_WRITE_Add: return CHANGE_TRACK_Add;
    case ELMDSCR_WRITE_Delete: return CHANGE_TRACK_Delete;
    default: return CHANGE_TRACK_Modify;
  }
}

}  // namespace

ElementWrite::ElementWrite(int action, DgnModel& model, UInt32 filePos, MSElementCP newEl)
    : m_action(action), m_model(model), m_filePos(filePos) {
  if (!Announced()) return;
  if (newEl) mdlElmdscr_new(&m_ownNew, nullptr, newEl);
  if (action != ELMDSCR_WRITE_Add)
    if (MSElementCP old = model.PeekElement(filePos)) mdlElmdscr_new(&m_old, nullptr, old);
  Raise(m_ownNew);
}

ElementWrite::ElementWrite(int action, DgnModel& model, UInt32 filePos, MSElementDescrP newDscr)
    : m_action(action), m_model(model), m_filePos(filePos) {
  if (!Announced()) return;
  if (action != ELMDSCR_WRITE_Add) mdlElmdscr_read(&m_old, filePos, model.GetModelRef(), false, nullptr);
  Raise(newDscr);
}

ElementWrite::~ElementWrite() {
  mdlElmdscr_freeAll(&m_ownNew);
  mdlElmdscr_freeAll(&m_old);
  mdlElmdscr_freeAll(&m_replacement);
}

// A write the model refuses anyway (read-only) is not announced: no function hears of a write
// that does not happen.
bool ElementWrite::Announced() const {
  return eventsHost_hasFunction(SYSTEM_ELMDSCR_TO_FILE) && !m_model.IsReadOnly();
}

void ElementWrite::Raise(MSElementDescrP newDscr) {
  m_result = eventsHost_raiseElementWritten(m_action, m_model.GetModelRef(), m_filePos, newDscr, m_old,
                                            &m_replacement);
}

void ElementWrite::Written(UInt32 filePos) {
  if (!eventsHost_hasFunction(SYSTEM_CHANGE_TRACK)) return;
  MSElementDescrP written = nullptr;
  if (m_action != ELMDSCR_WRITE_Delete) mdlElmdscr_read(&written, filePos, m_model.GetModelRef(), false, nullptr);
  MSElementDescrP old = nullptr;
  if (m_action == ELMDSCR_WRITE_Delete && !m_old) {
    // The record is deleted by now; the tracking functions get it as it was written last.
    if (MSElementCP el = m_model.PeekElement(filePos)) mdlElmdscr_new(&old, nullptr, el);
  }
  MSElementDescrCP element = written ? written : m_old ? m_old : old;
  ChangeTrackInfo info{trackAction(m_action), m_model.GetModelRef(), filePos};
  if (element) eventsHost_raiseChangeTrack(element, &info);
  mdlElmdscr_freeAll(&written);
  mdlElmdscr_freeAll(&old);
}

}  // namespace hostEvents
