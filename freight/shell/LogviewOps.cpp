/*
 * Reads what the record viewer shows. For kind 0 it reads a t_log row and, for the five document
 * types it lists, looks up that document's number by xgtype. Kinds 2, 8, 9 and 10 read a
 * t_tydcllog row joined to its waybill. For any other kind, or when the row is missing, the result
 * keeps its defaults: only the 托运单号 label is set.
 */
#include "freight/shell/LogviewOps.h"

#include "freight/common/Codes.h"
#include "platform/db/Db.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace {

QString chineseTime(const db::Query &q, const QString &field)
{
    const QDateTime t = q.dateTime(field);
    // An invalid or null time gives empty text rather than a formatted date.
    return t.isValid() ? dates::toChinese(t) : QString();
}

} // namespace

LogViewContent ReadLogViewContent(db::Connection &conn, int kind, qint64 rowId)
{
    LogViewContent c;
    c.numberLabel = QStringLiteral("托运单号");
    if (kind == 0) {
        db::Query q(conn, QStringLiteral("select * from t_log where id=:id"));
        q.bind(QStringLiteral("id"), rowId);
        q.open();
        if (q.eof())
            return c;
        c.operatorName = q.str(QStringLiteral("opername"));
        c.time = chineseTime(q, QStringLiteral("optime"));
        c.remark = q.str(QStringLiteral("logcontent"));
        c.type = q.str(QStringLiteral("xgtype"));
        c.typeShown = true;
        c.relatedId = q.toInt64(QStringLiteral("xgid"));
        const QString type = TrimBlank(c.type);
        struct Doc { QString type; QString sql; QString label; QString field; bool goods; };
        // Both refund types read the same t_fdsk table and number field; only the waybill shows a
        // goods number.
        const Doc docs[] = {
            {DocumentType::Waybill, QStringLiteral("select * from t_tyd where id=:id"), QStringLiteral("托运单号"), QStringLiteral("tydh"), true},
            {DocumentType::LoadingList, QStringLiteral("select * from t_zcd where id=:id"), QStringLiteral("装车单号"), QStringLiteral("zcdh"), false},
            {DocumentType::PaymentSlip, QStringLiteral("select * from t_Payment where id=:id"), QStringLiteral("交款单号"), QStringLiteral("paymentno"), false},
            {DocumentType::RefundCod, QStringLiteral("select * from t_fdsk where id=:id"), QStringLiteral("返款单号"), QStringLiteral("fkdh"), false},
            {DocumentType::RefundConfirmation, QStringLiteral("select * from t_fdsk where id=:id"), QStringLiteral("返款单号"), QStringLiteral("fkdh"), false},
        };
        for (const Doc &d : docs) {
            // The stored type is trimmed before it is compared.
            if (type != d.type)
                continue;
            db::Query dq(conn, d.sql);
            dq.bind(QStringLiteral("id"), c.relatedId);
            dq.open();
            // Exactly one row must match. Zero or several rows keep the label but put an error
            // text in place of the number and hide the goods number.
            if (dq.recordCount() == 1) {
                c.numberLabel = d.label;
                c.number = dq.str(d.field);
                c.goodsNumberShown = d.goods;
                if (d.goods)
                    c.goodsNumber = dq.str(QStringLiteral("huono"));
            } else {
                c.numberLabel = d.label;
                c.goodsNumberShown = false;
                c.number = QStringLiteral("查找出错！");
            }
            // Only the first matching type is used; a type outside the table leaves the number
            // empty.
            break;
        }
        return c;
    }
    // For these kinds rowId is a t_tydcllog id, not a t_log id.
    if (kind == 2 || kind == 8 || kind == 9 || kind == 10) {
        db::Query q(conn, QStringLiteral(
            "select a.tydh, a.huono, b.optime, b.opername, b.gscontent as content, b.tydid, a.id, b.class "
            "from t_tyd a, t_tydcllog b where b.tydid=a.id and b.id=:id"));
        q.bind(QStringLiteral("id"), rowId);
        q.open();
        if (q.eof())
            return c;
        // The related id is the waybill's id, which the viewer passes to ShowGoodsStatus.
        c.relatedId = q.toInt64(QStringLiteral("tydid"));
        c.operatorName = q.str(QStringLiteral("opername"));
        c.time = chineseTime(q, QStringLiteral("optime"));
        c.remark = q.str(QStringLiteral("content"));
        // The type shown comes from the tracking row's class number.
        c.type = TrackingLogClassName(q.toInt(QStringLiteral("class")));
        c.typeShown = true;
        c.goodsNumberShown = true;
        c.number = q.str(QStringLiteral("tydh"));
        c.goodsNumber = q.str(QStringLiteral("huono"));
    }
    return c;
}
