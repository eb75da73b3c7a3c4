// symbMessages: the table of the symbology engine's exact texts (see the header).
#include "MicroStation/Features/symbMessages.h"

namespace {

// Holds the texts by position and hands them out by id through a bounds-checked lookup. Entries
// must stand in the order of SymbTextId, since nothing else ties a text to its id:
// SYMBTEXT_ColourBackground has value 5 and so finds the sixth entry, "BG". Inserting or moving an
// entry without the same change in the enum shifts the texts after it. Callers use many entries as
// format strings, so the kind and order of their placeholders must agree with the arguments
// passed.
constexpr WCharCP kTexts[SYMBTEXT_COUNT] = {
    u"Level Ranges",
    u"WARNING: The levels names in this range (%d characters) exceeds the maximum allowed size (%d "
    u"characters). To get around this limitation, Quorvex can store level numbers instead of the level "
    u"names.\n\nNote that this may cause problems if all users do not use the same DGNLIB files, as it is "
    u"possible for the user to create a level with the correct name but a different level number.\n\nIf you "
    u"want to avoid using level numbers and instead use level names, you may wish to use a wildcard in the "
    u"level name. For example, 'CIVIL-EXIST-B*' would match all levels that begin with 'CIVIL-EXIST-' such as "
    u"'CIVIL-EXIST-BRIDGES' and 'CIVIL-EXIST-BREAKLINES'.\n\nWhich would you prefer to define your level range "
    u"with?",
    u"Use Level Numbers",
    u"Use Level Names",
    u"WARNING: The number of characters in this range (%d) exceeds the maximum allowed size (%d). The range "
    u"has therefore been truncated.\n\nTo get around this limitation you may need to create additional "
    u"features and split the ranges between them, or consider using wildcards for the level names.",
    u"BG",
    u"Attribute (length %d vs %d)",
    u"Attribute (equals '%s')",
    u"Attribute (contains '%s')",
    u"Attribute (starts with '%s')",
    u"Attribute (ends with '%s')",
    u"[etc]",
    u"tag value missing (%s.%s)",
    u"tag type (%s.%s : %s)",
    u"tag value (%s.%s)",
    u"tag display (%s.%s : %s)",
    u"On",
    u"Off",
    u"Don't Check",
    u"Character",
    u"Integer",
    u"Real",
    u"<ALL>",
    u"<NONE>",
    u"Item Type missing: '%hs'",
    u"Item Type '%hs' Value: %hs",
    u"Unsupported element (type %d)",
    u"level (%s)",
    u"%s (%s)",
    u"colour",
    u"weight",
    u"style",
    u"text colour (%s)",
    u"text weight (%s)",
    u"linestyle scale (%.*f)",
    u"Not in design/model '%s'",
    u"class (%s)",
    u"Element over maximum size (%.0lf / %.0lf kB)",
    u"Element over maximum size (%.0lf / %.0lf components)",
    u"Gfx Group (%d)",
    u"No Attribute Set",
    u"Attribute (%d)",
    u"attached tag sets (%d)",
    u"tag set (%s)",
    u"required tag missing (%s.%s)",
    u"X angle (%.1f°)",
    u"Y angle (%.1f°)",
    u"Z angle (%.1f°)",
    u"Cell is not shared",
    u"Cell is shared",
    u"not closed element",
    u"fill type (%s)",
    u"filled",
    u"none",
    u"fill colour (%s)",
    u"Cell missing 3D Object attributes",
};

}  // namespace

// Both ends are checked before indexing: -1 and SYMBTEXT_COUNT itself give the empty text instead
// of reading outside the table. The texts are string literals that live as long as the program, so
// a caller may keep the pointer and must not free it.
WCharCP symbText(int id) { return id >= 0 && id < SYMBTEXT_COUNT ? kTexts[id] : u""; }
