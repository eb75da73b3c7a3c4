// usersHelpTexts: the focus help of the user manager (dialog 21), one text per item and tab page,
// shown in the dialog's focus-help text when the item takes the focus (usersDialog_showFocusHelp).
// The list box 36911, the tab page list 42319, the lock standard toggle 35360 and the push button
// 34137 have none.
#pragma once

#include "host/text/HostTypes.h"

namespace usersText {

struct HelpRow {
  int itemId;
  WCharCP text;
};

inline constexpr HelpRow kHelpTexts[] = {
    // push buttons
    {34005, u"This button adds a new user, starting from a copy of the selected user's settings."},
    {34154,
     u"This button adds a new group. A group login needs no password and gives all its "
     u"members the same privileges."},
    {34007,
     u"This button deletes the selected user or group. The change is kept only when the "
     u"user list is saved."},
    {34008, u"This button saves the user list for all Quorvex users and closes the window."},
    {34006, u"This button abandons all changes to the user list and closes the window."},
    // login, name and password
    {36213,
     u"This field defines the login name of the currently selected user. Login names must "
     u"be unique and may not contain an apostrophe."},
    {36214,
     u"This field defines the full name of the currently selected user, as shown in "
     u"messages, reports and signatures."},
    {36215,
     u"This field defines the password for the currently selected user. Typing into the "
     u"field replaces the whole password."},
    {36216,
     u"This field confirms the password for the currently selected user. The password is "
     u"entered twice to avoid unintended typing errors locking the user out of this "
     u"account."},
    // tool privileges
    {35046,
     u"This toggle defines whether or not the current user has the ability to modify the "
     u"CAD standard as defined in the Feature Table Editor. This privilege should usually "
     u"only be granted to the CAD standards administrator and not to general users, as it "
     u"allows the user to add non-standard features to the CAD standard."},
    {35276,
     u"This toggle allows the user to open the Feature Table Editor to view the CAD "
     u"standard without changing it."},
    {35048,
     u"This toggle allows the user to check drawings against the CAD standard with the "
     u"Conform tool."},
    {35047,
     u"This toggle allows the user to suggest new features from the Conform tool. It needs "
     u"the Conform privilege."},
    {35050, u"This toggle allows the user to run reports and batch reports on drawings."},
    {35105, u"This toggle allows the user to place elements with the Drafting menus."},
    {35351,
     u"This toggle starts the Drafting menu automatically when the user logs in. It needs "
     u"the Draft privilege."},
    {35051,
     u"This toggle makes the user a Quorvex Administrator, with full control over users, "
     u"standards and configuration."},
    {35324,
     u"This toggle allows a user who is not an administrator to open the User Manager to "
     u"see their own entry and change their password."},
    {35212,
     u"This toggle allows the user to keep their login between sessions, so that Quorvex "
     u"can log them in automatically."},
    {35268, u"This toggle allows the user to change the local configuration of Quorvex."},
    {35358,
     u"This toggle allows the user to brand new drawings with the product's document "
     u"properties."},
    {35359,
     u"This toggle allows the user to change the branding of drawings. It needs the brand "
     u"new file privilege."},
    // locked settings
    {35355,
     u"This toggle locks the user to the disciplines listed below; other disciplines are "
     u"not offered at login."},
    {38029, u"This box picks the discipline (feature database) the user is locked to."},
    {36727, u"This field lists the disciplines the user is locked to, separated by commas."},
    {34138, u"This button chooses the disciplines the user is locked to."},
    {35280, u"This toggle locks the user to the feature tables listed below."},
    {36722, u"This field lists the feature tables the user is locked to, separated by commas."},
    {34081, u"This button opens the feature table chooser to pick the locked feature tables."},
    {35352,
     u"This toggle allows the user to add feature tables beyond the locked ones. It needs "
     u"the lock feature tables toggle."},
    {35053, u"This toggle locks the user's reports to the reporting database chosen below."},
    {38030, u"This box picks the reporting database the user's reports are written to."},
    {38031, u"This box picks the CAD standard the user is locked to."},
    // certification
    {35350, u"This toggle allows the user to place certification marker cells in drawings."},
    {35270,
     u"This toggle allows the user to certify drawings with a watermark. It needs the "
     u"Reporting and place marker cells privileges."},
    {35356,
     u"This toggle makes the user's watermarks transient, shown but not written to the "
     u"drawing. It needs the Certify privilege."},
    {36720, u"This field names the marker cell placed when the user certifies."},
    {36721, u"This field names the watermark cell placed when the user certifies."},
    {36723, u"This field names the cell library holding the marker and watermark cells."},
    {34108, u"This button picks the cell library of the marker and watermark cells."},
    {39132, u"This icon picks the marker cell from the cell library."},
    {39133, u"This icon picks the watermark cell from the cell library."},
    // digital signatures
    {35353, u"This toggle allows the user to place signature marker cells in drawings."},
    {35354,
     u"This toggle allows the user to sign drawings digitally. It needs the place "
     u"signature markers privilege."},
    {35357,
     u"This toggle makes the user's signatures transient, shown but not written to the "
     u"drawing. It needs the sign privilege."},
    {36725, u"This field names the signature marker cell placed when the user signs."},
    {36726, u"This field names the signature cell placed when the user signs."},
    {36724, u"This field names the cell library holding the signature cells."},
    {34109, u"This button picks the cell library of the signature cells."},
    {39140, u"This icon picks the signature marker cell from the cell library."},
    {39141, u"This icon picks the signature cell from the cell library."},
    // tasks for all users
    {34180, u"This button shows the message Inbox of the current user."},
    {34181, u"This button clears the local cached dictionary files of the current user."},
    {34182,
     u"This button clears the local settings files of the current user; all dialog "
     u"settings return to their defaults."},
    {34183, u"This button shows the current Quorvex configuration variables."},
    {34082, u"This button opens the Quorvex menu file for editing."},
    {34609, u"This button opens the list of CAD standards to create, rename or delete them."},
    {34610, u"This button opens the discipline manager to create, modify or delete disciplines."},
    {36728, u"This text tells how many new messages are waiting in the current user's Inbox."},
    // tab pages
    {42427, u"This tab defines the user's login name, full name and password."},
    {42420, u"This tab defines which Quorvex tools the user may use."},
    {42423, u"This tab defines the user's administrative privileges."},
    {42421,
     u"This tab locks the user to a standard, disciplines, feature tables and a reporting "
     u"database."},
    {42422, u"This tab defines the cells and library the user certifies drawings with."},
    {42424, u"This tab defines the cells and library the user signs drawings with."},
    {42426,
     u"This tab holds tasks for all users: the Inbox, clearing caches and settings, the "
     u"configuration, the menu file, standards and disciplines."},
};

}  // namespace usersText

extern "C" {
// The focus help of an item or tab page of the user manager; null when it has none.
WCharCP usersDialog_getHelpText(int itemId);
}
