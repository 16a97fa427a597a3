#pragma once
// The application object of both programs: the Chinese font, Qt's zh_CN
// translations, the test hooks (object names published over accessibility,
// long work held at a step; both from the environment), and uncaught
// exceptions shown in the standard box.
#include <QApplication>
#include <QString>

namespace pshell {

class Application : public QApplication {
public:
    Application(int &argc, char **argv, const QString &name);
    // Catches what an event handler throws and shows it; the loop goes on.
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows an exception's message in the standard exception box.
void ShowException(const QString &message);

// The folder of the running executable, ending with "/".
QString ApplicationDir();

// Starts a program by absolute path, without a shell; false when it could not start.
bool StartProgram(const QString &absolutePath, const QStringList &args = {});

// When FREIGHT_A11Y_IDS=1: copies each widget's objectName into its
// accessibleDescription as "id=NAME", so end-to-end tests can find it.
void InstallAccessibleIds(QApplication &app);

} // namespace pshell
