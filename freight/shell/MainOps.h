#pragma once
// The start-up checks of the main window's creation and the other plain
// operations of the main window, without a window.
#include "platform/db/Db.h"

#include <QString>
#include <functional>

namespace shell {

enum class StartCheck {
    NotConnected,   // ADOC is not open: nothing was done
    Ready,          // local branch, other branches and settings loaded
    NeedSetup,      // the setup program must run
};

// Steps of the main window's creation once ADOC is open: the local branch
// row (exactly one), the other branches, the settings row (exactly one) and
// the login settings. When Ready, the setup program's file is deleted.
StartCheck CheckStartData();

// Deletes AppDir + "dhwlset" when it is a regular file inside AppDir.
void DeleteSetupProgram();
// Starts AppDir + "dhwlset" by absolute path; false when it could not start.
bool StartSetupProgram();
// A program directory or database not set up: starts the setup program, or,
// when it is not there (it is deleted once the office is set up), says so.
// False when the setup program could not start.
bool HandOverToSetup();

// "当前网点：" + the first 16 GBK bytes of the branch name.
QString NetNameStatusText(const QString &netname);

// Compacts the database file of ADOC in place (VACUUM): safe while another
// copy of the program has the file open, which waits for it or makes it
// wait. Returns an empty text on success, else the error; CompactBusyText
// when another program held the database for longer than the busy timeout.
// whileWorking is called now and then while SQLite rewrites the file (to keep
// a window painted); it must not use the database.
QString CompactDatabaseFile(const QString &databasePath, const std::function<void()> &whileWorking = {});
inline const QString &CompactBusyText = db::BusyText;

// The first calculator program found, by absolute path; empty when none.
QString FindCalculator();
// Starts the first calculator found; says so when none is installed or the
// one found cannot start.
void StartCalculator();

// The product web page address from "rarezi.ini" ([web] homepage), only
// when it is an http or https address; empty otherwise.
QString WebPageAddress();

} // namespace shell
