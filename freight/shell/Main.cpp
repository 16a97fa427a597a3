#include "freight/shell/Main.h"

#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/MainOps.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

TFrm_main *Frm_main = nullptr;

TFrm_main::TFrm_main(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Frm_main"));
    setWindowTitle(QStringLiteral("物流专线管理系统"));
    auto *label = new QLabel(QStringLiteral("物流专线管理系统"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1000, 700);
    FormCreate();
}

void TFrm_main::FormCreate()
{
    if (!frm_dm || !frm_dm->ADOC.isOpen())
        return;
    if (CheckStartData() == StartCheck::NeedSetup) {
        StartSetupProgram();
        m_terminate = true;
    }
}

void TFrm_main::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    if (!frm_dm || !frm_dm->ADOC.isOpen())
        QTimer::singleShot(0, qApp, &QApplication::quit);
}

void TFrm_main::closeEvent(QCloseEvent *e)
{
    WriteTransitBranches(AppDir + QStringLiteral("rarezi.ini"), TransitBranches);
    e->accept();
}
