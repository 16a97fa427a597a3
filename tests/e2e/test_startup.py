"""Start-up of the main program in directories that are not ready: without
"rarezi.ini" or with one not set up (the setup program takes over), with a
missing database file, with a database that has no local branch (the setup
program takes over), and a set-up directory whose login settings were lost
after the setup program was deleted."""
import os
import time

from harness import (ProgramDir, Program, run, wait_message, press, by_name, screenshot,
                     wait_for, pids_of, find_app, app_of_pid, windows, all_texts)


def start_fails_with_plain_message(pdir, shot):
    prog = Program(pdir)
    app = prog.app()
    box = wait_message(app, "数据库连接失败，程序不能运行！")
    screenshot(shot)
    press(by_name(box, "OK", timeout=5) if _has(box, "OK") else by_name(box, "确定", timeout=5))
    # A start that failed ends with a failure status.
    assert prog.wait_exit() != 0
    assert not os.path.exists(pdir.path("rarezi.ini")) or "zzwd" not in pdir.read_ini()


def _has(root, name):
    try:
        by_name(root, name, timeout=0.5)
        return True
    except Exception:
        return False


def hands_over_to_setup(pdir, shot):
    """The main program ends without a message and the setup program of the
    directory comes up in its place."""
    before = set(pids_of("dhwlset", pdir.dir))
    prog = Program(pdir)
    assert prog.wait_exit() == 0
    new = wait_for(lambda: set(pids_of("dhwlset", pdir.dir)) - before, 30, "the setup program to start")
    pid = new.pop()
    assert os.readlink("/proc/%d/exe" % pid) == pdir.path("dhwlset")
    app = app_of_pid(pid)
    wait_for(lambda: any(w is not None and w.name.startswith("岱禾专线物流设置程序") for w in windows(app)), 30,
             "the setup program's window")
    screenshot(shot)
    assert not any(w is not None and w.description == "id=MessageBox" for w in windows(app))
    os.kill(pid, 15)
    # The setup program is still there: it is only deleted once the database is set up.
    assert os.path.exists(pdir.path("dhwlset"))


def test_startup():
    # A fresh program directory without rarezi.ini: the database is not set
    # up yet, so the setup program takes over; the main program writes nothing.
    pdir = ProgramDir()
    hands_over_to_setup(pdir, "startup-no-ini")
    assert not os.path.exists(pdir.path("rarezi.ini"))
    # The same for a rarezi.ini that does not name the database type.
    pdir = ProgramDir()
    pdir.write_ini("[zzwd]\nwd1=广州\n")
    hands_over_to_setup(pdir, "startup-ini-not-set-up")
    assert pdir.read_ini() == "[zzwd]\r\nwd1=广州\r\n"

    # The database file is missing: the same message; no empty file created.
    pdir = ProgramDir()
    pdir.write_ini("[database]\ndatabasetype=1\n")
    os.remove(pdir.db_path)
    start_fails_with_plain_message(pdir, "startup-no-db")
    assert not os.path.exists(pdir.db_path)

    # No local branch: the setup program starts and the main program ends
    # without a message.
    pdir = ProgramDir()
    pdir.write_ini("[database]\ndatabasetype=1\n")
    hands_over_to_setup(pdir, "startup-setup-started")

    # Set up once (the setup program deleted), then the login settings lost:
    # the main program cannot hand over and says so before it ends.
    pdir = ProgramDir(with_setup=False)
    pdir.set_up(password="123456")
    pdir.write_ini("[database]\ndatabasetype=1\n")
    prog = Program(pdir)
    box = wait_message(prog.app(), "系统设置程序不存在，请重新安装软件！")
    screenshot("startup-no-setup-program")
    press(by_name(box, "确定", timeout=5))
    prog.wait_exit()


run(test_startup)
