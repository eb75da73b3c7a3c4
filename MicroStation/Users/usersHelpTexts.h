// usersHelpTexts: the focus help of the user manager (dialog 21), one text per item and tab page,
// shown in the dialog's focus-help text when the item takes the focus (usersDialog_showFocusHelp).
// The list box 36911, the tab page list 42319, the lock standard toggle 35360 and the push button
// 34137 have none.
#pragma once

#include "host/text/HostTypes.h"

#define USERS_HELP_TEXTS(X)                                                                        \
  /* push buttons */                                                                               \
  X(34005, u"This button adds a new user, starting from a copy of the selected user's settings.")  \
  X(34154, u"This button adds a new group. A group login needs no password and gives all its "     \
           u"members the same privileges.")                                                        \
  X(34007, u"This button deletes the selected user or group. The change is kept only when the "     \
           u"user list is saved.")                                                                 \
  X(34008, u"This button saves the user list for all Quorvex users and closes the window.")        \
  X(34006, u"This button abandons all changes to the user list and closes the window.")           \
  /* login, name and password */                                                                   \
  X(36213, u"This field defines the login name of the currently selected user. Login names must "  \
           u"be unique and may not contain an apostrophe.")                                        \
  X(36214, u"This field defines the full name of the currently selected user, as shown in "       \
           u"messages, reports and signatures.")                                                   \
  X(36215, u"This field defines the password for the currently selected user. Typing into the "   \
           u"field replaces the whole password.")                                                  \
  X(36216, u"This field confirms the password for the currently selected user. The password is "  \
           u"entered twice to avoid unintended typing errors locking the user out of this "        \
           u"account.")                                                                            \
  /* tool privileges */                                                                            \
  X(35046, u"This toggle defines whether or not the current user has the ability to modify the "   \
           u"CAD standard as defined in the Feature Table Editor. This privilege should usually "  \
           u"only be granted to the CAD standards administrator and not to general users, as it "  \
           u"allows the user to add non-standard features to the CAD standard.")                   \
  X(35276, u"This toggle allows the user to open the Feature Table Editor to view the CAD "        \
           u"standard without changing it.")                                                       \
  X(35048, u"This toggle allows the user to check drawings against the CAD standard with the "     \
           u"Conform tool.")                                                                       \
  X(35047, u"This toggle allows the user to suggest new features from the Conform tool. It needs " \
           u"the Conform privilege.")                                                              \
  X(35050, u"This toggle allows the user to run reports and batch reports on drawings.")          \
  X(35105, u"This toggle allows the user to place elements with the Drafting menus.")             \
  X(35351, u"This toggle starts the Drafting menu automatically when the user logs in. It needs "  \
           u"the Draft privilege.")                                                                \
  X(35051, u"This toggle makes the user a Quorvex Administrator, with full control over users, "  \
           u"standards and configuration.")                                                        \
  X(35324, u"This toggle allows a user who is not an administrator to open the User Manager to "   \
           u"see their own entry and change their password.")                                      \
  X(35212, u"This toggle allows the user to keep their login between sessions, so that Quorvex "   \
           u"can log them in automatically.")                                                      \
  X(35268, u"This toggle allows the user to change the local configuration of Quorvex.")          \
  X(35358, u"This toggle allows the user to brand new drawings with the product's document "       \
           u"properties.")                                                                         \
  X(35359, u"This toggle allows the user to change the branding of drawings. It needs the brand "  \
           u"new file privilege.")                                                                 \
  /* locked settings */                                                                            \
  X(35355, u"This toggle locks the user to the disciplines listed below; other disciplines are "   \
           u"not offered at login.")                                                               \
  X(38029, u"This box picks the discipline (feature database) the user is locked to.")            \
  X(36727, u"This field lists the disciplines the user is locked to, separated by commas.")       \
  X(34138, u"This button chooses the disciplines the user is locked to.")                         \
  X(35280, u"This toggle locks the user to the feature tables listed below.")                     \
  X(36722, u"This field lists the feature tables the user is locked to, separated by commas.")    \
  X(34081, u"This button opens the feature table chooser to pick the locked feature tables.")     \
  X(35352, u"This toggle allows the user to add feature tables beyond the locked ones. It needs "  \
           u"the lock feature tables toggle.")                                                     \
  X(35053, u"This toggle locks the user's reports to the reporting database chosen below.")       \
  X(38030, u"This box picks the reporting database the user's reports are written to.")           \
  X(38031, u"This box picks the CAD standard the user is locked to.")                             \
  /* certification */                                                                              \
  X(35350, u"This toggle allows the user to place certification marker cells in drawings.")       \
  X(35270, u"This toggle allows the user to certify drawings with a watermark. It needs the "      \
           u"Reporting and place marker cells privileges.")                                        \
  X(35356, u"This toggle makes the user's watermarks transient, shown but not written to the "     \
           u"drawing. It needs the Certify privilege.")                                            \
  X(36720, u"This field names the marker cell placed when the user certifies.")                   \
  X(36721, u"This field names the watermark cell placed when the user certifies.")                \
  X(36723, u"This field names the cell library holding the marker and watermark cells.")          \
  X(34108, u"This button picks the cell library of the marker and watermark cells.")              \
  X(39132, u"This icon picks the marker cell from the cell library.")                             \
  X(39133, u"This icon picks the watermark cell from the cell library.")                          \
  /* digital signatures */                                                                         \
  X(35353, u"This toggle allows the user to place signature marker cells in drawings.")           \
  X(35354, u"This toggle allows the user to sign drawings digitally. It needs the place "          \
           u"signature markers privilege.")                                                        \
  X(35357, u"This toggle makes the user's signatures transient, shown but not written to the "     \
           u"drawing. It needs the sign privilege.")                                               \
  X(36725, u"This field names the signature marker cell placed when the user signs.")             \
  X(36726, u"This field names the signature cell placed when the user signs.")                    \
  X(36724, u"This field names the cell library holding the signature cells.")                     \
  X(34109, u"This button picks the cell library of the signature cells.")                         \
  X(39140, u"This icon picks the signature marker cell from the cell library.")                   \
  X(39141, u"This icon picks the signature cell from the cell library.")                          \
  /* tasks for all users */                                                                        \
  X(34180, u"This button shows the message Inbox of the current user.")                           \
  X(34181, u"This button clears the local cached dictionary files of the current user.")          \
  X(34182, u"This button clears the local settings files of the current user; all dialog "        \
           u"settings return to their defaults.")                                                  \
  X(34183, u"This button shows the current Quorvex configuration variables.")                     \
  X(34082, u"This button opens the Quorvex menu file for editing.")                               \
  X(34609, u"This button opens the list of CAD standards to create, rename or delete them.")       \
  X(34610, u"This button opens the discipline manager to create, modify or delete disciplines.")  \
  X(36728, u"This text tells how many new messages are waiting in the current user's Inbox.")     \
  /* tab pages */                                                                                  \
  X(42427, u"This tab defines the user's login name, full name and password.")                    \
  X(42420, u"This tab defines which Quorvex tools the user may use.")                             \
  X(42423, u"This tab defines the user's administrative privileges.")                             \
  X(42421, u"This tab locks the user to a standard, disciplines, feature tables and a reporting "  \
           u"database.")                                                                           \
  X(42422, u"This tab defines the cells and library the user certifies drawings with.")           \
  X(42424, u"This tab defines the cells and library the user signs drawings with.")               \
  X(42426, u"This tab holds tasks for all users: the Inbox, clearing caches and settings, the "    \
           u"configuration, the menu file, standards and disciplines.")

extern "C" {
// The focus help of an item or tab page of the user manager; null when it has none.
WCharCP usersDialog_getHelpText(int itemId);
}
