"""search_probe and search_bench of the Windows build, under Wine."""
import json

from harness import VirtakTestCase, drive_c, exe, wine
from search_tools_check import check_bench, expect, write_inputs


class SearchToolsTest(VirtakTestCase):
    def test_probe_answers_like_the_native_build(self):
        write_inputs(drive_c("search-probe"))
        r = wine([exe("search_probe.exe"), "--entries", "C:\\search-probe\\entries.txt", "--catalog",
                  "--config", "C:\\search-probe\\config.json", "--queries", "C:\\search-probe\\queries.txt"])
        self.assertEqual(r.returncode, 0, r.stderr)
        expect([json.loads(l) for l in r.stdout.splitlines() if l.strip()])

    def test_bench_prints_its_figures(self):
        r = wine([exe("search_bench.exe"), "--entries", "100000", "--runs", "3"], timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr)
        check_bench(r.stdout)
