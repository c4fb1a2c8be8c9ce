"""Fake HTTPS services at the program's real addresses, for Windows tests.

Every Windows test runs inside scripts/wine-session.sh's private network
namespace: nothing outside the machine is reachable, every service host name
of the build (service_hosts.txt, from cmake/endpoints.cmake) resolves to
127.0.0.1 and the run's test root is trusted by the Wine prefix. The program
is unchanged: the same https addresses, certificate checks on. FakeServices
starts the project's fake server (fake_server.py) on 127.0.0.1:443 there,
with a certificate for all those names, and answers from a scenario:

    from fake_services import FakeServices, header, reply

    fake = FakeServices({
        "GET open.er-api.com/v6/latest/USD": reply(json={"result": "success", ...}),
        "dapi.kakao.com/v2/local/*": [reply(json=first), reply(503, "busy")],
    })
    self.addCleanup(fake.stop)
    ...  # drive the program
    [r] = fake.wait_for_requests(1, "open.er-api.com/v6/latest/USD")
    self.assertEqual(header(r, "User-Agent"), "Virtak/2.0 (...)")
    fake.set_route("GET open.er-api.com/v6/latest/USD", reply(500))
    self.assertEqual(fake.count(), 1)

Route keys are "[METHOD ]HOST/PATH[?QUERY]": without a method any method
matches; without a query any query matches (with one, only that exact
query); a trailing "*" matches by prefix (query included). The most specific
route answers. A route's answers are given in turn and the last one repeats.
A request no route matches gets 404 "no route". The server stops by itself
after `lifetime` seconds.

Records (dicts, oldest first) hold: method, host (lower-case, no port), path
(with the query, as sent), headers ([name, value] pairs in the order sent),
body (text), route (the key that answered, or None), status, time.
"""
import base64
import http.client
import json as _json
import os
import select
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from fake_server import RouteKey  # noqa: E402

# Outlasts any one test; stop() ends it sooner.
DEFAULT_LIFETIME = 300


def route_dir():
    """The test route's folder (certificates, hosts), or None outside it."""
    return os.environ.get("VIRTAK_TEST_ROUTE") or None


def service_hosts():
    """The host names that lead to the fake inside the test route."""
    d = route_dir()
    if not d:
        return []
    with open(os.path.join(d, "service_hosts.txt"), encoding="utf-8") as f:
        return [line.strip().lower() for line in f if line.strip()]


def reply(status=200, body=b"", headers=None, json=None, delay=0.0):
    """One answer of a route.

    status: the HTTP status. body: str (sent as UTF-8) or bytes. json: any
    JSON value, sent compact as the body with Content-Type application/json
    (instead of body). headers: dict or [(name, value)] sent as given.
    delay: seconds to wait before answering (at most 120).
    """
    out_headers = list(headers.items()) if isinstance(headers, dict) else list(headers or [])
    if json is not None:
        body = _json.dumps(json, ensure_ascii=False, separators=(",", ":"))
        if not any(k.lower() == "content-type" for k, _ in out_headers):
            out_headers.append(("Content-Type", "application/json; charset=utf-8"))
    answer = {"status": int(status), "headers": [list(h) for h in out_headers], "delay": float(delay)}
    if isinstance(body, str):
        answer["body"] = body
    else:
        answer["body_base64"] = base64.b64encode(bytes(body)).decode("ascii")
    return answer



def header(record, name):
    """The value of a recorded request's header (case-insensitive), or None."""
    for k, v in record["headers"]:
        if k.lower() == name.lower():
            return v
    return None


class FakeServices:
    """The fake services of one test: start with a scenario, change routes,
    read the records, stop (by PID; it also stops by itself)."""

    def __init__(self, routes=None, lifetime=DEFAULT_LIFETIME):
        """Starts the server with `routes` ({key: reply(...) or [reply, ...]})
        and returns once it listens. Raises RuntimeError outside the test route."""
        d = route_dir()
        if not d:
            raise RuntimeError("fake services need the test route: run through scripts/wine-session.sh")
        self._hosts = service_hosts()
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "fake_server.py"), "serve", "--route-dir", d, "--lifetime",
             str(lifetime)], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        self.pid = self.process.pid
        self._port = None
        try:
            line = self._first_line(20)
            if not line.startswith("control="):
                raise RuntimeError(f"the fake server did not start (exit code {self.process.poll()})")
            self._port = int(line.split("=", 1)[1])
        except BaseException:
            self.stop()
            raise
        finally:
            self.process.stdout.close()
        self.set_routes(routes or {})

    def _first_line(self, timeout):
        data = b""
        deadline = time.monotonic() + timeout
        fd = self.process.stdout.fileno()
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                break
            piece = os.read(fd, 256)
            if not piece:
                break
            data += piece
        return data.decode("utf-8", "replace").strip()

    def _call(self, method, path, payload=None):
        conn = http.client.HTTPConnection("127.0.0.1", self._port, timeout=30)
        try:
            body = None if payload is None else _json.dumps(payload).encode("utf-8")
            conn.request(method, path, body=body, headers={"Content-Type": "application/json"} if body else {})
            r = conn.getresponse()
            data = r.read()
            if r.status >= 400:
                raise ValueError(f"fake server refused {method} {path}: {data.decode('utf-8', 'replace')}")
            return _json.loads(data) if data else None
        finally:
            conn.close()

    def _check(self, routes):
        for key in routes:
            host = RouteKey(key).host
            if host not in self._hosts:
                raise ValueError(f"route {key!r}: {host} is not a service host of this build {self._hosts}")

    def set_routes(self, routes):
        """Replaces the whole scenario; every route starts at its first answer."""
        self._check(routes)
        self._call("PUT", "/routes", routes)

    def set_route(self, key, answers):
        """Sets one route (a reply or a list of them; it starts at its first
        answer), or removes it when `answers` is None. Others keep their place."""
        self._check([key])
        self._call("PATCH", "/routes", {key: answers})

    def requests(self, key=None):
        """The recorded requests, oldest first; only those `key` matches
        (route-key syntax) when given."""
        records = self._call("GET", "/requests")
        if key is None:
            return records
        k = RouteKey(key)
        return [r for r in records if k.matches(r["method"], r["host"], r["path"])]

    def count(self, key=None):
        """How many requests were recorded (that `key` matches)."""
        return len(self.requests(key))

    def wait_for_requests(self, n, key=None, timeout=20):
        """Waits until at least n requests (that `key` matches) were recorded
        and returns them all; returns what there is when the time is up."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.requests(key)
            if len(found) >= n or time.monotonic() >= deadline:
                return found
            time.sleep(0.1)

    def clear_requests(self):
        """Forgets the records so far."""
        self._call("DELETE", "/requests")

    def stop(self):
        """Ends the server by its PID and waits for it; safe to call twice."""
        if self.process.poll() is None:
            os.kill(self.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.kill(self.pid, signal.SIGKILL)
                self.process.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
