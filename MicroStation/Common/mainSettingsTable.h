// mainSettingsTable: the one table the settings record DICTIONARY_SETTINGS is generated from.
//
// Each block of the record (a struct) is an X-macro list of its members in record order. A row is
//   X(T, kind, member, count, default, xml, variable, unset)
//   T         passed through: the block's struct type (the generators use it)
//   kind      the member's type (MAINSETTINGS_KIND_<kind> in mainSettings.h): TEXT char[count],
//             WTEXT char16_t[count], INT int32, UINT uint32, BYTE one-byte flag, SBYTE signed byte,
//             SHORT int16, DOUBLE, INT64, UINT64, PTEXT a heap text owned by the record (char*),
//             INTS int32[count], UINTS uint32[count], INTS32 int32[count][32], POINT three
//             doubles (DPoint3d), PAIR two int32 (x, y), OBJ a member of the C type given as count,
//             SUB a sub-record of the block type given as count, SUBS an array of default
//             sub-records of the block type given as count, BLANK no member at all (an attribute
//             the settings file carries empty, written before the member named as count);
//   default   the value the defaults give it (a text for TEXT and WTEXT, the name of a constant
//             array or nullptr for INTS and UINTS, ignored for PTEXT, OBJ, SUB and INTS32);
//   xml       QVS_NOXML when the settings file does not hold it, else QVX(attribute, io, limit):
//             the attribute name in the block's element, QVS_IO_* flags (mainSettings.h: written
//             and read, only written empty, only read, read under the auto-login switch, each
//             array element under an indexed name or element 0 alone, given its default again
//             after the file is read) and the read limit of a text (0: the member's width);
//   variable  the configuration variable that sets it, nullptr for none;
//   unset     what the configuration pass gives it when the variable is undefined: QVS_KEEP (the
//             member keeps its value) or a value of the member's kind.
// The blocks: B(T, access, path, element, repeat, record, ROWS): the struct, its place in the
// record (of record 0 in an array of records), its member path, the settings-file element that
// holds its attributes (relative to the root ECSchema, nullptr for none), how many records the
// array of records that holds it has (attributes then carry "_" and the record's index) and the
// type of those records (the block itself when it is not in one). Sub-records are listed before
// the blocks that hold them.
// QV_SETTINGS_ELEMENTS lists the settings file's elements in document order, with 0 for an
// element the writer never writes.
//
// One attribute name per member serves the writer and the reader, so every value written comes
// back: MultiTableDelete, the Dgnlib switches biLevels, biTextStyles and biDimensionStyles, the
// element nodeNaming and the report's WindowTitle (read with its full 256 characters) are read
// under the names files carry. PasswordHash and DummyPassword are written empty and never read:
// the file holds no password verifier.
//
// The member path of a row is the block's path, ".", and the member name; dialog resources bind
// to "gSettings." plus that path, so names and paths never change once published. The structs,
// the defaults, the member table for the dialog manager, the settings-file writer and reader all
// come from these lists: a member is named once, here.
#pragma once

// The names LOGINTYPE_Database and QVS_IO_* are looked up where this list is expanded, not here,
// so this header can be included before mainSettings.h declares them. The PasswordHash row adds no
// member, because QVS_DECL_BLANK expands to nothing; its count column names DummyPassword to fix
// the place of the attribute in the element. AutoLogin comes from the file only while its
// configuration switch is true, and otherwise keeps the value it had before the load. A text of
// count 32 holds 31 characters and the terminator.
#define QV_SETTINGS_LOGIN(X, T) \
  X(T, TEXT, User, 32, "", QVX("User", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BLANK, PasswordHash, DummyPassword, 0, QVX("PasswordHash", QVS_IO_BLANK, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, DummyPassword, 32, "", QVX("DummyPassword", QVS_IO_BLANK, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDatabaseNameA, 256, "", QVX("cDatabaseNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, Discipline, 256, "", QVX("Discipline", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cStandardA, 256, "", QVX("cStandardA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, Type, 1, LOGINTYPE_Database, QVX("Type", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, StorePassword, 1, 0, QVX("StorePassword", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, AutoLogin, 1, 0, QVX("AutoLogin", QVS_IO_RWA, 0), nullptr, QVS_KEEP) \
  X(T, INT, AutoStart, 1, 0, QVX("AutoStart", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, WatermarkToolbox, 1, 0, QVX("WatermarkToolbox", QVS_IO_RW, 0), nullptr, QVS_KEEP)


// The tool options (the Tools element and its children) and the dialog records (the other
// elements). The drafting dialog records are DRAFT_DIALOG_SETTINGS, one per drafting menu dialog.
#define QV_SETTINGS_TOOLS_TOOLSDRAWINGSCALE(X, T) \
  X(T, BYTE, UseScale, 1, 1, QVX("UseScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, ActiveScale, 1, 1.0, QVX("ActiveScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, ExpandedMenu, 1, 0, QVX("ExpandedMenu", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, MultiScale, 1, 0, QVX("MultiScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, MultiScales, 256, "", QVX("MultiScales", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, DrawingScaleSource, 1, 0, QVX("DrawingScaleSource", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, MultiScaleSource, 1, 0, QVX("MultiScaleSource", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, ScaleFromDgn, 1, 1.0, QVX("ScaleFromDgn", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, ScaleFromAnnS, 1, 0, QVX("ScaleFromAnnS", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, ScaleFromRef, 1, 0, QVX("ScaleFromRef", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, ScaleFromCell, 1, 0, QVX("ScaleFromCell", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, MultiScalesFromDgn, 256, "", QVX("MultiScalesFromDgn", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, MultiScalesFromRef, 256, "", QVX("MultiScalesFromRef", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, MultiScalesFromCell, 256, "", QVX("MultiScalesFromCell", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cActiveScale, 64, "", QVX("cActiveScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCurrentScale, 64, "", QVX("cCurrentScale", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Each POINT row is three doubles kept in a single attribute. The format "%f,%f,%f" turns (1.5, 2,
// 0) into "1.500000,2.000000,0.000000", so digits beyond the sixth decimal do not survive a save
// and load. ulFilePos is a signed int32 in spite of its prefix, which sets its upper bound at
// 2147483647. String1 and String2 hold up to 1023 characters each.
#define QV_SETTINGS_TOOLS_DRAFTTEXTSETTINGS(X, T) \
  X(T, INT, LastWindowWidthInPixels, 1, 0, QVX("LastWindowWidthInPixels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, LastWindowHeightInPixels, 1, 0, QVX("LastWindowHeightInPixels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, GraphicGroup, 1, 0, QVX("GraphicGroup", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, DimToggle, 1, 0, QVX("DimToggle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, LeaderToggle, 1, 0, QVX("LeaderToggle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, FrameOpt, 1, 0, QVX("FrameOpt", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, PlaceOpt, 1, 0, QVX("PlaceOpt", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, Angle, 1, 0, QVX("Angle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, String1, 1024, "", QVX("String1", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, String2, 1024, "", QVX("String2", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, POINT, pointsSA1, 1, 0, QVX("pointsSA1", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, POINT, pointsSA2, 1, 0, QVX("pointsSA2", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, POINT, pointsSA3, 1, 0, QVX("pointsSA3", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, NumPoints, 1, 0, QVX("NumPoints", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, ulFilePos, 1, 0, QVX("ulFilePos", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// HideUnusedFeatures is written and read like its neighbours but also carries QVS_IO_RESET. When
// the file holds 1, the load sets 1 and mainSettings_resetRunTimeMembers then puts back 0, so
// every start begins with 0. The other three members keep what the file gave them. Taking the flag
// away would let the choice of an earlier session carry over.
#define QV_SETTINGS_TOOLS_DISPLAY(X, T) \
  X(T, INT, FlashTimes, 1, 0, QVX("FlashTimes", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, MaxFlashTimes, 1, 0, QVX("MaxFlashTimes", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, HideUnusedFeatures, 1, 0, QVX("HideUnusedFeatures", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, FilterRefFiles, 1, 0, QVX("FilterRefFiles", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The two members differ in width: SearchRefFiles is an int32 and biInMultiFind a single byte.
// Code that passes their addresses on, or a dialog item that binds to them, has to use the
// matching size, because a four-byte write through the address of a BYTE member would run past it.
#define QV_SETTINGS_TOOLS_SCAN(X, T) \
  X(T, INT, SearchRefFiles, 1, 0, QVX("SearchRefFiles", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biInMultiFind, 1, 0, QVX("biInMultiFind", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// WindowTitle is 16-bit text, so its 256 characters take 512 bytes; a buffer length worked out
// with sizeof must be divided by sizeof(char16_t). HideOption is a full int32 amid one-byte flags.
// The compiler may put padding around it, so the member's place has to be taken from the member
// table or offsetof, never from adding up the rows by hand.
#define QV_SETTINGS_TOOLS_SELECTFEATURE(X, T) \
  X(T, BYTE, OnlyOneSelection, 1, 0, QVX("OnlyOneSelection", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, AllowGroups, 1, 0, QVX("AllowGroups", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, AllowFeatures, 1, 0, QVX("AllowFeatures", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, HideOption, 1, 0, QVX("HideOption", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, WTEXT, WindowTitle, 256, "", QVX("WindowTitle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, ShowTearOffs, 1, 0, QVX("ShowTearOffs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, ShowEmptyGroup, 1, 0, QVX("ShowEmptyGroup", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// cMessageToA uses QVS_NOXML, so it lives in memory alone and is "" after the defaults are set,
// whatever the last session held. The other members are saved and loaded, the three modified flags
// and the compose flag included; they come back as they stood when the file was written, since
// none of them carries QVS_IO_RESET.
#define QV_SETTINGS_TOOLS_MESSAGES(X, T) \
  X(T, INT, NoPromptOnLogin, 1, 0, QVX("NoPromptOnLogin", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, InboxModified, 1, 0, QVX("InboxModified", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, SentModified, 1, 0, QVX("SentModified", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, DraftModified, 1, 0, QVX("DraftModified", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, Mailbox, 1, 0, QVX("Mailbox", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, Compose, 1, 0, QVX("Compose", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cMessageToA, 256, "", QVS_NOXML, nullptr, QVS_KEEP)

// Both sizes start at 0, which here means that no size has been stored yet, not a usable window
// size. This block has the path tools.DraftText and is separate from tools.DraftTextSettings,
// which keeps its own width and height in pixels under another element; changing one pair leaves
// the other alone.
#define QV_SETTINGS_TOOLS_DRAFTTEXT(X, T) \
  X(T, INT, LastDialogHeight, 1, 0, QVX("LastDialogHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, LastDialogWidth, 1, 0, QVX("LastDialogWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// cLevelDescrA is WTEXT here: 512 characters of char16_t, or 1024 bytes. The Conform dialog has a
// member of the same name that is 8-bit TEXT with the default "<ALL>". The two cannot be copied to
// each other byte by byte; a character conversion is needed, and the bound is 511 characters plus
// the terminator.
#define QV_SETTINGS_TOOLS_LEVELS(X, T) \
  X(T, BYTE, SummariseLevels, 1, 0, QVX("SummariseLevels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, KeepUnmappedLevelCodes, 1, 0, QVX("KeepUnmappedLevelCodes", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, ShowRefLevels, 1, 0, QVX("ShowRefLevels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, ShowDGNLIBLevels, 1, 0, QVX("ShowDGNLIBLevels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, BoldActive, 1, 0, QVX("BoldActive", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, WTEXT, cLevelDescrA, 512, "", QVX("cLevelDescrA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The range is kept as text, not as parsed numbers, so whoever uses it has to parse it after each
// change. The member holds 511 characters at most. The empty default is a valid state that a
// reader of the member must handle.
#define QV_SETTINGS_TOOLS_COLOURS(X, T) \
  X(T, TEXT, ColourRange, 512, "", QVX("ColourRange", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// This has the same shape as the colours list but its own struct, path and element. The member
// name is part of the access string "gSettings.tools.Weights.WeightsRange"; renaming it here
// breaks the dialog items that bind by that string, though the compiler would report nothing in
// the dialog resources.
#define QV_SETTINGS_TOOLS_WEIGHTS(X, T) \
  X(T, TEXT, WeightsRange, 512, "", QVX("WeightsRange", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// StylesRange belongs to tools.Styles, while the text block has a member called StyleRange,
// without the middle "s". They are different members in different elements, so a wrong letter in
// an access string can still look plausible. Search for the full path when changing either one.
#define QV_SETTINGS_TOOLS_STYLES(X, T) \
  X(T, TEXT, StylesRange, 512, "", QVX("StylesRange", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Two independent range texts share the element Tools/Text. Each is stored under its member name,
// and attribute names have to stay unique within one XML element, so a third range added here
// needs a name that neither row uses already. Both are limited to 511 characters.
#define QV_SETTINGS_TOOLS_TEXT(X, T) \
  X(T, TEXT, StyleRange, 512, "", QVX("StyleRange", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, FontRange, 512, "", QVX("FontRange", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// WildcardMode starts at 3, so a record that was merely zeroed differs from one that went through
// mainSettings_setTableDefaults. Result has QVS_IO_RESET: text saved by an earlier session is read
// and then replaced by "", which keeps an old outcome from showing up as a current one.
#define QV_SETTINGS_TOOLS_REGEX(X, T) \
  X(T, INT, WildcardMode, 1, 3, QVX("WildcardMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, Result, 256, "", QVX("Result", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP)

// All six members start at 0 and are plain int32 values. They are separate from the members of
// dialog.prompts.disabled, which are stored under Prompts/Disabled at the top level of the file;
// this list is stored under Tools/Prompts/Disabled. A new prompt switch must go into the list
// whose path its dialog item binds to.
#define QV_SETTINGS_TOOLS_PROMPTS_DISABLED(X, T) \
  X(T, INT, ConfirmFeatureTables, 1, 0, QVX("ConfirmFeatureTables", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, SuggestedFeatures, 1, 0, QVX("SuggestedFeatures", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, LockedTables, 1, 0, QVX("LockedTables", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, HTMLMergeCSS, 1, 0, QVX("HTMLMergeCSS", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, BetaWarning, 1, 0, QVX("BetaWarning", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, MultiTableDelete, 1, 0, QVX("MultiTableDelete", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// This struct only wraps Disabled and has no values of its own, hence its block entry names no
// settings-file element. The element Tools/Prompts still appears in the element list, since
// Tools/Prompts/Disabled has to be nested in it. In a SUB row the default column is ignored; the
// values come from the rows of the sub-record.
#define QV_SETTINGS_TOOLS_PROMPTS(X, T) \
  X(T, SUB, Disabled, QVS_TOOLS_PROMPTS_DISABLED, 0, QVS_NOXML, nullptr, QVS_KEEP)

// Only the first two rows hold values; the SUB rows place the structs generated from the lists
// above. A struct member needs a complete type, so the blocks of those structs have to come before
// QVS_TOOLS in the block list. The SUB rows say QVS_NOXML because each sub-record names its own
// element there. Row order is memory order, so moving a row shifts the offsets of the members
// behind it, and code built against the old layout must be rebuilt.
#define QV_SETTINGS_TOOLS(X, T) \
  X(T, INT, iDraftOnIdentify, 1, 0, QVX("iDraftOnIdentify", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iQuorvexToolbox, 1, 1, QVX("iQuorvexToolbox", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, ToolsDrawingScale, QVS_TOOLS_TOOLSDRAWINGSCALE, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, DraftTextSettings, QVS_TOOLS_DRAFTTEXTSETTINGS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Display, QVS_TOOLS_DISPLAY, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Scan, QVS_TOOLS_SCAN, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, SelectFeature, QVS_TOOLS_SELECTFEATURE, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Messages, QVS_TOOLS_MESSAGES, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, DraftText, QVS_TOOLS_DRAFTTEXT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Levels, QVS_TOOLS_LEVELS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Colours, QVS_TOOLS_COLOURS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Weights, QVS_TOOLS_WEIGHTS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Styles, QVS_TOOLS_STYLES, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Text, QVS_TOOLS_TEXT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Regex, QVS_TOOLS_REGEX, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, Prompts, QVS_TOOLS_PROMPTS, 0, QVS_NOXML, nullptr, QVS_KEEP)

// Six int32 members make a 24-byte date record. The list has the same rows as the one for date2
// and differs in defaults alone: day 11, month 9, year 2015, with the time at 0:00:00. Because the
// defaults sit in the rows, the two dates need two lists and thus two distinct struct types, and
// one cannot be assigned to the other as a whole.
#define QV_SETTINGS_DIALOG_CONFORM_PERIOD_DATE1(X, T) \
  X(T, INT, iSec, 1, 0, QVX("iSec", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMin, 1, 0, QVX("iMin", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iHour, 1, 0, QVX("iHour", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDay, 1, 11, QVX("iDay", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMonth, 1, 9, QVX("iMonth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iYear, 1, 2015, QVX("iYear", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The members and their order match date1; the defaults are day 8, month 4, year 2016. The default
// pair is therefore in rising order, date1 before date2. A member added to one of the lists should
// be added to the other as well, so that code handling both dates finds the same fields.
#define QV_SETTINGS_DIALOG_CONFORM_PERIOD_DATE2(X, T) \
  X(T, INT, iSec, 1, 0, QVX("iSec", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMin, 1, 0, QVX("iMin", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iHour, 1, 0, QVX("iHour", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDay, 1, 8, QVX("iDay", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMonth, 1, 4, QVX("iMonth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iYear, 1, 2016, QVX("iYear", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// iOrSelector has QVS_IO_R: the reader accepts it but the writer leaves it out, so a value set in
// the dialog lasts for the session and a file written by this table yields the default 1 at the
// next start. The two dates go into child elements of Conform/Period through their own blocks. The
// three flags at the top are single bytes, while the modes, segments and operator are int32.
#define QV_SETTINGS_DIALOG_CONFORM_PERIOD(X, T) \
  X(T, BYTE, bAllow, 1, 0, QVX("bAllow", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, bActiveDate1, 1, 0, QVX("bActiveDate1", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, bActiveDate2, 1, 0, QVX("bActiveDate2", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMode1, 1, 1, QVX("iMode1", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMode2, 1, 6, QVX("iMode2", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSegment1, 1, 1, QVX("iSegment1", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSegment2, 1, 0, QVX("iSegment2", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iOperator, 1, 2, QVX("iOperator", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iOrSelector, 1, 1, QVX("iOrSelector", QVS_IO_R, 0), nullptr, QVS_KEEP) \
  X(T, SUB, date1, QVS_DIALOG_CONFORM_PERIOD_DATE1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, date2, QVS_DIALOG_CONFORM_PERIOD_DATE2, 0, QVS_NOXML, nullptr, QVS_KEEP)

// iDisplayPreview is a one-byte flag despite its "i" prefix, and so is biPromptDuplicateCellLibs;
// the remaining members are int32. Only iLastTabPage starts at 0. A zeroed record would therefore
// switch off the preview and both prompts, so new records should be filled from the table
// defaults.
#define QV_SETTINGS_DIALOG_CONFORM_DISPLAY(X, T) \
  X(T, INT, iScoreMethod, 1, 2, QVX("iScoreMethod", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iPromptCellSettings, 1, 1, QVX("iPromptCellSettings", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iDisplayPreview, 1, 1, QVX("iDisplayPreview", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biPromptDuplicateCellLibs, 1, 1, QVX("biPromptDuplicateCellLibs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastTabPage, 1, 0, QVX("iLastTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTabOptions, 1, 7, QVX("iTabOptions", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The single member is read but never written. That agrees with the element list, where
// Conform/Change carries 0 for "written". If this member is ever to be saved, both places have to
// change together: the io flags here and the mark in the element list.
#define QV_SETTINGS_DIALOG_CONFORM_CHANGE(X, T) \
  X(T, INT, iDefaultDropCellAction, 1, 0, QVX("iDefaultDropCellAction", QVS_IO_R, 0), nullptr, QVS_KEEP)

// biOn is saved but carries QVS_IO_RESET with the default 1, so the filter flag is 1 after each
// start even when the file says 0. The reset restores the default from the row, which is not zero
// here. These two attributes share the element Conform/Filter with the string filter below, so
// their names must not be used in that list.
#define QV_SETTINGS_DIALOG_CONFORM_FILTER(X, T) \
  X(T, INT, iShowFeatures, 1, 1, QVX("iShowFeatures", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biOn, 1, 1, QVX("biOn", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP)

// This block writes into the same element as dialog.conform.filter, and the names of the two lists
// are disjoint, as one XML element demands. The member holds 63 characters, while the read limit
// 32 counts the terminator, so 31 characters come back from the file. iFeatureTypes returns to 0
// after the load, whereas the text, the mode and iRestoreLastString keep their stored values.
#define QV_SETTINGS_DIALOG_CONFORM_STRINGFILTER(X, T) \
  X(T, TEXT, cStringFilterA, 64, "", QVX("cStringFilterA", QVS_IO_RW, 32), nullptr, QVS_KEEP) \
  X(T, INT, iFeatureTypes, 1, 0, QVX("iFeatureTypes", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFilterMode, 1, 7, QVX("iFilterMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iRestoreLastString, 1, 1, QVX("iRestoreLastString", QVS_IO_RW, 0), nullptr, QVS_KEEP)

#define QV_SETTINGS_DIALOG_CONFORM_SCANTYPE(X, T) \
  X(T, INT, iLinear, 1, 1, QVX("iLinear", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShape, 1, 1, QVX("iShape", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iText, 1, 1, QVX("iText", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCells, 1, 1, QVX("iCells", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDim, 1, 1, QVX("iDim", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTags, 1, 1, QVX("iTags", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iHatch, 1, 1, QVX("iHatch", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLeader, 1, 1, QVX("iLeader", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSolid, 1, 1, QVX("iSolid", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowRanges, 1, 1, QVX("iAllowRanges", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFixRangesMode, 1, 1, QVX("iFixRangesMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iToggleAll, 1, 0, QVX("iToggleAll", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The attribute is called cFilterStringA although the member is cStringFilterA. The member name
// serves the access string and the attribute name serves the files, so neither can be changed to
// match the other without losing bindings or stored values. The block writes into
// Conform/ChooseCell next to the members of the chooser itself. The read limit 32 includes the
// terminator.
#define QV_SETTINGS_DIALOG_CONFORM_CHOOSECELL_STRINGFILTER(X, T) \
  X(T, TEXT, cStringFilterA, 64, "", QVX("cFilterStringA", QVS_IO_RW, 32), nullptr, QVS_KEEP)

// defaultScaleS is read but not written, so unless the file carries the attribute it stays at its
// default of 0 on each axis; a user of the value has to allow for a zero scale. The three range
// texts hold 255 characters each and are separate from the three int32 switches for the X, Y and Z
// scale.
#define QV_SETTINGS_DIALOG_CONFORM_CHOOSECELL_PRESETS(X, T) \
  X(T, INT, iAnnotationScaleMode, 1, 0, QVX("iAnnotationScaleMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDrawingScaleMode, 1, 0, QVX("iDrawingScaleMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowAnyLib, 1, 0, QVX("iAllowAnyLib", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowAnyCell, 1, 0, QVX("iAllowAnyCell", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowXScale, 1, 0, QVX("iAllowXScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowYScale, 1, 0, QVX("iAllowYScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowZScale, 1, 0, QVX("iAllowZScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cXScaleRangeA, 256, "", QVX("cXScaleRangeA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cYScaleRangeA, 256, "", QVX("cYScaleRangeA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cZScaleRangeA, 256, "", QVX("cZScaleRangeA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, POINT, defaultScaleS, 1, 0, QVX("defaultScaleS", QVS_IO_R, 0), nullptr, QVS_KEEP)

// The cell name and description carry QVS_IO_RESET and are empty again after each start, while the
// library keeps its stored value. scaleS and angleS are only read, in contrast to the Draft
// chooser, which also writes them. The widths differ as well: name and description have 255 bytes
// and hold 254 characters, the library has 256 and holds 255. Code that copies between them should
// use the size of the destination.
#define QV_SETTINGS_DIALOG_CONFORM_CHOOSECELL(X, T) \
  X(T, TEXT, cCellNameA, 255, "", QVX("cCellNameA", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellLibraryA, 256, "", QVX("cCellLibraryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellDescrA, 255, "", QVX("cCellDescrA", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, SUB, stringFilter, QVS_DIALOG_CONFORM_CHOOSECELL_STRINGFILTER, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iRelative, 1, 0, QVX("iRelative", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTrueScale, 1, 0, QVX("iTrueScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iApplyDrawingScale, 1, 0, QVX("iApplyDrawingScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, POINT, scaleS, 1, 0, QVX("scaleS", QVS_IO_R, 0), nullptr, QVS_KEEP) \
  X(T, POINT, angleS, 1, 0, QVX("angleS", QVS_IO_R, 0), nullptr, QVS_KEEP) \
  X(T, SUB, presets, QVS_DIALOG_CONFORM_CHOOSECELL_PRESETS, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The names iLastWinWidth and iLastWinHeight also occur in the Conform dialog's own list. They do
// not collide, because this block is a struct of its own and writes to Conform/Diffs, not Conform.
// A width of 0 is the default and stands for "no size stored".
#define QV_SETTINGS_DIALOG_CONFORM_DIFFS(X, T) \
  X(T, INT, iLastWinWidth, 1, 0, QVX("iLastWinWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastWinHeight, 1, 0, QVX("iLastWinHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// lastShowTime is a 64-bit integer and returns to 0 after the load, so a time recorded in one
// session never counts in the next. The two modes are int16 and start at 1 and 5. A dialog item or
// pointer bound to them has to be two bytes wide, unlike most mode members in this record, which
// are int32.
#define QV_SETTINGS_DIALOG_CONFORM_BALLOON(X, T) \
  X(T, INT64, lastShowTime, 1, 0, QVX("lastShowTime", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, SHORT, sListRowMode, 1, 1, QVX("sListRowMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SHORT, sPreviewMode, 1, 5, QVX("sPreviewMode", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The last two rows, cellScaleS and dLastShownScale, are not stored and start at 0 in each
// session; the other rows are saved. Text sizes are held twice, as dTextWidth and dTextHeight and
// again in the members ending in UORs, and the table does not link them, so code that changes one
// form has to update the other. Style and level names have 512 bytes, the font, line style and
// hint texts 256.
#define QV_SETTINGS_DIALOG_CONFORM_BYRANGES(X, T) \
  X(T, TEXT, cLevelNameA, 512, "", QVX("cLevelNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDisplayLevelNameA, 512, "", QVX("cDisplayLevelNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iColour, 1, 0, QVX("iColour", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWeight, 1, 0, QVX("iWeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cLineStyleNameA, 256, "", QVX("cLineStyleNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dTextWidth, 1, 0, QVX("dTextWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dTextHeight, 1, 0, QVX("dTextHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dTextWidthUORs, 1, 0, QVX("dTextWidthUORs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dTextHeightUORs, 1, 0, QVX("dTextHeightUORs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextWidthHintA, 256, "", QVX("cTextWidthHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextHeightHintA, 256, "", QVX("cTextHeightHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellScaleXHintA, 256, "", QVX("cCellScaleXHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellScaleYHintA, 256, "", QVX("cCellScaleYHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellScaleZHintA, 256, "", QVX("cCellScaleZHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDimStyleNameA, 512, "", QVX("cDimStyleNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextStyleNameA, 512, "", QVX("cTextStyleNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextFontNameA, 256, "", QVX("cTextFontNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShowActualSize, 1, 0, QVX("iShowActualSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dCurrentScale, 1, 0, QVX("dCurrentScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iScaleLock, 1, 0, QVX("iScaleLock", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, POINT, cellScaleS, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, DOUBLE, dLastShownScale, 1, 0, QVS_NOXML, nullptr, QVS_KEEP)

// iTimerHandle and iSelectionSet are written with the rest but set back to 0 after the load, since
// a handle from an earlier run means nothing to the current one. cLevelDescrA starts as "<ALL>",
// and XML permits "<" in an attribute only in escaped form. The names of the group, description
// and difference fit in 254 characters, the full feature name in 1023. ulByRangesFeatureId is a
// signed int32, despite its prefix, and is stored in Conform itself, not in ByRanges.
#define QV_SETTINGS_DIALOG_CONFORM(X, T) \
  X(T, BYTE, bHighlight, 1, 0, QVX("bHighlight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, bSelect, 1, 0, QVX("bSelect", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, bZoom, 1, 1, QVX("bZoom", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, bFlash, 1, 1, QVX("bFlash", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDisplayMode, 1, 0, QVX("iDisplayMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWindow, 1, 0, QVX("iWindow", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dZoomFactor, 1, 50.0, QVX("dZoomFactor", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dMinimumRange, 1, 25.0, QVX("dMinimumRange", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cGroupNameA, 255, "", QVX("cGroupNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDescrNameA, 255, "", QVX("cDescrNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cFullFeatureNameA, 1024, "", QVX("cFullFeatureNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDifferenceA, 255, "", QVX("cDifferenceA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTimerHandle, 1, 0, QVX("iTimerHandle", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cLevelDescrA, 512, "<ALL>", QVX("cLevelDescrA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iClipFence, 1, 1, QVX("iClipFence", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biClipFenceCleared, 1, 0, QVX("biClipFenceCleared", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSelectionSet, 1, 0, QVX("iSelectionSet", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSelectionSetInvert, 1, 0, QVX("iSelectionSetInvert", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iRestrictSort, 1, 1, QVX("iRestrictSort", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSortMatches, 1, 25, QVX("iSortMatches", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastWinWidth, 1, 0, QVX("iLastWinWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastWinHeight, 1, 0, QVX("iLastWinHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSashMinHeight, 1, 0, QVX("iSashMinHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSashMaxHeight, 1, 0, QVX("iSashMaxHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSashLastHeight, 1, 0, QVX("iSashLastHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDefaultLevelMode, 1, 1, QVX("iDefaultLevelMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iHideMode, 1, 0, QVX("iHideMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iZoomMode, 1, 0, QVX("iZoomMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAttemptMultiLineDimRepair, 1, 0, QVX("iAttemptMultiLineDimRepair", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAutoFixTagValues, 1, 1, QVX("iAutoFixTagValues", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, period, QVS_DIALOG_CONFORM_PERIOD, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, display, QVS_DIALOG_CONFORM_DISPLAY, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, change, QVS_DIALOG_CONFORM_CHANGE, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, filter, QVS_DIALOG_CONFORM_FILTER, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, stringFilter, QVS_DIALOG_CONFORM_STRINGFILTER, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, scanType, QVS_DIALOG_CONFORM_SCANTYPE, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, chooseCell, QVS_DIALOG_CONFORM_CHOOSECELL, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, diffs, QVS_DIALOG_CONFORM_DIFFS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, balloon, QVS_DIALOG_CONFORM_BALLOON, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, byRanges, QVS_DIALOG_CONFORM_BYRANGES, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, ulByRangesFeatureId, 1, 0, QVX("ulByRangesFeatureId", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// One byte with the default 1. The block gives it its own element, Report/Options, so a further
// option needs just another row here; the struct, the default and the stored attribute all follow
// from that row.
#define QV_SETTINGS_DIALOG_REPORT_OPTIONS(X, T) \
  X(T, BYTE, biDisplayIcons, 1, 1, QVX("biDisplayIcons", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The three output switches and iOutputColumnNames are int32 and independent, so more than one
// format can be on at the same time, and with the defaults none is. Each format has its own
// directory text of 255 characters, which stays stored while its switch is 0.
#define QV_SETTINGS_DIALOG_REPORT_FILE(X, T) \
  X(T, INT, iOutputText, 1, 0, QVX("iOutputText", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iOutputCSV, 1, 0, QVX("iOutputCSV", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iOutputXML, 1, 0, QVX("iOutputXML", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTXTDirA, 256, "", QVX("cTXTDirA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCSVDirA, 256, "", QVX("cCSVDirA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cXMLDirA, 256, "", QVX("cXMLDirA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iOutputColumnNames, 1, 0, QVX("iOutputColumnNames", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Each default is one string literal, so the commas inside it do not split the macro arguments;
// without the quotes the row would have too many columns. The longest default is well below the
// 255 characters that fit. The members cAllErrorsA, cErrorSummaryA, cFeatureSummaryA and
// cWatermarksA exist again in sqlQuery, where they hold queries of up to 511 characters, so the
// path has to be given in full.
#define QV_SETTINGS_DIALOG_REPORT_DBCOLUMNS(X, T) \
  X(T, TEXT, cAllErrorsA, 256, "Design_File, Symbology, XCoord, YCoord, FilePos", QVX("cAllErrorsA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cErrorSummaryA, 256, "Design_File, Symbology, Number_Errors", QVX("cErrorSummaryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cFeatureSummaryA, 256, "Design_File, Feature, Symbology, Num_Features", QVX("cFeatureSummaryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cWatermarksA, 256, "Design_File, Action_Date, User_Name, Feature_Tables, Watermark_Status", QVX("cWatermarksA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Nine separate query texts of 512 bytes each, 4608 bytes in total, all empty by default. They
// have fixed width, so copying the record copies the texts themselves and nothing has to be freed.
// A query longer than 511 characters does not fit and must be bounded by whoever stores it here.
#define QV_SETTINGS_DIALOG_REPORT_SQLQUERY(X, T) \
  X(T, TEXT, cInfoA, 512, "", QVX("cInfoA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDesignA, 512, "", QVX("cDesignA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cAllErrorsA, 512, "", QVX("cAllErrorsA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cErrorSummaryA, 512, "", QVX("cErrorSummaryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cFeatureSummaryA, 512, "", QVX("cFeatureSummaryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cWatermarksA, 512, "", QVX("cWatermarksA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cSearchReplaceA, 512, "", QVX("cSearchReplaceA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cMatchListA, 512, "", QVX("cMatchListA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cMatchSummaryA, 512, "", QVX("cMatchSummaryA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// iReplaceWaterMark alone starts at 1; the three certify switches start at 0. The order of the
// rows and the defaults both matter only through the table, so code should name the members and
// not assume that a zeroed block equals the default choice.
#define QV_SETTINGS_DIALOG_REPORT_WATERMARKOPTS(X, T) \
  X(T, INT, iCertifyRefFiles, 1, 0, QVX("iCertifyRefFiles", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCertifyMetaData, 1, 0, QVX("iCertifyMetaData", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCertifyRasterRefs, 1, 0, QVX("iCertifyRasterRefs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iReplaceWaterMark, 1, 1, QVX("iReplaceWaterMark", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Two members are stored under other names: iActiveDiscipline as "iDatabase" and
// iActiveFeatureTables as "iFeatureTables". Existing files carry those names, so correcting them
// to the member names would make the stored choices fall back to the default 1. The other rows use
// the same word in both columns. Each member is an int32 switch, and the defaults mix 0 and 1, so
// zeroing this block does not give the default selection.
#define QV_SETTINGS_DIALOG_REPORT_DESIGN(X, T) \
  X(T, INT, iMSLevel, 1, 1, QVX("iMSLevel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMasterUnits, 1, 1, QVX("iMasterUnits", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSubUnits, 1, 1, QVX("iSubUnits", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMasterUnitsLabel, 1, 1, QVX("iMasterUnitsLabel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSubUnitsLabel, 1, 1, QVX("iSubUnitsLabel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iGlobalOrg, 1, 0, QVX("iGlobalOrg", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iRefScale, 1, 1, QVX("iRefScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDgnScale, 1, 1, QVX("iDgnScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveDiscipline, 1, 1, QVX("iDatabase", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveFeatureTables, 1, 1, QVX("iFeatureTables", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iBrandedDiscipline, 1, 1, QVX("iBrandedDiscipline", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iBrandedFeatureTables, 1, 1, QVX("iBrandedFeatureTables", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumElmsPassed, 1, 0, QVX("iNumElmsPassed", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumElmsFailed, 1, 0, QVX("iNumElmsFailed", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMissingRefFiles, 1, 1, QVX("iMissingRefFiles", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iValidFileName, 1, 0, QVX("iValidFileName", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iValidModelName, 1, 0, QVX("iValidModelName", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumDesignModels, 1, 1, QVX("iNumDesignModels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumSheetModels, 1, 1, QVX("iNumSheetModels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCorrectBorder, 1, 0, QVX("iCorrectBorder", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNothingOutsideBorder, 1, 0, QVX("iNothingOutsideBorder", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iValidColourTable, 1, 0, QVX("iValidColourTable", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumCustomCmds, 1, 0, QVX("iNumCustomCmds", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// dErrorPerc is a double with the default 5.0, and iType an int32 with the default 1. The struct
// is declared apart from the one for the feature summary even though the rows are equal, because
// every block has one path and one element: here Report/Summary/Error/GroupBy.
#define QV_SETTINGS_DIALOG_REPORT_SUMMARY_ERROR_GROUPBY(X, T) \
  X(T, INT, iType, 1, 1, QVX("iType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dErrorPerc, 1, 5.0, QVX("dErrorPerc", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// These rows match those of the feature summary except that iFeatureName, iFeatureDescr and
// iFullPath are missing here, and the defaults of the shared members agree. A column added to both
// reports has to be added to both lists. The groupBy sub-record goes to a child element of its
// own, so its iType does not clash with an attribute of this one.
#define QV_SETTINGS_DIALOG_REPORT_SUMMARY_ERROR(X, T) \
  X(T, INT, iFeatureType, 1, 1, QVX("iFeatureType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iElementType, 1, 0, QVX("iElementType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iElementLevel, 1, 1, QVX("iElementLevel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextSize, 1, 1, QVX("iTextSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCellName, 1, 1, QVX("iCellName", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextHeight, 1, 0, QVX("iTextHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextFont, 1, 1, QVX("iTextFont", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextStyle, 1, 1, QVX("iTextStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDimStyle, 1, 1, QVX("iDimStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDimScale, 1, 1, QVX("iDimScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineStyle, 1, 1, QVX("iLineStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineColour, 1, 1, QVX("iLineColour", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineWeight, 1, 1, QVX("iLineWeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSymbologyDescription, 1, 0, QVX("iSymbologyDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFullDescription, 1, 0, QVX("iFullDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iPartialDescription, 1, 1, QVX("iPartialDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iComponentCount, 1, 0, QVX("iComponentCount", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, groupBy, QVS_DIALOG_REPORT_SUMMARY_ERROR_GROUPBY, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The copy of the grouping options for the feature summary, with the same members and defaults as
// the one for errors. The two are stored and changed separately: setting dErrorPerc to 10 for
// features leaves the error summary at 5.0.
#define QV_SETTINGS_DIALOG_REPORT_SUMMARY_FEATURE_GROUPBY(X, T) \
  X(T, INT, iType, 1, 1, QVX("iType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dErrorPerc, 1, 5.0, QVX("dErrorPerc", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// On top of the members shared with the error summary this list has iFeatureName and
// iFeatureDescr, both 0 by default, and iFullPath, 1 by default. Since the two extra names come
// first, the shared members lie at other offsets than in the error struct, so the structs cannot
// be treated as one type by casting a pointer.
#define QV_SETTINGS_DIALOG_REPORT_SUMMARY_FEATURE(X, T) \
  X(T, INT, iFeatureName, 1, 0, QVX("iFeatureName", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFeatureDescr, 1, 0, QVX("iFeatureDescr", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFeatureType, 1, 1, QVX("iFeatureType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iElementType, 1, 0, QVX("iElementType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iElementLevel, 1, 1, QVX("iElementLevel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextSize, 1, 1, QVX("iTextSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCellName, 1, 1, QVX("iCellName", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextHeight, 1, 0, QVX("iTextHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextFont, 1, 1, QVX("iTextFont", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextStyle, 1, 1, QVX("iTextStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDimStyle, 1, 1, QVX("iDimStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDimScale, 1, 1, QVX("iDimScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineStyle, 1, 1, QVX("iLineStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineColour, 1, 1, QVX("iLineColour", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineWeight, 1, 1, QVX("iLineWeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSymbologyDescription, 1, 0, QVX("iSymbologyDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFullDescription, 1, 0, QVX("iFullDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iPartialDescription, 1, 1, QVX("iPartialDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFullPath, 1, 1, QVX("iFullPath", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iComponentCount, 1, 0, QVX("iComponentCount", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, groupBy, QVS_DIALOG_REPORT_SUMMARY_FEATURE_GROUPBY, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The wrapper holds two sub-records and no values, so its block has no element for attributes. The
// element Report/Summary is nonetheless in the element list, because Error and Feature are nested
// in it. Both sub-record types have to be generated before this struct.
#define QV_SETTINGS_DIALOG_REPORT_SUMMARY(X, T) \
  X(T, SUB, error, QVS_DIALOG_REPORT_SUMMARY_ERROR, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, feature, QVS_DIALOG_REPORT_SUMMARY_FEATURE, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The list for single errors resembles the error summary but is ordered differently and has no
// groupBy. It adds iXCoord, iYCoord, iFilePos and iElementID, of which the element id alone is on
// by default. As the summary and detail lists are independent, turning on iTextHeight in one has
// no effect on the other.
#define QV_SETTINGS_DIALOG_REPORT_DETAIL_ERROR(X, T) \
  X(T, INT, iFeatureType, 1, 1, QVX("iFeatureType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iElementType, 1, 0, QVX("iElementType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iElementLevel, 1, 1, QVX("iElementLevel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineColour, 1, 1, QVX("iLineColour", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineWeight, 1, 1, QVX("iLineWeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLineStyle, 1, 1, QVX("iLineStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextSize, 1, 1, QVX("iTextSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCellName, 1, 1, QVX("iCellName", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextStyle, 1, 1, QVX("iTextStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDimStyle, 1, 1, QVX("iDimStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDimScale, 1, 1, QVX("iDimScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextHeight, 1, 0, QVX("iTextHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextFont, 1, 1, QVX("iTextFont", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSymbologyDescription, 1, 0, QVX("iSymbologyDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFullDescription, 1, 0, QVX("iFullDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iPartialDescription, 1, 1, QVX("iPartialDescription", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iXCoord, 1, 0, QVX("iXCoord", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iYCoord, 1, 0, QVX("iYCoord", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFilePos, 1, 0, QVX("iFilePos", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iElementID, 1, 1, QVX("iElementID", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iComponentCount, 1, 0, QVX("iComponentCount", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// This wrapper leaves room for further kinds of detail beside error. It follows the same pattern
// as summary: no element of its own for attributes, yet Report/Detail must remain in the element
// list as the parent of Report/Detail/Error.
#define QV_SETTINGS_DIALOG_REPORT_DETAIL(X, T) \
  X(T, SUB, error, QVS_DIALOG_REPORT_DETAIL_ERROR, 0, QVS_NOXML, nullptr, QVS_KEEP)

// These two sizes belong to dialog.report.substitutions. The report dialog has members with the
// same two names in its own struct, stored in the Report element, and the batch process has a
// block also called substitutions that holds search and replace texts instead. The full path tells
// them apart.
#define QV_SETTINGS_DIALOG_REPORT_SUBSTITUTIONS(X, T) \
  X(T, INT, iLastDialogWidth, 1, 0, QVX("iLastDialogWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastDialogHeight, 1, 0, QVX("iLastDialogHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The four times are 64-bit integers with the default 0, which sorts before any later time, so a
// comparison with a fresh record treats every report as older than a recorded model change. They
// are saved without a reset and so still hold in the next session. Code that copies them into a
// 32-bit variable would cut them off.
#define QV_SETTINGS_DIALOG_REPORT_CACHE_TIME(X, T) \
  X(T, INT64, lastModelChange, 1, 0, QVX("lastModelChange", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT64, lastErrorListReport, 1, 0, QVX("lastErrorListReport", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT64, lastErrorSummaryReport, 1, 0, QVX("lastErrorSummaryReport", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT64, lastFeatureListReport, 1, 0, QVX("lastFeatureListReport", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// biModelModified is one byte and is stored in Report/Cache, while the four times go to the child
// element Report/Cache/Time. A byte followed by a struct of 64-bit members leaves padding in front
// of time, so the position of time must come from offsetof or the member table.
#define QV_SETTINGS_DIALOG_REPORT_CACHE(X, T) \
  X(T, BYTE, biModelModified, 1, 0, QVX("biModelModified", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, time, QVS_DIALOG_REPORT_CACHE_TIME, 0, QVS_NOXML, nullptr, QVS_KEEP)

// cWindowTitleA is 16-bit text in spite of its final "A" and is stored as "WindowTitle"; the other
// texts of this list are 8-bit. bGenerating carries QVS_IO_RESET, so a file saved while a report
// was running, with 1 in it, still gives 0 at the next start. Without that flag the product would
// start as if a report were in progress. cUserReportNameA starts as "Untitled", the other texts
// start empty.
#define QV_SETTINGS_DIALOG_REPORT(X, T) \
  X(T, WTEXT, cWindowTitleA, 256, "", QVX("WindowTitle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cReportNameA, 256, "", QVX("cReportNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cUserReportNameA, 256, "Untitled", QVX("cUserReportNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDatabaseNameA, 256, "", QVX("cDatabaseNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iClipReference, 1, 1, QVX("iClipReference", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iType, 1, 0, QVX("iType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iScaleReference, 1, 0, QVX("iScaleReference", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowDuplicates, 1, 0, QVX("iAllowDuplicates", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFeatureSummary, 1, 0, QVX("iFeatureSummary", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllErrors, 1, 0, QVX("iAllErrors", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iErrorSummary, 1, 1, QVX("iErrorSummary", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWaterMarks, 1, 0, QVX("iWaterMarks", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iReportType, 1, 1, QVX("iReportType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cSqlQueryA, 256, "", QVX("cSqlQueryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, bResetCounter, 1, 0, QVX("bResetCounter", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, bGenerating, 1, 0, QVX("bGenerating", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumEntries, 1, 0, QVX("iNumEntries", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCertify, 1, 0, QVX("iCertify", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastDialogWidth, 1, 0, QVX("iLastDialogWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastDialogHeight, 1, 0, QVX("iLastDialogHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastTabPage, 1, 0, QVX("iLastTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAddAllModels, 1, 0, QVX("iAddAllModels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAddUndisplayedRefs, 1, 0, QVX("iAddUndisplayedRefs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biBrandingOverride, 1, 0, QVX("biBrandingOverride", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biAbortReport, 1, 0, QVX("biAbortReport", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biLockActiveFile, 1, 0, QVX("biLockActiveFile", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDesignFileNameOpt, 1, 0, QVX("iDesignFileNameOpt", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAutoAddAllRefsToggle, 1, 0, QVX("iAutoAddAllRefsToggle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, options, QVS_DIALOG_REPORT_OPTIONS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, file, QVS_DIALOG_REPORT_FILE, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, dbColumns, QVS_DIALOG_REPORT_DBCOLUMNS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, sqlQuery, QVS_DIALOG_REPORT_SQLQUERY, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, watermarkOpts, QVS_DIALOG_REPORT_WATERMARKOPTS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, design, QVS_DIALOG_REPORT_DESIGN, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, summary, QVS_DIALOG_REPORT_SUMMARY, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, detail, QVS_DIALOG_REPORT_DETAIL, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, substitutions, QVS_DIALOG_REPORT_SUBSTITUTIONS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, cache, QVS_DIALOG_REPORT_CACHE, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The filter text is stored directly in the ViewReport element, beside the attributes of the
// dialog block itself, so cStringFilterA must not be used as a name in that list. The limit of 32
// includes the terminator: of a stored text, 31 characters are read into a member that has room
// for 63.
#define QV_SETTINGS_DIALOG_VIEWREPORT_STRINGFILTER(X, T) \
  X(T, TEXT, cStringFilterA, 64, "", QVX("cStringFilterA", QVS_IO_RW, 32), nullptr, QVS_KEEP)

// lastMousePtS is a pair of int32 values that is read, in the form "%d,%d", but never written, so
// after a start it is 0,0 unless the file carries it. biDontShowConformingElms is a byte, the
// remaining switches are int32. iModifiedRows starts at 2, so a zeroed block is not the default
// one.
#define QV_SETTINGS_DIALOG_VIEWREPORT(X, T) \
  X(T, INT, iLastDialogWidth, 1, 0, QVX("iLastDialogWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastDialogHeight, 1, 0, QVX("iLastDialogHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastReportType, 1, 0, QVX("iLastReportType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iViewSQLQuery, 1, 0, QVX("iViewSQLQuery", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biDontShowConformingElms, 1, 0, QVX("biDontShowConformingElms", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, stringFilter, QVS_DIALOG_VIEWREPORT_STRINGFILTER, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iModifiedRows, 1, 2, QVX("iModifiedRows", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, PAIR, lastMousePtS, 1, 0, QVX("lastMousePtS", QVS_IO_R, 0), nullptr, QVS_KEEP)

// The find texts, the counts and biExpanded are saved and come back in the next session, the two
// counts included. The counts are thus figures from the last search that was saved and have to be
// computed again before they are relied on for another feature table.
#define QV_SETTINGS_DIALOG_FEATURE_FIND(X, T) \
  X(T, TEXT, cFeatureNameA, 256, "", QVX("cFeatureNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cFeatureDescriptionA, 256, "", QVX("cFeatureDescriptionA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cFeatureGroupsA, 256, "", QVX("cFeatureGroupsA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDisplayStringA, 256, "", QVX("cDisplayStringA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCurrentFeatureCount, 1, 0, QVX("iCurrentFeatureCount", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTotalFeatureCount, 1, 0, QVX("iTotalFeatureCount", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biExpanded, 1, 0, QVX("biExpanded", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// iKeyinTools is saved, but the reset after the load sets it to its default 5, not to 0.
// bGetCoords is a byte that starts at 1. dAtLine is a double although it starts at 0, so a number
// item bound to it has to be of floating-point type.
#define QV_SETTINGS_DIALOG_FEATURE_KEYIN(X, T) \
  X(T, BYTE, bGetCoords, 1, 1, QVX("bGetCoords", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iKeyinTools, 1, 5, QVX("iKeyinTools", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iPlacement, 1, 0, QVX("iPlacement", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dAtLine, 1, 0, QVX("dAtLine", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The same member name occurs in dialog.conform.scanType, where it starts at 1; here it starts at
// 0. Code moved from one dialog to the other has to change the path as well, or it will read the
// switch of the wrong tool.
#define QV_SETTINGS_DIALOG_FEATURE_SCANTYPE(X, T) \
  X(T, INT, iAllowRanges, 1, 0, QVX("iAllowRanges", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// iMoveDirection has the default -1 and QVS_IO_RESET, so a direction left over from an earlier
// session is replaced by -1 at start. Since -1 is a legal value, the member must stay signed.
// dDefaultScale starts at 1.0, and a zeroed record would hold a scale of 0 there. The three
// sub-records are stored in child elements of Feature.
#define QV_SETTINGS_DIALOG_FEATURE(X, T) \
  X(T, INT, iLocateMode, 1, 1, QVX("iLocateMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSettingsMode, 1, 0, QVX("iSettingsMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFenceMode, 1, 0, QVX("iFenceMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dDefaultScale, 1, 1.0, QVX("dDefaultScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMoveDirection, 1, -1, QVX("iMoveDirection", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cLastShortNameListA, 512, "", QVX("cLastShortNameListA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextSizeLock, 1, 1, QVX("iTextSizeLock", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCellScaleLock, 1, 1, QVX("iCellScaleLock", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLevel, 1, 0, QVX("iLevel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, find, QVS_DIALOG_FEATURE_FIND, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, keyin, QVS_DIALOG_FEATURE_KEYIN, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, scanType, QVS_DIALOG_FEATURE_SCANTYPE, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The single toggle has a struct and an element, Draft/Toggles, of its own. It applies to the
// drafting dialogs as a group, in contrast to the members of DRAFT_DIALOG_SETTINGS, which exist
// once per dialog record.
#define QV_SETTINGS_DIALOG_DRAFT_TOGGLES(X, T) \
  X(T, INT, iAllGroupsOpen, 1, 0, QVX("iAllGroupsOpen", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// One of these sits inside each of the 30 drafting dialog records, so the distance from one filter
// to the next is the size of the whole DRAFT_DIALOG_SETTINGS, not the size of this small struct;
// the block entry names that type as its record for this reason. The read limit is 63 here, not
// 32, so 62 characters come back. Unlike in the Conform and Fte filters, iFeatureTypes is not
// reset after the load.
#define QV_SETTINGS_DIALOG_DRAFT_DIALOG_STRINGFILTER(X, T) \
  X(T, TEXT, cStringFilterA, 64, "", QVX("cStringFilterA", QVS_IO_RW, 63), nullptr, QVS_KEEP) \
  X(T, INT, iFilterMode, 1, 7, QVX("iFilterMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFeatureTypes, 1, 0, QVX("iFeatureTypes", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iRestoreLastString, 1, 1, QVX("iRestoreLastString", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// All 30 records begin with these defaults, among them a window of 180 by 16 and a dock height of
// 31. Their attributes lie in one element and are told apart by index, so iWinWidth of record 3 is
// "iWinWidth_3". In memory that member is found at the offset of record 0 plus 3 times the stride.
// ulFeatureFlagMask gets all 32 bits back after the load. iGroupShown has no attribute; it uses
// QVX(nullptr, ...) because QVS_NOXML leaves no room for the reset flag.
#define QV_SETTINGS_DIALOG_DRAFT_DIALOG(X, T) \
  X(T, INT, iMenuBar, 1, 1, QVX("iMenuBar", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iToolsMenu, 1, 1, QVX("iToolsMenu", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iListBox, 1, 1, QVX("iListBox", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iToolBox, 1, 1, QVX("iToolBox", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSymbology, 1, 1, QVX("iSymbology", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMenusAcross, 1, 0, QVX("iMenusAcross", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDockHeight, 1, 31, QVX("iDockHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWinWidth, 1, 180, QVX("iWinWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWinHeight, 1, 16, QVX("iWinHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMenuBarWidth, 1, 0, QVX("iMenuBarWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShortToolBar, 1, 0, QVX("iShortToolBar", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, UINT, ulFeatureFlagMask, 1, 0xFFFFFFFFu, QVX("ulFeatureFlagMask", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShowEmptyGroups, 1, 0, QVX("iShowEmptyGroups", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLocateFilterTools, 1, 1, QVX("iLocateFilterTools", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iInterfaceTools, 1, 0, QVX("iInterfaceTools", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTearOffHideTools, 1, 0, QVX("iTearOffHideTools", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMenuSizeTools, 1, 0, QVX("iMenuSizeTools", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFeatureTypeFilterTools, 1, 1, QVX("iFeatureTypeFilterTools", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iStringFilterTools, 1, 1, QVX("iStringFilterTools", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMenuAppendToFeature, 1, 0, QVX("iMenuAppendToFeature", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMenuAppendToGroup, 1, 0, QVX("iMenuAppendToGroup", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, stringFilter, QVS_DIALOG_DRAFT_DIALOG_STRINGFILTER, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iNETDockable, 1, 0, QVX("iNETDockable", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iUseTabs, 1, 0, QVX("iUseTabs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iUseTree, 1, 0, QVX("iUseTree", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iGroupShown, 1, 0, QVX(nullptr, QVS_IO_NONE|QVS_IO_RESET, 0), nullptr, QVS_KEEP)

// Both attribute names differ from the member names: cStringFilterA is stored as "cFilterStringA"
// and iFilterMode as "iActiveFilter". They stand in Draft/ChooseCell beside the attributes of the
// chooser, so a new name must be unique across both lists. iFilterMode starts at 3 here, while the
// filter of the drafting dialogs starts at 7.
#define QV_SETTINGS_DIALOG_DRAFT_CHOOSECELL_STRINGFILTER(X, T) \
  X(T, TEXT, cStringFilterA, 64, "", QVX("cFilterStringA", QVS_IO_RW, 32), nullptr, QVS_KEEP) \
  X(T, INT, iFilterMode, 1, 3, QVX("iActiveFilter", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Three of the names also occur in the presets of the Conform chooser, but this struct is smaller,
// has iWildcardLevel in addition, and is stored under Draft/ChooseCell/Presets. The two preset
// structs are unrelated types and have to be copied member by member.
#define QV_SETTINGS_DIALOG_DRAFT_CHOOSECELL_PRESETS(X, T) \
  X(T, INT, iDrawingScaleMode, 1, 0, QVX("iDrawingScaleMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowAnyLib, 1, 0, QVX("iAllowAnyLib", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAllowAnyCell, 1, 0, QVX("iAllowAnyCell", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWildcardLevel, 1, 0, QVX("iWildcardLevel", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Scale and angle are saved here as "%f,%f,%f", and cellPixSizeS as "%d,%d", so 80 by 60 becomes
// "80,60". The rows with QVX(nullptr, QVS_IO_NONE, 0) are session state that the file does not
// hold: cSelectedCellNameA, iShowCellName and biCellNameInside. iScrollBarMax and iScrollBarPage
// are not stored either, but are given their default 0 by the reset after the load. The cell name
// is kept between sessions, unlike that of the Conform chooser, and so is its description.
#define QV_SETTINGS_DIALOG_DRAFT_CHOOSECELL(X, T) \
  X(T, TEXT, cCellNameA, 255, "", QVX("cCellNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cSelectedCellNameA, 255, "", QVX(nullptr, QVS_IO_NONE, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellLibraryA, 256, "", QVX("cCellLibraryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellDescrA, 255, "", QVX("cCellDescrA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, stringFilter, QVS_DIALOG_DRAFT_CHOOSECELL_STRINGFILTER, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, POINT, scaleS, 1, 0, QVX("scaleS", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, POINT, angleS, 1, 0, QVX("angleS", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iRelative, 1, 0, QVX("iRelative", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTrueScale, 1, 0, QVX("iTrueScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iApplyDrawingScale, 1, 0, QVX("iApplyDrawingScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastWinWidth, 1, 0, QVX("iLastWinWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastWinHeight, 1, 0, QVX("iLastWinHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastFilterDialogId, 1, 0, QVX("iLastFilterDialogId", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSashMinX, 1, 0, QVX("iSashMinX", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSashMaxX, 1, 0, QVX("iSashMaxX", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSashLastX, 1, 0, QVX("iSashLastX", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCellSelectorMode, 1, 1, QVX("iCellSelectorMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iScrollBarXPos, 1, 0, QVX("iScrollBarXPos", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iScrollBarYPos, 1, 0, QVX("iScrollBarYPos", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iUserCellSize, 1, 80, QVX("iUserCellSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iUserGapSize, 1, 1, QVX("iUserGapSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, PAIR, cellPixSizeS, 1, 0, QVX("cellPixSizeS", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumCells, 1, 0, QVX("iNumCells", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSaveSettingsUnique, 1, 1, QVX("iSaveSettingsUnique", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShowFilter, 1, 1, QVX("iShowFilter", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShowCellLib, 1, 1, QVX("iShowCellLib", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iViewNum, 1, 0, QVX("iViewNum", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCellNameLocationMode, 1, 2, QVX("iCellNameLocationMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShowCellName, 1, 1, QVX(nullptr, QVS_IO_NONE, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biCellNameInside, 1, 0, QVX(nullptr, QVS_IO_NONE, 0), nullptr, QVS_KEEP) \
  X(T, INT, iScrollBarMax, 1, 0, QVX(nullptr, QVS_IO_NONE|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iScrollBarPage, 1, 0, QVX(nullptr, QVS_IO_NONE|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, SUB, presets, QVS_DIALOG_DRAFT_CHOOSECELL_PRESETS, 0, QVS_NOXML, nullptr, QVS_KEEP)

// iToggle is an int32 and the rest are one-byte flags. The four show flags start at 0, while
// biPromptShowAgain starts at 1. In a record that was merely zeroed the prompt would be off, so
// the defaults have to be applied before the file is loaded.
#define QV_SETTINGS_DIALOG_DRAFT_DOCKING(X, T) \
  X(T, INT, iToggle, 1, 0, QVX("iToggle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biShowMenu, 1, 0, QVX("biShowMenu", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biShowToolBox, 1, 0, QVX("biShowToolBox", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biShowPreview, 1, 0, QVX("biShowPreview", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biShowListBox, 1, 0, QVX("biShowListBox", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biPromptShowAgain, 1, 1, QVX("biPromptShowAgain", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Eight rows of 32 integers make 256 values or 1024 bytes. The count column gives the number of
// rows, whereas the member table counts single integers, so 256 there. Each value has its own
// attribute, for instance "lastChoices.iOptionsA_2_5" for [2][5]. The prefix "lastChoices." is
// part of the name and keeps it apart from the plain iOptionsA of the enclosing block, which is
// stored in the same element, Draft/Dropdown.
#define QV_SETTINGS_DIALOG_DRAFT_DROPDOWN_LASTCHOICES(X, T) \
  X(T, INTS32, iOptionsA, 8, nullptr, QVX("lastChoices.iOptionsA", QVS_IO_RWEACH, 0), nullptr, QVS_KEEP)

// The eight options are stored one by one as iOptionsA_0 to iOptionsA_7. The nullptr default means
// there is no array of default values, so the elements start at 0. The first index of
// lastChoices.iOptionsA has the same range, 0 to 7; the number of rows there and the count here
// should change together.
#define QV_SETTINGS_DIALOG_DRAFT_DROPDOWN(X, T) \
  X(T, INTS, iOptionsA, 8, nullptr, QVX("iOptionsA", QVS_IO_RWEACH, 0), nullptr, QVS_KEEP) \
  X(T, SUB, lastChoices, QVS_DIALOG_DRAFT_DROPDOWN_LASTCHOICES, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The two level names have no attribute and last for the session only, in contrast to the Conform
// list, which saves them. In return cellScalePtS is saved here while the comparable cellScaleS of
// Conform is not. The members ending in UORs repeat the text size in another unit and are not
// derived by the table, so code that changes dTextWidth has to set dTextWidthUORs as well.
#define QV_SETTINGS_DIALOG_DRAFT_BYRANGES(X, T) \
  X(T, TEXT, cLevelNameA, 512, "", QVX(nullptr, QVS_IO_NONE, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDisplayLevelNameA, 512, "", QVX(nullptr, QVS_IO_NONE, 0), nullptr, QVS_KEEP) \
  X(T, INT, iColour, 1, 0, QVX("iColour", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWeight, 1, 0, QVX("iWeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cLineStyleNameA, 256, "", QVX("cLineStyleNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dTextWidth, 1, 0, QVX("dTextWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dTextHeight, 1, 0, QVX("dTextHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dTextWidthUORs, 1, 0, QVX("dTextWidthUORs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dTextHeightUORs, 1, 0, QVX("dTextHeightUORs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, POINT, cellScalePtS, 1, 0, QVX("cellScalePtS", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextWidthHintA, 256, "", QVX("cTextWidthHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextHeightHintA, 256, "", QVX("cTextHeightHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellScaleXHintA, 256, "", QVX("cCellScaleXHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellScaleYHintA, 256, "", QVX("cCellScaleYHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCellScaleZHintA, 256, "", QVX("cCellScaleZHintA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDimStyleNameA, 512, "", QVX("cDimStyleNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextStyleNameA, 512, "", QVX("cTextStyleNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextFontNameA, 256, "", QVX("cTextFontNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShowActualSize, 1, 0, QVX("iShowActualSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dCurrentScale, 1, 0, QVX("dCurrentScale", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iScaleLock, 1, 0, QVX("iScaleLock", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The ids start at 0 and are int32. The two file names hold 255 characters each, so a longer path
// does not fit. The members are grouped in one struct, which is stored in Draft/DQM; its iType is
// independent of members with that name in the report blocks.
#define QV_SETTINGS_DIALOG_DRAFT_DQM(X, T) \
  X(T, INT, iPoleId, 1, 0, QVX("iPoleId", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iPoleColourId, 1, 0, QVX("iPoleColourId", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iBracketId, 1, 0, QVX("iBracketId", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iBracketColourId, 1, 0, QVX("iBracketColourId", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLuminaireId, 1, 0, QVX("iLuminaireId", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLuminaireColourId, 1, 0, QVX("iLuminaireColourId", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iRemoveIDMode, 1, 0, QVX("iRemoveIDMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iType, 1, 0, QVX("iType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDefinitionsFileA, 256, "", QVX("cDefinitionsFileA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cValidationFileA, 256, "", QVX("cValidationFileA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Several members describe the active feature of the moment and go back to their defaults after
// the load: the name and key-in to "", the feature id to -1, the array index to 0 and
// iActivateIcon to 1. The key-in is the widest text of the table with 8191 characters.
// biSingleClickActivate is an int32 despite its prefix. In the SUBS row the default column holds
// the array length 30, which has to equal the repeat number in the block entries of the dialog
// record and its filter.
#define QV_SETTINGS_DIALOG_DRAFT(X, T) \
  X(T, INT, iActivateIcon, 1, 1, QVX("iActivateIcon", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cActiveFeatureNameA, 256, "", QVX("cActiveFeatureNameA", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cActiveKeyinA, 8192, "", QVX("cActiveKeyinA", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveCmdType, 1, 0, QVX("iActiveCmdType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveFeatureID, 1, -1, QVX("iActiveFeatureID", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveArrayIndex, 1, 0, QVX("iActiveArrayIndex", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveMenuType, 1, 1, QVX("iActiveMenuType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveMenuPlacement, 1, 0, QVX("iActiveMenuPlacement", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveDockHeight, 1, 0, QVX("iActiveDockHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveFeatureHide, 1, 0, QVX("iActiveFeatureHide", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iActiveFeatureSeparateMenu, 1, 0, QVX("iActiveFeatureSeparateMenu", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, biSingleClickActivate, 1, 1, QVX("biSingleClickActivate", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biShowSingleClickHelp, 1, 0, QVX("biShowSingleClickHelp", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, toggles, QVS_DIALOG_DRAFT_TOGGLES, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUBS, dialog, DRAFT_DIALOG_SETTINGS, 30, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, chooseCell, QVS_DIALOG_DRAFT_CHOOSECELL, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, docking, QVS_DIALOG_DRAFT_DOCKING, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, dropDown, QVS_DIALOG_DRAFT_DROPDOWN, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, byRanges, QVS_DIALOG_DRAFT_BYRANGES, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, dqm, QVS_DIALOG_DRAFT_DQM, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The stored names are "WindowWidth" and "WindowHeight", not the member names. The values go into
// the ImportDialog element itself, among the attributes of the outer block, where a plain
// descriptive name avoids a clash. Changing them would lose the window size held in existing
// files.
#define QV_SETTINGS_DIALOG_IMPORTDIALOG_DIALOG_IMPORTCSV(X, T) \
  X(T, INT, iLastWinWidth, 1, 0, QVX("WindowWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastWinHeight, 1, 0, QVX("WindowHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// This level exists only in the member path, dialog.importDialog.dialog.importCSV. It has no
// settings-file element, not even an empty one, since the sub-record writes straight into
// ImportDialog. Removing the wrapper would change the access strings of the two sizes.
#define QV_SETTINGS_DIALOG_IMPORTDIALOG_DIALOG(X, T) \
  X(T, SUB, importCSV, QVS_DIALOG_IMPORTDIALOG_DIALOG_IMPORTCSV, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The first three switches are stored under shorter names than their members, for example
// biImportLevels as "biLevels". The three names with ByLevel use the same word in both places. All
// six are bytes that start at 1; the default feature type and name are int32 values starting at 10
// and 2.
#define QV_SETTINGS_DIALOG_IMPORTDIALOG_DGNLIB(X, T) \
  X(T, INT, iDefaultFeatureType, 1, 10, QVX("iDefaultFeatureType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDefaultFeatureName, 1, 2, QVX("iDefaultFeatureName", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biImportLevels, 1, 1, QVX("biLevels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biImportTextStyles, 1, 1, QVX("biTextStyles", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biImportDimensionStyles, 1, 1, QVX("biDimensionStyles", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biByLevelColour, 1, 1, QVX("biByLevelColour", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biByLevelStyle, 1, 1, QVX("biByLevelStyle", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biByLevelWeight, 1, 1, QVX("biByLevelWeight", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Each default is a comma-separated list in a single literal, so
// "Line,Linear,Linework,Shape,Contour" is one text with five words and one macro argument. The
// user of the member has to split it at the commas. The block shares the element
// ImportDialog/GuessFeatureType with the switches below, where cCellA holds the words and biCell
// the switch, so the names differ by prefix. Each text has room for 254 characters.
#define QV_SETTINGS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE_STRINGS(X, T) \
  X(T, TEXT, cCellA, 255, "Cell,Symbol", QVX("cCellA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cLinearA, 255, "Line,Linear,Linework,Shape,Contour", QVX("cLinearA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextA, 255, "Text,Anno,Annotation", QVX("cTextA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDimA, 255, "Dimension", QVX("cDimA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cHatchA, 255, "Hatch", QVX("cHatchA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cNoteA, 255, "Note,Leaders", QVX("cNoteA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, c3DObjectA, 255, "3D,Solid", QVX("c3DObjectA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cAnyTypeA, 255, "Any", QVX("cAnyTypeA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Each byte switch has a matching word list in strings, for instance biLinear and cLinearA. Hatch,
// note and any type are off by default although their word lists are filled, so turning a switch
// on needs no further entry. A new type takes a row in both lists, and the two attribute names
// must differ because both blocks write to the same element.
#define QV_SETTINGS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE(X, T) \
  X(T, INT, iLevelMatchOpt, 1, 2, QVX("iLevelMatchOpt", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biCell, 1, 1, QVX("biCell", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biLinear, 1, 1, QVX("biLinear", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biText, 1, 1, QVX("biText", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biDim, 1, 1, QVX("biDim", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biHatch, 1, 0, QVX("biHatch", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biNote, 1, 0, QVX("biNote", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, bi3DObject, 1, 1, QVX("bi3DObject", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biAnyType, 1, 0, QVX("biAnyType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, strings, QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE_STRINGS, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The member path ends in "naming" while the element is called ImportDialog/nodeNaming, so a
// search for one will not find the other. The strip members are character counts and start at 0,
// and the added texts start empty; with the defaults a name is neither shortened nor extended.
#define QV_SETTINGS_DIALOG_IMPORTDIALOG_NAMING(X, T) \
  X(T, INT, iStripPrefixChars, 1, 0, QVX("iStripPrefixChars", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iStripSuffixChars, 1, 0, QVX("iStripSuffixChars", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cAddPrefixA, 256, "", QVX("cAddPrefixA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cAddSuffixA, 256, "", QVX("cAddSuffixA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The three arrays have 40 elements, but only element 0 is written and read, under the plain name.
// Elements 1 to 39 start from the constant arrays in each session: types 2, 3, 4 up to 41, widths
// of 10, and column indexes 0 to 39. The counts here and the size of those constants must agree.
// Line and column numbers are held as doubles, such as 8.0 columns. The text qualifier starts as
// one double quote, and cSisterFileA is not stored.
#define QV_SETTINGS_DIALOG_IMPORTDIALOG(X, T) \
  X(T, TEXT, cSeparatorA, 255, "{Comma}", QVX("cSeparatorA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INTS, iFieldTypesA, 40, kMainSettingsImportFieldTypes, QVX("iFieldTypesA", QVS_IO_RWFIRST, 0), nullptr, QVS_KEEP) \
  X(T, INTS, iColWidthsA, 40, kMainSettingsImportColWidths, QVX("iColWidthsA", QVS_IO_RWFIRST, 0), nullptr, QVS_KEEP) \
  X(T, INTS, iColumnIndexA, 40, kMainSettingsImportColumnIndex, QVX("iColumnIndexA", QVS_IO_RWFIRST, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCommentSymbolsA, 32, "#", QVX("cCommentSymbolsA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cWhereClauseA, 255, "", QVX("cWhereClauseA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dSkipLines, 1, 0, QVX("dSkipLines", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dNumColumns, 1, 8.0, QVX("dNumColumns", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dPreviewLines, 1, 30.0, QVX("dPreviewLines", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cSkipCharsA, 32, "", QVX("cSkipCharsA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTextQualifierA, 32, "\"", QVX("cTextQualifierA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDatabaseNameA, 64, "", QVX("cDatabaseNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTableNameA, 64, "", QVX("cTableNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iHaveSisterFile, 1, 0, QVX("iHaveSisterFile", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cSisterFileA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, wildcardLevel, 1, 3, QVX("wildcardLevel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cActiveFieldTypeA, 128, "", QVX("cActiveFieldTypeA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCharEncodingA, 127, "UTF-8", QVX("cCharEncodingA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, dialog, QVS_DIALOG_IMPORTDIALOG_DIALOG, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, biGuessFeatureType, 1, 1, QVX("biGuessFeatureType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, dgnlib, QVS_DIALOG_IMPORTDIALOG_DGNLIB, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, guessFeatureType, QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, naming, QVS_DIALOG_IMPORTDIALOG_NAMING, 0, QVS_NOXML, nullptr, QVS_KEEP)

// All members but the last are single bytes even though their names begin with "i", as int32
// members do elsewhere; iHTMLMergeCSS is a real int32. Binding one of the byte members as an
// integer would also touch the flags next to it, so follow the kind column and not the prefix.
#define QV_SETTINGS_DIALOG_EXPORTDIALOG(X, T) \
  X(T, BYTE, iFullNames, 1, 0, QVX("iFullNames", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iTableName, 1, 0, QVX("iTableName", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iGroups, 1, 1, QVX("iGroups", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iRanges, 1, 1, QVX("iRanges", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iByLevelValues, 1, 0, QVX("iByLevelValues", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iHiddenInDraft, 1, 1, QVX("iHiddenInDraft", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iHiddenInAll, 1, 0, QVX("iHiddenInAll", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iExcelFormat, 1, 1, QVX("iExcelFormat", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, iOpenFile, 1, 1, QVX("iOpenFile", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iHTMLMergeCSS, 1, 0, QVX("iHTMLMergeCSS", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// A block of one int32 stored in Fte/Combos. It has its own struct so that further combo box
// choices can be added as rows without moving the members of the blocks' own lists by name; the
// access path stays dialog.fte.combos.iFontModel.
#define QV_SETTINGS_DIALOG_FTE_COMBOS(X, T) \
  X(T, INT, iFontModel, 1, 0, QVX("iFontModel", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// dialog.fte.draft is a small sub-record of the Fte dialog and is not related to dialog.draft, the
// large block of the drafting tools. Its three int32 members are stored in Fte/Draft. When
// searching for "draft" in access strings, check the part in front of it.
#define QV_SETTINGS_DIALOG_FTE_DRAFT(X, T) \
  X(T, INT, iHide, 1, 0, QVX("iHide", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iHiddenMode, 1, 0, QVX("iHiddenMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSeparateMenu, 1, 0, QVX("iSeparateMenu", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Both members are int32 and start at 0. They are restored from Fte/Sort in the next session,
// iSelectedOnly included, so code that sorts after a start has to allow for the value 1 at a
// moment when nothing has been selected yet.
#define QV_SETTINGS_DIALOG_FTE_SORT(X, T) \
  X(T, INT, iSortMethod, 1, 0, QVX("iSortMethod", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSelectedOnly, 1, 0, QVX("iSelectedOnly", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The date is held as text of up to 127 characters, not as a time value, so it can be shown but
// not compared in order without parsing. dialog.histo has a member called cModifyDateA as well,
// with 256 bytes; copying from there to here needs the smaller bound.
#define QV_SETTINGS_DIALOG_FTE_CELLS(X, T) \
  X(T, TEXT, cModifyDateA, 128, "", QVX("cModifyDateA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDataFieldA, 256, "", QVX("cDataFieldA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The same user data can be held as plain text and as hexadecimal text, in two members of 256
// bytes. Hexadecimal needs two characters per byte, so 255 characters cover at most 127 bytes,
// while the plain text can hold 255. Nothing in the table keeps the two in step; the code that
// edits one has to refresh the other.
#define QV_SETTINGS_DIALOG_FTE_PROPS(X, T) \
  X(T, INT, iUserDataEntryType, 1, 0, QVX("iUserDataEntryType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cUserDataAsciiA, 256, "", QVX("cUserDataAsciiA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cUserDataHexA, 256, "", QVX("cUserDataHexA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The text size of the editor in two doubles, stored in Fte/Text. Here the members exist in one
// unit only, in contrast to the byRanges blocks, which hold each size twice. The default 0 means
// that no size has been set and is not suitable as a divisor.
#define QV_SETTINGS_DIALOG_FTE_TEXT(X, T) \
  X(T, DOUBLE, dHeightUORs, 1, 0, QVX("dHeightUORs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dWidthUORs, 1, 0, QVX("dWidthUORs", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The rows equal those of dialog.fte.text, but this struct belongs to dimensions and is stored in
// Fte/Dim/Text. The types are distinct, so a function that should work on both has to take the two
// doubles, not a pointer to one of the structs.
#define QV_SETTINGS_DIALOG_FTE_DIM_TEXT(X, T) \
  X(T, DOUBLE, dHeightUORs, 1, 0, QVX("dHeightUORs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, DOUBLE, dWidthUORs, 1, 0, QVX("dWidthUORs", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// A wrapper without values. Its block names no element, yet Fte/Dim has to stay in the element
// list ahead of Fte/Dim/Text, because that list follows document order and a parent comes before
// its children.
#define QV_SETTINGS_DIALOG_FTE_DIM(X, T) \
  X(T, SUB, text, QVS_DIALOG_FTE_DIM_TEXT, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The block is stored in Fte/Filter, although the member path says stringFilter. iFeatureTypes is
// set back to 0 after the load, so no narrowing by type outlives a session, while the filter text
// survives with up to 31 characters. iFilterMode and iRestoreLastString have the same defaults as
// in the Conform filter, 7 and 1.
#define QV_SETTINGS_DIALOG_FTE_STRINGFILTER(X, T) \
  X(T, TEXT, cStringFilterA, 64, "", QVX("cStringFilterA", QVS_IO_RW, 32), nullptr, QVS_KEEP) \
  X(T, INT, iFilterMode, 1, 7, QVX("iFilterMode", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFeatureTypes, 1, 0, QVX("iFeatureTypes", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, INT, iRestoreLastString, 1, 1, QVX("iRestoreLastString", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// cItemTypeSummaryA stands among saved texts but has QVS_NOXML, so it is empty at each start and
// has to be built again, while cMatchValueSummaryA comes back from the file. The four texts hold
// 255 characters each. iDisplayed and iFormatType are int32.
#define QV_SETTINGS_DIALOG_FTE_TAGS(X, T) \
  X(T, TEXT, cMatchValueSummaryA, 256, "", QVX("cMatchValueSummaryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cItemTypeSummaryA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cSetMatchValueA, 256, "", QVX("cSetMatchValueA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cTemplateValueA, 256, "", QVX("cTemplateValueA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDisplayed, 1, 0, QVX("iDisplayed", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFormatType, 1, 0, QVX("iFormatType", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The kind is SHORT, so the member takes two bytes. It shares its name with the row mode of
// dialog.conform.balloon, which starts at 1; here the default is 2. The block has no time member,
// so there is nothing to reset after the load.
#define QV_SETTINGS_DIALOG_FTE_BALLOON(X, T) \
  X(T, SHORT, sListRowMode, 1, 2, QVX("sListRowMode", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The editor window starts at 360 by 243, unlike many other dialogs here, whose stored sizes start
// at 0. There is one remembered tab page per feature kind, so switching from a cell to a line does
// not lose the page of either; a new kind needs its own row. The sub-records follow in the order
// in which they lie in memory, and each names its own element, except dim, whose element only
// holds Text.
#define QV_SETTINGS_DIALOG_FTE(X, T) \
  X(T, INT, iLastWinWidth, 1, 360, QVX("iLastWinWidth", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastWinHeight, 1, 243, QVX("iLastWinHeight", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastCellTabPage, 1, 0, QVX("iLastCellTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastLinearTabPage, 1, 0, QVX("iLastLinearTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastShapeTabPage, 1, 0, QVX("iLastShapeTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastHatchTabPage, 1, 0, QVX("iLastHatchTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastTextTabPage, 1, 0, QVX("iLastTextTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastDimTabPage, 1, 0, QVX("iLastDimTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastLeaderTabPage, 1, 0, QVX("iLastLeaderTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastSolidTabPage, 1, 0, QVX("iLastSolidTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLastAllTypesTabPage, 1, 0, QVX("iLastAllTypesTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, combos, QVS_DIALOG_FTE_COMBOS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, draft, QVS_DIALOG_FTE_DRAFT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, sort, QVS_DIALOG_FTE_SORT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, cells, QVS_DIALOG_FTE_CELLS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, props, QVS_DIALOG_FTE_PROPS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, text, QVS_DIALOG_FTE_TEXT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, dim, QVS_DIALOG_FTE_DIM, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, stringFilter, QVS_DIALOG_FTE_STRINGFILTER, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, tags, QVS_DIALOG_FTE_TAGS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, balloon, QVS_DIALOG_FTE_BALLOON, 0, QVS_NOXML, nullptr, QVS_KEEP)

// biFileChanged is a byte between int32 switches and is saved like them, so a value of 1 is still
// there after the next start. The search and replace texts have 255 bytes each, the summary 256.
// iEnabled starts at 0: with the defaults the texts may be filled while the substitution is
// switched off.
#define QV_SETTINGS_DIALOG_BATCHPROCESS_COMMANDS_SUBSTITUTIONS(X, T) \
  X(T, TEXT, cSearchTextA, 255, "", QVX("cSearchTextA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cReplaceTextA, 255, "", QVX("cReplaceTextA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWildcards, 1, 0, QVX("iWildcards", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biFileChanged, 1, 0, QVX("biFileChanged", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cSummaryA, 256, "", QVX("cSummaryA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTextCaseSensitive, 1, 0, QVX("iTextCaseSensitive", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iEnabled, 1, 0, QVX("iEnabled", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The two match members, iSearchForMatch and iReplaceWithMatch, are set back to 0 after the load,
// while the feature names they stand beside are kept. A stored name therefore has to be looked up
// again in the new session before a match counts. The actions start at 2 and 7. The key-in has
// room for 511 characters, the files and the directory for 255, the feature names for 254.
// iSubstitutions is an int32 switch, and substitutions is the sub-record with the texts.
#define QV_SETTINGS_DIALOG_BATCHPROCESS_COMMANDS(X, T) \
  X(T, INT, iSearchForAction, 1, 2, QVX("iSearchForAction", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSearchForMatch, 1, 0, QVX("iSearchForMatch", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cSearchFeatureNameA, 255, "", QVX("cSearchFeatureNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iReplaceWithAction, 1, 7, QVX("iReplaceWithAction", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iReplaceWithMatch, 1, 0, QVX("iReplaceWithMatch", QVS_IO_RW|QVS_IO_RESET, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cReplaceFeatureNameA, 255, "", QVX("cReplaceFeatureNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cInputFileA, 256, "", QVX("cInputFileA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cOutputFileA, 256, "", QVX("cOutputFileA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCommandFileA, 256, "", QVX("cCommandFileA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cOutputDirA, 256, "", QVX("cOutputDirA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cKeyinA, 512, "", QVX("cKeyinA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCommandType, 1, 0, QVX("iCommandType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iSubstitutions, 1, 0, QVX("iSubstitutions", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iFileType, 1, 0, QVX("iFileType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iWholeWordsOnly, 1, 0, QVX("iWholeWordsOnly", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iProcessReferenceFiles, 1, 0, QVX("iProcessReferenceFiles", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, substitutions, QVS_DIALOG_BATCHPROCESS_COMMANDS_SUBSTITUTIONS, 0, QVS_NOXML, nullptr, QVS_KEEP)

// A C++ struct with no members has no attributes to store, so this one row gives the block a value
// and the element BatchProcess/Conform an attribute. Do not confuse its path,
// dialog.batchProcess.conform, with dialog.conform or with the run-time area conform at the top of
// the record.
#define QV_SETTINGS_DIALOG_BATCHPROCESS_CONFORM(X, T) \
  X(T, INT, iDummy, 1, 0, QVX("iDummy", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The int32 page and the byte biPreview are stored in the BatchProcess element, the rest in its
// children. commands contains a sub-record itself, so the order of the blocks is substitutions,
// commands, conform and then this one; any other order that puts a holder before its part would
// not compile.
#define QV_SETTINGS_DIALOG_BATCHPROCESS(X, T) \
  X(T, INT, iLastTabPage, 1, 0, QVX("iLastTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biPreview, 1, 0, QVX("biPreview", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, commands, QVS_DIALOG_BATCHPROCESS_COMMANDS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, conform, QVS_DIALOG_BATCHPROCESS_CONFORM, 0, QVS_NOXML, nullptr, QVS_KEEP)

// cPreviousUserEntriesP is a pointer to text from malloc that the record owns, not a character
// array. Copying the record copies the pointer, so two records would then share one text, and it
// must be freed through one of them only. mainSettings_setTableDefaults clears the pointer without
// freeing it, so call mainSettings_freeHeapTexts first. The file reader takes up to 511
// characters, terminator included. A null pointer means no entries, and the dialog manager does
// not get to see this member.
#define QV_SETTINGS_DIALOG_CHOOSETEXT(X, T) \
  X(T, TEXT, cTextA, 255, "", QVX("cTextA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, PTEXT, cPreviousUserEntriesP, 1, nullptr, QVX("cPreviousUserEntriesP", QVS_IO_RW, 511), nullptr, QVS_KEEP)

// The dates are held as display text of up to 255 characters, not as times. Counts and texts of
// the last chart are saved along with the options and come back in the next session, when they may
// describe another file, so they have to be filled afresh before a chart is shown. The three
// intervals start at 0 and need a real value before anything is divided by them.
#define QV_SETTINGS_DIALOG_HISTO(X, T) \
  X(T, INT, iXMajorInterval, 1, 0, QVX("iXMajorInterval", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iXMinorInterval, 1, 0, QVX("iXMinorInterval", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iYInterval, 1, 0, QVX("iYInterval", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iChartType, 1, 0, QVX("iChartType", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCreationDateA, 256, "", QVX("cCreationDateA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cModifyDateA, 256, "", QVX("cModifyDateA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cFirstElmCreateDateA, 256, "", QVX("cFirstElmCreateDateA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cLastElmModifyDateA, 256, "", QVX("cLastElmModifyDateA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTotalElmCount, 1, 0, QVX("iTotalElmCount", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iTotalElmsInScanRange, 1, 0, QVX("iTotalElmsInScanRange", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iXWinSize, 1, 0, QVX("iXWinSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iYWinSize, 1, 0, QVX("iYWinSize", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShowWatermarks, 1, 1, QVX("iShowWatermarks", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iShowScanPeriod, 1, 1, QVX("iShowScanPeriod", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cElmsNotWrittenA, 256, "", QVX("cElmsNotWrittenA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// All members start at 0, in contrast to the enabled block, whose members start at 1, so a zeroed
// record and the defaults agree here. When adding a prompt, choose the list by the meaning of its
// value: 1 in this struct says that the prompt is disabled. Values are saved, so a prompt that was
// switched off stays off in later sessions.
#define QV_SETTINGS_DIALOG_PROMPTS_DISABLED(X, T) \
  X(T, INT, iOverwriteWatermarks, 1, 0, QVX("iOverwriteWatermarks", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMultipleMarkers, 1, 0, QVX("iMultipleMarkers", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMultipleWatermarks, 1, 0, QVX("iMultipleWatermarks", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iOverwriteExistReport, 1, 0, QVX("iOverwriteExistReport", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iBatchCommandPrompt, 1, 0, QVX("iBatchCommandPrompt", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDifferingWMSettings, 1, 0, QVX("iDifferingWMSettings", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDifferingNestingLevel, 1, 0, QVX("iDifferingNestingLevel", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDifferingFeatureTables, 1, 0, QVX("iDifferingFeatureTables", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iViewReportConformTo, 1, 0, QVX("iViewReportConformTo", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iViewReportDrop, 1, 0, QVX("iViewReportDrop", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iViewReportDelete, 1, 0, QVX("iViewReportDelete", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDisplayConformingElms, 1, 0, QVX("iDisplayConformingElms", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iGeoreferencedModels, 1, 0, QVX("iGeoreferencedModels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCheckCellLevels, 1, 0, QVX("iCheckCellLevels", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDebugCrash, 1, 0, QVX("iDebugCrash", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMaxLoggableErrors, 1, 0, QVX("iMaxLoggableErrors", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iExceeded255Refs, 1, 0, QVX("iExceeded255Refs", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iExportMergeDictionaries, 1, 0, QVX("iExportMergeDictionaries", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iScanPeriodDefined, 1, 0, QVX("iScanPeriodDefined", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iConnectDGNLIBPrompt, 1, 0, QVX("iConnectDGNLIBPrompt", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iCreateNewDisciplineConfig, 1, 0, QVX("iCreateNewDisciplineConfig", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The sense is the reverse of the disabled block: 1 is the default and stands for a prompt that is
// shown. A record holding zero bytes would have these three prompts off, which is why the table
// defaults have to be set before the settings file is loaded over them.
#define QV_SETTINGS_DIALOG_PROMPTS_ENABLED(X, T) \
  X(T, INT, iColourTableChanged, 1, 1, QVX("iColourTableChanged", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iLocalStyleDef, 1, 1, QVX("iLocalStyleDef", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iDropCell, 1, 1, QVX("iDropCell", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The wrapper joins the two blocks of opposite sense under dialog.prompts. It has no attributes,
// but the element Prompts remains in the list as the parent of Disabled and Enabled. The names are
// in lower case here, while tools.Prompts.Disabled is capitalised; access strings have to follow
// the spelling of the path.
#define QV_SETTINGS_DIALOG_PROMPTS(X, T) \
  X(T, SUB, disabled, QVS_DIALOG_PROMPTS_DISABLED, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, enabled, QVS_DIALOG_PROMPTS_ENABLED, 0, QVS_NOXML, nullptr, QVS_KEEP)

// Some facts about the selected table are held twice, as a number and as text: the major and minor
// version beside cVersionA, and iIsZUREZU beside cIsZUREZUA. The table does not tie the forms
// together, so both have to be set whenever the selection changes. The short name has room for 63
// characters, the description for 255 and the dates for 127 each. The last three members are
// one-byte flags.
#define QV_SETTINGS_DIALOG_FTM_SELECTED(X, T) \
  X(T, TEXT, cShortNameA, 64, "", QVX("cShortNameA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDescrA, 256, "", QVX("cDescrA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCreatedA, 128, "", QVX("cCreatedA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cModifiedA, 128, "", QVX("cModifiedA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cCacheCreatedA, 256, "", QVX("cCacheCreatedA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumFeatures, 1, 0, QVX("iNumFeatures", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMajorVersion, 1, 0, QVX("iMajorVersion", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iMinorVersion, 1, 0, QVX("iMinorVersion", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iIsZUREZU, 1, 0, QVX("iIsZUREZU", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cVersionA, 64, "", QVX("cVersionA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cIsZUREZUA, 64, "", QVX("cIsZUREZUA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biLocked, 1, 0, QVX("biLocked", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biModified, 1, 0, QVX("biModified", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biSelected, 1, 0, QVX("biSelected", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// Source and destination are separate texts of the same width, both empty by default and both
// saved. Since the last pair comes back in the next session, code that starts a synchronisation
// should check both texts for being empty and for being equal before it uses them.
#define QV_SETTINGS_DIALOG_FTM_SYNC(X, T) \
  X(T, TEXT, cSourceDatabaseA, 256, "", QVX("cSourceDatabaseA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDestDatabaseA, 256, "", QVX("cDestDatabaseA", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// iNumSelected counts the selected tables, while cSelectedDictsA holds their names in one text of
// at most 1023 characters, so many long names may not all fit. biAutoBrand is a byte and
// iAutoIncrementRevision an int32 that starts at 1. orderBy has no type prefix but is an int32
// too. The details of one table are in selected, which is stored in its own child element.
#define QV_SETTINGS_DIALOG_FTM(X, T) \
  X(T, INT, iNumTables, 1, 0, QVX("iNumTables", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iNumSelected, 1, 0, QVX("iNumSelected", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cSelectedDictsA, 1024, "", QVX("cSelectedDictsA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cDatabaseStringA, 256, "", QVX("cDatabaseStringA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, TEXT, cBrandedTablesStringA, 256, "", QVX("cBrandedTablesStringA", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, BYTE, biAutoBrand, 1, 0, QVX("biAutoBrand", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, iAutoIncrementRevision, 1, 1, QVX("iAutoIncrementRevision", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, INT, orderBy, 1, 0, QVX("orderBy", QVS_IO_RW, 0), nullptr, QVS_KEEP) \
  X(T, SUB, selected, QVS_DIALOG_FTM_SELECTED, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, sync, QVS_DIALOG_FTM_SYNC, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The page number is what the administration dialog keeps in the settings file. Its other state is
// in the area adminState, whose rows all say QVS_NOXML and therefore start from their defaults in
// each session. A member belongs here when it should outlast the session, and there when it should
// not.
#define QV_SETTINGS_DIALOG_ADMIN(X, T) \
  X(T, INT, iLastTabPage, 1, 0, QVX("iLastTabPage", QVS_IO_RW, 0), nullptr, QVS_KEEP)

// The word "dialog" appears in access strings, as in "gSettings.dialog.report.iType", but not in
// the settings file, where Conform, Report and the others are top-level elements beside Login and
// Tools. A new dialog needs its list, a SUB row here, a block entry ahead of the one for
// QVS_DIALOG and an entry in the element list. Inserting a row in the middle moves all members
// behind it, the areas after dialog included, so every module that uses gSettings has to be
// rebuilt.
#define QV_SETTINGS_DIALOG(X, T) \
  X(T, SUB, conform, QVS_DIALOG_CONFORM, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, report, QVS_DIALOG_REPORT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, viewReport, QVS_DIALOG_VIEWREPORT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, feature, QVS_DIALOG_FEATURE, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, draft, QVS_DIALOG_DRAFT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, importDialog, QVS_DIALOG_IMPORTDIALOG, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, exportDialog, QVS_DIALOG_EXPORTDIALOG, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, fte, QVS_DIALOG_FTE, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, batchProcess, QVS_DIALOG_BATCHPROCESS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, chooseText, QVS_DIALOG_CHOOSETEXT, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, histo, QVS_DIALOG_HISTO, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, prompts, QVS_DIALOG_PROMPTS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, ftm, QVS_DIALOG_FTM, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, admin, QVS_DIALOG_ADMIN, 0, QVS_NOXML, nullptr, QVS_KEEP)
// The blocks of the tool options and the dialog records.
#define QV_SETTINGS_DIALOG_BLOCKS(B) \
  B(QVS_TOOLS_TOOLSDRAWINGSCALE, tools.ToolsDrawingScale, "tools.ToolsDrawingScale", "Tools/ToolsDrawingScale", 1, QVS_TOOLS_TOOLSDRAWINGSCALE, QV_SETTINGS_TOOLS_TOOLSDRAWINGSCALE) \
  B(QVS_TOOLS_DRAFTTEXTSETTINGS, tools.DraftTextSettings, "tools.DraftTextSettings", "Tools/DraftTextSettings", 1, QVS_TOOLS_DRAFTTEXTSETTINGS, QV_SETTINGS_TOOLS_DRAFTTEXTSETTINGS) \
  B(QVS_TOOLS_DISPLAY, tools.Display, "tools.Display", "Tools/Display", 1, QVS_TOOLS_DISPLAY, QV_SETTINGS_TOOLS_DISPLAY) \
  B(QVS_TOOLS_SCAN, tools.Scan, "tools.Scan", "Tools/Scan", 1, QVS_TOOLS_SCAN, QV_SETTINGS_TOOLS_SCAN) \
  B(QVS_TOOLS_SELECTFEATURE, tools.SelectFeature, "tools.SelectFeature", "Tools/SelectFeature", 1, QVS_TOOLS_SELECTFEATURE, QV_SETTINGS_TOOLS_SELECTFEATURE) \
  B(QVS_TOOLS_MESSAGES, tools.Messages, "tools.Messages", "Tools/Messages", 1, QVS_TOOLS_MESSAGES, QV_SETTINGS_TOOLS_MESSAGES) \
  B(QVS_TOOLS_DRAFTTEXT, tools.DraftText, "tools.DraftText", "Tools/DraftText", 1, QVS_TOOLS_DRAFTTEXT, QV_SETTINGS_TOOLS_DRAFTTEXT) \
  B(QVS_TOOLS_LEVELS, tools.Levels, "tools.Levels", "Tools/Levels", 1, QVS_TOOLS_LEVELS, QV_SETTINGS_TOOLS_LEVELS) \
  B(QVS_TOOLS_COLOURS, tools.Colours, "tools.Colours", "Tools/Colours", 1, QVS_TOOLS_COLOURS, QV_SETTINGS_TOOLS_COLOURS) \
  B(QVS_TOOLS_WEIGHTS, tools.Weights, "tools.Weights", "Tools/Weights", 1, QVS_TOOLS_WEIGHTS, QV_SETTINGS_TOOLS_WEIGHTS) \
  B(QVS_TOOLS_STYLES, tools.Styles, "tools.Styles", "Tools/Styles", 1, QVS_TOOLS_STYLES, QV_SETTINGS_TOOLS_STYLES) \
  B(QVS_TOOLS_TEXT, tools.Text, "tools.Text", "Tools/Text", 1, QVS_TOOLS_TEXT, QV_SETTINGS_TOOLS_TEXT) \
  B(QVS_TOOLS_REGEX, tools.Regex, "tools.Regex", "Tools/Regex", 1, QVS_TOOLS_REGEX, QV_SETTINGS_TOOLS_REGEX) \
  B(QVS_TOOLS_PROMPTS_DISABLED, tools.Prompts.Disabled, "tools.Prompts.Disabled", "Tools/Prompts/Disabled", 1, QVS_TOOLS_PROMPTS_DISABLED, QV_SETTINGS_TOOLS_PROMPTS_DISABLED) \
  B(QVS_TOOLS_PROMPTS, tools.Prompts, "tools.Prompts", nullptr, 1, QVS_TOOLS_PROMPTS, QV_SETTINGS_TOOLS_PROMPTS) \
  B(QVS_TOOLS, tools, "tools", "Tools", 1, QVS_TOOLS, QV_SETTINGS_TOOLS) \
  B(QVS_DIALOG_CONFORM_PERIOD_DATE1, dialog.conform.period.date1, "dialog.conform.period.date1", "Conform/Period/Date1", 1, QVS_DIALOG_CONFORM_PERIOD_DATE1, QV_SETTINGS_DIALOG_CONFORM_PERIOD_DATE1) \
  B(QVS_DIALOG_CONFORM_PERIOD_DATE2, dialog.conform.period.date2, "dialog.conform.period.date2", "Conform/Period/Date2", 1, QVS_DIALOG_CONFORM_PERIOD_DATE2, QV_SETTINGS_DIALOG_CONFORM_PERIOD_DATE2) \
  B(QVS_DIALOG_CONFORM_PERIOD, dialog.conform.period, "dialog.conform.period", "Conform/Period", 1, QVS_DIALOG_CONFORM_PERIOD, QV_SETTINGS_DIALOG_CONFORM_PERIOD) \
  B(QVS_DIALOG_CONFORM_DISPLAY, dialog.conform.display, "dialog.conform.display", "Conform/Display", 1, QVS_DIALOG_CONFORM_DISPLAY, QV_SETTINGS_DIALOG_CONFORM_DISPLAY) \
  B(QVS_DIALOG_CONFORM_CHANGE, dialog.conform.change, "dialog.conform.change", "Conform/Change", 1, QVS_DIALOG_CONFORM_CHANGE, QV_SETTINGS_DIALOG_CONFORM_CHANGE) \
  B(QVS_DIALOG_CONFORM_FILTER, dialog.conform.filter, "dialog.conform.filter", "Conform/Filter", 1, QVS_DIALOG_CONFORM_FILTER, QV_SETTINGS_DIALOG_CONFORM_FILTER) \
  B(QVS_DIALOG_CONFORM_STRINGFILTER, dialog.conform.stringFilter, "dialog.conform.stringFilter", "Conform/Filter", 1, QVS_DIALOG_CONFORM_STRINGFILTER, QV_SETTINGS_DIALOG_CONFORM_STRINGFILTER) \
  B(QVS_DIALOG_CONFORM_SCANTYPE, dialog.conform.scanType, "dialog.conform.scanType", "Conform/ScanType", 1, QVS_DIALOG_CONFORM_SCANTYPE, QV_SETTINGS_DIALOG_CONFORM_SCANTYPE) \
  B(QVS_DIALOG_CONFORM_CHOOSECELL_STRINGFILTER, dialog.conform.chooseCell.stringFilter, "dialog.conform.chooseCell.stringFilter", "Conform/ChooseCell", 1, QVS_DIALOG_CONFORM_CHOOSECELL_STRINGFILTER, QV_SETTINGS_DIALOG_CONFORM_CHOOSECELL_STRINGFILTER) \
  B(QVS_DIALOG_CONFORM_CHOOSECELL_PRESETS, dialog.conform.chooseCell.presets, "dialog.conform.chooseCell.presets", "Conform/ChooseCell/Presets", 1, QVS_DIALOG_CONFORM_CHOOSECELL_PRESETS, QV_SETTINGS_DIALOG_CONFORM_CHOOSECELL_PRESETS) \
  B(QVS_DIALOG_CONFORM_CHOOSECELL, dialog.conform.chooseCell, "dialog.conform.chooseCell", "Conform/ChooseCell", 1, QVS_DIALOG_CONFORM_CHOOSECELL, QV_SETTINGS_DIALOG_CONFORM_CHOOSECELL) \
  B(QVS_DIALOG_CONFORM_DIFFS, dialog.conform.diffs, "dialog.conform.diffs", "Conform/Diffs", 1, QVS_DIALOG_CONFORM_DIFFS, QV_SETTINGS_DIALOG_CONFORM_DIFFS) \
  B(QVS_DIALOG_CONFORM_BALLOON, dialog.conform.balloon, "dialog.conform.balloon", "Conform/Balloon", 1, QVS_DIALOG_CONFORM_BALLOON, QV_SETTINGS_DIALOG_CONFORM_BALLOON) \
  B(QVS_DIALOG_CONFORM_BYRANGES, dialog.conform.byRanges, "dialog.conform.byRanges", "Conform/ByRanges", 1, QVS_DIALOG_CONFORM_BYRANGES, QV_SETTINGS_DIALOG_CONFORM_BYRANGES) \
  B(QVS_DIALOG_CONFORM, dialog.conform, "dialog.conform", "Conform", 1, QVS_DIALOG_CONFORM, QV_SETTINGS_DIALOG_CONFORM) \
  B(QVS_DIALOG_REPORT_OPTIONS, dialog.report.options, "dialog.report.options", "Report/Options", 1, QVS_DIALOG_REPORT_OPTIONS, QV_SETTINGS_DIALOG_REPORT_OPTIONS) \
  B(QVS_DIALOG_REPORT_FILE, dialog.report.file, "dialog.report.file", "Report/File", 1, QVS_DIALOG_REPORT_FILE, QV_SETTINGS_DIALOG_REPORT_FILE) \
  B(QVS_DIALOG_REPORT_DBCOLUMNS, dialog.report.dbColumns, "dialog.report.dbColumns", "Report/DbColumns", 1, QVS_DIALOG_REPORT_DBCOLUMNS, QV_SETTINGS_DIALOG_REPORT_DBCOLUMNS) \
  B(QVS_DIALOG_REPORT_SQLQUERY, dialog.report.sqlQuery, "dialog.report.sqlQuery", "Report/SqlQuery", 1, QVS_DIALOG_REPORT_SQLQUERY, QV_SETTINGS_DIALOG_REPORT_SQLQUERY) \
  B(QVS_DIALOG_REPORT_WATERMARKOPTS, dialog.report.watermarkOpts, "dialog.report.watermarkOpts", "Report/WatermarkOpts", 1, QVS_DIALOG_REPORT_WATERMARKOPTS, QV_SETTINGS_DIALOG_REPORT_WATERMARKOPTS) \
  B(QVS_DIALOG_REPORT_DESIGN, dialog.report.design, "dialog.report.design", "Report/Design", 1, QVS_DIALOG_REPORT_DESIGN, QV_SETTINGS_DIALOG_REPORT_DESIGN) \
  B(QVS_DIALOG_REPORT_SUMMARY_ERROR_GROUPBY, dialog.report.summary.error.groupBy, "dialog.report.summary.error.groupBy", "Report/Summary/Error/GroupBy", 1, QVS_DIALOG_REPORT_SUMMARY_ERROR_GROUPBY, QV_SETTINGS_DIALOG_REPORT_SUMMARY_ERROR_GROUPBY) \
  B(QVS_DIALOG_REPORT_SUMMARY_ERROR, dialog.report.summary.error, "dialog.report.summary.error", "Report/Summary/Error", 1, QVS_DIALOG_REPORT_SUMMARY_ERROR, QV_SETTINGS_DIALOG_REPORT_SUMMARY_ERROR) \
  B(QVS_DIALOG_REPORT_SUMMARY_FEATURE_GROUPBY, dialog.report.summary.feature.groupBy, "dialog.report.summary.feature.groupBy", "Report/Summary/Feature/GroupBy", 1, QVS_DIALOG_REPORT_SUMMARY_FEATURE_GROUPBY, QV_SETTINGS_DIALOG_REPORT_SUMMARY_FEATURE_GROUPBY) \
  B(QVS_DIALOG_REPORT_SUMMARY_FEATURE, dialog.report.summary.feature, "dialog.report.summary.feature", "Report/Summary/Feature", 1, QVS_DIALOG_REPORT_SUMMARY_FEATURE, QV_SETTINGS_DIALOG_REPORT_SUMMARY_FEATURE) \
  B(QVS_DIALOG_REPORT_SUMMARY, dialog.report.summary, "dialog.report.summary", nullptr, 1, QVS_DIALOG_REPORT_SUMMARY, QV_SETTINGS_DIALOG_REPORT_SUMMARY) \
  B(QVS_DIALOG_REPORT_DETAIL_ERROR, dialog.report.detail.error, "dialog.report.detail.error", "Report/Detail/Error", 1, QVS_DIALOG_REPORT_DETAIL_ERROR, QV_SETTINGS_DIALOG_REPORT_DETAIL_ERROR) \
  B(QVS_DIALOG_REPORT_DETAIL, dialog.report.detail, "dialog.report.detail", nullptr, 1, QVS_DIALOG_REPORT_DETAIL, QV_SETTINGS_DIALOG_REPORT_DETAIL) \
  B(QVS_DIALOG_REPORT_SUBSTITUTIONS, dialog.report.substitutions, "dialog.report.substitutions", "Report/Substitutions", 1, QVS_DIALOG_REPORT_SUBSTITUTIONS, QV_SETTINGS_DIALOG_REPORT_SUBSTITUTIONS) \
  B(QVS_DIALOG_REPORT_CACHE_TIME, dialog.report.cache.time, "dialog.report.cache.time", "Report/Cache/Time", 1, QVS_DIALOG_REPORT_CACHE_TIME, QV_SETTINGS_DIALOG_REPORT_CACHE_TIME) \
  B(QVS_DIALOG_REPORT_CACHE, dialog.report.cache, "dialog.report.cache", "Report/Cache", 1, QVS_DIALOG_REPORT_CACHE, QV_SETTINGS_DIALOG_REPORT_CACHE) \
  B(QVS_DIALOG_REPORT, dialog.report, "dialog.report", "Report", 1, QVS_DIALOG_REPORT, QV_SETTINGS_DIALOG_REPORT) \
  B(QVS_DIALOG_VIEWREPORT_STRINGFILTER, dialog.viewReport.stringFilter, "dialog.viewReport.stringFilter", "ViewReport", 1, QVS_DIALOG_VIEWREPORT_STRINGFILTER, QV_SETTINGS_DIALOG_VIEWREPORT_STRINGFILTER) \
  B(QVS_DIALOG_VIEWREPORT, dialog.viewReport, "dialog.viewReport", "ViewReport", 1, QVS_DIALOG_VIEWREPORT, QV_SETTINGS_DIALOG_VIEWREPORT) \
  B(QVS_DIALOG_FEATURE_FIND, dialog.feature.find, "dialog.feature.find", "Feature/Find", 1, QVS_DIALOG_FEATURE_FIND, QV_SETTINGS_DIALOG_FEATURE_FIND) \
  B(QVS_DIALOG_FEATURE_KEYIN, dialog.feature.keyin, "dialog.feature.keyin", "Feature/Keyin", 1, QVS_DIALOG_FEATURE_KEYIN, QV_SETTINGS_DIALOG_FEATURE_KEYIN) \
  B(QVS_DIALOG_FEATURE_SCANTYPE, dialog.feature.scanType, "dialog.feature.scanType", "Feature/ScanType", 1, QVS_DIALOG_FEATURE_SCANTYPE, QV_SETTINGS_DIALOG_FEATURE_SCANTYPE) \
  B(QVS_DIALOG_FEATURE, dialog.feature, "dialog.feature", "Feature", 1, QVS_DIALOG_FEATURE, QV_SETTINGS_DIALOG_FEATURE) \
  B(QVS_DIALOG_DRAFT_TOGGLES, dialog.draft.toggles, "dialog.draft.toggles", "Draft/Toggles", 1, QVS_DIALOG_DRAFT_TOGGLES, QV_SETTINGS_DIALOG_DRAFT_TOGGLES) \
  B(QVS_DIALOG_DRAFT_DIALOG_STRINGFILTER, dialog.draft.dialog[0].stringFilter, "dialog.draft.dialog.stringFilter", "Draft/draftDialog", 30, DRAFT_DIALOG_SETTINGS, QV_SETTINGS_DIALOG_DRAFT_DIALOG_STRINGFILTER) \
  B(DRAFT_DIALOG_SETTINGS, dialog.draft.dialog[0], "dialog.draft.dialog", "Draft/draftDialog", 30, DRAFT_DIALOG_SETTINGS, QV_SETTINGS_DIALOG_DRAFT_DIALOG) \
  B(QVS_DIALOG_DRAFT_CHOOSECELL_STRINGFILTER, dialog.draft.chooseCell.stringFilter, "dialog.draft.chooseCell.stringFilter", "Draft/ChooseCell", 1, QVS_DIALOG_DRAFT_CHOOSECELL_STRINGFILTER, QV_SETTINGS_DIALOG_DRAFT_CHOOSECELL_STRINGFILTER) \
  B(QVS_DIALOG_DRAFT_CHOOSECELL_PRESETS, dialog.draft.chooseCell.presets, "dialog.draft.chooseCell.presets", "Draft/ChooseCell/Presets", 1, QVS_DIALOG_DRAFT_CHOOSECELL_PRESETS, QV_SETTINGS_DIALOG_DRAFT_CHOOSECELL_PRESETS) \
  B(QVS_DIALOG_DRAFT_CHOOSECELL, dialog.draft.chooseCell, "dialog.draft.chooseCell", "Draft/ChooseCell", 1, QVS_DIALOG_DRAFT_CHOOSECELL, QV_SETTINGS_DIALOG_DRAFT_CHOOSECELL) \
  B(QVS_DIALOG_DRAFT_DOCKING, dialog.draft.docking, "dialog.draft.docking", "Draft/Docking", 1, QVS_DIALOG_DRAFT_DOCKING, QV_SETTINGS_DIALOG_DRAFT_DOCKING) \
  B(QVS_DIALOG_DRAFT_DROPDOWN_LASTCHOICES, dialog.draft.dropDown.lastChoices, "dialog.draft.dropDown.lastChoices", "Draft/Dropdown", 1, QVS_DIALOG_DRAFT_DROPDOWN_LASTCHOICES, QV_SETTINGS_DIALOG_DRAFT_DROPDOWN_LASTCHOICES) \
  B(QVS_DIALOG_DRAFT_DROPDOWN, dialog.draft.dropDown, "dialog.draft.dropDown", "Draft/Dropdown", 1, QVS_DIALOG_DRAFT_DROPDOWN, QV_SETTINGS_DIALOG_DRAFT_DROPDOWN) \
  B(QVS_DIALOG_DRAFT_BYRANGES, dialog.draft.byRanges, "dialog.draft.byRanges", "Draft/ByRanges", 1, QVS_DIALOG_DRAFT_BYRANGES, QV_SETTINGS_DIALOG_DRAFT_BYRANGES) \
  B(QVS_DIALOG_DRAFT_DQM, dialog.draft.dqm, "dialog.draft.dqm", "Draft/DQM", 1, QVS_DIALOG_DRAFT_DQM, QV_SETTINGS_DIALOG_DRAFT_DQM) \
  B(QVS_DIALOG_DRAFT, dialog.draft, "dialog.draft", "Draft", 1, QVS_DIALOG_DRAFT, QV_SETTINGS_DIALOG_DRAFT) \
  B(QVS_DIALOG_IMPORTDIALOG_DIALOG_IMPORTCSV, dialog.importDialog.dialog.importCSV, "dialog.importDialog.dialog.importCSV", "ImportDialog", 1, QVS_DIALOG_IMPORTDIALOG_DIALOG_IMPORTCSV, QV_SETTINGS_DIALOG_IMPORTDIALOG_DIALOG_IMPORTCSV) \
  B(QVS_DIALOG_IMPORTDIALOG_DIALOG, dialog.importDialog.dialog, "dialog.importDialog.dialog", nullptr, 1, QVS_DIALOG_IMPORTDIALOG_DIALOG, QV_SETTINGS_DIALOG_IMPORTDIALOG_DIALOG) \
  B(QVS_DIALOG_IMPORTDIALOG_DGNLIB, dialog.importDialog.dgnlib, "dialog.importDialog.dgnlib", "ImportDialog/Dgnlib", 1, QVS_DIALOG_IMPORTDIALOG_DGNLIB, QV_SETTINGS_DIALOG_IMPORTDIALOG_DGNLIB) \
  B(QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE_STRINGS, dialog.importDialog.guessFeatureType.strings, "dialog.importDialog.guessFeatureType.strings", "ImportDialog/GuessFeatureType", 1, QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE_STRINGS, QV_SETTINGS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE_STRINGS) \
  B(QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE, dialog.importDialog.guessFeatureType, "dialog.importDialog.guessFeatureType", "ImportDialog/GuessFeatureType", 1, QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE, QV_SETTINGS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE) \
  B(QVS_DIALOG_IMPORTDIALOG_NAMING, dialog.importDialog.naming, "dialog.importDialog.naming", "ImportDialog/nodeNaming", 1, QVS_DIALOG_IMPORTDIALOG_NAMING, QV_SETTINGS_DIALOG_IMPORTDIALOG_NAMING) \
  B(QVS_DIALOG_IMPORTDIALOG, dialog.importDialog, "dialog.importDialog", "ImportDialog", 1, QVS_DIALOG_IMPORTDIALOG, QV_SETTINGS_DIALOG_IMPORTDIALOG) \
  B(QVS_DIALOG_EXPORTDIALOG, dialog.exportDialog, "dialog.exportDialog", "ExportDialog", 1, QVS_DIALOG_EXPORTDIALOG, QV_SETTINGS_DIALOG_EXPORTDIALOG) \
  B(QVS_DIALOG_FTE_COMBOS, dialog.fte.combos, "dialog.fte.combos", "Fte/Combos", 1, QVS_DIALOG_FTE_COMBOS, QV_SETTINGS_DIALOG_FTE_COMBOS) \
  B(QVS_DIALOG_FTE_DRAFT, dialog.fte.draft, "dialog.fte.draft", "Fte/Draft", 1, QVS_DIALOG_FTE_DRAFT, QV_SETTINGS_DIALOG_FTE_DRAFT) \
  B(QVS_DIALOG_FTE_SORT, dialog.fte.sort, "dialog.fte.sort", "Fte/Sort", 1, QVS_DIALOG_FTE_SORT, QV_SETTINGS_DIALOG_FTE_SORT) \
  B(QVS_DIALOG_FTE_CELLS, dialog.fte.cells, "dialog.fte.cells", "Fte/Cells", 1, QVS_DIALOG_FTE_CELLS, QV_SETTINGS_DIALOG_FTE_CELLS) \
  B(QVS_DIALOG_FTE_PROPS, dialog.fte.props, "dialog.fte.props", "Fte/Props", 1, QVS_DIALOG_FTE_PROPS, QV_SETTINGS_DIALOG_FTE_PROPS) \
  B(QVS_DIALOG_FTE_TEXT, dialog.fte.text, "dialog.fte.text", "Fte/Text", 1, QVS_DIALOG_FTE_TEXT, QV_SETTINGS_DIALOG_FTE_TEXT) \
  B(QVS_DIALOG_FTE_DIM_TEXT, dialog.fte.dim.text, "dialog.fte.dim.text", "Fte/Dim/Text", 1, QVS_DIALOG_FTE_DIM_TEXT, QV_SETTINGS_DIALOG_FTE_DIM_TEXT) \
  B(QVS_DIALOG_FTE_DIM, dialog.fte.dim, "dialog.fte.dim", nullptr, 1, QVS_DIALOG_FTE_DIM, QV_SETTINGS_DIALOG_FTE_DIM) \
  B(QVS_DIALOG_FTE_STRINGFILTER, dialog.fte.stringFilter, "dialog.fte.stringFilter", "Fte/Filter", 1, QVS_DIALOG_FTE_STRINGFILTER, QV_SETTINGS_DIALOG_FTE_STRINGFILTER) \
  B(QVS_DIALOG_FTE_TAGS, dialog.fte.tags, "dialog.fte.tags", "Fte/Tags", 1, QVS_DIALOG_FTE_TAGS, QV_SETTINGS_DIALOG_FTE_TAGS) \
  B(QVS_DIALOG_FTE_BALLOON, dialog.fte.balloon, "dialog.fte.balloon", "Fte/Balloon", 1, QVS_DIALOG_FTE_BALLOON, QV_SETTINGS_DIALOG_FTE_BALLOON) \
  B(QVS_DIALOG_FTE, dialog.fte, "dialog.fte", "Fte", 1, QVS_DIALOG_FTE, QV_SETTINGS_DIALOG_FTE) \
  B(QVS_DIALOG_BATCHPROCESS_COMMANDS_SUBSTITUTIONS, dialog.batchProcess.commands.substitutions, "dialog.batchProcess.commands.substitutions", "BatchProcess/Commands/Substitutions", 1, QVS_DIALOG_BATCHPROCESS_COMMANDS_SUBSTITUTIONS, QV_SETTINGS_DIALOG_BATCHPROCESS_COMMANDS_SUBSTITUTIONS) \
  B(QVS_DIALOG_BATCHPROCESS_COMMANDS, dialog.batchProcess.commands, "dialog.batchProcess.commands", "BatchProcess/Commands", 1, QVS_DIALOG_BATCHPROCESS_COMMANDS, QV_SETTINGS_DIALOG_BATCHPROCESS_COMMANDS) \
  B(QVS_DIALOG_BATCHPROCESS_CONFORM, dialog.batchProcess.conform, "dialog.batchProcess.conform", "BatchProcess/Conform", 1, QVS_DIALOG_BATCHPROCESS_CONFORM, QV_SETTINGS_DIALOG_BATCHPROCESS_CONFORM) \
  B(QVS_DIALOG_BATCHPROCESS, dialog.batchProcess, "dialog.batchProcess", "BatchProcess", 1, QVS_DIALOG_BATCHPROCESS, QV_SETTINGS_DIALOG_BATCHPROCESS) \
  B(QVS_DIALOG_CHOOSETEXT, dialog.chooseText, "dialog.chooseText", "ChooseText", 1, QVS_DIALOG_CHOOSETEXT, QV_SETTINGS_DIALOG_CHOOSETEXT) \
  B(QVS_DIALOG_HISTO, dialog.histo, "dialog.histo", "Histo", 1, QVS_DIALOG_HISTO, QV_SETTINGS_DIALOG_HISTO) \
  B(QVS_DIALOG_PROMPTS_DISABLED, dialog.prompts.disabled, "dialog.prompts.disabled", "Prompts/Disabled", 1, QVS_DIALOG_PROMPTS_DISABLED, QV_SETTINGS_DIALOG_PROMPTS_DISABLED) \
  B(QVS_DIALOG_PROMPTS_ENABLED, dialog.prompts.enabled, "dialog.prompts.enabled", "Prompts/Enabled", 1, QVS_DIALOG_PROMPTS_ENABLED, QV_SETTINGS_DIALOG_PROMPTS_ENABLED) \
  B(QVS_DIALOG_PROMPTS, dialog.prompts, "dialog.prompts", nullptr, 1, QVS_DIALOG_PROMPTS, QV_SETTINGS_DIALOG_PROMPTS) \
  B(QVS_DIALOG_FTM_SELECTED, dialog.ftm.selected, "dialog.ftm.selected", "Ftm/Selected", 1, QVS_DIALOG_FTM_SELECTED, QV_SETTINGS_DIALOG_FTM_SELECTED) \
  B(QVS_DIALOG_FTM_SYNC, dialog.ftm.sync, "dialog.ftm.sync", "Ftm/Sync", 1, QVS_DIALOG_FTM_SYNC, QV_SETTINGS_DIALOG_FTM_SYNC) \
  B(QVS_DIALOG_FTM, dialog.ftm, "dialog.ftm", "Ftm", 1, QVS_DIALOG_FTM, QV_SETTINGS_DIALOG_FTM) \
  B(QVS_DIALOG_ADMIN, dialog.admin, "dialog.admin", "Admin", 1, QVS_DIALOG_ADMIN, QV_SETTINGS_DIALOG_ADMIN) \
  B(QVS_DIALOG, dialog, "dialog", nullptr, 1, QVS_DIALOG, QV_SETTINGS_DIALOG)

// The configuration values: set from the product's configuration variables whenever the server
// configuration or a discipline's configuration is applied; never written to the settings file.
#define QV_SETTINGS_CONFIG(X, T) \
  X(T, BYTE, bReportTracking, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_TRACKING", QVS_KEEP) \
  X(T, BYTE, bReportPromptmaxlog, 1, 1, QVS_NOXML, "_QUORVEX_REPORT_PROMPTMAXLOG", QVS_KEEP) \
  X(T, BYTE, bCheckCells, 1, 1, QVS_NOXML, "_QUORVEX_CHECK_CELLS", QVS_KEEP) \
  X(T, BYTE, bCheckText, 1, 1, QVS_NOXML, "_QUORVEX_CHECK_TEXT", QVS_KEEP) \
  X(T, BYTE, bCheckTags, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_TAGS", QVS_KEEP) \
  X(T, BYTE, bCheckShapesaslinear, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_SHAPESASLINEAR", QVS_KEEP) \
  X(T, BYTE, bAllowUnknownConformingCells, 1, 0, QVS_NOXML, "_QUORVEX_ALLOW_UNKNOWN_CONFORMING_CELLS", QVS_KEEP) \
  X(T, BYTE, bCheckSharedcelldef, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_SHAREDCELLDEF", QVS_KEEP) \
  X(T, BYTE, bCheckCellcomponents, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_CELLCOMPONENTS", QVS_KEEP) \
  X(T, BYTE, bCheckComplexcomponents, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_COMPLEXCOMPONENTS", QVS_KEEP) \
  X(T, BYTE, bWatermarksInstantinvalidate, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_INSTANTINVALIDATE", QVS_KEEP) \
  X(T, BYTE, bDraftByRanges, 1, 1, QVS_NOXML, "_QUORVEX_DRAFT_BY_RANGES", QVS_KEEP) \
  X(T, BYTE, bCopyDataFields, 1, 1, QVS_NOXML, "_QUORVEX_COPY_DATA_FIELDS", QVS_KEEP) \
  X(T, BYTE, bCheckDimensionediting, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_DIMENSIONEDITING", QVS_KEEP) \
  X(T, BYTE, bSupportZurezu, 1, 0, QVS_NOXML, "_QUORVEX_SUPPORT_ZUREZU", QVS_KEEP) \
  X(T, BYTE, bDraftMenusOrderbydescription, 1, 0, QVS_NOXML, "_QUORVEX_DRAFT_MENUS_ORDERBYDESCRIPTION", QVS_KEEP) \
  X(T, BYTE, bTableOrderbyDescription, 1, 0, QVS_NOXML, "_QUORVEX_TABLE_ORDERBY_DESCRIPTION", QVS_KEEP) \
  X(T, BYTE, bTextForcecolouroverridematch, 1, 0, QVS_NOXML, "_QUORVEX_TEXT_FORCECOLOUROVERRIDEMATCH", QVS_KEEP) \
  X(T, BYTE, bConventionFilenamePrompt, 1, 0, QVS_NOXML, "_QUORVEX_CONVENTION_FILENAME_PROMPT", QVS_KEEP) \
  X(T, BYTE, bConventionModelnamePrompt, 1, 0, QVS_NOXML, "_QUORVEX_CONVENTION_MODELNAME_PROMPT", QVS_KEEP) \
  X(T, BYTE, bPromptRefAttached, 1, 0, QVS_NOXML, "_QUORVEX_PROMPT_REF_ATTACHED", QVS_KEEP) \
  X(T, BYTE, bPromptRefDetached, 1, 0, QVS_NOXML, "_QUORVEX_PROMPT_REF_DETACHED", QVS_KEEP) \
  X(T, BYTE, bPromptRefModified, 1, 0, QVS_NOXML, "_QUORVEX_PROMPT_REF_MODIFIED", QVS_KEEP) \
  X(T, BYTE, bCheckUserattributes, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_USERATTRIBUTES", QVS_KEEP) \
  X(T, BYTE, bReportAutogetrefs, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_AUTOGETREFS", QVS_KEEP) \
  X(T, BYTE, bCertifyNoDifferingStgs, 1, 0, QVS_NOXML, "_QUORVEX_CERTIFY_NO_DIFFERING_STGS", 1) \
  X(T, BYTE, bReportRefsScaleindependent, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_REFS_SCALEINDEPENDENT", QVS_KEEP) \
  X(T, BYTE, bCheckGeopak, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_GEOPAK", QVS_KEEP) \
  X(T, BYTE, bCheckInroads, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_INROADS", QVS_KEEP) \
  X(T, BYTE, bCheckTriforma, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_TRIFORMA", QVS_KEEP) \
  X(T, BYTE, bAllowAnyColourtable, 1, 0, QVS_NOXML, "_QUORVEX_ALLOW_ANY_COLOURTABLE", 1) \
  X(T, BYTE, bPromptColourtableOnFileOpen, 1, 0, QVS_NOXML, "_QUORVEX_PROMPT_COLOURTABLE_ON_FILE_OPEN", 1) \
  X(T, BYTE, bWarnMajorUpgrade, 1, 0, QVS_NOXML, "_QUORVEX_WARN_MAJOR_UPGRADE", 1) \
  X(T, BYTE, bWarnMinorUpgrade, 1, 0, QVS_NOXML, "_QUORVEX_WARN_MINOR_UPGRADE", 0) \
  X(T, BYTE, bFeaturesShowhidden, 1, 0, QVS_NOXML, "_QUORVEX_FEATURES_SHOWHIDDEN", 0) \
  X(T, BYTE, bFeaturesShowsuggested, 1, 0, QVS_NOXML, "_QUORVEX_FEATURES_SHOWSUGGESTED", 1) \
  X(T, BYTE, bDrawingscaleAllowNone, 1, 0, QVS_NOXML, "_QUORVEX_DRAWINGSCALE_ALLOW_NONE", 0) \
  X(T, BYTE, bCertifyCheckReferenceMarkercells, 1, 0, QVS_NOXML, "_QUORVEX_CERTIFY_CHECK_REFERENCE_MARKERCELLS", 1) \
  X(T, BYTE, bUsersAllowGroups, 1, 0, QVS_NOXML, "_QUORVEX_USERS_ALLOW_GROUPS", QVS_KEEP) \
  X(T, BYTE, bCheckSignaturecell, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_SIGNATURECELL", QVS_KEEP) \
  X(T, BYTE, bSignaturecellAllowOne, 1, 0, QVS_NOXML, "_QUORVEX_SIGNATURECELL_ALLOW_ONE", QVS_KEEP) \
  X(T, BYTE, bSignaturecellDefaultModel, 1, 0, QVS_NOXML, "_QUORVEX_SIGNATURECELL_DEFAULT_MODEL", QVS_KEEP) \
  X(T, BYTE, bCheckTitleblock, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_TITLEBLOCK", QVS_KEEP) \
  X(T, BYTE, bTitleblockAllowOne, 1, 0, QVS_NOXML, "_QUORVEX_TITLEBLOCK_ALLOW_ONE", QVS_KEEP) \
  X(T, BYTE, bTitleblockDefaultModel, 1, 0, QVS_NOXML, "_QUORVEX_TITLEBLOCK_DEFAULT_MODEL", QVS_KEEP) \
  X(T, BYTE, bCheckBordersheets, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_BORDERSHEETS", QVS_KEEP) \
  X(T, BYTE, bBordersheetsDefaultModel, 1, 0, QVS_NOXML, "_QUORVEX_BORDERSHEETS_DEFAULT_MODEL", QVS_KEEP) \
  X(T, BYTE, bWatermarksConform, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_CONFORM", QVS_KEEP) \
  X(T, BYTE, bBrandingAuto, 1, 0, QVS_NOXML, "_QUORVEX_BRANDING_AUTO", QVS_KEEP) \
  X(T, BYTE, bBrandingOverride, 1, 0, QVS_NOXML, "_QUORVEX_BRANDING_OVERRIDE", QVS_KEEP) \
  X(T, BYTE, bBrandingCertify, 1, 0, QVS_NOXML, "_QUORVEX_BRANDING_CERTIFY", QVS_KEEP) \
  X(T, BYTE, bBrandingDisableAutoload, 1, 0, QVS_NOXML, "_QUORVEX_BRANDING_DISABLE_AUTOLOAD", QVS_KEEP) \
  X(T, BYTE, bBatchSuppressProcessState, 1, 0, QVS_NOXML, "_QUORVEX_BATCH_SUPPRESS_PROCESS_STATE", QVS_KEEP) \
  X(T, BYTE, bBordersheetsPlotshapeExists, 1, 0, QVS_NOXML, "_QUORVEX_BORDERSHEETS_PLOTSHAPE_EXISTS", QVS_KEEP) \
  X(T, BYTE, bBordersheetsIgnoreOutside, 1, 0, QVS_NOXML, "_QUORVEX_BORDERSHEETS_IGNORE_OUTSIDE", QVS_KEEP) \
  X(T, BYTE, bBordersheetsDisallowOutside, 1, 0, QVS_NOXML, "_QUORVEX_BORDERSHEETS_DISALLOW_OUTSIDE", QVS_KEEP) \
  X(T, BYTE, bWatermarksCheckFontnums, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_CHECK_FONTNUMS", QVS_KEEP) \
  X(T, BYTE, bWatermarksCheckFontnames, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_CHECK_FONTNAMES", QVS_KEEP) \
  X(T, BYTE, bToolsReorderallwindows, 1, 0, QVS_NOXML, "_QUORVEX_TOOLS_REORDERALLWINDOWS", QVS_KEEP) \
  X(T, BYTE, bDrawingscaleAnnoLock, 1, 0, QVS_NOXML, "_QUORVEX_DRAWINGSCALE_ANNO_LOCK", 0) \
  X(T, BYTE, bWatermarksCheckExtractedmodels, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_CHECK_EXTRACTEDMODELS", 1) \
  X(T, BYTE, bWatermarksCheckHiddenmodels, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_CHECK_HIDDENMODELS", 1) \
  X(T, BYTE, bWatermarksRecursiverefs, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_RECURSIVEREFS", 0) \
  X(T, BYTE, bWatermarksAllowInvalidMarkers, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_ALLOW_INVALID_MARKERS", 0) \
  X(T, BYTE, bDraftIgnoreSubmenulimit, 1, 0, QVS_NOXML, "_QUORVEX_DRAFT_IGNORE_SUBMENULIMIT", 0) \
  X(T, BYTE, bCheckContinuousiszero, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_CONTINUOUSISZERO", 1) \
  X(T, BYTE, bAutologinUserdefined, 1, 0, QVS_NOXML, "_QUORVEX_AUTOLOGIN_USERDEFINED", 1) \
  X(T, BYTE, bAutologinDefaultvalue, 1, 0, QVS_NOXML, "_QUORVEX_AUTOLOGIN_DEFAULTVALUE", 1) \
  X(T, BYTE, bCheckRgbColourMatch, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_RGB_COLOUR_MATCH", 0) \
  X(T, BYTE, bCheckV7Elements, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_V7_ELEMENTS", 1) \
  X(T, BYTE, bCheckV8Elements, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_V8_ELEMENTS", 1) \
  X(T, BYTE, bCheckDwgElements, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_DWG_ELEMENTS", 1) \
  X(T, BYTE, bReportDoublecrossOnFail, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_DOUBLECROSS_ON_FAIL", 1) \
  X(T, BYTE, bCellCaching, 1, 0, QVS_NOXML, "_QUORVEX_CELL_CACHING", 1) \
  X(T, BYTE, bCheckMultilineDims, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_MULTILINE_DIMS", 1) \
  X(T, BYTE, bCheckAttachedTags, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_ATTACHED_TAGS", 1) \
  X(T, BYTE, bCheckItemtypes, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_ITEMTYPES", 1) \
  X(T, BYTE, bDisciplinesEnabled, 1, 0, QVS_NOXML, "_QUORVEX_DISCIPLINES_ENABLED", 1) \
  X(T, BYTE, bDatabasesEnabled, 1, 0, QVS_NOXML, "_QUORVEX_DATABASES_ENABLED", 1) \
  X(T, BYTE, bWatermarksCheckClippedrefelms, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_CHECK_CLIPPEDREFELMS", 1) \
  X(T, BYTE, bCheckPatterns, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_PATTERNS", 0) \
  X(T, BYTE, bCheckHiddenCells, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_HIDDEN_CELLS", 0) \
  X(T, BYTE, bReportCustomCommandsLocked, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_CUSTOM_COMMANDS_LOCKED", 0) \
  X(T, BYTE, bReportRefsLegacyNesting, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_REFS_LEGACY_NESTING", 0) \
  X(T, BYTE, bCheck3dObjects, 1, 0, QVS_NOXML, "_QUORVEX_CHECK_3D_OBJECTS", 0) \
  X(T, BYTE, bAllowNegativeTextsize, 1, 0, QVS_NOXML, "_QUORVEX_ALLOW_NEGATIVE_TEXTSIZE", 0) \
  X(T, INT, iReportMaxloggable, 1, 50, QVS_NOXML, "_QUORVEX_REPORT_MAXLOGGABLE", QVS_KEEP) \
  X(T, INT, iReportRefsNestlevel, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_REFS_NESTLEVEL", QVS_KEEP) \
  X(T, INT, iCertifyCheckReferenceWatermarks, 1, 0, QVS_NOXML, "_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS", QVS_KEEP) \
  X(T, INT, iReportAutogetmodels, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_AUTOGETMODELS", QVS_KEEP) \
  X(T, INT, iPromptColourtableRemap, 1, 0, QVS_NOXML, "_QUORVEX_PROMPT_COLOURTABLE_REMAP", 2) \
  X(T, INT, iReportUserefclipping, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_USEREFCLIPPING", -1) \
  X(T, INT, iDrawingscaleUseDefault, 1, 0, QVS_NOXML, "_QUORVEX_DRAWINGSCALE_USE_DEFAULT", QVS_KEEP) \
  X(T, INT, iLogFileDebuglevel, 1, 0, QVS_NOXML, "_QUORVEX_LOG_FILE_DEBUGLEVEL", QVS_KEEP) \
  X(T, INT, iWatermarksCheckRaster, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_CHECK_RASTER", QVS_KEEP) \
  X(T, INT, iWatermarksCheckMetadata, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_CHECK_METADATA", QVS_KEEP) \
  X(T, INT, iWatermarksOverwrite, 1, 0, QVS_NOXML, "_QUORVEX_WATERMARKS_OVERWRITE", QVS_KEEP) \
  X(T, INT, iWindowsAuthentication, 1, 0, QVS_NOXML, "_QUORVEX_WINDOWS_AUTHENTICATION", QVS_KEEP) \
  X(T, INT, iReportRefUnscaleDims, 1, 0, QVS_NOXML, "_QUORVEX_REPORT_REF_UNSCALE_DIMS", 0) \
  X(T, INT, iWildcardType, 1, 0, QVS_NOXML, "_QUORVEX_WILDCARD_TYPE", 3) \
  X(T, INT, iTableBackupMax, 1, 0, QVS_NOXML, "_QUORVEX_TABLE_BACKUP_MAX", QVS_KEEP) \
  X(T, SBYTE, byWeightingCellName, 1, 0, QVS_NOXML, "_QUORVEX_WEIGHTING_CELL_NAME", QVS_KEEP) \
  X(T, SBYTE, byWeightingLevelName, 1, 0, QVS_NOXML, "_QUORVEX_WEIGHTING_LEVEL_NAME", QVS_KEEP) \
  X(T, SBYTE, byWeightingColour, 1, 0, QVS_NOXML, "_QUORVEX_WEIGHTING_COLOUR", QVS_KEEP) \
  X(T, SBYTE, byWeightingWeight, 1, 0, QVS_NOXML, "_QUORVEX_WEIGHTING_WEIGHT", QVS_KEEP) \
  X(T, SBYTE, byWeightingStyle, 1, 0, QVS_NOXML, "_QUORVEX_WEIGHTING_STYLE", QVS_KEEP) \
  X(T, SBYTE, byWeightingTextstyle, 1, 0, QVS_NOXML, "_QUORVEX_WEIGHTING_TEXTSTYLE", QVS_KEEP) \
  X(T, SBYTE, byWeightingTextheight, 1, 0, QVS_NOXML, "_QUORVEX_WEIGHTING_TEXTHEIGHT", QVS_KEEP) \
  X(T, SBYTE, byWeightingDimensionstyle, 1, 0, QVS_NOXML, "_QUORVEX_WEIGHTING_DIMENSIONSTYLE", QVS_KEEP) \
  X(T, DOUBLE, dMaxErrorUors, 1, 0.0, QVS_NOXML, "_QUORVEX_MAX_ERROR_UORS", 0.0) \
  X(T, DOUBLE, dMaxReprojectedErrorUors, 1, 0.0, QVS_NOXML, "_QUORVEX_MAX_REPROJECTED_ERROR_UORS", 15.0) \
  X(T, DOUBLE, dMinMuErrorscale, 1, 0.0, QVS_NOXML, "_QUORVEX_MIN_MU_ERRORSCALE", 0.001) \
  X(T, DOUBLE, dBordersheetsErrorScale, 1, 0.0, QVS_NOXML, "_QUORVEX_BORDERSHEETS_ERROR_SCALE", 1.001) \
  X(T, TEXT, cLockStandardNameA, 256, "", QVS_NOXML, "QUORVEX_LOCK_STANDARD_NAME", QVS_KEEP) \
  X(T, TEXT, cLockDisciplineNameA, 256, "", QVS_NOXML, "QUORVEX_LOCK_DISCIPLINE_NAME", QVS_KEEP) \
  X(T, TEXT, cDrawingscaleDefaultValueA, 32, "", QVS_NOXML, "_QUORVEX_DRAWINGSCALE_DEFAULT_VALUE", QVS_KEEP) \
  X(T, TEXT, cBilingualTextLanguage1A, 64, "", QVS_NOXML, "_QUORVEX_BILINGUAL_TEXT_LANGUAGE_1", QVS_KEEP) \
  X(T, TEXT, cBilingualTextLanguage2A, 64, "", QVS_NOXML, "_QUORVEX_BILINGUAL_TEXT_LANGUAGE_2", QVS_KEEP) \
  X(T, TEXT, cBilingualTextKeyin1A, 256, "", QVS_NOXML, "_QUORVEX_BILINGUAL_TEXT_KEYIN_1", QVS_KEEP) \
  X(T, TEXT, cBilingualTextKeyin2A, 256, "", QVS_NOXML, "_QUORVEX_BILINGUAL_TEXT_KEYIN_2", QVS_KEEP) \
  X(T, TEXT, cBilingualTextInitialKeyinA, 512, "", QVS_NOXML, "_QUORVEX_BILINGUAL_TEXT_INITIAL_KEYIN", QVS_KEEP) \
  X(T, TEXT, cBilingualTextTemplateFileA, 512, "", QVS_NOXML, "_QUORVEX_BILINGUAL_TEXT_TEMPLATE_FILE", QVS_KEEP) \
  X(T, TEXT, cConventionModelnameHelpFileA, 256, "", QVS_NOXML, "_QUORVEX_CONVENTION_MODELNAME_HELP_FILE", QVS_KEEP) \
  X(T, TEXT, cConventionFilenameHelpFileA, 256, "", QVS_NOXML, "_QUORVEX_CONVENTION_FILENAME_HELP_FILE", QVS_KEEP) \
  X(T, TEXT, cUsersCurrentGroupA, 256, "", QVS_NOXML, "_QUORVEX_USERS_CURRENT_GROUP", QVS_KEEP) \
  X(T, TEXT, cReplacetextUserdefinedStringA, 256, "", QVS_NOXML, "_QUORVEX_REPLACETEXT_USERDEFINED_STRING", QVS_KEEP) \
  X(T, TEXT, cReplacetextAppVersionStringA, 256, "", QVS_NOXML, "_QUORVEX_REPLACETEXT_APP_VERSION_STRING", QVS_KEEP) \
  X(T, TEXT, cReportTemplateAceDsnXlsA, 512, "", QVS_NOXML, "_QUORVEX_REPORT_TEMPLATE_ACE_DSN_XLS", QVS_KEEP) \
  X(T, TEXT, cReportTemplateJetDsnXlsA, 512, "", QVS_NOXML, "_QUORVEX_REPORT_TEMPLATE_JET_DSN_XLS", QVS_KEEP) \
  X(T, TEXT, cReportTemplateDsnXlsA, 512, "", QVS_NOXML, "_QUORVEX_REPORT_TEMPLATE_DSN_XLS", QVS_KEEP) \
  X(T, TEXT, cReportNamingA, 256, "", QVS_NOXML, "_QUORVEX_REPORT_NAMING", "Untitled") \
  X(T, TEXT, cSqlLongStringA, 128, "", QVS_NOXML, "_QUORVEX_SQL_LONG_STRING", "") \
  X(T, TEXT, cMenuNameA, 64, "", QVS_NOXML, "_QUORVEX_MENU_NAME", "~Quorvex") \
  X(T, TEXT, cReplacetextDateStringA, 128, "", QVS_NOXML, "_QUORVEX_REPLACETEXT_DATE_STRING", QVS_KEEP) \
  X(T, TEXT, cReplacetextDateFormatA, 64, "", QVS_NOXML, "_QUORVEX_REPLACETEXT_DATE_FORMAT", QVS_KEEP) \
  X(T, TEXT, cReplacetextDictversionStringA, 256, "", QVS_NOXML, "_QUORVEX_REPLACETEXT_DICTVERSION_STRING", QVS_KEEP) \
  X(T, PTEXT, cConventionModelnameP, 1, nullptr, QVS_NOXML, "_QUORVEX_CONVENTION_MODELNAME", nullptr) \
  X(T, PTEXT, cConventionFilenameP, 1, nullptr, QVS_NOXML, "_QUORVEX_CONVENTION_FILENAME", nullptr) \
  X(T, PTEXT, cConventionModelnameDescrP, 1, nullptr, QVS_NOXML, "_QUORVEX_CONVENTION_MODELNAME_DESCR", nullptr) \
  X(T, PTEXT, cConventionFilenameDescrP, 1, nullptr, QVS_NOXML, "_QUORVEX_CONVENTION_FILENAME_DESCR", nullptr) \
  X(T, PTEXT, cConventionModelnameHelpStringP, 1, nullptr, QVS_NOXML, "_QUORVEX_CONVENTION_MODELNAME_HELP_STRING", nullptr) \
  X(T, PTEXT, cConventionFilenameHelpStringP, 1, nullptr, QVS_NOXML, "_QUORVEX_CONVENTION_FILENAME_HELP_STRING", nullptr) \
  X(T, PTEXT, cWatermarkCellExclusionsP, 1, nullptr, QVS_NOXML, "_QUORVEX_WATERMARK_CELL_EXCLUSIONS", nullptr) \
  X(T, PTEXT, cAllowedTableNamesP, 1, nullptr, QVS_NOXML, "_QUORVEX_ALLOWED_TABLE_NAMES", nullptr) \
  X(T, PTEXT, cDisallowedTableNamesP, 1, nullptr, QVS_NOXML, "_QUORVEX_DISALLOWED_TABLE_NAMES", nullptr) \
  X(T, PTEXT, cWatermarkCrossP, 1, nullptr, QVS_NOXML, "_QUORVEX_WATERMARK_CROSS", nullptr) \
  X(T, PTEXT, cCertifyPrewatermarkKeyinP, 1, nullptr, QVS_NOXML, "_QUORVEX_CERTIFY_PREWATERMARK_KEYIN", nullptr) \
  X(T, PTEXT, cCertifyPostwatermarkKeyinP, 1, nullptr, QVS_NOXML, "_QUORVEX_CERTIFY_POSTWATERMARK_KEYIN", nullptr) \
  X(T, PTEXT, cDrawingscaleValuesP, 1, nullptr, QVS_NOXML, "_QUORVEX_DRAWINGSCALE_VALUES", nullptr) \
  X(T, PTEXT, cWatermarkLevelExclusionsP, 1, nullptr, QVS_NOXML, "_QUORVEX_WATERMARK_LEVEL_EXCLUSIONS", nullptr) \
  X(T, PTEXT, cSignaturecellCellsP, 1, nullptr, QVS_NOXML, "_QUORVEX_SIGNATURECELL_CELLS", nullptr) \
  X(T, PTEXT, cTitleblockCellsP, 1, nullptr, QVS_NOXML, "_QUORVEX_TITLEBLOCK_CELLS", nullptr) \
  X(T, PTEXT, cPlaceBorderKeyinP, 1, nullptr, QVS_NOXML, "_QUORVEX_PLACE_BORDER_KEYIN", nullptr) \
  X(T, PTEXT, cBrandingRenameTablesP, 1, nullptr, QVS_NOXML, "_QUORVEX_BRANDING_RENAME_TABLES", nullptr) \
  X(T, PTEXT, cBordersheetsPlotShapeP, 1, nullptr, QVS_NOXML, "_QUORVEX_BORDERSHEETS_PLOT_SHAPE", nullptr) \
  X(T, PTEXT, cReportCustomCommandsP, 1, nullptr, QVS_NOXML, "_QUORVEX_REPORT_CUSTOM_COMMANDS", nullptr) \
  X(T, PTEXT, cReportCustomMvbaP, 1, nullptr, QVS_NOXML, "_QUORVEX_REPORT_CUSTOM_MVBA", nullptr) \
  X(T, PTEXT, cCheckIgnoredLevelsP, 1, nullptr, QVS_NOXML, "_QUORVEX_CHECK_IGNORED_LEVELS", nullptr) \
  X(T, PTEXT, cColourtablesP, 1, nullptr, QVS_NOXML, "_QUORVEX_COLOURTABLES", nullptr) \
  X(T, PTEXT, cReportIgnoredReffilesP, 1, nullptr, QVS_NOXML, "_QUORVEX_REPORT_IGNORED_REFFILES", nullptr) \
  X(T, PTEXT, cSignaturecellCelllibsP, 1, nullptr, QVS_NOXML, "_QUORVEX_SIGNATURECELL_CELLLIBS", nullptr) \
  X(T, PTEXT, cTitleblockCelllibsP, 1, nullptr, QVS_NOXML, "_QUORVEX_TITLEBLOCK_CELLLIBS", nullptr) \
  X(T, PTEXT, cBordersheetsP, 1, nullptr, QVS_NOXML, "_QUORVEX_BORDERSHEETS", nullptr) \
  X(T, PTEXT, cFiledsnDirP, 1, nullptr, QVS_NOXML, "_QUORVEX_FILEDSN_DIR", nullptr) \
  X(T, PTEXT, cReportFiledsnDirP, 1, nullptr, QVS_NOXML, "_QUORVEX_REPORT_FILEDSN_DIR", nullptr) \
  X(T, DOUBLE, dMaxErrorScale, 1, 0.0, QVS_NOXML, "_QUORVEX_MAX_ERRORSCALE", QVS_KEEP) \
  X(T, UINTS, ulClearByAttribIdsA, 64, kMainSettingsClearByAttribDefault, QVS_NOXML, "_QUORVEX_WATERMARKS_CLEAR_BYATTRIB", QVS_KEEP) \
  X(T, INT, iClearByAttribCount, 1, 1, QVS_NOXML, "_QUORVEX_WATERMARKS_CLEAR_BYATTRIB", 1) \
  X(T, TEXT, cDisplayLevelsOffA, 512, "", QVS_NOXML, "_QUORVEX_DISPLAY_LEVELS_OFF", "") \
  X(T, BYTE, bDrawingscaleFreeEntry, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cDrawingscaleCommandA, 256, "", QVS_NOXML, "_QUORVEX_DRAWINGSCALE_COMMAND", QVS_KEEP) \
  X(T, TEXT, cReportOutputDefaultNameA, 256, "", QVS_NOXML, "_QUORVEX_REPORT_OUTPUT_DEFAULT_NAME", "") \
  X(T, TEXT, cDisciplinesDirA, 256, "", QVS_NOXML, "_QUORVEX_DISCIPLINES_DIR", QVS_KEEP) \
  X(T, TEXT, cReportDisciplinesDirA, 256, "", QVS_NOXML, "_QUORVEX_REPORT_DISCIPLINES_DIR", QVS_KEEP) \
  X(T, TEXT, cStandardsDirA, 256, "", QVS_NOXML, "QUORVEX_STANDARDS_DIR", QVS_KEEP) \
  X(T, INT, iLogFileMaxSize, 1, 0, QVS_NOXML, "QUORVEX_LOG_FILE_MAXSIZE", QVS_KEEP) \
  X(T, TEXT, cLogFileDirA, 256, "", QVS_NOXML, "QUORVEX_LOG_FILE_DIR", QVS_KEEP) \
  X(T, TEXT, cLogFileA, 256, "", QVS_NOXML, "QUORVEX_LOG_FILE", QVS_KEEP) \
  X(T, TEXT, cTechSupportUrlA, 256, "", QVS_NOXML, "_QUORVEX_TECHSUPPORT_URL", QVS_KEEP) \
  X(T, OBJ, watermarkCrossSymbology, QVLIB_ELEMENTSYMBOLOGY, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bScanPeriodAllowUser, 1, 0, QVS_NOXML, "_QUORVEX_SCANPERIOD_ALLOWUSER", 0) \
  X(T, TEXT, cScanPeriodValueA, 256, "", QVS_NOXML, "_QUORVEX_SCANPERIOD_VALUE", "") \
  X(T, TEXT, cScanPeriodSettingsA, 512, "", QVS_NOXML, "_QUORVEX_SCANPERIOD_SETTINGS", "")

// The current user's profile: a log-in copies the chosen user's profile here. The same record is
// every entry of the users list (UserProfile, MicroStation/Common/userProfile.h holds its widths
// and privilege bits); the last four members are the users file's extra fields.
#define QV_SETTINGS_USER(X, T) \
  X(T, TEXT, cLoginNameA, 64, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cFullNameA, 128, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iPasswordLength, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT, ulPasswordHash, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT, ulConfirmHash, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cDisciplinesA, 128, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cReportingDatabaseA, 128, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cCertMarkerCellA, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cWatermarkCellA, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cSigMarkerCellA, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cSignatureCellA, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cLockedFeatureTablesA, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cCertCellLibraryA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cSigCellLibraryA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cLockedStandardA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT, ulPrivileges, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cPasswordVerifierA, 128, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bMustChangePassword, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cRememberTokenHashA, 65, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cBatchTokenHashA, 65, "", QVS_NOXML, nullptr, QVS_KEEP)

// Run-time state of this run of the host, never written to the settings file: the start-up
// state and the table of element types the symbology engine checks (closed by a 0).
#define QV_SETTINGS_RUNTIME(X, T) \
  X(T, BYTE, bGraphicsActive, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bBatchActive, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bAutoLoginUserDefined, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, WTEXT, cWorkspaceName, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INTS, iSupportedTypesA, MAINSETTINGS_SUPPORTED_TYPES, kMainSettingsSupportedTypes, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cStartupJobA, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cPluginDirA, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cPluginPathA, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cTaskIdA, 32, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cProductNameA, 32, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, WTEXT, cWorkSetName, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iAppVersion, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iHostVersion, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bWindows8, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bWindows10, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bWindows11, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iChainFirstFeatureID, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bChainWait, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bMonitorRestart, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bCheckOnWrite, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bClearCheckAfterAttributes, 1, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The Conform tool's run-time state: the scan position, the located element, the candidates (a
// toolkit list of QVLIB_FLATFEATURE, MicroStation/Conform/flatList.h) and the symbology of the
// element being tested, the flash of the located element (count and the dialog that keeps it
// alive), the tracking table's name, the match list's refresh guard, and the ten flags of the
// file-wide checks.
#define QV_SETTINGS_CONFORM(X, T) \
  X(T, UINT, scanFilePos, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT, locatedFilePos, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT64, locatedElementId, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT64, skipElementId, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT, resumeComponentOffset, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, OBJ, locatedModel, DgnModelRefP, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT, locatedHeaderFilePos, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, UINT, endOfFilePos, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, ignoreListId, 1, -1, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, OBJ, candidateList, struct QVLIB_LINKEDLISTNODE*, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, OBJ, conformSymbology, QVLIB_ELEMENTSYMBOLOGY, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, flashCount, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, flashDialogId, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, WTEXT, cTrackTableName, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bSuppressDialogRefresh, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bScanStarted, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bFixPending, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bModelNameDone, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bFileNameDone, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bColourTableDone, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bSignatureCellDone, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bTitleBlockDone, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bBorderSheetDone, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bScanBorderShapesDone, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bOutsideElementsDone, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, OBJ, searchTypes, QVLIB_ELMSEARCHTYPES, 0, QVS_NOXML, nullptr, QVS_KEEP)


// The administration's run-time state, never written to the settings file: the user manager's
// edited profile and the stars its password fields show (the typed texts stay in the hook
// module), the change-password dialog's stars, the signing comment, the inbox and focus-help
// texts of the administration dialogs, and the client and server paths, files and versions with
// the switches and restart marks of the client/server configuration.
#define QV_SETTINGS_ADMINSTATE(X, T) \
  X(T, SUB, editedUser, UserProfile, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cPasswordEntryA, 32, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cConfirmEntryA, 32, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cUsersInboxA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cNewPasswordStarsA, 32, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cConfirmPasswordStarsA, 32, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cCurrentPasswordStarsA, 32, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cSigningCommentA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cAdminInboxA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, WTEXT, cFocusValue, 512, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cClientPathA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cServerPathA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cMenuFileA, 258, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cDefaultDisciplineCfgA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cClientCfgFileA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cServerVersionA, 64, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cClientVersionA, 64, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cVersionEditA, 64, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bClientVersionChanged, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bManualClientUpdatePending, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bUsersListModified, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bUsersCurrentUserChanged, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bUsersPasswordChanged, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iToolboxDialogId, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cNewServerVersionA, 64, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, TEXT, cAdminConfigFileA, 256, "", QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bCheckServerUpdates, 1, 1, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bCheckClientUpdates, 1, 1, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, INT, iLocalClientAllowed, 1, 1, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bRestartProductRequired, 1, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, BYTE, bRestartHostRequired, 1, 0, QVS_NOXML, nullptr, QVS_KEEP)

// The top of the record: its areas in record order.
#define QV_SETTINGS_ROOT(X, T) \
  X(T, SUB, login, DICTIONARY_SETTINGS_LOGIN, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, tools, QVS_TOOLS, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, dialog, QVS_DIALOG, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, config, DICTIONARY_SETTINGS_CONFIG, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, currentUser, UserProfile, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, runtime, DICTIONARY_SETTINGS_RUNTIME, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, conform, DICTIONARY_SETTINGS_CONFORM, 0, QVS_NOXML, nullptr, QVS_KEEP) \
  X(T, SUB, adminState, DICTIONARY_SETTINGS_ADMINSTATE, 0, QVS_NOXML, nullptr, QVS_KEEP)

// Every block, sub-records first.
#define QV_SETTINGS_BLOCKS(B) \
  B(DICTIONARY_SETTINGS_LOGIN, login, "login", "Login", 1, DICTIONARY_SETTINGS_LOGIN, QV_SETTINGS_LOGIN) \
  QV_SETTINGS_DIALOG_BLOCKS(B) \
  B(DICTIONARY_SETTINGS_CONFIG, config, "config", nullptr, 1, DICTIONARY_SETTINGS_CONFIG, QV_SETTINGS_CONFIG) \
  B(UserProfile, currentUser, "currentUser", nullptr, 1, UserProfile, QV_SETTINGS_USER) \
  B(DICTIONARY_SETTINGS_RUNTIME, runtime, "runtime", nullptr, 1, DICTIONARY_SETTINGS_RUNTIME, QV_SETTINGS_RUNTIME) \
  B(DICTIONARY_SETTINGS_CONFORM, conform, "conform", nullptr, 1, DICTIONARY_SETTINGS_CONFORM, QV_SETTINGS_CONFORM) \
  B(DICTIONARY_SETTINGS_ADMINSTATE, adminState, "adminState", nullptr, 1, DICTIONARY_SETTINGS_ADMINSTATE, QV_SETTINGS_ADMINSTATE)

// The elements of the settings file in document order: E(path, written).
#define QV_SETTINGS_ELEMENTS(E) \
  E("Login", 1) \
  E("Tools", 1) \
  E("Tools/ToolsDrawingScale", 1) \
  E("Tools/DraftTextSettings", 1) \
  E("Tools/Display", 1) \
  E("Tools/Scan", 1) \
  E("Tools/SelectFeature", 1) \
  E("Tools/Messages", 1) \
  E("Tools/DraftText", 1) \
  E("Tools/Levels", 1) \
  E("Tools/Colours", 1) \
  E("Tools/Weights", 1) \
  E("Tools/Styles", 1) \
  E("Tools/Text", 1) \
  E("Tools/Regex", 1) \
  E("Tools/Prompts", 1) \
  E("Tools/Prompts/Disabled", 1) \
  E("Conform", 1) \
  E("Conform/Period", 1) \
  E("Conform/Period/Date1", 1) \
  E("Conform/Period/Date2", 1) \
  E("Conform/Display", 1) \
  E("Conform/Change", 0) \
  E("Conform/Filter", 1) \
  E("Conform/ScanType", 1) \
  E("Conform/ChooseCell", 1) \
  E("Conform/ChooseCell/Presets", 1) \
  E("Conform/Diffs", 1) \
  E("Conform/Balloon", 1) \
  E("Conform/ByRanges", 1) \
  E("Report", 1) \
  E("Report/Options", 1) \
  E("Report/File", 1) \
  E("Report/DbColumns", 1) \
  E("Report/SqlQuery", 1) \
  E("Report/WatermarkOpts", 1) \
  E("Report/Design", 1) \
  E("Report/Summary", 1) \
  E("Report/Summary/Error", 1) \
  E("Report/Summary/Error/GroupBy", 1) \
  E("Report/Summary/Feature", 1) \
  E("Report/Summary/Feature/GroupBy", 1) \
  E("Report/Detail", 1) \
  E("Report/Detail/Error", 1) \
  E("Report/Substitutions", 1) \
  E("Report/Cache", 1) \
  E("Report/Cache/Time", 1) \
  E("ViewReport", 1) \
  E("Feature", 1) \
  E("Feature/Find", 1) \
  E("Feature/Keyin", 1) \
  E("Feature/ScanType", 1) \
  E("Draft", 1) \
  E("Draft/Toggles", 1) \
  E("Draft/draftDialog", 1) \
  E("Draft/ChooseCell", 1) \
  E("Draft/ChooseCell/ScrollBar", 1) \
  E("Draft/ChooseCell/Presets", 1) \
  E("Draft/Docking", 1) \
  E("Draft/Dropdown", 1) \
  E("Draft/ByRanges", 1) \
  E("Draft/DQM", 1) \
  E("ImportDialog", 1) \
  E("ImportDialog/Dgnlib", 1) \
  E("ImportDialog/GuessFeatureType", 1) \
  E("ImportDialog/nodeNaming", 1) \
  E("ExportDialog", 1) \
  E("Fte", 1) \
  E("Fte/Combos", 1) \
  E("Fte/Draft", 1) \
  E("Fte/Sort", 1) \
  E("Fte/Cells", 1) \
  E("Fte/Props", 1) \
  E("Fte/Text", 1) \
  E("Fte/Dim", 1) \
  E("Fte/Dim/Text", 1) \
  E("Fte/Hatch", 1) \
  E("Fte/Filter", 1) \
  E("Fte/Tags", 1) \
  E("Fte/Balloon", 1) \
  E("BatchProcess", 1) \
  E("BatchProcess/Commands", 1) \
  E("BatchProcess/Commands/Substitutions", 1) \
  E("BatchProcess/Conform", 1) \
  E("ChooseText", 1) \
  E("Histo", 1) \
  E("Prompts", 1) \
  E("Prompts/Disabled", 1) \
  E("Prompts/Enabled", 1) \
  E("Ftm", 1) \
  E("Ftm/Selected", 1) \
  E("Ftm/Sync", 1) \
  E("Admin", 1)
