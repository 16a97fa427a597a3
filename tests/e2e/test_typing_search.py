"""Searches typed fast: the list follows the text typed so far once typing
pauses. A few hundred waybills put into the database, "综合查询" opened and
a phone fragment typed quickly, then "货物查询" searched by a whole phone
number typed quickly and by a text with a LIKE wildcard; each time the list
shows exactly the waybills the condition selects in the database."""
import datetime

from harness import (ProgramDir, Program, run, by_id, wait_for, press, click, key, xdo, text_of, all_texts,
                     screenshot, login, gone, open_entry)


def fast_type(node, text):
    click(node)
    key("ctrl+a", "BackSpace")
    xdo("type", "--delay", "15", text)


def numbers_in(dlg, name):
    return sorted(t for t in all_texts(by_id(dlg, name)) if t.startswith("T"))


def test_typing_search():
    today = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    # 400 waybills of today; the phones repeat every 97, so a fragment
    # selects a few of them.
    pdir.sql("""
        with recursive s(i) as (select 1 union all select i + 1 from s where i < 400)
        insert into t_tyd(tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,
                          dshk,hwstatus,hwnum,hwclass,getdatetime,optime,ifdel,ifjs,opername,zzwd,getclass,ifsend)
        select printf('T%05d', i), printf('京%03d', i), '本地网点', '北京', '0', '发' || i,
               printf('1381234%04d', i % 97), '收' || i, printf('1390000%04d', i), '现付', 10, 0, 0, 4, 1, 0,
               ?, ?, 0, 1, '岱禾公司', '', 0, 0
        from s""", (today, today))
    prog = Program(pdir)
    app = login(prog, "123456")

    # ---- 综合查询: a phone fragment typed fast.
    click(by_id(app, "Label3"))
    dlg = by_id(app, "Frm_findtyd")
    wait_for(lambda: len(numbers_in(dlg, "DBGridEh1")) > 0, 20, "the first list")
    fragment = "12340005"
    want = sorted(r[0] for r in pdir.query(
        "select tydh from t_tyd where ifdel=0 and (tydh like ? or huono like ? or vipmobile like ? or vipname like ? "
        "or recname like ? or recmobile like ? or hwname like ? or hwbz like ? or hwcontent like ?)",
        ("%" + fragment + "%",) * 9))
    assert 0 < len(want) < 10, want
    fast_type(by_id(dlg, "RzEdit1"), fragment)
    wait_for(lambda: numbers_in(dlg, "DBGridEh1") == want, 15, "the list of %s" % want)
    # Typing on narrows it again; deleting back widens it.
    xdo("type", "--delay", "15", "9")
    wait_for(lambda: numbers_in(dlg, "DBGridEh1") == [], 15, "an empty list")
    key("BackSpace")
    wait_for(lambda: numbers_in(dlg, "DBGridEh1") == want, 15, "the list again")
    screenshot("typing-search-findtyd")
    press(by_id(dlg, "RzBitBtn1"))
    gone(app, "Frm_findtyd")

    # ---- 货物查询: a whole receiver's phone typed fast, then a wildcard.
    open_entry(app, "RzGroup5", "货物查询")
    st = by_id(app, "Frm_hwstatus")
    box = by_id(st, "RzEdit1")
    fast_type(box, "13900000123")
    wait_for(lambda: text_of(by_id(st, "RzLabel20")) == "共找到1个托运单", 15, "one waybill found")
    wait_for(lambda: text_of(by_id(st, "RzEdit2")) == "T00123", 15, "its details")
    for text in ("0000%12", "T001_0"):
        count = pdir.query("select count(*) from t_tyd where tydh like ? or huono like ? or vipmobile like ? "
                           "or recmobile like ?", ("%" + text + "%",) * 4)[0][0]
        assert count > 1, (text, count)
        fast_type(box, text)
        wait_for(lambda: text_of(by_id(st, "RzLabel20")) == "共找到%d个托运单" % count, 15, "%d waybills" % count)
    screenshot("typing-search-hwstatus")
    key("Escape")
    gone(app, "Frm_hwstatus")


if __name__ == "__main__":
    run(test_typing_search)
