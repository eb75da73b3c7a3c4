// ElementWriteEvents: the events around one element write of the document model. The model's
// add, rewrite and delete operations make an ElementWrite before they write: it runs the
// element-written functions (which may cancel the write or give a replacement to write instead),
// and after a successful write Written runs the change-tracking functions with the element as
// written. Nothing is built or copied when no function listens. Internal to the host.
#pragma once

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/events/HostEvents.h"

namespace hostEvents {

class DGNHOST_EXPORT ElementWrite {
 public:
  // A write of one element record (newEl null for a delete); the old element is the record at
  // filePos.
  ElementWrite(int action, DgnModel& model, UInt32 filePos, MSElementCP newEl);
  // A write of a descriptor (newDscr null for a delete; borrowed); the old element is the
  // descriptor read at filePos.
  ElementWrite(int action, DgnModel& model, UInt32 filePos, MSElementDescrP newDscr);
  ~ElementWrite();
  ElementWrite(ElementWrite const&) = delete;
  ElementWrite& operator=(ElementWrite const&) = delete;

  bool Cancelled() const { return m_result == ELMDSCR_WRITE_Cancel; }
  // The descriptor to write instead of the one asked for; null to write as asked. Owned here.
  MSElementDescrP Replacement() const { return m_replacement; }
  // After the write succeeded with the element at filePos: runs the change-tracking functions.
  void Written(UInt32 filePos);

 private:
  bool Announced() const;
  void Raise(MSElementDescrP newDscr);

  int m_action;
  DgnModel& m_model;
  UInt32 m_filePos;
  int m_result = ELMDSCR_WRITE_Proceed;
  MSElementDescrP m_ownNew = nullptr;
  MSElementDescrP m_old = nullptr;
  MSElementDescrP m_replacement = nullptr;
};

}  // namespace hostEvents
