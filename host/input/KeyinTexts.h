// The key-in dispatcher's texts and the host key-ins it knows by itself: one table, so the code
// and the tests name each text once.
#pragma once

namespace keyinText {

// Reports ("%s" is filled in order).
inline constexpr char kUnknown[] = "unknown key-in";
// An unknown key-in whose first word is close to a first word the host knows.
inline constexpr char kUnknownClosest[] = "unknown key-in; the closest first word: %s";
inline constexpr char kNoHandler[] = "no handler for command %s of %s";
// A key-in of a table that stops short of a command: the word that matched nothing after the
// words that did, the words that would match there and the closest of them; or no further word.
inline constexpr char kNoSuchWord[] = "\"%s\" matches no word after \"%s\"; the words there: %s; the closest: %s";
inline constexpr char kWordNeeded[] = "\"%s\" needs one more word: %s";
inline constexpr char kWordSeparator[] = ", ";
// Key-ins listed by help: the words typed that begin none.
inline constexpr char kNoKeyinBegins[] = "no key-in begins with \"%s\"";
inline constexpr char kNoTask[] = "no application named \"%s\" is loaded";
inline constexpr char kRejected[] = "refused by the key-in pre-processing hook";
inline constexpr char kLiteral[] = "text for the active command (recorded)";
inline constexpr char kRecordedOnly[] = "recorded; this host does not carry it out";
inline constexpr char kNoScript[] = "cannot open the key-in script \"%s\"";
inline constexpr char kNoScriptName[] = "a key-in script file name is needed after '@'";
inline constexpr char kScriptDepth[] = "key-in scripts nest deeper than 16 (does a script run itself?)";
inline constexpr char kScriptLine[] = "%s:%s: %s";
inline constexpr char kQueueRunaway[] = "the input queue did not empty after 100000 entries";
inline constexpr char kNoDesignFile[] = "no design file is open";
inline constexpr char kNoFileName[] = "a file name is needed";
inline constexpr char kAttachFailed[] = "the file cannot be attached";
inline constexpr char kNoCellName[] = "a cell name is needed";
inline constexpr char kNoLevel[] = "no level of that name in the active model";
inline constexpr char kBadNumber[] = "a number in the setting's range is needed";
inline constexpr char kBadPoint[] = "a point is x,y or x,y,z in master units";
inline constexpr char kNoCommandForPoint[] = "no command is waiting for a data point";

// The host key-ins carried out or recorded by the host itself. Words are matched without case;
// a word ending in '=' takes the text right after it.
enum class HostAction { Record, ReferenceAttach, ActiveCell, ActiveLevel, ActiveColour, ActiveWeight, ActiveStyle,
                        PlaceLine, PlaceCell, PlaceText, AttachCellLibrary, DataPoint };
struct HostKeyin {
  char const* words;
  HostAction action;
};
inline constexpr HostKeyin kHostKeyins[] = {
    {"DOS", HostAction::Record},               // a DOS command or batch file
    {"VBA RUN", HostAction::Record},           // a VBA macro
    {"REFERENCE ATTACH", HostAction::ReferenceAttach},
    {"AC=", HostAction::ActiveCell},
    {"ACTIVE CELL", HostAction::ActiveCell},
    {"PLACE CELL ICON", HostAction::Record},   // interactive: waits for data points
    // Carried out: the active level and symbology, the line tool and typed data points.
    {"ACTIVE LEVEL", HostAction::ActiveLevel},
    {"ACTIVE COLOR", HostAction::ActiveColour},
    {"ACTIVE WEIGHT", HostAction::ActiveWeight},
    {"ACTIVE STYLE", HostAction::ActiveStyle},
    {"LV=", HostAction::ActiveLevel},
    {"CO=", HostAction::ActiveColour},
    {"WT=", HostAction::ActiveWeight},
    {"LC=", HostAction::ActiveStyle},
    {"PLACE LINE", HostAction::PlaceLine},
    {"PLACE CELL", HostAction::PlaceCell},
    {"PLACE TEXT", HostAction::PlaceText},
    {"RC=", HostAction::AttachCellLibrary},
    {"XY=", HostAction::DataPoint},
    {"ACTIVE ANGLE PT2", HostAction::Record},  // interactive: the angle from two data points
    // Settings and tools of the host's interactive session, recorded only.
    {"ACTIVE", HostAction::Record},
    {"PLACE", HostAction::Record},
    {"TEXTSTYLESET", HostAction::Record},
    {"DIMSTYLESET", HostAction::Record},
    {"DIMSTYLE", HostAction::Record},
    {"TEXTEDITOR", HostAction::Record},
    {"LOCK", HostAction::Record},
    {"CELLSEL", HostAction::Record},
    {"SHOW", HostAction::Record},
    {"ATTACH", HostAction::Record},
    {"WINDOW", HostAction::Record},
    {"DMSG", HostAction::Record},
    {"UPDATE", HostAction::Record},
    {"FIT", HostAction::Record},
    {"ZOOM", HostAction::Record},
};

// Short key-ins "<letters>=<value>" (tx=2, ...) other than those above are recorded.

}  // namespace keyinText
