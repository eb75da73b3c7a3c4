// Test-only: the dialog toolkit's compiled resource file, open while the object lives, so the
// dialog manager finds the toolkit's dialogs in it as it does in the application's files.
#pragma once

#include "host/resource/ResourceFile.h"
#include "platform/rt_convert.h"

namespace qvtest {

class DialogResources {
 public:
  explicit DialogResources(const char* path) { mdlResource_openFile(&file_, rt::fromUtf8(path).c_str(), RSC_READONLY); }
  ~DialogResources() {
    if (file_) mdlResource_closeFile(file_);
  }
  DialogResources(const DialogResources&) = delete;
  DialogResources& operator=(const DialogResources&) = delete;
  bool ok() const { return file_ != nullptr; }

 private:
  RscFileHandle file_ = nullptr;
};

}  // namespace qvtest
