"""Exporting the member list: the progress window counts the rows written
out of the total and the count goes up; the file then holds every member.
A second export over that file, cancelled half-way with 取消, says
"导出已取消。" and leaves the old file as it was, with no temporary beside
it. The export is held at its quarter and its half (the program's test
latch), so the test sees it under way however fast the machine is."""
import hashlib
import json
import os
import re
import subprocess
import sys

from harness import ProgramDir, Program, BusyHold, run, wait_for, wait_message, press, click, screenshot, \
    showing, answer
from test_listgrid import login, first, by_id, window, row_count, export

ROWS = 2000
QUARTER, HALF = ROWS // 4, ROWS // 2


def progress_window(app):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and showing(w) and w.description == "id=ExportProgress":
            return w
    return None


def count_of(win):
    """(rows written, total) as the window's count line shows them."""
    label = first(win, lambda n: n.description == "id=BW_count" and showing(n))
    m = re.match(r"^已导出 ([0-9,]+) / ([0-9,]+) 行$", label.name if label is not None else "")
    if not m:
        return None
    return int(m.group(1).replace(",", "")), int(m.group(2).replace(",", ""))


def held_at(app, rows):
    """The progress window once the export waits at the latch with this
    many rows written."""
    win = wait_for(lambda: progress_window(app), 120, "the export's progress window")
    wait_for(lambda: count_of(win) == (rows, ROWS), 120, "the count %d / %d" % (rows, ROWS))
    return win


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def read_sheets(path):
    reader = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "export", "read_export.py")
    out = subprocess.run([sys.executable, reader, "xls", path], capture_output=True, text=True, check=True).stdout
    return json.loads(out)["sheets"]


def test_export_progress():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("""
        with recursive s(i) as (select 1 union all select i + 1 from s where i < %d)
        insert into t_vip(vipno,vipname,vipmobile,vipbankname,pinyin)
        select i, '客户' || i, printf('138%%08d', i), '农业银行', printf('KH%%06d', i) from s;
    """ % ROWS)
    hold = BusyHold(pdir, QUARTER, HALF)
    prog = Program(pdir, extra_env=hold.env)
    app = login(prog, "123456")
    main = window(app, "Frm_main")

    def entry():
        return first(main, lambda n: n.name == "会员管理" and n.getRoleName() == "push button" and showing(n))
    if not entry():
        press(by_id(app, "RzGroup2"))
    click(wait_for(entry, 30, "the entry 会员管理"))
    lst = window(app, "Frm_vipmng", timeout=60)
    grid = by_id(lst, "DBGridEh1")
    wait_for(lambda: row_count(grid) == ROWS, 60, "the list of members")

    out = pdir.path("out")
    os.mkdir(out)
    target = os.path.join(out, "members.xls")

    # The whole list: the window counts up, and the file is written once
    # the export goes on to the end.
    export(app, grid, 0, os.path.join(out, "members"), "Excel files (*.xls)")
    held_at(app, QUARTER)
    screenshot("export-progress")
    assert not os.path.exists(target), os.listdir(out)
    hold.release()
    held_at(app, HALF)
    hold.release()
    wait_for(lambda: progress_window(app) is None, 120, "the progress window to close")
    wait_for(lambda: os.path.exists(target), 60, "the exported file")
    assert os.listdir(out) == ["members.xls"], os.listdir(out)
    sheets = read_sheets(target)
    # Every sheet starts with the titles; the last one ends with the footer.
    members = sum(len(s) - 1 for s in sheets) - 1
    assert members == ROWS, members
    assert sheets[0][1][1] == ["s", "客户1"], sheets[0][1]
    old = digest(target)

    # Again over the file, cancelled half-way.
    export(app, grid, 0, os.path.join(out, "members"), "Excel files (*.xls)")
    answer(app, "下列文件已经存在,是否覆盖?", "是(Y)")
    held_at(app, QUARTER)
    hold.release()
    win = held_at(app, HALF)
    press(by_id(win, "BW_cancel", timeout=30))
    box = wait_message(app, "导出已取消。", timeout=120)
    assert progress_window(app) is None
    screenshot("export-cancelled")
    press(wait_for(lambda: first(box, lambda n: n.name == "确定" and showing(n)), 30, "确定"))
    assert os.listdir(out) == ["members.xls"], os.listdir(out)
    assert digest(target) == old
    prog.kill()


run(test_export_progress)
