"""The background indexer of the running program and its status file."""
import os
import shutil

from harness import VirtakTestCase, drive_c, winprobe, read_status, wait_until, write_config
from window_facts import SHELL

FIXTURE = drive_c("fixture-index")
SECOND = drive_c("fixture-second")
CASES = drive_c("fixture-case")
# Extra folders in pairs, and where the second lies on disk: a sign, then a
# folder below the letter it lower-cases to, which Windows tells apart from
# it; last an ordinary pair in other case, the second inside the first.
CASE_PAIRS = [("\u212a", "k\\x", "k/x"), ("\u2126", "\u03c9\\x", "\u03c9/x"), ("\u212b", "\u00e5\\x", "\u00e5/x"),
              ("\u1e9e", "\u00df\\x", "\u00df/x"), ("Data", "DATA\\x", "Data/x")]


class IndexingTest(VirtakTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for root in (FIXTURE, SECOND, CASES):
            shutil.rmtree(root, ignore_errors=True)
        for first, _, second_on_disk in CASE_PAIRS:
            for folder, name in ((first, "one.txt"), (second_on_disk, "two.txt")):
                os.makedirs(os.path.join(CASES, folder), exist_ok=True)
                open(os.path.join(CASES, folder, name), "w").close()
        # Big enough that the walk takes a while, so its progress is visible.
        for d in range(50):
            folder = os.path.join(FIXTURE, f"폴더{d:02}")
            os.makedirs(folder)
            for i in range(400):
                open(os.path.join(folder, f"문서{i:03}.txt"), "w").close()
        os.makedirs(os.path.join(SECOND, "sub"))
        open(os.path.join(SECOND, "sub", "report.pdf"), "w").close()

    @classmethod
    def tearDownClass(cls):
        for root in (FIXTURE, SECOND, CASES):
            shutil.rmtree(root, ignore_errors=True)

    def test_status_follows_runs_and_config_changes_start_a_new_one(self):
        write_config(["C:\\fixture-index"])
        # With the hot key taken, every status of the first run says so.
        _, report = self.start_winprobe("hold-hotkey", 2, 0x20, 120)
        self.assertEqual(report, {"registered": True, "error": 0})
        self.start()
        seen = []

        def finished():
            s = read_status()
            if s is not None and s not in seen:
                seen.append(s)
            return s is not None and not s["indexing"] and s["roots"]

        self.assertTrue(wait_until(finished, 120, interval=0.005), seen)
        self.assertIn({"indexed_items": 0, "indexed_at": "", "indexing": True, "indexing_root": "C:\\fixture-index",
                       "hotkey_ok": False, "roots": []}, seen)
        final = seen[-1]
        # The root, 50 folders and 20,000 files, plus the built-in entries.
        self.assertEqual(final["roots"], [["C:\\fixture-index", 1 + 50 + 20000]])
        self.assertGreaterEqual(final["indexed_items"], 1 + 50 + 20000 + 21)
        self.assertRegex(final["indexed_at"], r"^\d{4}-\d\d-\d\d \d\d:\d\d$")
        self.assertEqual(final["indexing_root"], "")

        # The settings window changes the extra folders: a new run follows at
        # once, long before the re-index interval. The watcher compares the
        # file's time with the one read at start, so a change written before
        # its first poll counts too.
        self.wait_window("VirtakShellWnd", "Virtak Shell")
        self.assertEqual(winprobe("sync", "VirtakShellWnd", "-", 20000)[0], 0)
        write_config(["C:\\fixture-second"])
        self.assertTrue(wait_until(lambda: (read_status() or {}).get("roots") == [["C:\\fixture-second", 3]], 60),
                        read_status())

    def test_folders_whose_lower_case_has_another_length(self):
        folders = ["C:\\fixture-case\\" + f for first, second, _ in CASE_PAIRS for f in (first, second)]
        write_config(folders)
        main = self.start()

        def finished():
            s = read_status()
            return main.poll() is not None or (s is not None and not s["indexing"] and s["roots"])

        self.assertTrue(wait_until(finished, 120, interval=0.05), read_status())
        self.assertIsNone(main.poll(), "the program ended")
        # Every folder of a pair is walked on its own but the ordinary one,
        # which its pair's walk covers: the root and one file each, the
        # ordinary pair's first with x and its file too.
        expected = [[f, 2] for f in folders[:-2]] + [[folders[-2], 4]]
        self.assertEqual(read_status()["roots"], expected)
        # Alive and answering, once its window is up (the index may finish first).
        self.wait_window(*SHELL, timeout=60)
        self.assertEqual(winprobe("sync", *SHELL, 20000), (0, {"answered": True}))
