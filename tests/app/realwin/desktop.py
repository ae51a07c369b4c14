"""A private X desktop for the real-window tests: Xvfb with openbox, driven by xdotool.

Every wait polls for the condition it needs until a deadline and then fails with a message that says
what never came; nothing here sleeps to synchronise.
"""

import os
import re
import select
import shutil
import subprocess
import time

# Generous, since the machine running the suite is often busy; a wait that succeeds returns at once.
WAIT_S = float(os.environ.get("ZELVAR_REALWIN_WAIT", "90"))
POLL_S = 0.05


class Failure(Exception):
    """A check of the suite failed; the message says what was expected."""


class DisplayLost(Failure):
    """The private display went to another server before openbox could use it."""


def wait_for(condition, what, timeout=None):
    """Polls condition() until it gives a true value, which is returned; fails naming what never came."""
    deadline = time.monotonic() + (timeout or WAIT_S)
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what} never came within {timeout or WAIT_S:.0f} s")
        time.sleep(POLL_S)


# openbox without key or mouse bindings of its own, so every key reaches the workbench.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
"""

CYRILLIC = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"


class Desktop:
    def __init__(self, workdir, shots_dir):
        self.workdir = workdir
        self.shots_dir = shots_dir
        self.shot_number = 0
        self.procs = []
        self.display = None
        self.log = open(os.path.join(shots_dir, "desktop.log"), "w")

    # --- start and stop -------------------------------------------------------------------------

    def start(self):
        for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xmodmap", "xclip", "import"):
            if not shutil.which(tool):
                raise Failure(f"{tool} is missing: run scripts/setup.sh, or set ZELVAR_REALWIN=skip to opt out")
        # Two servers started at the same moment (other suites on the machine) can both be told the
        # same free display; the one that lost it leaves openbox without a display. Start again then.
        for attempt in range(3):
            try:
                self.start_once()
                return
            except DisplayLost as lost:
                self.log.write(f"attempt {attempt + 1}: {lost}; starting another display\n")
                self.log.flush()
                for proc in reversed(self.procs):
                    if proc.poll() is None:
                        proc.kill()
                        proc.wait()
                self.procs.clear()
        raise Failure("three displays in a row were taken by another server (see desktop.log)")

    def start_once(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=self.log, stderr=self.log)
        self.procs.append(xvfb)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT_S
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or xvfb.poll() is not None:
                raise Failure("Xvfb never told its display number (see desktop.log)")
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise Failure("Xvfb ended before telling its display number")
                number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.env.pop("XAUTHORITY", None)
        rc = os.path.join(self.workdir, "openbox-rc.xml")
        with open(rc, "w") as f:
            f.write(OPENBOX_RC)
        openbox = subprocess.Popen(["openbox", "--config-file", rc, "--sm-disable"], env=self.env,
                                   stdout=self.log, stderr=self.log)
        self.procs.append(openbox)

        def managing():
            if openbox.poll() is not None:
                raise DisplayLost(f"openbox ended ({openbox.returncode}) on {self.display}")
            return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"], check=False)
        wait_for(managing, f"openbox managing {self.display} (see desktop.log)")
        self.add_cyrillic_keys()

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self.log.close()

    def add_cyrillic_keys(self):
        """Gives every Cyrillic letter a key of its own before any client starts, so typing it never
        needs xdotool's keymap switch, which a busy client can read back after it was undone."""
        # Unused key codes first, then those of multimedia keys (XF86...), which no test presses.
        table = self.run(["xmodmap", "-pke"])
        free = [int(m.group(1)) for m in re.finditer(r"^keycode\s+(\d+) =\s*$", table, re.M)]
        free += [int(m.group(1)) for m in re.finditer(r"^keycode\s+(\d+) = XF86\S*( NoSymbol XF86\S*)?\s*$",
                                                      table, re.M)]
        if len(free) < len(CYRILLIC):
            raise Failure(f"only {len(free)} free key codes for {len(CYRILLIC)} Cyrillic letters")
        lines = [f"keycode {code} = U{ord(c):04X} U{ord(c.upper()):04X}" for code, c in zip(free, CYRILLIC)]
        script = os.path.join(self.workdir, "cyrillic.xmodmap")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        self.run(["xmodmap", script])
        wanted = f"keycode {free[0]:3d} = U{ord(CYRILLIC[0]):04X}"
        if wanted not in self.run(["xmodmap", "-pke"]):
            raise Failure(f"the Cyrillic keys did not take: no '{wanted}' in the key map")

    # --- tools ----------------------------------------------------------------------------------

    def run(self, argv, check=True, timeout=None):
        done = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout or WAIT_S)
        if check and done.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
        return done.stdout.decode(errors="replace")

    def visible_windows(self):
        """(id, title) of every mapped window that has a title."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", "."], check=False)
        found = []
        for wid in out.split():
            name = self.run(["xdotool", "getwindowname", wid], check=False).rstrip("\n")
            if name:
                found.append((wid, name))
        return found

    def find_window(self, title):
        """The id of a visible window titled exactly title, or None."""
        pattern = "^" + re.sub(r"([][\\.^$|?*+(){}])", r"\\\1", title) + "$"
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
        for wid in out.split():
            # xdotool ignores letter case: the exact title decides.
            if self.run(["xdotool", "getwindowname", wid], check=False).rstrip("\n") == title:
                return wid
        return None

    def wait_window(self, title, why=""):
        return wait_for(lambda: self.find_window(title), f"a window titled '{title}'" + (f" ({why})" if why else ""))

    def wait_window_gone(self, title, why=""):
        wait_for(lambda: self.find_window(title) is None, f"the end of the window '{title}'" + (f" ({why})" if why else ""))

    def focus(self, wid):
        self.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        self.run(["xdotool", "windowfocus", "--sync", wid])
        wait_for(lambda: self.run(["xdotool", "getwindowfocus"], check=False).strip() == wid,
                 f"the focus in window {wid}")

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "30", *keys])

    def type(self, text):
        """Types text: ASCII through xdotool type, Cyrillic letters by their own keys, "\\n" as Return."""
        run = ""
        for c in text + "\0":
            if c not in "\n\0" and ord(c) < 128:
                run += c
                continue
            if run:
                self.run(["xdotool", "type", "--delay", "15", run])
                run = ""
            if c == "\n":
                self.key("Return")
            elif c != "\0":
                if c.lower() not in CYRILLIC:
                    raise Failure(f"no key for {c!r}")
                self.key(f"U{ord(c):04X}")

    def clipboard(self):
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env, capture_output=True,
                              timeout=WAIT_S)
        return done.stdout.decode(errors="replace") if done.returncode == 0 else None

    def clear_clipboard(self):
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=b"", env=self.env, timeout=WAIT_S,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screenshot(self, label):
        """Keeps a picture of the whole screen among the test's artefacts."""
        self.shot_number += 1
        path = os.path.join(self.shots_dir, f"{self.shot_number:02d}-{label}.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, timeout=WAIT_S,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def is_mapped(self, wid):
        return "IsViewable" in self.run(["xwininfo", "-id", wid], check=False)
