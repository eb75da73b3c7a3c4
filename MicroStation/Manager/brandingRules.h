// brandingRules: the rename rules that rewrite a model's branding (its discipline record) when
// standards, disciplines or feature tables have been renamed, with the log "Branding Renamed.log".
#pragma once

#include <string>
#include <vector>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

namespace brandingRules {

// One rule: the search side and the replacement side, each standard, discipline and table.
struct Rule {
  std::u16string search[3];
  std::u16string replace[3];
};
// The rules of a rules text: members separated by "," or ";" and split at the first ":", each
// side at "." into standard.discipline.table filled from the right (a third "." stays in the
// table); a double quote protects separators and is dropped; blanks around each side are
// trimmed; members without both sides are skipped. Empty for a text that is empty or begins
// with "0" (renaming off).
QV_EXPORT std::vector<Rule> parseRules(std::u16string const& text);

// Whether a branded name may name a folder or a data source: one plain path component (no
// separators, "..", drive letter or control characters).
QV_EXPORT bool isPlainName(std::u16string const& name);

}  // namespace brandingRules

extern "C" {

// Loads the branding of the active model (the first two arguments are not used): with a login,
// the rules first (renameFirst), a database login reconnected when it is not connected, then the
// branded standard made active, the branded discipline loaded or the branded database attached;
// a branded name is used only when it is a plain name (isPlainName). *problem (may be null) is
// cleared first and set when the branded standard, discipline or database could not be used;
// with report the explanation is shown. 0, or the status of a failed load or attach when nothing
// was reported.
[[nodiscard]] int branding_loadFromModel(DgnModelRefP model, int reserved, bool renameFirst, bool report,
                                         bool* problem);

// Applies one rule to the active model's branding (branded standard, discipline or database,
// and table list) under the logged-in standard and discipline; tables are completed from the
// available-table list. 0 when the model was rebranded, else 32768.
[[nodiscard]] int branding_applyRenameRule(WCharCP searchStandard, WCharCP searchDiscipline, WCharCP searchTable,
                                           WCharCP replaceStandard, WCharCP replaceDiscipline, WCharCP replaceTable,
                                           QVLIB_LINKEDLISTNODE* availableTables, WCharCP brandedStandard,
                                           WCharCP brandedDiscipline, WCharCP brandedTables);
// Applies every rule of the rules text to the active model's branding, each against the branding
// as first read. 0 when a rule rebranded the model, else the last rule's status (32768 when
// nothing applied, also without a login with the Brand New File and Modify Branding privileges,
// without rules or without branding).
[[nodiscard]] int branding_renameTables(WCharCP rules, WCharCP currentDiscipline);

}  // extern "C"
