"""数据压缩 of a database of about 1 GB: while SQLite rewrites the file, a
window says that the program is compacting (the X server is asked for the
program's windows: while it is busy in SQLite the program answers the
accessibility bus only now and then); then "压缩成功！", and the file is
smaller and sound."""
import os
import shutil
import subprocess
import time

from harness import ProgramDir, Program, run, login, screenshot, wait_for, wait_message, press, by_id, by_name, \
    Failure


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
    free = shutil.disk_usage(pdir.dir).free
    # The file, its copy in SQLite's temporary store and the journal.
    if free < 4 * 1024 ** 3:
        raise Failure("not enough free disk space for the test: %d MB" % (free // 1024 ** 2))
    # About 1 GB: 1,000 blobs of 1 MB, every second one deleted, so that
    # half of the file is free pages and half must be copied.
    pdir.sql("""
        create table big(id integer primary key, b blob);
        with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000)
          insert into big(b) select randomblob(1000000) from n;
        delete from big where id % 2 = 0;
        insert into t_vip(vipno, vipname) values('0001', '张三');
    """)
    before = os.path.getsize(pdir.db_path)
    assert before > 900 * 1024 ** 2, before

    prog = Program(pdir)
    app = login(prog, "pw")
    main = by_id(app, "Frm_main")
    press(by_id(app, "RzGroup1"))
    press(by_name(main, "数据压缩", role="push button"))
    started = time.time()
    seen = set()

    def busy():
        names = window_names(prog.pid)
        seen.update(names.values())
        return [w for w, name in names.items() if name.split(" — ")[0] == "数据压缩"]
    try:
        wins = wait_for(busy, 60, "the compaction's busy window", interval=0.1)
    except Failure:
        print("windows seen:", seen)
        raise
    shown_after = time.time() - started
    screenshot("compaction-busy")
    out = subprocess.run(["xwininfo", "-id", wins[0]], capture_output=True, text=True).stdout
    assert "IsViewable" in out, out
    box = wait_message(app, "压缩成功！", timeout=300)
    assert not busy_windows(prog.pid)
    screenshot("compaction-done")
    press(by_name(box, "确定", timeout=5))
    after = os.path.getsize(pdir.db_path)
    print("compaction: %d MB -> %d MB, busy window after %.1f s" % (before // 1024 ** 2, after // 1024 ** 2,
                                                                   shown_after))
    assert after < before * 0.6
    prog.kill()
    assert pdir.query("pragma integrity_check") == [("ok",)]
    assert pdir.query("select vipname from t_vip") == [("张三",)]
    assert pdir.query("select count(*) from big") == [(500,)]


run(test_compaction_progress)
