/*
 * Builds the log list's grid query from the filter values, passing each typed value as a bound
 * parameter and not as SQL text.
 */
#include "freight/shell/LogOps.h"

#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

using namespace text;


namespace shell {

ui::GridQuery LogListQuery(const QString &operatorText, const QDate &from, const QDate &to, int typeIndex,
                           const QString &typeText)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_log");
    QString where = QStringLiteral("(1=1)");
    const QString op = TrimBlank(operatorText);
    if (!op.isEmpty()) {
        where += QStringLiteral(" and (opername like :op or operid in (select id from t_user where usercode like :op))");
        // A % on both sides matches the text anywhere, and the one :op parameter serves both the
        // name and the user code.
        q.params.bind(QStringLiteral("op"), QStringLiteral("%") + op + u'%');
    }
    where += QStringLiteral(" and optime>=:t1 and optime<=:t2");
    q.params.bind(QStringLiteral("t1"), dates::dayStart(from));
    // The upper bound is the start of the day after `to`, so the whole last day counts. Because
    // the test is <=, a row stamped exactly at that midnight is included too.
    q.params.bind(QStringLiteral("t2"), dates::nextDayStart(to));
    if (typeIndex > 0) {
        where += QStringLiteral(" and ifnull(xgtype,'')=:type");
        q.params.bind(QStringLiteral("type"), TrimBlank(typeText));
    }
    q.where = where;
    q.orderBy = QStringLiteral("optime desc");
    q.key = QStringLiteral("id");
    return q;
}

} // namespace shell
