#pragma once
// Plain logic of the branch dialog: number and short-name padding, the
// short-name byte limit, the refund-item bits and the writing of a
// t_netinfo row.
#include "platform/db/Db.h"

#include <QString>

namespace masterdata {

struct NetInput {
    int id = 0;                 // 0 = add, else the row being edited
    QString netname, netno, netshotname, Mnemoniccode, netcompanyname;
    int sfpra1 = 0;
    int fcpra1 = 0;
};

enum class NetSaveResult {
    Saved,
    Empty,            // number or name empty
    DuplicateEdit,    // another row has the number
    DuplicateAdd,     // some row (the local branch too) has the name or the number
    Gone,             // the branch being edited no longer exists (deleted by another copy)
};

// The trimmed number left-padded with "0" to `width` characters (21 -> 0021).
QString PadBranchNumber(const QString &text, int width);
// The trimmed short name left-padded with "0" to `bytes` GBK bytes; empty
// stays empty (the dialog refuses a branch without a short name).
QString PadShortName(const QString &text, int bytes);
// True when the trimmed short name already holds `bytes` GBK bytes or more,
// so that no further character is taken.
bool ShortNameFull(const QString &text, int bytes);

// The refund-item bits of six boxes in caption order (bit 1, 2, 4, ... 32).
int RefundBitsOf(const bool (&ticked)[6]);

// Validates and writes one branch; nothing is written unless Saved.
NetSaveResult SaveBranch(db::Connection &c, const NetInput &in);

} // namespace masterdata
