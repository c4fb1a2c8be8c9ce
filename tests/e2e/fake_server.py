"""A small HTTP server of our own for tests, on 127.0.0.1 only.

Routes answer by path; every request is recorded. It stops by itself after
`lifetime` seconds even when a test forgets it.

    /status/<code>     that status, body "status <code>"
    /echo              200, the request as JSON: method, path, headers, body
    /bytes/<n>         200, n bytes of 'x'
    /slow/<ms>         waits, then 200 "late"
    /gzip              200, a gzip-compressed "hello gzip" with Content-Encoding
    /file/<name>       200, the bytes registered with serve_file()

Run as a program it serves and prints "port=<n>", then runs the command
given after "--" with VIRTAK_FAKE_SERVER=127.0.0.1:<port> in its
environment, and stops when the command ends (exit code passed on).
"""
import gzip
import json
import os
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class FakeServer:
    def __init__(self, lifetime=300):
        self.requests = []
        self.files = {}
        self.routes = {}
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
                server.requests.append(record)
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

    def route(self, path, status=200, body=b"", headers=()):
        """A fixed answer for an exact path (query included)."""
        self.routes[path] = (status, list(headers), body if isinstance(body, bytes) else body.encode("utf-8"))

    def serve_file(self, name, data):
        self.files[name] = data

    def answer(self, path, record):
        if path in self.routes:
            return self.routes[path]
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
        if kind == "gzip":
            return 200, [("Content-Encoding", "gzip")], gzip.compress(b"hello gzip")
        if kind == "file" and arg in self.files:
            return 200, [], self.files[arg]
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
    server = FakeServer(lifetime=600)
    print(f"port={server.port}", flush=True)
    try:
        env = dict(os.environ, VIRTAK_FAKE_SERVER=server.address)
        return subprocess.call(command, env=env)
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
