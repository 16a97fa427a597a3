/*
 * Shared lookups over the open database and the ini files: the largest numeric serial in a column,
 * a column's distinct values, the next loading-list number, the ten goods and package names, a
 * mobile number from a phone list, remote branch choices and grid export. The SQL helpers build
 * text around table and column names given by the caller, and the optional bind callback adds the
 * parameters the caller's `where` uses. ExportGrid runs the export under a cancellable progress
 * window.
 */
#include "freight/common/Lookups.h"

#include "freight/common/Dm.h"
#include "freight/common/Messages.h"
#include "platform/db/Db.h"
#include "platform/export/Export.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/ListGrid.h"

#include <QFileInfo>

using namespace text;

namespace common {

std::optional<qint64> MaxNumericSerial(const QString &table, const QString &column, int width,
                                       const QString &where, const std::function<void(db::Query &)> &bind,
                                       const QString &prefix)
{
    // Only the last `width` characters of each value count: with width 4, "AB0012" reads as "0012"
    // and so as 12.
    QString inner = QStringLiteral("select substr(") + column + QStringLiteral(", -:serial_width) as t from ") + table;
    QStringList conditions;
    if (!where.isEmpty())
        conditions << u'(' + where + u')';
    if (!prefix.isEmpty())
        conditions << QStringLiteral("substr(") + column + QStringLiteral(", 1, :serial_prefix_len) = :serial_prefix");
    if (!conditions.isEmpty())
        inner += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    db::Query q(frm_dm->ADOC, QStringLiteral("select max(cast(t as integer)) as a from (") + inner
                                  + QStringLiteral(") where t <> '' and t not glob '*[^0-9]*'"));
    q.bind(QStringLiteral("serial_width"), width);
    if (!prefix.isEmpty()) {
        q.bind(QStringLiteral("serial_prefix_len"), int(prefix.size()));
        q.bind(QStringLiteral("serial_prefix"), prefix);
    }
    if (bind)
        bind(q);
    q.open();
    if (q.eof() || q.isNull(QStringLiteral("a")))
        return std::nullopt;
    return q.toInt64(QStringLiteral("a"));
}

QStringList DistinctColumnValues(db::Connection &c, const QString &table, const QString &column,
                                 const QString &where, const std::function<void(db::Query &)> &bind)
{
    // A blank `where` adds nothing; otherwise it is appended in parentheses to both queries below,
    // which is why bind is called on each.
    const QString cond = TrimBlank(where).isEmpty() ? QString() : QStringLiteral(" and (") + where + u')';
    QStringList values;
    // group by puts the NULL group first.
    db::Query nulls(c, QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") + column
                           + QStringLiteral(" is null") + cond + QStringLiteral(" limit 1"));
    if (bind)
        bind(nulls);
    nulls.open();
    // The NULL value, if any row holds it, is listed first as an empty string, the place group by
    // would give it.
    if (!nulls.isEmpty())
        values << QString();
    // The next greater value, one index seek at a time. min() and ">" compare
    // with the column's collation, as group by does.
    db::Query q(c, QStringLiteral("with recursive v(x) as (select min(") + column + QStringLiteral(") from ") + table
                       + QStringLiteral(" where 1=1") + cond + QStringLiteral(" union all select (select min(") + column
                       + QStringLiteral(") from ") + table + QStringLiteral(" where ") + column
                       + QStringLiteral(" > v.x") + cond + QStringLiteral(") from v where v.x is not null) "
                                                                      "select x from v where x is not null"));
    if (bind)
        bind(q);
    q.open();
    // The recursion stops once no greater value remains, because the inner min() is then NULL and
    // the next step requires v.x not null.
    for (q.first(); !q.eof(); q.next())
        values << q.str(QStringLiteral("x"));
    return values;
}

QString NextLoadingListSerial(int width)
{
    return NextLoadingListSerial(width, QDateTime::currentDateTime());
}

QString NextLoadingListSerial(int width, const QDateTime &now)
{
    const QDate today = now.date();
    const std::optional<qint64> max = MaxNumericSerial(
        QStringLiteral("t_zcd"), QStringLiteral("zcdh"), width, QStringLiteral("optime >= :from and optime <= :to"),
        [&](db::Query &q) {
            // The range runs from the start of the first day of this month to the end of today, so
            // numbering restarts each month.
            q.bind(QStringLiteral("from"), dates::dayStart(dates::monthStart(today)));
            q.bind(QStringLiteral("to"), dates::dayEnd(today));
        });
    // With no number yet this month the list starts at 1: width 4 gives "0001", and a largest of
    // 37 gives "0038"; a number longer than width is not cut.
    const qint64 next = max ? *max + 1 : 1;
    return QString::number(next).rightJustified(width, u'0');
}

static std::vector<Thwname> readNames(const QString &section)
{
    const IniFile ini(AppDir + QStringLiteral("dezu.ini"));
    std::vector<Thwname> names;
    // Slot i is read from key i of the section, so the result always has ten entries in slot
    // order.
    for (int i = 0; i < 10; ++i)
        names.push_back(Thwname{i, ini.readString(section, QString::number(i))});
    return names;
}

std::vector<Thwname> ReadGoodsNames()
{
    return readNames(QStringLiteral("hwname"));
}

std::vector<Thwname> ReadPackageNames()
{
    return readNames(QStringLiteral("bzname"));
}

static bool isMobileNumber(const QString &s)
{
    return gbk::length(s) == 11 && s.startsWith(u'1');
}

QString PickMobileNumber(const QString &phones)
{
    QString rest = phones;
    QString found;
    for (;;) {
        // Walks the segments before each ';': the loop stops at the first mobile number, leaving
        // `rest` as everything after it, or runs out leaving `rest` as the last segment and
        // `found` empty.
        const qsizetype sep = rest.indexOf(u';');
        if (sep < 0) {
            found.clear();
            break;
        }
        found = rest.left(sep);
        rest = rest.mid(sep + 1);
        if (isMobileNumber(found))
            break;
        found.clear();
    }
    // If that remainder is itself one mobile number it wins: "0571;13800000000" ends the loop with
    // nothing found and returns 13800000000 here.
    if (isMobileNumber(rest))
        found = rest;
    // With no mobile number the first segment is returned, or an empty string when there is no ';'
    // at all: "0571;0572" gives "0571".
    if (found.isEmpty()) {
        const qsizetype sep = phones.indexOf(u';');
        return sep < 0 ? QString() : phones.left(sep);
    }
    return found;
}

QString ReplaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    // QString::replace with an empty pattern would insert the replacement between characters; here
    // the text comes back unchanged.
    if (pattern.isEmpty())
        return text;
    QString r = text;
    r.replace(pattern, replacement);
    return r;
}

int CountRemoteBranches()
{
    db::Query q(frm_dm->ADOC, QStringLiteral("select count(*) as n from t_netinfo where localnet <> 1"));
    q.open();
    return q.toInt(QStringLiteral("n"));
}

std::vector<BranchChoice> RemoteBranchChoices(db::Connection &c, const QString &text)
{
    const QString t = TrimBlank(text);
    QString sql = QStringLiteral("select id,netno,netname from t_netinfo where localnet=0");
    // Matches the trimmed text anywhere in number, name or mnemonic code; rows whose name or
    // number equals it exactly sort first, the rest by id.
    if (!t.isEmpty())
        sql += QStringLiteral(" and (netno like :p or netname like :p or Mnemoniccode like :p)"
                              " order by (netname=:t or netno=:t) desc,id");
    else
        sql += QStringLiteral(" order by id");
    db::Query q(c, sql);
    if (!t.isEmpty())
        q.bind(QStringLiteral("p"), u'%' + t + u'%').bind(QStringLiteral("t"), t);
    q.open();
    std::vector<BranchChoice> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.toInt64(QStringLiteral("id")), q.str(QStringLiteral("netno")), q.str(QStringLiteral("netname"))});
    return out;
}

void ExportGrid(ui::ListGrid *grid, const QString &defaultName)
{
    if (!grid || !grid->isOpen()) {
        ErrorBox(QStringLiteral("当前数据表没有打开，导出错误！"));
        return;
    }
    if (grid->rowCount() == 0) {
        ErrorBox(QStringLiteral("当前数据表中没有记录，导出错误！"));
        return;
    }
    const std::optional<exporter::Choice> choice = exporter::askExportFile(grid->window(), defaultName);
    if (!choice)
        return;
    const exporter::FileTypeInfo &type = exporter::fileTypeInfo(choice->type);
    // The extension is added before the exists check, so the overwrite question is about the file
    // actually written.
    const QString fileName = exporter::withExtension(choice->fileName, type.extension);
    if (QFileInfo::exists(fileName)
        && ConfirmBox(QStringLiteral("下列文件已经存在,是否覆盖?\n") + fileName) != ui::IdYes)
        return;
    // A long list shows how far the export has got after a second, with
    // 取消; a cancelled export leaves nothing behind and an existing file as
    // it was.
    ui::BusyWork busy(QStringLiteral("正在导出，请稍候……"), grid->window());
    busy.setObjectName(QStringLiteral("ExportProgress"));
    busy.setTitle(QStringLiteral("导出"));
    busy.setCancellable(true);
    const qint64 total = grid->rowCount();
    busy.setTotal(total, QStringLiteral("已导出 %1 / %2 行"));
    // The window is kept painted between rows only: events handled inside a
    // statement could let the list behind it read the same connection.
    try {
        // The table is named after the file's base name, and the callback hands each written row
        // count to the progress window and returns its answer.
        exporter::writeTable(fileName, choice->type, exporter::gridTable(*grid, QFileInfo(fileName).completeBaseName()),
                             [&busy](qint64 written) { return busy.step(written); });
    } catch (const std::exception &) {
        // Stopped by 取消 (exporter::Cancelled); anything else is a failure
        // and goes on to the error box.
        if (!busy.cancelled())
            throw;
        busy.finish();
        InfoBox(QStringLiteral("导出已取消。"));
        return;
    }
}

} // namespace common
