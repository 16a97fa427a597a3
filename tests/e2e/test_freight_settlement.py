"""Freight settlement as an operator does it: later-paid waybills of this
branch are on the database; "运费结算" lists them, the customer box narrows
them to one customer, the waybills are moved to the chosen list and settled
in the posting dialog; the rows of the settlement are read back and the
customer settlement slip, printed at once after the posting, is read from
its PDF."""
import os
import subprocess

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click,
                     set_text, key, screenshot, all_texts, text_of, find_all, showing)


def login(prog, password):
    app = prog.app()
    set_text(by_id(app, "RE_userpass"), password)
    press(by_id(app, "RBB_ok"))
    by_id(app, "Frm_main")
    return app


def gone(app, name):
    wait_for(lambda: not find_all(app, lambda n: n.description == "id=" + name and showing(n)), 10,
             "%s to close" % name)


def grid_texts(dlg, grid):
    return all_texts(by_id(dlg, grid))


def answer(app, text, button):
    box = wait_message(app, text)
    press(by_name(box, button, role="push button"))
    wait_for(lambda: not showing(box), 10, "the box %r to close" % text)


WAYBILL = ("insert into t_tyd(tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,"
           "dshk,smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,"
           "getdatetime,operid,optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf) values"
           "(?,?,?,?,?,?,'13800000001','李四海','13900002222',?,?,?,0,0,?,2,?,?,0,0,?,'五金','纸箱',2,'',?,"
           "?,1,?,?,'',?,?,'王五',0,'0','','',0)")


def test_freight_settlement():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    # The customer settlement slip is printed at once after a posting.
    pdir.sql("update t_setting set bitpra2=256")
    pdir.sql("insert into t_vip(id,vipno,vipname,vipmobile,pinyin) values(5,'101','张三丰','13800000001','ZSF'),"
             "(6,'102','李四','13700000002','LS')")
    pdir.sql("insert into t_zcd(zcdh,zcwd,dhwd,optime) values('ZC1','本地网点','北京','2024-03-01 18:00:00'),"
             "('ZC2','本地网点','上海','2024-03-01 18:00:00')")
    rows = [
        # tydh, huono, sendnet, recnet, vipno, vipname, fyffs, sendyf, recyf, bzf, ifsend, sendfy, hwstatus,
        # hwclass, time, ifdel, zzfy, ifjs
        ("BD0301001", "京-1", "本地网点", "北京", "101", "张三丰", "回付", 100, 0, 5, 0, 0, 36, 0x10,
         "2024-03-01 09:00:00", 0, 3, 0),
        ("BD0301002", "沪-2", "本地网点", "上海", "101", "张三丰", "挂账", 40, 10, 0, 1, 8, 6, 0x40,
         "2024-03-01 10:00:00", 0, 0, 0),
        ("BD0301003", "京-3", "本地网点", "北京", "102", "李四", "回付", 60, 0, 0, 0, 0, 36, 0,
         "2024-03-01 11:00:00", 0, 0, 0),
        # Never offered: not loaded yet, settled, deleted.
        ("BD0301004", "京-4", "本地网点", "北京", "101", "张三丰", "回付", 70, 0, 0, 0, 0, 4, 0,
         "2024-03-01 12:00:00", 0, 0, 0),
        ("BD0301005", "京-5", "本地网点", "北京", "101", "张三丰", "回付", 80, 0, 0, 0, 0, 80, 0,
         "2024-03-01 12:30:00", 0, 0, 1),
        ("BD0301006", "京-6", "本地网点", "北京", "101", "张三丰", "挂账", 90, 0, 0, 0, 0, 36, 0,
         "2024-03-01 13:00:00", 1, 0, 0),
    ]
    for r in rows:
        (tydh, huono, sendnet, recnet, vipno, vipname, fyffs, sendyf, recyf, bzf, ifsend, sendfy, hwstatus,
         hwclass, t, ifdel, zzfy, ifjs) = r
        pdir.sql(WAYBILL, (tydh, huono, sendnet, recnet, vipno, vipname, fyffs, sendyf, recyf, bzf, ifsend, sendfy,
                           hwstatus, hwclass, t, t, ifdel, zzfy, ifjs))
    ids = dict(pdir.query("select tydh, id from t_tyd"))

    printed_to = pdir.path("printed")
    os.makedirs(printed_to)
    slip = os.path.join(printed_to, "print-1.pdf")
    prog = Program(pdir, extra_env={"FREIGHT_PRINT_TO_FILE": printed_to})
    app = login(prog, "123456")

    # ---- the list: every later-paid waybill of this branch that is loaded and open.
    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup4"))
    click(by_name(main, "运费结算", role="push button"))
    lst = by_id(app, "Frm_vipjs")
    wait_for(lambda: "BD0301003" in grid_texts(lst, "DBGridEh1"), 10, "the candidates")
    cands = grid_texts(lst, "DBGridEh1")
    for t in ("BD0301001", "BD0301002", "BD0301003"):
        assert t in cands, cands
    for t in ("BD0301004", "BD0301005", "BD0301006"):
        assert t not in cands, cands
    assert "105.00" in cands and "58.00" in cands, cands   # what each sender still owes
    screenshot("freight-settlement-list")

    # ---- one customer: typed into the customer box and chosen with Enter.
    box = by_id(lst, "RzButtonEdit1")
    set_text(box, "张三")
    wait_for(lambda: "13800000001" in grid_texts(lst, "DBGridEh2"), 10, "the member drop-down")
    screenshot("freight-settlement-customer")
    key("Return")
    wait_for(lambda: "BD0301003" not in grid_texts(lst, "DBGridEh1"), 10, "the customer's waybills only")
    assert text_of(box) == "张三丰", text_of(box)
    cands = grid_texts(lst, "DBGridEh1")
    assert "BD0301001" in cands and "BD0301002" in cands, cands

    press(by_id(lst, "RzBitBtn4"))   # 全选
    wait_for(lambda: "BD0301002" in grid_texts(lst, "DBGridEh3"), 10, "the chosen waybills")
    assert "BD0301001" not in grid_texts(lst, "DBGridEh1")
    screenshot("freight-settlement-chosen")

    # ---- the posting dialog: count and amount, then "结算".
    press(by_id(lst, "RzBitBtn2"))
    dlg = by_id(app, "Frm_vipjsover")
    wait_for(lambda: text_of(by_id(dlg, "RzNumericEdit2")) == "163.00", 10, "the amount receivable 163.00")
    assert text_of(by_id(dlg, "RzNumericEdit1")) == "2"
    screenshot("freight-settlement-posting")
    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要结算吗？", "是(Y)")
    answer(app, "操作成功！", "确定")
    gone(app, "Frm_vipjsover")
    # Back in the list: the choice is empty, the settled waybills are gone.
    wait_for(lambda: "BD0301001" not in grid_texts(lst, "DBGridEh3"), 10, "an empty choice")
    assert "BD0301001" not in grid_texts(lst, "DBGridEh1")
    screenshot("freight-settlement-after")

    # ---- the rows of the settlement.
    head = pdir.query("select id, opername, jsdno, jsdnum, custype, cusid, jsje, jsdtype, jsoutgo from t_calculate")
    assert len(head) == 1 and head[0][1:] == ("岱禾公司", "", 2, 1, 5, 163.0, 1, 1), head
    jsid = head[0][0]
    assert pdir.query("select jsdid, jscusid from t_calculatemx order by jscusid") == \
        [(jsid, ids["BD0301001"]), (jsid, ids["BD0301002"])]
    cash = pdir.query("select xgid, xgtype, payje, outgoings, fyname, jkcontent, paymentid from t_paymentdetail "
                      "order by xgid")
    assert cash == [(ids["BD0301001"], "托运单", 105.0, 1, "运费结算", "托运费100.00+保值费5.00", 0),
                    (ids["BD0301002"], "托运单", 58.0, 1, "运费结算", "托运费50.00+送货费8.00", 0)], cash
    states = pdir.query("select tydh, ifjs, hwstatus, overtime from t_tyd where tydh in ('BD0301001','BD0301002',"
                        "'BD0301003') order by tydh")
    assert [s[:3] for s in states] == [("BD0301001", 1, 80), ("BD0301002", 1, 80), ("BD0301003", 0, 36)], states
    assert states[0][3] and states[0][3].endswith("秒") and states[0][3] == states[1][3], states
    assert pdir.query("select tydid, xgid, xgtype, status from t_hwstatus order by tydid") == \
        [(ids["BD0301001"], jsid, "结算单", "运费结算"), (ids["BD0301002"], jsid, "结算单", "运费结算")]
    assert pdir.query("select xgid, xgtype, logcontent from t_log where logcontent='运费结算'") == \
        [(jsid, "结算单", "运费结算")]

    # ---- the customer settlement slip, printed after the posting.
    wait_for(lambda: os.path.exists(slip) and os.path.getsize(slip) > 0, 20, "the printed slip")
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", slip, "-"], capture_output=True, text=True).stdout
    flat = "".join(text.split())
    assert "客户结算单" in flat and "BD0301001" in flat and "BD0301002" in flat, text
    assert "163.00" in flat, text
    subprocess.run(["pdftoppm", "-r", "60", "-png", "-singlefile", slip,
                    os.path.join(os.environ.get("E2E_OUT", pdir.dir), "freight-settlement-slip")], check=False)

    press(by_id(lst, "RzBitBtn1"))
    gone(app, "Frm_vipjs")
    prog.kill()


if __name__ == "__main__":
    run(test_freight_settlement)
