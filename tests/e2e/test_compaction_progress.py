"""数据压缩 of a database with much free space: while SQLite rewrites the
file, a window says that the program is compacting; then "压缩成功！", and
the file is smaller and sound. The compaction is held at its first step
inside SQLite (the program's test latch), so the test sees the window
however fast the machine is."""
import os
import subprocess

from harness import ProgramDir, Program, BusyHold, run, login, screenshot, wait_for, wait_message, press, by_id, \
    by_name, window_with_id


def window_names(pid):
    """The shown windows of the process with their titles, from the X server."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True).stdout.split()
    out = {}
    for w in ids:
        r = subprocess.run(["xdotool", "getwindowname", w], capture_output=True, text=True)
        if r.returncode == 0:
            out[w] = r.stdout.strip()
    return out


def busy_windows(pid):
    """The shown windows of the process titled as the compaction's window."""
    return [w for w, name in window_names(pid).items() if name.split(" — ")[0] == "数据压缩"]


def test_compaction_progress():
    pdir = ProgramDir()
    pdir.set_up(password="pw")
    # 200 blobs of 20 KB, every second one deleted: half of them is free
    # pages, the rest must be copied.
    pdir.sql("""
        create table big(id integer primary key, b blob);
        with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)
          insert into big(b) select randomblob(20000) from n;
        delete from big where id % 2 = 0;
        insert into t_vip(vipno, vipname) values('0001', '张三');
    """)
    before = os.path.getsize(pdir.db_path)

    hold = BusyHold(pdir, 0)
    prog = Program(pdir, extra_env=hold.env)
    app = login(prog, "pw")
    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup1"))
    press(by_name(main, "数据压缩", role="push button", timeout=30))
    win = window_with_id(app, "CompactProgress", timeout=120)
    assert win.name.split(" — ")[0] == "数据压缩", win.name
    wins = wait_for(lambda: busy_windows(prog.pid), 60, "the compaction's window on the screen")
    screenshot("compaction-busy")
    out = subprocess.run(["xwininfo", "-id", wins[0]], capture_output=True, text=True).stdout
    assert "IsViewable" in out, out
    hold.release()
    box = wait_message(app, "压缩成功！", timeout=120)
    assert not busy_windows(prog.pid)
    screenshot("compaction-done")
    press(by_name(box, "确定", timeout=30))
    after = os.path.getsize(pdir.db_path)
    print("compaction: %d KB -> %d KB" % (before // 1024, after // 1024))
    assert after < before - 1500 * 1024, (before, after)
    prog.kill()
    assert pdir.query("pragma integrity_check") == [("ok",)]
    assert pdir.query("select vipname from t_vip") == [("张三",)]
    assert pdir.query("select count(*) from big") == [(100,)]


run(test_compaction_progress)
