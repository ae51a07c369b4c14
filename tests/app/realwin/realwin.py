#!/usr/bin/python3
"""The installed workbench in real windows, used as a person uses it.

    realwin.py --build BUILD_DIR --artefacts DIR CASE

Installs BUILD_DIR into a temporary prefix, starts a private X display (Xvfb) with openbox, runs the
installed zelvar there with a private HOME and settings, and drives it with xdotool. What it checks it
reads from the files the workbench writes, the clipboard it fills, its exit code and its window titles.
Screenshots of the steps go to DIR/CASE/. ZELVAR_REALWIN=skip opts out (the test is then skipped);
otherwise a missing display server is a failure.
"""

import argparse
import difflib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, wait_for  # noqa: E402

SKIPPED = 77

MAIN_TITLE = "Zelvar"
CONFIRM = "Confirm"
SAVE_TITLE = "Сохранить файл GPSS..."
OPEN_TITLE = "Открыть файл GPSS..."
WIZARD_TITLE = "Новая функция"
HELP_HOME_TITLE = "Справка Zelvar"

# Keys of the Russian menus and message boxes: Alt with a menu's marked letter opens it, the marked
# letter alone picks an item or a button.
MENU_FILE = "alt+U0444"  # &Файл
MENU_EDIT = "alt+U043F"  # &Правка
MENU_OBJECTS = "alt+U043A"  # Объе&кты
ITEM_EXIT = "U044B"  # В&ыход
ITEM_SAVE_AS = "U043A"  # Сохранить &как...
ITEM_FIND = "U043D"  # &Найти...
ITEM_REPLACE = "U0437"  # &Заменить...
ITEM_WIZARD = "U043C"  # &Мастер функций...
MENU_DESIGN = "alt+U043C"  # &Моделирование
ITEM_MODEL_STATE = "U043C"  # Состояние &модели
ITEM_CHART = "U0433"  # &График
BUTTON_NO = "U043D"  # &Нет
BUTTON_RESTORE = "U0432"  # &Восстановить
BUTTON_DISCARD_ALL = "U0435"  # Отбросить вс&е
BUTTON_DIFFERENCE = "U0440"  # &Разница
ITEM_EXPERIMENT = "U044D"  # &Эксперимент...
EXPERIMENT_TITLE = "Эксперимент"
BUTTON_REPLACE_ALL = "alt+U0432"  # Заменить &все
BUTTON_REPLACE = "alt+U0437"  # &Заменить
FIELD_REPLACEMENT = "alt+U043C"  # Че&м:

BANK = ("* Банк: одна касса, ёмкость 1\n"
        "         GENERATE  10,5\n"
        "         SEIZE     KASSA\n"
        "         ADVANCE   8,3\n"
        "         RELEASE   KASSA\n"
        "         TERMINATE 1\n")


def file_bytes(text):
    """What the workbench writes for a text: code page 1251, lines ended by CR LF."""
    return text.replace("\n", "\r\n").encode("cp1251")


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


class Session:
    """One case: an installed workbench, a desktop, and private folders for both."""

    def __init__(self, build, artefacts):
        # A build with the sanitizers runs the simulator several times slower.
        cache = read_bytes(os.path.join(build, "CMakeCache.txt")) or b""
        self.sanitized = b"ZELVAR_SANITIZE:BOOL=ON" in cache
        self.tmp = tempfile.mkdtemp(prefix="zelvar-realwin-")
        os.chmod(self.tmp, 0o755)
        self.prefix = os.path.join(self.tmp, "prefix")
        self.home = os.path.join(self.tmp, "home")
        self.work = os.path.join(self.tmp, "models")
        for d in (self.home, self.work, os.path.join(self.tmp, "runtime")):
            os.makedirs(d)
        os.chmod(os.path.join(self.tmp, "runtime"), 0o700)
        self.artefacts = artefacts
        shutil.rmtree(artefacts, ignore_errors=True)
        os.makedirs(artefacts)
        installed = os.environ.get("ZELVAR_REALWIN_PREFIX")  # an install to use as it is
        if installed:
            self.prefix = installed
        else:
            done = subprocess.run(["cmake", "--install", build, "--prefix", self.prefix], capture_output=True)
            if done.returncode != 0:
                raise Failure("cmake --install failed: " + done.stderr.decode(errors="replace"))
        self.zelvar = os.path.join(self.prefix, "bin", "zelvar")
        self.gpss = os.path.join(self.prefix, "lib", "zelvar", "gpss")
        self.desk = Desktop(self.tmp, artefacts)
        self.apps = []

    def start(self, *args, opener=None):
        """Starts the installed zelvar with the given arguments (or OPENER with them, which is to
        start it); its output goes to the artefacts."""
        env = dict(self.desk.env)
        for name in list(env):
            if name.startswith("QT_") or name.startswith("XDG_"):
                del env[name]
        env.update(QT_QPA_PLATFORM="xcb", HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                   XDG_CACHE_HOME=os.path.join(self.tmp, "cache"),
                   XDG_DATA_HOME=os.path.join(self.tmp, "data"),
                   XDG_RUNTIME_DIR=os.path.join(self.tmp, "runtime"),
                   XDG_CONFIG_DIRS=self.system_config(),
                   NO_AT_BRIDGE="1")
        log = open(os.path.join(self.artefacts, f"zelvar-{len(self.apps) + 1}.log"), "w")
        app = subprocess.Popen([*(opener or [self.zelvar]), *args], cwd=self.home, env=env, stdout=log, stderr=log)
        self.apps.append(app)
        return app

    def system_config(self):
        """Where the install put the defaults of every user: /etc/xdg for /usr and /usr/local."""
        if self.prefix.rstrip("/") in ("/usr", "/usr/local"):
            return "/etc/xdg"
        return os.path.join(self.prefix, "etc", "xdg")

    def close(self):
        for app in self.apps:
            if app.poll() is None:
                app.kill()
                app.wait()
        self.desk.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- steps shared by the cases --------------------------------------------------------------

    def main_window(self):
        wid = self.desk.wait_window(MAIN_TITLE, "the main window")
        self.desk.focus(wid)
        return wid

    def answer_box(self, key, why):
        """Waits for the question box and answers it with a key."""
        box = self.desk.wait_window(CONFIRM, why)
        self.desk.screenshot("question-" + why.replace(" ", "-"))
        self.desk.focus(box)
        self.desk.key(key)
        self.desk.wait_window_gone(CONFIRM, "after answering " + why)

    def save_as(self, path):
        """Answers the Save dialog (Qt's own) by typing the path in its file name field."""
        dialog = self.desk.wait_window(SAVE_TITLE, "the Save As dialog")
        self.desk.focus(dialog)
        self.desk.key("ctrl+a")
        self.desk.type(path)
        self.desk.screenshot("save-as")
        self.desk.key("Return")
        self.desk.wait_window_gone(SAVE_TITLE, "after Return in it")

    def wait_file(self, path, expected, why):
        def matches():
            return read_bytes(path) == expected
        try:
            wait_for(matches, f"{path} with {why}")
        except Failure as failure:
            raise Failure(f"{failure}\n  expected {expected!r}\n  found    {read_bytes(path)!r}") from None

    def editor_text(self):
        """The text of the active document window, through Select All and Copy (which leaves it all
    selected)."""
        self.main_window()
        self.desk.key("ctrl+a", "ctrl+c")
        return self.desk.clipboard()

    def editor_text_now(self):
        """The text of the active document window once every key typed before has been handled: the
        clipboard is emptied first, and Copy fills it only after them."""
        self.desk.clear_clipboard()
        self.main_window()
        self.desk.key("ctrl+a", "ctrl+c")
        return wait_for(self.desk.clipboard, "the copied text of the document window")

    def expect_editor_text(self, expected, why):
        """Copies the active window's text until it is the expected one: the keys may still be on
        their way."""
        seen = []

        def same():
            seen[:] = [self.editor_text()]
            return seen[0] == expected
        try:
            wait_for(same, f"the text {why} in the document window")
        except Failure as failure:
            raise Failure(f"{failure}\n  expected {expected!r}\n  found    {seen[0]!r}") from None

    def exit_by_menu(self):
        self.main_window()
        self.desk.key(MENU_FILE)
        self.desk.key(ITEM_EXIT)

    def wait_exit(self, app, code, why):
        wait_for(lambda: app.poll() is not None, f"the end of zelvar ({why})")
        if app.returncode != code:
            raise Failure(f"zelvar ended with {app.returncode}, expected {code} ({why})")


# --- the cases ----------------------------------------------------------------------------------

def case_save_as_and_reopen(s):
    """No argument: type a model with Cyrillic in it, Save As through the dialog, reopen the file in a
    new run and save it under another name: the same bytes."""
    app = s.start()
    s.main_window()
    s.desk.type(BANK)
    s.expect_editor_text(BANK, "as typed")
    s.desk.screenshot("typed")
    s.desk.key("ctrl+s")  # an untitled document: Save asks for the name
    first = os.path.join(s.work, "bank.gps")
    s.save_as(first)
    s.wait_file(first, file_bytes(BANK), "the typed model in code page 1251 with CR LF")
    s.exit_by_menu()  # saved: no question
    s.wait_exit(app, 0, "Exit after saving")

    again = s.start(first)
    s.expect_editor_text(BANK, "read back from the file")
    s.desk.screenshot("reopened")
    s.desk.key(MENU_FILE)
    s.desk.key(ITEM_SAVE_AS)
    second = os.path.join(s.work, "bank-again.gps")
    s.save_as(second)
    s.wait_file(second, read_bytes(first), "the bytes of the first file")
    s.exit_by_menu()
    s.wait_exit(again, 0, "Exit after saving")


def write_model(s, name, text):
    path = os.path.join(s.work, name)
    with open(path, "wb") as f:
        f.write(file_bytes(text))
    return path


def start_on_model(s, name, text):
    """Starts the workbench on a model file of text written to the work folder, and waits until its
    window shows the text."""
    app = s.start(write_model(s, name, text))
    s.main_window()
    s.expect_editor_text(text, "of the model")
    return app


def open_edit_dialog(s, item, title, why):
    """Opens Find or Replace from the Edit menu; gives its window, focused."""
    s.desk.key(MENU_EDIT)
    s.desk.key(item)
    dialog = s.desk.wait_window(title, why)
    s.desk.focus(dialog)
    return dialog


def run_model(s, model_text, name, watch_console):
    """Ctrl+F9 on a model file given on the command line, Yes to the report question: gives the
    report file's text and the running workbench."""
    app = start_on_model(s, name + ".gps", model_text)
    main = s.main_window()
    s.desk.key("ctrl+F9")
    if watch_console:
        # The simulator's console, while the main window has stepped aside. Looked at twice around
        # the main window, so that a console seen both times was on screen in between.
        def console_beside_hidden_main():
            if s.desk.find_window(CONFIRM):
                raise Failure("the question came, but the console of gpsspc.exe with the main window "
                              "hidden was never seen")
            console = s.desk.find_window("gpsspc.exe")
            return (console and not s.desk.is_mapped(main) and s.desk.find_window("gpsspc.exe") == console)
        wait_for(console_beside_hidden_main, "the console of gpsspc.exe with the main window hidden")
        s.desk.screenshot("console")
    s.answer_box("Return", "create the report")  # Yes
    report = os.path.join(s.gpss, name + ".rpt")
    wait_for(lambda: read_bytes(report), f"the report {report}")
    s.desk.wait_window(MAIN_TITLE, "the main window back after the run")
    text = read_bytes(report).decode("cp1251").replace("\r\n", "\n")
    # The report window is the active one, the model's window beside it.
    s.expect_editor_text(text, "of the report")
    s.desk.screenshot("report-beside-model")
    s.desk.key("ctrl+Tab")
    s.expect_editor_text(model_text, "of the model, in the other window")
    return app, text


def case_run_with_report(s):
    """Ctrl+F9 with the bundled programs: the console, the question, the report beside the model."""
    # Long enough (seconds) for the console to be seen twice even when the desktop's polls are
    # slow under load (at 5,000,000 a loaded machine once missed it), and short enough for the
    # question to come in time with the sanitizers.
    count = 3000000 if s.sanitized else 15000000
    model = BANK + f"         START     {count}\n"
    app, report = run_model(s, model, "bank", watch_console=True)
    for line in (rf"TERMINATE\s+{count}\s", rf"KASSA\s+{count}\s"):
        if not re.search(line, report):
            raise Failure(f"the report has no line like {line!r}:\n{report}")
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after the run")


def case_run_model_with_error(s):
    """Ctrl+F9 on a model with an error: the question all the same, and a report that names the line."""
    model = "         GENERATE  10,5\n         SEIZ      KASSA\n         TERMINATE 1\n         START     10\n"
    app, report = run_model(s, model, "broken", watch_console=False)
    if "Строка 2" not in report or "SEIZ" not in report:
        raise Failure(f"the report does not name the faulty line 2:\n{report}")
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after the run")


def case_function_wizard(s):
    """Objects > Function wizard: an EXP function of RN1 over five points, inserted at the caret."""
    app = s.start()
    s.main_window()
    s.desk.type("* функции\n")
    s.desk.key(MENU_OBJECTS)
    s.desk.key(ITEM_WIZARD)
    wizard = s.desk.wait_window(WIZARD_TITLE, "the function wizard")
    s.desk.focus(wizard)
    # A dialog of fixed size asks the window manager for Close alone (Motif hints: functions and
    # decorations without minimise and maximise), and the window manager offers no maximise.
    # (openbox offers minimise to every window, whatever the hints say.)
    hints = s.desk.run(["xprop", "-id", wizard, "_MOTIF_WM_HINTS"])
    fields = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", hints)]
    if len(fields) < 3 or not fields[0] & 1:
        raise Failure(f"the wizard's window tells the window manager no functions: {hints.strip()}")
    functions, decorations = fields[1], fields[2]
    if functions & (1 | 8 | 16) or decorations & (1 | 32 | 64) or not functions & 32:
        raise Failure(f"the wizard's window asks for more than Close: {hints.strip()}")
    allowed = s.desk.run(["xprop", "-id", wizard, "_NET_WM_ALLOWED_ACTIONS"])
    if "_NET_WM_ACTION_MAXIMIZE" in allowed or "_NET_WM_ACTION_CLOSE" not in allowed:
        raise Failure(f"the wizard's window allows {allowed.strip()}")
    # Name "name1" stays; argument RN (which fixes the interval to 0..1), argument name 1, type C,
    # kind EXP, five points; then A = 1 and B = 1 on the formula page.
    s.desk.key("Tab")
    s.desk.type("RN")
    s.desk.key("Tab")
    s.desk.type("1")
    s.desk.key("Tab")
    s.desk.type("C")
    s.desk.key("Tab")
    s.desk.type("E")
    s.desk.key("Tab", "ctrl+a")
    s.desk.type("5")
    s.desk.screenshot("wizard-parameters")
    s.desk.key("Return")
    s.desk.screenshot("wizard-formula")
    s.desk.key("Return")
    s.desk.wait_window_gone(WIZARD_TITLE, "after OK on the formula page")
    expected = ("* функции\n"
                "name1 FUNCTION RN1,C5\n"
                "0,1/0.25,1.284/0.5,1.648/0.75,2.117\n"
                "1,2.718\n")
    s.expect_editor_text(expected, "with the EXP statement")
    s.desk.screenshot("statement")
    s.exit_by_menu()
    s.answer_box(BUTTON_NO, "save changes")
    s.wait_exit(app, 0, "Exit without saving")


def case_find_replace_all_undo(s):
    """Find selects the first match; Replace All replaces the rest with Cyrillic text; Undo takes the
    whole Replace All back."""
    app = start_on_model(s, "bank.gps", BANK)
    s.desk.key("ctrl+Home")

    open_edit_dialog(s, ITEM_FIND, "Найти", "the Find dialog")
    s.desk.key("ctrl+a")
    s.desk.type("kassa")  # case is ignored unless asked for
    s.desk.key("Return")  # Find Next: the match is selected, the keyboard stays in the dialog
    s.desk.screenshot("found")
    s.desk.key("Escape")
    s.desk.wait_window_gone("Найти", "after Escape in it")
    s.main_window()
    s.desk.type("Z")  # typed over the selected match
    typed = BANK.replace("KASSA", "Z", 1)
    s.expect_editor_text(typed, "with the first match typed over")

    s.desk.key("ctrl+Home")  # Replace All runs from the caret on
    open_edit_dialog(s, ITEM_REPLACE, "Заменить", "the Replace dialog")
    s.desk.key("ctrl+a")
    s.desk.type("KASSA")
    s.desk.key(FIELD_REPLACEMENT)
    s.desk.type("ОКНО")
    s.desk.screenshot("replace")
    s.desk.key(BUTTON_REPLACE_ALL)
    s.answer_box(BUTTON_NO, "search from the start")  # the end of the text was reached
    replaced = typed.replace("KASSA", "ОКНО")
    s.expect_editor_text(replaced, "after Replace All")
    s.desk.screenshot("replaced")
    # Saved as it stands: the Cyrillic replacement in code page 1251.
    s.desk.key(MENU_FILE)
    s.desk.key(ITEM_SAVE_AS)
    saved = os.path.join(s.work, "bank-replaced.gps")
    s.save_as(saved)
    s.wait_file(saved, file_bytes(replaced), "the replaced text")
    s.desk.key("ctrl+z")
    s.expect_editor_text(typed, "after Undo of Replace All")
    s.exit_by_menu()
    s.answer_box(BUTTON_NO, "save changes")  # the Undo changed the saved text
    s.wait_exit(app, 0, "Exit without saving")


def case_find_enter_twice(s):
    """Find Next by Enter, then Enter again: the second Enter searches on from the dialog, where the
    keyboard stays, instead of typing a line break over the match; the match shows in the editor."""
    app = start_on_model(s, "bank.gps", BANK)
    s.desk.key("ctrl+Home")
    find = open_edit_dialog(s, ITEM_FIND, "Найти", "the Find dialog")
    s.desk.key("ctrl+a")
    s.desk.type("kassa")
    s.desk.key("Return", "Return")
    s.desk.screenshot("found-twice")
    focused = s.desk.run(["xdotool", "getwindowfocus"], check=False).strip()
    if focused != find:
        raise Failure(f"the keyboard left the Find dialog after Find Next (focus in {focused}, dialog {find})")
    s.desk.key("Escape")
    s.desk.wait_window_gone("Найти", "after Escape in it")
    s.main_window()
    s.desk.type("Z")  # over the second match, the one selected
    expected = BANK.replace("RELEASE   KASSA", "RELEASE   Z")
    text = s.editor_text_now()
    if text != expected:
        raise Failure(f"Enter twice in the Find dialog changed the text:\n  expected {expected!r}\n  found    {text!r}")
    s.exit_by_menu()
    s.answer_box(BUTTON_NO, "save changes")
    s.wait_exit(app, 0, "Exit without saving")


def case_replace_tab_order(s):
    """In the Replace dialog one Tab leads from the text to find to the replacement: a replacement typed
    after it is what Replace puts in."""
    app = start_on_model(s, "bank.gps", BANK)
    s.desk.key("ctrl+Home")
    open_edit_dialog(s, ITEM_REPLACE, "Заменить", "the Replace dialog")
    s.desk.key("ctrl+a")
    s.desk.type("KASSA")
    s.desk.key("Tab", "ctrl+a")
    s.desk.type("OKNO")
    s.desk.screenshot("typed")
    s.desk.key(BUTTON_REPLACE)
    s.desk.screenshot("replaced")
    s.desk.key("Escape")
    s.desk.wait_window_gone("Заменить", "after Escape in it")
    expected = BANK.replace("KASSA", "OKNO", 1)
    text = s.editor_text_now()
    if text != expected:
        raise Failure(f"Tab, the replacement, Replace:\n  expected {expected!r}\n  found    {text!r}")
    s.exit_by_menu()
    s.answer_box(BUTTON_NO, "save changes")
    s.wait_exit(app, 0, "Exit without saving")


def without_help_setting(s):
    """The system-wide defaults of the install without the help file, as an install whose defaults
    nobody reads leaves it."""
    conf = os.path.join(s.prefix, "etc", "xdg", "Zelvar", "1.0.conf")
    with open(conf) as f:
        lines = [line for line in f if not line.startswith("ZVHelpDir=")]
    with open(conf, "w") as f:
        f.writelines(lines)


def case_help_without_setting(s):
    """No help file in the settings: F1 opens the help installed with the program; with none there,
    it says so instead of doing nothing."""
    without_help_setting(s)
    model = write_model(s, "help.gps", "GENERATE 10,5\n")
    app = s.start(model)
    s.main_window()
    s.expect_editor_text("GENERATE 10,5\n", "of the model")
    s.desk.key("ctrl+Home", "F1")
    s.desk.wait_window("GENERATE — создание транзактов — Справка Zelvar", "the help topic of GENERATE")
    s.desk.screenshot("help-generate")
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit with the help window open")

    help_dir = os.path.join(s.prefix, "share", "zelvar", "help")
    shutil.move(help_dir, help_dir + ".away")
    app = s.start(model)
    s.main_window()
    s.expect_editor_text("GENERATE 10,5\n", "of the model")
    s.desk.key("ctrl+Home", "F1")
    box = s.desk.wait_window("Error", "the message that the help file is missing")
    s.desk.screenshot("help-missing")
    s.desk.focus(box)
    s.desk.key("Return")
    s.desk.wait_window_gone("Error", "after Return")
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after the message")
    shutil.move(help_dir + ".away", help_dir)


def open_by_dialog(s, path):
    s.main_window()
    s.desk.key("ctrl+o")
    dialog = s.desk.wait_window(OPEN_TITLE, "the Open dialog")
    s.desk.focus(dialog)
    s.desk.key("ctrl+a")
    s.desk.type(path)
    s.desk.key("Return")
    s.desk.wait_window_gone(OPEN_TITLE, "after Return in it")


def case_refused_file_and_kept_window(s):
    """A window kept by Cancel during Open stays in sight beside the new one; a file too large to open
    gets no window at all (whose Save would empty the file)."""
    first = write_model(s, "first.gps", BANK)
    second = write_model(s, "second.gps", "* второй\n")
    huge = os.path.join(s.work, "huge.rpt")
    with open(huge, "wb") as f:
        f.truncate(101 * 1024 * 1024)
    app = s.start(first)
    main = s.main_window()
    s.expect_editor_text(BANK, "of the first model")
    s.desk.key("ctrl+End")
    s.desk.type("X")  # modified: Open asks, and Cancel keeps it
    open_by_dialog(s, second)
    s.answer_box("Escape", "save the first model, cancel")
    s.expect_editor_text("* второй\n", "of the second model")
    s.desk.screenshot("kept-and-new")

    # The kept window's left edge is in sight below the menu bar: a click there brings it forward.
    geometry = s.desk.run(["xdotool", "getwindowgeometry", "--shell", main])
    origin = dict(line.split("=") for line in geometry.split())
    s.desk.run(["xdotool", "mousemove", "--window", main, "8", "160", "click", "1"])
    s.desk.screenshot("kept-clicked")
    text = s.editor_text_now()
    if text != BANK + "X":
        raise Failure(f"a click on the kept window's edge (main window at {origin.get('X')},{origin.get('Y')}) "
                      f"did not reach it: the active window shows {text!r}")

    size = os.path.getsize(huge)
    open_by_dialog(s, huge)
    s.answer_box("Escape", "save the first model, cancel again")
    refusal = wait_for(lambda: next((wid for wid, title in s.desk.visible_windows()
                                     if title == MAIN_TITLE and wid != main), None),
                       "the error box for the file over 100 MB")
    s.desk.screenshot("refused")
    s.desk.focus(refusal)
    s.desk.key("Return")
    wait_for(lambda: all(wid != refusal for wid, _ in s.desk.visible_windows()), "the end of the error box")
    # Save goes to the active window: the kept model, not an empty window named after the huge file.
    s.main_window()
    s.desk.key("ctrl+s")
    wait_for(lambda: read_bytes(first) == file_bytes(BANK + "X") or os.path.getsize(huge) != size,
             "Save of the kept model")
    if os.path.getsize(huge) != size:
        raise Failure(f"Save wrote {os.path.getsize(huge)} bytes over the refused file")
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after saving")


def case_keyword_help(s):
    """F1 on GENERATE opens its topic in the help window; F1 on a word that is no keyword opens the
    help's contents."""
    model = os.path.join(s.work, "help.gps")
    with open(model, "wb") as f:
        f.write(file_bytes("GENERATE 10,5\nКасса\n"))
    app = s.start(model)
    s.main_window()
    s.expect_editor_text("GENERATE 10,5\nКасса\n", "of the model")
    s.desk.key("ctrl+Home", "F1")
    s.desk.wait_window("GENERATE — создание транзактов — Справка Zelvar", "the help topic of GENERATE")
    s.desk.screenshot("help-generate")
    s.main_window()
    s.desk.key("Down", "F1")  # a Cyrillic word: no keyword
    s.desk.wait_window(HELP_HOME_TITLE, "the help contents for an unknown word")
    s.desk.screenshot("help-contents")
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit with the help window open")


def case_close_unsaved(s):
    """Exit with unsaved changes, once for each answer to the question."""
    text = "* не сохранено\n         GENERATE  1\n"
    for answer in ("yes", "no", "cancel"):
        app = s.start()
        s.main_window()
        s.desk.type(text)
        s.expect_editor_text(text, "as typed")
        s.exit_by_menu()
        if answer == "yes":
            s.answer_box("Return", "save changes, yes")
            path = os.path.join(s.work, "kept.gps")
            s.save_as(path)  # untitled: Yes asks for the name
            s.wait_file(path, file_bytes(text), "the unsaved text")
            s.wait_exit(app, 0, "Yes to the question")
        elif answer == "no":
            before = sorted(os.listdir(s.work)) + sorted(os.listdir(s.home))
            s.answer_box(BUTTON_NO, "save changes, no")
            s.wait_exit(app, 0, "No to the question")
            after = sorted(os.listdir(s.work)) + sorted(os.listdir(s.home))
            if after != before:
                raise Failure(f"No wrote files: {sorted(set(after) - set(before))}")
        else:
            s.answer_box("Escape", "save changes, cancel")
            s.expect_editor_text(text, "kept after Cancel")
            if app.poll() is not None:
                raise Failure(f"zelvar ended ({app.returncode}) although the question was cancelled")
            s.exit_by_menu()
            s.answer_box(BUTTON_NO, "save changes, no after cancel")
            s.wait_exit(app, 0, "No after Cancel")


def recovery_records(s):
    """The texts of the recovery files of every session, as they stand on disk now."""
    root = os.path.join(s.tmp, "data", "zelvar", "recovery")
    texts = []
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(".zvr"):
                data = read_bytes(os.path.join(folder, name)) or b""
                parts = data.split(b"\n", 2)
                if len(parts) == 3 and parts[0] == b"ZELVAR RECOVERY 1":
                    texts.append(parts[2].decode("utf-8", errors="replace"))
    return texts


def type_and_kill(s):
    """Types Cyrillic text into an opened model and into a new one, waits until both texts are in
    recovery files, and kills the workbench (SIGKILL). Gives the model's path and both texts."""
    model = write_model(s, "bank.gps", BANK)
    app = s.start(model)
    s.main_window()
    s.expect_editor_text(BANK, "of the model")
    s.desk.key("ctrl+End")
    s.desk.type("* правка: ёмкость 2\n")
    edited = BANK + "* правка: ёмкость 2\n"
    s.expect_editor_text(edited, "typed into the model")
    s.desk.key("ctrl+n")  # New asks about the changed model: Cancel keeps it beside the new one
    s.answer_box("Escape", "save the model before New")
    typed = "* новая модель: очередь Ж\n         QUEUE     ОЧЕРЕДЬ\n"
    s.desk.type(typed)
    s.expect_editor_text(typed, "typed into the new model")
    s.desk.screenshot("typed-both")
    wait_for(lambda: sorted(recovery_records(s)) == sorted([edited, typed]),
             "both typed texts in recovery files")
    app.kill()
    app.wait()
    return model, edited, typed


def answer_question(s, key, why, after=None):
    """Answers the question box that is not the window after (a box answered before): gives its id."""
    def new_box():
        box = s.desk.find_window(CONFIRM)
        return box if box and box != after else None
    box = wait_for(new_box, f"the question box ({why})")
    s.desk.screenshot("question-" + why.replace(" ", "-"))
    s.desk.focus(box)
    s.desk.key(key)
    return box


def expect_empty_window(s, why):
    """An empty window copies nothing: the clipboard, cleared first, stays empty."""
    s.desk.clear_clipboard()
    wait_for(lambda: s.editor_text() in ("", None), why)


def case_recover_after_kill(s):
    """Unsaved Cyrillic text in an opened and a new model, the workbench killed: the next start offers
    both back, and Save writes exactly the text that was typed."""
    model, edited, typed = type_and_kill(s)
    app = s.start()
    # The two questions come one after the other, both titled "Confirm": told apart by their windows.
    first = answer_question(s, BUTTON_RESTORE, "restore the model")
    answer_question(s, BUTTON_RESTORE, "restore the new model", after=first)
    s.desk.wait_window_gone(CONFIRM, "after answering both questions")
    s.main_window()
    s.desk.screenshot("restored")
    saved = os.path.join(s.work, "new.gps")
    left = {edited: model, typed: saved}
    # The start-up's own window comes last and stands in front, empty: closed first (Alt+F4).
    expect_empty_window(s, "the start-up's window, empty, in front")
    s.desk.key("alt+F4")
    # Then each restored window, saved and closed, which brings the other up.
    while left:
        def restored_in_front():
            s.desk.clear_clipboard()
            return s.editor_text() in left
        wait_for(restored_in_front, "a window with a restored text in front")
        text = s.editor_text()
        s.desk.key("ctrl+s")  # the model's window saves in place, the new one asks for a name
        if text == typed:
            s.save_as(saved)
        s.wait_file(left.pop(text), file_bytes(text), "the restored text")
        s.desk.screenshot(f"saved-{len(left)}")
        s.main_window()
        s.desk.key("alt+F4")  # saved: no question
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after saving the restored texts")
    if recovery_records(s):
        raise Failure(f"recovery files left after a normal exit: {recovery_records(s)}")


def case_discard_after_kill(s):
    """The same, with "discard": nothing comes back, the model's file stays as it was, and no
    recovery file is left."""
    model, _, _ = type_and_kill(s)
    app = s.start()
    s.answer_box(BUTTON_DISCARD_ALL, "discard all texts")
    expect_empty_window(s, "the start-up's window alone, empty")
    wait_for(lambda: not recovery_records(s), "the discarded recovery files gone")
    s.exit_by_menu()  # nothing changed: no question
    s.wait_exit(app, 0, "Exit after discarding")
    if read_bytes(model) != file_bytes(BANK):
        raise Failure("the model's file changed although its text was discarded")


def recovery_paths(s):
    """The model paths in the headers of the recovery files of every session, as they stand on disk now."""
    root = os.path.join(s.tmp, "data", "zelvar", "recovery")
    paths = []
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(".zvr"):
                parts = (read_bytes(os.path.join(folder, name)) or b"").split(b"\n", 2)
                if len(parts) == 3 and parts[0] == b"ZELVAR RECOVERY 1":
                    paths.append(json.loads(parts[1]).get("path"))
    return paths


def case_recover_relative_path(s):
    """Started as a shell user types it, with a path relative to the current folder, killed, and
    started again from another folder that has a different file of the same relative name: the record
    names the real file, the offer has its "Разница" (only a file on disk has one), and Save after
    restoring writes the real file, checked with cmp, never the other folder's."""
    os.makedirs(os.path.join(s.work, "rec"))
    real = write_model(s, os.path.join("rec", "rec1.gps"), BANK)
    app = s.start(os.path.join("rec", "rec1.gps"), opener=["env", "-C", s.work, s.zelvar])
    s.main_window()
    s.expect_editor_text(BANK, "of the model opened by a relative path")
    s.desk.key("ctrl+End")
    s.desk.type("* правка: ёмкость 2\n")
    edited = BANK + "* правка: ёмкость 2\n"
    s.expect_editor_text(edited, "typed into the model")
    wait_for(lambda: recovery_records(s) == [edited], "the typed text in a recovery file")
    if recovery_paths(s) != [real]:
        raise Failure(f"the recovery file names {recovery_paths(s)}, not the file opened, {real}")
    app.kill()
    app.wait()

    other = os.path.join(s.tmp, "other")
    os.makedirs(os.path.join(other, "rec"))
    decoy = os.path.join(other, "rec", "rec1.gps")
    with open(decoy, "wb") as f:
        f.write(file_bytes("* другой файл с тем же именем\n"))
    decoy_bytes = read_bytes(decoy)
    app = s.start(opener=["env", "-C", other, s.zelvar])
    box = s.desk.wait_window(CONFIRM, "the recovery offer")
    s.desk.screenshot("offer")
    s.desk.focus(box)
    # The difference comes in a box titled as the main window is: told apart by its window.
    main_windows = {w for w, t in s.desk.visible_windows() if t == MAIN_TITLE}
    s.desk.key(BUTTON_DIFFERENCE)
    s.desk.wait_window_gone(CONFIRM, "after Разница")
    notice = wait_for(lambda: next((w for w, t in s.desk.visible_windows()
                                    if t == MAIN_TITLE and w not in main_windows), None),
                      "the difference shown")
    s.desk.screenshot("difference")
    s.desk.focus(notice)
    s.desk.key("Return")
    answer_question(s, BUTTON_RESTORE, "restore after the difference")
    s.desk.wait_window_gone(CONFIRM, "after restoring")
    s.main_window()
    expect_empty_window(s, "the start-up's window, empty, in front")
    s.desk.key("alt+F4")
    s.expect_editor_text(edited, "restored")
    s.desk.key("ctrl+s")
    s.wait_file(real, file_bytes(edited), "the restored text saved in the file opened")
    expected = os.path.join(s.tmp, "expected.gps")
    with open(expected, "wb") as f:
        f.write(file_bytes(edited))
    if subprocess.run(["cmp", expected, real]).returncode != 0:
        raise Failure(f"cmp: {real} differs from the restored text")
    if read_bytes(decoy) != decoy_bytes:
        raise Failure(f"Save wrote {decoy}, the other folder's file of the same relative name")
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after saving the restored text")


def case_experiment_typed_count(s):
    """The experiment dialog opens with its replication count selected: "20" typed over the 10 shown
    makes 20 replications, not 210."""
    app = start_on_model(s, "bank.gps", BANK + "         START     50\n")
    s.desk.key(MENU_DESIGN)
    s.desk.key(ITEM_EXPERIMENT)
    dialog = s.desk.wait_window(EXPERIMENT_TITLE, "the experiment dialog")
    s.desk.focus(dialog)
    s.desk.type("20")
    s.desk.screenshot("typed-20")
    s.desk.key("Return")
    s.desk.wait_window_gone(EXPERIMENT_TITLE, "after OK")
    summary = os.path.join(s.gpss, "bank.exp.rpt")
    wait_for(lambda: "использовано в расчёте" in (read_bytes(summary) or b"").decode("cp1251", errors="replace"),
             "the summary written")
    s.desk.screenshot("summary")
    text = read_bytes(summary).decode("cp1251")
    if "Прогонов: 20, использовано в расчёте: 20." not in text:
        raise Failure("the summary is not of 20 replications:\n" + "\n".join(text.splitlines()[:5]))
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after the experiment")


def case_missing_file(s):
    """A command-line file that does not exist: the error box, then exit code 1."""
    missing = os.path.join(s.work, "absent.gps")
    app = s.start(missing)
    box = s.desk.wait_window("Application Error", "the error box for the missing file")
    s.desk.screenshot("error-box")
    if app.poll() is not None:
        raise Failure(f"zelvar ended ({app.returncode}) before the error box was answered")
    s.desk.focus(box)
    s.desk.key("Return")
    s.wait_exit(app, 1, "after the error box")


def case_open_from_file_manager(s):
    """The file manager's way: xdg-open on an example model starts the workbench the desktop entry
    names for its type; Ctrl+F9 runs it and the report opens beside it. Meant for an installed
    package (ZELVAR_REALWIN_PREFIX=/usr), whose MIME type and desktop entry xdg-open reads."""
    example = os.path.join(s.gpss, "examples", "bank.gps")
    if not os.path.isfile(example):
        raise Failure(f"no example {example}")
    model = os.path.join(s.work, "bank.gps")
    shutil.copyfile(example, model)
    kind = subprocess.run(["xdg-mime", "query", "filetype", model], capture_output=True, text=True)
    if kind.stdout.strip() != "text/x-gpss":
        raise Failure(f"xdg-mime takes {model} for {kind.stdout.strip()!r}, not text/x-gpss")
    app = s.start(model, opener=["xdg-open"])
    s.main_window()
    text = read_bytes(model).decode("cp1251").replace("\r\n", "\n")
    s.expect_editor_text(text, "of the example")
    s.desk.screenshot("opened")
    s.desk.key("ctrl+F9")
    s.answer_box("Return", "create the report")  # Yes
    s.desk.wait_window(MAIN_TITLE, "the main window back after the run")

    def report_shown():
        shown = s.editor_text()
        return shown != text and "TERMINATE" in shown
    wait_for(report_shown, "the report of the example in the active window")
    s.desk.screenshot("report")
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after the run (xdg-open passes on the workbench's status)")


def descendants(root):
    """The processes started, directly or not, by the process root (read from /proc: no procps
    needed), so a case never mistakes another program's processes on the machine for its own."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        stat = read_bytes(f"/proc/{pid}/stat") or b""
        # The command may hold spaces and brackets: the parent's pid follows the last ')'.
        fields = stat[stat.rfind(b")") + 2:].split()
        if len(fields) > 1:
            children.setdefault(int(fields[1]), []).append(int(pid))
    found, todo = [], [root.pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def session_processes(app):
    """The simulators of watched runs that the workbench app started and that are still alive."""
    found = []
    for pid in descendants(app):
        argv = read_bytes(f"/proc/{pid}/cmdline") or b""
        words = argv.split(b"\0")
        if len(words) > 1 and words[0].endswith(b"gpsspc.exe") and words[1] == b"--session":
            found.append(pid)
    return found


def case_watch_session(s):
    """Shift+F9 on a shipped example: steps, a stop point, the state and the chart, then Continue to
    the report, which is Start's report of the same model; no simulator is left behind."""
    with open(os.path.join(s.gpss, "examples", "bank.gps"), "rb") as f:
        shipped = f.read()
    model = os.path.join(s.work, "bank.gps")
    with open(model, "wb") as f:
        f.write(shipped)
    text = shipped.decode("cp1251").replace("\r\n", "\n")
    seize_line = next(n for n, line in enumerate(text.split("\n"), 1) if line.split()[:1] == ["SEIZE"])
    app = s.start(model)
    s.main_window()
    s.expect_editor_text(text, "of the example")
    s.desk.key("ctrl+Home")
    s.desk.key("shift+F9")
    wait_for(lambda: session_processes(app), "the simulator of the watched run")
    # While the session is open the text is read-only: what is typed changes nothing.
    s.expect_editor_text(text, "before typing into the watched window")  # leaves it all selected
    s.desk.type("x")
    s.expect_editor_text(text, "after typing into the watched window")
    s.desk.key("ctrl+Home", "F8", "F8", "F8")
    s.desk.screenshot("three-steps")
    # "Шаг N..." by the keyboard: the question takes the count typed, Enter steps.
    s.desk.key(MENU_DESIGN, "n")
    step_n = s.desk.wait_window("Шаг N", "the question of Шаг N")
    s.desk.focus(step_n)
    s.desk.key("ctrl+a")
    s.desk.type("5")
    s.desk.screenshot("step-n")
    s.desk.key("Return")
    s.desk.wait_window_gone("Шаг N", "after Enter in it")
    # A stop point on SEIZE, then Continue: the run stops there and waits.
    s.desk.key("ctrl+Home", *["Down"] * (seize_line - 1), "F5", "F9")
    time.sleep(2)
    if s.desk.find_window(CONFIRM) or not session_processes(app):
        raise Failure("Continue ran past the stop point on the SEIZE block to the end")
    s.desk.screenshot("stopped-at-seize")
    # The state of the model at the stop, and its topic with F1.
    s.main_window()
    s.desk.key(MENU_DESIGN)
    s.desk.key(ITEM_MODEL_STATE)
    state = s.desk.wait_window("Состояние модели: bank.gps", "the model's state window")
    s.desk.focus(state)
    s.desk.screenshot("model-state")
    s.desk.key("F1")
    s.desk.wait_window("Состояние модели — Справка Zelvar", "the help topic of the state window")
    # A chart of the queue's length, drawn as the run goes on.
    s.main_window()
    s.desk.key(MENU_DESIGN)
    s.desk.key(ITEM_CHART)
    chart = s.desk.wait_window("График: bank.gps", "the chart window")
    s.desk.focus(chart)
    s.desk.type("Q1")
    s.desk.key("Return")
    s.desk.key("F1")
    s.desk.wait_window("График — Справка Zelvar", "the help topic of the chart")
    s.main_window()
    # The stop point off, and Continue to the end: the question, and the report beside the model.
    s.desk.key("F5", "F9")
    s.answer_box("Return", "create the report of the watched run")
    report = os.path.join(s.gpss, "bank.rpt")
    wait_for(lambda: read_bytes(report), f"the report {report}")
    s.desk.wait_window(MAIN_TITLE, "the main window back after the watched run")
    watched = read_bytes(report)
    s.desk.screenshot("report-of-the-watched-run")
    s.desk.focus(chart)
    s.desk.screenshot("chart-at-the-end")
    wait_for(lambda: not session_processes(app), "the end of the watched run's simulator")
    # Start on the same model writes the same report.
    os.remove(report)
    s.desk.key("ctrl+Tab")
    s.expect_editor_text(text, "of the model, back in its window")
    s.desk.key("ctrl+F9")
    s.answer_box("Return", "create the report of Start")
    wait_for(lambda: read_bytes(report), f"the report {report} of Start")
    s.desk.wait_window(MAIN_TITLE, "the main window back after Start")
    started = read_bytes(report)
    # The same figures; only the moment the results were written differs.
    def figures(report):
        return [line for line in report.decode("cp1251").splitlines() if "Результаты от" not in line]
    if figures(started) != figures(watched):
        diff = difflib.unified_diff(figures(watched), figures(started),
                                    "watched", "Start", lineterm="", n=1)
        raise Failure("the watched run's report differs from Start's on the same model:\n" +
                      "\n".join(list(diff)[:40]))
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after the runs")


# Transactions every 10 hold BOX for 7: at 10 the first enters lines 1 to 5, at 17 lines 6 and 7, at 20
# the second enters lines 1 to 3 while the third is on the future chain.
WATCHED = ("         GENERATE  10\n"
           "         QUEUE     LINE\n"
           "         SEIZE     BOX\n"
           "         DEPART    LINE\n"
           "         ADVANCE   7\n"
           "         RELEASE   BOX\n"
           "         TERMINATE 1\n"
           "         START     4\n")


def stacking(s):
    """The ids of the managed windows, bottom first, as the window manager stacks them."""
    out = s.desk.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
    return [int(word.rstrip(","), 16) for word in out.split("#", 1)[-1].split()]


def expect_above_main(s, wid, what):
    main = int(s.desk.find_window(MAIN_TITLE))
    order = stacking(s)
    if int(wid) not in order or main not in order or order.index(int(wid)) < order.index(main):
        raise Failure(f"the {what} fell behind the main window (stacking {order}, main {main}, it {wid})")


def copied_cell(s, window, expected, why):
    """Ctrl+C in a table of window copies its current cell; copied again until it is the expected text
    (the table follows the run at most ten times a second)."""
    seen = []

    def same():
        s.desk.clear_clipboard()
        s.desk.focus(window)
        s.desk.key("ctrl+c")
        seen[:] = [s.desk.clipboard()]
        return seen[0] == expected
    try:
        wait_for(same, f"'{expected}' copied from the state window ({why})")
    except Failure as failure:
        raise Failure(f"{failure}; copied {seen[0]!r}") from None


def case_watch_by_keys(s):
    """A watched run by the keyboard alone: F8 and F9 from the state and chart windows, each step
    seen in the state window, which goes through its tabs by Ctrl+Tab and Ctrl+PgUp and opens a
    transaction with Enter; both windows stay above the main window; then Ctrl+W closes the model's
    window and the workbench stays."""
    path = write_model(s, "w.gps", WATCHED)
    app = s.start(path)
    s.main_window()
    s.expect_editor_text(WATCHED, "of the model")
    s.desk.key("ctrl+Home", "shift+F9")
    wait_for(lambda: session_processes(app), "the simulator of the watched run")
    s.desk.key(MENU_DESIGN, ITEM_MODEL_STATE)
    state = s.desk.wait_window("Состояние модели: w.gps", "the model's state window")
    s.main_window()
    s.desk.key(MENU_DESIGN, ITEM_CHART)
    chart = s.desk.wait_window("График: w.gps", "the chart window")
    # Ctrl+PgUp twice: from the facilities over the transaction to the chains, where the moving
    # transaction is the first row; its next block is the sixth column.
    s.desk.focus(state)
    s.desk.key("ctrl+Prior", "ctrl+Prior", *["Right"] * 5)
    copied_cell(s, state, "1", "the next block at the start")
    # Each F8 one step, from the state window and from the chart; after it the moving transaction's
    # next block is the one the margin's arrow marks.
    steps = [(state, "2"), (state, "3"), (state, "4"), (chart, "5"),
             # The first transaction into ADVANCE: it moves next, at 17, into RELEASE.
             (chart, "6"), (chart, "7"),
             # It leaves at TERMINATE: the second one, at 20, enters GENERATE next.
             (chart, "1"), (chart, "2"), (chart, "3"), (chart, "4")]
    for number, (window, expected) in enumerate(steps, 1):
        s.desk.focus(window)
        s.desk.key("F8")
        where = "state window" if window == state else "chart"
        copied_cell(s, state, expected, f"the next block after step {number}, F8 in the {where}")
    s.desk.screenshot("ten-steps")
    # The main window clicked: both stay above it.
    s.main_window()
    expect_above_main(s, state, "state window")
    expect_above_main(s, chart, "chart window")
    # Ctrl+Tab twice: over the transaction to the facilities; BOX was entered twice.
    s.desk.focus(state)
    s.desk.key("ctrl+Tab", "ctrl+Tab")
    copied_cell(s, state, "BOX", "the facilities' first cell")
    s.desk.key("Right")
    copied_cell(s, state, "2", "BOX's entries")
    # Back to the chains: the second transaction moving, the third on the future chain; Enter on the
    # third shows it.
    s.desk.key("ctrl+Prior", "ctrl+Prior", "Down", "Return", "Right")
    copied_cell(s, state, "3", "the number of the transaction opened with Enter")
    s.desk.screenshot("transaction-by-enter")
    # F9 in the state window runs to the end; the report is not wanted.
    s.desk.key("F9")
    s.answer_box(BUTTON_NO, "create the report of the watched run")
    wait_for(lambda: not session_processes(app), "the end of the watched run's simulator")
    # Ctrl+W closes the model's window, asking first about the change; the workbench stays.
    s.main_window()
    s.desk.key("ctrl+End")
    s.desk.type("* end\n")
    s.desk.key("ctrl+w")
    s.answer_box(BUTTON_NO, "save the changed model closed by Ctrl+W")
    s.desk.screenshot("after-ctrl-w")
    if app.poll() is not None:
        raise Failure(f"the workbench ended on Ctrl+W (exit code {app.returncode})")
    s.main_window()
    with open(path, "rb") as f:
        if f.read() != file_bytes(WATCHED):
            raise Failure("the model file changed although the change was not saved")
    # No window is left to ask about: Exit ends at once.
    s.exit_by_menu()
    s.wait_exit(app, 0, "Exit after Ctrl+W")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--artefacts", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if os.environ.get("ZELVAR_REALWIN") == "skip":
        print("skipped: ZELVAR_REALWIN=skip")
        return SKIPPED
    session = None
    try:
        session = Session(os.path.abspath(args.build), os.path.join(os.path.abspath(args.artefacts), args.case))
        session.desk.start()
        CASES[args.case](session)
        session.desk.screenshot("end")
        print(f"passed; screenshots in {session.artefacts}")
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}")
        if session and session.desk.display:
            print("visible windows:", session.desk.visible_windows())
            print("screenshot:", session.desk.screenshot("failure"))
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        if session:
            session.close()


if __name__ == "__main__":
    sys.exit(main())
