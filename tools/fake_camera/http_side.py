"""The camera's web interface on TCP (default port 45600), with faults.

Routes: GET /es, /ef, /data_list, /status, /file?path=<folder>/<file>;
POST /rd {"data_dir": ...} (the folder is no longer served) and
POST /set_time {"time": ...}. Every request is one log line holding its raw
head. Faults come from the plan's "http" member; README.md lists them.
"""

import json
import os
import socket
import socketserver
import struct
import threading
import time

REASONS = {200: "OK", 400: "Bad Request", 404: "Not Found", 405: "Method Not Allowed",
           500: "Internal Server Error", 503: "Service Unavailable"}
HEAD_LIMIT = 65536
BODY_LIMIT = 64 * 1024 * 1024
# Appended by the "forge" fault: a line that would pass for one of the
# program's own log lines, then terminal escapes (clear the screen, red).
FORGED = ("\n[270105 000000.000] import_device_data finish 1 forged\r\n"
          "\x1b[2J\x1b[31mforged\x1b[0m\x07").encode("utf-8")

_server = None
_stopped = threading.Event()


def add_arguments(parser):
    group = parser.add_argument_group("HTTP side")
    group.add_argument("--http-port", type=int, default=45600,
                       help="port of the web interface (0: any free port)")
    group.add_argument("--no-http", action="store_true", help="leave the web interface off")
    group.add_argument("--sn", type=int, default=512, help='"sn" of the status reply')
    group.add_argument("--firmware-version", default="2.4.1", help='"version" of the status reply')


class FileBody:
    def __init__(self, path, size):
        self.path = path
        self.size = size


class Camera:
    def __init__(self, args, plan, log):
        self.root = os.path.abspath(args.root)
        self.address = args.address
        self.sn = args.sn
        self.version = args.firmware_version
        self.plan = plan.get("http", {}) if isinstance(plan, dict) else {}
        self.log = log
        self.lock = threading.Lock()
        self.count = 0
        self.removed = set()
        self.locked = False

    def next_number(self):
        with self.lock:
            self.count += 1
            return self.count

    def fault_for(self, number, route, file_path):
        for key, table in ((str(number), "requests"), (file_path, "files"), (route, "routes")):
            fault = self.plan.get(table, {}).get(key) if key is not None else None
            if fault is not None:
                return fault
        return {}

    def aliases(self):
        """{listed name: served folder} of the plan's folder_aliases."""
        table = self.plan.get("folder_aliases", {})
        return table if isinstance(table, dict) else {}

    def folders(self):
        try:
            names = [e.name for e in os.scandir(self.root) if e.is_dir()]
        except OSError:
            names = []
        names = sorted(set(names) | set(self.aliases()))
        with self.lock:
            return [n for n in names if n not in self.removed]

    def data_list(self):
        """The body of /data_list: the folders, the plan's data_list_append
        and data_list_numbers zeros, built as bytes so that millions cost
        little."""
        names = self.folders() + list(self.plan.get("data_list_append", []))
        text = json.dumps(names, ensure_ascii=False).encode("utf-8")
        count = int(self.plan.get("data_list_numbers", 0))
        if count <= 0:
            return text
        numbers = b"0" + b",0" * (count - 1)
        return text[:-1] + (b"," if names else b"") + numbers + b"]"

    def status_members(self):
        last = int(self.address.rsplit(".", 1)[1])
        members = {
            "host_addr_mac": "02:00:7f:00:00:%02x" % last,
            "time": time.strftime("%Y-%m-%d %H:%M:%S"),
            # As the camera counts them: storage in MiB, charge as a fraction.
            "disk_available": 12288,
            "disk_total": 61440,
            "battery": 0.8,
            "sn": self.sn,
            "version": self.version,
        }
        for key, value in self.plan.get("status_members", {}).items():
            if value is None:
                members.pop(key, None)
            else:
                members[key] = value
        return members

    def local_file(self, path):
        """The served file named by a /file path, or None."""
        parts = path.split("/")
        if len(parts) < 2 or any(p in ("", ".", "..") for p in parts):
            return None
        if parts[0] not in self.folders():
            return None
        parts[0] = self.aliases().get(parts[0], parts[0])
        full = os.path.join(self.root, *parts)
        real = os.path.realpath(full)
        if not real.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(real):
            return None
        return real

    def route(self, method, route, file_path, body):
        """(status, body) of the camera's normal answer."""
        if route in ("/es", "/ef", "/data_list", "/status", "/file"):
            if method != "GET":
                return 405, b""
        elif route in ("/rd", "/set_time"):
            if method != "POST":
                return 405, b""
        else:
            return 404, b""
        if route == "/es":
            self.locked = True
            return 200, b""
        if route == "/ef":
            self.locked = False
            return 200, b""
        if route == "/data_list":
            return 200, self.data_list()
        if route == "/status":
            return 200, json.dumps(self.status_members(), ensure_ascii=False).encode("utf-8")
        if route == "/file":
            real = self.local_file(file_path or "")
            if real is None:
                return 404, b""
            return 200, FileBody(real, os.path.getsize(real))
        try:
            request = json.loads(body.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return 400, b""
        if not isinstance(request, dict):
            return 400, b""
        if route == "/rd":
            name = request.get("data_dir")
            if not isinstance(name, str) or name not in self.folders():
                return 404, b""
            with self.lock:
                self.removed.add(name)
            return 200, b""
        value = request.get("time")
        if not isinstance(value, str):
            return 400, b""
        return 200, json.dumps({"time": value}, ensure_ascii=False).encode("utf-8")


def reset(conn):
    """Closes with a reset instead of an orderly end."""
    try:
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    except OSError:
        pass
    conn.close()


def hold(conn):
    """Keeps the connection open without a word until the peer closes it."""
    conn.settimeout(0.5)
    while not _stopped.is_set():
        try:
            if not conn.recv(65536):
                return
        except socket.timeout:
            continue
        except OSError:
            return


def pause(seconds):
    _stopped.wait(seconds)


def read_request(conn):
    """(head bytes, rest) or (None, bytes received) when no whole head came."""
    data = b""
    while b"\r\n\r\n" not in data:
        if len(data) > HEAD_LIMIT:
            return None, data
        try:
            piece = conn.recv(4096)
        except OSError:
            return None, data
        if not piece:
            return None, data
        data += piece
    end = data.index(b"\r\n\r\n") + 4
    return data[:end], data[end:]


def read_body(conn, head_lines, rest):
    length = 0
    for line in head_lines[1:]:
        name, _, value = line.partition(":")
        if name.strip().lower() == "content-length":
            try:
                length = int(value.strip())
            except ValueError:
                length = 0
    length = max(0, min(length, BODY_LIMIT))
    body = rest
    while len(body) < length:
        try:
            piece = conn.recv(min(1 << 20, length - len(body)))
        except OSError:
            break
        if not piece:
            break
        body += piece
    return body[:length]


def body_bytes(body):
    if isinstance(body, FileBody):
        with open(body.path, "rb") as f:
            return f.read()
    return body


def reply(conn, status, body, fault):
    if fault.get("close"):
        return
    if fault.get("silent"):
        hold(conn)
        return
    if "stall" in fault:
        pause(float(fault["stall"]))
    if fault.get("reset") == "before_reply":
        reset(conn)
        return
    if "status" in fault:
        status = int(fault["status"])
        body = b""
    if "body" in fault:
        body = str(fault["body"]).encode("utf-8")
    if "body_json" in fault:
        body = json.dumps(fault["body_json"], ensure_ascii=False).encode("utf-8")
    if fault.get("forge"):
        body = body_bytes(body) + FORGED
    size = body.size if isinstance(body, FileBody) else len(body)

    lines = ["HTTP/1.1 %d %s" % (status, REASONS.get(status, "Status")), "Connection: close"]
    if fault.get("chunked"):
        lines.append("Transfer-Encoding: chunked")
        data = body_bytes(body)
        body = (b"%x\r\n" % len(data) + data + b"\r\n" if data else b"") + b"0\r\n\r\n"
        size = len(body)
    elif not fault.get("no_content_length"):
        name = "content-length" if fault.get("lower_case") else "Content-Length"
        lines.append("%s: %s" % (name, fault.get("content_length", size)))
    if fault.get("long_head"):
        lines.append("X-Padding: " + "p" * 1100)
    head = ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")

    if "cut_head" in fault:
        try:
            conn.sendall(head[:int(fault["cut_head"])])
        except OSError:
            pass
        return
    if "trickle" in fault:
        interval = 1.0 if fault["trickle"] is True else float(fault["trickle"])
        data = head + body_bytes(body)
        start = fault.get("trickle_from", 0)
        start = len(head) if start == "body" else int(start)
        if start < 0:
            start = max(0, len(data) + start)
        try:
            conn.sendall(data[:start])
            for i in range(start, len(data)):
                if _stopped.is_set():
                    return
                conn.sendall(data[i:i + 1])
                pause(interval)
        except OSError:
            pass
        return
    if "short_body" in fault or fault.get("reset") == "mid_body":
        cut = int(fault.get("short_body", size // 2))
        try:
            conn.sendall(head + body_bytes(body)[:cut])
        except OSError:
            return
        if fault.get("reset") == "mid_body":
            pause(0.2)
            reset(conn)
        return
    try:
        conn.sendall(head)
        if isinstance(body, FileBody):
            with open(body.path, "rb") as f:
                conn.sendfile(f, 0, body.size)
        else:
            conn.sendall(body)
    except OSError:
        pass


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        camera = self.server.camera
        conn = self.request
        conn.settimeout(60)
        number = camera.next_number()
        client = "%s:%d" % self.client_address[:2]
        early = camera.plan.get("requests", {}).get(str(number), {})
        if early.get("silent") and early.get("before_request"):
            camera.log({"side": "http", "n": number, "client": client, "event": "silent"})
            hold(conn)
            return

        head, rest = read_request(conn)
        if head is None:
            camera.log({"side": "http", "n": number, "client": client, "event": "no_request",
                        "received": rest[:4096].decode("utf-8", "replace")})
            return
        text = head.decode("utf-8", "replace")
        head_lines = text[:-4].split("\r\n")
        method, target = (head_lines[0].split(" ") + ["", ""])[:2]
        route = target.split("?", 1)[0]
        file_path = None
        if route == "/file" and target.startswith("/file?path="):
            file_path = target[len("/file?path="):]
        fault = camera.fault_for(number, route, file_path)

        record = {"side": "http", "n": number, "client": client, "method": method,
                  "target": target, "route": route, "head": text}
        if file_path is not None:
            record["file"] = file_path
        if fault:
            record["fault"] = fault
        if fault.get("reset") == "before_body":
            camera.log(record)
            reset(conn)
            return
        body = read_body(conn, head_lines, rest)
        record["body"] = body.decode("utf-8", "replace")
        camera.log(record)
        status, answer = camera.route(method, route, file_path, body)
        reply(conn, status, answer, fault)
        if fault.get("reset") in ("before_reply", "mid_body"):
            return
        try:
            conn.shutdown(socket.SHUT_WR)
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True
    request_queue_size = 64


def start(args, plan, log):
    global _server
    if args.no_http:
        return {}
    _server = Server((args.address, args.http_port), Handler)
    _server.camera = Camera(args, plan, log)
    threading.Thread(target=_server.serve_forever, daemon=True).start()
    return {"http": _server.server_address[1]}


def stop():
    _stopped.set()
    if _server is not None:
        _server.shutdown()
        _server.server_close()
