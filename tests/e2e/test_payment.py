"""The cash book handed in and confirmed as a branch office does it: open
cash-book rows put into the database, the operator's list opened from
"交款清单" and handed in, the slip marked and confirmed in "交款确认", then
found in "交款查询" and opened; the slip, its rows and the log are read from
the database after each step."""
import datetime

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, xdo,
                     set_text, key, screenshot, all_texts, text_of, find_all, showing, extents)


def login(prog, password):
    app = prog.app()
    set_text(by_id(app, "RE_userpass"), password)
    key("Return", "Return")
    by_id(app, "Frm_main")
    return app


def answer(app, text, button):
    box = wait_message(app, text)
    press(by_name(box, button, timeout=5))
    wait_for(lambda: not showing(box), what="the box %r to close" % text)


def gone(app, name):
    wait_for(lambda: not find_all(app, lambda n: n.description == "id=" + name and showing(n)), 10,
             "%s to close" % name)


def open_entry(app, group, caption):
    """Clicks a navigation entry, opening its group first when it is closed
    (a click on an open group's header closes it)."""
    main = by_id(app, "Frm_main")
    if not find_all(main, lambda n: n.name == caption and n.getRoleName() == "push button" and showing(n)):
        press(by_id(app, group))
    click(by_name(main, caption, role="push button"))


def grid_texts(dlg, name="DBGridEh1"):
    return all_texts(by_id(dlg, name))


def grid_cell(dlg, text, name="DBGridEh1"):
    grid = by_id(dlg, name)
    return wait_for(lambda: next(iter(find_all(grid, lambda n: n.name == text and n.getRoleName() == "table cell"
                                                 and showing(n))), None), 10, "the cell %r" % text)


def test_payment():
    now = datetime.datetime.now()
    earlier = (now - datetime.timedelta(minutes=30)).strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    # The cash book as the waybill screens leave it: three open rows of the
    # operator who logs in (id 1), one of another operator, one already on a slip.
    pdir.sql("""
        insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values
          (0,11,'托运单',1,1,'%(t)s','现付运费',12.5,'收取货物','岱禾公司'),
          (0,12,'托运单',1,1,'%(t)s','现付运费',13.5,'收取货物','岱禾公司'),
          (0,3,'装车单',-1,1,'%(t)s','付司机',3.5,'货物装车','岱禾公司'),
          (0,13,'托运单',1,2,'%(t)s','别人收的',100,'收取货物','李四'),
          (77,14,'托运单',1,1,'2020-01-01 08:00:00','早已交过',50,'收取货物','岱禾公司');
    """ % {"t": earlier})
    prog = Program(pdir)
    app = login(prog, "123456")

    # ---- 交款清单: the operator's open rows, handed in.
    open_entry(app, "RzGroup4", "交款清单")
    dlg = by_id(app, "Frm_jkqd")
    wait_for(lambda: "付司机" in grid_texts(dlg), 10, "the open rows")
    texts = grid_texts(dlg)
    assert "别人收的" not in texts and "早已交过" not in texts, texts
    # (The footer with its sum 22.50 is drawn, not published: see the screenshot.)
    for t in ("12.50", "13.50", "-3.50", "收入", "支出"):
        assert t in texts, (t, texts)
    screenshot("payment-list-hand-in")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要交款吗？", "是(Y)")
    answer(app, "操作成功！", "确定")
    gone(app, "Frm_jkqd")

    slips = pdir.query("select id,operid,opername,status,totel,examineid,payeeid,paymentno,payeetime from t_Payment")
    assert len(slips) == 1, slips
    sid, operid, opername, status, totel, examineid, payeeid, paymentno, payeetime = slips[0]
    assert (operid, opername, status, totel, examineid, payeeid) == (1, "岱禾公司", 2, 22.5, "", ""), slips
    assert paymentno.startswith("00011001") and paymentno.endswith("01") and len(paymentno) == 16, paymentno
    assert payeetime.startswith(now.strftime("%Y年%m月%d日")), payeetime
    rows = pdir.query("select jkcontent,paymentid from t_paymentdetail order by id")
    assert rows == [("现付运费", sid), ("现付运费", sid), ("付司机", sid), ("别人收的", 0), ("早已交过", 77)], rows
    assert pdir.query("select xgid,xgtype,logcontent from t_log") == [(sid, "交款单", "操作员交款")]

    # ---- 交款确认: the slip marked by a click in 选择, its rows beside it, confirmed.
    open_entry(app, "RzGroup4", "交款确认")
    dlg = by_id(app, "Frm_jkqr")
    # The current (first) slip's rows are shown from the opening on, before any click.
    wait_for(lambda: "货物装车" in grid_texts(dlg, "DBGridEh2"), 10, "the slip's rows at opening")
    screenshot("payment-confirmation-opened")
    cell = grid_cell(dlg, paymentno)
    click(cell)
    wait_for(lambda: "货物装车" in grid_texts(dlg, "DBGridEh2"), 10, "the slip's rows")
    x, y, w, h = extents(cell)
    xdo("mousemove", "--sync", str(x - 20), str(y + h // 2))
    xdo("click", "1")
    wait_for(lambda: pdir.query("select ifsel from t_Payment") == [("1",)], 10, "the mark")
    screenshot("payment-confirmation")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要对交款单进行确认吗？", "是(Y)")
    answer(app, "操作成功！", "确定")
    wait_for(lambda: paymentno not in grid_texts(dlg), 10, "the confirmed slip to leave the list")
    got = pdir.query("select status,examineid,payeeid,examinetime,payeetime from t_Payment")
    assert got[0][:3] == (3, "岱禾公司", "岱禾公司"), got
    assert got[0][3].startswith(datetime.datetime.now().strftime("%Y年%m月%d日")) and got[0][4] == payeetime, got
    assert pdir.query("select xgid,logcontent from t_log order by id") == [(sid, "操作员交款"), (sid, "交款单确认")]
    press(by_id(dlg, "RzBitBtn1"))
    gone(app, "Frm_jkqr")

    # ---- 交款查询: every status of the month; the slip opens with its header.
    open_entry(app, "RzGroup6", "交款查询")
    dlg = by_id(app, "Frm_jkcx")
    wait_for(lambda: paymentno in grid_texts(dlg), 10, "the slip in the query")
    assert "已交款" in grid_texts(dlg)
    assert "22.50" in grid_texts(dlg)   # the slip's total
    # 待审核 only: the confirmed slip is not listed.
    click(by_id(dlg, "RzCheckBox2"))
    wait_for(lambda: paymentno not in grid_texts(dlg), 10, "the 待审核 filter")
    click(by_id(dlg, "RzCheckBox2"))
    wait_for(lambda: paymentno in grid_texts(dlg), 10, "every status again")
    screenshot("payment-query")
    click(grid_cell(dlg, paymentno), double=True)
    view = by_id(app, "Frm_jkqd")
    wait_for(lambda: text_of(by_id(view, "RzEdit1")) == paymentno, 10, "the slip's number in its view")
    assert text_of(by_id(view, "RzEdit6")) == "已交款"
    assert text_of(by_id(view, "RzEdit5")) == "岱禾公司"
    texts = grid_texts(view)
    assert "付司机" in texts and "别人收的" not in texts and "-3.50" in texts, texts
    assert not find_all(view, lambda n: n.description == "id=RzBitBtn2" and showing(n)), "交款 in the slip view"
    screenshot("payment-slip-view")
    key("Escape")
    gone(app, "Frm_jkqd")
    key("Escape")
    gone(app, "Frm_jkcx")
    prog.kill()


if __name__ == "__main__":
    run(test_payment)
