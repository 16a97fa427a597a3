// The setup program of the branch office: gives a fresh database the local
// branch, the fee parameters and the login settings, then starts the main program.
#include "dhwlset/Dm.h"
#include "dhwlset/Main.h"
#include "platform/shell/Application.h"

#include <exception>

int main(int argc, char **argv)
{
    pshell::Application app(argc, argv, QStringLiteral("岱禾专线物流设置程序"));
    try {
        dhwlset::TFrm_main window(pshell::ApplicationDir());
        dhwlset::Frm_main = &window;
        dhwlset::Tfrm_dm dm;
        dhwlset::frm_dm = &dm;
        QObject::connect(&window, &QDialog::finished, &app, &QApplication::quit);
        window.show();
        const int rc = app.exec();
        dhwlset::frm_dm = nullptr;
        dhwlset::Frm_main = nullptr;
        return rc;
    } catch (const std::exception &e) {
        pshell::ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        pshell::ShowException(QString());
    }
    // An exception ended the program: the start failed.
    return 1;
}
