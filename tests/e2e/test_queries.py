"""The waybill search and the goods status as the counter uses them: waybills
and their history put into the database, "综合查询" opened from the top bar
and narrowed by a typed text and a payment method, one waybill's goods
status opened from the list (its details, what the sender still owes, its
history), then "货物查询" from the navigation searched by a number fragment."""
import datetime

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, press, click, set_text, key,
                     screenshot, all_texts, text_of, find_all, showing, grid_cells)


def login(prog, password):
    app = prog.app()
    set_text(by_id(app, "RE_userpass"), password)
    key("Return", "Return")
    by_id(app, "Frm_main")
    return app


def enter_text(node, text, tries=3):
    """Types text into an edit and checks that it arrived (a Chinese
    character is now and then lost while xdotool remaps its key)."""
    for _ in range(tries):
        set_text(node, text)
        try:
            return wait_for(lambda: text_of(node) == text, 3, "the text %r" % text)
        except Exception:
            print("retyping %r: the box showed %r" % (text, text_of(node)))
    raise AssertionError("typed %r, the box shows %r" % (text, text_of(node)))


def gone(app, name):
    wait_for(lambda: not find_all(app, lambda n: n.description == "id=" + name and showing(n)), 10,
             "%s to close" % name)


def grid_texts(dlg, name="DBGridEh1"):
    return all_texts(by_id(dlg, name))


def grid_cell(dlg, text, name="DBGridEh1"):
    grid = by_id(dlg, name)
    return wait_for(lambda: next(iter(find_all(grid, lambda n: n.name == text and n.getRoleName() == "table cell"
                                                 and showing(n))), None), 10, "the cell %r" % text)


def listed(dlg, numbers, name="DBGridEh1"):
    """Waits until exactly these of the test's waybill numbers are in the grid."""
    want = set(numbers)
    wait_for(lambda: {t for t in grid_texts(dlg, name) if t.startswith("Q000")} == want, 10,
             "the list %s" % sorted(want))


A, B, C, D = ("Q0001000000000001", "Q0001000000000002", "Q0001000000000003", "Q0001000000000004")


def test_queries():
    now = datetime.datetime.now()
    today = now.strftime("%Y-%m-%d %H:%M:%S")
    first = now.replace(day=1, hour=0, minute=0, second=0)
    last_month = (first - datetime.timedelta(seconds=1)).strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    cols = ("tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,smbz,"
            "bzf,bzfl,ifsend,sendfy,getclass,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,getdatetime,operid,"
            "optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf")
    rows = [
        # A: 现付 to 北京, today, fragile.
        (A, "京15-1-001", "本地网点", "北京", "0", "张三", "13811112222", "李四", "13922223333", "现付", 30, 0, 0,
         0, 0, 2, 0, 0, 0, 4, "五金", "纸箱", 1, "易碎", 0, today, 1, today, 0, "", 0, 1, "岱禾公司", 0, "0", "", "", 0),
        # B: 提付 to 上海, today.
        (B, "沪15-2-001", "本地网点", "上海", "0", "王五", "13811113333", "赵六", "13922224444", "提付", 0, 20, 0,
         0, 0, 2, 0, 0, 0, 4, "电器", "木箱", 2, "", 0, today, 1, today, 0, "", 0, 1, "岱禾公司", 0, "0", "", "", 0),
        # C: 回付 to 北京, loaded, not settled; valuation and delivery fee on account.
        (C, "京15-3-002", "本地网点", "北京", "101", "钱七", "13811114444", "孙八", "13922225555", "回付", 30, 0,
         100, 1000, 2, 2, 1, 10, 0, 36, "服装", "编织袋", 3, "", 0x50, today, 1, today, 0, "天津", 5, 0, "岱禾公司",
         0, "0", "", "", 1),
        # D: last month: not in the first list.
        (D, "京30-1-001", "本地网点", "北京", "0", "张三", "13811115555", "李四", "13922226666", "现付", 30, 0, 0,
         0, 0, 2, 0, 0, 0, 4, "五金", "纸箱", 1, "", 0, last_month, 1, last_month, 0, "", 0, 1, "岱禾公司", 0, "0",
         "", "", 0),
    ]
    for r in rows:
        pdir.sql("insert into t_tyd(%s) values(%s)" % (cols, ",".join("?" * len(r))), r)
    cid = pdir.query("select id from t_tyd where tydh=?", (C,))[0][0]
    pdir.sql("insert into t_hwstatus(tydid,operid,optime,status,xgid,xgtype,hscontent,opername) "
             "values(?,1,?,'录入托运单',?,'托运单','','岱禾公司')", (cid, today, cid))
    pdir.sql("insert into t_hwstatus(tydid,operid,optime,status,xgid,xgtype,hscontent,opername) "
             "values(?,1,?,'已装车',7,'装车单','京A12345','岱禾公司')", (cid, today))
    pdir.sql("insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
             "values(0,?,'托运单',1,1,?,'现付运费',30,'收取货物','岱禾公司')", (cid, today))
    prog = Program(pdir)
    app = login(prog, "123456")

    # ---- 综合查询 from the top bar: this month's waybills.
    click(by_id(app, "Label3"))
    dlg = by_id(app, "Frm_findtyd")
    listed(dlg, [A, B, C])
    # Columns widen to their texts, so the delivery column may lie right of the view.
    texts = grid_cells(dlg)
    assert "待结束，保值费挂账，送货费挂账" in texts and "发货方要求" in texts, texts

    # A typed text narrows the list at once (here the remark).
    search = by_id(dlg, "RzEdit1")
    enter_text(search, "易碎")
    listed(dlg, [A])
    enter_text(search, "")
    listed(dlg, [A, B, C])
    # A payment method box.
    click(by_id(dlg, "RzCheckBox4"))   # 回付
    listed(dlg, [C])
    click(by_id(dlg, "RzCheckBox4"))
    listed(dlg, [A, B, C])
    # The receiving window lifted: last month's waybill too.
    click(by_id(dlg, "RzCheckBox24"))
    listed(dlg, [A, B, C, D])
    click(by_id(dlg, "RzCheckBox24"))
    listed(dlg, [A, B, C])
    # The extra panel: home delivery only.
    press(by_id(dlg, "RzBitBtn3"))
    wait_for(lambda: text_of(by_id(dlg, "RzBitBtn3")) == "更少" or by_id(dlg, "RzBitBtn3").name == "更少", 10,
             "the extra panel")
    click(by_id(dlg, "RzCheckBox50"))
    listed(dlg, [C])
    screenshot("queries-search-more")
    click(by_id(dlg, "RzCheckBox50"))
    listed(dlg, [A, B, C])
    press(by_id(dlg, "RzBitBtn3"))
    screenshot("queries-search")

    # ---- a waybill's goods status from the list (double-click = 确认).
    click(grid_cell(dlg, C), double=True)
    st = by_id(app, "Frm_hwstatus")
    wait_for(lambda: text_of(by_id(st, "RzEdit2")) == C, 10, "the waybill's details")
    assert text_of(by_id(st, "RzEdit26")) == "42.00", text_of(by_id(st, "RzEdit26"))
    assert text_of(by_id(st, "RzEdit16")) == "保值费;托运费;送货费;", text_of(by_id(st, "RzEdit16"))
    assert text_of(by_id(st, "RzEdit25")) == "100.00", text_of(by_id(st, "RzEdit25"))
    assert text_of(by_id(st, "RzEdit14")) == "1000.00×2‰＝2.00", text_of(by_id(st, "RzEdit14"))
    assert text_of(by_id(st, "RzEdit20")) == "天津5", text_of(by_id(st, "RzEdit20"))
    wait_for(lambda: "已装车" in grid_texts(st) and "录入托运单" in grid_texts(st), 10, "the history")
    wait_for(lambda: "收取货物" in grid_texts(st, "DBGridEh2"), 10, "the cash book")
    screenshot("queries-goods-status")
    press(by_id(st, "RzBitBtn1"))
    gone(app, "Frm_hwstatus")
    press(by_id(dlg, "RzBitBtn1"))
    gone(app, "Frm_findtyd")

    # ---- 货物查询 from the navigation: an empty search, then a number fragment.
    main = by_id(app, "Frm_main")
    if not find_all(main, lambda n: n.name == "货物查询" and n.getRoleName() == "push button" and showing(n)):
        press(by_id(app, "RzGroup5"))
    click(by_name(main, "货物查询", role="push button"))
    st = by_id(app, "Frm_hwstatus")
    box = by_id(st, "RzEdit1")
    assert text_of(box) == ""
    enter_text(box, "000")
    wait_for(lambda: text_of(by_id(st, "RzLabel20")) == "请输入4个以上字符开始查找", 10, "the hint")
    enter_text(box, "0002")
    wait_for(lambda: text_of(by_id(st, "RzLabel20")) == "共找到1个托运单", 10, "one waybill found")
    wait_for(lambda: text_of(by_id(st, "RzEdit2")) == B, 10, "its details")
    assert text_of(by_id(st, "RzEdit27")) == "20.00"
    assert text_of(by_id(st, "RzEdit15")) == "客户提货"
    # By the receiver's phone.
    enter_text(box, "22225555")
    wait_for(lambda: text_of(by_id(st, "RzEdit2")) == C, 10, "the waybill by phone")
    screenshot("queries-goods-status-search")
    key("Escape")
    gone(app, "Frm_hwstatus")


if __name__ == "__main__":
    run(test_queries)
