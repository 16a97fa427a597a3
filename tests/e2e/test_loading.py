"""Loading as an operator does it: three stock waybills in the database, the
picking dialog opened from the navigation, the destination chosen, the two
waybills to 北京 picked, the vehicle taken from the drop-down by its code,
the freight paid now typed in (a minus refused with its message first), the
list confirmed; then the rows of the
loading list, its lines, the waybills' statuses, the history, the log and
the cash book are read from the database."""
from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click,
                     set_text, type_text, key, screenshot, all_texts, text_of, find_all, showing)

import pyatspi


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


def focused_id(app):
    for n in find_all(app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED)):
        if n.description.startswith("id="):
            return n.description[3:]
    return None


def wait_focus(app, name, timeout=10):
    wait_for(lambda: focused_id(app) == name, timeout, "focus in %s (now %s)" % (name, focused_id(app)))


def grid_texts(dlg, name):
    return all_texts(by_id(dlg, name))


def gone(app, name):
    wait_for(lambda: not find_all(app, lambda n: n.description == "id=" + name and showing(n)), 10,
             "%s to close" % name)


STOCK = """
insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,
  hwname,hwbz,hwnum,hwstatus,ifdel,ifjs,getdatetime,optime,opername,overtime,hwclass,getclass) values
  ('0001011201050001','京05-2-001','本地网点','北京','张三','13800000001','李四','13900000002','现付',50,0,100,
   '电脑','纸箱',2,4,0,1,'2024-01-05 09:00:00','2024-01-05 09:00:00','岱禾公司','',0,0),
  ('0001011201050002','京05-3-002','本地网点','北京','王五','13800000003','赵六','13900000004','回付',80,20,0,
   '服装','编织袋',3,4,0,0,'2024-01-05 10:00:00','2024-01-05 10:00:00','岱禾公司','',0,0),
  ('0001011201050003','沪05-1-003','本地网点','上海','孙七','13800000005','周八','13900000006','提付',0,30,0,
   '灯具','木箱',1,4,0,1,'2024-01-05 11:00:00','2024-01-05 11:00:00','岱禾公司','',0,0);
insert into t_carinfo(carno,vin,carhoner,carmobile,status) values('6001','京A12345','张师傅','13800000009',0);
"""


def test_loading():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql(STOCK)
    prog = Program(pdir)
    app = login(prog, "123456")

    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup3"))
    click(by_name(main, "货物装车", role="push button"))
    pick = by_id(app, "Frm_hwzc")
    wait_for(lambda: "0001011201050003" in grid_texts(pick, "DBGridEh1"), 10, "the stock list")

    # Choosing before a destination is refused.
    press(by_id(pick, "RzBitBtn4"))
    answer(app, "请先选择到货网点！", "确定")

    combo = by_id(pick, "RzComboBox2")
    click(combo)
    click(by_name(app, "北京", role="list item"))
    wait_for(lambda: "0001011201050003" not in grid_texts(pick, "DBGridEh1"), 10, "the 北京 waybills only")
    press(by_id(pick, "RzBitBtn4"))
    wait_for(lambda: "0001011201050001" in grid_texts(pick, "DBGridEh2")
             and "0001011201050002" in grid_texts(pick, "DBGridEh2"), 10, "both waybills chosen")
    screenshot("loading-picking")

    press(by_id(pick, "RzBitBtn2"))
    dlg = by_id(app, "Frm_hwzcover")
    wait_for(lambda: text_of(by_id(dlg, "RzButtonEdit2")) == "北京", 10, "the destination handed over")
    wait_for(lambda: text_of(by_id(dlg, "RzNumericEdit3")) == "2" and text_of(by_id(dlg, "RzNumericEdit4")) == "5",
             10, "the totals 2 and 5")
    wait_focus(app, "RzButtonEdit1")
    type_text("6001")
    wait_for(lambda: by_id(dlg, "DBGrid1", timeout=5), 10, "the vehicle drop-down")
    screenshot("loading-vehicle-dropdown")
    key("Return")
    wait_for(lambda: text_of(by_id(dlg, "RzComboBox2")) == "京A12345" or "京A12345" in all_texts(by_id(dlg, "RzComboBox2")),
             10, "the plate taken from the vehicle")
    # A minus in the freight paid now is refused with the field's message;
    # the box keeps its text and the focus.
    paid = by_id(dlg, "RzNumericEdit1")
    click(paid)
    wait_focus(app, "RzNumericEdit1")
    key("ctrl+a", "BackSpace", "minus")
    wait_message(app, "装车方付运费必须在 0 到 99,999,999 之间！")
    screenshot("loading-freight-minus-refused")
    answer(app, "装车方付运费必须在 0 到 99,999,999 之间！", "确定")
    wait_focus(app, "RzNumericEdit1")
    assert "-" not in text_of(paid), text_of(paid)
    set_text(paid, "300")
    set_text(by_id(dlg, "RzEdit2"), "小心轻放")
    screenshot("loading-confirm")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要装车吗？", "是(Y)")
    answer(app, "操作成功！", "确定")
    gone(app, "Frm_hwzcover")
    # Back in the picking dialog: the choice is empty, the loaded waybills left the stock.
    wait_for(lambda: "0001011201050001" not in grid_texts(pick, "DBGridEh2")
             and "0001011201050001" not in grid_texts(pick, "DBGridEh1"), 10, "the picking dialog reloaded")
    screenshot("loading-picking-after")

    rows = pdir.query("select zcwd,dhwd,vin,siji,totelnum,totelhs,zcfff,recff,ifjs,opername,ncontent,"
                      "length(zcdh),substr(zcdh,1,4),substr(zcdh,-3),id from t_zcd")
    assert len(rows) == 1, rows
    r = rows[0]
    assert r[:11] == ("本地网点", "北京", "京A12345", "张师傅", 5, 2, 300.0, 0.0, 1, "岱禾公司", "小心轻放"), r
    assert r[11:14] == (13, "0001", "001"), r
    zcdid = r[14]
    lines = pdir.query("select b.tydh from t_zcdmx a join t_tyd b on b.id=a.tydid where a.zcdid=? order by b.tydh",
                       (zcdid,))
    assert lines == [("0001011201050001",), ("0001011201050002",)], lines
    status = pdir.query("select tydh,hwstatus,overtime<>'' from t_tyd order by tydh")
    assert status == [("0001011201050001", 80, 1), ("0001011201050002", 36, 0), ("0001011201050003", 4, 0)], status
    history = pdir.query("select xgid,xgtype,status from t_hwstatus order by id")
    assert history == [(zcdid, "装车单", "已装车")] * 2, history
    log = pdir.query("select xgid,xgtype,logcontent from t_log where logcontent='货物装车'")
    assert log == [(zcdid, "装车单", "货物装车")], log
    cash = pdir.query("select xgid,xgtype,payje,outgoings,fyname,jkcontent from t_paymentdetail")
    assert cash == [(zcdid, "装车单", 300.0, -1, "货物装车", "运输费300")], cash

    press(by_id(pick, "RzBitBtn1"))
    gone(app, "Frm_hwzc")


if __name__ == "__main__":
    run(test_loading)
