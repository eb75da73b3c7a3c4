// The leak checker of sanitizer builds is told about the font library's caches, which it keeps
// for the life of the process and never frees; everything of ours is still checked. (A weak
// definition: every file of a program may include this.)
#pragma once

extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
