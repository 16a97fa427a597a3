/*
 * Holds the branch dialog's logic that touches no widget: padding of the code and short name, the
 * full-short-name test, the refund bit set and the t_netinfo write. SaveBranch trims the entries
 * and refuses an empty name or code. It then checks for a taken code, or when adding a taken name
 * or code. It writes the row inside one transaction, committed only after exactly one row changed.
 */
#include "freight/masterdata/WdinfoOps.h"

#include "freight/common/BranchFields.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace masterdata {

QString PadBranchNumber(const QString &text, int width)
{
    return common::PadNetCode(text, width);
}

QString PadShortName(const QString &text, int bytes)
{
    QString s = TrimEntry(text);
    if (s.isEmpty())
        return s;   // refused at the save, never made up
    // gbk::length counts GBK bytes. With bytes 2, "A" gets one "0" and becomes "0A", while one
    // Chinese character already fills 2 and is left as it is.
    const int have = gbk::length(s);
    if (have < bytes)
        s = QString(bytes - have, u'0') + s;
    return s;
}

bool ShortNameFull(const QString &text, int bytes)
{
    // The short name is full once its trimmed text reaches the given number of GBK bytes.
    return gbk::length(TrimBlank(text)) >= bytes;
}

int RefundBitsOf(const bool (&ticked)[6])
{
    int bits = 0;
    // Box i sets bit i, so six boxes give values 0 to 63.
    for (int i = 0; i < 6; ++i)
        if (ticked[i])
            bits |= 1 << i;
    return bits;
}

NetSaveResult SaveBranch(db::Connection &c, const NetInput &in)
{
    const QString name = TrimEntry(in.netname);
    const QString no = TrimEntry(in.netno);
    if (name.isEmpty() || no.isEmpty())
        return NetSaveResult::Empty;

    // The test for a name or number already taken and the write are one
    // transaction (begin immediate): another copy saving the same branch at
    // the same moment waits, then finds this one.
    db::Transaction t(c);
    // An edit checks only the code against other rows, since the dialog locks the name while
    // editing.
    if (in.id != 0) {
        db::Query dup(c, QStringLiteral("select id from t_netinfo where netno=:no and id<>:id limit 1"));
        dup.bind(QStringLiteral("no"), no).bind(QStringLiteral("id"), in.id);
        dup.open();
        if (!dup.isEmpty())
            return NetSaveResult::DuplicateEdit;
    } else {
        // An add refuses a name or a code that any stored row already has.
        db::Query dup(c, QStringLiteral("select id from t_netinfo where netname=:name or netno=:no limit 1"));
        dup.bind(QStringLiteral("name"), name).bind(QStringLiteral("no"), no);
        dup.open();
        if (!dup.isEmpty())
            return NetSaveResult::DuplicateAdd;
    }

    db::Query q(c);
    if (in.id != 0) {
        // localnet is written as 0 both on update and on insert.
        q.setSql(QStringLiteral("update t_netinfo set netname=:netname, netno=:netno, netshotname=:netshotname, "
                                "Mnemoniccode=:Mnemoniccode, netcompanyname=:netcompanyname, localnet=0, "
                                "sfpra1=:sfpra1, fcpra1=:fcpra1 where id=:id"));
        q.bind(QStringLiteral("id"), in.id);
    } else {
        q.setSql(QStringLiteral("insert into t_netinfo (netname, netno, netshotname, Mnemoniccode, netcompanyname, "
                                "localnet, sfpra1, fcpra1) values (:netname, :netno, :netshotname, :Mnemoniccode, "
                                ":netcompanyname, 0, :sfpra1, :fcpra1)"));
    }
    q.bind(QStringLiteral("netname"), name);
    q.bind(QStringLiteral("netno"), no);
    q.bind(QStringLiteral("netshotname"), TrimEntry(in.netshotname));
    q.bind(QStringLiteral("Mnemoniccode"), TrimEntry(in.Mnemoniccode));
    q.bind(QStringLiteral("netcompanyname"), TrimEntry(in.netcompanyname));
    q.bind(QStringLiteral("sfpra1"), in.sfpra1);
    q.bind(QStringLiteral("fcpra1"), in.fcpra1);
    // An early return skips the commit; only a write that changed one row is committed.
    if (q.exec() != 1)
        return NetSaveResult::Gone;   // only an update changes no row
    t.commit();
    return NetSaveResult::Saved;
}

} // namespace masterdata
