#include "freight/shell/MainOps.h"

#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/LoginSettings.h"
#include "platform/shell/Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

StartCheck CheckStartData()
{
    if (!frm_dm || !frm_dm->ADOC.isOpen())
        return StartCheck::NotConnected;
    db::Query local(frm_dm->ADOC, QStringLiteral("select * from t_netinfo where localnet=1"));
    local.open();
    if (local.recordCount() != 1)
        return StartCheck::NeedSetup;
    LoadLocalBranch();
    LoadRemoteBranches();
    db::Query setting(frm_dm->ADOC, QStringLiteral("select * from t_setting"));
    setting.open();
    if (setting.recordCount() != 1)
        return StartCheck::NeedSetup;
    DecodeSettings();
    // Without login settings nobody could log in: the setup program asks for them.
    if (!ReadLoginSettings(AppDir + QStringLiteral("rarezi.ini")).isComplete())
        return StartCheck::NeedSetup;
    DeleteSetupProgram();
    return StartCheck::Ready;
}

void DeleteSetupProgram()
{
    const QString path = AppDir + QStringLiteral("dhwlset");
    QFileInfo fi(path);
    if (!fi.exists() || fi.isSymLink() || !fi.isFile())
        return;
    if (QFileInfo(fi.absolutePath()).canonicalFilePath() != QFileInfo(AppDir).canonicalFilePath())
        return;
    QFile::remove(path);
}

bool StartSetupProgram()
{
    return pshell::StartProgram(AppDir + QStringLiteral("dhwlset"));
}
