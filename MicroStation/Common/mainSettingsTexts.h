// mainSettingsTexts: the exact texts of the settings file and its loader, named once for the code
// and the tests.
#pragma once

namespace mainSettingsTexts {

// The file and its fixed parts.
inline constexpr char16_t kFileName[] = u"Quorvex.xml";
inline constexpr char16_t kRootElement[] = u"ECSchema";
inline constexpr char kRootSchemaNameAttribute[] = "schemaName";
inline constexpr char16_t kRootSchemaName[] = u"Quorvex Settings";
inline constexpr char kRootPrefixAttribute[] = "nameSpacePrefix";
inline constexpr char16_t kRootPrefix[] = u"QZ";
inline constexpr char kRootVersionAttribute[] = "version";
inline constexpr char16_t kRootVersion[] = u"1.0";
inline constexpr char16_t kCrcElement[] = u"CRCchecksum";
inline constexpr char kCrcAttribute[] = "CRC";
inline constexpr char16_t kRootPath[] = u"//ECSchema";
inline constexpr char16_t kCrcPath[] = u"//ECSchema/CRCchecksum";
inline constexpr char16_t kEncoding[] = u"utf-8";

// Where the file lives.
inline constexpr char16_t kClientDirVariable[] = u"QUORVEX_CLIENT_DIR";
inline constexpr char16_t kPlatformVariable[] = u"QUORVEX_CURRENT_PLATFORM";
inline constexpr char16_t kSettingsDirVariable[] = u"QUORVEX_SETTINGS_DIR";
inline constexpr char16_t kDefaultFolder[] = u"$(QUORVEX_CLIENT_DIR)/Settings Files";

// The switch that lets the file set the automatic log-in.
inline constexpr char16_t kAutoLoginVariable[] = u"_QUORVEX_AUTOLOGIN_USERDEFINED";

// The loader's warnings (message box -97, warning icon).
inline constexpr char16_t kMissingCrc[] = u"WARNING: Settings XML File is missing required values. (CRC)";
inline constexpr char16_t kCrcMismatch[] =
    u"WARNING: Couldn't load settings file.\nSource: CRC checksum mismatch.\n\nSettings will use default values.";

}  // namespace mainSettingsTexts
