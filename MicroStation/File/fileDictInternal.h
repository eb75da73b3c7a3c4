// fileDictInternal: what the dictionary writer, reader and cache share inside the module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/text/HostTypes.h"

namespace fileDict {

struct Header {
  std::string firstLine;               // with its line feed
  bool hasMagic = false;
  int format = 0;
  int recordSize = 0;                  // A
  int count = 0;                       // N
  std::vector<std::string> textLines;  // header lines 2 to the line before the checksum, as read
  int32_t checksum = 0;
  std::string version, zurezu, codePage, decimal;
};

bool zurezuIsTrue(const std::string& text);
int writeFileReplacing(WCharCP path, const std::string& bytes);
bool readWholeFile(WCharCP path, std::string& data);
bool readLine(const std::string& data, size_t& pos, std::string& line);
std::string stripLineFeed(std::string text);
int parseHeader(const std::string& data, size_t& pos, Header& header);
std::u16string decode(const std::string& bytes, const std::string& codePage);

}  // namespace fileDict
