// Test-only: the dialog toolkit's compiled resource file as the dialog manager's definition
// provider, until the application connects the provider to its open resource files.
#pragma once

#include <string>

#include "host/dialogmgr/DialogMgr.h"
#include "host/resource/ResourceFile.h"
#include "platform/rt_convert.h"

namespace qvtest {

class DialogResources {
 public:
  explicit DialogResources(const char* path) {
    mdlResource_openFile(&file_, rt::fromUtf8(path).c_str(), 0);
    dialogMgr_setDefinitionProvider(&DialogResources::provide, this);
  }
  ~DialogResources() {
    dialogMgr_setDefinitionProvider(nullptr, nullptr);
    if (file_) mdlResource_closeFile(file_);
  }
  bool ok() const { return file_ != nullptr; }

 private:
  static Utf8CP provide(int dialogId, void* self) {
    auto* me = static_cast<DialogResources*>(self);
    void* resource = mdlResource_load(me->file_, RTYPE_Dialog, dialogId);
    if (!resource) return nullptr;
    me->json_.assign(static_cast<const char*>(resource), mdlResource_size(resource));
    mdlResource_free(resource);
    return reinterpret_cast<Utf8CP>(me->json_.c_str());
  }
  RscFileHandle file_ = nullptr;
  std::string json_;
};

}  // namespace qvtest
