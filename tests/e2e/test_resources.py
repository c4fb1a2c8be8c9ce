"""The executable's subsystem, icons, manifest and version block."""
import os
import subprocess

from harness import BIN, VirtakTestCase, exe, install_test_key_program, winprobe


class ResourcesTest(VirtakTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        code, cls.res = winprobe("resources", exe())
        assert code == 0, cls.res

    def test_gui_subsystem_and_no_dlls_of_its_own(self):
        out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", os.path.join(BIN, "Virtak.exe")],
                             capture_output=True, text=True, check=True).stdout
        self.assertIn("(Windows GUI)", out)
        self.assertIn("Magic\t\t\t020b", out)  # PE32+, x86-64
        dlls = {l.split(":")[1].strip().lower() for l in out.splitlines() if "DLL Name:" in l}
        self.assertFalse({d for d in dlls if d.startswith(("libstdc++", "libgcc", "libwinpthread"))})

    def test_icon_group_holds_nine_png_images(self):
        self.assertEqual(self.res["icon_group_ids"][0], 1)
        self.assertEqual(self.res["icon_group_langs"], [0x0409])
        sizes = [16, 20, 24, 32, 40, 48, 64, 128, 256]
        self.assertEqual([(e["width"], e["id"], e["bits"]) for e in self.res["icon_group"]],
                         [(s, i + 1, 32) for i, s in enumerate(sizes)])
        for icon, size in zip(self.res["icons"], sizes):
            self.assertTrue(icon["png"])
            self.assertEqual((icon["width"], icon["height"], icon["bit_depth"], icon["color_type"]),
                             (size, size, 8, 6))

    def test_manifest(self):
        m = self.res["manifest"]
        self.assertEqual(self.res["manifest_langs"], [0x0409])
        for needle in ['name="Virtak.Search" version="2.1.0.0"', 'name="Microsoft.Windows.Common-Controls"',
                       'version="6.0.0.0"', 'publicKeyToken="6595b64144ccf1df"',
                       'SMI/2005/WindowsSettings">true/pm</dpiAware>',
                       'SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>',
                       'SMI/2019/WindowsSettings">UTF-8</activeCodePage>',
                       '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}']:
            self.assertIn(needle, m)
        self.assertEqual(m.count("supportedOS"), 1)

    def test_version_block(self):
        self.assertEqual(self.res["version_langs"], [0x0409])
        fixed = self.res["fixed"]
        self.assertEqual((fixed["file"], fixed["product"]), ("2.3.3.0", "2.3.3.0"))
        self.assertEqual((fixed["flags_mask"], fixed["flags"]), (0x3F, 0))
        self.assertEqual((fixed["os"], fixed["type"], fixed["subtype"]), (0x40004, 1, 0))
        self.assertEqual(self.res["translations"], [[0x0412, 1200]])
        s = self.res["strings"]
        self.assertEqual(s["FileDescription"], "Virtak - Windows용 빠른 검색")
        for key, value in [("FileVersion", "2.3.3"), ("ProductVersion", "2.3.3"), ("InternalName", "Virtak"),
                           ("ProductName", "Virtak"), ("OriginalFilename", "Virtak.exe")]:
            self.assertEqual(s[key], value)
        for key in ("CompanyName", "LegalCopyright", "Comments"):
            self.assertTrue(s[key])

    def test_the_test_key_program_cannot_be_taken_for_the_release(self):
        code, res = winprobe("resources", install_test_key_program())
        self.assertEqual(code, 0, res)
        s = res["strings"]
        for key, value in [("FileVersion", "2.3.3-testkey"), ("ProductVersion", "2.3.3-testkey"),
                           ("InternalName", "VirtakTestKey"), ("ProductName", "Virtak (테스트 키)"),
                           ("OriginalFilename", "VirtakTestKey.exe")]:
            self.assertEqual(s[key], value)
        self.assertIn("배포 금지", s["FileDescription"])
