#pragma once
// Plain logic of the record viewer: what it shows for one operation-log row
// (kind 0, with the number of the document it names) or one tracking row of
// t_tydcllog (kinds 2, 8, 9, 10).
#include <QString>
#include <QtGlobal>

namespace db { class Connection; }

// What the viewer shows for a record.
struct LogViewContent {
    QString numberLabel;      // RzLabel1
    QString number;           // RzEdit1
    bool goodsNumberShown = false;
    QString goodsNumber;      // RzEdit2
    QString operatorName;     // RzEdit3
    QString time;             // RzEdit4
    QString remark;           // RzEdit5
    QString type;             // RzEdit9
    bool typeShown = false;
    qint64 relatedId = 0;     // the Tag of "相关"
};

// What the viewer shows for a record of that kind and id; nothing filled for
// a row that is not there or another kind.
LogViewContent ReadLogViewContent(db::Connection &conn, int kind, qint64 rowId);
