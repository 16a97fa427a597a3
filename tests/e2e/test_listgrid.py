"""The list grid in the real program, on the member list: its footer,
finding a member far down the list with Ctrl+F and the find dialog (and the
message when there is no further match), and exporting the list as .htm and
.rtf through the save dialog, read back."""
import os
import subprocess

import pyatspi

from harness import (ProgramDir, Program, run, wait_for, wait_message, press, click,
                     set_text, key, screenshot, all_texts, text_of, showing, htm_rows)


def login(prog, password):
    app = prog.app()
    set_text(by_id(app, "RE_userpass"), password)
    press(by_id(app, "RBB_ok"))
    window(app, "Frm_main")
    return app


def first(root, pred, depth=0):
    """The first node below root for which pred holds, not looking inside
    tables (whose cells would make every search walk the whole list)."""
    try:
        if pred(root):
            return root
    except Exception:
        pass
    if depth > 40 or root.getRoleName() == "table":
        return None
    for i in range(root.childCount):
        c = root.getChildAtIndex(i)
        if c is not None:
            r = first(c, pred, depth + 1)
            if r is not None:
                return r
    return None


def by_id(root, name, timeout=20):
    want = "id=" + name
    return wait_for(lambda: first(root, lambda n: n.description == want and showing(n)), timeout, "widget %s" % name)


def window(app, name, timeout=20):
    """A top-level window by its object name."""
    want = "id=" + name
    def find():
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and showing(w) and (w.description == want or first(w, lambda n: n.description == want)):
                return w
        return None
    return wait_for(find, timeout, "window %s" % name)


def gone(app, name):
    want = "id=" + name
    def closed():
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and showing(w) and w.description == want:
                return False
        return True
    wait_for(closed, 10, "%s to close" % name)


def table_of(grid):
    """The table inside the grid, through the accessible table interface (a
    walk over every cell of a long list would take minutes)."""
    def find():
        for i in range(grid.childCount):
            c = grid.getChildAtIndex(i)
            if c is not None and c.getRoleName() == "table":
                return c
        return None
    return wait_for(find, 10, "the table of the grid")


def cell(grid, row, col):
    return table_of(grid).queryTable().getAccessibleAt(row, col)


def selected_rows(grid):
    return list(table_of(grid).queryTable().getSelectedRows())


def selected_names(grid, col=1):
    return [cell(grid, r, col).name for r in selected_rows(grid)]


def row_count(grid):
    return table_of(grid).queryTable().nRows


def visible_windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "freight"],
                         capture_output=True, text=True).stdout
    return out.split()


def enter_text(node, text):
    for _ in range(3):
        set_text(node, text, check=False)
        try:
            return wait_for(lambda: text_of(node) == text, 3, "the text %r" % text)
        except Exception:
            pass
    raise AssertionError("typed %r, the box shows %r" % (text, text_of(node)))


def export(app, grid, row, path, type_filter):
    before = visible_windows()
    click(cell(grid, row, 1), button=3)
    wait_for(lambda: len(visible_windows()) > len(before), 10, "the popup menu")
    key("Down", "Down", "Down", "Return")
    fd = window(app, "ExportDialog")
    combo = by_id(fd, "fileTypeCombo")
    click(combo)
    click(wait_for(lambda: first(app, lambda n: n.name == type_filter and n.getRoleName() == "list item"
                                 and showing(n)), 10, "the entry %r" % type_filter))
    wait_for(lambda: combo.name == type_filter or type_filter in all_texts(combo), 5, "the type %r" % type_filter)
    enter_text(by_id(fd, "fileNameEdit"), path)
    key("Return")
    gone(app, "ExportDialog")


def rtf_text(path):
    """The cell texts of an RTF table: \\uN escapes decoded, control words dropped."""
    data = open(path, "rb").read().decode("ascii")
    out, i = [], 0
    while i < len(data):
        if data.startswith("\\u", i) and (data[i + 2].isdigit() or data[i + 2] == "-"):
            j = i + 3
            while data[j].isdigit():
                j += 1
            n = int(data[i + 2:j])
            out.append(chr(n + 65536 if n < 0 else n))
            i = j + 1   # the fallback character
        elif data.startswith("\\cell", i):
            out.append("|")
            i += 5
        elif data[i] == "\\":
            j = i + 1
            while j < len(data) and data[j].isalpha():
                j += 1
            while j < len(data) and (data[j].isdigit() or data[j] == "-"):
                j += 1
            i = j + (1 if j < len(data) and data[j] == " " else 0)
        elif data[i] in "{}\r\n":
            i += 1
        else:
            out.append(data[i])
            i += 1
    return "".join(out)


def test_listgrid():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    # 300 members: more than the grid reads at once.
    pdir.sql("""
        with recursive s(i) as (select 1 union all select i + 1 from s where i < 300)
        insert into t_vip(vipno,vipname,vipmobile,vipbankname,pinyin)
        select i, case when i = 277 then '欧阳锋' else '客户' || i end, printf('138%08d', i), '农业银行',
               printf('KH%04d', i) from s;
    """)
    prog = Program(pdir)
    app = login(prog, "123456")
    main = window(app, "Frm_main")

    def entry():
        return first(main, lambda n: n.name == "会员管理" and n.getRoleName() == "push button" and showing(n))
    if not entry():   # the header of 基础数据 toggles: open it only when closed
        press(by_id(app, "RzGroup2"))
    click(wait_for(entry, 10, "the entry 会员管理"))
    lst = window(app, "Frm_vipmng")
    grid = by_id(lst, "DBGridEh1")
    wait_for(lambda: row_count(grid) == 300, 10, "the list of 300 members")
    assert cell(grid, 0, 1).name == "客户1"

    # Find: Ctrl+F on the grid, the name typed, 查找下一个.
    click(cell(grid, 0, 1))
    key("ctrl+f")
    dlg = window(app, "GridFindDialog")
    enter_text(by_id(dlg, "FindText"), "欧阳")
    screenshot("listgrid-find-dialog")
    press(by_id(dlg, "FindNext"))
    wait_for(lambda: selected_rows(grid) == [276], 10, "the found member selected")
    assert selected_names(grid) == ["欧阳锋"]
    press(by_id(dlg, "FindNext"))
    wait_message(app, "没有找到“欧阳”。")
    key("Return")
    press(by_id(dlg, "FindClose"))
    gone(app, "GridFindDialog")
    assert "欧阳锋" in selected_names(grid)
    screenshot("listgrid-found")

    # Export as .htm and .rtf.
    out = pdir.path("out")
    os.mkdir(out)
    export(app, grid, 276, os.path.join(out, "members"), "Html files (*.htm)")
    htm = os.path.join(out, "members.htm")
    wait_for(lambda: os.path.exists(htm), 10, "the .htm file")
    rows = htm_rows(htm)
    assert rows[0][:2] == ["VIP编号", "客户名称"], rows[0]
    assert len(rows) == 1 + 300 + 1, len(rows)   # titles, every member, the footer
    assert rows[277][:2] == ["277", "欧阳锋"] and rows[277][3] == "13800000277", rows[277]
    assert rows[-1][0] == "合计" and rows[-1][1] == "300", rows[-1]

    export(app, grid, 276, os.path.join(out, "members"), "Rtf files (*.rtf)")
    rtf = os.path.join(out, "members.rtf")
    wait_for(lambda: os.path.exists(rtf), 10, "the .rtf file")
    text = rtf_text(rtf)
    assert "VIP编号|客户名称|" in text, text[:200]
    assert "277|欧阳锋|" in text, "欧阳锋 missing in the rtf"
    assert "合计|300|" in text
    prog.kill()


if __name__ == "__main__":
    run(test_listgrid)
