"""Bounded entries in the waybill entry form, as an operator meets them: a
negative freight typed, "12abc" pasted and a 14-digit declared value typed
are refused by their boxes, each with a message naming the field (the box
keeps its old text and the focus); a stock waybill
that an earlier version stored with a negative freight and a 14-digit
declared value is refused at its save with a message naming the field, the
focus on it; an emptied waybill number is refused too. Nothing is written."""
from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, set_text,
                     type_text, key, screenshot, text_of, showing, find_all, windows, login)


def ok_box(app, text):
    box = wait_message(app, text)
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="box closed")


def focused_id(app):
    import pyatspi
    for n in find_all(app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED)):
        if n.description.startswith("id="):
            return n.description[3:]
    return None


def wait_focus(app, name, timeout=10):
    wait_for(lambda: focused_id(app) == name, timeout, "focus in %s (now %s)" % (name, focused_id(app)))


MONEY_RANGE = "%s必须在 0.00 到 99,999,999.99 之间！"


def only_box_was(app, field):
    """No second message box follows a refusal. Once the focus is back in the
    field, the program has finished the handler that refused (a second box
    would have come from it and would hold the focus); the second look at
    the focus is answered by the program after that handler."""
    wait_focus(app, field)
    assert focused_id(app) == field, "the focus left %s" % field
    assert message_box_count(app) == 0, "a second message box"


def message_box_count(app):
    return sum(1 for w in windows(app) if w is not None and w.description == "id=MessageBox" and showing(w))


def written(pdir):
    return [pdir.query("select count(*) from " + t)[0][0]
            for t in ("t_paymentdetail", "t_hwstatus", "t_log", "t_shrinfo")]


def test_intake_bounds():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    # A stock waybill as an earlier version stored it: 总运费 -100 under 现付
    # and a 14-digit declared value.
    pdir.sql("insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,fyffs,sendyf,recyf,smbz,bzfl,hwnum,"
             "getdatetime,optime,ifdel,hwstatus,ifjs,opername) values('000101240101X001','京01-1-001','本地网点',"
             "'北京','张三','13800000001','现付',-100,0,99999999999999,2,1,'2024-01-01 09:00:00',"
             "'2024-01-01 09:00:00',0,4,1,'岱禾公司')")
    stored = pdir.query("select * from t_tyd")
    prog = Program(pdir)
    app = login(prog, "pw")
    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup3"))
    press(by_name(main, "网点收货", role="push button"))
    form = by_id(app, "Frm_tydinput")
    wait_focus(app, "RzEdit3")
    before = written(pdir)

    # A negative freight: the sign is refused with the field's message, the
    # box never shows a negative and keeps the focus.
    freight = by_id(form, "RzNumericEdit6")
    click(freight)
    wait_focus(app, "RzNumericEdit6")
    key("ctrl+a", "BackSpace", "minus")
    wait_message(app, MONEY_RANGE % "总运费")
    screenshot("intake-bounds-minus-refused")
    ok_box(app, MONEY_RANGE % "总运费")
    only_box_was(app, "RzNumericEdit6")
    assert "-" not in text_of(freight) and "(" not in text_of(freight), text_of(freight)
    type_text("100")
    wait_for(lambda: text_of(freight) in ("100", "100.00"), what="the freight without its sign")

    # "12abc" pasted (copied from the remark box): refused whole with the
    # message that only digits are taken, the old text stays.
    remark = by_id(form, "RzEdit15")
    set_text(remark, "12abc")
    key("ctrl+a", "ctrl+c")
    click(freight)
    wait_focus(app, "RzNumericEdit6")
    key("ctrl+a", "ctrl+v")
    wait_message(app, "总运费只能输入数字！")
    screenshot("intake-bounds-paste")
    ok_box(app, "总运费只能输入数字！")
    only_box_was(app, "RzNumericEdit6")
    wait_for(lambda: text_of(freight) in ("100", "100.00"), what="the freight kept after the paste")

    # A 14-digit declared value: the digit past the ceiling is refused with
    # one message; the box holds the 8 digits it took.
    declared = by_id(form, "RzNumericEdit2")
    click(declared)
    wait_focus(app, "RzNumericEdit2")
    key("ctrl+a", "BackSpace")
    type_text("99999999999999")
    wait_message(app, MONEY_RANGE % "声明价值")
    screenshot("intake-bounds-typed")
    ok_box(app, MONEY_RANGE % "声明价值")
    only_box_was(app, "RzNumericEdit2")
    wait_for(lambda: text_of(declared).replace(",", "") in ("99999999",), what="the declared value at 8 digits")
    assert written(pdir) == before and pdir.query("select count(*) from t_tyd") == [(1,)]

    # The stored waybill with the negative freight: its save is refused with
    # the field named and the focus on it.
    grid = by_id(form, "DBGridEh1")
    click(by_name(grid, "000101240101X001", timeout=10), double=True)
    wait_for(lambda: text_of(by_id(form, "RzEdit1")) == "000101240101X001", what="the waybill loaded")
    press(by_id(form, "RzBitBtn2"))
    box = wait_message(app, "声明价值必须在")
    screenshot("intake-bounds-declared-refused")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="box closed")
    wait_focus(app, "RzNumericEdit2")
    # Declared value mended, the freight still negative: refused by name.
    key("ctrl+a", "BackSpace")
    type_text("1000")
    press(by_id(form, "RzBitBtn2"))
    box = wait_message(app, "总运费必须在")
    screenshot("intake-bounds-freight-refused")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="box closed")
    wait_focus(app, "RzNumericEdit6")
    # Freight mended, the waybill number emptied: refused as well.
    key("ctrl+a", "BackSpace")
    type_text("100")
    number = by_id(form, "RzEdit1")
    set_text(number, "")
    press(by_id(form, "RzBitBtn2"))
    ok_box(app, "请输入托运单号。")
    wait_focus(app, "RzEdit1")

    # Nothing written: the stored row as it was, no cash-book, history, log
    # or phone-book row.
    assert pdir.query("select * from t_tyd") == stored
    assert written(pdir) == before, written(pdir)
    prog.kill()


run(test_intake_bounds)
