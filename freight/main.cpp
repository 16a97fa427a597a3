// The main program of the branch office.
#include "freight/common/Dm.h"
#include "freight/shell/Main.h"
#include "freight/shell/MainOps.h"
#include "freight/shell/Operview.h"
#include "freight/common/Print.h"
#include "freight/common/SchemaUpgrade.h"
#include "freight/common/Writers.h"
#include "platform/shell/Application.h"
#include "platform/text/SafeFile.h"
#include "platform/ui/TypingSearch.h"

#include <QScreen>
#include <exception>

using namespace text;

using namespace common;

// Exit status of a start that failed (no database, a failed upgrade, an
// exception that ended the program); 0 after a normal end and after handing
// over to the setup program.
constexpr int StartFailed = 1;

int main(int argc, char **argv)
{
    pshell::Application app(argc, argv, QStringLiteral("物流专线管理系统"));
    // Search boxes run their list once typing pauses this long.
    ui::TypingSearch::setPauseMs(150);
    // The forms open related documents through the shared interface.
    RegisterRelatedDocuments();
    // A file replaced whose folder could not be synced is worth a line in
    // the error log.
    SafeFile::setWarningLog([](const QString &text) { WriteErrorLog(text); });
    // A page of a list that cannot be read is reported, never shown as empty rows.
    ReportListReadErrors();
    try {
        Tfrm_dm dm;
        frm_dm = &dm;
        // A program directory without a set-up "rarezi.ini" is an office
        // not set up yet, as a database without its branch is.
        if (dm.DataModuleCreate(pshell::ApplicationDir()) == Tfrm_dm::Outcome::NotConfigured)
            return shell::HandOverToSetup() ? 0 : StartFailed;
        if (!dm.ADOC.isOpen())
            return StartFailed;   // the message was shown (if any); the start ends here
        // An existing office's database gains what this program's schema
        // adds (indexes and the like) before anything reads it.
        if (!common::UpgradeAtStart(dm.ADOC))
            return StartFailed;

        TFrm_main mainWindow;
        Frm_main = &mainWindow;
        TFrm_print printHost;
        Frm_print = &printHost;
        if (mainWindow.terminateRequested())
            return 0;
        // Maximised; the geometry too, for desktops without a window manager.
        if (QScreen *screen = mainWindow.screen())
            mainWindow.setGeometry(screen->availableGeometry());
        mainWindow.showMaximized();
        const int rc = app.exec();
        Frm_print = nullptr;
        Frm_main = nullptr;
        frm_dm = nullptr;
        return rc;
    } catch (const std::exception &e) {
        pshell::ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        pshell::ShowException(QString());
    }
    return StartFailed;
}
