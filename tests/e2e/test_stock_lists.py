"""The two waybill lists of "报表统计" as the office reads them: waybills put
into the database (open, settled at intake, loaded, arrived from another
branch, deleted), then "未结束托运单" and "货物库存" opened from the
navigation, narrowed by a search text and a branch, a waybill's goods status
opened with Enter on a single match, and printing refused on an empty list."""
import datetime

from harness import (ProgramDir, Program, run, by_id, wait_for, press, key, screenshot, all_texts, text_of,
                     set_text, login, gone, open_entry, choose, popup_item, wait_message, find_all)

U1, U2, U3, U4, U5 = ("S0001000000000001", "S0001000000000002", "S0001000000000003", "S0001000000000004",
                      "S0001000000000005")


def numbers(dlg):
    cells = [n.name for n in find_all(by_id(dlg, "DBGridEh1"), lambda n: n.getRoleName() == "table cell")]
    return {c for c in cells if c.startswith("S000")}


def listed(dlg, want):
    try:
        wait_for(lambda: numbers(dlg) == set(want), 10, "the list %s" % sorted(want))
    except Exception:
        print("listed:", sorted(numbers(dlg)))
        raise


def typed(node, text):
    for _ in range(3):
        set_text(node, text)
        try:
            return wait_for(lambda: text_of(node) == text, 3, "the text %r" % text)
        except Exception:
            pass
    raise AssertionError("typed %r, the box shows %r" % (text, text_of(node)))


def test_stock_lists():
    today = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    cols = ("tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,smbz,"
            "bzf,bzfl,ifsend,sendfy,getclass,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,getdatetime,operid,"
            "optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf")

    def waybill(no, goods, send, rec, name, mobile, method, sendyf, recyf, status, settled, deleted=0, flags=0):
        return (no, goods, send, rec, "0", name, mobile, "李四", "13922223333", method, sendyf, recyf, 0, 0, 0, 2,
                0, 0, 0, status, "五金", "纸箱", 2, "", flags, today, 1, today, deleted, "", 0, settled, "岱禾公司",
                0, "0", "", "", 0)
    rows = [
        # U1: later paid, waiting for loading: open and in stock.
        waybill(U1, "京15-1-001", "本地网点", "北京", "张三", "13811112222", "回付", 30, 0, 4, 0),
        # U2: paid at intake, waiting for loading: settled, in stock.
        waybill(U2, "京15-2-001", "本地网点", "北京", "王五", "13811113333", "现付", 40, 0, 4, 1),
        # U3: later paid, loaded and waiting to close: open, not in stock.
        waybill(U3, "沪15-3-001", "本地网点", "上海", "钱七", "13811114444", "回付", 50, 0, 36, 0),
        # U4: sent by 北京, arrived here, not settled: open and in stock.
        waybill(U4, "本15-4-001", "北京", "本地网点", "孙八", "13811115555", "提付", 0, 20, 6, 0),
        # U5: deleted: nowhere.
        waybill(U5, "京15-5-001", "本地网点", "北京", "周九", "13811116666", "回付", 60, 0, 4, 0, deleted=1),
    ]
    for r in rows:
        pdir.sql("insert into t_tyd(%s) values(%s)" % (cols, ",".join("?" * len(r))), r)
    prog = Program(pdir)
    app = login(prog, "123456")

    # ---- 未结束托运单: neither settled nor deleted.
    open_entry(app, "RzGroup7", "未结束托运单")
    dlg = by_id(app, "Frm_noovertyd")
    listed(dlg, [U1, U3, U4])
    texts = all_texts(by_id(dlg, "DBGridEh1"))
    assert "待结束" in " ".join(texts) and "30.00" in texts and "50.00" in texts, texts
    screenshot("stock-lists-unfinished")
    # The sending branch: only names that occur in the waybills.
    send = by_id(dlg, "RzComboBox1")
    press(send)
    items = wait_for(lambda: [n.name for n in find_all(send, lambda n: n.getRoleName() == "list item")] or None, 10,
                     "the branch list")
    assert sorted(i for i in items if i) == ["北京", "本地网点"], items
    key("Escape")
    choose(app, send, "北京")
    listed(dlg, [U4])
    # Enter in the branch box with one waybill listed opens its goods status.
    key("Return")
    st = by_id(app, "Frm_hwstatus")
    wait_for(lambda: text_of(by_id(st, "RzEdit2")) == U4, 10, "the goods status of U4")
    key("Escape")
    gone(app, "Frm_hwstatus")
    # A search text that matches nothing: printing is refused.
    search = by_id(dlg, "RzButtonEdit1")
    typed(search, "无此单")
    listed(dlg, [])
    popup_item(by_id(dlg, "DBGridEh1"), "Down", "Down", "Down", "Down", "Return")   # 打印列表
    box = wait_message(app, "没有选择托运单！")
    press(next(n for n in find_all(box, lambda n: n.name == "确定" and n.getRoleName() == "push button")))
    key("Escape")
    gone(app, "Frm_noovertyd")

    # ---- 货物库存: goods lying here.
    open_entry(app, "RzGroup7", "货物库存")
    dlg = by_id(app, "Frm_kctyd")
    listed(dlg, [U1, U2, U4])
    # The receiving-branch box takes a typed name.
    rec = by_id(dlg, "RzComboBox2")
    typed(rec, "北京")
    listed(dlg, [U1, U2])
    # The search text narrows the stock and never widens it.
    search = by_id(dlg, "RzButtonEdit1")
    typed(search, "王五")
    listed(dlg, [U2])
    screenshot("stock-lists-stock")
    # Enter in the search text with one waybill listed shows it.
    key("Return")
    st = by_id(app, "Frm_hwstatus")
    wait_for(lambda: text_of(by_id(st, "RzEdit2")) == U2, 10, "the goods status of U2")
    key("Escape")
    gone(app, "Frm_hwstatus")
    typed(search, "钱七")   # loaded: not in stock
    listed(dlg, [])
    key("Escape")
    gone(app, "Frm_kctyd")


if __name__ == "__main__":
    run(test_stock_lists)
