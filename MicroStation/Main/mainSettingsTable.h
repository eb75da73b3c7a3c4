// mainSettingsTable: the one table the settings record DICTIONARY_SETTINGS is generated from.
//
// Each area of the record is an X-macro list of its members in record order. A row is
//   X(c, kind, member, count, default, xml, variable, unset)
//   c         passed through: the area's member in the record (the generators use it)
//   kind      the member's type (MAINSETTINGS_KIND_<kind> in mainSettings.h): TEXT char[count],
//             WTEXT char16_t[count], INT int32, UINT uint32, BYTE one-byte flag, SBYTE signed byte,
//             SHORT int16, DOUBLE, INT64, UINT64, PTEXT a heap text owned by the record (char*),
//             INTS int32[count], UINTS uint32[count], OBJ a member of the C type given as count;
//   default   the value the defaults give it (a text for TEXT and WTEXT, the name of a constant
//             array or nullptr for INTS and UINTS, ignored for PTEXT and OBJ);
//   xml       the attribute name in the settings file, nullptr when the file does not store it;
//   variable  the configuration variable that sets it, nullptr for none;
//   unset     what the configuration pass gives it when the variable is undefined: QVS_KEEP (the
//             member keeps its value) or a value of the member's kind.
// The member path of a row is the area's member, ".", and the member name; dialog resources bind
// to "gSettings." plus that path, so names and area paths never change once published. The
// struct, the defaults, the member table for the dialog manager and (later) the settings-file
// writer and reader and the dialog blocks are all generated from these lists: a member is named
// once, here.
#pragma once

// The log-in area: the attributes of the settings file's Login element. The password as typed is
// not a member: the record holds no secret.
#define QV_SETTINGS_LOGIN(X, c) \
  X(c, TEXT, User, 32, "", "User", nullptr, QVS_KEEP) \
  X(c, TEXT, DummyPassword, 32, "", "DummyPassword", nullptr, QVS_KEEP) \
  X(c, TEXT, cDatabaseNameA, 256, "", "cDatabaseNameA", nullptr, QVS_KEEP) \
  X(c, TEXT, Discipline, 256, "", "Discipline", nullptr, QVS_KEEP) \
  X(c, TEXT, cStandardA, 256, "", "cStandardA", nullptr, QVS_KEEP) \
  X(c, INT, Type, 1, LOGINTYPE_Database, "Type", nullptr, QVS_KEEP) \
  X(c, INT, StorePassword, 1, 0, "StorePassword", nullptr, QVS_KEEP) \
  X(c, INT, AutoLogin, 1, 0, "AutoLogin", nullptr, QVS_KEEP) \
  X(c, INT, AutoStart, 1, 0, "AutoStart", nullptr, QVS_KEEP) \
  X(c, INT, WatermarkToolbox, 1, 0, "WatermarkToolbox", nullptr, QVS_KEEP)

// The configuration values: set from the product's configuration variables whenever the server
// configuration or a discipline's configuration is applied; never written to the settings file.
#define QV_SETTINGS_CONFIG(X, c) \
  X(c, BYTE, bReportTracking, 1, 0, nullptr, "_QUORVEX_REPORT_TRACKING", QVS_KEEP) \
  X(c, BYTE, bReportPromptmaxlog, 1, 1, nullptr, "_QUORVEX_REPORT_PROMPTMAXLOG", QVS_KEEP) \
  X(c, BYTE, bCheckCells, 1, 1, nullptr, "_QUORVEX_CHECK_CELLS", QVS_KEEP) \
  X(c, BYTE, bCheckText, 1, 1, nullptr, "_QUORVEX_CHECK_TEXT", QVS_KEEP) \
  X(c, BYTE, bCheckTags, 1, 0, nullptr, "_QUORVEX_CHECK_TAGS", QVS_KEEP) \
  X(c, BYTE, bCheckShapesaslinear, 1, 0, nullptr, "_QUORVEX_CHECK_SHAPESASLINEAR", QVS_KEEP) \
  X(c, BYTE, bAllowUnknownConformingCells, 1, 0, nullptr, "_QUORVEX_ALLOW_UNKNOWN_CONFORMING_CELLS", QVS_KEEP) \
  X(c, BYTE, bCheckSharedcelldef, 1, 0, nullptr, "_QUORVEX_CHECK_SHAREDCELLDEF", QVS_KEEP) \
  X(c, BYTE, bCheckCellcomponents, 1, 0, nullptr, "_QUORVEX_CHECK_CELLCOMPONENTS", QVS_KEEP) \
  X(c, BYTE, bCheckComplexcomponents, 1, 0, nullptr, "_QUORVEX_CHECK_COMPLEXCOMPONENTS", QVS_KEEP) \
  X(c, BYTE, bWatermarksInstantinvalidate, 1, 0, nullptr, "_QUORVEX_WATERMARKS_INSTANTINVALIDATE", QVS_KEEP) \
  X(c, BYTE, bDraftByRanges, 1, 1, nullptr, "_QUORVEX_DRAFT_BY_RANGES", QVS_KEEP) \
  X(c, BYTE, bCopyDataFields, 1, 1, nullptr, "_QUORVEX_COPY_DATA_FIELDS", QVS_KEEP) \
  X(c, BYTE, bCheckDimensionediting, 1, 0, nullptr, "_QUORVEX_CHECK_DIMENSIONEDITING", QVS_KEEP) \
  X(c, BYTE, bSupportZurezu, 1, 0, nullptr, "_QUORVEX_SUPPORT_ZUREZU", QVS_KEEP) \
  X(c, BYTE, bDraftMenusOrderbydescription, 1, 0, nullptr, "_QUORVEX_DRAFT_MENUS_ORDERBYDESCRIPTION", QVS_KEEP) \
  X(c, BYTE, bTableOrderbyDescription, 1, 0, nullptr, "_QUORVEX_TABLE_ORDERBY_DESCRIPTION", QVS_KEEP) \
  X(c, BYTE, bTextForcecolouroverridematch, 1, 0, nullptr, "_QUORVEX_TEXT_FORCECOLOUROVERRIDEMATCH", QVS_KEEP) \
  X(c, BYTE, bConventionFilenamePrompt, 1, 0, nullptr, "_QUORVEX_CONVENTION_FILENAME_PROMPT", QVS_KEEP) \
  X(c, BYTE, bConventionModelnamePrompt, 1, 0, nullptr, "_QUORVEX_CONVENTION_MODELNAME_PROMPT", QVS_KEEP) \
  X(c, BYTE, bPromptRefAttached, 1, 0, nullptr, "_QUORVEX_PROMPT_REF_ATTACHED", QVS_KEEP) \
  X(c, BYTE, bPromptRefDetached, 1, 0, nullptr, "_QUORVEX_PROMPT_REF_DETACHED", QVS_KEEP) \
  X(c, BYTE, bPromptRefModified, 1, 0, nullptr, "_QUORVEX_PROMPT_REF_MODIFIED", QVS_KEEP) \
  X(c, BYTE, bCheckUserattributes, 1, 0, nullptr, "_QUORVEX_CHECK_USERATTRIBUTES", QVS_KEEP) \
  X(c, BYTE, bReportAutogetrefs, 1, 0, nullptr, "_QUORVEX_REPORT_AUTOGETREFS", QVS_KEEP) \
  X(c, BYTE, bCertifyNoDifferingStgs, 1, 0, nullptr, "_QUORVEX_CERTIFY_NO_DIFFERING_STGS", QVS_KEEP) \
  X(c, BYTE, bReportRefsScaleindependent, 1, 0, nullptr, "_QUORVEX_REPORT_REFS_SCALEINDEPENDENT", QVS_KEEP) \
  X(c, BYTE, bCheckGeopak, 1, 0, nullptr, "_QUORVEX_CHECK_GEOPAK", QVS_KEEP) \
  X(c, BYTE, bCheckInroads, 1, 0, nullptr, "_QUORVEX_CHECK_INROADS", QVS_KEEP) \
  X(c, BYTE, bCheckTriforma, 1, 0, nullptr, "_QUORVEX_CHECK_TRIFORMA", QVS_KEEP) \
  X(c, BYTE, bAllowAnyColourtable, 1, 0, nullptr, "_QUORVEX_ALLOW_ANY_COLOURTABLE", QVS_KEEP) \
  X(c, BYTE, bPromptColourtableOnFileOpen, 1, 0, nullptr, "_QUORVEX_PROMPT_COLOURTABLE_ON_FILE_OPEN", QVS_KEEP) \
  X(c, BYTE, bWarnMajorUpgrade, 1, 0, nullptr, "_QUORVEX_WARN_MAJOR_UPGRADE", QVS_KEEP) \
  X(c, BYTE, bWarnMinorUpgrade, 1, 0, nullptr, "_QUORVEX_WARN_MINOR_UPGRADE", QVS_KEEP) \
  X(c, BYTE, bFeaturesShowhidden, 1, 0, nullptr, "_QUORVEX_FEATURES_SHOWHIDDEN", QVS_KEEP) \
  X(c, BYTE, bFeaturesShowsuggested, 1, 0, nullptr, "_QUORVEX_FEATURES_SHOWSUGGESTED", QVS_KEEP) \
  X(c, BYTE, bDrawingscaleAllowNone, 1, 0, nullptr, "_QUORVEX_DRAWINGSCALE_ALLOW_NONE", QVS_KEEP) \
  X(c, BYTE, bCertifyCheckReferenceMarkercells, 1, 0, nullptr, "_QUORVEX_CERTIFY_CHECK_REFERENCE_MARKERCELLS", QVS_KEEP) \
  X(c, BYTE, bUsersAllowGroups, 1, 0, nullptr, "_QUORVEX_USERS_ALLOW_GROUPS", QVS_KEEP) \
  X(c, BYTE, bCheckSignaturecell, 1, 0, nullptr, "_QUORVEX_CHECK_SIGNATURECELL", QVS_KEEP) \
  X(c, BYTE, bSignaturecellAllowOne, 1, 0, nullptr, "_QUORVEX_SIGNATURECELL_ALLOW_ONE", QVS_KEEP) \
  X(c, BYTE, bSignaturecellDefaultModel, 1, 0, nullptr, "_QUORVEX_SIGNATURECELL_DEFAULT_MODEL", QVS_KEEP) \
  X(c, BYTE, bCheckTitleblock, 1, 0, nullptr, "_QUORVEX_CHECK_TITLEBLOCK", QVS_KEEP) \
  X(c, BYTE, bTitleblockAllowOne, 1, 0, nullptr, "_QUORVEX_TITLEBLOCK_ALLOW_ONE", QVS_KEEP) \
  X(c, BYTE, bTitleblockDefaultModel, 1, 0, nullptr, "_QUORVEX_TITLEBLOCK_DEFAULT_MODEL", QVS_KEEP) \
  X(c, BYTE, bCheckBordersheets, 1, 0, nullptr, "_QUORVEX_CHECK_BORDERSHEETS", QVS_KEEP) \
  X(c, BYTE, bBordersheetsDefaultModel, 1, 0, nullptr, "_QUORVEX_BORDERSHEETS_DEFAULT_MODEL", QVS_KEEP) \
  X(c, BYTE, bWatermarksConform, 1, 0, nullptr, "_QUORVEX_WATERMARKS_CONFORM", QVS_KEEP) \
  X(c, BYTE, bBrandingAuto, 1, 0, nullptr, "_QUORVEX_BRANDING_AUTO", QVS_KEEP) \
  X(c, BYTE, bBrandingOverride, 1, 0, nullptr, "_QUORVEX_BRANDING_OVERRIDE", QVS_KEEP) \
  X(c, BYTE, bBrandingCertify, 1, 0, nullptr, "_QUORVEX_BRANDING_CERTIFY", QVS_KEEP) \
  X(c, BYTE, bBrandingDisableAutoload, 1, 0, nullptr, "_QUORVEX_BRANDING_DISABLE_AUTOLOAD", QVS_KEEP) \
  X(c, BYTE, bBordersheetsPlotshapeExists, 1, 0, nullptr, "_QUORVEX_BORDERSHEETS_PLOTSHAPE_EXISTS", QVS_KEEP) \
  X(c, BYTE, bBordersheetsIgnoreOutside, 1, 0, nullptr, "_QUORVEX_BORDERSHEETS_IGNORE_OUTSIDE", QVS_KEEP) \
  X(c, BYTE, bBordersheetsDisallowOutside, 1, 0, nullptr, "_QUORVEX_BORDERSHEETS_DISALLOW_OUTSIDE", QVS_KEEP) \
  X(c, BYTE, bWatermarksCheckFontnums, 1, 0, nullptr, "_QUORVEX_WATERMARKS_CHECK_FONTNUMS", QVS_KEEP) \
  X(c, BYTE, bWatermarksCheckFontnames, 1, 0, nullptr, "_QUORVEX_WATERMARKS_CHECK_FONTNAMES", QVS_KEEP) \
  X(c, BYTE, bToolsReorderallwindows, 1, 0, nullptr, "_QUORVEX_TOOLS_REORDERALLWINDOWS", QVS_KEEP) \
  X(c, BYTE, bDrawingscaleAnnoLock, 1, 0, nullptr, "_QUORVEX_DRAWINGSCALE_ANNO_LOCK", QVS_KEEP) \
  X(c, BYTE, bWatermarksCheckExtractedmodels, 1, 0, nullptr, "_QUORVEX_WATERMARKS_CHECK_EXTRACTEDMODELS", QVS_KEEP) \
  X(c, BYTE, bWatermarksCheckHiddenmodels, 1, 0, nullptr, "_QUORVEX_WATERMARKS_CHECK_HIDDENMODELS", QVS_KEEP) \
  X(c, BYTE, bWatermarksRecursiverefs, 1, 0, nullptr, "_QUORVEX_WATERMARKS_RECURSIVEREFS", QVS_KEEP) \
  X(c, BYTE, bWatermarksAllowInvalidMarkers, 1, 0, nullptr, "_QUORVEX_WATERMARKS_ALLOW_INVALID_MARKERS", QVS_KEEP) \
  X(c, BYTE, bDraftIgnoreSubmenulimit, 1, 0, nullptr, "_QUORVEX_DRAFT_IGNORE_SUBMENULIMIT", QVS_KEEP) \
  X(c, BYTE, bCheckContinuousiszero, 1, 0, nullptr, "_QUORVEX_CHECK_CONTINUOUSISZERO", QVS_KEEP) \
  X(c, BYTE, bAutologinUserdefined, 1, 0, nullptr, "_QUORVEX_AUTOLOGIN_USERDEFINED", QVS_KEEP) \
  X(c, BYTE, bAutologinDefaultvalue, 1, 0, nullptr, "_QUORVEX_AUTOLOGIN_DEFAULTVALUE", QVS_KEEP) \
  X(c, BYTE, bCheckRgbColourMatch, 1, 0, nullptr, "_QUORVEX_CHECK_RGB_COLOUR_MATCH", QVS_KEEP) \
  X(c, BYTE, bCheckV7Elements, 1, 0, nullptr, "_QUORVEX_CHECK_V7_ELEMENTS", 1) \
  X(c, BYTE, bCheckV8Elements, 1, 0, nullptr, "_QUORVEX_CHECK_V8_ELEMENTS", 1) \
  X(c, BYTE, bCheckDwgElements, 1, 0, nullptr, "_QUORVEX_CHECK_DWG_ELEMENTS", 1) \
  X(c, BYTE, bReportDoublecrossOnFail, 1, 0, nullptr, "_QUORVEX_REPORT_DOUBLECROSS_ON_FAIL", 1) \
  X(c, BYTE, bCellCaching, 1, 0, nullptr, "_QUORVEX_CELL_CACHING", 1) \
  X(c, BYTE, bCheckMultilineDims, 1, 0, nullptr, "_QUORVEX_CHECK_MULTILINE_DIMS", 1) \
  X(c, BYTE, bCheckAttachedTags, 1, 0, nullptr, "_QUORVEX_CHECK_ATTACHED_TAGS", 1) \
  X(c, BYTE, bCheckItemtypes, 1, 0, nullptr, "_QUORVEX_CHECK_ITEMTYPES", 1) \
  X(c, BYTE, bDisciplinesEnabled, 1, 0, nullptr, "_QUORVEX_DISCIPLINES_ENABLED", 1) \
  X(c, BYTE, bDatabasesEnabled, 1, 0, nullptr, "_QUORVEX_DATABASES_ENABLED", 1) \
  X(c, BYTE, bWatermarksCheckClippedrefelms, 1, 0, nullptr, "_QUORVEX_WATERMARKS_CHECK_CLIPPEDREFELMS", 1) \
  X(c, BYTE, bCheckPatterns, 1, 0, nullptr, "_QUORVEX_CHECK_PATTERNS", 0) \
  X(c, BYTE, bCheckHiddenCells, 1, 0, nullptr, "_QUORVEX_CHECK_HIDDEN_CELLS", 0) \
  X(c, BYTE, bReportCustomCommandsLocked, 1, 0, nullptr, "_QUORVEX_REPORT_CUSTOM_COMMANDS_LOCKED", 0) \
  X(c, BYTE, bReportRefsLegacyNesting, 1, 0, nullptr, "_QUORVEX_REPORT_REFS_LEGACY_NESTING", 0) \
  X(c, BYTE, bCheck3dObjects, 1, 0, nullptr, "_QUORVEX_CHECK_3D_OBJECTS", 0) \
  X(c, BYTE, bAllowNegativeTextsize, 1, 0, nullptr, "_QUORVEX_ALLOW_NEGATIVE_TEXTSIZE", 0) \
  X(c, INT, iReportMaxloggable, 1, 50, nullptr, "_QUORVEX_REPORT_MAXLOGGABLE", QVS_KEEP) \
  X(c, INT, iReportRefsNestlevel, 1, 0, nullptr, "_QUORVEX_REPORT_REFS_NESTLEVEL", QVS_KEEP) \
  X(c, INT, iCertifyCheckReferenceWatermarks, 1, 0, nullptr, "_QUORVEX_CERTIFY_CHECK_REFERENCE_WATERMARKS", QVS_KEEP) \
  X(c, INT, iReportAutogetmodels, 1, 0, nullptr, "_QUORVEX_REPORT_AUTOGETMODELS", QVS_KEEP) \
  X(c, INT, iPromptColourtableRemap, 1, 0, nullptr, "_QUORVEX_PROMPT_COLOURTABLE_REMAP", 2) \
  X(c, INT, iReportUserefclipping, 1, 0, nullptr, "_QUORVEX_REPORT_USEREFCLIPPING", -1) \
  X(c, INT, iDrawingscaleUseDefault, 1, 0, nullptr, "_QUORVEX_DRAWINGSCALE_USE_DEFAULT", QVS_KEEP) \
  X(c, INT, iLogFileDebuglevel, 1, 0, nullptr, "_QUORVEX_LOG_FILE_DEBUGLEVEL", QVS_KEEP) \
  X(c, INT, iWatermarksCheckRaster, 1, 0, nullptr, "_QUORVEX_WATERMARKS_CHECK_RASTER", QVS_KEEP) \
  X(c, INT, iWatermarksCheckMetadata, 1, 0, nullptr, "_QUORVEX_WATERMARKS_CHECK_METADATA", QVS_KEEP) \
  X(c, INT, iWatermarksOverwrite, 1, 0, nullptr, "_QUORVEX_WATERMARKS_OVERWRITE", QVS_KEEP) \
  X(c, INT, iWindowsAuthentication, 1, 0, nullptr, "_QUORVEX_WINDOWS_AUTHENTICATION", QVS_KEEP) \
  X(c, INT, iReportRefUnscaleDims, 1, 0, nullptr, "_QUORVEX_REPORT_REF_UNSCALE_DIMS", 0) \
  X(c, INT, iWildcardType, 1, 0, nullptr, "_QUORVEX_WILDCARD_TYPE", 3) \
  X(c, INT, iTableBackupMax, 1, 0, nullptr, "_QUORVEX_TABLE_BACKUP_MAX", QVS_KEEP) \
  X(c, SBYTE, byWeightingCellName, 1, 0, nullptr, "_QUORVEX_WEIGHTING_CELL_NAME", QVS_KEEP) \
  X(c, SBYTE, byWeightingLevelName, 1, 0, nullptr, "_QUORVEX_WEIGHTING_LEVEL_NAME", QVS_KEEP) \
  X(c, SBYTE, byWeightingColour, 1, 0, nullptr, "_QUORVEX_WEIGHTING_COLOUR", QVS_KEEP) \
  X(c, SBYTE, byWeightingWeight, 1, 0, nullptr, "_QUORVEX_WEIGHTING_WEIGHT", QVS_KEEP) \
  X(c, SBYTE, byWeightingStyle, 1, 0, nullptr, "_QUORVEX_WEIGHTING_STYLE", QVS_KEEP) \
  X(c, SBYTE, byWeightingTextstyle, 1, 0, nullptr, "_QUORVEX_WEIGHTING_TEXTSTYLE", QVS_KEEP) \
  X(c, SBYTE, byWeightingTextheight, 1, 0, nullptr, "_QUORVEX_WEIGHTING_TEXTHEIGHT", QVS_KEEP) \
  X(c, SBYTE, byWeightingDimensionstyle, 1, 0, nullptr, "_QUORVEX_WEIGHTING_DIMENSIONSTYLE", QVS_KEEP) \
  X(c, DOUBLE, dMaxErrorUors, 1, 0.0, nullptr, "_QUORVEX_MAX_ERROR_UORS", 0.0) \
  X(c, DOUBLE, dMaxReprojectedErrorUors, 1, 0.0, nullptr, "_QUORVEX_MAX_REPROJECTED_ERROR_UORS", 15.0) \
  X(c, DOUBLE, dMinMuErrorscale, 1, 0.0, nullptr, "_QUORVEX_MIN_MU_ERRORSCALE", 0.001) \
  X(c, DOUBLE, dBordersheetsErrorScale, 1, 0.0, nullptr, "_QUORVEX_BORDERSHEETS_ERROR_SCALE", 1.001) \
  X(c, TEXT, cLockStandardNameA, 256, "", nullptr, "QUORVEX_LOCK_STANDARD_NAME", QVS_KEEP) \
  X(c, TEXT, cLockDisciplineNameA, 256, "", nullptr, "QUORVEX_LOCK_DISCIPLINE_NAME", QVS_KEEP) \
  X(c, TEXT, cDrawingscaleDefaultValueA, 32, "", nullptr, "_QUORVEX_DRAWINGSCALE_DEFAULT_VALUE", QVS_KEEP) \
  X(c, TEXT, cBilingualTextLanguage1A, 64, "", nullptr, "_QUORVEX_BILINGUAL_TEXT_LANGUAGE_1", QVS_KEEP) \
  X(c, TEXT, cBilingualTextLanguage2A, 64, "", nullptr, "_QUORVEX_BILINGUAL_TEXT_LANGUAGE_2", QVS_KEEP) \
  X(c, TEXT, cBilingualTextKeyin1A, 256, "", nullptr, "_QUORVEX_BILINGUAL_TEXT_KEYIN_1", QVS_KEEP) \
  X(c, TEXT, cBilingualTextKeyin2A, 256, "", nullptr, "_QUORVEX_BILINGUAL_TEXT_KEYIN_2", QVS_KEEP) \
  X(c, TEXT, cBilingualTextInitialKeyinA, 512, "", nullptr, "_QUORVEX_BILINGUAL_TEXT_INITIAL_KEYIN", QVS_KEEP) \
  X(c, TEXT, cBilingualTextTemplateFileA, 512, "", nullptr, "_QUORVEX_BILINGUAL_TEXT_TEMPLATE_FILE", QVS_KEEP) \
  X(c, TEXT, cConventionModelnameHelpFileA, 256, "", nullptr, "_QUORVEX_CONVENTION_MODELNAME_HELP_FILE", QVS_KEEP) \
  X(c, TEXT, cConventionFilenameHelpFileA, 256, "", nullptr, "_QUORVEX_CONVENTION_FILENAME_HELP_FILE", QVS_KEEP) \
  X(c, TEXT, cUsersCurrentGroupA, 256, "", nullptr, "_QUORVEX_USERS_CURRENT_GROUP", QVS_KEEP) \
  X(c, TEXT, cReplacetextUserdefinedStringA, 256, "", nullptr, "_QUORVEX_REPLACETEXT_USERDEFINED_STRING", QVS_KEEP) \
  X(c, TEXT, cReplacetextAppVersionStringA, 256, "", nullptr, "_QUORVEX_REPLACETEXT_APP_VERSION_STRING", QVS_KEEP) \
  X(c, TEXT, cReportTemplateAceDsnXlsA, 512, "", nullptr, "_QUORVEX_REPORT_TEMPLATE_ACE_DSN_XLS", QVS_KEEP) \
  X(c, TEXT, cReportTemplateJetDsnXlsA, 512, "", nullptr, "_QUORVEX_REPORT_TEMPLATE_JET_DSN_XLS", QVS_KEEP) \
  X(c, TEXT, cReportTemplateDsnXlsA, 512, "", nullptr, "_QUORVEX_REPORT_TEMPLATE_DSN_XLS", QVS_KEEP) \
  X(c, TEXT, cReportNamingA, 256, "", nullptr, "_QUORVEX_REPORT_NAMING", "Untitled") \
  X(c, TEXT, cSqlLongStringA, 128, "", nullptr, "_QUORVEX_SQL_LONG_STRING", "") \
  X(c, TEXT, cMenuNameA, 64, "", nullptr, "_QUORVEX_MENU_NAME", "~Quorvex") \
  X(c, TEXT, cReplacetextDateStringA, 128, "", nullptr, "_QUORVEX_REPLACETEXT_DATE_STRING", QVS_KEEP) \
  X(c, TEXT, cReplacetextDateFormatA, 64, "", nullptr, "_QUORVEX_REPLACETEXT_DATE_FORMAT", QVS_KEEP) \
  X(c, TEXT, cReplacetextDictversionStringA, 256, "", nullptr, "_QUORVEX_REPLACETEXT_DICTVERSION_STRING", QVS_KEEP) \
  X(c, PTEXT, cConventionModelnameP, 1, nullptr, nullptr, "_QUORVEX_CONVENTION_MODELNAME", nullptr) \
  X(c, PTEXT, cConventionFilenameP, 1, nullptr, nullptr, "_QUORVEX_CONVENTION_FILENAME", nullptr) \
  X(c, PTEXT, cConventionModelnameDescrP, 1, nullptr, nullptr, "_QUORVEX_CONVENTION_MODELNAME_DESCR", nullptr) \
  X(c, PTEXT, cConventionFilenameDescrP, 1, nullptr, nullptr, "_QUORVEX_CONVENTION_FILENAME_DESCR", nullptr) \
  X(c, PTEXT, cConventionModelnameHelpStringP, 1, nullptr, nullptr, "_QUORVEX_CONVENTION_MODELNAME_HELP_STRING", nullptr) \
  X(c, PTEXT, cConventionFilenameHelpStringP, 1, nullptr, nullptr, "_QUORVEX_CONVENTION_FILENAME_HELP_STRING", nullptr) \
  X(c, PTEXT, cWatermarkCellExclusionsP, 1, nullptr, nullptr, "_QUORVEX_WATERMARK_CELL_EXCLUSIONS", nullptr) \
  X(c, PTEXT, cAllowedTableNamesP, 1, nullptr, nullptr, "_QUORVEX_ALLOWED_TABLE_NAMES", nullptr) \
  X(c, PTEXT, cDisallowedTableNamesP, 1, nullptr, nullptr, "_QUORVEX_DISALLOWED_TABLE_NAMES", nullptr) \
  X(c, PTEXT, cWatermarkCrossP, 1, nullptr, nullptr, "_QUORVEX_WATERMARK_CROSS", nullptr) \
  X(c, PTEXT, cCertifyPrewatermarkKeyinP, 1, nullptr, nullptr, "_QUORVEX_CERTIFY_PREWATERMARK_KEYIN", nullptr) \
  X(c, PTEXT, cCertifyPostwatermarkKeyinP, 1, nullptr, nullptr, "_QUORVEX_CERTIFY_POSTWATERMARK_KEYIN", nullptr) \
  X(c, PTEXT, cDrawingscaleValuesP, 1, nullptr, nullptr, "_QUORVEX_DRAWINGSCALE_VALUES", nullptr) \
  X(c, PTEXT, cWatermarkLevelExclusionsP, 1, nullptr, nullptr, "_QUORVEX_WATERMARK_LEVEL_EXCLUSIONS", nullptr) \
  X(c, PTEXT, cSignaturecellCellsP, 1, nullptr, nullptr, "_QUORVEX_SIGNATURECELL_CELLS", nullptr) \
  X(c, PTEXT, cTitleblockCellsP, 1, nullptr, nullptr, "_QUORVEX_TITLEBLOCK_CELLS", nullptr) \
  X(c, PTEXT, cPlaceBorderKeyinP, 1, nullptr, nullptr, "_QUORVEX_PLACE_BORDER_KEYIN", nullptr) \
  X(c, PTEXT, cBrandingRenameTablesP, 1, nullptr, nullptr, "_QUORVEX_BRANDING_RENAME_TABLES", nullptr) \
  X(c, PTEXT, cBordersheetsPlotShapeP, 1, nullptr, nullptr, "_QUORVEX_BORDERSHEETS_PLOT_SHAPE", nullptr) \
  X(c, PTEXT, cReportCustomCommandsP, 1, nullptr, nullptr, "_QUORVEX_REPORT_CUSTOM_COMMANDS", nullptr) \
  X(c, PTEXT, cReportCustomMvbaP, 1, nullptr, nullptr, "_QUORVEX_REPORT_CUSTOM_MVBA", nullptr) \
  X(c, PTEXT, cCheckIgnoredLevelsP, 1, nullptr, nullptr, "_QUORVEX_CHECK_IGNORED_LEVELS", nullptr) \
  X(c, PTEXT, cColourtablesP, 1, nullptr, nullptr, "_QUORVEX_COLOURTABLES", nullptr) \
  X(c, PTEXT, cReportIgnoredReffilesP, 1, nullptr, nullptr, "_QUORVEX_REPORT_IGNORED_REFFILES", nullptr) \
  X(c, PTEXT, cSignaturecellCelllibsP, 1, nullptr, nullptr, "_QUORVEX_SIGNATURECELL_CELLLIBS", nullptr) \
  X(c, PTEXT, cTitleblockCelllibsP, 1, nullptr, nullptr, "_QUORVEX_TITLEBLOCK_CELLLIBS", nullptr) \
  X(c, PTEXT, cBordersheetsP, 1, nullptr, nullptr, "_QUORVEX_BORDERSHEETS", nullptr) \
  X(c, PTEXT, cFiledsnDirP, 1, nullptr, nullptr, "_QUORVEX_FILEDSN_DIR", nullptr) \
  X(c, PTEXT, cReportFiledsnDirP, 1, nullptr, nullptr, "_QUORVEX_REPORT_FILEDSN_DIR", nullptr) \
  X(c, DOUBLE, dMaxErrorScale, 1, 0.0, nullptr, "_QUORVEX_MAX_ERRORSCALE", QVS_KEEP) \
  X(c, UINTS, ulClearByAttribIdsA, 64, kMainSettingsClearByAttribDefault, nullptr, "_QUORVEX_WATERMARKS_CLEAR_BYATTRIB", QVS_KEEP) \
  X(c, INT, iClearByAttribCount, 1, 1, nullptr, "_QUORVEX_WATERMARKS_CLEAR_BYATTRIB", 1) \
  X(c, TEXT, cDisplayLevelsOffA, 512, "", nullptr, "_QUORVEX_DISPLAY_LEVELS_OFF", "")

// The current user's profile: a log-in copies the chosen user's profile here. The same record is
// every entry of the users list (UserProfile, MicroStation/Users/usersProfile.h holds its widths
// and privilege bits); the last four members are the users file's extra fields.
#define QV_SETTINGS_USER(X, c) \
  X(c, TEXT, cLoginNameA, 64, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cFullNameA, 128, "", nullptr, nullptr, QVS_KEEP) \
  X(c, INT, iPasswordLength, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, UINT, ulPasswordHash, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, UINT, ulConfirmHash, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cDisciplinesA, 128, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cReportingDatabaseA, 128, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cCertMarkerCellA, 512, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cWatermarkCellA, 512, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cSigMarkerCellA, 512, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cSignatureCellA, 512, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cLockedFeatureTablesA, 512, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cCertCellLibraryA, 256, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cSigCellLibraryA, 256, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cLockedStandardA, 256, "", nullptr, nullptr, QVS_KEEP) \
  X(c, UINT, ulPrivileges, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cPasswordVerifierA, 128, "", nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bMustChangePassword, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cRememberTokenHashA, 65, "", nullptr, nullptr, QVS_KEEP) \
  X(c, TEXT, cBatchTokenHashA, 65, "", nullptr, nullptr, QVS_KEEP)

// Run-time state of this run of the host, never written to the settings file: the start-up
// state and the table of element types the symbology engine checks (closed by a 0).
#define QV_SETTINGS_RUNTIME(X, c) \
  X(c, BYTE, bGraphicsActive, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bBatchActive, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bAutoLoginUserDefined, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, INTS, iSupportedTypesA, MAINSETTINGS_SUPPORTED_TYPES, kMainSettingsSupportedTypes, nullptr, nullptr, QVS_KEEP)

// The Conform tool's run-time state: the scan position, the located element, the candidates and
// the symbology of the element being tested, and the ten flags of the file-wide checks.
#define QV_SETTINGS_CONFORM(X, c) \
  X(c, UINT, scanFilePos, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, UINT, locatedFilePos, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, UINT64, locatedElementId, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, UINT64, skipElementId, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, UINT, resumeComponentOffset, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, OBJ, locatedModel, DgnModelRefP, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, UINT, locatedHeaderFilePos, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, UINT, endOfFilePos, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, INT, ignoreListId, 1, -1, nullptr, nullptr, QVS_KEEP) \
  X(c, OBJ, candidateList, struct QVLIB_FLATFEATURE*, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, OBJ, conformSymbology, QVLIB_ELEMENTSYMBOLOGY, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, INT, flashCount, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bScanStarted, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bFixPending, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bModelNameDone, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bFileNameDone, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bColourTableDone, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bSignatureCellDone, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bTitleBlockDone, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bBorderSheetDone, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bScanBorderShapesDone, 1, 0, nullptr, nullptr, QVS_KEEP) \
  X(c, BYTE, bOutsideElementsDone, 1, 0, nullptr, nullptr, QVS_KEEP)

// The areas in record order: A(struct type, member, settings-file element or nullptr, rows). The
// dialog records and the tool options join between login and config.
#define QV_SETTINGS_AREAS(A) \
  A(DICTIONARY_SETTINGS_LOGIN, login, "Login", QV_SETTINGS_LOGIN) \
  A(DICTIONARY_SETTINGS_CONFIG, config, nullptr, QV_SETTINGS_CONFIG) \
  A(UserProfile, currentUser, nullptr, QV_SETTINGS_USER) \
  A(DICTIONARY_SETTINGS_RUNTIME, runtime, nullptr, QV_SETTINGS_RUNTIME) \
  A(DICTIONARY_SETTINGS_CONFORM, conform, nullptr, QV_SETTINGS_CONFORM)
