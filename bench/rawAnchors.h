// The anchors of the file benchmarks: the raw read of a file's bytes into one malloc'd block,
// and the synced write of as many bytes, renamed into place over the copy the last write left
// (as a save replaces a file).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace benchAnchors {

// Reads the file whole into a malloc'd block (freed before returning); false when it cannot.
inline bool rawRead(std::string const& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  void* block = std::malloc(size_t(size) + 1);
  bool ok = block && std::fread(block, 1, size_t(size), f) == size_t(size);
  std::fclose(f);
  asm volatile("" : : "g"(block) : "memory");  // the block counts as used
  std::free(block);
  return ok;
}

struct RawSyncedWrite {
  std::vector<char> data;
  std::string temp, target;
  RawSyncedWrite(std::string const& like, std::string const& stem)
      : data(size_t(std::filesystem::file_size(like)), 'x'), temp(stem + ".raw"), target(stem + ".raw-target") {}
  ~RawSyncedWrite() { std::remove(target.c_str()); }
  bool operator()() const {
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0 &&
              fsync(fileno(f)) == 0;
    if (f) ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(temp.c_str(), target.c_str()) == 0;
  }
};

}  // namespace benchAnchors
