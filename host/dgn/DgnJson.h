// DgnJson: a design file as JSON (dgnhost dump / import) and back, exactly.
//
// dump writes every model, table and property; elements are written field by field (header,
// display header, decoded body, linkages). An element whose decoded form would not give back its
// exact bytes (malformed counts, non-finite numbers, bytes beyond its known fields) is written as
// "raw" hex instead, so dump followed by import always reproduces the file byte for byte.
// Import accepts hand-written JSON too: missing header fields take defaults (graphic flag and 3-D
// bit from the type and model, default level, a new element id, the range computed), and a
// model's element list need not start with its control element.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/dgn/DgnFile.h"

namespace dgnJson {

nlohmann::ordered_json dump(DgnFile const& file);
// A new file named fileName from the JSON; null with *status and *message on failure.
std::unique_ptr<DgnFile> import(nlohmann::json const& doc, WCharCP fileName, int* status, std::string* message);

nlohmann::ordered_json elementToJson(MSElementCP el, UInt32 filePos);
// Builds an element; is3d is the model's dimension (for defaults). DGN_SUCCESS or an error with
// *why describing it.
int elementFromJson(nlohmann::json const& j, bool is3d, MSElementP out, std::string* why);

}  // namespace dgnJson
