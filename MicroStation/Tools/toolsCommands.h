// toolsCommands: the command rows and dialog hooks of the element tools, contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by toolsCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_TOOLS_COMMANDS(ROW, AGAIN) \
  ROW(0x0311010000000000ull, toolsLocate_locate) \
  ROW(0x0311020000000000ull, toolsDisplay_showSelectedFeatures) \
  ROW(0x0311030000000000ull, toolsDisplay_startFeatureDisplay) \
  ROW(0x0311040000000000ull, toolsDisplay_endFeatureDisplay) \
  ROW(0x0311050000000000ull, toolsFind_initialise) \
  ROW(0x0311060000000000ull, toolsFind_first) \
  ROW(0x0311070000000000ull, toolsFind_next) \
  ROW(0x0311080000000000ull, toolsSet_startTool) \
  ROW(0x0311090000000000ull, toolsSet_modeActiveFromFeature) \
  ROW(0x03110a0000000000ull, toolsSet_modeFeaturesFromActive) \
  ROW(0x03110b0000000000ull, toolsSet_modeFeaturesFromElement) \
  ROW(0x03110c0000000000ull, toolsSet_modeElementByFeature) \
  ROW(0x0311110000000000ull, toolsHide_keyinUnusedOff) \
  ROW(0x0311120000000000ull, toolsHide_keyinUnusedOn) \
  ROW(0x0311140000000000ull, toolsDisplay_showAll) \
  ROW(0x0311160000000000ull, toolsFind_expandBorderDialog) \
  ROW(0x0311170000000000ull, toolsFind_collapseBorderDialog) \
  ROW(0x03111a0000000000ull, tools_reorderWindows) \
  ROW(0x03111b0100000000ull, toolsLocate_add) \
  ROW(0x03111b0200000000ull, toolsLocate_identify) \
  ROW(0x03111b0300000000ull, toolsLocate_find) \
  ROW(0x03111b0400000000ull, toolsSuggestFeature_openReview) \
  ROW(0x03111c0100000000ull, cmd_quorvex_tools_drawingscale_savescale) \
  ROW(0x03111c0200000000ull, cmd_quorvex_tools_drawingscale_deletescale) \
  ROW(0x03111c0300000000ull, cmd_quorvex_tools_drawingscale_savemultiscale) \
  ROW(0x03111c0400000000ull, cmd_quorvex_tools_drawingscale_deletemultiscale) \
  ROW(0x03111c0500000000ull, cmd_quorvex_tools_drawingscale_fromdgn) \
  ROW(0x03111c0600000000ull, cmd_quorvex_tools_drawingscale_fromanns) \
  ROW(0x03111c0700000000ull, cmd_quorvex_tools_drawingscale_fromref) \
  ROW(0x03111c0800000000ull, cmd_quorvex_tools_drawingscale_fromcell) \
  ROW(0x03111c0900000000ull, cmd_quorvex_tools_drawingscale_multifromdgn) \
  ROW(0x03111c0a00000000ull, cmd_quorvex_tools_drawingscale_multifromref) \
  ROW(0x03111c0b00000000ull, cmd_quorvex_tools_drawingscale_multifromcell) \
  ROW(0x03111c0c00000000ull, cmd_quorvex_tools_drawingscale_expanddown) \
  ROW(0x03111c0d00000000ull, cmd_quorvex_tools_drawingscale_shrinkup) \
  ROW(0x03111d0100000000ull, toolsDisplay_setHighlightMode) \
  ROW(0x03111d0200000000ull, toolsDisplay_setFlashMode) \
  ROW(0x03111d0300000000ull, toolsDisplay_setSelectMode) \
  ROW(0x03111e0100000000ull, toolsFind_firstBorder) \
  ROW(0x03111e0200000000ull, toolsFind_nextBorder) \
  ROW(0x03111e0300000000ull, toolsFind_previousBorder) \
  ROW(0x03111e0400000000ull, toolsFind_lastBorder) \
  ROW(0x03111f0000000000ull, tools_startIdleTool) \
  ROW(0x03111f0100000000ull, tools_testRegex) \
  ROW(0x0318100000000000ull, toolsHide_toggle) \
  ROW(0x0319030000000000ull, cmd_quorvex_settings_drawingscale) \
  ROW(0x031a030000000000ull, toolsDialog_open) \
  ROW(0x031a080000000000ull, toolsMessagesDialog_openIfLoggedIn) \
  ROW(0x0902010000000000ull, toolsEnterText_showTemplates) \


#define QV_TOOLS_HOOKS(HOOK) \
  HOOK(41033, toolsHooks_levelMask) \
  HOOK(41062, toolsEnterTextHooks_comboBox) \
  HOOK(41069, toolsEnterTextHooks_dialog) \
  HOOK(41074, toolsHooks_levelList) \
  HOOK(41075, toolsHooks_colourList) \
  HOOK(41076, toolsHooks_weightList) \
  HOOK(41077, toolsHooks_styleList) \
  HOOK(41103, toolsEnterTextHooks_generic) \
  HOOK(41200, toolsDrawingScaleHooks_item) \
  HOOK(41201, toolsHooks_regexTester) \
  HOOK(41202, toolsHooks_featureDisplayDialog) \
  HOOK(41205, toolsHooks_FeatureTableSelector_listBox) \
  HOOK(41206, toolsSuggestFeatureHooks_generic) \
  HOOK(41207, toolsSuggestFeatureHooks_listBox) \
  HOOK(41208, toolsSuggestFeatureHooks_preview) \
  HOOK(41220, toolsMessagesHooks_listBox) \
  HOOK(41221, toolsMessagesHooks_buttons) \
  HOOK(41222, toolsMessagesHooks_dialog) \
  HOOK(41256, toolsEnterTextHooks_mlineText) \
  HOOK(41282, toolsHooks_toolsDialog) \
  HOOK(41283, toolsHooks_toolsTextMode) \

