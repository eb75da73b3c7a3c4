#!/usr/bin/env python3
"""The test web server of the discipline update: serves the files of a folder, answers
/status/<code> with that status (a Location header for 3xx) and /slow/<seconds> after sleeping;
/big/<megabytes> streams that many megabytes of zeros without announcing a length, /drip/<n>
sends n bytes one a quarter second, /cut/<name> announces more than the file and closes after
it. Appends every request (request line, header lines, body) to a log as one JSON line.
Also acts as a plain HTTP proxy: a request line with a full URL is answered the same way.
Writes its port into the file named by the third argument once it listens. With a fourth
argument (a PEM file holding a certificate and its key) it speaks HTTPS."""
import http.server, json, os, ssl, sys, time, urllib.parse

root, log, portFile = sys.argv[1], sys.argv[2], sys.argv[3]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length).decode("latin-1") if length else ""
        with open(log, "a") as f:
            f.write(json.dumps({"line": self.requestline, "headers": [[k, v] for k, v in self.headers.items()],
                                "body": body}) + "\n")
        path = urllib.parse.urlsplit(self.path).path
        if path.startswith("/status/"):
            code = int(path.split("/")[2])
            self.send_response(code)
            if 300 <= code < 400:
                self.send_header("Location", "/files/available.xml")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("/big/") or path.startswith("/drip/"):
            count = int(path.split("/")[2])
            self.send_response(200)
            if path.startswith("/drip/"):
                self.send_header("Content-Length", str(count))
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            try:
                if path.startswith("/big/"):
                    for _ in range(count * 16):
                        self.wfile.write(b"\0" * 65536)
                else:
                    for _ in range(count):
                        self.wfile.write(b"x")
                        self.wfile.flush()
                        time.sleep(0.25)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if path.startswith("/slow/"):
            time.sleep(float(path.split("/")[2]))
        name = os.path.join(root, os.path.basename(path))
        data = open(name, "rb").read() if os.path.isfile(name) else None
        if data is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(data) + (100 if path.startswith("/cut/") else 0)))
        if path.startswith("/cut/"):
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if len(sys.argv) > 4:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[4])
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(portFile + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(portFile + ".tmp", portFile)
server.serve_forever()
