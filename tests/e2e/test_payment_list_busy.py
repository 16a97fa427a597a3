"""交款清单 while another program holds the database: the sqlite3 shell runs
"begin exclusive;" (as a compaction or a long posting of another copy holds
the file). The operator opens 交款清单 and reads one Chinese message, no SQL;
the window does not pass off an empty list as "nothing to hand in". Once the
shell commits, opening it again lists the rows. The SQL is in the error log."""
import datetime
import glob
import os
import subprocess

from harness import (ProgramDir, Program, run, by_id, by_name, wait_for, wait_message, press, login, open_entry,
                     screenshot, all_texts, find_all, showing)

BUSY = "数据库正被另一个程序使用，请稍后再试！"


class Shell:
    """The sqlite3 shell on the database file, fed line by line; each step
    waits for the shell's answer (a handshake, not a pause)."""

    def __init__(self, path):
        self.proc = subprocess.Popen(["sqlite3", path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, bufsize=1)

    def do(self, sql, mark):
        self.proc.stdin.write(sql + "\nselect '" + mark + "';\n")
        self.proc.stdin.flush()
        seen = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise AssertionError("the sqlite3 shell ended: %r" % seen)
            seen.append(line)
            if line.strip() == mark:
                return seen[:-1]

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(30)


def windows_named(app, name):
    return find_all(app, lambda n: n.description == "id=" + name and showing(n))


def test_payment_list_busy():
    earlier = (datetime.datetime.now() - datetime.timedelta(minutes=30)).strftime("%Y-%m-%d %H:%M:%S")
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    pdir.sql("""
        insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values
          (0,11,'托运单',1,1,'%(t)s','现付运费',100,'收取货物','岱禾公司'),
          (0,12,'托运单',1,1,'%(t)s','现付运费',60,'收取货物','岱禾公司');
    """ % {"t": earlier})
    prog = Program(pdir)
    app = login(prog, "123456")

    shell = Shell(pdir.db_path)
    assert shell.do("begin exclusive;", "held") == []
    open_entry(app, "RzGroup4", "交款清单")
    box = wait_message(app, BUSY, timeout=60)
    texts = " ".join(all_texts(box))
    assert "select" not in texts.lower() and "locked" not in texts, texts
    screenshot("payment-list-busy")
    # The window of the list that could not be read is not left open as an empty list.
    press(by_name(box, "确定", timeout=5))
    wait_for(lambda: not showing(box), what="the box to close")
    wait_for(lambda: not windows_named(app, "Frm_jkqd"), 10, "交款清单 not to stay open")
    assert not [w for w in find_all(app, lambda n: n.description == "id=MessageBox" and showing(n))]
    logs = glob.glob(os.path.join(pdir.dir, "ERRORLOG", "*.txt"))
    assert logs, "no error log"
    with open(logs[0], "rb") as f:
        log = f.read().decode("gbk")
    assert "t_paymentdetail" in log, log

    # The other program is done: opened again, the list shows the rows.
    shell.do("commit;", "done")
    shell.close()
    open_entry(app, "RzGroup4", "交款清单")
    dlg = by_id(app, "Frm_jkqd")
    wait_for(lambda: "100.00" in all_texts(by_id(dlg, "DBGridEh1")), 20, "the open rows")
    assert "60.00" in all_texts(by_id(dlg, "DBGridEh1"))
    screenshot("payment-list-after-busy")
    press(by_id(dlg, "RzBitBtn1"))
    prog.kill()


if __name__ == "__main__":
    run(test_payment_list_busy)
