"""A list print refused after another program changed a row the list shows:
"交款清单" lists the operator's open rows; a second client raises one of
them in the database; 打印 then says the list has changed and prints and
previews nothing. Reopened, the list shows the new amount and prints."""
import datetime

from harness import (ProgramDir, Program, run, by_id, wait_for, press, key, screenshot, all_texts, login,
                     open_entry, window_with_id, answer, wait_message, gone, windows, showing)


def previews(app):
    return [w for w in windows(app) if w is not None and showing(w) and w.description == "id=PreviewWindow"]


def test_print_changed_list():
    at = (datetime.datetime.now() - datetime.timedelta(minutes=20)).strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("""
        insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values
          (0,11,'托运单',1,1,'%(t)s','现付运费',102.25,'收取货物','岱禾公司'),
          (0,12,'托运单',1,1,'%(t)s','现付运费',50,'收取货物','岱禾公司');
    """ % {"t": at})
    prog = Program(pdir)
    app = login(prog, "123456")

    open_entry(app, "RzGroup4", "交款清单")
    dlg = by_id(app, "Frm_jkqd")
    wait_for(lambda: "102.25" in all_texts(by_id(dlg, "DBGridEh1")), 10, "the open rows")
    # Another program raises the shown row by 7.00.
    pdir.sql("update t_paymentdetail set payje=109.25 where xgid=11")
    press(by_id(dlg, "RzBitBtn3"))
    wait_message(app, "交款清单已经变动，请重新打开交款清单后再打印！")
    screenshot("print-changed-list-refused")
    answer(app, "交款清单已经变动，请重新打开交款清单后再打印！", "确定")
    assert not previews(app), "a preview after the refusal"
    key("Escape")
    gone(app, "Frm_jkqd")

    # Opened again, the list shows what the database holds and prints it.
    open_entry(app, "RzGroup4", "交款清单")
    dlg = by_id(app, "Frm_jkqd")
    wait_for(lambda: "109.25" in all_texts(by_id(dlg, "DBGridEh1")), 10, "the new amount")
    press(by_id(dlg, "RzBitBtn3"))
    preview = window_with_id(app, "PreviewWindow", 30)
    screenshot("print-changed-list-reopened")
    key("Escape")
    wait_for(lambda: not showing(preview), 10, "the preview to close")
    key("Escape")
    gone(app, "Frm_jkqd")
    prog.kill()


if __name__ == "__main__":
    run(test_print_changed_list)
