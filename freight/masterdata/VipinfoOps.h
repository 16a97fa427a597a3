#pragma once
// Plain logic of the member dialog: building the stored values from the
// typed ones, the duplicate checks and the writing of a t_vip row.
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

namespace masterdata {

// The dialog's fields as typed (not yet trimmed).
struct VipInput {
    int id = 0;                 // 0 = add, else the row being edited
    QString vipname, vipsfcard, mobile, bankname, bankacc, content;
    qint64 vipno = 0;
    int vippra = 0;
};

enum class VipSaveResult {
    Saved,
    Empty,               // name, phone text empty or number 0
    DuplicateNumber,     // the number belongs to another member
    Gone,                // the member being edited no longer exists (deleted by another copy)
};

// vippra from the four boxes: 1 send SMS, 2 always ask for the receipt, 4 and 8 spare.
int MemberFlagsOf(bool sendSms, bool alwaysReceipt, bool spare1, bool spare2);
// The stored pinyin: the full pinyin of the trimmed name, in capitals.
QString MemberPinyin(const QString &name);
// The phone list as stored in vipmobile: every full-width "；" made ";".
QString MemberMobileList(const QString &phones);

// Validates and writes one member (update by id, or insert); nothing is
// written unless the result is Saved.
VipSaveResult SaveMember(db::Connection &c, const VipInput &in);

// The distinct stored bank names, in the order the grouping returns them.
QStringList StoredBankNames(db::Connection &c);

} // namespace masterdata
