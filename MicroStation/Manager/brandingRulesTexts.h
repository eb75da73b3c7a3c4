// brandingRulesTexts: the texts of the branding rename rules: the log's name and its lines.
#pragma once

namespace wmBrandText {

// The tests open the log under this same literal name, in the folder that QUORVEX_LOG_FILE_DIR
// names, so a change here has to be made there too.
inline constexpr char16_t kLogName[] = u"Branding Renamed.log";
inline constexpr char16_t kRulesVariable[] = u"_QUORVEX_BRANDING_RENAME_TABLES";
inline constexpr char16_t kNoStandard[] = u"<No Std>";
// Log lines, with their levels: each begins with the time and "> ".
inline constexpr int kSearchLevel = 1;
// Seven texts in fixed order: the time, the three search parts, then the three replacement parts.
// The conversions are positional, so swapped arguments would still format and give a misleading
// line.
inline constexpr char16_t kSearch[] = u"%s> Search for '%s.%s.%s' and replace with '%s.%s.%s'.\n";
inline constexpr int kDetailLevel = 2;
inline constexpr char16_t kNotForStandard[] = u"%s> Branding rename not for standard: '%s'\n";
inline constexpr char16_t kMatchStandard[] = u"%s> Match standard '%s' with branded standard '%s'.\n";
inline constexpr char16_t kNotForDiscipline[] = u"%s> Branding rename not for discipline/database: '%s'\n";
inline constexpr char16_t kMatchDiscipline[] = u"%s> Match discipline/database for '%s' with '%s'.\n";
inline constexpr char16_t kMatchAllTables[] = u"%s> Match all tables with '%s'.\n";
inline constexpr char16_t kMatchTables[] = u"%s> Match tables for '%s' with '%s'.\n";
// The second name is the list before the removal, as in "Remove table: 'Roads' from
// 'Roads,Rivers'".
inline constexpr char16_t kRemoveTable[] = u"%s> Remove table: '%s' from '%s'.\n";
inline constexpr char16_t kResulting[] = u"%s> Resulting tables: '%s'.\n";
inline constexpr char16_t kAfterAdding[] = u"%s> After adding table: '%s' Result: '%s'.\n";
inline constexpr int kRebrandedLevel = 0;
// The tables are the list after the rule, for example 'Rivers, Highways'. The tests take the
// absence of this line as the sign that a refused store was not logged as a success.
inline constexpr char16_t kRebranded[] =
    u"%s> Rebranded model: '%s' with standard: '%s', discipline: '%s', tables: '%s'.\n";

// The explanation of a branding that cannot be loaded.
inline constexpr char16_t kStandardMissing[] =
    u"This model was branded with a standard named '%s'.\nThis standard is not available.";
inline constexpr char16_t kDisciplineMissing[] =
    u"This model was branded with a discipline named '%s'.\nThis discipline is not available in the current standard.";
inline constexpr char16_t kDatabaseMissing[] =
    u"This model was branded with a database named '%s'.\nThis database is not available in the current standard.";
// Gives the blank line between the explanation and the advice that follows it.
inline constexpr char16_t kParagraph[] = u"\n\n";
inline constexpr char16_t kCheckStandard[] = u"Please check you are in the correct Standard and Discipline for this model.";
// Appears only for a user with the Modify Branding privilege.
inline constexpr char16_t kMayRebrand[] =
    u"You may wish to either unbrand or rebrand this model with a different set of tables.";
// The %s takes the name in kRulesVariable, which the tests expect to find in single quotes.
inline constexpr char16_t kAdministratorHint[] =
    u"As an administrator, you can also remap branding from one standard to another when a standard, discipline or "
    u"table name has changed. See the configuration variable '%s' for more information.";

}  // namespace wmBrandText
