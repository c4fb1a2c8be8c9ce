"""Connecting a Kakao account end to end: kakao_connect.exe runs the real
connection against fake relay and Kakao user services at their real
addresses, and the test plays the browser. It reads the sign-in address the
program asked the shell to open, sends the browser's requests to the
loopback listener itself, and checks the code exchange, the profile request,
the page the browser is shown, the sealed account file and the outcome."""
import json
import os
import re
import socket
import tempfile
import time

from browser import RecordingBrowser, visit
from fake_services import FakeServices, header, reply
from harness import VirtakTestCase, account_probe, build_setting, route_base, settings_dir

PORT = 53682
REDIRECT_URI = "http://localhost:53682/kakao/callback"
AUTH_BASE = build_setting("VIRTAK_KAKAO_AUTH_BASE").rstrip("/")
CLIENT_ID = build_setting("VIRTAK_KAKAO_CLIENT_ID").strip()
RELAY = route_base(build_setting("VIRTAK_RELAY_BASE_URL"))
USER_API = route_base(build_setting("VIRTAK_KAKAO_USER_API_BASE"))

ACCESS = "e2e-access-5f3a9c"
REFRESH = "e2e-refresh-8b1d07"
CODE = "e2e/code+7"  # sent percent-encoded; the relay must receive it decoded
NICKNAME = "라이언 & <친구>"
USER_ID = 4242
NOT_FOUND = b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
PORT_TAKEN = "포트 53682을(를) 열 수 없습니다. 다른 프로그램이 쓰고 있는지 확인하세요."


def sign_in_state(address):
    """The state of a sign-in address of this build's form, or None when the address has another form."""
    form = (re.escape(f"{AUTH_BASE}/oauth/authorize?response_type=code&client_id={CLIENT_ID}"
                      "&redirect_uri=http%3A%2F%2Flocalhost%3A53682%2Fkakao%2Fcallback&state=") + "([0-9a-f]{32})")
    m = re.fullmatch(form, address)
    return m.group(1) if m else None


def page_parts(page):
    """(text colour, title, message) of a result page."""
    m = re.search(r'padding-top:80px;color:(#[0-9a-f]{6})"><h2>(.*?)</h2><p style="color:#6e6e73">(.*?)</p>',
                  page.text())
    return m.groups() if m else None


def ipv6_loopback():
    """This machine has [::1] (the program then listens there as well)."""
    try:
        with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as s:
            s.bind(("::1", 0))
        return True
    except OSError:
        return False


class KakaoConnectTest(VirtakTestCase):

    def setUp(self):
        super().setUp()
        self.fake = FakeServices({
            f"POST {RELAY}/auth/token": reply(json={"access_token": ACCESS, "token_type": "bearer",
                                                    "expires_in": 21599, "refresh_token": REFRESH,
                                                    "refresh_token_expires_in": 5183999}),
            f"GET {USER_API}/v2/user/me": reply(json={"id": USER_ID, "connected_at": "2024-01-01T00:00:00Z",
                                                      "kakao_account": {"profile": {"nickname": NICKNAME}}}),
        })
        self.addCleanup(self.fake.stop)
        self.browser = RecordingBrowser()
        self.addCleanup(self.browser.stop)

    def start_connect(self):
        """Starts one connection; returns its process and the state of the sign-in address it opened."""
        self.out = tempfile.TemporaryFile()
        self.addCleanup(self.out.close)
        # A file, not a pipe: programs Wine starts may keep a pipe open.
        process = self.start(program="kakao_connect.exe", stdout=self.out)
        address = self.browser.wait_for_address()
        state = sign_in_state(address)
        self.assertIsNotNone(state, address)
        return process, state

    def outcome(self, process):
        """The process's exit code and the JSON line it printed."""
        code = process.wait(timeout=60)
        self.out.seek(0)
        lines = [l for l in self.out.read().decode("utf-8").splitlines() if l.strip()]
        self.assertEqual(len(lines), 1, lines)
        return code, json.loads(lines[0])

    def assert_page(self, page, colour, title, message):
        self.assertTrue(page.closed_cleanly, "the connection was reset")
        self.assertEqual(page.status_line, "HTTP/1.1 200 OK")
        self.assertEqual(page.header("Content-Type"), "text/html; charset=utf-8")
        self.assertEqual(page.header("Content-Length"), str(len(page.body)))
        self.assertEqual(page.header("Connection"), "close")
        self.assertEqual(page_parts(page), (colour, title, message), page.text())

    def test_sign_in_stores_the_account_and_shows_the_success_page(self):
        before = int(time.time())
        process, state = self.start_connect()

        # The browser's own requests are turned away and the wait goes on; a
        # browser may come back to "localhost" on either loopback address.
        requests = [("127.0.0.1", "/favicon.ico"), ("127.0.0.1", "/kakao/callback")]
        if ipv6_loopback():
            requests.append(("::1", "/favicon.ico"))
        for host, target in requests:
            page = visit(host, PORT, target)
            self.assertEqual(page.raw, NOT_FOUND, (host, target))
            self.assertTrue(page.closed_cleanly, (host, target))
        self.assertIsNone(process.poll())
        self.assertEqual(self.fake.count(), 0, self.fake.requests())

        # The request line comes in two pieces, as it may over the network.
        page = visit("127.0.0.1", PORT, f"/kakao/callback?code=e2e%2Fcode%2B7&state={state}", pause_after=30)
        after = int(time.time()) + 1
        self.assert_page(page, "#1d1d1f", "카카오 계정이 연결되었습니다",
                         "라이언 &amp; &lt;친구&gt; 님의 계정으로 장소 검색과 지도를 사용할 수 있습니다.")
        self.assertEqual(self.outcome(process), (0, {"status": "Connected", "nickname": NICKNAME}))

        [exchange] = self.fake.requests(f"{RELAY}/*")
        self.assertEqual((exchange["method"], exchange["path"]), ("POST", "/auth/token"))
        self.assertEqual(header(exchange, "Content-Type"), "application/json")
        self.assertEqual(json.loads(exchange["body"]), {"code": CODE, "redirect_uri": REDIRECT_URI})
        [profile] = self.fake.requests(f"{USER_API}/*")
        self.assertEqual((profile["method"], profile["path"]), ("GET", "/v2/user/me"))
        self.assertEqual(header(profile, "Authorization"), "Bearer " + ACCESS)
        self.assertGreater(profile["time"], exchange["time"])
        self.assertEqual(self.fake.count(), 2)

        # Sealed on disk: neither token nor the nickname in the clear.
        path = os.path.join(settings_dir(), "kakao_account.dat")
        with open(path, "rb") as f:
            sealed = f.read()
        for secret in (ACCESS, REFRESH, NICKNAME):
            for encoding in ("utf-8", "utf-16-le"):
                self.assertNotIn(secret.encode(encoding), sealed)
        self.assertFalse(os.path.exists(path + ".tmp"))
        code, text = account_probe("read")
        self.assertEqual(code, 0)
        stored = json.loads(text)
        self.assertEqual({k: stored[k] for k in ("nickname", "user_id", "access_token", "refresh_token")},
                         {"nickname": NICKNAME, "user_id": USER_ID, "access_token": ACCESS, "refresh_token": REFRESH})
        self.assertTrue(before <= stored["connected_at"] <= after, stored)
        self.assertTrue(before + 21599 <= stored["access_expires_at"] <= after + 21599, stored)
        self.assertTrue(before + 5183999 <= stored["refresh_expires_at"] <= after + 5183999, stored)

    def test_wrong_state_ends_the_connection(self):
        process, state = self.start_connect()
        wrong = state[:-1] + ("0" if state[-1] != "0" else "1")

        page = visit("127.0.0.1", PORT, f"/kakao/callback?code=e2e-code&state={wrong}")
        self.assert_page(page, "#c62828", "연결하지 못했습니다",
                         "요청이 일치하지 않습니다 (state). 설정에서 다시 시도하세요.")
        self.assertEqual(self.outcome(process), (1, {"status": "Failed", "message": "로그인 요청이 일치하지 않습니다."}))
        # The wait has ended: the right callback now finds no listener.
        with self.assertRaises(ConnectionRefusedError):
            visit("127.0.0.1", PORT, f"/kakao/callback?code=e2e-code&state={state}")
        self.assertEqual(self.fake.count(), 0, self.fake.requests())
        self.assertFalse(os.path.exists(os.path.join(settings_dir(), "kakao_account.dat")))
        self.assertEqual(account_probe("read"), (0, "null"))

    def test_port_held_by_another_program_opens_no_browser(self):
        """Another program listens on the callback port on both loopback
        addresses: the connection ends with the port message and never shows
        the sign-in page, whose code would go to that program."""
        holders = []
        for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
            if family == socket.AF_INET6 and not ipv6_loopback():
                continue
            holder = socket.socket(family, socket.SOCK_STREAM)
            self.addCleanup(holder.close)
            # Past the earlier tests' connections still waiting out their
            # close; a listening socket still keeps every other bind away.
            holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            holder.bind((host, PORT))
            holder.listen(1)
            holders.append(holder)
        self.out = tempfile.TemporaryFile()
        self.addCleanup(self.out.close)
        process = self.start(program="kakao_connect.exe", stdout=self.out)
        self.assertEqual(self.outcome(process), (1, {"status": "Failed", "message": PORT_TAKEN}))
        for holder in holders:
            holder.close()

        # The next connection's page is the first one the browser is asked to
        # show: had the failed one opened its page, that page would come first
        # and its state would not match this connection's.
        process, state = self.start_connect()
        page = visit("127.0.0.1", PORT, f"/kakao/callback?code=e2e-code&state={state}")
        self.assertEqual(page.status, 200)
        self.assertEqual(self.outcome(process), (0, {"status": "Connected", "nickname": NICKNAME}))
        self.assertEqual(len(self.browser.addresses()), 1, self.browser.addresses())
