"""Nothing lost on disk, as an operator sees it: 数据压缩 while another
program holds the database is refused plainly and succeeds once it is free,
keeping that program's rows; on a full disk the quick-code form and the exit's
write-back of the transit destinations show why the file was not written and
leave the old files whole."""
import os
import shutil
import sqlite3
import subprocess
import tempfile

from harness import (ProgramDir, Program, run, by_id, by_name, wait_message, press, set_text, screenshot,
                     login, open_entry)


def compaction_beside_another_program():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    prog = Program(pdir)
    app = login(prog, "pw")
    # The other program: in the middle of saving, it holds the write lock.
    other = sqlite3.connect(pdir.db_path, isolation_level=None, timeout=30)
    other.execute("begin immediate")
    other.execute("insert into t_vip(vipno,vipname) values('7','李四')")
    open_entry(app, "RzGroup1", "数据压缩")
    box = wait_message(app, "数据库正被另一个程序使用，请稍后再试！", timeout=40)
    screenshot("safewrites-compaction-busy")
    press(by_name(box, "确定", timeout=5))
    other.execute("commit")
    # Free pages for the compaction to take out of the file.
    other.executescript("""
        with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)
        insert into t_log(xgid, logcontent) select i, hex(randomblob(60)) from n;
        delete from t_log;
    """)
    size_before = os.path.getsize(pdir.db_path)
    open_entry(app, "RzGroup1", "数据压缩")
    box = wait_message(app, "压缩成功！", timeout=40)
    press(by_name(box, "确定", timeout=5))
    # The other program's row is kept and it goes on saving.
    other.execute("insert into t_vip(vipno,vipname) values('8','王五')")
    assert other.execute("select vipname from t_vip order by vipno").fetchall() == [("李四",), ("王五",)]
    assert other.execute("pragma integrity_check").fetchall() == [("ok",)]
    assert os.path.getsize(pdir.db_path) < size_before
    assert other.execute("pragma freelist_count").fetchone()[0] == 0
    other.close()
    assert os.stat(pdir.db_path).st_mode & 0o777 == 0o600
    prog.kill()


def failed_saves_are_shown():
    if os.geteuid() != 0:
        print("skipped: a full disk needs root to mount a tmpfs")
        return
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    pdir.write_ini(pdir.read_ini().replace("\r\n", "\n") + "[zzwd]\nwd1=广州\n")
    pdir.write_ini("[hwname]\n0=服装\n", name="dezu.ini")
    disk = tempfile.mkdtemp(prefix="freight-full-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk], check=True)
    try:
        # Both INI files live on the small disk, reached through links.
        for name in ("rarezi.ini", "dezu.ini"):
            shutil.move(pdir.path(name), os.path.join(disk, name))
            os.symlink(os.path.join(disk, name), pdir.path(name))
        with open(pdir.path("rarezi.ini"), "rb") as f:
            rarezi = f.read()
        with open(pdir.path("dezu.ini"), "rb") as f:
            dezu = f.read()
        prog = Program(pdir)
        app = login(prog, "pw")
        fd = os.open(os.path.join(disk, ".ballast"), os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            for size in (4096, 1):
                while True:
                    os.write(fd, b"x" * size)
        except OSError:
            pass
        finally:
            os.close(fd)
        open_entry(app, "RzGroup2", "货物名称")
        hw = by_id(app, "Frm_hwmng")
        set_text(by_id(hw, "RzEdit4"), "电器")
        press(by_id(hw, "RzBitBtn1"))
        box = wait_message(app, "dezu.ini")
        screenshot("safewrites-quickcode-full-disk")
        press(by_name(box, "确定", timeout=5))
        by_id(app, "Frm_hwmng")        # the form stays open with the typed names
        press(by_id(hw, "RBBtn_close"))
        press(by_id(app, "Label4"))
        box = wait_message(app, "确认要退出程序吗？")
        press(by_name(box, "是(Y)", timeout=5))
        box = wait_message(app, "rarezi.ini")
        screenshot("safewrites-exit-full-disk")
        press(by_name(box, "确定", timeout=5))
        prog.wait_exit()
        with open(pdir.path("rarezi.ini"), "rb") as f:
            assert f.read() == rarezi
        with open(pdir.path("dezu.ini"), "rb") as f:
            assert f.read() == dezu
        assert sorted(os.listdir(disk)) == [".ballast", "dezu.ini", "rarezi.ini"]
    finally:
        subprocess.run(["umount", "-l", disk])
        os.rmdir(disk)


def both():
    compaction_beside_another_program()
    failed_saves_are_shown()


run(both)
