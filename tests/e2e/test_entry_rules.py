"""Entries as an operator makes them: a spreadsheet cell "宁波⏎" (CRLF), put
on the X clipboard by another program, pasted with ctrl+v into the drop-down
转 of the waybill entry goes in as "宁波" without a word; a web page's
"李四 " (with a non-breaking space) pasted into 发货人 loses the blank;
扣付 chosen without 代收货款 is said once when the operator clicks into
代收货款, and the focus stays there; an amount typed "1,00" is refused on
leaving with a message and the focus back in the box. Then a receiver's
phone typed in full-width mode ("１３９…") into 货物查询 and a member's phone
into 会员管理 find them, and a new branch whose short name is left empty is
refused with the focus in the short name."""
import datetime

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, key,
                     screenshot, text_of, showing, find_all, focused_id, login, open_entry, put_clipboard, type_text, gone, set_text)


def test_entry_rules():
    today = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    pdir.sql("""
        insert into t_tyd(tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,
                          dshk,hwstatus,hwnum,hwclass,getdatetime,optime,ifdel,ifjs,opername,zzwd,getclass,ifsend)
        values ('T00077','京077','本地网点','北京','0','发货人','13812340077','收货人','13900000077','现付',10,0,0,4,1,0,
                ?,?,0,1,'岱禾公司','',0,0)""", (today, today))
    pdir.sql("""insert into t_vip(vipno,vipname,vipmobile,vipphones,pinyin,vippra)
                values ('5','王五','13600000005','13600000005','WANGWU',0)""")
    prog = Program(pdir)
    app = login(prog, "pw")
    by_id(app, "Frm_main")

    # ---- 网点收货: a cell pasted into the drop-down 转 with ctrl+v.
    open_entry(app, "RzGroup3", "网点收货")
    form = by_id(app, "Frm_tydinput")
    transit = by_id(form, "RzEdit4")
    put_clipboard("宁波\r\n")
    click(transit)
    wait_for(lambda: focused_id(app) in ("RzEdit4",), 10, "the focus in 转")
    key("ctrl+a")
    key("ctrl+v")
    wait_for(lambda: text_of(transit) == "宁波", 10, "转 holding 宁波")
    assert not find_all(app, lambda n: n.getRoleName() == "alert" and showing(n)), "a message for the paste"
    screenshot("paste-dropdown-transit")

    # A name copied from a web page: the non-breaking space goes.
    sender = by_id(form, "RzEdit6")
    put_clipboard("李四\u00a0")
    click(sender)
    wait_for(lambda: focused_id(app) == "RzEdit6", 10, "the focus in 发货人")
    key("ctrl+v")
    wait_for(lambda: text_of(sender) == "李四", 10, "发货人 without the blank")

    # 扣付 typed without an amount, then a click into 代收货款: said once,
    # and the focus is where the operator went.
    click(by_id(form, "RzComboBox1"))
    wait_for(lambda: focused_id(app) == "RzComboBox1", 10, "the focus in 付运费方式")
    key("ctrl+a")
    type_text("扣付")
    cod = by_id(form, "RzNumericEdit1")
    click(cod)
    box = wait_message(app, "扣付方式不允许代收款为0！")
    screenshot("entry-deduct-without-amount")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    wait_for(lambda: focused_id(app) == "RzNumericEdit1", 10, "the focus in 代收货款")
    click(cod)

    # "1,00" typed into 代收货款, then Tab: refused, the focus back.
    wait_for(lambda: focused_id(app) == "RzNumericEdit1", 10, "the focus in 代收货款")
    key("ctrl+a")
    type_text("1,00")
    key("Tab")
    box = wait_message(app, "代收货款只能输入数字！")
    screenshot("entry-unfinished-group")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    wait_for(lambda: focused_id(app) == "RzNumericEdit1", 10, "the focus back in 代收货款")
    assert text_of(cod) == "1,00", text_of(cod)
    type_text("0")
    key("Tab")
    wait_for(lambda: text_of(cod) == "1,000.00", 10, "1,000.00 in 代收货款")
    press(by_id(form, "RBBtn_close"))
    wait_for(lambda: not showing(form), 10, "the entry form to close")

    # ---- 货物查询: the receiver's phone typed in full-width mode.
    open_entry(app, "RzGroup5", "货物查询")
    st = by_id(app, "Frm_hwstatus")
    click(by_id(st, "RzEdit1"))
    type_text("１３９００００００７７")
    wait_for(lambda: text_of(by_id(st, "RzEdit1")) == "13900000077", 15, "the phone half-width")
    wait_for(lambda: text_of(by_id(st, "RzLabel20")) == "共找到1个托运单", 15, "one waybill found")
    wait_for(lambda: text_of(by_id(st, "RzEdit2")) == "T00077", 15, "its details")
    screenshot("fullwidth-search-hwstatus")
    key("Escape")
    gone(app, "Frm_hwstatus")

    # ---- 会员管理: a member's phone typed in full-width mode.
    open_entry(app, "RzGroup2", "会员管理")
    lst = by_id(app, "Frm_vipmng")
    click(by_id(lst, "RzEdit1"))
    type_text("１３６０００")
    wait_for(lambda: text_of(by_id(lst, "RzEdit1")) == "136000", 15, "the search half-width")
    wait_for(lambda: any(n.name == "王五" and showing(n) for n in find_all(by_id(lst, "DBGridEh1"),
                                                                         lambda n: n.getRoleName() == "table cell")),
             15, "王五 listed")
    screenshot("fullwidth-search-vipmng")
    key("Escape")
    gone(app, "Frm_vipmng")

    # ---- 网点管理: a new branch with its short name left empty.
    open_entry(app, "RzGroup2", "网点管理")
    lst = by_id(app, "Frm_wdmng")
    press(by_id(lst, "RzBitBtn2"))
    dlg = by_id(app, "Frm_wdinfo")
    set_text(by_id(dlg, "RE_netname"), "广州")
    key("Return")
    type_text("7")
    key("Return")
    wait_for(lambda: focused_id(app) == "RE_netshotname", 10, "the focus in 网点简称")
    key("Return")
    press(by_id(dlg, "RBB_ok"))
    box = wait_message(app, "网点简称为空，请输入网点简称！")
    screenshot("entry-branch-short-name-empty")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    wait_for(lambda: focused_id(app) == "RE_netshotname", 10, "the focus in 网点简称")
    assert pdir.query("select count(*) from t_netinfo where netno='0007'") == [(0,)]
    type_text("穗")
    wait_for(lambda: text_of(by_id(dlg, "RE_netshotname")) == "穗", 10, "穗 in 网点简称")
    press(by_id(dlg, "RBB_ok"))
    gone(app, "Frm_wdinfo")
    assert pdir.query("select netname,netshotname from t_netinfo where netno='0007'") == [("广州", "穗")]


if __name__ == "__main__":
    run(test_entry_rules)
