"""The updater of the running main process: the record of a first start, and
the first maintenance check (20 s after start) against the fake update
service at the shipped address: a signed new version is offered in the
notification menu and, with automatic updates on and the search window
hidden, downloaded from the fake download host, checked and started with
/S; a wrong digest counts a failure and writes nothing.

Manifests the shipped program must accept are signed with the build tree's
test key, so those scenarios run the test-key program (test-key/bin), which
differs from the shipped one in its update key and its marks alone."""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

from fake_services import FakeServices, reply
from harness import (BUILD, BIN, WINE, VirtakTestCase, drive_c, install_test_key_program, settings_dir, wait_until,
                     wine, winprobe, write_config)
from window_facts import (ID_AUTOSTART, ID_MANUAL, ID_OPEN, ID_QUIT, ID_REINDEX, ID_SETTINGS, ID_UPDATE,
                          SEARCH_TITLE, SHELL, WM_TRAY)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import sign_manifest  # noqa: E402

WM_RBUTTONUP = 0x0205
TEST_KEY_DIR = os.path.join(BUILD, "test-key")
FIXTURE = drive_c("fixture-updater")

CHECK_ROUTE = "GET update.virtak.app/v1/update"
INSTALLER_PATH = "/dl/Virtak_Setup_2.4.0.exe"
INSTALLER_URL = "https://virtak.app" + INSTALLER_PATH
DOWNLOAD_ROUTE = "GET virtak.app" + INSTALLER_PATH
RELEASES_PAGE = "https://virtak.app/virtak/releases"

# The record of a first start, byte for byte: only the running version is known.
FIRST_RECORD = """{
  "latest": "",
  "url": "",
  "notes": "",
  "sha256": "",
  "checked": 0,
  "notified": "",
  "running": "2.3.3",
  "failures": 0
}"""

# The first check comes 20 s after start; the rest is one download.
CHECK_TIMEOUT = 60


def windows_temp_dir():
    """The user's temporary folder as the program sees it (C:\\...)."""
    r = wine(["cmd", "/c", "echo", "%TEMP%"])
    path = r.stdout.strip()
    if r.returncode != 0 or not path.upper().startswith("C:\\"):
        raise RuntimeError(f"no temporary folder: {r.stdout!r} {r.stderr!r}")
    return path.rstrip("\\")


def update_record():
    """update.json as parsed JSON, or None while it is absent."""
    try:
        with open(os.path.join(settings_dir(), "update.json"), "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError):
        return None


def installer_bytes():
    with open(os.path.join(BIN, "fake_installer.exe"), "rb") as f:
        return f.read()


def signed_answer(sha256, key=os.path.join(TEST_KEY_DIR, "update_test_key.pem")):
    manifest = {"kind": "update", "version": "2.4.0", "url": INSTALLER_URL, "sha256": sha256}
    return reply(json={"manifest": sign_manifest.sign(key, json.dumps(manifest).encode("utf-8"))})


class UpdaterTest(VirtakTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.test_key_exe = install_test_key_program()
        # Where the installer goes, as the program names it and as a Linux path.
        cls.download_win = windows_temp_dir() + "\\VirtakUpdate"
        cls.download_dir = drive_c(*cls.download_win[3:].split("\\"))

    def setUp(self):
        super().setUp()
        shutil.rmtree(self.download_dir, ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.download_dir, True)
        # One tiny folder to index, so the indexer stays out of the way.
        shutil.rmtree(FIXTURE, ignore_errors=True)
        os.makedirs(FIXTURE)
        self.addCleanup(shutil.rmtree, FIXTURE, True)
        write_config(["C:\\fixture-updater"], auto_update=True)

    def downloads(self):
        return sorted(os.listdir(self.download_dir)) if os.path.isdir(self.download_dir) else None

    def serve(self, routes):
        fake = FakeServices(routes)
        self.addCleanup(fake.stop)
        return fake

    def start_main_program(self, path):
        main = subprocess.Popen([WINE, path], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self._started.append(main)
        self.wait_window(*SHELL)
        self.assertEqual(winprobe("sync", *SHELL, 20000, timeout=60), (0, {"answered": True}))
        return main

    def menu_items(self):
        """The notification menu as (id, text) pairs, separators as (0, "")."""
        self.assertEqual(winprobe("post", *SHELL, WM_TRAY, 0, WM_RBUTTONUP), (0, {"posted": True}))
        code, report = winprobe("menu", *SHELL, 10000)
        self.assertEqual(code, 0, report)
        return [(item["id"], item["text"]) for item in report["items"]]

    def assert_menu(self, pending):
        update = [(ID_UPDATE, f"새 버전 {pending} 받기...")] if pending else []
        self.assertEqual(self.menu_items(),
                         [(ID_OPEN, "Virtak 열기\tCtrl + Space"), (ID_SETTINGS, "설정..."), (ID_REINDEX, "색인 다시 만들기"),
                          (0, ""), (ID_AUTOSTART, "Windows 시작 시 실행"), (0, "")] + update +
                         [(ID_MANUAL, "사용 설명서"), (0, ""), (ID_QUIT, "종료")])

    def test_first_start_records_the_running_version_and_refuses_a_foreign_key(self):
        # The shipped program: the manifest is signed with the test key, not the maker's.
        fake = self.serve({CHECK_ROUTE: signed_answer("ab" * 32), DOWNLOAD_ROUTE: reply(body=installer_bytes())})
        self.start_main_program("C:\\virtak\\Virtak.exe")
        path = os.path.join(settings_dir(), "update.json")
        self.assertTrue(wait_until(lambda: os.path.exists(path), 10))
        self.assertEqual(self.read_settings_file("update.json").decode("utf-8"), FIRST_RECORD)
        self.assertEqual([n for n in os.listdir(settings_dir()) if n.startswith("update")], ["update.json"])

        self.assertEqual(len(fake.wait_for_requests(1, CHECK_ROUTE, timeout=CHECK_TIMEOUT)), 1)
        # A manifest that verified would be stored at once and its installer fetched.
        self.assertFalse(wait_until(lambda: self.read_settings_file("update.json").decode("utf-8") != FIRST_RECORD,
                                    3))
        self.assertEqual(fake.count(DOWNLOAD_ROUTE), 0)
        self.assert_menu(pending=None)

    def test_a_signed_new_version_is_offered_and_installed_while_the_window_is_hidden(self):
        installer = installer_bytes()
        digest = hashlib.sha256(installer).hexdigest()
        # The service may write the digest in upper case.
        fake = self.serve({CHECK_ROUTE: signed_answer(digest.upper()), DOWNLOAD_ROUTE: reply(body=installer)})
        started = int(time.time())
        self.start_main_program(self.test_key_exe)
        self.assert_menu(pending=None)
        self.assertFalse(winprobe("find", "-", SEARCH_TITLE)[1]["visible"])

        # The fake installer records how it was started beside itself.
        target = os.path.join(self.download_dir, "Virtak_Setup_2.4.0.exe")
        self.assertTrue(wait_until(lambda: os.path.exists(target + ".args"), CHECK_TIMEOUT),
                        f"no installer started; record {update_record()}, downloads {self.downloads()}, "
                        f"requests {[(r['host'], r['path']) for r in fake.requests()]}")
        with open(target + ".args", "rb") as f:
            windows_path = self.download_win + "\\Virtak_Setup_2.4.0.exe"
            self.assertEqual(f.read().decode("utf-8"), f'"{windows_path}" /S')
        with open(target, "rb") as f:
            self.assertEqual(f.read(), installer)
        self.assertEqual([(r["method"], r["host"], r["path"]) for r in fake.requests()],
                         [("GET", "update.virtak.app", "/v1/update"), ("GET", "virtak.app", INSTALLER_PATH)])

        record = update_record()
        self.assertLessEqual(started, record.pop("checked"))
        self.assertEqual(record, {"latest": "2.4.0", "url": INSTALLER_URL, "notes": RELEASES_PAGE, "sha256": digest,
                                  "notified": "", "running": "2.3.3", "failures": 0})
        self.assert_menu(pending="2.4.0")

    def test_a_wrong_digest_counts_a_failure_and_writes_nothing(self):
        fake = self.serve({CHECK_ROUTE: signed_answer(hashlib.sha256(b"another file").hexdigest()),
                           DOWNLOAD_ROUTE: reply(body=installer_bytes())})
        self.start_main_program(self.test_key_exe)
        self.assertTrue(wait_until(lambda: (update_record() or {}).get("failures") == 1, CHECK_TIMEOUT),
                        f"record {update_record()}; requests: {[(r['host'], r['path']) for r in fake.requests()]}")
        self.assertEqual(fake.count(DOWNLOAD_ROUTE), 1)
        self.assertFalse(os.path.exists(self.download_dir))
        record = update_record()
        # Below the limit of failures with automatic updates on: not announced yet.
        self.assertEqual((record["latest"], record["notified"]), ("2.4.0", ""))

    def test_a_stored_address_off_the_makers_site_is_never_fetched(self):
        # Written by someone else: a recent check (so the service is not
        # asked), an address the fake serves and the digest of what it serves.
        installer = installer_bytes()
        off_site = "/dl/Virtak_Setup_2.4.0.exe"
        fake = self.serve({"GET update.virtak.app" + off_site: reply(body=installer),
                           CHECK_ROUTE: signed_answer(hashlib.sha256(installer).hexdigest())})
        record = {"latest": "2.4.0", "url": "https://update.virtak.app" + off_site, "notes": "",
                  "sha256": hashlib.sha256(installer).hexdigest(), "checked": int(time.time()), "notified": "",
                  "running": "2.3.3", "failures": 0}
        os.makedirs(settings_dir(), exist_ok=True)
        with open(os.path.join(settings_dir(), "update.json"), "w", encoding="utf-8") as f:
            json.dump(record, f)
        self.start_main_program("C:\\virtak\\Virtak.exe")
        # The refused record counts as a failed automatic install.
        self.assertTrue(wait_until(lambda: (update_record() or {}).get("failures") == 1, CHECK_TIMEOUT),
                        f"record {update_record()}, downloads {self.downloads()}")
        self.assertEqual(fake.requests(), [])
        self.assertIsNone(self.downloads())
