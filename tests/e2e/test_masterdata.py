"""Master data as an operator keeps it: a member, a branch and a vehicle
added through their screens (Chinese typed), each found again by the live
search, a member edited, and the member list exported to .xls and .csv and
read back with readers that know nothing of our writer."""
import csv
import io
import os
import subprocess

import pyatspi
import xlrd

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click,
                     set_text, type_text, key, screenshot, all_texts, text_of, windows, find_all, showing)


def enter_text(node, text, tries=3):
    """Types text into an edit and checks that it arrived (xdotool types a
    Chinese character by remapping a spare key, and now and then one is lost
    while the mapping changes)."""
    for _ in range(tries):
        set_text(node, text)
        try:
            return wait_for(lambda: text_of(node) == text, 3, "the text %r" % text)
        except Exception:
            print("retyping %r: the box showed %r" % (text, text_of(node)))
    raise AssertionError("typed %r, the box shows %r" % (text, text_of(node)))


def login(prog, password):
    app = prog.app()
    field = by_id(app, "RE_userpass")
    set_text(field, password)
    press(by_id(app, "RBB_ok"))
    by_id(app, "Frm_main")
    return app


def open_entry(app, caption):
    """Opens 基础数据 unless it is open (its header toggles), then the entry."""
    main = by_id(app, "Frm_main")
    def entry():
        return next(iter(find_all(main, lambda n: n.name == caption and n.getRoleName() == "push button"
                                  and showing(n))), None)
    if not entry():
        press(by_id(app, "RzGroup2"))
    click(wait_for(entry, 10, "the entry %s" % caption))


def gone(app, name):
    wait_for(lambda: not find_all(app, lambda n: n.description == "id=" + name and showing(n)), 10,
             "%s to close" % name)


def grid_texts(dlg):
    return all_texts(by_id(dlg, "DBGridEh1"))


def grid_cell(dlg, text):
    grid = by_id(dlg, "DBGridEh1")
    return wait_for(lambda: next(iter(find_all(grid, lambda n: n.name == text and n.getRoleName() == "table cell"
                                                 and showing(n))), None), 10, "the cell %r" % text)


def visible_windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "freight"],
                         capture_output=True, text=True).stdout
    return out.split()


def export(app, dlg, path, type_filter=None):
    """Right-click on the list, "导出...", a file name and a type, save."""
    # Popup menus are not on the accessibility bus: wait for the menu's window
    # to be mapped, then walk to "导出..." with the keys.
    before = visible_windows()
    click(grid_cell(dlg, "张三丰"), button=3)
    wait_for(lambda: len(visible_windows()) > len(before), 10, "the popup menu")
    key("Down", "Down", "Down", "Return")
    fd = by_id(app, "ExportDialog")
    if type_filter:
        combo = by_id(fd, "fileTypeCombo")
        click(combo)
        click(by_name(app, type_filter, role="list item"))
        wait_for(lambda: combo.name == type_filter or type_filter in all_texts(combo), 5, "the type %r" % type_filter)
    name = by_id(fd, "fileNameEdit")
    enter_text(name, path)
    key("Return")
    gone(app, "ExportDialog")


def test_masterdata():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("insert into t_vip(vipno,vipname,vipmobile,vipphones,vipbankname,pinyin) "
             "values('8','李四','13700000002','13700000002','农业银行','LISI')")
    prog = Program(pdir)
    app = login(prog, "123456")

    # ---- members: add one, find it, edit it, export the list.
    open_entry(app, "会员管理")
    lst = by_id(app, "Frm_vipmng")
    press(by_id(lst, "BitBtn3"))
    dlg = by_id(app, "Frm_vipinfo")
    wait_for(lambda: text_of(by_id(dlg, "RNE_vipno")) == "9", 10, "the proposed number 9")
    enter_text(by_id(dlg, "RE_vipname"), "张三丰")
    enter_text(by_id(dlg, "RE_mobile"), "13800000001；13922223333")
    enter_text(by_id(dlg, "RE_bankacc"), "6222000011112222")
    screenshot("masterdata-member-dialog")
    press(by_id(dlg, "RBB_ok"))
    # Stays open for the next member: number on, bank name kept.
    wait_for(lambda: text_of(by_id(dlg, "RNE_vipno")) == "10", 10, "the next number 10")
    assert text_of(by_id(dlg, "RE_vipname")) == ""
    key("Escape")
    gone(app, "Frm_vipinfo")
    rows = pdir.query("select vipno,vipname,vipmobile,vipphones,vipbankname,pinyin from t_vip where vipname='张三丰'")
    assert rows == [("9", "张三丰", "13800000001;13922223333", "13800000001；13922223333", "农业银行", "ZHANGSANFENG")], rows

    search = by_id(lst, "RzEdit1")
    enter_text(search, "2222333")
    wait_for(lambda: "张三丰" in grid_texts(lst) and "李四" not in grid_texts(lst), 10, "the search by phone")
    screenshot("masterdata-member-list")
    # Edit: double-click the row, change the remark.
    click(grid_cell(lst, "张三丰"), double=True)
    dlg = by_id(app, "Frm_vipinfo")
    wait_for(lambda: text_of(by_id(dlg, "RE_vipname")) == "张三丰", 10, "the member in the dialog")
    enter_text(by_id(dlg, "RE_content"), "老客户")
    press(by_id(dlg, "RBB_ok"))
    gone(app, "Frm_vipinfo")
    assert pdir.query("select vipcontent from t_vip where vipno='9'") == [("老客户",)]

    enter_text(search, "")
    wait_for(lambda: "李四" in grid_texts(lst), 10, "every member listed")
    out = pdir.path("out")
    os.mkdir(out)
    export(app, lst, os.path.join(out, "会员列表"))
    xls = os.path.join(out, "会员列表.xls")
    wait_for(lambda: os.path.exists(xls), 10, "the .xls file")
    sheet = xlrd.open_workbook(xls).sheet_by_index(0)
    table = [[str(sheet.cell_value(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
    assert table[0][:3] == ["VIP编号", "客户名称", "拼音码"], table[0]
    names = [r[1] for r in table[1:]]
    assert "张三丰" in names and "李四" in names, table
    row = next(r for r in table if r[1] == "张三丰")
    assert row[3] == "13800000001;13922223333" and row[6] == "6222000011112222", row

    export(app, lst, os.path.join(out, "members"), "CSV files (*.csv)")
    path = os.path.join(out, "members.csv")
    wait_for(lambda: os.path.exists(path), 10, "the .csv file")
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    assert rows[0][:2] == ["VIP编号", "客户名称"], rows[0]
    assert ["9", "张三丰"] in [r[:2] for r in rows], rows
    press(by_id(lst, "RBBtn_close"))
    gone(app, "Frm_vipmng")

    # ---- branches: add one (the number padded, the mnemonic from the name), find it.
    open_entry(app, "网点管理")
    lst = by_id(app, "Frm_wdmng")
    press(by_id(lst, "RzBitBtn2"))
    dlg = by_id(app, "Frm_wdinfo")
    enter_text(by_id(dlg, "RE_netname"), "广州")
    wait_for(lambda: text_of(by_id(dlg, "RE_Mnemoniccode")) == "GZ", 10, "the mnemonic GZ")
    key("Return")
    type_text("7")
    key("Return")
    wait_for(lambda: text_of(by_id(dlg, "RE_netno")) == "0007", 10, "the number padded to 0007")
    enter_text(by_id(dlg, "RE_netshotname"), "穗")
    enter_text(by_id(dlg, "RE_netcompanyname"), "广州物流公司")
    press(by_id(dlg, "RzCheckBox1"))
    screenshot("masterdata-branch-dialog")
    press(by_id(dlg, "RBB_ok"))
    gone(app, "Frm_wdinfo")
    assert pdir.query("select netname,netno,netshotname,Mnemoniccode,netcompanyname,localnet,sfpra1,fcpra1 "
                      "from t_netinfo where netname='广州'") == [("广州", "0007", "穗", "GZ", "广州物流公司", 0, 1, 0)]
    search = by_id(lst, "RzEdit1")
    enter_text(search, "广")
    wait_for(lambda: "广州" in grid_texts(lst) and "北京" not in grid_texts(lst), 10, "the search by name")
    screenshot("masterdata-branch-list")
    # The local branch never shows, not even when searched for.
    enter_text(search, "本地")
    wait_for(lambda: "本地网点" not in grid_texts(lst) and "广州" not in grid_texts(lst), 10, "no local branch")
    press(by_id(lst, "RzBitBtn1"))
    gone(app, "Frm_wdmng")

    # ---- vehicles: add one (stays open with the next code), find it.
    open_entry(app, "车辆管理")
    lst = by_id(app, "Frm_clmng")
    press(by_id(lst, "RzBitBtn3"))
    dlg = by_id(app, "Frm_carinfo")
    wait_for(lambda: text_of(by_id(dlg, "RE_carno")) == "6001", 10, "the proposed code 6001")
    enter_text(by_id(dlg, "RE_vin"), "京A12345")
    enter_text(by_id(dlg, "RE_carhoner"), "王师傅")
    enter_text(by_id(dlg, "RE_carmobile"), "13500000005")
    screenshot("masterdata-vehicle-dialog")
    press(by_id(dlg, "RBB_ok"))
    wait_for(lambda: text_of(by_id(dlg, "RE_carno")) == "6002", 10, "the next code 6002")
    key("Escape")
    gone(app, "Frm_carinfo")
    assert pdir.query("select carno,vin,carhoner,carmobile,status from t_carinfo") == \
        [("6001", "京A12345", "王师傅", "13500000005", 0)]
    enter_text(by_id(lst, "RzEdit1"), "王师")
    wait_for(lambda: "京A12345" in grid_texts(lst) and "空闲" in grid_texts(lst), 10, "the search by contact")
    screenshot("masterdata-vehicle-list")
    # Edited while another program deletes the vehicle: refused, the dialog
    # stays open, nothing comes back.
    press(by_id(lst, "RzBitBtn2"))
    dlg = by_id(app, "Frm_carinfo")
    wait_for(lambda: text_of(by_id(dlg, "RE_vin")) == "京A12345", 10, "the vehicle in its dialog")
    pdir.sql("delete from t_carinfo where carno='6001'")
    enter_text(by_id(dlg, "RE_carhoner"), "赵师傅")
    press(by_id(dlg, "RBB_ok"))
    box = wait_message(app, "该车辆已被删除，不能保存修改！")
    screenshot("masterdata-vehicle-deleted-meanwhile")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    assert showing(by_id(app, "Frm_carinfo")), "the vehicle dialog closed"
    assert pdir.query("select count(*) from t_carinfo") == [(0,)]
    key("Escape")
    gone(app, "Frm_carinfo")
    wait_for(lambda: "京A12345" not in grid_texts(lst), 10, "the deleted vehicle to leave the list")
    key("Escape")
    gone(app, "Frm_clmng")
    prog.kill()


run(test_masterdata)
