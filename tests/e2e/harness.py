"""End-to-end helpers: a temporary program directory, the real programs
started in it, widgets found over AT-SPI by their object names, typing and
clicking with xdotool, screenshots with ImageMagick."""
import hashlib
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi

APP = os.environ.get("FREIGHT_APP", "")
BUILD = os.environ.get("FREIGHT_BUILD", "")
OUT = os.environ.get("E2E_OUT", tempfile.gettempdir())


class Failure(AssertionError):
    pass


def wait_for(cond, timeout=20.0, what="condition", interval=0.1):
    """Polls cond() until it returns a true value; returns that value."""
    end = time.time() + timeout
    last_exc = None
    while time.time() < end:
        try:
            v = cond()
            if v:
                return v
        except Exception as e:  # widgets come and go while we look
            last_exc = e
        time.sleep(interval)
    raise Failure("timed out waiting for %s%s" % (what, (": %r" % last_exc) if last_exc else ""))


# ---------------------------------------------------------------- program dir

# The delivered templates: build/app/report/ keeps what an operator saved
# there in the designer, so a fresh directory takes them from the sources.
REPORT_SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "report")


class ProgramDir:
    """A fresh program directory: both programs, the delivered report/, pictures
    and a copy of the delivered empty database."""

    def __init__(self, with_setup=True):
        self.dir = tempfile.mkdtemp(prefix="freight-e2e-", dir=os.environ.get("E2E_WORK"))
        shutil.copytree(REPORT_SRC, os.path.join(self.dir, "report"),
                        ignore=lambda d, names: [n for n in names if not n.endswith(".fr3")])
        for name in os.listdir(APP):
            src = os.path.join(APP, name)
            if name in ("dhdb.dat", "rarezi.ini", "dezu.ini", "ERRORLOG", "report"):
                continue
            if not with_setup and name == "dhwlset":
                continue
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(self.dir, name))
            else:
                shutil.copy2(src, os.path.join(self.dir, name))
        shutil.copy2(os.path.join(BUILD, "dhdb.dat"), self.db_path)
        os.chmod(self.db_path, 0o600)

    @property
    def db_path(self):
        return os.path.join(self.dir, "dhdb.dat")

    def path(self, name):
        return os.path.join(self.dir, name)

    def write_ini(self, text, name="rarezi.ini"):
        with open(self.path(name), "wb") as f:
            f.write(text.replace("\n", "\r\n").encode("gbk"))

    def read_ini(self, name="rarezi.ini"):
        with open(self.path(name), "rb") as f:
            return f.read().decode("gbk")

    def sql(self, statements, params=()):
        con = sqlite3.connect(self.db_path)
        try:
            if params:
                con.execute(statements, params)
            else:
                con.executescript(statements)
            con.commit()
        finally:
            con.close()

    def query(self, sql, params=()):
        con = sqlite3.connect(self.db_path)
        try:
            return con.execute(sql, params).fetchall()
        finally:
            con.close()

    def set_up(self, password="123456", operator="岱禾公司", remote=True):
        """A database that is set up: local branch, other branches, settings row,
        rarezi.ini with the database type and the login settings."""
        self.sql("""
            insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1)
              values('0001','本地网点','本','本地物流公司','BDWD',1,0,0);
            insert into t_setting(gsshortname,collmonperrate,collmonmin,collmonnoin,Maintenancefeerate,
              Maintenancefeemin,yffs,bitpra1,bitpra2) values('岱禾',2548,2,1,2548,2,95,0,0);
        """)
        if remote:
            self.sql("""
                insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1)
                  values('0002','北京','京','北京物流','BJ',0,1,0);
                insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1)
                  values('0003','上海','沪','上海物流','SH',0,3,0);
            """)
        self.write_ini("[database]\ndatabasetype=1\n" + login_section(operator, password))


def login_section(operator, password, rounds=120000):
    salt = os.urandom(16)
    digest = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, rounds, 32)
    return "[login]\noperator=%s\nsalt=%s\nhash=%s\nrounds=%d\n" % (operator, salt.hex(), digest.hex(), rounds)


# ---------------------------------------------------------------- programs

_programs = []


class Program:
    def __init__(self, pdir, name="freight", extra_env=None):
        _programs.append(self)
        self.pdir = pdir
        self.name = name
        env = dict(os.environ)
        env.update({
            "FREIGHT_A11Y_IDS": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
        })
        env.pop("QT_QPA_PLATFORMTHEME", None)
        if extra_env:
            env.update(extra_env)
        self.log = open(os.path.join(pdir.dir, name + ".log"), "wb")
        self.proc = subprocess.Popen([os.path.join(pdir.dir, name)], cwd="/", env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT)

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=20):
        wait_for(lambda: not self.running(), timeout, "%s to end" % self.name)
        return self.proc.returncode

    def app(self, timeout=60):
        return wait_for(lambda: find_app(self.pid), timeout, "%s on the accessibility bus" % self.name)

    def kill(self):
        if self.running():
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()


class BusyHold:
    """The program's test latch on long work (an export, a print run, the
    compaction, the upgrade): each piece of work waits at each of the steps
    (units done; 0 is its first step), its window shown at once and
    answering, until the test lets it go on. So a test sees work under way
    however fast or slow the machine is. Pass env to the Program."""

    def __init__(self, pdir, *steps):
        self.file = pdir.path("busy-release")
        # The program only looks whether the file is there: the test makes
        # and removes it, starting from none.
        if os.path.exists(self.file):
            os.remove(self.file)
        self.env = {"FREIGHT_TEST_BUSY_LATCH": "1",
                    "FREIGHT_TEST_BUSY_HOLD": ",".join(str(s) for s in steps),
                    "FREIGHT_TEST_BUSY_RELEASE": self.file}

    def release(self):
        """Lets the work held now go on: the first release creates the file
        the program looks for while it waits, the next removes it, and so on.
        Release each hold once, after seeing the work held (a hold ended by
        取消 takes no release); what the work does next shows that it went on."""
        if os.path.exists(self.file):
            os.remove(self.file)
        else:
            with open(self.file, "w"):
                pass


def pids_of(name, directory=None):
    """Processes called name; with a directory, only those whose program file
    lies in it (other tests may run the same programs at the same time)."""
    out = subprocess.run(["pgrep", "-x", name], capture_output=True, text=True).stdout
    pids = [int(p) for p in out.split()]
    if directory is None:
        return pids
    want = os.path.join(os.path.realpath(directory), name)
    mine = []
    for pid in pids:
        try:
            if os.readlink("/proc/%d/exe" % pid) == want:
                mine.append(pid)
        except OSError:
            pass
    return mine


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        try:
            if a is not None and a.get_process_id() == pid:
                return a
        except Exception:
            pass
    return None


def app_of_pid(pid, timeout=60):
    return wait_for(lambda: find_app(pid), timeout, "application %d" % pid)


# ---------------------------------------------------------------- widgets

def _walk(node, depth=0, maxdepth=60):
    if node is None or depth > maxdepth:
        return
    yield node
    try:
        n = node.childCount
    except Exception:
        return
    for i in range(n):
        try:
            c = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from _walk(c, depth + 1, maxdepth)


def find_all(root, pred):
    return [n for n in _walk(root) if _safe(pred, n)]


def _safe(pred, n):
    try:
        return pred(n)
    except Exception:
        return False


def showing(n):
    return n.getState().contains(pyatspi.STATE_SHOWING)


def focused_id(app):
    """The id (objectName) of the focused widget of the program, None when
    the focused one has none."""
    for n in find_all(app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED)):
        if n.description.startswith("id="):
            return n.description[3:]
    return None


def by_id(root, name, timeout=20, visible=True):
    """The widget whose objectName is name."""
    want = "id=" + name
    return wait_for(lambda: next(iter(find_all(root, lambda n: n.description == want and (not visible or showing(n)))), None),
                    timeout, "widget %s" % name)


def by_name(root, text, role=None, timeout=20):
    def pred(n):
        return n.name == text and (role is None or n.getRoleName() == role) and showing(n)
    return wait_for(lambda: next(iter(find_all(root, pred)), None), timeout, "widget named %r" % text)


def exists_id(root, name):
    want = "id=" + name
    return bool(find_all(root, lambda n: n.description == want and showing(n)))


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return node.name


def all_texts(root):
    """Every name and text shown below root."""
    out = []
    for n in _walk(root):
        try:
            if not showing(n):
                continue
            if n.name:
                out.append(n.name)
            try:
                t = n.queryText()
                s = t.getText(0, t.characterCount)
                if s:
                    out.append(s)
            except Exception:
                pass
        except Exception:
            pass
    return out


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def message_box(app, timeout=20):
    """The open message box: (window, its texts)."""
    def find():
        for w in windows(app):
            if w is None:
                continue
            if w.getRoleName() in ("alert", "dialog") and showing(w) and exists_id(w, "MessageBox") or w.description == "id=MessageBox":
                return w
        return None
    w = wait_for(find, timeout, "a message box")
    return w, all_texts(w)


def wait_message(app, text, timeout=20):
    def find():
        for w in windows(app):
            if w is not None and w.description == "id=MessageBox" and text in " ".join(all_texts(w)):
                return w
        return None
    return wait_for(find, timeout, "message %r" % text)


def extents(node):
    c = node.queryComponent()
    e = c.getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def click(node, button=1, double=False):
    x, y, w, h = extents(node)
    xdo("mousemove", "--sync", str(x + w // 2), str(y + h // 2))
    if double:
        xdo("click", "--repeat", "2", "--delay", "80", str(button))
    else:
        xdo("click", str(button))


def press(node):
    """Presses a button as a user does: a click with the pointer. (Accessible
    actions run the button's handler inside the request, and a handler that
    opens a modal dialog never answers.)"""
    click(node)


def do_action(node):
    """Presses a button through its accessible action (no pointer needed)."""
    a = node.queryAction()
    for i in range(a.nActions):
        if a.getName(i) in ("Press", "press", "click", "SetFocus"):
            if a.getName(i) != "SetFocus":
                a.doAction(i)
                return
    a.doAction(0)


def focus(node):
    node.queryComponent().grabFocus()


def xdo(*args):
    subprocess.run(["xdotool"] + list(args), check=True)


def type_text(text):
    """Types text into the focused window. A Chinese character goes alone
    and slower, so that the program reads the key while xdotool has it
    mapped to the character (see _pieces)."""
    for piece in _pieces(text):
        if ord(piece[0]) < 128:
            xdo("type", "--delay", "40", piece)
        else:
            xdo("type", "--delay", "150", piece)


def key(*names):
    for n in names:
        xdo("key", "--delay", "60", n)


def wait_for_value(cond, timeout):
    """Like wait_for, but says False at the timeout instead of failing."""
    try:
        return wait_for(cond, timeout)
    except Failure:
        return False


def _pieces(text):
    """text cut into what xdotool can type in one go: runs of ASCII, and
    each other character alone (xdotool types those by remapping a spare
    key; a program slow to take the key reads the next mapping, or none)."""
    out = []
    for ch in text:
        if ord(ch) < 128 and out and ord(out[-1][-1]) < 128:
            out[-1] += ch
        else:
            out.append(ch)
    return out


def _shows(node, want, timeout=15):
    """Waits until the field shows want; False once it shows what further
    typing cannot make into want, or at the timeout."""
    end = time.time() + timeout
    while time.time() < end:
        try:
            now = text_of(node)
        except Exception:
            now = None
        if now == want:
            return True
        if now is not None and not want.startswith(now):
            return False
        time.sleep(0.05)
    return False


def _type_checked(node, text):
    """Types text into the focused field a piece at a time, each once the
    field shows what came before; a piece that did not arrive, or arrived
    as another character, is taken back and typed again."""
    done = ""
    for piece in _pieces(text):
        for attempt in range(5):
            type_text(piece)
            if _shows(node, done + piece):
                break
            try:
                now = text_of(node)
            except Exception:
                return False
            if not now.startswith(done):
                return False
            if len(now) > len(done):
                key(*["BackSpace"] * (len(now) - len(done)))
                if not _shows(node, done):
                    return False
        else:
            return False
        done += piece
    return True


def type_into(node, text):
    """Types text into node, which has the focus, as set_text does but
    without clicking or clearing it first (typing goes on from where the
    form put the cursor); fails when the field does not come to show it."""
    if not _type_checked(node, text):
        raise Failure("typed %r, the field shows %r" % (text, text_of(node)))


def set_text(node, text, check=True, shows=None):
    """Focuses an edit, clears it and types text. The field is read back as
    the text goes in, a Chinese character at a time, and typed again until
    it shows exactly the text (or shows, for a field that shows its own form
    of it); after a few tries the test fails and says what the field shows.
    Password fields are not read back."""
    role = ""
    try:
        role = node.getRoleName()
    except Exception:
        pass
    if role == "password text":
        check = False
    want = text if shows is None else shows
    for attempt in range(4):
        click(node)
        key("ctrl+a", "BackSpace")
        if role in ("text", "entry") and shows is None and check:
            if _type_checked(node, text):
                return
        else:
            # A field that shows its own form, or a box that publishes its
            # text only once it is in (an editable drop-down list): typed
            # whole, then read until it shows the text.
            if text:
                type_text(text)
            if not check or wait_for_value(lambda: text_of(node) == want, 30):
                return
        try:
            got = text_of(node)
        except Exception as e:
            got = repr(e)
        print("typed %r, the field shows %r: typing again" % (text, got))
    raise Failure("typed %r, the field shows %r instead of %r" % (text, got, want))


def login(prog, password):
    """Logs in with the password and waits for the main window."""
    app = prog.app()
    set_text(by_id(app, "RE_userpass"), password)
    key("Return", "Return")
    by_id(app, "Frm_main")
    return app


def gone(app, name):
    wait_for(lambda: not find_all(app, lambda n: n.description == "id=" + name and showing(n)), 10,
             "%s to close" % name)


def open_entry(app, group, caption):
    """Opens a navigation group (its header toggles) unless its entries are
    shown, then clicks the entry."""
    main = by_id(app, "Frm_main")

    def entry():
        return next(iter(find_all(main, lambda n: n.name == caption and n.getRoleName() == "push button"
                                  and showing(n))), None)
    if not entry():
        press(by_id(app, group))
    click(wait_for(entry, 10, "the entry %s" % caption))


def grid_cell(dlg, text, name="DBGridEh1"):
    """A shown cell of the grid with this text."""
    grid = by_id(dlg, name)
    return wait_for(lambda: next(iter(find_all(grid, lambda n: n.name == text and n.getRoleName() == "table cell"
                                                 and showing(n))), None), 10, "the cell %r" % text)


def chosen(combo):
    """The selected item of a drop-down list, None when nothing is chosen
    (a list with a caption before it publishes the caption as its name)."""
    for i in range(combo.childCount):
        lst = combo.getChildAtIndex(i)
        if lst is not None and lst.getRoleName() == "list":
            for j in range(lst.childCount):
                it = lst.getChildAtIndex(j)
                if it is not None and it.getState().contains(pyatspi.STATE_SELECTED):
                    return it.name
    return None


def choose(app, combo, item):
    """Picks an item of a drop-down list with the pointer, near the item's
    left end (the extents reported for a list item can be wider than the
    list itself)."""
    click(combo)
    x, y, w, h = extents(by_name(app, item, role="list item"))
    xdo("mousemove", "--sync", str(x + 12), str(y + h // 2))
    xdo("click", "1")
    wait_for(lambda: combo.name == item or chosen(combo) == item, 5, "the item %r" % item)


def grid_cells(dlg, name="DBGridEh1"):
    """Every cell text of the grid, also of the columns scrolled out of view."""
    grid = by_id(dlg, name)
    return [n.name for n in find_all(grid, lambda n: n.getRoleName() == "table cell")]


def wait_cells(dlg, want, absent=(), what="the figures", timeout=15):
    """Waits until the grid shows every text of want and none of absent."""
    def ok():
        c = grid_cells(dlg)
        return all(w in c for w in want) and not any(a in c for a in absent)
    try:
        wait_for(ok, timeout, what)
    except Exception:
        print("grid:", grid_cells(dlg))
        raise


def answer(app, text, button):
    """Waits for the message box with this text and presses its button."""
    box = wait_message(app, text)
    press(by_name(box, button, timeout=5))
    wait_for(lambda: not showing(box), what="the box %r to close" % text)


def window_with_id(app, name, timeout=20):
    """The shown top-level window with this objectName."""
    return wait_for(lambda: next((w for w in windows(app) if w is not None and showing(w)
                                  and w.description == "id=" + name), None), timeout, "window " + name)


def export_pdf(app, preview, pdf):
    """Exports the preview's report to the PDF file through its save dialog
    and waits for the file."""
    press(by_id(preview, "PV_export"))
    wait_for(lambda: next((w for w in windows(app) if w is not None and showing(w)
                           and w.getRoleName() in ("dialog", "file chooser") and "PDF" in w.name), None),
             20, "the save dialog")
    key("ctrl+a")
    type_text(pdf)
    key("Return")
    wait_for(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, 20, "the PDF")


def visible_windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "freight"],
                         capture_output=True, text=True).stdout
    return out.split()


def popup_item(node, *keys):
    """Right-clicks node and walks its popup menu with the keys (popup menus
    are not on the accessibility bus: the menu's window is waited for)."""
    before = visible_windows()
    click(node, button=3)
    wait_for(lambda: len(visible_windows()) > len(before), 10, "the popup menu")
    key(*keys)


def export_grid(app, dlg, path, file_type, grid="DBGridEh1"):
    """Exports a list through its popup menu "导出..." (the fourth item) as
    the file type the save dialog names ("Rtf files (*.rtf)")."""
    node = by_id(dlg, grid)
    first_cell = wait_for(lambda: next(iter(find_all(node, lambda n: n.getRoleName() == "table cell"
                                                     and showing(n))), None), 10, "a cell")
    popup_item(first_cell, "Down", "Down", "Down", "Return")
    fd = by_id(app, "ExportDialog")
    name_edit = by_id(fd, "fileNameEdit")
    combo = by_id(fd, "fileTypeCombo")
    click(combo)
    click(by_name(app, file_type, role="list item"))
    wait_for(lambda: file_type in (combo.name or "") or file_type in all_texts(combo), 5, "the file type")
    set_text(name_edit, path)
    key("Return")
    gone(app, "ExportDialog")


def htm_rows(path):
    """The rows of an exported .htm table as lists of cell texts (stripped),
    read by the independent reader of the export tests."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "export"))
    from read_export import TableParser
    parser = TableParser()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return [[cell[1].strip() for cell in row] for row in parser.rows]


_clipboard = []


def put_clipboard(text):
    """Puts text on the X clipboard as another program does: xclip, run in
    the foreground, serves it until the test ends it (or a next text takes
    its place). An operator's ctrl+v then pastes it."""
    clear_clipboard()
    p = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    p.stdin.write(text.encode("utf-8"))
    p.stdin.close()
    _clipboard.append(p)
    wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                    timeout=5).stdout.decode("utf-8") == text, 10, "the text on the clipboard")


def clear_clipboard():
    """Ends the xclip processes this test started."""
    while _clipboard:
        p = _clipboard.pop()
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def screenshot(name):
    path = os.path.join(OUT, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True)
    return path


def run(test):
    """Runs a test function, prints its outcome and exits with its status."""
    try:
        try:
            test()
        finally:
            clear_clipboard()
    except Exception:
        import traceback
        traceback.print_exc()
        try:
            screenshot("failure-" + test.__name__)
        except Exception:
            pass
        for p in _programs:
            print("--- %s (%s) exit %r" % (p.name, p.pdir.dir, p.proc.poll()))
            try:
                with open(os.path.join(p.pdir.dir, p.name + ".log"), "rb") as f:
                    print(f.read()[-4000:].decode("utf-8", "replace"))
            except OSError:
                pass
        sys.exit(1)
    print("ok", test.__name__)
    sys.exit(0)
