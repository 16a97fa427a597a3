"""A list exported from the real program and opened in LibreOffice Calc as
an operator opens it: waybills with 18-digit numbers, phone numbers with a
leading zero and a sender typed as "=2*3" put into the database, "综合查询"
opened from the top bar, the list exported as .htm through its popup menu
"导出...", and Calc's reading of the file (converted headless to CSV that
quotes every text cell) checked: the numbers whole and as texts, the sender
the text "=2*3" exactly, the amounts numbers, the footer row there."""
import datetime
import os
import subprocess

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, click, set_text, key, screenshot,
                     find_all, showing, text_of, all_texts, login, gone, grid_cells, popup_item)

WAYBILLS = ["200110012612160001", "200110012612160002", "200110012612160003",
            "200110012612160004", "200110012612160005", "012345678901234567"]


def calc_rows(path):
    """Rows of Calc's CSV as lists of (text, is_text): a quoted field is a
    text cell, an unquoted one a number (or empty)."""
    data = open(path, encoding="utf-8").read()
    rows, row, cell, is_text, quoted, any_ = [], [], "", False, False, False
    i = 0
    while i < len(data):
        ch = data[i]
        if quoted:
            if ch == '"':
                if data[i + 1:i + 2] == '"':
                    cell += '"'
                    i += 1
                else:
                    quoted = False
            else:
                cell += ch
        elif ch == '"':
            quoted, is_text, any_ = True, True, True
        elif ch == ",":
            row.append((cell, is_text))
            cell, is_text, any_ = "", False, True
        elif ch in "\r\n":
            if any_ or cell:
                row.append((cell, is_text))
                rows.append(row)
            row, cell, is_text, any_ = [], "", False, False
        else:
            cell += ch
            any_ = True
        i += 1
    if any_ or cell:
        row.append((cell, is_text))
        rows.append(row)
    return rows


def open_in_calc(htm, work):
    """Calc's reading of the .htm, as CSV; a profile of this test's own."""
    out = os.path.join(work, "calc")
    profile = "file://" + os.path.join(work, "lo-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore",
                    "--infilter=HTML (StarCalc)",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true",
                    "--outdir", out, htm], check=True, capture_output=True, timeout=240)
    csv = os.path.join(out, os.path.splitext(os.path.basename(htm))[0] + ".csv")
    wait_for(lambda: os.path.exists(csv), 10, "Calc's reading of the file")
    return calc_rows(csv)


def export_htm(app, dlg, path):
    """Exports the list through its popup menu "导出..." as .htm."""
    grid = by_id(dlg, "DBGridEh1")
    first_cell = wait_for(lambda: next(iter(find_all(grid, lambda n: n.getRoleName() == "table cell"
                                                     and showing(n))), None), 10, "a cell")
    popup_item(first_cell, "Down", "Down", "Down", "Return")
    fd = by_id(app, "ExportDialog")
    name_edit = by_id(fd, "fileNameEdit")
    combo = by_id(fd, "fileTypeCombo")
    click(combo)
    click(by_name(app, "Html files (*.htm)", role="list item"))
    wait_for(lambda: "Html files (*.htm)" in (combo.name or "") or "Html files (*.htm)" in all_texts(combo), 5,
             "the type .htm")
    set_text(name_edit, path)
    key("Return")
    gone(app, "ExportDialog")


def test_export_calc():
    if subprocess.run(["sh", "-c", "command -v soffice"], capture_output=True).returncode != 0:
        raise AssertionError("soffice is missing: scripts/deps installs libreoffice-calc")
    today = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    for i, tydh in enumerate(WAYBILLS):
        pdir.sql("insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,recmobile,fyffs,sendyf,dshk,"
                 "hwstatus,hwcontent,getdatetime,optime,ifdel,opername) "
                 "values(?,?,'本地网点','北京',?,?,?,'现付',?,?,4,?,?,?,0,'岱禾公司')",
                 (tydh, "京%d" % (i + 1), "=2*3" if i == 0 else "客户%d" % i, "0755%07d" % (1234560 + i),
                  "139%08d" % i, 1234.56 if i == 0 else 10 * i, 12345.67 if i == 0 else 0,
                  "=1+2" if i == 0 else "", today, today))
    prog = Program(pdir)
    app = login(prog, "123456")

    click(by_id(app, "Label3"))   # 综合查询
    dlg = by_id(app, "Frm_findtyd")
    wait_for(lambda: set(WAYBILLS) <= set(grid_cells(dlg)), 15, "the waybills in the list")
    screenshot("export-calc-list")

    out = pdir.path("out")
    os.mkdir(out)
    export_htm(app, dlg, os.path.join(out, "waybills"))
    htm = os.path.join(out, "waybills.htm")
    wait_for(lambda: os.path.exists(htm) and os.path.getsize(htm) > 0, 10, "the .htm file")

    rows = open_in_calc(htm, pdir.path("lo"))
    print("calc:", [[c[0] for c in r[:3]] for r in rows])
    titles = [c[0] for c in rows[0]]
    tydh, sender, phone, remark = (titles.index(t) for t in ("托运单号", "发货人", "发货电话", "备注"))
    paid, cod, pieces = titles.index("现付运费"), titles.index("代收货款"), titles.index("货号")
    assert len(rows) == 1 + len(WAYBILLS) + 1, len(rows)
    body = rows[1:-1]
    # The list is ordered by branch and receiving time: the same order as inserted.
    assert [r[tydh] for r in body] == [(w, True) for w in WAYBILLS], [r[tydh] for r in body]
    assert [r[phone] for r in body] == [("0755%07d" % (1234560 + i), True) for i in range(len(WAYBILLS))]
    # The cells are typed text: the formula-looking texts open as they are.
    assert body[0][sender] == ("=2*3", True), body[0][sender]
    assert body[0][remark] == ("=1+2", True), body[0][remark]
    assert body[0][paid] == ("1234.56", False) and body[0][cod] == ("12345.67", False), body[0]
    footer = rows[-1]
    assert footer[tydh] == ("合计", True), footer[tydh]
    assert footer[pieces] == (str(len(WAYBILLS)), False), footer[pieces]
    assert abs(float(footer[paid][0]) - 1384.56) < 0.005 and not footer[paid][1], footer[paid]

    key("Escape")
    gone(app, "Frm_findtyd")
    prog.kill()


if __name__ == "__main__":
    run(test_export_calc)
