#pragma once
// The start-up checks of the main window's creation, without a window.
#include <QString>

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
