/*
 * A fixed-size about box showing about.png from the application directory above a 关闭 button that
 * accepts the dialog.
 */
#include "freight/shell/About.h"

#include "platform/shell/Application.h"

#include <QLabel>
#include <QPushButton>


TFrm_about::TFrm_about(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_about"));
    setWindowTitle(QStringLiteral("关于..."));
    setFixedSize(380, 230);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The picture is read from a path built on the application directory.
    picture->setPixmap(QPixmap(pshell::ApplicationDir() + QStringLiteral("about.png")));
    picture->setGeometry(10, 10, 360, 160);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn1"));
    close->setGeometry(280, 188, 84, 28);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
