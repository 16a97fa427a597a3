"""Waybill intake as an operator does it: three waybills entered through the
form (Chinese names typed, the destination picked from the drop-down, a
member by number, quick codes by digit, different payment methods), found in
the stock list, one edited, one deleted, one previewed and exported to PDF."""
import os
import subprocess
import time

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, focus,
                     set_text, type_text, type_into, key, screenshot, all_texts, text_of, windows, find_all, showing)

QUICK_CODES = ("[hwname]\n0=电脑\n1=服装\n2=灯具\n3=\n4=五金\n5=\n6=\n7=家具\n8=\n9=\n"
               "[bzname]\n0=纸箱\n1=木箱\n2=编织袋\n3=\n4=\n5=\n6=\n7=\n8=\n9=托盘\n")


def login(prog, password):
    app = prog.app()
    field = by_id(app, "RE_userpass")
    set_text(field, password)
    key("Return", "Return")
    by_id(app, "Frm_main")
    return app


def ok_box(app, text):
    box = wait_message(app, text)
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="box closed")


def focused_id(app):
    for n in find_all(app, lambda n: n.getState().contains(__import__("pyatspi").STATE_FOCUSED)):
        if n.description.startswith("id="):
            return n.description[3:]
    return None


def wait_focus(app, name, timeout=10):
    wait_for(lambda: focused_id(app) == name, timeout, "focus in %s (now %s)" % (name, focused_id(app)))


def type_method(app, method):
    """Types the payment method into the focused drop-down, and again when
    xdotool dropped a Chinese character: the form reads the method from the
    text, and a cut one sends the focus elsewhere."""
    combo = by_id(app, "RzComboBox1")
    for _ in range(4):
        key("ctrl+a", "BackSpace")
        type_text(method)
        try:
            wait_for(lambda: text_of(combo) == method, 2, "the method %r" % method)
            return
        except Exception:
            pass


def visible_windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "freight"],
                         capture_output=True, text=True).stdout
    return out.split()


def stock_rows(pdir):
    return pdir.query("select id,tydh,recnet,fyffs,vipname,recname,hwname,hwbz,hwnum,sendyf,recyf,dshk,"
                      "sendfytotel,ifjs,hwclass,ifdel,huono from t_tyd order by id")


def enter_waybill(app, form, dest_keys, pick_down, member, sender, sender_phone, rec_phone, rec_name, cod,
                  goods_code, pack_code, pieces, method, freight):
    wait_focus(app, "RzEdit3")
    type_into(by_id(form, "RzEdit3"), dest_keys)
    if pick_down:
        key("Down")
        wait_focus(app, "DBGridEh2")
    key("Return")
    wait_focus(app, "RzEdit5")
    if member:
        type_text(member)
    key("Return")
    if not member:
        wait_focus(app, "RzEdit6")
        type_into(by_id(form, "RzEdit6"), sender)
        key("Return")
        wait_focus(app, "RzEdit7")
        type_text(sender_phone)
        key("Return")
    wait_focus(app, "RzEdit8")
    type_text(rec_phone)
    key("Return")
    if rec_name is not None:
        wait_focus(app, "RzEdit9")
        type_into(by_id(form, "RzEdit9"), rec_name)
        key("Return")
    wait_focus(app, "RzNumericEdit1")
    if cod:
        type_text(cod)
    key("Return")
    wait_focus(app, "RzEdit16")
    type_text(goods_code)
    key("Return")
    wait_focus(app, "RzEdit17")
    type_text(pack_code)
    key("Return")
    wait_focus(app, "RzNumericEdit5")
    type_text(pieces)
    key("Return")
    wait_focus(app, "RzComboBox1")
    type_method(app, method)
    key("Return")
    wait_focus(app, "RzNumericEdit6")
    type_text(freight)
    key("Return")
    if method == "双方付":
        wait_focus(app, "RzNumericEdit7")
        key("Return")
    wait_focus(app, "RzBitBtn2")


def cell(grid, text):
    return by_name(grid, text, timeout=10)


def test_intake():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    pdir.sql("insert into t_vip(vipno,vipname,vipmobile,vippra) values('101','王五','0571-8888888;13812345678',2)")
    pdir.write_ini(QUICK_CODES, "dezu.ini")
    prog = Program(pdir)
    app = login(prog, "pw")
    main = by_id(app, "Frm_main")

    press(by_id(app, "RzGroup3"))
    press(by_name(main, "网点收货", role="push button"))
    form = by_id(app, "Frm_tydinput")
    wait_for(lambda: by_id(form, "DBGridEh2"), what="the branch drop-down")
    assert text_of(by_id(form, "RzEdit2")) == "本地网点"
    screenshot("intake-open")

    # 1: 北京 picked from the drop-down, member 101, 现付 with a declared value.
    wait_focus(app, "RzEdit3")
    type_into(by_id(form, "RzEdit3"), "北")
    screenshot("intake-dropdown")
    key("Down")
    wait_focus(app, "DBGridEh2")
    key("Return")
    wait_focus(app, "RzEdit5")
    number1 = wait_for(lambda: text_of(by_id(form, "RzEdit1")), what="a proposed waybill number")
    # branch number, operator number, yyMMdd, serial
    assert number1.startswith("0001") and number1.endswith(time.strftime("%y%m%d") + "0001"), number1
    type_text("101")
    key("Return")
    wait_focus(app, "RzEdit8")
    assert text_of(by_id(form, "RzEdit6")) == "王五"
    assert text_of(by_id(form, "RzEdit7")) == "13812345678"
    type_text("13900000001")
    key("Return")
    wait_focus(app, "RzEdit9")
    type_into(by_id(form, "RzEdit9"), "李四")
    key("Return")
    wait_focus(app, "RzNumericEdit1")
    key("Return")
    wait_focus(app, "RzEdit16")
    by_id(form, "RzMemo1")
    type_text("0")
    screenshot("intake-legend")
    key("Return")
    wait_focus(app, "RzEdit17")
    assert text_of(by_id(form, "RzEdit16")) == "电脑"
    type_text("1")
    key("Return")
    wait_focus(app, "RzNumericEdit5")
    assert text_of(by_id(form, "RzEdit17")) == "木箱"
    type_text("3")
    key("Return")
    wait_focus(app, "RzComboBox1")
    type_method(app, "现付")
    key("Return")
    wait_focus(app, "RzNumericEdit6")
    type_text("100")
    key("Return")
    wait_focus(app, "RzBitBtn2")
    wait_for(lambda: text_of(by_id(form, "RzLabel25")) == "（大写）：壹佰元整", what="capital money")
    screenshot("intake-filled")
    key("Return")
    ok_box(app, "操作成功！")
    wait_focus(app, "RzEdit3")

    # 2: 上海 typed in full, a new sender, the receiver known from the phone
    # book, collect on delivery, 扣付.
    enter_waybill(app, form, "上海", False, None, "张三", "13800000002", "13900000001", None, "500",
                  "1", "0", "2", "扣付", "60")
    wait_for(lambda: text_of(by_id(form, "RzEdit9")) == "李四", what="the receiver taken from the phone book")
    key("Return")
    ok_box(app, "操作成功！")

    # 3: 北京 by its branch number, 双方付.
    enter_waybill(app, form, "0002", False, None, "赵六", "13800000003", "13700000007", "孙七", None,
                  "7", "9", "1", "双方付", "81")
    key("Return")
    ok_box(app, "操作成功！")

    rows = stock_rows(pdir)
    assert len(rows) == 3, rows
    r1, r2, r3 = rows
    assert r1[1] == number1 and r1[2] == "北京" and r1[3] == "现付" and r1[4] == "王五" and r1[5] == "李四"
    assert r1[6] == "电脑" and r1[7] == "木箱" and r1[8] == 3 and r1[9] == 100 and r1[12] == 100 and r1[13] == 1
    assert r1[14] & 0x2000, "member 101 always wants a receipt"
    assert r2[2] == "上海" and r2[3] == "扣付" and r2[4] == "张三" and r2[5] == "李四" and r2[11] == 500
    assert r2[6] == "服装" and r2[7] == "纸箱" and r2[13] == 1 and r2[12] == 0
    assert r3[2] == "北京" and r3[3] == "双方付" and r3[6] == "家具" and r3[7] == "托盘"
    assert (r3[9], r3[10], r3[12]) == (41, 40, 41), r3
    assert len({r[1] for r in rows}) == 3, "numbers repeat"
    assert pdir.query("select count(*) from t_shrinfo where mobile='13900000001' and name='李四'") == [(1,)]
    assert pdir.query("select payje from t_paymentdetail order by id") == [(100.0,), (41.0,)]
    assert pdir.query("select count(*) from t_log where logcontent='录入托运单'") == [(3,)]

    # The stock list: three rows; the destination search finds the 上海 one.
    grid = by_id(form, "DBGridEh1")
    for r in rows:
        cell(grid, r[1])
    set_text(by_id(form, "RzEdit26"), "SH")
    wait_for(lambda: not find_all(grid, lambda n: n.name == r1[1] and showing(n)), what="list filtered")
    click(cell(grid, r2[1]), double=True)
    wait_for(lambda: text_of(by_id(form, "RzEdit1")) == r2[1], what="waybill 2 loaded")
    assert text_of(by_id(form, "RzEdit3")) == "上海"
    screenshot("intake-edit")
    set_text(by_id(form, "RzEdit15"), "易碎，轻放")
    press(by_id(form, "RzBitBtn2"))
    ok_box(app, "操作成功！")
    wait_for(lambda: pdir.query("select hwcontent from t_tyd where id=?", (r2[0],)) == [("易碎，轻放",)],
             what="the edit stored")
    assert pdir.query("select count(*) from t_log where logcontent='修改托运单' and xgid=?", (r2[0],)) == [(1,)]
    assert pdir.query("select count(*) from t_tyd") == [(3,)]

    # Delete waybill 3.
    set_text(by_id(form, "RzEdit26"), "")
    click(cell(grid, r3[1]))
    press(by_id(form, "RzBitBtn4"))
    box = wait_message(app, "确认要删除托运单号为" + r3[1] + "的托运单吗？")
    press(by_name(box, "是(Y)", timeout=5))
    wait_for(lambda: pdir.query("select ifdel from t_tyd where id=?", (r3[0],)) == [(1,)], what="deleted")
    wait_for(lambda: not find_all(grid, lambda n: n.name == r3[1] and showing(n)), what="gone from the list")
    assert pdir.query("select count(*) from t_paymentdetail where xgid=?", (r3[0],)) == [(0,)]

    # Print waybill 1: load it, preview the plain layout, export to PDF.
    click(cell(grid, r1[1]), double=True)
    wait_for(lambda: text_of(by_id(form, "RzEdit1")) == r1[1], what="waybill 1 loaded")
    # Popup menus are not on the accessibility bus: wait for the menu's
    # window, then walk to "预览平打格式" (the seventh entry) with the keys.
    before = visible_windows()
    click(by_id(form, "RzBitBtn5"), button=3)
    wait_for(lambda: len(visible_windows()) > len(before), 10, "the popup menu")
    key(*(["Down"] * 6), "Return")
    preview = wait_for(lambda: next((w for w in windows(app) if w is not None and showing(w)
                                     and w.description == "id=PreviewWindow"), None), 20, "the preview")
    screenshot("intake-preview")
    pdf = os.path.join(pdir.dir, "waybill1.pdf")
    press(by_id(preview, "PV_export"))
    dlg = wait_for(lambda: next((w for w in windows(app) if w is not None and showing(w)
                                 and w.getRoleName() in ("dialog", "file chooser") and "PDF" in w.name), None),
                   20, "the save dialog")
    key("ctrl+a")
    type_text(pdf)
    key("Return")
    wait_for(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, 20, "the PDF")
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    for want in (r1[1], "王五", "李四", "北京", "电脑"):
        assert want in text, "%s not in the PDF: %s" % (want, text[:2000])
    key("Escape")
    prog.kill()


run(test_intake)
