// adminTexts: every text the administration key-ins and dialogs show or log, one table
// (adminText::k...), so that code and tests name a text once; and the focus help of the
// administration dialog, one row per item. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"
#include "MicroStation/Admin/adminTextsTable.h"

// The focus help of the administration dialog: F(item, always to 40425, help text, value):
// the value shown is a variable's name, ADMIN_VALUE_KEEP (left as it is) or ADMIN_VALUE_EMPTY.
#define ADMIN_VALUE_KEEP nullptr
// KEEP is a null pointer and EMPTY a real but empty string, so a consumer must test the pointer
// before it reads the text. In sequence: item 34450 shows _QUORVEX_SERVER_VERSION, item 34188
// (KEEP) leaves that name standing, and item 34453 (EMPTY) wipes it. An item that has no row at
// all is a third case, in which the help text and the value are both emptied.
#define ADMIN_VALUE_EMPTY u""
// F is a macro of the caller, expanded once per row with nothing between the rows, so F itself
// must supply a comma, semicolon or case label. With true as second argument the help goes to item
// 40425 even if the caller names another target; with false it goes to the caller's target. The
// value is shown as written: item 36440 displays its $(...) expression unexpanded. Each row but
// the last must end in a backslash, and no // comment may stand between rows, because the lines
// are joined before comments are removed and the rest of the table would vanish.
#define ADMIN_FOCUS_HELP(F)                                                                        \
  F(34067, false, u"This button open a file requester dialog to define the full server location.", u"QUORVEX_SERVER_DIR") \
  F(34068, false, u"This button open a file requester dialog to define the full client location.", u"QUORVEX_CLIENT_DIR") \
  F(34083, true, u"This button allows the administrator to view and edit the default configuration used by newly created disciplines, using a Text Editor program, such as Notepad.", ADMIN_VALUE_KEEP) \
  F(34605, true, u"This button allows the administrator to view and edit the default configuration used by newly created disciplines, using a Text Editor program, such as Notepad.", ADMIN_VALUE_KEEP) \
  F(34137, true, u"This button allows the administrator to edit the current list of feature and reporting databases used by Quorvex.", ADMIN_VALUE_KEEP) \
  F(34180, true, u"This button shows the message Inbox for the current user. These messages are internal to Quorvex and stored in each discipline.", ADMIN_VALUE_KEEP) \
  F(34181, false, u"This button clears all of the local cached dictionary files for the current user. After doing this, all feature tables will be read from the server when they are used.", ADMIN_VALUE_KEEP) \
  F(34182, false, u"This button clears all of the local settings files for the current user. After doing this, all previous dialog settings will be lost and set to default values.", ADMIN_VALUE_KEEP) \
  F(34184, false, u"This button opens allows the user to change the local configuration of Quorvex. This includes the path to the server and client, the local version of Quorvex to use, and whether Quorvex automatically starts in every workspace.", ADMIN_VALUE_KEEP) \
  F(34188, false, u"This button allows the current user to change their Quorvex login password.", ADMIN_VALUE_KEEP) \
  F(34191, false, u"This button allows the administrator to add, modify and delete Quorvex users and user privileges.", ADMIN_VALUE_KEEP) \
  F(34193, true, u"This button allows the administrator to edit the default Quorvex related configuration variables through the Preferences window. This represents the starting default values at the 'Application' level, not necessarily the final value if a variable is defined in multiple configuration files at higher levels (e.g. Project or User level).", ADMIN_VALUE_KEEP) \
  F(34450, false, u"This button allows the administrator to change the version of Quorvex deployed for all users.", u"_QUORVEX_SERVER_VERSION") \
  F(34451, false, u"This button allows the administrator to change the version of Quorvex running on the local (client) machine only.", u"_QUORVEX_CLIENT_VERSION") \
  F(34452, false, u"This button opens the client configuration file for editing using the system default text editor, such as Notepad.", ADMIN_VALUE_KEEP) \
  F(34453, false, u"This button saves the current settings shown and then closes the window.", ADMIN_VALUE_EMPTY) \
  F(34600, false, u"This button opens the Quorvex Quick Help guide. This document covers the basics of using Quorvex from a user perspective.", ADMIN_VALUE_KEEP) \
  F(34601, false, u"This button opens the Quorvex Reference Manual. This PDF covers all technical aspects of Quorvex for both users and CAD administrators.", ADMIN_VALUE_KEEP) \
  F(34602, false, u"This button opens the Technical Support tool for Quorvex. This allows users to get help on various aspects of Quorvex, as well as create detailed logging of active settings and report problems.", ADMIN_VALUE_KEEP) \
  F(34603, false, u"This button opens the About dialog, which shows the version of Quorvex that is loaded and the user who is logged in.", ADMIN_VALUE_KEEP) \
  F(34604, true, u"This button allows the administrator to view and edit the default configuration used by newly created disciplines, using the Preferences dialog.", ADMIN_VALUE_KEEP) \
  F(34606, true, u"This button allows the administrator to edit the default Quorvex menu file, allowing menu entries to be inserted, deleted or modified in the main pull-down menu. This will affect all the menu for all Quorvex users.", ADMIN_VALUE_KEEP) \
  F(34607, true, u"This button allows the administrator to view the active configuration, using the Preferences dialog. This may differ from the default settings and the discipline-specific settings, as some configuration variables may be pre-defined or locked by the workspace.", ADMIN_VALUE_KEEP) \
  F(34608, true, u"This button allows the administrator to view the active configuration as a temporary text file, using a Text Editor such as Notepad. This may differ from the default settings and the discipline-specific settings, as some configuration variables may be pre-defined or locked by the workspace.", ADMIN_VALUE_KEEP) \
  F(34610, false, u"Opens a separate window allowing disciplines to be created, modified or deleted.", ADMIN_VALUE_KEEP) \
  F(34611, false, u"This button allows the administrator to change the server version, affecting all users. It also displays the location of other server files, such as the server location, menu file and default configuration.", ADMIN_VALUE_KEEP) \
  F(34612, false, u"This button opens the Quorvex Release Notes. This document shows the latest changes to Quorvex, including new features and fixes.", ADMIN_VALUE_KEEP) \
  F(34613, false, u"This button opens the official website for Quorvex in the system default web browser.", ADMIN_VALUE_KEEP) \
  F(35586, false, u"This toggle allows Quorvex to automatically update the current local version to match the one deployed on the server. This toggle is usually ON, but may be turned OFF by administrators to test a different version of Quorvex prior to deploying it to all users.", u"QUORVEX_CHECK_CLIENT_UPDATES") \
  F(35587, false, u"This toggle defines whether Quorvex will check for a newer server version than the current one upon login of a Quorvex administrator. If it is toggled ON and a new version is available, then the administrator will be prompted to upgrade all users to the new version.", u"QUORVEX_CHECK_SERVER_UPDATES") \
  F(35588, false, u"This toggle defines whether Quorvex will automatically start when MicroStation is started.", u"QUORVEX_STARTUP_FILE") \
  F(35589, false, u"This toggle defines whether Quorvex will be copied and launched locally. This is usually enabled to speed up startup times when MicroStation is launched. It also allows administrators to test a new version of Quorvex prior to deploying it to all users.", u"QUORVEX_CACHE_BINARIES") \
  F(36437, false, u"This text field defines the full path of the current client (i.e. local computer) component of Quorvex.", u"QUORVEX_CLIENT_DIR") \
  F(36438, false, u"This defines the current client version.", u"_QUORVEX_CLIENT_VERSION") \
  F(36439, false, u"This defines the current server version.", u"_QUORVEX_SERVER_VERSION") \
  F(36440, false, u"This path defines the location of the current client configuration file. This file is automatically read in at startup of MicroStation.", u"$(QUORVEX_CLIENT_DIR)Config/$(QUORVEX_CURRENT_CAD_PLATFORM)") \
  F(36441, false, u"This text field defines the full path of the existing installation for the server component of Quorvex.", u"QUORVEX_SERVER_DIR") \
  F(-4, false, u"This button abandons any changes to the current settings and then closes the window.", ADMIN_VALUE_EMPTY)
