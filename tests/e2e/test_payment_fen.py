"""A day's cash book with jiao and fen handed in as the operator does it:
four whole-yuan rows and the two rows a freight settlement of two "回付"
waybills books (100.25 and 60.40). "交款清单" lists them with their exact
amounts, its 打印 previews the list and the preview exports a PDF whose
total is 125.65; "交款" then stores a slip of 125.65, which "交款查询"
shows."""
import datetime
import os
import re
import subprocess
import tempfile

from harness import (ProgramDir, Program, run, by_id, wait_for, press, key, screenshot, all_texts, OUT, login,
                     open_entry, window_with_id, export_pdf, answer, gone, showing, find_all)


def test_payment_fen():
    at = (datetime.datetime.now() - datetime.timedelta(minutes=20)).strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("""
        insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values
          (0,11,'托运单',1,1,'%(t)s','现付运费',101,'收取货物','岱禾公司'),
          (0,12,'托运单',1,1,'%(t)s','现付运费',102,'收取货物','岱禾公司'),
          (0,13,'托运单',-1,1,'%(t)s','返代收款',150,'返代收款','岱禾公司'),
          (0,3,'装车单',-1,1,'%(t)s','运输费88',88,'货物装车','岱禾公司'),
          (0,14,'托运单',1,1,'%(t)s','托运费100.25',100.25,'运费结算','岱禾公司'),
          (0,15,'托运单',1,1,'%(t)s','托运费60.40',60.4,'运费结算','岱禾公司');
    """ % {"t": at})
    prog = Program(pdir)
    app = login(prog, "123456")

    open_entry(app, "RzGroup4", "交款清单")
    dlg = by_id(app, "Frm_jkqd")
    wait_for(lambda: "托运费60.40" in all_texts(by_id(dlg, "DBGridEh1")), 10, "the open rows")
    texts = all_texts(by_id(dlg, "DBGridEh1"))
    for t in ("101.00", "102.00", "-150.00", "-88.00", "100.25", "60.40"):
        assert t in texts, (t, texts)
    screenshot("payment-fen-list")

    # 打印: the preview of the rows shown, exported to PDF.
    press(by_id(dlg, "RzBitBtn3"))
    preview = window_with_id(app, "PreviewWindow", 30)
    pdf = os.path.join(tempfile.mkdtemp(prefix="payment-fen-"), "list.pdf")
    export_pdf(app, preview, pdf)
    screenshot("payment-fen-preview")
    key("Escape")
    wait_for(lambda: not showing(preview), 10, "the preview to close")
    subprocess.run(["pdftoppm", "-r", "120", "-png", "-singlefile", pdf, os.path.join(OUT, "payment-fen-page")],
                   check=True)
    printed = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    footer = [re.sub(r"\s+", " ", line).strip() for line in printed.splitlines() if "合计" in line]
    assert footer == ["合计（共 6 笔） 125.65"], (footer, printed)
    assert "100.25" in printed and "60.40" in printed, printed

    press(by_id(dlg, "RzBitBtn2"))
    answer(app, "确认要交款吗？", "是(Y)")
    answer(app, "操作成功！", "确定")
    gone(app, "Frm_jkqd")
    slips = pdir.query("select totel from t_Payment")
    assert slips == [(125.65,)], slips
    assert pdir.query("select count(*) from t_paymentdetail where paymentid=0") == [(0,)]

    # 交款查询 shows the slip's total to the fen.
    open_entry(app, "RzGroup6", "交款查询")
    query = by_id(app, "Frm_jkcx")
    wait_for(lambda: "125.65" in all_texts(by_id(query, "DBGridEh1")), 10, "the slip's total in the query")
    screenshot("payment-fen-query")
    key("Escape")
    gone(app, "Frm_jkcx")
    prog.kill()


if __name__ == "__main__":
    run(test_payment_fen)
