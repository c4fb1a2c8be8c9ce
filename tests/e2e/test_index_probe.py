"""What the index's walk, catalog and drive discovery find on a real
(Wine) file system, seen through the index_probe tool."""
import json
import os
import shutil

from harness import VirtakTestCase, appdata_dir, drive_c, exe, wine

ROOT = drive_c("fixture-walk")
START_MENUS = [drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs"),
               os.path.join(appdata_dir(), "Microsoft", "Windows", "Start Menu", "Programs")]
DEEP = ["긴폴더이름" * 6 + str(i) for i in range(10)]  # 31 characters (91 bytes) each


def probe(*args):
    r = wine([exe("index_probe.exe")] + list(args))
    assert r.returncode == 0, r.stderr
    return [json.loads(line) for line in r.stdout.splitlines() if line.strip()]


def touch(*parts):
    path = os.path.join(*parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "w").close()


class IndexProbeTest(VirtakTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        shutil.rmtree(ROOT, ignore_errors=True)
        touch(ROOT, "문서", "보고서 2024.docx")
        touch(ROOT, "문서", "report.PDF")
        touch(ROOT, "archive.tar.gz")
        touch(ROOT, "README")
        touch(ROOT, ".profile")
        touch(ROOT, "Notepad.lnk")
        touch(ROOT, "Tool.lnk")
        touch(ROOT, "Foo.url")
        touch(ROOT, "Setup.appref-ms")
        touch(ROOT, "node_modules", "pkg", "index.js")
        touch(ROOT, ".git", "config")
        touch(ROOT, "숨김", "secret.txt")
        touch(ROOT, "hidden.txt")
        touch(ROOT, *DEEP, "깊은 파일.txt")
        for attrib_target in ("C:\\fixture-walk\\숨김", "C:\\fixture-walk\\hidden.txt"):
            r = wine(["attrib", "+h", attrib_target])
            assert r.returncode == 0, r.stdout + r.stderr
        for folder in START_MENUS:
            shutil.rmtree(folder, ignore_errors=True)
        touch(START_MENUS[0], "카카오톡.lnk")
        touch(START_MENUS[0], "Office", "Word.lnk")
        touch(START_MENUS[0], "Uninstall Word.lnk")
        touch(START_MENUS[0], "메모장.lnk")
        touch(START_MENUS[1], "카카오톡.lnk")
        touch(START_MENUS[1], "Web App.url")
        touch(START_MENUS[1], "Tool.exe")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(ROOT, ignore_errors=True)
        for folder in START_MENUS:
            shutil.rmtree(folder, ignore_errors=True)

    def test_walk_of_a_fixture_tree(self):
        entries = probe("walk", "C:\\fixture-walk")
        by_path = {e["path"]: e for e in entries}
        root = "C:\\fixture-walk"
        deep = root + "\\" + "\\".join(DEEP) + "\\깊은 파일.txt"
        self.assertGreater(len(deep.encode("utf-16-le")) // 2, 260)
        expected = {
            root: ("fixture-walk", 13, None),
            root + "\\문서": ("문서", 13, "ㅁㅅ"),
            root + "\\문서\\보고서 2024.docx": ("보고서 2024.docx", 6, "ㅂㄱㅅ 2024.docx"),
            root + "\\문서\\report.PDF": ("report.PDF", 7, None),
            root + "\\archive.tar.gz": ("archive.tar.gz", 14, None),
            root + "\\README": ("README", 14, None),
            root + "\\Notepad.lnk": ("Notepad", 0, None),
            root + "\\Tool.lnk": ("Tool", 0, None),
            root + "\\Foo.url": ("Foo", 14, None),
            root + "\\Setup.appref-ms": ("Setup.appref-ms", 0, None),
            root + "\\hidden.txt": ("hidden.txt", 6, None),
            deep: ("깊은 파일.txt", 6, "ㄱㅇ ㅍㅇ.txt"),
        }
        for path, (name, category, initials) in expected.items():
            self.assertIn(path, by_path)
            e = by_path[path]
            self.assertEqual((e["name"], e["category"], e["initials"], e["is_file"]), (name, category, initials, True))
        self.assertEqual(entries[0]["path"], root)
        # Pruned folders are not listed, nor anything inside them.
        for pruned in ("node_modules", ".git", "숨김", ".profile"):
            self.assertFalse([p for p in by_path if ("\\" + pruned) in p], pruned)
        # Nothing else, apart from the chain of deep folders.
        self.assertEqual(len(entries), len(expected) + len(DEEP))

    def test_walk_limits(self):
        self.assertEqual(len(probe("walk", "C:\\fixture-walk", "--max-entries", "1")), 1)
        top = probe("walk", "C:\\fixture-walk", "--depth", "1")
        self.assertTrue(all(e["path"].count("\\") <= 2 for e in top))
        excluded = probe("walk", "C:\\fixture-walk", "--exclude", "c:\\FIXTURE-WALK\\문서\\")
        self.assertFalse([e for e in excluded if "문서" in e["path"]])
        self.assertEqual(probe("walk", "C:\\does-not-exist"), [])

    def test_catalog_lists_builtins_then_start_menu_shortcuts(self):
        entries = probe("catalog")
        self.assertEqual(len(entries), 21 + 3)
        self.assertEqual(entries[0]["name"], "설정")
        self.assertEqual(entries[20]["name"], "Virtak 색인 다시 만들기")
        self.assertTrue(all(e["category"] == 1 and not e["is_file"] for e in entries[:21]))
        apps = {e["name"]: e for e in entries[21:]}
        self.assertEqual(set(apps), {"카카오톡", "Word", "Web App"})
        # The same name in both folders: the one under ProgramData.
        self.assertTrue(apps["카카오톡"]["path"].startswith("C:\\ProgramData\\"))
        self.assertEqual(apps["카카오톡"]["initials"], "ㅋㅋㅇㅌ")
        self.assertTrue(all(e["category"] == 0 and e["is_file"] for e in apps.values()))

    def test_drives(self):
        drives = probe("drives")
        c = [d for d in drives if d["path"] == "C:\\"]
        self.assertEqual(len(c), 1)
        self.assertFalse(c[0]["network"])
        self.assertTrue(c[0]["label"].endswith("(C:)"))
