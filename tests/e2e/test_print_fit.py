"""The hand-in list printed as the operator does it, with the longest texts
the cash book makes: "交款清单" opened from the navigation, its 打印 button
previews the list, the preview exports a PDF. Every word the PDF draws in
the table stays inside its column (a cut text would run past the cell edge,
even though the PDF's text layer still holds it whole), and the long remark
is printed whole, wrapped in its cell."""
import datetime
import os
import re
import subprocess
import tempfile
import xml.etree.ElementTree as ET

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, press, click, key, screenshot,
                     find_all, showing, all_texts, OUT, login, window_with_id, export_pdf)

REMARK = ("原单据已经交费，补差值。托运费-9999999999999.99+中转费-9999999999999.99+保值费-9999999999999.99"
          "+现付送货费-9999999999999.99+综合差值-9999999999999.99")
AMOUNT = "9999999999999.99"
MM = 72 / 25.4


def open_entry(app, group, caption):
    main = by_id(app, "Frm_main")
    if not find_all(main, lambda n: n.name == caption and n.getRoleName() == "push button" and showing(n)):
        press(by_id(app, group))
    click(by_name(main, caption, role="push button"))


def columns(template):
    """The left margin and the right edges of the table's cells (mm) in the
    template the program prints with."""
    page = ET.parse(template).getroot().find("page")
    band = next(b for b in page.iter("band") if b.get("type") == "masterData")
    edges = sorted({float(m.get("left")) + float(m.get("width")) for m in band.iter("memo")})
    return float(page.get("left")), edges


def words(pdf):
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    return [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in re.findall(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out)]


def test_print_fit():
    now = datetime.datetime.now() - datetime.timedelta(minutes=10)
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername)"
             " values(0,11,'托运单',1,1,?,?,?,'收取货物','岱禾公司')",
             (now.strftime("%Y-%m-%d %H:%M:%S"), REMARK, float(AMOUNT)))
    pdir.sql("insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername)"
             " values(0,3,'装车单',-1,1,?,'运输费300',300,'货物装车','岱禾公司')", (now.strftime("%Y-%m-%d %H:%M:%S"),))
    prog = Program(pdir)
    app = login(prog, "123456")

    open_entry(app, "RzGroup4", "交款清单")
    dlg = by_id(app, "Frm_jkqd")
    wait_for(lambda: "货物装车" in all_texts(by_id(dlg, "DBGridEh1")), 10, "the open rows")
    press(by_id(dlg, "RzBitBtn3"))
    preview = window_with_id(app, "PreviewWindow", 30)
    screenshot("print-fit-preview")
    pdf = os.path.join(tempfile.mkdtemp(prefix="print-fit-"), "list.pdf")
    export_pdf(app, preview, pdf)
    key("Escape")
    key("Escape")
    prog.kill()

    # A look at the page, kept beside the screenshots.
    subprocess.run(["pdftoppm", "-r", "150", "-png", "-singlefile", pdf, os.path.join(OUT, "print-fit-page")],
                   check=True)

    got = words(pdf)
    head = next(w for w in got if w[4] == "备注")
    foot = next(w for w in got if w[4].startswith("合计"))
    table = [w for w in got if head[3] < w[1] < foot[1]]
    margin, cols = columns(pdir.path("report/交款清单.fr3"))
    edges = [(margin + c) * MM for c in cols]
    left = margin * MM
    for x0, y0, x1, y1, text in table:
        col = next(i for i, e in enumerate(edges) if x0 < e)
        start = left if col == 0 else edges[col - 1]
        assert x0 >= start - 0.5 and x1 <= edges[col] + 0.5, ("cut by its cell", text, x0, x1, start, edges[col])
    # The remark whole, over several lines of its cell; the amount whole in its own.
    remark = [w for w in table if w[0] >= edges[-2] - 0.5]
    assert len({round(w[1]) for w in remark}) >= 2, remark
    assert "".join(w[4] for w in sorted(remark, key=lambda w: (round(w[1]), w[0]))).count("综合差值-9999999999999.99") == 1
    assert any(w[4] == AMOUNT for w in table), [w[4] for w in table]


if __name__ == "__main__":
    run(test_print_fit)
