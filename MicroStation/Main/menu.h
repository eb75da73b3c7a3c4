// menu: the product's pull-down menu 30525 in the host's menu bar (marks of the auto-start,
// auto-login and watermark-toolbox items), the auto-login and auto-start toggles, the product's
// entries in the host's start-up variables, the pull-down button hook that runs the key-ins of
// menu items, and the menu-building routines drafting uses. The menu file's path is the
// administration's (MicroStation/Admin/adminMenuFile.h).
//
// Relies on the host's configuration variables (levels and locks), its message boxes and its
// menu bar (host/dialogmgr).
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

extern "C" {

enum { MENU_ProductMenu = 30525 };

unsigned menu_getAutoStartSearchId(void);
unsigned menu_getAutoLoginSearchId(void);
unsigned menu_getWatermarkToolboxSearchId(void);

// Whether the product's task id is listed in _USTN_FIRSTDGNFILE; *locked and *level (may be
// null) get the variable's lock and level. False, outputs untouched, when it is undefined.
bool menu_checkIfAutoStart(bool* locked, int* level);
// Sets the marks and enabled states of the three items of menu 30525.
void dialogMenu_updateQVXMainMenu(void);
// Takes the product out of _USTN_FIRSTDGNFILE and _USTN_NEWDGNFILE. The second definition's
// result.
int menu_removeStartupVars(void);
void menu_toggleAutoLogin(WCharCP unparsed);
void menu_toggleAutoStart(WCharCP unparsed);
void menuHooks_pulldownButton(DialogItemMessage* message);
// Sends a menu item's key-in text: each ';'-part in order, literal unless its second character
// is ','. The number of parts sent.
int menu_sendItemKeyins(WCharCP text);

// Menu building for drafting.
PulldownMenuP dialog_insertMainMenu(DialogItem* menuBar, int afterMenuId, int menuId, WCharCP title);
PulldownMenuP menu_insertMainMenu(int menuId, WCharCP title);
PulldownMenuP menu_findMainMenu(int menuId);
int dialogMenu_insertMenuItem(PulldownMenuP menu, int position, WCharCP label, int mark, int iconId,
                              unsigned long long commandNumber, int searchId, bool enabled);
int dialog_insertSubMenu(PulldownMenuP menu, int position, WCharCP label, int subMenuId, int iconId);
void menu_removeMainMenu(void);

}  // extern "C"
