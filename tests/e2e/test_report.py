"""Printing as an operator does it, from the waybill form: the preview of a
waybill (find a text, go to the last page, export a PDF), then the designer
(select a memo, move it, save), and the saved template previewed again with
the memo in its new place."""
import os
import re
import subprocess
import xml.etree.ElementTree as ET

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, click, set_text,
                     type_text, key, screenshot, text_of, windows, showing, find_all)

TYDH = "BD240105001"


def login(prog, password):
    app = prog.app()
    set_text(by_id(app, "RE_userpass"), password)
    key("Return", "Return")
    by_id(app, "Frm_main")
    return app


def window_with_id(app, name, timeout=20):
    return wait_for(lambda: next((w for w in windows(app) if w is not None and showing(w)
                                  and w.description == "id=" + name), None), timeout, "window " + name)


def gone(app, name):
    wait_for(lambda: not any(w is not None and showing(w) and w.description == "id=" + name for w in windows(app)),
             20, name + " closed")


# The print button's menu, in its order (the separator is skipped by the keys).
MENU = ["设计套打格式", "设计平打格式", "设计标签格式", "设计条码格式",
        "预览套打格式", "预览平打格式", "预览标签格式", "预览条码格式"]


def visible_windows(prog):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(prog.pid)],
                         capture_output=True, text=True).stdout
    return set(out.split())


def print_menu(prog, form, item):
    """Opens the print button's menu with the right button and picks the item
    with the keys (Qt does not publish popup menus over AT-SPI; the menu is
    seen as a new window on the display)."""
    before = visible_windows(prog)
    click(by_id(form, "RzBitBtn5"), button=3)
    wait_for(lambda: visible_windows(prog) - before, 10, "the print menu")
    key(*(["Down"] * (MENU.index(item) + 1)), "Return")


def export_pdf(app, preview, path):
    press(by_id(preview, "PV_export"))
    wait_for(lambda: next((w for w in windows(app) if w is not None and showing(w)
                           and w.getRoleName() in ("dialog", "file chooser") and "PDF" in w.name), None),
             20, "the save dialog")
    key("ctrl+a")
    type_text(path)
    key("Return")
    wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20, "the PDF " + path)


def title_x(pdf):
    """Where the title's first character starts on the page (points)."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    m = re.search(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="[\d.]+">货</word>', out)
    assert m, out[:3000]
    return float(m.group(1))


def memo_left(template, name):
    root = ET.parse(template).getroot()
    for el in root.iter("memo"):
        if el.get("name") == name:
            return float(el.get("left"))
    raise AssertionError("no memo " + name)


def test_report():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    pdir.sql("""
        insert into t_tyd(tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,
          dshk,smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,
          getdatetime,operid,optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,sxf)
        values('%s','京-0105-5','本地网点','北京','','张三丰','13800001111','李四海','13900002222','现付',
          120,0,0,0,0,2,0,0,0,120,4,'五金配件','纸箱',5,'轻拿轻放',0,
          '2024-01-05 09:30:00',1,'2024-01-05 09:30:00',0,'',0,1,'岱禾公司',0,'0',0);
    """ % TYDH)
    template = pdir.path("report/托运单平打.fr3")
    assert memo_left(template, "Memo1") == 0
    prog = Program(pdir)
    app = login(prog, "pw")
    main = by_id(app, "Frm_main")

    press(by_id(app, "RzGroup3"))
    press(by_name(main, "网点收货", role="push button"))
    form = by_id(app, "Frm_tydinput")
    grid = by_id(form, "DBGridEh1")
    click(by_name(grid, TYDH, timeout=20), double=True)
    wait_for(lambda: text_of(by_id(form, "RzEdit1")) == TYDH, what="the waybill loaded")

    # The preview: find a text, a text that is not there, the last page, export.
    print_menu(prog, form, "预览平打格式")
    preview = window_with_id(app, "PreviewWindow")
    press(by_id(preview, "PV_find"))
    set_text(by_id(preview, "PV_findtext"), "李四海")
    press(by_id(preview, "PV_findnext"))
    screenshot("report-preview-found")
    assert not any(w is not None and showing(w) and w.description == "id=MessageBox" for w in windows(app))
    set_text(by_id(preview, "PV_findtext"), "没有的字")
    press(by_id(preview, "PV_findnext"))
    box = wait_message(app, "没有找到“没有的字”。")
    press(by_name(box, "确定", timeout=5))
    press(by_id(preview, "PV_last"))
    wait_for(lambda: text_of(by_id(preview, "PV_status")).startswith("第 1 页 / 共 1 页"), what="the last page")
    first_pdf = pdir.path("before.pdf")
    export_pdf(app, preview, first_pdf)
    text = subprocess.run(["pdftotext", first_pdf, "-"], capture_output=True, text=True).stdout
    for want in (TYDH, "张三丰", "李四海", "北京", "五金配件", "壹佰贰拾元整"):
        assert want in text, "%s not in the PDF: %s" % (want, text[:2000])
    press(by_id(preview, "PV_close"))
    gone(app, "PreviewWindow")

    # The designer: pick the title memo in the structure, move it 40 mm right, save.
    print_menu(prog, form, "设计平打格式")
    designer = window_with_id(app, "DesignerWindow")
    tree = by_id(designer, "DS_tree")
    click(by_name(tree, "文本 Memo1", timeout=10))
    wait_for(lambda: text_of(by_id(designer, "DS_name")) == "Memo1", what="Memo1 selected")
    left = by_id(designer, "DS_left")
    set_text(left, "40", check=False)
    key("Return")
    wait_for(lambda: text_of(by_id(designer, "DS_left")).startswith("40"), what="the new left edge")
    screenshot("report-designer")
    press(by_id(designer, "DS_save"))
    wait_for(lambda: memo_left(template, "Memo1") == 40, 20, "the template saved")
    press(by_id(designer, "DS_close"))
    gone(app, "DesignerWindow")

    # Previewed again, the title stands 40 mm further right.
    print_menu(prog, form, "预览平打格式")
    preview = window_with_id(app, "PreviewWindow")
    screenshot("report-preview-moved")
    second_pdf = pdir.path("after.pdf")
    export_pdf(app, preview, second_pdf)
    shift = title_x(second_pdf) - title_x(first_pdf)
    assert abs(shift - 40 * 72 / 25.4) < 2, shift
    press(by_id(preview, "PV_close"))
    gone(app, "PreviewWindow")
    prog.kill()


run(test_report)
