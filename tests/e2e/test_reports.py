"""The business reports as the office reads them: cash-book rows put into the
database (today, another day of this month, another month of this year, a
correction row that never counts), then "营业日报", "营业月报" and "营业年报"
opened from "报表统计", their figures read from the grids, a filter and a
chart style changed, and each report shown on the screen."""
import datetime

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, press, click, key, screenshot, choose,
                     login, open_entry, gone, grid_cells, wait_cells)


def test_reports():
    now = datetime.datetime.now()
    today = now.strftime("%Y-%m-%d")
    # Another day of this month and another month of this year.
    other_day = now.replace(day=2 if now.day == 1 else 1).strftime("%Y-%m-%d")
    other_month = now.replace(month=2 if now.month == 1 else 1, day=15).strftime("%Y-%m-%d")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    book = [
        # (optime, fyname, payje, outgoings, paymentid)
        (today + " 08:00:00", "收取货物", 120.5, 1, 0),
        (today + " 09:00:00", "货物装车", 20, -1, 0),
        (today + " 10:00:00", "收取货物", -30, 1, 0),          # a correction: never counts
        (other_day + " 23:59:59", "运费结算", 7.25, 1, 0),
        (other_month + " 12:00:00", "装车单结算", 300, -1, 0),
    ]
    for optime, fyname, payje, outgoings, paymentid in book:
        pdir.sql("insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,"
                 "opername) values(?,1,'托运单',?,1,?,'',?,?,'岱禾公司')", (paymentid, outgoings, optime, payje, fyname))
    prog = Program(pdir)
    app = login(prog, "123456")

    # ---- 营业日报: today's items, signed; the pie, then the vertical bars.
    open_entry(app, "RzGroup7", "营业日报")
    day = by_id(app, "Frm_rptday")
    wait_cells(day, ["收取货物", "120.50", "货物装车", "-20.00"], absent=["运费结算", "装车单结算"])
    screenshot("reports-daily-pie")
    choose(app, by_id(day, "RzComboBox1"), "竖向柱状图")
    screenshot("reports-daily-bars")
    # Handed-in rows only: none of today's rows is on a payment slip yet.
    click(by_id(day, "RzCheckBox1"))
    wait_for(lambda: not grid_cells(day), 10, "an empty list of handed-in rows")
    click(by_id(day, "RzCheckBox1"))
    wait_cells(day, ["120.50", "-20.00"])
    press(by_id(day, "RzBitBtn1"))
    gone(app, "Frm_rptday")

    # ---- 营业月报: one row per day with rows, the sum column signed.
    open_entry(app, "RzGroup7", "营业月报")
    month = by_id(app, "Frm_rptmonth")
    wait_cells(month, [str(now.day), "100.50", str(int(other_day[-2:])), "7.25"], absent=["-300.00"])
    screenshot("reports-monthly-pie")
    # Only the item "收取货物": the other day drops out.
    click(by_name(month, "收取货物", role="check box"))
    wait_cells(month, ["120.50"], absent=["7.25", "100.50"])
    click(by_name(month, "收取货物", role="check box"))
    choose(app, by_id(month, "RzComboBox1"), "柱状图")
    wait_cells(month, ["100.50", "7.25"])
    screenshot("reports-monthly-bars")
    key("Escape")
    gone(app, "Frm_rptmonth")

    # ---- 营业年报: one row per month of the year.
    open_entry(app, "RzGroup7", "营业年报")
    year = by_id(app, "Frm_rptyear")
    wait_cells(year, [str(now.month), "107.75", str(int(other_month[5:7])), "-300.00"])
    choose(app, by_id(year, "RzComboBox1"), "曲线图")
    screenshot("reports-yearly-line")
    press(by_id(year, "RzBitBtn1"))
    gone(app, "Frm_rptyear")


if __name__ == "__main__":
    run(test_reports)
