"""Shared helpers of the end-to-end tests.

They run inside scripts/wine-session.sh, which provides WINEPREFIX and
DISPLAY. Each test module installs the freshly built programs into the
prefix's C: drive (so they see ordinary Windows paths), starts them through
Wine and ends only the processes it started, by PID.
"""
import json
import os
import pwd
import shutil
import signal
import struct
import subprocess
import time
import unittest
import urllib.parse

from window_facts import SHELL

WINE = "/usr/lib/wine/wine64"
PREFIX = os.environ.get("WINEPREFIX", "")
BIN = os.environ.get("VIRTAK_BIN", "")
BUILD = os.environ.get("VIRTAK_BUILD", "")
INSTALL_WIN = "C:\\virtak"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"


def drive_c(*parts):
    return os.path.join(PREFIX, "drive_c", *parts)


def user_name():
    return pwd.getpwuid(os.getuid()).pw_name


def appdata_dir():
    """The prefix's roaming application-data folder, as a Linux path."""
    return drive_c("users", user_name(), "AppData", "Roaming")


def settings_dir():
    return os.path.join(appdata_dir(), "Virtak")


def install():
    os.makedirs(drive_c("virtak"), exist_ok=True)
    for name in os.listdir(BIN):
        if name.endswith((".exe", ".dll")):
            shutil.copy2(os.path.join(BIN, name), drive_c("virtak", name))


def exe(name="Virtak.exe"):
    return INSTALL_WIN + "\\" + name


# The program with the build tree's update test key, which the tests build
# (never the default build), and the mark its titles carry.
TEST_KEY_PROGRAM = "VirtakTestKey.exe"
TEST_KEY_MARK = " (테스트 키)"


def install_test_key_program():
    """Copies the test-key program beside the others; returns its Windows path."""
    os.makedirs(drive_c("virtak"), exist_ok=True)
    shutil.copy2(os.path.join(BUILD, "test-key", "bin", TEST_KEY_PROGRAM), drive_c("virtak", TEST_KEY_PROGRAM))
    return exe(TEST_KEY_PROGRAM)


def artifacts_dir():
    path = os.path.join(BUILD, "test-artifacts")
    os.makedirs(path, exist_ok=True)
    return path


def build_setting(name):
    """A build setting of this build tree (cmake/endpoints.cmake)."""
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    raise KeyError(name)


def route_base(url):
    """A service base address as a fake-service route key's start: host and path, no trailing "/"."""
    parts = urllib.parse.urlsplit(url)
    return parts.hostname + parts.path.rstrip("/")


def wine(args, timeout=60, capture=True):
    """Runs a Windows program to its end and returns the CompletedProcess."""
    return subprocess.run([WINE] + list(args), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE if capture else subprocess.DEVNULL,
                          stderr=subprocess.PIPE if capture else subprocess.DEVNULL,
                          timeout=timeout, text=True, encoding="utf-8", errors="replace")


def winprobe(*args, timeout=60):
    """Runs the winprobe and returns (exit code, parsed JSON of its last line)."""
    r = wine([exe("winprobe.exe")] + [str(a) for a in args], timeout=timeout)
    lines = [l for l in r.stdout.splitlines() if l.strip()]
    return r.returncode, (json.loads(lines[-1]) if lines else None)


def account_probe(*args):
    """Runs account_probe (the program's own account and key store, inside the
    prefix) and returns (exit code, its output stripped)."""
    r = wine([exe("account_probe.exe")] + [str(a) for a in args])
    return r.returncode, r.stdout.strip()


def reg_query(key, value):
    """The data of a registry value as text, or None when it is missing."""
    r = wine(["reg", "query", key, "/v", value])
    if r.returncode != 0:
        return None
    for line in r.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[0] == value:
            return parts[2] if len(parts) == 3 else ""
    return None


def reg_delete(key, value):
    wine(["reg", "delete", key, "/v", value, "/f"])


def read_status(name="status.json"):
    """A JSON file of the settings folder, or None when absent or caught mid-rewrite."""
    try:
        with open(os.path.join(settings_dir(), name), "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError):
        return None


def write_config(folders, **settings):
    """Writes config.json indexing only `folders`, in one step."""
    os.makedirs(settings_dir(), exist_ok=True)
    config = {"index_drives": False, "index_network": False, "index_folders": list(folders),
              "excluded_folders": [], **settings}
    path = os.path.join(settings_dir(), "config.json")
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(config, f, ensure_ascii=False)
    os.replace(path + ".tmp", path)


def utf16_hex(text):
    """Text as the winprobe's comma-separated hex UTF-16 units."""
    data = text.encode("utf-16-le")
    return ",".join(f"{u:x}" for u in struct.unpack(f"<{len(data) // 2}H", data))


def in_this_prefix(pid):
    """Whether the process runs in this run's Wine prefix: the same user may
    run other test sessions on the machine at the same time."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return f"WINEPREFIX={PREFIX}".encode() in f.read().split(b"\0")
    except OSError:
        return False


def wine_processes(*needles):
    """PIDs and command lines of this prefix's processes holding every needle."""
    out = subprocess.run(["ps", "-u", str(os.getuid()), "-o", "pid=,args="], capture_output=True, text=True,
                         timeout=30).stdout
    found = []
    for line in out.splitlines():
        pid, _, args = line.strip().partition(" ")
        if all(n in args for n in needles) and in_this_prefix(pid):
            found.append((int(pid), args))
    return found


def wait_until(predicate, timeout, interval=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(interval)
    return predicate()


class VirtakTestCase(unittest.TestCase):
    """Installs the programs once per module and cleans up after each test."""

    @classmethod
    def setUpClass(cls):
        if not PREFIX or not os.environ.get("DISPLAY") or not BIN:
            raise unittest.SkipTest("run through scripts/wine-session.sh with VIRTAK_BIN set")
        install()

    def setUp(self):
        self._started = []
        shutil.rmtree(settings_dir(), ignore_errors=True)
        reg_delete(RUN_KEY, "Virtak")

    def tearDown(self):
        for p in self._started:
            if p.poll() is None:
                os.kill(p.pid, signal.SIGKILL)
                p.wait(timeout=30)
            if p.stdout:
                p.stdout.close()
        # The killed main process leaves its shell window's class behind only
        # until wineserver notices; wait so the next test starts clean.
        wait_until(lambda: winprobe("find", SHELL[0], "-")[1] == {"found": False}, 15)

    def start(self, args=(), program="Virtak.exe", stdout=subprocess.DEVNULL):
        p = subprocess.Popen([WINE, exe(program)] + list(args), stdin=subprocess.DEVNULL, stdout=stdout,
                             stderr=subprocess.DEVNULL)
        self._started.append(p)
        return p

    def start_winprobe(self, *args):
        """A long-running winprobe command; returns it after its first report."""
        p = self.start([str(a) for a in args], program="winprobe.exe", stdout=subprocess.PIPE)
        return p, json.loads(p.stdout.readline())

    def start_main(self):
        """Starts the main process; returns it once its shell window answers."""
        main = self.start()
        # Generous: a start under a loaded machine (fonts, first index) can be slow.
        self.wait_window(*SHELL, timeout=60)
        # Answered only from the message loop, after the icon, the hot key and
        # the first-run step are done.
        self.assertEqual(winprobe("sync", *SHELL, 20000, timeout=60), (0, {"answered": True}))
        return main

    def run_virtak(self, *args, timeout=60):
        return wine([exe()] + list(args), timeout=timeout, capture=False)

    def wait_window(self, cls="-", title="-", state="exists", timeout=20):
        code, info = winprobe("wait", cls, title, int(timeout * 1000), state, timeout=timeout + 30)
        self.assertEqual(code, 0, f"window {cls!r}/{title!r} not {state}: {info}")
        return info

    def read_settings_file(self, name="config.json"):
        with open(os.path.join(settings_dir(), name), "rb") as f:
            return f.read()
