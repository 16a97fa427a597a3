/*
 * Holds the setup program's logic apart from its window. PagesToShow counts rows in t_netinfo and
 * t_setting and reads the login settings to choose the pages, and the short-name helpers count,
 * refuse keys and pad. CompanyFieldRefused and checkLogin judge the input. ConfirmSetup writes the
 * database type into the ini file, checks the connection and each shown page, then in one
 * transaction tests the branch name and writes the local branch and settings rows, and only after
 * the commit writes the login settings. Every refusal goes through ui::showMessage and comes back
 * as a ConfirmOutcome.
 */
#include "dhwlset/MainOps.h"

#include "freight/common/BranchFields.h"
#include "freight/common/LoginSettings.h"
#include "freight/common/SettingsPacking.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"
#include "platform/text/SafeFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageSink.h"

#include <algorithm>

using namespace text;

using namespace common;

namespace dhwlset {

// Each fee group becomes two ints, the rate with the threshold and the mode with the minimum,
// packed by the common helpers; collmonnoin is copied as it is.
PackedFees PackFees(const FeeParams &f)
{
    PackedFees p;
    p.collmonperrate = PackRateThreshold(f.cod.rate, f.cod.threshold);
    p.collmonmin = PackModeMinimum(f.cod.mode, f.cod.minimum);
    p.collmonnoin = f.collmonnoin;
    p.Maintenancefeerate = PackRateThreshold(f.valuation.rate, f.valuation.threshold);
    p.Maintenancefeemin = PackModeMinimum(f.valuation.mode, f.valuation.minimum);
    return p;
}

QStringList FeeModeNames()
{
    return {QStringLiteral("见数涨"), QStringLiteral("值判断")};
}

// Mode 1 ("值判断") gets its own note, and every other value, including out-of-range ones, gets the
// note of mode 0.
QString FeeModeNote(int mode)
{
    if (mode == 1)
        return QStringLiteral("整千元按费率计费，不足千元进行值判断。例如，费率为2‰，千元内与800比较，则1000~1799元扣2元，1800~2799元扣4元；");
    return QStringLiteral("每超过1000，计一个最小值。例如，费率为2‰，最小值为2，则1000元以内扣2元，1001元扣4元；");
}

// A page is needed when its data is absent: a zero count of local branches, a zero count of
// settings rows, or login settings that are not complete. Query errors pass out to the caller.
SetupPages PagesToShow(db::Connection &c, const QString &iniPath)
{
    SetupPages p;
    db::Query local(c, QStringLiteral("select count(*) as n from t_netinfo where localnet=1"));
    local.open();
    p.company = local.toInt(QStringLiteral("n")) == 0;
    db::Query setting(c, QStringLiteral("select count(*) as n from t_setting"));
    setting.open();
    p.fees = setting.toInt(QStringLiteral("n")) == 0;
    p.login = !ReadLoginSettings(iniPath).isComplete();
    return p;
}

// activeIndex is zero-based, so index 0 with 3 visible pages gives "页号：1/3".
QString PageLabelText(int activeIndex, int visibleCount)
{
    return QStringLiteral("页号：") + QString::number(activeIndex + 1) + u'/' + QString::number(visibleCount);
}

// Counts Unicode code points rather than UTF-16 units, so a character outside the BMP counts once
// though it takes two QChars; "岱禾" gives 2.
int CharCount(const QString &text)
{
    return int(text.toUcs4().size());
}

// Refuses only when the typed text holds a printable character and the box is already full. With
// limit 1, current "A" and typed "B", it refuses; an empty typed text, as from Backspace, never
// does.
bool ShortNameRefusesKey(const QString &current, int limit, const QString &typed)
{
    bool types = false;
    for (QChar ch : typed)
        if (ch.isPrint())
            types = true;
    return types && CharCount(current) >= limit;
}

// Padding only fills up to the limit and never cuts: with limit 3, " 7 " becomes "007", and a
// four-character text stays as it is.
QString PadShortName(const QString &text, int limit)
{
    QString t = TrimEntry(text);
    const int n = CharCount(t);
    // An empty short name stays empty: the confirm refuses it, never saves a made-up "0".
    if (n > 0 && n < limit)
        t.prepend(QString(limit - n, u'0'));
    return t;
}

// Fields are judged in table order, and the first refused one is returned, so a later field's
// fault shows only once the earlier ones pass. message may be null when only the field is wanted.
CompanyField CompanyFieldRefused(const CompanyInfo &c, QString *message)
{
    struct Field {
        CompanyField field;
        QString caption;
        QString text;
        int limit;
        ui::TextLimitUnit unit;
    };
    const Field fields[] = {
        {CompanyField::CompanyName, QStringLiteral("公司名称"), c.companyName, common::CompanyNameBytes, ui::TextLimitUnit::GbkBytes},
        {CompanyField::NetName, QStringLiteral("网点名称"), c.netName, common::NetNameBytes, ui::TextLimitUnit::GbkBytes},
        {CompanyField::ShortName, QStringLiteral("网点简称"), c.shortName, common::ShortNameChars, ui::TextLimitUnit::Characters},
        {CompanyField::NetCode, QStringLiteral("网点代码"), c.netCode, common::NetCodeLength, ui::TextLimitUnit::Characters},
        {CompanyField::Mnemonic, QStringLiteral("助记码"), c.mnemonicCode, common::MnemonicBytes, ui::TextLimitUnit::GbkBytes},
        {CompanyField::GsShortName, QStringLiteral("公司简称"), c.gsShortName, common::CompanyNameBytes, ui::TextLimitUnit::GbkBytes},
    };
    for (const Field &f : fields) {
        const QString t = TrimEntry(f.text);
        QString why;
        // In the order the boxes judge a change.
        const QList<uint> chars = t.toUcs4();
        // For one field the first failing test wins: control characters, then the code's digits,
        // then GBK encodability, then length. A net name of eleven Chinese characters is 22 GBK
        // bytes, over the limit of 20.
        if (HasControlChar(t))
            why = ui::ControlCharMessage(f.caption);
        else if (f.field == CompanyField::NetCode && !std::all_of(chars.begin(), chars.end(), [](uint ch) { return common::IsNetCodeChar(ch); }))
            why = f.caption + QStringLiteral("只能输入") + common::NetCodeCharsText() + QStringLiteral("！");
        else if (!gbk::canEncode(t))
            why = gbk::unencodableMessage(f.caption, t);
        else if ((f.unit == ui::TextLimitUnit::GbkBytes ? gbk::length(t) : CharCount(t)) > f.limit)
            why = ui::TooLongMessage(f.caption, f.limit, f.unit);
        if (!why.isEmpty()) {
            if (message)
                *message = why;
            return f.field;
        }
    }
    return CompanyField::None;
}

namespace {

// Only these four texts are required; the mnemonic and the company short name may stay empty.
bool companyComplete(const CompanyInfo &c)
{
    return !TrimEntry(c.companyName).isEmpty() && !TrimEntry(c.netName).isEmpty()
        && !TrimEntry(c.shortName).isEmpty() && !TrimEntry(c.netCode).isEmpty();
}

// The password as the login compares it: without surrounding blanks.
QString loginPassword(const QString &typed)
{
    return TrimBlank(typed);
}

bool checkLogin(const LoginInput &login)
{
    // Each test shows its own message and stops at the first failure. The passwords are compared
    // after TrimBlank, so " abc" in one box and "abc" in the other match.
    if (TrimEntry(login.operatorName).isEmpty()) {
        ui::showMessage(ui::BoxKind::Plain, msg::EmptyOperator, msg::ErrorTitle);
        return false;
    }
    // "rarezi.ini" is GBK: a name it cannot hold is refused, not changed
    // into "?" on every log row.
    if (!gbk::canEncode(login.operatorName)) {
        ui::showMessage(ui::BoxKind::Plain, gbk::unencodableMessage(msg::OperatorCaption, login.operatorName),
                        msg::ErrorTitle);
        return false;
    }
    // A line break would split the line of "rarezi.ini" (the file's writer
    // refuses it too); a longer name would not fit the log columns.
    if (HasControlChar(TrimEntry(login.operatorName))) {
        ui::showMessage(ui::BoxKind::Plain, ui::ControlCharMessage(msg::OperatorCaption), msg::ErrorTitle);
        return false;
    }
    if (gbk::length(TrimEntry(login.operatorName)) > OperatorNameBytes) {
        ui::showMessage(ui::BoxKind::Plain, ui::TooLongMessage(msg::OperatorCaption, OperatorNameBytes, ui::TextLimitUnit::GbkBytes),
                        msg::ErrorTitle);
        return false;
    }
    if (loginPassword(login.password).isEmpty()) {
        ui::showMessage(ui::BoxKind::Plain, msg::EmptyPassword, msg::ErrorTitle);
        return false;
    }
    if (loginPassword(login.password) != loginPassword(login.password2)) {
        ui::showMessage(ui::BoxKind::Plain, msg::PasswordMismatch, msg::ErrorTitle);
        return false;
    }
    return true;
}

// The local branch row: appended when there is none; otherwise the first is
// kept, the surplus ones deleted, and the kept one edited. Its other columns
// (sfpra1, fcpra1) are not written.
void writeLocalBranch(db::Connection &c, const CompanyInfo &company)
{
    db::Query q(c, QStringLiteral("select id from t_netinfo where localnet=1 order by id"));
    q.open();
    db::Query w(c);
    if (q.isEmpty()) {
        w.setSql(QStringLiteral("insert into t_netinfo(netno,netname,localnet,netshotname,netcompanyname,Mnemoniccode) "
                                "values(:netno,:netname,1,:netshotname,:netcompanyname,:mnemonic)"));
    } else {
        // The select orders by id, so the lowest id is the row kept.
        const qint64 keep = q.toInt64(QStringLiteral("id"));
        db::Query del(c, QStringLiteral("delete from t_netinfo where localnet=1 and id<>:id"));
        del.bind(QStringLiteral("id"), keep).exec();
        w.setSql(QStringLiteral("update t_netinfo set netno=:netno, netname=:netname, localnet=1, netshotname=:netshotname, "
                                "netcompanyname=:netcompanyname, Mnemoniccode=:mnemonic where id=:id"));
        w.bind(QStringLiteral("id"), keep);
    }
    // These binds serve both statements; only the update also binds :id.
    w.bind(QStringLiteral("netno"), TrimEntry(company.netCode));
    w.bind(QStringLiteral("netname"), TrimEntry(company.netName));
    w.bind(QStringLiteral("netshotname"), TrimEntry(company.shortName));
    w.bind(QStringLiteral("netcompanyname"), TrimEntry(company.companyName));
    w.bind(QStringLiteral("mnemonic"), TrimEntry(company.mnemonicCode));
    w.exec();
}

// The settings row: appended when there is none, otherwise the first one is
// edited. The company page gives gsshortname, the fee page the packed fee
// columns; yffs, bitpra1 and bitpra2 belong to the main program's settings.
void writeSettings(db::Connection &c, const SetupPages &pages, const CompanyInfo &company, const FeeParams &fees)
{
    // The column list drives both the insert and the update, so only columns of shown pages are
    // written. With only the fee page and an existing row, the statement is "update t_setting set
    // collmonperrate=:collmonperrate,... where rowid=:rid".
    QStringList cols;
    if (pages.company)
        cols << QStringLiteral("gsshortname");
    if (pages.fees)
        cols << QStringLiteral("collmonperrate") << QStringLiteral("collmonmin") << QStringLiteral("collmonnoin")
             << QStringLiteral("Maintenancefeerate") << QStringLiteral("Maintenancefeemin");

    db::Query q(c, QStringLiteral("select rowid as rid from t_setting order by rowid limit 1"));
    q.open();
    db::Query w(c);
    if (q.isEmpty()) {
        if (cols.isEmpty()) {
            // With no row and no page columns, a row of default values is still appended, so
            // t_setting is no longer empty.
            w.setSql(QStringLiteral("insert into t_setting default values"));
        } else {
            QStringList params;
            for (const QString &col : cols)
                params << u':' + col;
            w.setSql(QStringLiteral("insert into t_setting(") + cols.join(u',') + QStringLiteral(") values(")
                     + params.join(u',') + u')');
        }
    } else {
        if (cols.isEmpty())
            return;   // nothing of the row is on a shown page: it stays as it is
        QStringList sets;
        for (const QString &col : cols)
            sets << col + QStringLiteral("=:") + col;
        w.setSql(QStringLiteral("update t_setting set ") + sets.join(u',') + QStringLiteral(" where rowid=:rid"));
        w.bind(QStringLiteral("rid"), q.toInt64(QStringLiteral("rid")));
    }
    if (pages.company)
        w.bind(QStringLiteral("gsshortname"), TrimEntry(company.gsShortName));
    if (pages.fees) {
        const PackedFees p = PackFees(fees);
        w.bind(QStringLiteral("collmonperrate"), p.collmonperrate);
        w.bind(QStringLiteral("collmonmin"), p.collmonmin);
        w.bind(QStringLiteral("collmonnoin"), p.collmonnoin);
        w.bind(QStringLiteral("Maintenancefeerate"), p.Maintenancefeerate);
        w.bind(QStringLiteral("Maintenancefeemin"), p.Maintenancefeemin);
    }
    w.exec();
}

} // namespace

bool OtherBranchHasName(db::Connection &c, const QString &netName)
{
    // Only rows with localnet=0 are searched, so the local branch keeping its own name is not a
    // clash.
    db::Query q(c, QStringLiteral("select id from t_netinfo where netname=:name and localnet=0 limit 1"));
    q.bind(QStringLiteral("name"), netName);
    q.open();
    return !q.isEmpty();
}

QString NameTakenText(const QString &netName)
{
    return QStringLiteral("网点名称“") + netName + QStringLiteral("”已经是另一个网点的名称，请换一个名称！");
}

ConfirmOutcome ConfirmSetup(db::Connection *c, const QString &appDir, const SetupPages &pages,
                            const CompanyInfo &company, const FeeParams &fees, const LoginInput &login)
{
    // appDir is joined without a separator, so it must already end with one.
    const QString iniPath = appDir + QStringLiteral("rarezi.ini");
    {
        IniFile ini(iniPath);
        ini.setPermissions(SafeFile::ownerOnly());
        // This write comes before the connection test, so databasetype is saved even when the
        // confirm is refused later.
        ini.writeInteger(QStringLiteral("database"), QStringLiteral("databasetype"), 1);
        if (!ini.save()) {
            ui::showMessage(ui::BoxKind::Plain, msg::IniWriteFailed, msg::ErrorTitle);
            return ConfirmOutcome::WriteFailed;
        }
    }
    // c may be null when no connection was made; both cases give the same message.
    if (!c || !c->isOpen()) {
        ui::showMessage(ui::BoxKind::Plain, msg::NotSaved, msg::NotSavedTitle);
        return ConfirmOutcome::NotConnected;
    }
    // The general missing-field message comes first, so CompanyFieldRefused runs only once the
    // four required texts are filled in.
    if (pages.company && !companyComplete(company)) {
        ui::showMessage(ui::BoxKind::Plain, msg::MissingField, msg::ErrorTitle);
        return ConfirmOutcome::MissingCompanyField;
    }
    if (pages.company) {
        QString why;
        if (CompanyFieldRefused(company, &why) != CompanyField::None) {
            ui::showMessage(ui::BoxKind::Plain, why, msg::ErrorTitle);
            return ConfirmOutcome::CompanyRefused;
        }
    }
    // All input checks finish before the transaction starts, so a refusal up to here changes
    // nothing but databasetype.
    if (pages.login && !checkLogin(login))
        return ConfirmOutcome::LoginRefused;

    // The local branch and the settings row: both or neither. The local
    // branch's name is the one every other table stores, so it may not be
    // the name of another branch (tested in the writing transaction).
    try {
        db::Transaction t(*c);
        if (pages.company && OtherBranchHasName(*c, TrimEntry(company.netName))) {
            ui::showMessage(ui::BoxKind::Plain, NameTakenText(TrimEntry(company.netName)), msg::ErrorTitle);
            // Returning here leaves the transaction without calling commit.
            return ConfirmOutcome::NameTaken;
        }
        if (pages.company)
            writeLocalBranch(*c, company);
        // writeSettings also runs when only the login page is shown; with an existing settings row
        // and no page columns, it writes nothing.
        writeSettings(*c, pages, company, fees);
        t.commit();
    } catch (const std::exception &e) {
        // Any std::exception from the queries, the transaction or the writes is shown with its
        // text appended to the general failure message.
        ui::showMessage(ui::BoxKind::Plain, msg::DbWriteFailed + QString::fromUtf8(e.what()), msg::ErrorTitle);
        return ConfirmOutcome::WriteFailed;
    }

    // The login settings reach the ini file only after the commit has succeeded; the name is
    // stored trimmed and the password as loginPassword gives it.
    if (pages.login) {
        const LoginSettings s = MakeLoginSettings(TrimEntry(login.operatorName), loginPassword(login.password));
        if (!WriteLoginSettings(iniPath, s)) {
            ui::showMessage(ui::BoxKind::Plain, msg::IniWriteFailed, msg::ErrorTitle);
            return ConfirmOutcome::WriteFailed;
        }
    }
    return ConfirmOutcome::Done;
}

} // namespace dhwlset
