// Suggested features: the review list of the suggestion table and the decisions applied to the
// loaded tree (see toolsSuggest.h).
#include "MicroStation/Tools/toolsSuggest.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsText.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/Tools/toolsDialogItems.h"
#include "MicroStation/Tools/toolsMessages.h"
#include "MicroStation/Tools/toolsSuggestDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"

namespace {

namespace T = toolsSuggestTexts;
using qv::kError;

// Holds the single copy of the callbacks handed over by toolsSuggest_setStore. It starts with all
// of them null, so each use tests its callback before calling it.
ToolsSuggestStore& store() {
  static ToolsSuggestStore s{};
  return s;
}

using toolsText::copyCut;
using toolsText::wide;

bool isRoot(QVLIB_SYMBOLOGYFEATURE const* r) { return r && !r->parent; }

// Both conditions are needed: a group deeper in some other table may carry the same name and must
// not count as the suggestion table.
bool isSuggestionRoot(QVLIB_SYMBOLOGYFEATURE const* r) {
  return isRoot(r) && wide(r->options.name) == T::kTableName;
}

// "login (Full Name)": the login and the full name.
void splitDisplayName(std::string const& display, std::string& login, std::string& fullName) {
  const size_t open = display.find(" (");
  // Without " (" or a closing bracket at the end the whole text is taken as the login and the full
  // name stays empty.
  if (open == std::string::npos || display.empty() || display.back() != ')') {
    login = display;
    fullName.clear();
    return;
  }
  login = display.substr(0, open);
  // The 3 stands for the two characters of " (" and the closing bracket. For "ab (Cd Ef)", 10
  // characters with the opening at 2, this takes 5 characters from position 4: "Cd Ef".
  fullName = display.substr(open + 2, display.size() - open - 3);
}

// Compares without regard to case, byte by byte. The casts matter because tolower is undefined for
// negative values, which a plain char above 127 can be.
bool sameLogin(std::string const& a, std::string const& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}


// Returns the part before the first dot: "Table.Group" gives "Table". Without a dot the whole text
// is the table, and ".Group" or an empty text gives an empty name.
std::string tableOf(const char* destination) {
  std::string d = destination;
  return d.substr(0, d.find('.'));
}

// List members are numbered from 1. The name must match exactly, including case, and without a
// list the answer is false.
bool tableListed(std::string const& table) {
  QVLIB_LINKEDLISTNODE* list = featureModel_getSettings()->loadedTables;
  for (int i = 1; list && i <= qvList_getSize(list); ++i)
    if (auto* e = static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(list, i)); e && table == e->name) return true;
  return false;
}

// Does nothing while there is no list of loaded tables. Call it before a record is destroyed,
// since it needs the record to find the table concerned.
void setModified(QVLIB_SYMBOLOGYFEATURE* record) {
  if (QVLIB_LINKEDLISTNODE* list = featureModel_getSettings()->loadedTables)
    featureTable_setModifiedByFeature(list, record, true);
}

// OK / Cancel with the continuation question; true for OK.
bool askToContinue(std::u16string const& warning, bool withQuestion = true) {
  const std::u16string text = withQuestion ? warning + T::kContinue : warning;
  return mdlDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, text.c_str(), MessageBoxIconType_Warning) ==
         ACTIONBUTTON_OK;
}

std::u16string format(const char16_t* pattern, std::u16string const& value) {
  WString out;
  out.Sprintf(pattern, value.c_str());
  return out.str();
}

void tellSuggester(SuggestionEntry const* entry, std::string const& text) {
  UserMessage m{};
  copyCut(m.to, entry->login, sizeof m.to);
  copyCut(m.message, text, sizeof m.message);
  toolsMessages_sendMessage(&m, true);
}

std::string formatted(const char* pattern, const char* a, const char* b, const char* c = "") {
  // The first call only measures. For a length of 5 the string gets 5 characters and the second
  // call may write 6, the last being the terminator the string already keeps. A failed measurement
  // gives an empty string. Patterns with two placeholders simply ignore the third argument.
  const int n = std::snprintf(nullptr, 0, pattern, a, b, c);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, pattern, a, b, c);
  return out;
}

// The suggestion and the groups it leaves empty (up to its user group) go.
void removeSuggestion(QVLIB_SYMBOLOGYFEATURE** tree, QVLIB_SYMBOLOGYFEATURE* feature) {
  // Climbs while the node is an only child and its parent is not the table root, at most three
  // levels: from the feature to destination, design and user group. If the design group holds a
  // second destination, the climb stops at this destination and the design stays. The caller's
  // feature pointer is invalid afterwards.
  QVLIB_SYMBOLOGYFEATURE* reached = feature;
  for (int i = 0; i < 3 && !reached->next && !reached->prev && reached->parent && !isRoot(reached->parent); ++i)
    reached = reached->parent;
  featureTable_destroyChain(tree, reached);
}

// Walks depth first in tree order and appends to the vector without clearing it. Groups are
// entered but not listed, and separators are skipped, so a table of empty groups yields nothing.
void collect(QVLIB_SYMBOLOGYFEATURE* first, std::vector<QVLIB_SYMBOLOGYFEATURE*>& out) {
  for (QVLIB_SYMBOLOGYFEATURE* r = first; r; r = r->next) {
    if (feature_isGroup(r)) collect(r->firstChild, out);
    else if (r->options.featureType != FEATURE_TYPE_Separator) out.push_back(r);
  }
}

// One review row per entry of the list, added to the model; stops at the first that fails.
void addRows(ListModelP model, QVLIB_LINKEDLISTNODE* list) {
  for (int i = 1; i <= qvList_getSize(list); ++i) {
    ListRowP row = mdlListRow_create(model);
    auto* entry = static_cast<SuggestionEntry*>(qvList_getMemberByIndex(list, i));
    if (!row) break;
    if (!entry || toolsSuggestFeature_setListModelRow(row, entry) != 0 || mdlListModel_addRow(model, row) != 0) {
      // A row the model has not taken still belongs to this function and must be destroyed here;
      // rows added earlier stay with the model.
      mdlListRow_destroy(row);
      break;
    }
  }
}

}  // namespace

std::string toolsSuggest::symbologyText(QVLIB_SYMBOLOGYFEATURE const* feature, char16_t const* separator) {
  WCharP text = nullptr;
  if (!feature ||
      featureText_getFullDescription(&text, &feature->options, separator, 0, false, false, 0, false, false, false) != 0 ||
      !text)
    return {};
  // The copy is made before the library's string is freed on the next line.
  std::string out = rt::toLocale(text);
  qvStringDynamic_free(&text);
  const std::string sep = rt::toLocale(separator);
  if (out.size() > TOOLSSUGGEST_SymbologyTextMax) {
    // Finds the last separator starting at or before the limit, so that the cut falls between two
    // parts. With a limit of 10 and separators at 4 and 12, the first 4 bytes would remain.
    // Without a usable separator the text is cut at the limit itself. Lengths count locale bytes,
    // not characters.
    const size_t cut = sep.empty() ? std::string::npos : out.rfind(sep, TOOLSSUGGEST_SymbologyTextMax);
    out.resize(cut == std::string::npos ? size_t(TOOLSSUGGEST_SymbologyTextMax) : cut);
  }
  return out;
}

extern "C" {

QV_EXPORT void toolsSuggest_setStore(ToolsSuggestStore const* s) {
  handOver_record(__func__);
  // The structure is copied, so the caller's own need not outlive the call. Null takes all
  // callbacks away again.
  store() = s ? *s : ToolsSuggestStore{};
}

QV_EXPORT bool toolsSuggestFeature_isInSuggestedList(QVLIB_SYMBOLOGYFEATURE const* feature) {
  if (!feature) return false;
  QVLIB_SYMBOLOGYFEATURE const* top = feature;
  while (top->parent) top = top->parent;
  return isSuggestionRoot(top);
}

QV_EXPORT int toolsSuggestFeature_addToList(SuggestionEntry* entry, QVLIB_SYMBOLOGYFEATURE* feature) {
  if (!entry || !feature || feature_isGroup(feature)) return kError;
  return rt::guarded<int>(kError, [&] {
    *entry = SuggestionEntry{};
    copyCut(entry->name, feature->options.name, sizeof entry->name);
    copyCut(entry->description, feature->options.description, sizeof entry->description);
    // A suggestion lies under its table as user, design file, destination group, feature, so the
    // three are read by climbing from the feature. The root tests below keep the table's own name
    // out of the fields. For a feature whose group sits directly under the root, the destination
    // is filled, but design and user get the "unknown" texts.
    QVLIB_SYMBOLOGYFEATURE* destination = feature->parent;
    QVLIB_SYMBOLOGYFEATURE* design = destination ? destination->parent : nullptr;
    QVLIB_SYMBOLOGYFEATURE* user = design ? design->parent : nullptr;
    if (destination && !isRoot(destination)) copyCut(entry->destination, destination->options.name, 256);
    copyCut(entry->designFile, design && !isRoot(design) ? design->options.name : T::kUnknownDesign, 256);
    std::string login, fullName;
    if (user && !isRoot(user)) splitDisplayName(user->options.name, login, fullName);
    copyCut(entry->login, login.empty() ? T::kUnknownLogin : login, 256);
    copyCut(entry->fullName, fullName.empty() ? T::kUnknownUser : fullName, 256);
    copyCut(entry->symbologyText, toolsSuggest::symbologyText(feature, u"\n"), sizeof entry->symbologyText);
    // This points into the tree and owns nothing. It must be cleared when the suggestion is
    // removed, as toolsSuggestFeature_applyDecision does.
    entry->feature = feature;
    entry->decision = SUGGESTION_Undecided;
    return 0;
  });
}

QV_EXPORT int toolsSuggestFeature_importTableToLinkedList(QVLIB_LINKEDLISTNODE** listOut,
                                                          QVLIB_SYMBOLOGYFEATURE* table) {
  if (!listOut || !table) return kError;
  return rt::guarded<int>(kError, [&] {
    std::vector<QVLIB_SYMBOLOGYFEATURE*> features;
    collect(table->firstChild, features);
    // A table without suggestions counts as an error, and the caller's list pointer is then left
    // untouched. After a later failure it may already refer to a partly filled list.
    if (features.empty()) return kError;
    *listOut = qvList_create(sizeof(SuggestionEntry), 0, 0, 0);
    if (!*listOut) return kError;
    for (QVLIB_SYMBOLOGYFEATURE* f : features) {
      SuggestionEntry entry{};
      if (toolsSuggestFeature_addToList(&entry, f) != 0 || qvList_insertAfterMemberIndex(*listOut, -1, 1, &entry) != 0)
        return kError;
    }
    return 0;
  });
}

// Works in two steps: the loop only flags the user groups of other logins, and one call then
// deletes what is flagged. Deleting inside the loop would destroy the node whose next pointer is
// still needed. The result is that of the deletion, or 0 for null arguments.
QV_EXPORT int toolsSuggestFeature_markOtherUsers(QVLIB_SYMBOLOGYFEATURE* table, const char* login) {
  if (!table || !login) return 0;
  for (QVLIB_SYMBOLOGYFEATURE* user = table->firstChild; user; user = user->next) {
    std::string owner, fullName;
    splitDisplayName(user->options.name, owner, fullName);
    if (!sameLogin(owner, login)) user->flags |= FEATURE_FLAG_Flagged;
  }
  return featureList_deleteAndClearByFlag(table, FEATURE_FLAG_Flagged);
}

QV_EXPORT int toolsSuggestFeature_setListModelRow(ListRowP row, SuggestionEntry const* entry) {
  if (!row || !entry) return kError;
  const bool accept = entry->decision == SUGGESTION_Accept, reject = entry->decision == SUGGESTION_Reject;
  // An undecided entry shows an empty text with the undecided icon; the icon set at the end must
  // follow the same three cases.
  const char16_t* decision = accept ? T::kAccept : reject ? T::kReject : u"";
  const std::u16string cells[4] = {decision, wide(tableOf(entry->destination).c_str()), wide(entry->name),
                                   wide(entry->fullName)};
  // The row needs at least four cells, in the order decision, destination table, name, full name.
  // Models for these rows are therefore created with four columns.
  for (int c = 0; c < 4; ++c) {
    ListCellP cell = mdlListRow_getCellAtIndex(row, c);
    if (!cell) return kError;
    mdlListCell_setStringValue(cell, cells[c].c_str(), false);
    mdlListCell_setDisplayText(cell, cells[c].c_str());
  }
  mdlListCell_setIcon(mdlListRow_getCellAtIndex(row, 0),
                      accept ? TOOLSSUGGEST_IconAccept : reject ? TOOLSSUGGEST_IconReject : TOOLSSUGGEST_IconUndecided,
                      0, nullptr);
  return 0;
}

// Without a find callback the answer is false, which also keeps the callers from trying to load
// the table.
QV_EXPORT bool toolsSuggestFeature_findFeatureTable(void) {
  return store().findTable && store().findTable(T::kTableName);
}

QV_EXPORT int toolsSuggestFeature_importTableToListModel(ListModelP listModel, QVLIB_SYMBOLOGYFEATURE** tree,
                                                         QVLIB_LINKEDLISTNODE** listOut) {
  if (!tree || !listOut) return kError;
  return rt::guarded<int>(kError, [&] {
    // A table already in the tree wins over the stored one, so changes made in memory are not
    // replaced by a fresh load.
    QVLIB_SYMBOLOGYFEATURE* table = featureTable_findByTableName(*tree, T::kTableName, false);
    if (!table && store().loadTable && toolsSuggestFeature_findFeatureTable()) table = store().loadTable(tree, T::kTableName);
    if (!table || toolsSuggestFeature_importTableToLinkedList(listOut, table) != 0) return kError;
    // The model is optional: with null only the linked list is filled.
    if (listModel) addRows(listModel, *listOut);
    return 0;
  });
}

QV_EXPORT int toolsSuggestFeature_rebuildListModelFromLinkedList(MSDialogP dialog, QVLIB_LINKEDLISTNODE* list) {
  RawItemHdr* raw = dialog ? toolsDialogItems::listBox(dialog, TOOLSSUGGEST_ListBoxId) : nullptr;
  if (!raw || !list) return kError;
  return rt::guarded<int>(kError, [&] {
    // Selection and scroll position are read before the new model goes in, because they belong to
    // the old contents, and are restored once the rows have been replaced.
    const int selected = toolsDialogItems::selectedRow(raw);
    // Starting at -1 means that a range which is not filled in leaves the scroll position alone.
    int top = -1;
    mdlDialog_listBoxGetDisplayRange(&top, nullptr, raw);
    ListModelP model = mdlListModel_create(4);
    if (!model) return kError;
    addRows(model, list);
    // The list box takes the model over here, so it is not destroyed in this function.
    dialogMgr_listBoxAdoptListModelP(raw, model, 4);
    mdlDialog_listBoxNRowsChanged(raw);
    if (top > 0) mdlDialog_listBoxSetTopRow(raw, top);
    toolsDialogItems::selectRow(raw, selected);
    return 0;
  });
}

// Clears both places that know the table: its entry in the list of loaded tables and its branch in
// the tree. The entry is removed even when the tree has no such table, although the result is then
// an error.
QV_EXPORT int toolsSuggestFeature_unload(QVLIB_SYMBOLOGYFEATURE** tree) {
  if (!tree) return kError;
  QVLIB_SYMBOLOGYFEATURE* table = featureTable_findByTableName(*tree, T::kTableName, false);
  QVLIB_LINKEDLISTNODE* list = featureModel_getSettings()->loadedTables;
  const std::string name = rt::toLocale(T::kTableName);
  for (int i = 1; list && i <= qvList_getSize(list); ++i)
    if (auto* e = static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(list, i)); e && name == e->name) {
      qvList_deleteMemberByIndex(list, 1, i);
      // Deleting shifts the later members, so the loop ends here rather than going on with stale
      // numbers.
      break;
    }
  if (!table) return kError;
  featureTable_destroyChain(tree, table);
  return 0;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* toolsSuggestFeature_reloadIfRequired(QVLIB_SYMBOLOGYFEATURE** tree, bool ownOnly) {
  if (!tree) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    // The result is ignored on purpose: a table that was not loaded is no obstacle to loading it
    // now.
    toolsSuggestFeature_unload(tree);
    if (!store().loadTable || !toolsSuggestFeature_findFeatureTable()) return nullptr;
    QVLIB_SYMBOLOGYFEATURE* table = store().loadTable(tree, T::kTableName);
    if (!table) return nullptr;
    if (ownOnly) toolsSuggestFeature_markOtherUsers(table, gSettings.login.User);
    table->flags |= TOOLSSUGGEST_RootFlag;
    // An empty table is unlinked but still returned, so the caller then holds the only pointer to
    // it. At the head of the tree it stays linked, because the tree pointer itself refers to it.
    if (!table->firstChild && *tree != table) {
      // Left without suggestions: handed back unlinked.
      feature_detachFeature(table);
    }
    return table;
  });
}

// Tries three sources in order: the table in the tree, the stored one, and a new empty one. Only
// the new one is linked here, either as the head of an empty tree or after the last root, with
// both sibling pointers set.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* toolsSuggestFeature_getOrCreateSuggestionTable(QVLIB_SYMBOLOGYFEATURE** tree) {
  if (!tree) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    QVLIB_SYMBOLOGYFEATURE* table = featureTable_findByTableName(*tree, T::kTableName, false);
    if (!table && store().loadTable && toolsSuggestFeature_findFeatureTable())
      table = store().loadTable(tree, T::kTableName);  // appended by the store
    if (!table) {
      table = featureTable_createList(T::kTableName);
      if (!table) return nullptr;
      if (!*tree) {
        *tree = table;
      } else {
        QVLIB_SYMBOLOGYFEATURE* last = *tree;
        while (last->next) last = last->next;
        last->next = table;
        table->prev = last;
      }
    }
    // Set on all three paths, so a table that was already in the tree gets the flag as well.
    table->flags |= TOOLSSUGGEST_RootFlag;
    return table;
  });
}

// Loading is only an attempt and the result is 0 whatever happens, so callers must look the table
// up themselves. A destination "Table.Group" loads "Table" unless the tree already has it.
QV_EXPORT int toolsSuggestFeature_loadTableForLinkedListNode(SuggestionEntry const* entry,
                                                             QVLIB_SYMBOLOGYFEATURE** tree) {
  if (!entry || !entry->feature || !tree || !store().loadTable) return 0;
  const std::u16string table = wide(tableOf(entry->destination).c_str());
  if (!table.empty() && !featureTable_findByTableName(*tree, table.c_str(), false))
    store().loadTable(tree, table.c_str());
  return 0;
}

QV_EXPORT int toolsSuggest_exportAll(void) { return store().exportAll ? store().exportAll() : kError; }

QV_EXPORT int toolsSuggestFeature_exportSuggestions(QVLIB_SYMBOLOGYFEATURE* tree) {
  return store().exportSuggestions && tree ? store().exportSuggestions(tree) : kError;
}

// Being in the loaded-tables list or in the tree is enough. Only the table part is checked here; a
// missing group is dealt with when the decision is applied.
QV_EXPORT int toolsSuggestFeature_checkDestination(SuggestionEntry const* entry, QVLIB_SYMBOLOGYFEATURE* tree) {
  if (!entry) return kError;
  const std::string table = tableOf(entry->destination);
  std::u16string warning;
  if (table.empty()) warning = T::kNoDestination;
  else if (!tableListed(table) && !featureTable_findByTableName(tree, wide(table.c_str()).c_str(), false))
    warning = format(T::kTableMissing, wide(table.c_str()));
  if (warning.empty()) return 0;
  warning += u"\n\n";
  warning += T::kSetLocation;
  mdlDialog_openMessageBox(DIALOGID_MsgBoxWarning, warning.c_str(), MessageBoxIconType_Warning);
  return kError;
}

// The result tells toolsSuggestFeature_applyDecisions whether to go on with the next entry, not
// whether this one was applied. False comes only from a Cancel, or from null arguments.
QV_EXPORT bool toolsSuggestFeature_applyDecision(SuggestionEntry* entry, QVLIB_SYMBOLOGYFEATURE** tree) {
  if (!entry || !tree) return false;
  if (!entry->feature) {
    entry->decision = SUGGESTION_Undecided;
    return askToContinue(format(T::kFeatureMissing, wide(entry->name)));
  }
  if (entry->decision == SUGGESTION_Undecided) return true;
  if (entry->decision == SUGGESTION_Accept) {
    const std::u16string table = wide(tableOf(entry->destination).c_str());
    QVLIB_SYMBOLOGYFEATURE* root = featureTable_findByTableName(*tree, table.c_str(), false);
    if (!root && store().loadTable && !table.empty()) root = store().loadTable(tree, table.c_str());
    if (!root) {
      // OK skips this entry, leaving its suggestion and decision as they are, and goes on; Cancel
      // resets the decision and stops the run.
      if (askToContinue(format(T::kTableMissing, table))) return true;
      entry->decision = SUGGESTION_Undecided;
      return false;
    }
    const std::u16string path = wide(entry->destination);
    QVLIB_SYMBOLOGYFEATURE* destination = feature_getByFullName(root, path.c_str(), true, false);
    // The path has to lead to a group inside the table just found. A feature of that name, or a
    // match under another root, is treated as a missing group.
    if (!destination || !feature_isGroup(destination) || feature_getTopParent(destination) != root) {
      // Here the buttons mean something else than for a missing table: OK puts the feature
      // directly under the table root, while Cancel only leaves this entry undecided and the run
      // continues.
      if (!askToContinue(format(T::kGroupMissing, path), false)) {
        entry->decision = SUGGESTION_Undecided;
        return true;
      }
      destination = root;
    }
    // Works on a copy, so the name and description held in the entry go to the new feature while
    // the suggestion stays unchanged if adding it fails.
    QVLIB_SYMBOLOGYDIALOG options = entry->feature->options;
    copyCut(options.name, entry->name, sizeof options.name);
    copyCut(options.description, entry->description, sizeof options.description);
    if (!feature_addNewUnderFeature(*tree, &options, destination, 0)) return true;
    setModified(destination);
    entry->decision = SUGGESTION_Reject;
    tellSuggester(entry, formatted(T::kApproved, entry->name, entry->designFile, entry->destination));
    // The suggestion's table must be marked while the record still exists; the next call destroys
    // it.
    setModified(entry->feature);
    removeSuggestion(tree, entry->feature);
    // The list entry outlives the record, so the pointer is cleared. Applying the entry again then
    // takes the missing-feature branch at the top instead of using freed memory.
    entry->feature = nullptr;
    return true;
  }
  // What is left is the rejection. As above, marking comes before removal, and the message needs
  // only texts stored in the entry.
  setModified(entry->feature);
  removeSuggestion(tree, entry->feature);
  entry->feature = nullptr;
  tellSuggester(entry, formatted(T::kRejected, entry->name, entry->designFile));
  return true;
}

QV_EXPORT int toolsSuggestFeature_applyDecisions(QVLIB_LINKEDLISTNODE* list, QVLIB_SYMBOLOGYFEATURE** tree) {
  if (!list || !tree) return kError;
  return rt::guarded<int>(kError, [&] {
    // The count can be taken once, because applying a decision changes entries and the tree but
    // not the length of the list.
    const int n = qvList_getSize(list);
    for (int i = 1; i <= n; ++i) {
      auto* entry = static_cast<SuggestionEntry*>(qvList_getMemberByIndex(list, i));
      // Stops at the first entry that answers false. Decisions applied before it stay applied, and
      // the clean-up of the suggestion table below is skipped.
      if (entry && !toolsSuggestFeature_applyDecision(entry, tree)) return kError;
    }
    QVLIB_SYMBOLOGYFEATURE* table = featureTable_findByTableName(*tree, T::kTableName, false);
    if (table) {
      std::vector<QVLIB_SYMBOLOGYFEATURE*> left;
      collect(table->firstChild, left);
      // Groups and separators alone do not keep the table. It goes from the tree first and then,
      // if the callback was handed over, from the store too.
      if (left.empty()) {
        featureTable_destroyChain(tree, table);
        if (store().deleteTable) store().deleteTable(T::kTableName);
      }
    }
    return 0;
  });
}

}  // extern "C"
