"""A list exported as .rtf from the real program and laid out by LibreOffice
Writer as an operator opens it: waybills with a remark as long as the entry
box takes (127 Chinese characters) and goods numbers with their branch
prefix put into the database, "综合查询" opened from the top bar, the list
exported as .rtf through its popup menu "导出...", Writer's PDF of the file
read back: the remark whole and inside the page, wrapped in its cell; the
goods number whole on one line."""
import datetime
import os
import re
import subprocess

from harness import (ProgramDir, Program, run, by_id, wait_for, click, key, screenshot, login, gone, grid_cells,
                     export_grid, OUT)

WAYBILLS = ["200110012612160001", "200110012612160002"]
REMARK = ("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥" * 6)[:127]
GOODS = "京16-1-005"
MARGIN = 36   # points: the export's half inch


def pdf_words(pdf):
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    words, page = [], -1
    for m in re.finditer(r'<page width="([\d.]+)"|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                         r'yMax="([\d.]+)">([^<]*)</word>', out):
        if m.group(1):
            page += 1
            width = float(m.group(1))
            continue
        words.append((page, float(m.group(2)), float(m.group(3)), float(m.group(4)), m.group(6), width))
    return words


def test_export_rtf():
    if subprocess.run(["sh", "-c", "command -v soffice"], capture_output=True).returncode != 0:
        raise AssertionError("soffice is missing: scripts/deps installs libreoffice-writer")
    today = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    for i, tydh in enumerate(WAYBILLS):
        pdir.sql("insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,recmobile,fyffs,sendyf,"
                 "hwstatus,hwcontent,getdatetime,optime,ifdel,opername) "
                 "values(?,?,'本地网点','北京','张三服装','02112345670','07551234560','现付',120.5,4,?,?,?,0,'岱禾公司')",
                 (tydh, GOODS if i == 0 else "京16-2-006", REMARK if i == 0 else "轻放", today, today))
    prog = Program(pdir)
    app = login(prog, "123456")

    click(by_id(app, "Label3"))   # 综合查询
    dlg = by_id(app, "Frm_findtyd")
    wait_for(lambda: set(WAYBILLS) <= set(grid_cells(dlg)), 15, "the waybills in the list")
    screenshot("export-rtf-list")

    out = pdir.path("out")
    os.mkdir(out)
    export_grid(app, dlg, os.path.join(out, "waybills"), "Rtf files (*.rtf)")
    rtf = os.path.join(out, "waybills.rtf")
    wait_for(lambda: os.path.exists(rtf) and os.path.getsize(rtf) > 0, 10, "the .rtf file")
    key("Escape")
    gone(app, "Frm_findtyd")
    prog.kill()

    profile = "file://" + pdir.path("lo-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore",
                    "--convert-to", "pdf", "--outdir", out, rtf], check=True, capture_output=True, timeout=240)
    pdf = os.path.join(out, "waybills.pdf")
    wait_for(lambda: os.path.exists(pdf), 10, "Writer's PDF")
    subprocess.run(["pdftoppm", "-r", "80", "-png", pdf, os.path.join(OUT, "export-rtf-page")], check=True)

    words = pdf_words(pdf)
    # Nothing runs past the text area of its page.
    for page, x0, y0, x1, text, width in words:
        assert x0 >= MARGIN - 4 and x1 <= width - MARGIN + 1, (page, text, x0, x1, width)
    # The remark, read line by line out of its cell, is all there, wrapped.
    remark = sorted((w for w in words if w[4] and all(ch in REMARK for ch in w[4])), key=lambda w: (w[0], w[2], w[1]))
    assert "".join(w[4] for w in remark) == REMARK, [w[4] for w in remark]
    assert len(remark) > 1, "the remark is not wrapped"
    # The goods numbers stand whole, each as one word.
    texts = [w[4] for w in words]
    assert texts.count(GOODS) == 1 and texts.count("京16-2-006") == 1, [t for t in texts if "16" in t]
    for t in WAYBILLS + ["02112345670", "07551234560"]:
        assert t in texts, t


if __name__ == "__main__":
    run(test_export_rtf)
