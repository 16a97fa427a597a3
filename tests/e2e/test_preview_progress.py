"""The print preview of a long list: 交款清单 of an operator with cash rows
still to hand in. While the pages are laid out a progress window counts the
rows, with 取消; 取消 ends the run without a preview and without a message.
Printing again and letting it run opens the preview on every page. The run
is held at two counts (the program's test latch), so the test sees it under
way however fast the machine is."""
import re

from harness import ProgramDir, Program, BusyHold, run, wait_for, press, click, screenshot, showing, windows, \
    text_of
# Finders that do not walk into tables: a walk over every cell of a long
# list takes minutes.
from test_listgrid import login, first, by_id, window

ROWS = 300
FIRST, SECOND = 100, 200


def shown_window(app, name):
    return next((w for w in windows(app) if w is not None and showing(w) and w.description == "id=" + name), None)


def count_of(win):
    label = first(win, lambda n: n.description == "id=BW_count" and showing(n))
    m = re.match(r"^已处理 ([0-9,]+) / ([0-9,]+) 行$", label.name if label is not None else "")
    return (int(m.group(1).replace(",", "")), int(m.group(2).replace(",", ""))) if m else None


def held_at(app, rows):
    """The progress window once the run waits at the latch with this many
    rows laid out."""
    win = wait_for(lambda: shown_window(app, "ReportProgress"), 120, "the report's progress window")
    wait_for(lambda: count_of(win) == (rows, ROWS), 120, "the count %d / %d" % (rows, ROWS))
    return win


def test_preview_progress():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("""
        with recursive s(i) as (select 1 union all select i + 1 from s where i < %d)
        insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername)
        select 0, i, '托运单', 1, 1, datetime('now', 'localtime', '-' || (i %% 600) || ' minutes'), '现付运费',
               10 + i %% 90, '收取货物', '岱禾公司' from s;
    """ % ROWS)
    hold = BusyHold(pdir, FIRST, SECOND)
    prog = Program(pdir, extra_env=hold.env)
    app = login(prog, "123456")
    main = window(app, "Frm_main")

    def entry():
        return first(main, lambda n: n.name == "交款清单" and n.getRoleName() == "push button" and showing(n))
    if not entry():
        press(by_id(app, "RzGroup4"))
    click(wait_for(entry, 30, "the entry 交款清单"))
    dlg = window(app, "Frm_jkqd", timeout=60)
    by_id(dlg, "DBGridEh1", timeout=60)

    # 打印: the count goes up; 取消 while the pages are laid out.
    press(by_id(dlg, "RzBitBtn3"))
    held_at(app, FIRST)
    hold.release()
    win = held_at(app, SECOND)
    screenshot("preview-progress")
    press(by_id(win, "BW_cancel", timeout=30))
    wait_for(lambda: shown_window(app, "ReportProgress") is None, 120, "the progress window to close")
    # No preview, no message: the operator is back at the list (the run
    # ends as its window closes; a preview would open before that).
    assert shown_window(app, "PreviewWindow") is None
    assert shown_window(app, "MessageBox") is None
    assert by_id(dlg, "RzBitBtn3")

    # Again, left to run: the preview opens on every page.
    press(by_id(dlg, "RzBitBtn3"))
    held_at(app, FIRST)
    hold.release()
    held_at(app, SECOND)
    hold.release()
    preview = wait_for(lambda: shown_window(app, "PreviewWindow"), 120, "the preview")
    assert shown_window(app, "ReportProgress") is None
    status = wait_for(lambda: text_of(by_id(preview, "PV_status")), 30, "the page status")
    pages = int(re.search(r"共 (\d+) 页", status).group(1))
    assert pages > ROWS // 60, status
    screenshot("preview-after-progress")
    press(by_id(preview, "PV_close"))
    prog.kill()


run(test_preview_progress)
