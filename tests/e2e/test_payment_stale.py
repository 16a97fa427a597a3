"""The hand-in takes only the rows the operator saw: with the operator's list
open, another program books a refund into the cash book; "交款" is refused
with the message that the list has changed and nothing is written. Opened
again, the list shows the new row and the hand-in goes through."""
import datetime

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, set_text, key,
                     screenshot, all_texts, find_all, showing)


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


def open_list(app):
    main = by_id(app, "Frm_main")
    if not find_all(main, lambda n: n.name == "交款清单" and n.getRoleName() == "push button" and showing(n)):
        press(by_id(app, "RzGroup4"))
    click(by_name(main, "交款清单", role="push button"))
    return by_id(app, "Frm_jkqd")


def test_payment_stale():
    earlier = (datetime.datetime.now() - datetime.timedelta(minutes=30)).strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("""
        insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values
          (0,11,'托运单',1,1,'%(t)s','现付运费',100,'收取货物','岱禾公司'),
          (0,12,'托运单',1,1,'%(t)s','现付运费',50,'收取货物','岱禾公司');
    """ % {"t": earlier})
    prog = Program(pdir)
    app = login(prog, "123456")

    dlg = open_list(app)
    wait_for(lambda: "100.00" in all_texts(by_id(dlg, "DBGridEh1")), 10, "the open rows")
    # Another program books a refund of 30.00 while the list is open.
    pdir.sql("insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,"
             "opername) values(0,13,'托运单',-1,1,?,'退款',30,'退款','岱禾公司')", (earlier,))
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要交款吗？", "是(Y)")
    box = wait_message(app, "交款清单已经变动")
    screenshot("payment-stale-hand-in")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    assert pdir.query("select count(*) from t_Payment") == [(0,)]
    assert pdir.query("select count(*) from t_paymentdetail where paymentid=0") == [(3,)]
    assert pdir.query("select count(*) from t_log") == [(0,)]
    # The list still shows what it showed; closed and opened again it shows the refund.
    assert "-30.00" not in all_texts(by_id(dlg, "DBGridEh1"))
    press(by_id(dlg, "RzBitBtn1"))
    gone(app, "Frm_jkqd")
    dlg = open_list(app)
    wait_for(lambda: "-30.00" in all_texts(by_id(dlg, "DBGridEh1")), 10, "the refund in the list")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要交款吗？", "是(Y)")
    answer(app, "操作成功！", "确定")
    gone(app, "Frm_jkqd")
    assert pdir.query("select totel from t_Payment") == [(120,)]
    assert pdir.query("select count(*) from t_paymentdetail where paymentid=0") == [(0,)]
    prog.kill()


if __name__ == "__main__":
    run(test_payment_stale)
