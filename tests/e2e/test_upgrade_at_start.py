"""An office's database of the previous program (none of the new indexes,
some waybills) gains them at the first start of the new program: a progress
dialog while that goes on, then the login as always; the next start does
nothing more. The upgrade is held at its first step (the program's test
latch), so the test sees the dialog however fast the machine is."""
import os
import re
import shutil
import subprocess
import tempfile

from harness import (ProgramDir, Program, BusyHold, run, login, screenshot, wait_for, find_all, showing,
                     wait_message, by_name, press, all_texts)


def new_indexes(pdir):
    return {r[0] for r in pdir.query("select name from sqlite_master where type='index' and name in "
                                     "('ix_tyd_getdatetime','ix_tyd_status','ix_tyd_unsettled','ix_zcd_zcwd',"
                                     "'ix_zcd_dhwd','ix_zcd_unsettled')")}


def test_upgrade_at_start():
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    steps = pdir.query("pragma user_version")[0][0]
    assert steps >= 4 and len(new_indexes(pdir)) == 6
    # The previous program's database: no step done, some waybills.
    pdir.sql("""
        drop index ix_tyd_getdatetime; drop index ix_tyd_status; drop index ix_tyd_unsettled;
        drop index ix_zcd_zcwd; drop index ix_zcd_dhwd; drop index ix_zcd_unsettled;
        pragma user_version = 0;
        with recursive c(i) as (select 1 union all select i + 1 from c where i < 3000)
        insert into t_tyd(tydh, sendnet, recnet, hwstatus, ifdel, ifjs, getdatetime, optime)
          select printf('T%07d', i), '本地网点', case i % 2 when 0 then '北京' else '上海' end,
                 case when i % 100 = 0 then 4 else 80 end, 0, 1,
                 datetime(1700000000 + i * 60, 'unixepoch'), datetime(1700000000 + i * 60, 'unixepoch') from c;
        with recursive c(i) as (select 1 union all select i + 1 from c where i < 1000)
        insert into t_zcd(zcdh, zcwd, dhwd, clid, ifjs, optime)
          select printf('Z%07d', i), '本地网点', '北京', 1, 1, datetime(1700000000 + i * 180, 'unixepoch') from c;
    """)
    assert not new_indexes(pdir)

    hold = BusyHold(pdir, 1)
    prog = Program(pdir, extra_env=hold.env)
    app = prog.app(timeout=120)

    def dialog():
        return find_all(app, lambda n: n.description == "id=SchemaUpgradeProgress" and showing(n))

    shown = wait_for(dialog, 120, "the upgrade's progress dialog")
    # The dialog names the step under way and counts the rows it works through.
    texts = " ".join(all_texts(shown[0]))
    assert re.search(r"正在升级数据库（第 \d+ 步，共 %d 步）" % steps, texts) or "正在创建数据库的索引" in texts, texts
    screenshot("upgrade-progress")
    # Held while the upgrade is under way: the file is not at the last step yet.
    assert pdir.query("pragma user_version")[0][0] < steps
    hold.release()
    login(prog, "123456")
    screenshot("upgrade-then-main-window")
    assert new_indexes(pdir) == {"ix_tyd_getdatetime", "ix_tyd_status", "ix_tyd_unsettled", "ix_zcd_zcwd",
                                 "ix_zcd_dhwd", "ix_zcd_unsettled"}
    assert pdir.query("pragma user_version")[0][0] == steps
    assert pdir.query("select count(*) from t_tyd")[0][0] == 3000
    prog.kill()

    # The next start finds nothing to do: straight to the login.
    prog = Program(pdir)
    login(prog, "123456")
    prog.kill()

    upgrade_of_a_database_that_cannot_be_written()
    if os.geteuid() == 0:
        upgrade_on_a_full_disk()


def upgrade_on_a_full_disk():
    """A database lacking a step on a disk with no room left (a small file
    system filled up, as root): the message names the file and says the disk
    is full, and the program ends with a failure; nothing is changed."""
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    steps = pdir.query("pragma user_version")[0][0]
    pdir.sql("pragma user_version = %d" % (steps - 1))
    mounted = tempfile.mkdtemp(prefix="freight-full-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", mounted], check=True)
    try:
        shutil.move(pdir.db_path, os.path.join(mounted, "dhdb.dat"))
        os.symlink(os.path.join(mounted, "dhdb.dat"), pdir.db_path)
        fd = os.open(os.path.join(mounted, "ballast"), os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            for size in (4096, 1):
                try:
                    while os.write(fd, b"x" * size) > 0:
                        pass
                except OSError:
                    pass
        finally:
            os.close(fd)
        prog = Program(pdir)
        want = "数据库升级失败，程序不能运行！\n无法写入数据库文件“%s”：磁盘空间已满。" % pdir.db_path
        box = wait_message(prog.app(), want)
        screenshot("upgrade-disk-full")
        shown = " ".join(all_texts(box))
        assert "full" not in shown, shown
        press(by_name(box, "确定", timeout=5))
        assert prog.wait_exit() != 0
        os.remove(os.path.join(mounted, "ballast"))
        assert pdir.query("pragma user_version")[0][0] == steps - 1
    finally:
        if os.path.islink(pdir.db_path):
            os.remove(pdir.db_path)
        subprocess.run(["umount", "-l", mounted], check=False)


def upgrade_of_a_database_that_cannot_be_written():
    """A database lacking a step that cannot be written (on a read-only file
    system as root, a read-only file otherwise): the message names the file
    and says it cannot be written, and the program ends with a failure."""
    pdir = ProgramDir()
    pdir.set_up(password="123456")
    steps = pdir.query("pragma user_version")[0][0]
    pdir.sql("pragma user_version = %d" % (steps - 1))
    mounted = None
    if os.geteuid() == 0:
        # Root writes into read-only files: the database lives on a
        # file system mounted read-only, reached through a link.
        mounted = tempfile.mkdtemp(prefix="freight-ro-")
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", mounted], check=True)
        shutil.move(pdir.db_path, os.path.join(mounted, "dhdb.dat"))
        os.symlink(os.path.join(mounted, "dhdb.dat"), pdir.db_path)
        subprocess.run(["mount", "-o", "remount,ro", mounted], check=True)
    else:
        os.chmod(pdir.db_path, 0o400)
    try:
        prog = Program(pdir)
        want = "数据库升级失败，程序不能运行！\n无法写入数据库文件“%s”：该文件或其所在的文件夹不可写。" % pdir.db_path
        box = wait_message(prog.app(), want)
        screenshot("upgrade-cannot-write")
        shown = " ".join(all_texts(box))
        assert "unable" not in shown and "readonly" not in shown, shown
        press(by_name(box, "确定", timeout=5))
        assert prog.wait_exit() != 0
        assert pdir.query("pragma user_version")[0][0] == steps - 1
    finally:
        if mounted:
            subprocess.run(["umount", "-l", mounted], check=False)


run(test_upgrade_at_start)
