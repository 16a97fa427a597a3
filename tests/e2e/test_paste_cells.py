"""Values copied from a spreadsheet reach the member dialog as the operator
sees them: a name cell "张三⏎" (CRLF) and a full-width phone cell
"１３８００１３８０００⏎" pasted with ctrl+v are stored as "张三" and
"13800138000"; a name holding a zero-width space is refused with a message
that names the character by its code. The texts are put on the X clipboard
by another program."""
from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, key,
                     screenshot, text_of, showing, find_all, focused_id, login, open_entry, put_clipboard, gone)


def paste_into(app, dlg, name, text):
    put_clipboard(text)
    click(by_id(dlg, name))
    wait_for(lambda: focused_id(app) == name, 10, "the focus in " + name)
    key("ctrl+a")
    key("ctrl+v")


def test_paste_cells():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    prog = Program(pdir)
    app = login(prog, "pw")
    by_id(app, "Frm_main")

    open_entry(app, "RzGroup2", "会员管理")
    lst = by_id(app, "Frm_vipmng")
    press(by_id(lst, "BitBtn3"))
    dlg = by_id(app, "Frm_vipinfo")
    wait_for(lambda: text_of(by_id(dlg, "RNE_vipno")) == "1", 10, "the proposed number 1")

    # A name with a zero-width space copied from a page: named by its code.
    paste_into(app, dlg, "RE_vipname", "李\u200b四")
    box = wait_message(app, "会员名称中的不可见字符 U+200B无法保存，请改用其他字符！")
    screenshot("paste-cells-zero-width-space")
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    assert (text_of(by_id(dlg, "RE_vipname")) or "") == "", text_of(by_id(dlg, "RE_vipname"))

    # Spreadsheet cells end with CRLF.
    paste_into(app, dlg, "RE_vipname", "张三\r\n")
    wait_for(lambda: text_of(by_id(dlg, "RE_vipname")) == "张三", 10, "the name without the break")
    paste_into(app, dlg, "RE_mobile", "１３８００１３８０００\r\n")
    wait_for(lambda: text_of(by_id(dlg, "RE_mobile")) == "13800138000", 10, "the phone half-width")
    screenshot("paste-cells-member")
    press(by_id(dlg, "RBB_ok"))
    wait_for(lambda: text_of(by_id(dlg, "RNE_vipno")) == "2", 10, "the next number 2")
    key("Escape")
    gone(app, "Frm_vipinfo")
    rows = pdir.query("select vipno,vipname,vipmobile,vipphones from t_vip")
    assert rows == [("1", "张三", "13800138000", "13800138000")], rows


run(test_paste_cells)
