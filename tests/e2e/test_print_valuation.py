"""A waybill whose declared value and valuation fee stand at the money
ceiling, at the greatest rate, printed as the operator does it: loaded from
the entry form's stock list, "预览平打格式" from the 打印 button's menu, the
preview exported to PDF. The valuation text is printed whole, fee included,
and stays inside its cell."""
import os
import re
import subprocess

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, press, click, key, screenshot,
                     text_of, windows, showing, OUT, login, export_pdf)

TYDH = "000101240101V001"
VALUATION = "99999999.99×2097151‰=99999999.99"


def visible_windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "freight"],
                         capture_output=True, text=True).stdout
    return out.split()


def test_print_valuation():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    pdir.sql("insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,fyffs,sendyf,recyf,smbz,bzf,bzfl,hwnum,"
             "hwname,getdatetime,optime,ifdel,hwstatus,ifjs,opername) values(?,'京01-1-001','本地网点','北京','张三',"
             "'13800000001','现付',100,0,99999999.99,99999999.99,2097151,1,'电脑','2024-01-01 09:00:00',"
             "'2024-01-01 09:00:00',0,4,1,'岱禾公司')", (TYDH,))
    prog = Program(pdir)
    app = login(prog, "pw")
    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup3"))
    press(by_name(main, "网点收货", role="push button"))
    form = by_id(app, "Frm_tydinput")
    grid = by_id(form, "DBGridEh1")
    click(by_name(grid, TYDH, timeout=10), double=True)
    wait_for(lambda: text_of(by_id(form, "RzEdit1")) == TYDH, what="the waybill loaded")

    # Popup menus are not on the accessibility bus: the seventh entry is "预览平打格式".
    before = visible_windows()
    click(by_id(form, "RzBitBtn5"), button=3)
    wait_for(lambda: len(visible_windows()) > len(before), 10, "the popup menu")
    key(*(["Down"] * 6), "Return")
    preview = wait_for(lambda: next((w for w in windows(app) if w is not None and showing(w)
                                     and w.description == "id=PreviewWindow"), None), 20, "the preview")
    screenshot("print-valuation-preview")
    pdf = os.path.join(pdir.dir, "valuation.pdf")
    export_pdf(app, preview, pdf)
    key("Escape")
    prog.kill()

    subprocess.run(["pdftoppm", "-r", "150", "-png", "-singlefile", pdf, os.path.join(OUT, "print-valuation-page")],
                   check=True)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    assert VALUATION in text, text[:2000]
    # Drawn inside the page: the word's box ends before the paper's edge.
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    page = re.search(r'<page width="([\d.]+)"', bbox)
    word = re.search(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">' + re.escape(VALUATION), bbox)
    assert page and word, bbox[:2000]
    assert float(word.group(2)) < float(page.group(1)), (word.group(0), page.group(0))


run(test_print_valuation)
