/*
 * Turns the member dialog's typed values into stored t_vip values and writes one row. SaveMember
 * trims the entries and refuses an empty name, empty phone text or number 0. It then checks that
 * no other row holds the same vipno, and finally updates by id or inserts. MemberMobileList and
 * MemberPinyin derive the vipmobile and pinyin columns, and MemberFlagsOf builds the vippra bit
 * set. StoredBankNames reads the distinct bank names.
 */
#include "freight/masterdata/VipinfoOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Pinyin.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace masterdata {

// Each ticked box adds its own MemberFlags bit, so SMS plus spare2 gives SendSms | Spare2; with no
// box ticked the result is 0.
int MemberFlagsOf(bool sendSms, bool alwaysReceipt, bool spare1, bool spare2)
{
    return (sendSms ? MemberFlags::SendSms : 0) | (alwaysReceipt ? MemberFlags::AlwaysRequireReceipt : 0)
         | (spare1 ? MemberFlags::Spare1 : 0) | (spare2 ? MemberFlags::Spare2 : 0);
}

QString MemberPinyin(const QString &name)
{
    return PinyinFull(TrimEntry(name)).toUpper();
}

QString MemberMobileList(const QString &phones)
{
    QString s = TrimEntry(phones);
    // Only full-width semicolons change and other separators stay as typed, so "a；b" becomes
    // "a;b".
    s.replace(QStringLiteral("；"), QStringLiteral(";"));
    return s;
}

VipSaveResult SaveMember(db::Connection &c, const VipInput &in)
{
    const QString name = TrimEntry(in.vipname);
    const QString phones = TrimEntry(in.mobile);
    if (name.isEmpty() || phones.isEmpty() || in.vipno == 0)
        return VipSaveResult::Empty;
    // The number is stored as decimal text; the same string feeds both the duplicate query and the
    // write, so they compare one form.
    const QString no = QString::number(in.vipno);

    {
        // When editing, the row itself is left out of the check, so saving a member with its
        // unchanged number is not taken for a duplicate.
        db::Query dup(c, in.id != 0 ? QStringLiteral("select id from t_vip where vipno=:no and id<>:id limit 1")
                                    : QStringLiteral("select id from t_vip where vipno=:no limit 1"));
        dup.bind(QStringLiteral("no"), no);
        if (in.id != 0)
            dup.bind(QStringLiteral("id"), in.id);
        dup.open();
        if (!dup.isEmpty())
            return VipSaveResult::DuplicateNumber;
    }

    db::Query q(c);
    if (in.id != 0) {
        q.setSql(QStringLiteral("update t_vip set vipname=:vipname, vipsfcard=:vipsfcard, vipmobile=:vipmobile, "
                                "vipbankacc=:vipbankacc, vipcontent=:vipcontent, vipbankname=:vipbankname, "
                                "vipno=:vipno, vipphones=:vipphones, pinyin=:pinyin, vippra=:vippra where id=:id"));
        q.bind(QStringLiteral("id"), in.id);
    } else {
        q.setSql(QStringLiteral("insert into t_vip (vipname, vipsfcard, vipmobile, vipbankacc, vipcontent, "
                                "vipbankname, vipno, vipphones, pinyin, vippra) values (:vipname, :vipsfcard, "
                                ":vipmobile, :vipbankacc, :vipcontent, :vipbankname, :vipno, :vipphones, :pinyin, :vippra)"));
    }
    q.bind(QStringLiteral("vipname"), name);
    q.bind(QStringLiteral("vipsfcard"), TrimEntry(in.vipsfcard));
    // vipmobile gets the list with semicolons made ASCII, while vipphones below keeps the trimmed
    // text as typed.
    q.bind(QStringLiteral("vipmobile"), MemberMobileList(phones));
    q.bind(QStringLiteral("vipbankacc"), TrimEntry(in.bankacc));
    q.bind(QStringLiteral("vipcontent"), TrimEntry(in.content));
    q.bind(QStringLiteral("vipbankname"), TrimEntry(in.bankname));
    q.bind(QStringLiteral("vipno"), no);
    q.bind(QStringLiteral("vipphones"), phones);
    q.bind(QStringLiteral("pinyin"), MemberPinyin(name));
    q.bind(QStringLiteral("vippra"), in.vippra);
    // exec gives the count of changed rows; an insert always adds one, so 0 can only come from an
    // update whose id was not found.
    if (q.exec() != 1)
        return VipSaveResult::Gone;   // only an update changes no row
    return VipSaveResult::Saved;
}

QStringList StoredBankNames(db::Connection &c)
{
    // The grouping yields one entry per distinct stored value.
    db::Query q(c, QStringLiteral("select vipbankname from t_vip group by vipbankname"));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.str(QStringLiteral("vipbankname"));
    return names;
}

} // namespace masterdata
