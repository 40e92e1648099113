"""SSH side of the fake camera: root login by password or public key, SFTP
writes kept in a scratch folder of its own (the camera's "/root/AQS_Vdata"
is <scratch>/root/AQS_Vdata, never the machine's /root), "reboot" logged
and the connection dropped after it, and the faults of the plan's "ssh"
entry. Runs under Debian's /usr/bin/python3 with python3-paramiko.

Plan entry (every key optional):
  "ssh": {
    "password": "reject",        every password login fails
    "silent": "connect"|"sftp",  says nothing after accepting the TCP
                                 connection / the SFTP start
    "sftp": "refuse",            refuses the SFTP subsystem
    "sftp": "minimal",           a minimal SFTP server: open, write and close
                                 only, every other request (fstat, remove,
                                 stat ...) answered SSH_FX_OP_UNSUPPORTED
    "open_failures": K,          the first K opens of a file fail
    "write_failure": N,          the N-th write request fails
    "short_write": N,            writes from the N-th on are acknowledged, not stored
    "drop_at_write": N,          the connection drops at the N-th write
    "close": "fail",             closing a written file fails
    "exec": "refuse"             every command is refused
    "exec": "endless"            a command is accepted and answered with
                                 output that never ends (no exit status, no
                                 drop after "reboot") until the channel closes
  }
Log lines: {"side": "ssh", "event": ..., ...}; events "connect", "auth",
"sftp", "open", "close" (with "size" and "sha256"), "remove", "exec",
"output" (the bytes an endless command sent), "unsupported" (with
"request", the SFTP request type), "drop".
"""

import hashlib
import os
import socket
import tempfile
import threading

import paramiko
from paramiko.sftp import CMD_CLOSE, CMD_NAMES, CMD_OPEN, CMD_WRITE, SFTP_OP_UNSUPPORTED


_running = []


def add_arguments(parser):
    group = parser.add_argument_group("ssh side")
    group.add_argument("--ssh-port", type=int, default=None,
                       help="serve SSH on this port (0: any free port); off when not given")
    group.add_argument("--host-key", help="ECDSA host key file, created when missing")
    group.add_argument("--ssh-password", default="",
                       help="root password (empty: no password login succeeds)")
    group.add_argument("--authorized-key", help="OpenSSH public key file allowed to log in as root")
    group.add_argument("--ssh-scratch", help="folder standing in for the camera's file system")


def _load_host_key(path):
    if path and os.path.exists(path):
        return paramiko.ECDSAKey(filename=path)
    key = paramiko.ECDSAKey.generate(bits=256)
    if path:
        key.write_private_key_file(path)
    return key


def _load_authorized(path):
    """(type, base64 blob) of each key line of an OpenSSH public key file."""
    if not path:
        return set()
    keys = set()
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2:
                keys.add((parts[0], parts[1]))
    return keys


class _Camera:
    """State shared by the connections of one fake camera."""

    def __init__(self, args, plan, log):
        self.faults = (plan or {}).get("ssh", {})
        self.log = log
        self.password = args.ssh_password or ""
        self.authorized = _load_authorized(args.authorized_key)
        self.scratch = os.path.realpath(args.ssh_scratch or tempfile.mkdtemp(prefix="fake-camera-ssh-"))
        self.host_key = _load_host_key(args.host_key)
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.opens = 0

    def local_path(self, remote):
        path = os.path.realpath(os.path.join(self.scratch, remote.lstrip("/")))
        if path != self.scratch and not path.startswith(self.scratch + os.sep):
            raise PermissionError(remote)
        return path

    def next_open(self):
        with self.lock:
            self.opens += 1
            return self.opens


class _Server(paramiko.ServerInterface):
    def __init__(self, camera, connection):
        self.camera = camera
        self.connection = connection

    def get_allowed_auths(self, username):
        return "password,publickey"

    def check_auth_password(self, username, password):
        ok = (username == "root" and self.camera.password != "" and password == self.camera.password
              and self.camera.faults.get("password") != "reject")
        self.camera.log({"side": "ssh", "event": "auth", "method": "password", "user": username, "ok": ok})
        return paramiko.AUTH_SUCCESSFUL if ok else paramiko.AUTH_FAILED

    def check_auth_publickey(self, username, key):
        ok = username == "root" and (key.get_name(), key.get_base64()) in self.camera.authorized
        self.camera.log({"side": "ssh", "event": "auth", "method": "publickey", "user": username, "ok": ok})
        return paramiko.AUTH_SUCCESSFUL if ok else paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        if kind == "session":
            return paramiko.OPEN_SUCCEEDED
        return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED

    def check_channel_subsystem_request(self, channel, name):
        faults = self.camera.faults
        if faults.get("silent") == "sftp":
            self.camera.log({"side": "ssh", "event": "sftp", "ok": False, "silent": True})
            self.camera.stop.wait()
            return False
        ok = name == "sftp" and faults.get("sftp") != "refuse"
        self.camera.log({"side": "ssh", "event": "sftp", "ok": ok})
        if not ok:
            return False
        return super().check_channel_subsystem_request(channel, name)

    def check_channel_exec_request(self, channel, command):
        text = command.decode("utf-8", "replace")
        accepted = self.camera.faults.get("exec") != "refuse"
        self.camera.log({"side": "ssh", "event": "exec", "command": text, "accepted": accepted})
        if not accepted:
            return False
        if self.camera.faults.get("exec") == "endless":
            # After the answer to the request, as a camera's shell would.
            timer = threading.Timer(0.05, self._endless_output, args=(channel,))
            timer.daemon = True
            timer.start()
            return True

        def finish():
            channel.send_exit_status(0)
            if text == "reboot":
                self.camera.log({"side": "ssh", "event": "drop", "after": "reboot"})
                self.connection.transport.close()
            else:
                channel.close()

        threading.Timer(0.05, finish).start()
        return True

    def _endless_output(self, channel):
        block = b"reboot: still talking " * 1489  # about 32 KiB
        sent = 0
        try:
            while not self.camera.stop.is_set() and not channel.closed:
                sent += channel.send(block)
        except (OSError, EOFError, paramiko.SSHException):
            pass
        self.camera.log({"side": "ssh", "event": "output", "bytes": sent})


class _Handle(paramiko.SFTPHandle):
    def __init__(self, camera, connection, remote, local, flags):
        super().__init__(flags)
        self.camera = camera
        self.connection = connection
        self.remote = remote
        self.local = local
        self.writefile = open(local, "r+b")

    def write(self, offset, data):
        number = self.connection.next_write()
        faults = self.camera.faults
        if faults.get("drop_at_write") == number:
            self.camera.log({"side": "ssh", "event": "drop", "after": "write", "write": number})
            self.connection.transport.close()
            return paramiko.SFTP_CONNECTION_LOST
        if faults.get("write_failure") == number:
            return paramiko.SFTP_FAILURE
        if "short_write" in faults and number >= faults["short_write"]:
            return paramiko.SFTP_OK
        return super().write(offset, data)

    def stat(self):
        return paramiko.SFTPAttributes.from_stat(os.fstat(self.writefile.fileno()))

    def finish(self):
        self.writefile.close()
        digest = hashlib.sha256()
        with open(self.local, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
        self.camera.log({"side": "ssh", "event": "close", "path": self.remote,
                         "size": os.path.getsize(self.local), "sha256": digest.hexdigest()})


class _Files(paramiko.SFTPServerInterface):
    def __init__(self, server, *args, **kwargs):
        super().__init__(server, *args, **kwargs)
        self.camera = server.camera
        self.connection = server.connection

    def open(self, path, flags, attr):
        number = self.camera.next_open()
        failing = number <= int(self.camera.faults.get("open_failures", 0))
        self.camera.log({"side": "ssh", "event": "open", "path": path, "try": number, "ok": not failing})
        if failing:
            return paramiko.SFTP_FAILURE
        try:
            local = self.camera.local_path(path)
            os.makedirs(os.path.dirname(local), exist_ok=True)
            mode = "r+b" if os.path.exists(local) and not flags & os.O_TRUNC else "w+b"
            open(local, mode).close()
        except OSError as e:
            return paramiko.SFTPServer.convert_errno(e.errno)
        return _Handle(self.camera, self.connection, path, local, flags)

    def remove(self, path):
        try:
            os.remove(self.camera.local_path(path))
            ok = True
        except OSError:
            ok = False
        self.camera.log({"side": "ssh", "event": "remove", "path": path, "ok": ok})
        return paramiko.SFTP_OK if ok else paramiko.SFTP_NO_SUCH_FILE

    def stat(self, path):
        try:
            return paramiko.SFTPAttributes.from_stat(os.stat(self.camera.local_path(path)))
        except OSError as e:
            return paramiko.SFTPServer.convert_errno(e.errno)

    lstat = stat

    def canonicalize(self, path):
        return "/" + os.path.normpath("/" + path).lstrip("/")


class _Sftp(paramiko.SFTPServer):
    """Closes a written file in the camera's own way: the digest goes to the
    log, and the plan can make the close fail; a minimal server answers
    only open, write and close."""

    def _process(self, t, request_number, msg):
        camera = self.server.camera
        if camera.faults.get("sftp") == "minimal" and t not in (CMD_OPEN, CMD_WRITE, CMD_CLOSE):
            camera.log({"side": "ssh", "event": "unsupported", "request": CMD_NAMES.get(t, str(t))})
            self._send_status(request_number, SFTP_OP_UNSUPPORTED, "not supported")
            return
        if t == CMD_CLOSE:
            handle = msg.get_binary()
            opened = self.file_table.pop(handle, None)
            if opened is not None:
                opened.finish()
                if self.server.camera.faults.get("close") == "fail":
                    self._send_status(request_number, paramiko.SFTP_FAILURE, "close failed")
                else:
                    self._send_status(request_number, paramiko.SFTP_OK)
                return
            msg.rewind()
            msg.get_int()
        return super()._process(t, request_number, msg)


class _Connection:
    def __init__(self, camera, sock, peer):
        self.camera = camera
        self.writes = 0
        self.lock = threading.Lock()
        camera.log({"side": "ssh", "event": "connect", "peer": "%s:%d" % peer})
        if camera.faults.get("silent") == "connect":
            self.transport = None
            self.sock = sock
            return
        self.transport = paramiko.Transport(sock)
        self.transport.add_server_key(camera.host_key)
        self.transport.set_subsystem_handler("sftp", _Sftp, _Files)
        self.transport.start_server(server=_Server(camera, self))

    def next_write(self):
        with self.lock:
            self.writes += 1
            return self.writes

    def close(self):
        if self.transport is not None:
            self.transport.close()
        else:
            self.sock.close()


def start(args, plan, log):
    """Binds the SSH port when --ssh-port is given and serves in background
    threads; returns {"ssh": port}, or {} when the side is off."""
    if args.ssh_port is None:
        return {}
    camera = _Camera(args, plan, log)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.address, args.ssh_port))
    listener.listen(16)
    connections = []

    def serve():
        while not camera.stop.is_set():
            try:
                sock, peer = listener.accept()
            except OSError:
                break
            try:
                connections.append(_Connection(camera, sock, peer))
            except Exception as e:  # a client that breaks off the handshake
                log({"side": "ssh", "event": "error", "text": str(e)})

    threading.Thread(target=serve, daemon=True).start()

    def stop_serving():
        camera.stop.set()
        listener.close()
        for c in connections:
            c.close()

    _running.append(stop_serving)
    return {"ssh": listener.getsockname()[1]}


def stop():
    while _running:
        _running.pop()()
