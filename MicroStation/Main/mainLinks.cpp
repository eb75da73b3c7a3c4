// mainLinks: every link handed over, in one list (see mainLinks.h). Each line gives a lower
// area's setter what an upper area provides; the areas' links headers name what each provides.
#include "MicroStation/Main/mainLinks.h"

#include "MicroStation/Admin/adminDialog.h"
#include "MicroStation/Batch/batch.h"
#include "MicroStation/Batch/batchLinks.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformByRanges.h"
#include "MicroStation/Conform/conformCellSelector.h"
#include "MicroStation/Conform/conformChangeCriteria.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformLinks.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/dialogLinks.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Draft/draftByRanges.h"
#include "MicroStation/Draft/draftLinks.h"
#include "MicroStation/Draft/draftChooseCell.h"
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Draft/draftOptions.h"
#include "MicroStation/Draft/draftSettings.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteHooks.h"
#include "MicroStation/FTE/fteLinks.h"
#include "MicroStation/FTE/fteListEditor.h"
#include "MicroStation/FTE/fteLocks.h"
#include "MicroStation/FTE/ftePickers.h"
#include "MicroStation/FTE/fteReport.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileLinks.h"
#include "MicroStation/Main/mainCommand.h"
#include "MicroStation/Main/mainUtility.h"
#include "MicroStation/Manager/ftmLinks.h"
#include "MicroStation/Reports/reportCache.h"
#include "MicroStation/Reports/reportLinks.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Users/databaseLogin.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Users/usersConnect.h"
#include "MicroStation/Server/serverLinks.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "MicroStation/Tools/toolsLinks.h"
#include "MicroStation/Tools/toolsMessages.h"
#include "MicroStation/Tools/toolsMessagesDialog.h"
#include "MicroStation/Tools/toolsSuggestDialog.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "MicroStation/Watermark/watermarkLinks.h"

extern "C" QV_EXPORT void mainLinks_handOver(void) {
  // The configuration pass (Common): the symbology engine's key-in reader and the watermark reader.
  comConfig_setSymbologyReader(&featureDefine_symbologyFromKeyin);
  comConfig_setWatermarkReader(watermarkRead_reader());

  // The feature model (Features): Conform's search and by-ranges question, the tools' rewrites,
  // drafting's options without a key-in, the editor's clipboard mode, the discipline folders.
  featureServices_setSearch(conformFind_searchServices());
  featureServices_setByRangesQuestion(&conformDialog_getDraftByRangesSettings);
  featureServices_setTools(toolsSet_featureServices());
  featureServices_setNonKeyinSettings(&draft_setNonKeyinSettings);
  featureServices_setClipboardMode(&fteDialog_getClipboardMode);
  featureServices_setDisciplines(disciplines_featureServices());

  // The watermarks: the search's log-in, zoom and display, its certification check, the frame's
  // valid-watermark list, the scan period's description, the report database.
  watermarkFind_setLink(conformWatermark_findLink());
  watermarkFind_setCheckRun(certifyModel_checkRun());
  watermarkRead_setValidTableListener(mainHooks_validTableListener());
  watermarkInfo_setPeriodDescriber(conformScanOptions_periodDescriber());
  certify_setDatabaseAttacher(reportLog_databaseAttacher());
  // A new watermark records the versions of the opened tables.
  certify_setDictionaryVersions(&ftm_getCurrentDictVersions);

  // The element tools (Tools).
  toolsServices_setConform(conformChange_toolsServices());
  toolsServices_setDialogs(dialogTools_services());
  toolsServices_setCommit(&featureTable_commitChange);
  toolsServices_setDrafting(draft_toolsServices());
  toolsFind_setServices(clipBorder_findServices());
  toolsHide_setSearch(&conformFind_anyByFeature);
  toolsHide_setShowLocated(clipBorder_showLocated());
  toolsDisplay_setConformRefresh(&conformDialog_updateDialog);
  toolsDrawingScale_setActiveScaleListBuilder(&conform_buildActiveScaleListModel);
  toolsFilter_setCacheFolder(&fDict_getLoginCachePath);
  toolsMessages_setFilePath(&disciplineFile_buildFileName);
  toolsHooks_setTableListers(serverTables_dictionaryLister(), serverTables_databaseLister());
  toolsSuggest_setStore(ftmOperations_suggestStore());
  toolsSuggest_setSymbologyEditor(&conformChangeCriteria_getSymbology);
  toolsBranding_setTables(ftmOperations_brandingTables());
  tools_setFeatureEditLocked(fteDialog_editLock());

  // Drafting (Draft): the Conform change, the list boxes, the by-ranges pickers, the cell
  // selector's settings file, the drafting menu's log-in and tables, the text entry, the table save.
  draft_setConformLink(conformDialog_draftLink());
  draftDialog_setListBoxFill(dialogListBoxes_draftingFill());
  draftDialog_setListBoxRowFeature(&featureListBox_getFeatureByRow);
  draftByRanges_setPickerBuilder(&fteHooks_buildV8SymbologyPickers);
  draftChooseCell_setSettingsRscLocator(&main_locateSettingsRscFile);
  draftCmd_setMenuLink(ftmDraftMenu_link());
  draftCmd_setTextEntry(&dialog_getTextModal);
  draftOptions_setTableSaver(&fDict_saveLoadedCacheFiles);

  // The reports (Reports).
  report_setModelServices(conformReport_modelServices());
  reportKeyins_setLink(conformReport_keyinLink());
  reportKeyins_setGenerator(&batch_report_generate);
  viewRep_setFindService(conformReport_findService());
  reportCache_setPathBuilder(&fDict_getCachePath);
  reportJob_setTableLoader(fileReportCache_jobTableLoader());
  reportJob_setFolderReader(&discipline_rereadConfigVariables);
  reportDialog_setSymbologyEditor(fteSetSymbology_reportEditor());
  reportDialog_setSubstitutionSummary(substList_summaryShower());

  // The shared dialogs (Dialog): Conform's filter and cell selector, the editor's dialog.
  dialog_setConformServices(conformDialog_sharedDialogs());
  dialog_setEditorServices(fteDialog_editorServices());

  // The tables (FTE, File): the manager's HTML pages, the server's log-in check, Conform's cell
  // library choice, fresh start and by-ranges feature, the version question, the server's tables.
  fte_setHtmlReportWriter(&ftm_exportHTMLReport);
  fte_setLoginCheck(&server_requireLogin);
  ftePickers_setCellLibraryAttach(&conformKeyin_attachCellLibrary);
  fteLocks_setConformFeature(&conformByRangesHooks_getActiveFeature);
  ftm_setConformInitialise(&conform_initialise);
  ftmIO_setVersionAsker(ftmDialog_versionAsker());
  featureTableLoad_setServer(serverTables_featureTableServer());

  // Conform's loop reaches its dialog through the dialog's link.
  conformDialogLink_set(conformDialog_loopLink());

  // The standards (Manager, Users): the manager dialog, its refresh, the frame's program runner,
  // the user manager's row of a refused check.
  ftmDialog_setRunner(ftmDialog_modalRunner());
  ftm_setDialogRefresh(ftmDialog_brandingRefresh());
  ftm_setFileRunner(&command_runFileFromConfig);
  users_setSelectRowHook(&usersDialog_selectCheckedRow);

  // The log-in prompt and the disconnection below the tools: the users area's connect loop and
  // disconnection (the server's server_openConnectDialog and server_disconnectDatabase run them).
  // The mailbox dialog refreshes the administration dialog's count of new messages; a batch
  // log-in hands its report job to the batch run.
  login_setConnect(&usersConnect_loginLoop);
  login_setDisconnect(&usersConnect_disconnect);
  toolsMessagesDialog_setAdminRefresh(&adminDialog_updateAdminDialog);
  databaseLogin_setReportJobRunner(&batch_runCertifyOrReport);
}
