"""The HTTP client of the Windows build against the project's fake server.

    http_client_check.py UNIT_TESTS_EXE

Runs the HttpClient tests of unit_tests.exe against plain HTTP with the
built-in paths, and the HttpsRoute tests against the fake services at the
program's own https addresses (inside scripts/wine-session.sh's test route),
then checks what the fake recorded of them.
"""
import os
import subprocess
import sys
import unittest

from fake_server import FakeServer
from fake_services import FakeServices, header, reply, route_dir, service_hosts
from harness import WINE

UNIT_TESTS = ""
USER_AGENT = "Virtak/2.0 (Windows desktop search; contact: support@virtak.app)"


def run_unit_tests(test_filter, **env):
    return subprocess.run([WINE, UNIT_TESTS, "--gtest_brief=1", f"--gtest_filter={test_filter}"],
                          stdin=subprocess.DEVNULL, env=dict(os.environ, **env), timeout=240).returncode


class HttpClientCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.environ.get("WINEPREFIX") or not route_dir():
            raise unittest.SkipTest("run through scripts/wine-session.sh")

    def test_plain_http_against_the_built_in_paths(self):
        server = FakeServer()
        self.addCleanup(server.stop)
        self.assertEqual(run_unit_tests("HttpClient*", VIRTAK_FAKE_SERVER=server.address), 0)

    def test_https_at_a_service_address_through_the_route(self):
        # The tests use the exchange-rate address; every service host answers
        # alike so that no host name is repeated here.
        fake = FakeServices({f"{h}/route-check": [reply(200, "첫 응답"), reply(503, "busy")] for h in service_hosts()})
        self.addCleanup(fake.stop)
        self.assertEqual(run_unit_tests("HttpsRoute*", VIRTAK_FAKE_SERVICES="1"), 0)

        # Both requests arrived as sent, in turn at one service host; the
        # refused certificate and the unrouted host left no trace.
        records = fake.requests()
        self.assertEqual([(r["method"], r["path"], r["status"]) for r in records],
                         [("POST", "/route-check?q=%EA%B0%80&n=1", 200), ("GET", "/route-check?q=%EA%B0%80&n=1", 503)])
        self.assertEqual(records[0]["host"], records[1]["host"])
        self.assertIn(records[0]["host"], service_hosts())
        post = records[0]
        self.assertEqual(post["body"], '{"a":1}')
        self.assertEqual(header(post, "Authorization"), "KakaoAK key")
        for r in records:
            self.assertEqual(header(r, "Accept"), "application/json, image/png, */*")
            self.assertEqual(header(r, "Accept-Language"), "ko-KR,ko;q=0.9,en;q=0.5")
            self.assertEqual(header(r, "User-Agent"), USER_AGENT)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    UNIT_TESTS = sys.argv.pop(1)
    unittest.main(verbosity=2)
