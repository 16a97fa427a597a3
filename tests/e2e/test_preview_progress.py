"""The print preview of a long list: 交款清单 of an operator with 30,000 cash
rows still to hand in. Preparing it takes more than a second, so a progress
window counts the rows laid out, with 取消; 取消 ends the run without a
preview and without a message. Printing again and waiting opens the
preview on every page."""
import re
import time

from harness import (ProgramDir, Program, run, wait_for, press, click, screenshot, showing, windows, find_all,
                     text_of)
# Finders that do not walk into tables: a walk over every cell of a long
# list takes minutes.
from test_listgrid import login, first, by_id, window

ROWS = 30000


def shown_window(app, name):
    return next((w for w in windows(app) if w is not None and showing(w) and w.description == "id=" + name), None)


def count_of(win):
    label = first(win, lambda n: n.description == "id=BW_count" and showing(n))
    m = re.match(r"^已处理 ([0-9,]+) / ([0-9,]+) 行$", label.name if label is not None else "")
    return (int(m.group(1).replace(",", "")), int(m.group(2).replace(",", ""))) if m else None


def test_preview_progress():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("""
        with recursive s(i) as (select 1 union all select i + 1 from s where i < %d)
        insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername)
        select 0, i, '托运单', 1, 1, datetime('now', 'localtime', '-' || (i %% 600) || ' minutes'), '现付运费',
               10 + i %% 90, '收取货物', '岱禾公司' from s;
    """ % ROWS)
    prog = Program(pdir)
    app = login(prog, "123456")
    main = window(app, "Frm_main")

    def entry():
        return first(main, lambda n: n.name == "交款清单" and n.getRoleName() == "push button" and showing(n))
    if not entry():
        press(by_id(app, "RzGroup4"))
    click(wait_for(entry, 10, "the entry 交款清单"))
    dlg = window(app, "Frm_jkqd")
    by_id(dlg, "DBGridEh1")

    # 打印, then 取消 while the pages are laid out.
    press(by_id(dlg, "RzBitBtn3"))
    win = wait_for(lambda: shown_window(app, "ReportProgress"), 60, "the report's progress window")
    start = wait_for(lambda: count_of(win), 30, "the count of rows laid out")
    assert start[1] == ROWS, start
    later = wait_for(lambda: (lambda c: c if c and c[0] > start[0] else None)(count_of(win)), 30, "the count going up")
    screenshot("preview-progress")
    print("laid out %d, then %d of %d rows" % (start[0], later[0], ROWS))
    press(by_id(win, "BW_cancel"))
    wait_for(lambda: shown_window(app, "ReportProgress") is None, 30, "the progress window to close")
    # No preview, no message: the operator is back at the list (the run
    # ends as its window closes; a preview would open before that).
    assert shown_window(app, "PreviewWindow") is None
    assert shown_window(app, "MessageBox") is None
    assert by_id(dlg, "RzBitBtn3")

    # Again, left to run: the preview opens on every page.
    started = time.time()
    press(by_id(dlg, "RzBitBtn3"))
    preview = wait_for(lambda: shown_window(app, "PreviewWindow"), 120, "the preview")
    print("preview of %d rows after %.1f s" % (ROWS, time.time() - started))
    assert shown_window(app, "ReportProgress") is None
    status = wait_for(lambda: text_of(by_id(preview, "PV_status")), 10, "the page status")
    pages = int(re.search(r"共 (\d+) 页", status).group(1))
    assert pages > ROWS // 60, status
    screenshot("preview-after-progress")
    press(by_id(preview, "PV_close"))
    prog.kill()


run(test_preview_progress)
