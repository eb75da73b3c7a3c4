// draftTexts: every exact text of drafting in one table: titles, messages, prompts, the key-in
// words the engine recognises in a feature's script and the forms of the key-ins it composes.
#pragma once

#include "host/text/HostTypes.h"

namespace draftText {

// --- the engine: window titles and messages -------------------------------------------------------
inline constexpr WChar kTitleConformChange[] = u"Conform Change to '%s'";
// The '%s' slot takes a feature name, as it does in the two titles around this one; the quotes
// belong to the text, so callers pass the bare name.
inline constexpr WChar kTitleSelectionChange[] = u"Conform to '%s'";
inline constexpr WChar kTitlePlace[] = u"Place '%s'";
inline constexpr WChar kTitleMenu[] = u"Drafting Menu";
// The blank line in the middle parts the fact from the advice; the text has no slot, so it can be
// shown without formatting.
inline constexpr WChar kUnknownFeature[] =
    u"Unknown feature activated in Draft menu.\n\nTry reloading the Feature Tables.";

// --- the engine: script words (compared at the start of a sentence, ignoring case) ----------------
inline constexpr WChar const* kScaleWords[] = {u"as=", u"xs=", u"ys=", u"zs=", u"ps=", u"ts="};
// Each word is three characters long, '=' included, like the scale words above. The composed form
// puts the same word back in front of the new value, so "th=2" at drawing scale 100 becomes
// "th=200.000000".
inline constexpr WChar const* kTextSizeWords[] = {u"tw=", u"th=", u"tx="};
// The trailing blank is part of the match, and what follows it is the spacing type's name. That
// type decides whether a later spacing value is scaled: after "lspace At Least" a value of 3 stays
// 3, after "lspace Exact" at scale 10 it becomes 30.
inline constexpr WChar kLineSpacing[] = u"lspace ";
inline constexpr WChar kLineSpace[] = u"ls=";
// A second spelling of the line-spacing sentence. Both spellings leave the engine in the "ls="
// form, so "active line space 3" at scale 10 is sent as "ls=30.000000".
inline constexpr WChar kActiveLineSpace[] = u"active line space ";
inline constexpr WChar kLineStyleScale[] = u"linestyle scale ";
// A colour sentence is sent twice: first composed with kFmtActiveColour, then as it was written.
inline constexpr WChar kColour[] = u"co=";
inline constexpr WChar kActiveColour[] = u"active color ";
// For a note this sentence also yields a "th=" key-in, because the note's text height has to
// follow the dimension's. The width and colour sentences below have companions of the same kind.
inline constexpr WChar kDimTextHeight[] = u"dimension text height ";
inline constexpr WChar kDimTextWidth[] = u"dimension text width ";
inline constexpr WChar kDimTextColour[] = u"dimension text color ";
inline constexpr WChar kDimTextWeight[] = u"dimension text weight ";
// With "place text" the bare string is held back and sent last, without this word or its quotes;
// with "place dialogtext" the whole sentence is held back instead.
inline constexpr WChar kString[] = u"string=";
// The blank at the end separates the word from the style name. A sentence with no name after it
// passes through as it stands.
inline constexpr WChar kDimStyleActive[] = u"dimstyle active ";
inline constexpr WChar kTextStyleActive[] = u"textstyle active ";
// There is no trailing blank here, so the sentence is recognised both alone and with more words,
// as in "place dialogtext icon".
inline constexpr WChar kPlaceDialogText[] = u"place dialogtext";
// The backquote is part of the match: a wordprocessor sentence that goes on in another way is not
// recognised by this word.
inline constexpr WChar kWordProcessor[] = u"wordprocessor `";
inline constexpr WChar kPlaceText[] = u"place text";
// Whatever follows these words is dropped, so "place note extra words" reaches the host as "place
// note".
inline constexpr WChar kPlaceNote[] = u"place note";
// The two angle words produce no key-in; they change bits of the host's tool-settings word
// directly.
inline constexpr WChar kAngleX[] = u"aax=";
inline constexpr WChar kAngleY[] = u"aay=";
// Matched without an id and sent on with one: kFmtSelectCell repeats these words and adds the
// feature's number. A change to the wording has to be made in both.
inline constexpr WChar kSelectCell[] = u"Quorvex draftcmd selectcell dialog";
// A level name that reads as a number or contains a blank is sent through kFmtLevel in quotes; a
// plain one such as "lv=Road" goes unquoted.
inline constexpr WChar kLevel[] = u"lv=";

// Line-spacing type names, by type number.
inline constexpr WChar const* kLineSpacingTypes[] = {u"Exact", u"Automatic", u"From Line Top", u"At Least"};

// --- the engine: composed key-ins ----------------------------------------------------------------
inline constexpr WChar kFmtScale[] = u"%s%lf";  // the word's three characters, then the value
// In printf formatting %f and %lf print a double alike, with six decimals, so 0.5 at scale 100
// gives "tw=50.000000".
inline constexpr WChar kFmtTextSize[] = u"%s%f";
inline constexpr WChar kFmtLineSpace[] = u"ls=%f";
inline constexpr WChar kFmtLineStyleScale[] = u"linestyle scale %f";
// The colour goes in as ready-made text, not as a number, so the caller has to convert it first.
inline constexpr WChar kFmtActiveColour[] = u"active color %s";
inline constexpr WChar kFmtDimTextHeight[] = u"dimension text height %lf";
inline constexpr WChar kFmtDimTextWidth[] = u"dimension text width %lf";
// The companion of a note's dimension text height: a height of 2 at scale 100 gives
// "th=200.000000".
inline constexpr WChar kFmtTh[] = u"th=%f";
inline constexpr WChar kFmtTw[] = u"tw=%f";
inline constexpr WChar kFmtTextStyleColour[] = u"textstyle color %s";
inline constexpr WChar kFmtWeight[] = u"wt=%s";
// The quotes keep a style name with blanks in one piece. The name is trimmed and stripped of its
// own quotes first, otherwise they would be doubled.
inline constexpr WChar kFmtDimStyleActive[] = u"dimstyle active \"%s\"";
inline constexpr WChar kFmtTextStyleActive[] = u"textstyle active \"%s\"";
// The slot takes the feature id as a decimal integer; feature 1 ends the key-in with " 1".
inline constexpr WChar kFmtSelectCell[] = u"Quorvex draftcmd selectcell dialog %d";
// Quoting makes "12" a level name instead of a level number and holds "Road Edge" together.
inline constexpr WChar kFmtLevel[] = u"lv=\"%s\"";

// --- set-active key-ins ----------------------------------------------------------------------------
inline constexpr WChar kOff[] = u"off";
inline constexpr WChar kOn[] = u"on";
// Two sentences in one key-in: the flag is switched on first, then the value is given. The colour
// is passed as text.
inline constexpr WChar kFmtTextStyleSetColour[] = u"textstyleset colorflag on; textstyleset colorvalue %s";
// Sent as it stands to leave no dimension style active; the parentheses are part of the style
// word.
inline constexpr WChar kDimStyleNone[] = u"dimstyle active style:(none)";

// --- drafting key-ins and chains ---------------------------------------------------------------
inline constexpr WChar kChainPrefix[] = u"Quorvex Draft ";
// The feature script's bilingual placement, shared with the host's own "place ..." key-ins.
inline constexpr char kPlaceBilingualWords[] = "place bilingualtext";
inline constexpr WChar kFeatureNotFound[] = u"Feature '%s' not found in current feature tables.";
// The message's detail when a loaded feature's full name is a near miss of the one typed.
inline constexpr WChar kClosestFeature[] = u"The closest feature: '%s'.";
inline constexpr WChar kMenuOpenFailed[] = u"ERROR: Couldn't open Drafting Menu.";
inline constexpr WChar kNextNotFound[] = u"WARNING: Couldn't find next feature to draft '%s'";
// The counterpart of kNextNotFound for a next feature known only by number; the slot needs an int,
// not a name.
inline constexpr WChar kNextNotFoundId[] = u"WARNING: Couldn't find next feature to draft with ID: %d";
inline constexpr WChar kDraftPrivilege[] = u"Draft";
inline constexpr WChar kClickTitle[] = u"Quorvex Drafting Options";
// The menu path is written out as plain text, so renaming an entry along it does not change this
// message.
inline constexpr WChar kClickText[] =
    u"Quorvex now has the option to choose between single-click and double-click activation for the "
    u"list-box.\n\nTo change this option at any time, use the menu item:\n Tools > Interface > List-Box "
    u"Activation.\n\nChoose your preferred list-box activation method:";
inline constexpr WChar kClickSingle[] = u"Single-click";
inline constexpr WChar kClickDouble[] = u"Double-click";

// --- text placement and the two-point line -------------------------------------------------------
inline constexpr WChar kStartPoint[] = u"Define start point";
inline constexpr WChar kEndPoint[] = u"Define end point";
inline constexpr WChar kCellNotFound[] = u"Cell '%s' could not be found.";
inline constexpr WChar kCellNotAdded[] = u"ERROR: The cell could not be added to the active model.";

// --- bilingual text ----------------------------------------------------------------------------------
inline constexpr char kTbt[] = "TBT";
// Narrow characters, like kTbt, so it can be compared with char text but not passed where a WChar
// string is expected.
inline constexpr char kToBeTranslated[] = "TO BE TRANSLATED";

// --- drafting menu options (Tools menu, pop-up menu, tool bar) -------------------------------------
inline constexpr WChar kMenuBarOffRefused[] =
    u"You can not turn the Menu Bar OFF unless either the List Box or the Tool Bar is ON.";
// Sends the user to the List Box for the Tools Menu, so it only helps while the List Box is on.
inline constexpr WChar kMenuBarOffNote[] =
    u"Note: The Menu Bar will no longer be visible, but the Tools Menu can still be accessed by right-clicking "
    u"on the List Box.";
// This and its two neighbours state one rule: of Menu Bar, List Box and Tool Bar at least one
// stays on. Each message names the two others that would permit the change.
inline constexpr WChar kListBoxOffRefused[] =
    u"You can not turn the List Box OFF unless either the Menu Bar or the Tool Bar is ON.";
inline constexpr WChar kToolBarOffRefused[] =
    u"You can not turn the Tool Bar OFF unless either the Menu Bar or the List Box is ON.";
inline constexpr WChar kToolsMenuOffNote[] =
    u"Note: The Tools Menu will no longer be visible, but the settings menu can still be accessed by "
    u"right-clicking on the list box, or activating the Tools Menu icon on the Tool Bar.\n\nIf the list box is "
    u"not displayed, then it can be re-enabled automatically by resizing the undocked height of the draft "
    u"dialog.";
// Ends in a question, so the box that shows it has to offer a way to decline as well as to go on.
inline constexpr WChar kSaveTableFailed[] =
    u"WARNING: Couldn't save settings for table '%s'\n\nContinue with save settings?.";

// --- drafting menu dialogs ---------------------------------------------------------------------
inline constexpr WChar kMenuEmpty[] = u"The Drafting menu is empty.";
// The limit of 30 is spelled out in the text and takes no argument; it has to be edited along with
// the limit it reports.
inline constexpr WChar kTooManyDialogs[] =
    u"ERROR: No more Drafting Menu dialogs can be opened.\n\nThe maximum number of Drafting Menu dialogs is 30.";
// Three integers in a fixed order: the item's number, its type, its ID. Swapping them would still
// format without complaint but mislead the reader.
inline constexpr WChar kItemLoadFailed[] =
    u"ERROR: Couldn't load item %d (type %d, ID: %d) of the Drafting Menu.\n\nPlease ensure Quorvex is up to date.";
// Like the dialog limit above, 999 is plain text here and does not follow a change of the real
// limit.
inline constexpr WChar kSubMenuLimit[] =
    u"WARNING: The limit of 999 sub-menus per dialog has been exceeded.\n\nPlease tear off groups into separate "
    u"Drafting Menu dialogs.";
inline constexpr WChar kEditGroup[] = u"Edit Group '%s'";
inline constexpr WChar kTearOff[] = u"Tear off '%s'";
inline constexpr WChar kToggleDropdown[] = u"Toggle Dropdown";
inline constexpr WChar kConvertToDropdown[] = u"Convert to Dropdown";
inline constexpr WChar kHideGroup[] = u"Hide group '%s'";
inline constexpr WChar kTooWide[] = u"WARNING: The drafting menu is wider than the screen.";
// Begins with a blank line because it is worded to be appended to kTooWide, as is kTooWideArrows;
// neither reads as a message by itself.
inline constexpr WChar kTooWideAcrossOff[] =
    u"\n\nThe 'Menus Across' option has been disabled to ensure all menus are visible.";
inline constexpr WChar kTooWideArrows[] = u"\n\nUse the arrow keys to navigate menus that are not displayed.";
inline constexpr WChar kLoadedTables[] = u"Loaded Tables";
inline constexpr WChar kToolsMenu[] = u"Tools";
// The Tools menu's sub-menus and entries (draftMenu's table of marks).
inline constexpr WChar kToolsShow[] = u"~Show";
inline constexpr WChar kToolsToolBar[] = u"Tool ~Bar";
inline constexpr WChar kToolsMenus[] = u"~Menus";
inline constexpr WChar kToolsInterface[] = u"~Interface";
inline constexpr WChar kToolsMenuBar[] = u"~Menu Bar";
// The same words as kToolsToolBar with the mark on T instead of B. The two are not
// interchangeable, since the other letter could collide with a neighbour's.
inline constexpr WChar kToolsToolBox[] = u"~Tool Bar";
// The mark sits on the second letter; from kToolsMenuBar to kToolsToolsMenu the mnemonics are M,
// T, Y, L and E, with no repeats.
inline constexpr WChar kToolsSymbology[] = u"S~ymbology";
inline constexpr WChar kToolsListBox[] = u"~List Box";
inline constexpr WChar kToolsToolsMenu[] = u"Tools M~enu";
inline constexpr WChar kToolsEmptyGroups[] = u"Show ~Empty Groups";
inline constexpr WChar kToolsHideCells[] = u"Hide ~Cells";
// Marked on I, since the L of "Linears" is not the only candidate; the five entries from
// kToolsEmptyGroups on use E, C, I, X and D.
inline constexpr WChar kToolsHideLinears[] = u"Hide L~inears";
inline constexpr WChar kToolsHideTexts[] = u"Hide Te~xts";
inline constexpr WChar kToolsHideDimensions[] = u"Hide ~Dimensions";
inline constexpr WChar kToolsTypeTools[] = u"~Feature Type Tools";
inline constexpr WChar kToolsLocateTools[] = u"~Locate Tools";
inline constexpr WChar kToolsSizeTools[] = u"Menu ~Size Tools";
inline constexpr WChar kToolsTearOffTools[] = u"~Tear Off Tools";
inline constexpr WChar kToolsInterfaceTools[] = u"~Interface Tools";
inline constexpr WChar kToolsFilterTools[] = u"String ~Filter Tools";
inline constexpr WChar kToolsAppendFeature[] = u"Append Description to ~Features";
inline constexpr WChar kToolsAppendGroup[] = u"Append Description to ~Groups";
inline constexpr WChar kToolsDockTop[] = u"Dock at ~Top";
inline constexpr WChar kToolsDockBottom[] = u"Dock at ~Bottom";
inline constexpr WChar kToolsUndock[] = u"~Undock";
inline constexpr WChar kToolsNetDockable[] = u".NET ~Dockable";
// With T taken by "Dock at ~Top", the two T words here are marked on A and R.
inline constexpr WChar kToolsTabs[] = u"T~abs";
inline constexpr WChar kToolsTree[] = u"T~ree";
inline constexpr WChar kToolsDockingPrompt[] = u"Docking ~Prompt";
inline constexpr WChar kToolsTearOffGroup[] = u"Tear ~Off Group";
inline constexpr WChar kToolsShowGroup[] = u"~Show Group";
inline constexpr WChar kToolsShowFeature[] = u"~Show Feature";
inline constexpr WChar kToolsHideGroup[] = u"~Hide Group";
inline constexpr WChar kToolsHideFeature[] = u"~Hide Feature";
inline constexpr WChar kToolsToDropdown[] = u"Convert to ~Dropdown";
// Meant to follow a name already in the buffer: the name "Kerb" with the description "Road edge"
// reads "Kerb | Road edge".
inline constexpr WChar kAppendDescription[] = u" | %s";
inline constexpr WChar kSeparatorLabel[] = u"-";
inline constexpr WChar kDockingTitle[] = u"Quorvex Draft .NET Docking";
// Names the entry 'Tools > Interface > .NET Dockable' in plain text, so this wording has to be
// kept in step with kToolsInterface and kToolsNetDockable.
inline constexpr WChar kDockingText[] =
    u"Quorvex Draft now supports .NET Window Docking.\n\nThis allows windows to be docked on the left/right, unpinned "
    u"and hidden until the mouse is hovered over the window title. Alternatively, you can choose to use the older "
    u"method of docking the menu-bar at the top or bottom. To alternate between these methods, choose the menu item "
    u"'Tools > Interface > .NET Dockable'";
inline constexpr WChar kDockingLegacy[] = u"Show the Drafting menu-bar only at the top/bottom (legacy docking)";
inline constexpr WChar kDockingNet[] = u"Show the Drafting list-box and toolbox on the left/right (.NET docking)";
inline constexpr WChar kDockingShowAgain[] = u"Show this message again in the future.";
inline constexpr WChar kFilterHistoryName[] = u"Draft_StringFilter_History";
// Given without the dot, unlike kPreviewExtension, so whatever joins it to the name has to supply
// one.
inline constexpr WChar kFilterHistoryExtension[] = u"txt";
inline constexpr WChar kDialogLogName[] = u"Draft Dialog.log";
// Has no line end: together with kFmtDialogLogAfter it makes up a single log line, and only the
// second part closes it.
inline constexpr WChar kFmtDialogLogBefore[] = u"%s> %s";
inline constexpr WChar kFmtDialogLogAfter[] = u" <%s\n";

// --- drafting by scale ranges ----------------------------------------------------------------------
inline constexpr WChar kFmtHint[] = u"(%s)";
// Five decimals, so a scale of 50 is listed as "50.00000". Code that compares rows as text has to
// use the same precision.
inline constexpr WChar kFmtScaleRow[] = u"%.5lf";
// With a kFmtScaleRow text and kActive in the slots the row reads "50.00000 (Active)".
inline constexpr WChar kFmtActiveScaleRow[] = u"%s (%s)";
inline constexpr WChar kActive[] = u"Active";
inline constexpr WChar kFmtThByRanges[] = u"th=%lf";
inline constexpr WChar kFmtTwByRanges[] = u"tw=%lf";
inline constexpr WChar kFmtDimThByRanges[] = u"dimension text height %lf";
inline constexpr WChar kFmtDimTwByRanges[] = u"dimension text width %lf";
// Both sizes in one key-in, width before height. The arguments must come in that order: 1.5 and 2
// give "tw=1.500000;th=2.000000".
inline constexpr WChar kFmtTwThByRanges[] = u"tw=%lf;th=%lf";
inline constexpr WChar kFmtDimTwThByRanges[] = u"dimension text width %lf;dimension text height %lf";
// Fills the size-word slots of the messages below, which is why it is in lower case.
inline constexpr WChar kHeightWord[] = u"height";
inline constexpr WChar kWidthWord[] = u"width";
// The size word twice where the text names it; the range after ':' with every ", " made
// kRangeOr.
inline constexpr WChar kFmtNotInRange[] = u"The text %s '%s' is not within the allowed range of:\n %s";
// Turns a list such as "2, 3" into "2 or" and "3" on separate lines. The blank after the line end
// matches the one before the last slot of kFmtNotInRange, so the values line up.
inline constexpr WChar kRangeOr[] = u" or\n ";
// Starts with a line end because it continues a message that already names the range.
inline constexpr WChar kFmtAtAllowedScales[] = u"\nat allowed scales of: %s";
// Five slots in order: size word, entered value, size word again, required value, list of scales.
// kFmtNoMatch has the first four, so it suits a check without scales.
inline constexpr WChar kFmtNoMatchAtScales[] =
    u"The entered text %s '%s' does not match the required %s of '%s' at any of the allowed scales:\n %s";
inline constexpr WChar kFmtNoMatch[] = u"The entered text %s '%s' does not match the required %s of '%s'.";

// --- the cell selector -------------------------------------------------------------------------------
inline constexpr char kChooseCellCacheName[] = "QuorvexDraftCellSelector";
inline constexpr WChar kCreatingImageCache[] = u"Creating Initial Image Cache...";
inline constexpr WChar kFmtSelectCellTitle[] = u"Select Cell from '%s'";
inline constexpr WChar kCellLibraryLabel[] = u"Cell Library:";
inline constexpr WChar kBalloonCellName[] = u"Cell Name:";
inline constexpr WChar kBalloonDescription[] = u"Description:";
inline constexpr WChar kFmtCellNotAllowed[] = u"Cell name not allowed for feature: '%s'";
// The name comes first, the pattern second; both are strings, so a swap would go unnoticed by the
// compiler.
inline constexpr WChar kFmtCellPatternMismatch[] = u"The cell name '%s' does not match the required pattern '%s'.";
inline constexpr WChar kChooseCellDocked[] =
    u"The cell library, string filter and display settings are hidden when the Quorvex Cell Selector window is "
    u"docked. To access these settings again, right-click on the cell preview button and use the pop-up menu.";
// A file-dialog filter: the pattern, a comma, then the label the user sees. The pattern before the
// comma has to stay the same as kCellLibraryDefaultFilter.
inline constexpr WChar kCellLibraryFilter[] = u"*.cel,MicroStation Cell Libraries [*.cel]";
inline constexpr WChar kCellLibraryDefaultFilter[] = u"*.cel";
inline constexpr WChar kFindCellLibraryTitle[] = u"Find Cell Library";
// Includes the dot, so it can be appended straight to a base name.
inline constexpr WChar kPreviewExtension[] = u".png";

}  // namespace draftText
