"""Exporting a list of 400,000 members: after a second a progress window
counts the rows written out of the total and the count goes up; the file
then holds every member. A second export over that file, cancelled half-way
with 取消, says "导出已取消。" and leaves the old file as it was, with no
temporary beside it."""
import hashlib
import json
import os
import re
import subprocess
import sys
import time

from harness import ProgramDir, Program, run, wait_for, wait_message, press, click, screenshot, all_texts, \
    showing, answer, Failure
from test_listgrid import login, first, by_id, window, row_count, export

ROWS = 400000


def progress_window(app):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and showing(w) and w.description == "id=ExportProgress":
            return w
    return None


def count_of(label):
    """(rows written, total) as the window's count line shows them."""
    m = re.match(r"^已导出 ([0-9,]+) / ([0-9,]+) 行$", label.name or "")
    if not m:
        return None
    return int(m.group(1).replace(",", "")), int(m.group(2).replace(",", ""))


def watch_counts(app, until):
    """The counts the progress window shows, read until until(counts) holds
    or the window has gone."""
    win = wait_for(lambda: progress_window(app), 60, "the export's progress window")
    label = wait_for(lambda: first(win, lambda n: n.description == "id=BW_count" and showing(n)), 10,
                     "the count line")
    counts = []
    while True:
        try:
            c = count_of(label)
        except Exception:
            c = None
        if c is not None and (not counts or counts[-1] != c):
            counts.append(c)
        if until(counts) or progress_window(app) is None:
            return win, counts
        time.sleep(0.02)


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
    prog = Program(pdir)
    app = login(prog, "123456")
    main = window(app, "Frm_main")

    def entry():
        return first(main, lambda n: n.name == "会员管理" and n.getRoleName() == "push button" and showing(n))
    if not entry():
        press(by_id(app, "RzGroup2"))
    click(wait_for(entry, 10, "the entry 会员管理"))
    lst = window(app, "Frm_vipmng")
    grid = by_id(lst, "DBGridEh1")
    wait_for(lambda: row_count(grid) == ROWS, 30, "the list of members")

    out = pdir.path("out")
    os.mkdir(out)
    target = os.path.join(out, "members.xls")

    # The whole list: the window counts up to the end.
    export(app, grid, 0, os.path.join(out, "members"), "Excel files (*.xls)")
    shot = []

    def seen_enough(counts):
        if len(counts) >= 3 and not shot:
            screenshot("export-progress")
            shot.append(1)
        return False
    win, counts = watch_counts(app, seen_enough)
    print("first export, counts seen:", counts[:3], "...", counts[-3:], len(counts))
    assert len(counts) >= 3, counts
    assert all(t == ROWS for _, t in counts), counts
    assert [d for d, _ in counts] == sorted(d for d, _ in counts), counts
    assert counts[0][0] < counts[-1][0]
    wait_for(lambda: os.path.exists(target), 60, "the exported file")
    assert os.listdir(out) == ["members.xls"], os.listdir(out)
    sheets = read_sheets(target)
    # Every sheet starts with the titles; the last one ends with the footer.
    members = sum(len(s) - 1 for s in sheets) - 1
    assert members == ROWS, members
    assert sheets[0][1][1] == ["s", "客户1"], sheets[0][1]
    old = digest(target)

    # Again over the file, cancelled half-way.
    export_started = time.time()
    export(app, grid, 0, os.path.join(out, "members"), "Excel files (*.xls)")
    answer(app, "下列文件已经存在,是否覆盖?", "是(Y)")
    win, counts = watch_counts(app, lambda c: bool(c) and c[-1][0] >= ROWS // 2)
    assert counts and counts[-1][0] >= ROWS // 2, counts
    press(by_id(win, "BW_cancel", timeout=10))
    box = wait_message(app, "导出已取消。", timeout=60)
    print("cancelled at %d of %d rows, %.1f s after the start" % (counts[-1][0], ROWS, time.time() - export_started))
    assert progress_window(app) is None
    screenshot("export-cancelled")
    press(wait_for(lambda: first(box, lambda n: n.name == "确定" and showing(n)), 5, "确定"))
    assert os.listdir(out) == ["members.xls"], os.listdir(out)
    assert digest(target) == old
    prog.kill()


run(test_export_progress)
