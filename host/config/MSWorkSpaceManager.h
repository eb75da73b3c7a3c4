// MSWorkSpaceManager: the active workspace and work set of the host.
//
// The active names are the values of the configuration variables _USTN_WORKSPACENAME and
// _USTN_WORKSETNAME, as the workspace's configuration files define them; an undefined variable
// gives the empty name.
#pragma once

#include "host/text/HostStrings.h"
#include "host/text/HostTypes.h"

class DGNHOST_EXPORT MSWorkSpaceManager {
 public:
  static MSWorkSpaceManager& GetManager();
  WString GetActiveWorkSpaceName() const;
  WString GetActiveWorkSetName() const;

 private:
  MSWorkSpaceManager() = default;
};
