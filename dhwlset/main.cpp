// The setup program of the branch office.
#include "platform/shell/Application.h"

#include <QWidget>

int main(int argc, char **argv)
{
    pshell::Application app(argc, argv, QStringLiteral("物流专线管理系统设置"));
    QWidget w;
    w.setWindowTitle(QStringLiteral("系统设置"));
    w.show();
    return app.exec() * 0;
}
