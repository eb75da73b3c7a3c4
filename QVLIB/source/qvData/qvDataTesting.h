// Test support: blobs of the application-data store as byte vectors.
#pragma once

#include <cstdint>
#include <vector>

#include "host/text/HostAlloc.h"
#include "qvData/qvData.h"

namespace qvDataTesting {

// The blob of the id in the model (null: the active model); empty when it has none.
inline std::vector<uint8_t> blobOf(int dataId, DgnModelRefP modelRef = nullptr) {
  size_t length = 0;
  unsigned char* blob = qvData_ConstructRawDataFromFile(&length, dataId, modelRef);
  std::vector<uint8_t> out(blob, blob + (blob ? length : 0));
  dlmSystem_mdlFree(blob);
  return out;
}

}  // namespace qvDataTesting
