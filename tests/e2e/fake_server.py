"""A small HTTP server of our own for tests, on 127.0.0.1 only.

Routes answer by path. It stops by itself after `lifetime` seconds even when
a test forgets it.

    /status/<code>     that status, body "status <code>"
    /echo              200, the request as JSON: method, path, headers, body
    /bytes/<n>         200, n bytes of 'x'
    /slow/<ms>         waits, then 200 "late"

Run as a program it serves and prints "port=<n>", then runs the command
given after "--" with VIRTAK_FAKE_SERVER=127.0.0.1:<port> in its
environment, and stops when the command ends (exit code passed on).
"""
import json
import os
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# Below the http_client test's ctest timeout (300 s), so the server always
# stops by itself first.
LIFETIME = 240


class FakeServer:
    def __init__(self, lifetime=LIFETIME):
        server = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _handle(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                record = {"method": self.command, "path": self.path,
                          "headers": [[k, v] for k, v in self.headers.items()],
                          "body": body.decode("utf-8", "replace")}
                status, headers, payload = server.answer(self.path, record)
                self.send_response(status)
                for k, v in headers:
                    self.send_header(k, v)
                self.send_header("Content-Length", str(len(payload)))
                self.end_headers()
                try:
                    self.wfile.write(payload)
                except (BrokenPipeError, ConnectionResetError):
                    pass

            do_GET = do_POST = do_PUT = do_DELETE = _handle

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.timer = threading.Timer(lifetime, self.stop)
        self.timer.daemon = True
        self.timer.start()

    @property
    def address(self):
        return f"127.0.0.1:{self.port}"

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
        return 404, [], b"not found"

    def stop(self):
        self.timer.cancel()
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    if "--" not in sys.argv:
        print("usage: fake_server.py -- COMMAND [ARGS...]", file=sys.stderr)
        return 2
    command = sys.argv[sys.argv.index("--") + 1:]
    server = FakeServer()
    print(f"port={server.port}", flush=True)
    try:
        env = dict(os.environ, VIRTAK_FAKE_SERVER=server.address)
        return subprocess.call(command, env=env)
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
