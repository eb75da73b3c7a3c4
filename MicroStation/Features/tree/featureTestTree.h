// Test support: feature trees from a compact text and back.
//
// One record a line, two blanks of indentation per level; lines at the left margin are table
// roots. A name ending in "/" is a group (a lone "/" an unnamed one), "-" a separator; "name:T" gives feature type T (default
// Linear), "name*" marks the record selected (0x80), "name!" flagged (0x20). Example:
//   T
//     G/
//       a
//     -
//     b:3
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/text/HostAlloc.h"

namespace featureTest {

inline QVLIB_SYMBOLOGYFEATURE* newRecord() {
  return static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE)));
}

inline void setName(QVLIB_SYMBOLOGYFEATURE* r, std::string const& name) {
  std::strncpy(r->options.name, name.c_str(), sizeof r->options.name - 1);
}

// Builds the tree, links it and numbers it; the head of the root chain.
inline QVLIB_SYMBOLOGYFEATURE* build(char const* text) {
  std::istringstream in(text);
  std::string line;
  std::vector<QVLIB_SYMBOLOGYFEATURE*> last;  // last record per depth
  QVLIB_SYMBOLOGYFEATURE* head = nullptr;
  while (std::getline(in, line)) {
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    size_t depth = indent / 2;
    std::string name = line.substr(indent);
    auto* r = newRecord();
    r->options.featureType = FEATURE_TYPE_Linear;
    bool group = false;
    for (;;) {
      if (!name.empty() && name.back() == '*') r->flags |= FEATURE_FLAG_Selected, name.pop_back();
      else if (!name.empty() && name.back() == '!') r->flags |= FEATURE_FLAG_Flagged, name.pop_back();
      else if (depth > 0 && name.size() > 0 && name.back() == '/') group = true, name.pop_back();
      else break;
    }
    if (depth == 0) {
      r->flags |= FEATURE_FLAG_TableRoot;
    } else if (name == "-") {
      r->options.featureType = FEATURE_TYPE_Separator;
      name.clear();
    } else if (group) {
      r->flags |= FEATURE_FLAG_Group;
    } else if (size_t colon = name.rfind(':'); colon != std::string::npos) {
      r->options.featureType = std::stoi(name.substr(colon + 1));
      name.resize(colon);
    }
    setName(r, name);
    last.resize(depth + 1);
    if (QVLIB_SYMBOLOGYFEATURE* prev = last[depth]) {
      prev->next = r;
      r->prev = prev;
      r->parent = prev->parent;
    } else if (depth > 0) {
      EXPECT_NE(last[depth - 1], nullptr) << line;
      r->parent = last[depth - 1];
      r->parent->firstChild = r;
    } else {
      head = r;
    }
    last[depth] = r;
    last.resize(depth + 1);
  }
  featureTable_addListIds(head);
  return head;
}

// The tree back as text: "name" per line with the indentation, groups with "/", separators "-";
// with ids, " #id^parentId" after each.
inline void describe(std::ostringstream& out, QVLIB_SYMBOLOGYFEATURE const* r, int depth, bool ids) {
  for (; r; r = r->next) {
    out << std::string(size_t(depth) * 2, ' ');
    if (r->options.featureType == FEATURE_TYPE_Separator && depth > 0) out << "-";
    else out << r->options.name << (depth > 0 && (r->flags & FEATURE_FLAG_Group) ? "/" : "");
    if (ids) out << " #" << r->id << "^" << r->parentId;
    out << "\n";
    // Links must agree both ways.
    if (r->next) {
      EXPECT_EQ(r->next->prev, r) << r->options.name;
    }
    if (r->next) {
      EXPECT_EQ(r->next->parent, r->parent) << r->options.name;
    }
    if (r->firstChild) {
      EXPECT_EQ(r->firstChild->prev, nullptr);
      EXPECT_EQ(r->firstChild->parent, r);
    }
    describe(out, r->firstChild, depth + 1, ids);
  }
}

inline std::string text(QVLIB_SYMBOLOGYFEATURE const* head, bool ids = false) {
  std::ostringstream out;
  describe(out, head, 0, ids);
  return out.str();
}

// The first record named so in tree order.
inline QVLIB_SYMBOLOGYFEATURE* find(QVLIB_SYMBOLOGYFEATURE* head, char const* name) {
  struct Arg {
    char const* name;
  } arg{name};
  return featureTable_modifyFeatureList(
      head, [](QVLIB_SYMBOLOGYFEATURE* r, void* a) { return std::strcmp(r->options.name, static_cast<Arg*>(a)->name) == 0 ? 1 : 0; },
      &arg);
}

// Frees the tree at the end of a test.
struct Tree {
  QVLIB_SYMBOLOGYFEATURE* head;
  explicit Tree(char const* t) : head(build(t)) {}
  ~Tree() { featureTable_destroyList(&head); }
  QVLIB_SYMBOLOGYFEATURE* operator[](char const* name) { return find(head, name); }
  std::string str(bool ids = false) const { return text(head, ids); }
};

}  // namespace featureTest
