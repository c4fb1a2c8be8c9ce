"""The project's one fake HTTP(S) server for tests, on 127.0.0.1 only.

It answers in one of two ways and always stops by itself after `lifetime`
seconds, even when a test forgets it.

Built-in paths (plain HTTP on a free port; the HTTP client's own tests):

    /status/<code>     that status, body "status <code>"
    /echo              200, the request as JSON: method, path, headers, body
    /bytes/<n>         200, n bytes of 'x'
    /slow/<ms>         waits, then 200 "late"
    /trickle/<ms>      200 announcing 100000 bytes, then one 'x' every <ms>
                       ms (for at most MAX_DELAY seconds)
    /broken/<n>        200 announcing 2n bytes, n bytes of 'x', then the
                       connection is reset (n above the client's receive
                       buffer, say 16 MiB, so that the reset meets the client
                       reading the body)

A scenario (HTTPS on 127.0.0.1:443 at the program's real service addresses,
inside the test route of scripts/wine-session.sh): routes keyed

    "[METHOD ]HOST/PATH[?QUERY]"   e.g. "GET open.er-api.com/v6/latest/USD"

where no method matches any method, no query matches any query (with a query
only that exact one) and a PATH ending in "*" matches by prefix, query
included. The most specific route wins: an exact query before an exact path
before the longest prefix, a route with a method before one without. Each
route holds a list of answers given in turn, the last one repeating:

    {"status": 200, "headers": [["Content-Type", "text/plain"]],
     "body": "text" | "body_base64": "...", "delay": 0.5}

Unmatched requests get 404 "no route". Every request is recorded (method,
host, path with query, headers in order, body, the route that answered and
its status) before it is answered.

Run as `fake_server.py serve --route-dir DIR [--lifetime S]` it serves the
scenario over HTTPS with DIR's server.pem and server.key (see
scripts/lib/test-route.sh), prints "control=<port>" once it listens, and
takes its scenario and hands out its records over plain HTTP on that
control port (127.0.0.1):

    PUT    /routes     {key: [answer, ...]}  replaces the whole scenario
    PATCH  /routes     {key: [answer, ...] or null}  sets or removes routes
    GET    /requests   the records, oldest first
    DELETE /requests   forgets the records

A route that is set starts again at its first answer. tests/e2e/
fake_services.py is the Python API over this; use it rather than the wire.
"""
import argparse
import base64
import json
import os
import re
import signal
import socket
import ssl
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# Below the http_client test's ctest timeout (300 s), so the server always
# stops by itself first.
LIFETIME = 240
# The longest an answer may be held back, so a scenario cannot outlive a test.
MAX_DELAY = 120


class RouteKey:
    """A parsed route key; also filters records in fake_services.py."""

    def __init__(self, key):
        text = key.strip()
        method, sep, rest = text.partition(" ")
        if sep and method.isalpha() and method.isupper():
            self.method, text = method, rest.strip()
        else:
            self.method = None
        host, slash, path = text.partition("/")
        if not host or not slash:
            raise ValueError(f"route {key!r} is not '[METHOD ]HOST/PATH'")
        self.host = host.lower()
        target = "/" + path
        self.prefix = target.endswith("*")
        self.target = target[:-1] if self.prefix else target
        self.key = key

    def matches(self, method, host, target):
        if (self.method and self.method != method) or self.host != host:
            return False
        if self.prefix:
            return target.startswith(self.target)
        if "?" in self.target:
            return target == self.target
        return target.partition("?")[0] == self.target

    def rank(self):
        """Higher is more specific."""
        return (not self.prefix, "?" in self.target, len(self.target), self.method is not None)


def _answer_payload(answer):
    if "body_base64" in answer:
        return base64.b64decode(answer["body_base64"])
    body = answer.get("body", "")
    return body.encode("utf-8") if isinstance(body, str) else bytes(body)


def _answer_headers(answer):
    headers = answer.get("headers") or []
    return list(headers.items()) if isinstance(headers, dict) else [tuple(h) for h in headers]


class Scenario:
    """The routes and their answer positions, and the records; thread-safe."""

    def __init__(self):
        self.lock = threading.Lock()
        self.routes = {}  # key -> (RouteKey, answers, next position)
        self.records = []

    def _set(self, key, answers):
        if answers is None:
            self.routes.pop(key, None)
            return
        if isinstance(answers, dict):
            answers = [answers]
        if not answers:
            raise ValueError(f"route {key!r} has no answers")
        for a in answers:
            delay = float(a.get("delay", 0))
            if not 0 <= delay <= MAX_DELAY:
                raise ValueError(f"route {key!r}: delay must be 0 to {MAX_DELAY} s")
            _answer_payload(a)
            int(a.get("status", 200))
        self.routes[key] = [RouteKey(key), list(answers), 0]

    def replace(self, routes):
        self._apply(routes, keep=False)

    def update(self, routes):
        self._apply(routes, keep=True)

    def _apply(self, routes, keep):
        """Sets the routes on top of the current ones (keep) or of none; all or nothing."""
        with self.lock:
            old = self.routes
            self.routes = dict(old) if keep else {}
            try:
                for key, answers in routes.items():
                    self._set(key, answers)
            except Exception:
                self.routes = old
                raise

    def take(self, record):
        """Records the request and returns the answer that is due for it."""
        with self.lock:
            found = [r for r in self.routes.values() if r[0].matches(record["method"], record["host"], record["path"])]
            found.sort(key=lambda r: r[0].rank(), reverse=True)
            if found:
                route = found[0]
                answer = route[1][min(route[2], len(route[1]) - 1)]
                route[2] += 1
                record["route"] = route[0].key
            else:
                answer = {"status": 404, "body": "no route"}
                record["route"] = None
            record["status"] = int(answer.get("status", 200))
            self.records.append(record)
            return answer

    def snapshot(self):
        with self.lock:
            return list(self.records)

    def clear(self):
        with self.lock:
            self.records.clear()


class _Stream:
    """A body that is written over time: `length` bytes announced, `send`
    writes what it will of them to the handler's connection."""

    def __init__(self, length, send):
        self.length = length
        self.send = send


def _trickle(every_s):
    def send(handler):
        end = time.monotonic() + MAX_DELAY
        while time.monotonic() < end:
            handler.wfile.write(b"x")
            time.sleep(every_s)

    return _Stream(100000, send)


def _broken(n):
    def send(handler):
        # With no send buffer to speak of, the write ends only once the client
        # has taken all but its own receive buffer's worth: with n well above
        # that, the client is reading the body when the reset comes.
        handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
        handler.wfile.write(b"x" * n)
        # A reset, not an orderly close: the client's read fails. The socket
        # is closed here and now, before the server's own shutdown could end
        # the connection in order.
        handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        os.close(handler.connection.detach())

    return _Stream(2 * n, send)


def _make_handler(respond):
    """A request handler that reads the request and lets `respond(record)`
    return (status, [(name, value)], payload bytes or a _Stream)."""

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        timeout = 30  # idle keep-alive connections end

        def log_message(self, *args):
            pass

        def setup(self):
            super().setup()
            if isinstance(self.request, ssl.SSLSocket):
                self.request.do_handshake()

        def _handle(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            host = re.sub(r":\d+$", "", self.headers.get("Host") or "")
            record = {"time": time.time(), "method": self.command, "host": host.lower(), "path": self.path,
                      "headers": [[k, v] for k, v in self.headers.items()],
                      "body": body.decode("utf-8", "replace")}
            status, headers, payload = respond(record)
            self.send_response(status)
            for k, v in headers:
                self.send_header(k, v)
            streamed = isinstance(payload, _Stream)
            self.send_header("Content-Length", str(payload.length if streamed else len(payload)))
            self.end_headers()
            try:
                if streamed:
                    self.close_connection = True
                    payload.send(self)
                else:
                    self.wfile.write(payload)
            except (BrokenPipeError, ConnectionResetError):
                pass

        do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = _handle

    return Handler


class _Listener(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, handler, tls=None):
        self.tls = tls
        super().__init__(("127.0.0.1", port), handler)

    def get_request(self):
        sock, address = super().get_request()
        if self.tls:
            # The handshake happens in the connection's own thread, so a
            # stalled client never holds up the others.
            sock = self.tls.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        # Refused certificates and dropped connections are a client's business.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


class FakeServer:
    """One listener on 127.0.0.1 that stops by itself after `lifetime` s.

    Without `scenario` it answers the built-in paths; with one it answers
    and records per the scenario. `tls` is an ssl.SSLContext for HTTPS.
    """

    def __init__(self, lifetime=LIFETIME, port=0, tls=None, scenario=None):
        self.scenario = scenario
        self.httpd = _Listener(port, _make_handler(self.respond), tls)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.timer = threading.Timer(lifetime, self.stop)
        self.timer.daemon = True
        self.timer.start()

    @property
    def address(self):
        return f"127.0.0.1:{self.port}"

    def respond(self, record):
        if self.scenario is None:
            return self.answer(record["path"], record)
        answer = self.scenario.take(record)
        delay = float(answer.get("delay", 0))
        if delay:
            time.sleep(delay)
        return int(answer.get("status", 200)), _answer_headers(answer), _answer_payload(answer)

    def answer(self, path, record):
        parts = path.split("?")[0].strip("/").split("/")
        kind, arg = parts[0], parts[1] if len(parts) > 1 else ""
        if kind == "status":
            return int(arg), [], f"status {arg}".encode()
        if kind == "echo":
            return 200, [("Content-Type", "application/json")], json.dumps(record).encode()
        if kind == "bytes":
            return 200, [], b"x" * int(arg)
        if kind == "slow":
            time.sleep(int(arg) / 1000)
            return 200, [], b"late"
        if kind == "trickle":
            return 200, [], _trickle(int(arg) / 1000)
        if kind == "broken":
            return 200, [], _broken(int(arg))
        return 404, [], b"not found"

    def stop(self):
        self.timer.cancel()
        self.httpd.shutdown()
        self.httpd.server_close()


def _control(scenario):
    """The control port's answers: scenario changes and the records."""

    def respond(record):
        try:
            if record["path"] == "/routes" and record["method"] in ("PUT", "PATCH"):
                routes = json.loads(record["body"])
                if not isinstance(routes, dict):
                    raise ValueError("routes must be an object")
                (scenario.replace if record["method"] == "PUT" else scenario.update)(routes)
                return 204, [], b""
            if record["path"] == "/requests" and record["method"] == "GET":
                return 200, [("Content-Type", "application/json")], json.dumps(scenario.snapshot()).encode()
            if record["path"] == "/requests" and record["method"] == "DELETE":
                scenario.clear()
                return 204, [], b""
            return 404, [], b"unknown control request"
        except (ValueError, TypeError, AttributeError, KeyError) as e:
            return 400, [], str(e).encode()

    return respond


def serve(route_dir, lifetime):
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(f"{route_dir}/server.pem", f"{route_dir}/server.key")
    scenario = Scenario()
    services = FakeServer(lifetime, port=443, tls=tls, scenario=scenario)
    control = _Listener(0, _make_handler(_control(scenario)))
    threading.Thread(target=control.serve_forever, daemon=True).start()
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    print(f"control={control.server_address[1]}", flush=True)
    done.wait(lifetime)
    services.stop()
    control.shutdown()
    control.server_close()


def main():
    parser = argparse.ArgumentParser(description="The fake services of the Windows tests (see the module text).")
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("serve", help="the scenario over HTTPS on 127.0.0.1:443, controlled over HTTP")
    s.add_argument("--route-dir", required=True, help="folder with server.pem and server.key")
    s.add_argument("--lifetime", type=float, default=LIFETIME, help="seconds until it stops by itself")
    args = parser.parse_args()
    serve(args.route_dir, args.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
