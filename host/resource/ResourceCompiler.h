// The resource compiler: resource sources (the small language described in README.md) into the
// resources of a resource file. The qvrsc program runs it at build time (qv_add_resources in
// cmake/QvTargets.cmake); a source that does not compile fails the build with
// "<file>:<line>: error: <why>".
//
// JSON resources (dialogs 'dlog', item lists 'ditm', any other type given by code) are checked
// by the validator registered for their type and stored as canonical JSON text: compact, keys
// sorted, UTF-8, no terminator. The dialog manager registers its validator for 'dlog' and 'ditm'
// with rscCompile::registerValidator (statically, from a file of libdgnhost), replacing the
// built-in ones, which only check the value's kind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/resource/ResourceFormat.h"

namespace rscCompile {

struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;
  // "<file>:<line>: error: <message>"
  DGNHOST_EXPORT std::string text() const;
};

// A JSON resource's check: "" when the value is good (it may also normalise it in place), else
// why not, with pointer set to the JSON pointer of the value at fault ("" for the whole value),
// so the compiler can name that value's line.
using Validator = std::function<std::string(nlohmann::json& value, std::string& pointer)>;

// Registers (or replaces) the validator of a JSON resource type; returns the one it replaces
// (empty when none). An empty validator removes the check.
DGNHOST_EXPORT Validator registerValidator(uint32_t type, Validator validator);
// For static registration: `static rscCompile::ValidatorRegistration reg(RTYPE_Dialog, &check);`
struct DGNHOST_EXPORT ValidatorRegistration {
  ValidatorRegistration(uint32_t type, Validator validator);
};

// How an application's sources are compiled.
struct Options {
  // Item commands in the application's own form: every "command" member of a dialog or item
  // list (push buttons, icon pop-ups, radio buttons, menu and pull-down entries) is a 32-bit
  // number naming the command by the upper half of the host's number, and is stored widened to
  // it (0x03150300 becomes 0x0315030000000000); any other value is an error at its line. Without
  // it a command is the host's 64-bit number as written.
  bool upperCommands = false;
};

// Compiles one source text (fileName names it in diagnostics) into out. false with at least one
// diagnostic when it does not compile; out then holds what compiled before the first error.
DGNHOST_EXPORT bool compileText(std::string const& fileName, std::string_view text, rscFormat::Resources& out,
                                std::vector<Diagnostic>& errors, Options const& options = {});
// Compiles source files in order into one set; a type and id defined twice is an error naming
// both places. false with diagnostics.
DGNHOST_EXPORT bool compileFiles(std::vector<std::string> const& paths, rscFormat::Resources& out,
                                 std::vector<Diagnostic>& errors, Options const& options = {});

}  // namespace rscCompile
