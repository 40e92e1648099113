"""The fake camera's discovery responder: UDP on its own address.

A probe is the 12 bytes "searchquorel"; the camera answers it to the sender
with a text that holds the marker "tavroaqs" and a "wlan0:<address>/<prefix>;"
entry. Every datagram received and every reply sent is one log line. Faults
come from the plan's "udp" section, keyed by probe number (1 for the first
probe, ...) or "default":

    {"udp": {"default": {"delay_ms": 300},
             "2": {"reply": "silence"}}}

Each entry may hold:
    reply     "normal" (default), "silence", "no_marker", "no_semicolon",
              "no_slash", "link_local" (announces 169.254.10.20),
              "foreign" (announces `announce`), "full_no_nul" (a
              2,048-byte reply whose ";" is its last byte), "flood"
              (replies without pause for `flood_seconds`)
    delay_ms  wait before the first reply
    repeat    number of replies (default 1), `gap_ms` apart
    announce  the address a "foreign" reply announces (default 127.0.0.254)
    flood_seconds  length of a flood (default 10)
    flood_valid    whether the flooded replies are valid ones (default true)
    reply_to  send the replies to this loopback address, port 45602,
              instead of to the sender (a reply that reaches the computer
              the way a broadcast would: not on the probing socket)
"""

import ipaddress
import socket
import threading
import time

PROBE = b"searchquorel"
FULL_SIZE = 2048
_DEFAULTS = {"reply": "normal", "delay_ms": 0, "repeat": 1, "gap_ms": 0,
             "announce": "127.0.0.254", "flood_seconds": 10, "flood_valid": True}
_KINDS = {"normal", "silence", "no_marker", "no_semicolon", "no_slash",
          "link_local", "foreign", "full_no_nul", "flood"}


def add_arguments(parser):
    parser.add_argument("--udp-port", type=int, default=45602,
                        help="discovery port on the camera's address (0: no UDP side)")


def reply_text(kind, own, announce):
    """The reply datagram of one fault kind, as bytes."""
    if kind == "no_marker":
        return ("camera;lo:127.0.0.1/8;wlan0:%s/24;" % own).encode()
    if kind == "no_semicolon":
        return ("tavroaqs lo:127.0.0.1/8 wlan0:%s/24" % own).encode()
    if kind == "no_slash":
        return ("tavroaqs;lo:127.0.0.1/8;wlan0:%s;" % own).encode()
    if kind == "link_local":
        return b"tavroaqs;lo:127.0.0.1/8;wlan0:169.254.10.20/16;"
    if kind == "foreign":
        return ("tavroaqs;lo:127.0.0.1/8;wlan0:%s/24;" % announce).encode()
    if kind == "full_no_nul":
        head = b"tavroaqs;pad:"
        tail = (";wlan0:%s/24;" % own).encode()
        return head + b"x" * (FULL_SIZE - len(head) - len(tail)) + tail
    return ("tavroaqs;lo:127.0.0.1/8;wlan0:%s/24;" % own).encode()


def _fault_of(plan, number):
    section = (plan or {}).get("udp", {})
    fault = dict(_DEFAULTS)
    fault.update(section.get("default", {}))
    fault.update(section.get(str(number), {}))
    if fault["reply"] not in _KINDS:
        raise ValueError("udp plan: unknown reply %r" % fault["reply"])
    return fault


class _Responder:
    def __init__(self, address, port, plan, log):
        self.address = address
        self.plan = plan
        self.log = log
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((address, port))
        self.port = self.sock.getsockname()[1]
        self.probes = 0
        self.lock = threading.Lock()

    def _send(self, data, to):
        try:
            self.sock.sendto(data, to)
            return True
        except OSError:
            return False

    def _answer(self, number, sender):
        fault = _fault_of(self.plan, number)
        kind = fault["reply"]
        if kind == "silence":
            return
        to = sender
        if fault.get("reply_to"):
            target = fault["reply_to"]
            if not ipaddress.ip_address(target) in ipaddress.ip_network("127.0.0.0/8"):
                raise ValueError("udp plan: reply_to outside 127.0.0.0/8")
            to = (target, 45602)
        time.sleep(fault["delay_ms"] / 1000.0)
        if kind == "flood":
            data = reply_text("normal" if fault["flood_valid"] else "no_marker",
                              self.address, fault["announce"])
            end = time.monotonic() + fault["flood_seconds"]
            sent = 0
            while time.monotonic() < end:
                sent += self._send(data, to)
                if sent % 8 == 0:
                    time.sleep(0.001)
            self.log({"side": "udp", "event": "flood", "probe": number,
                      "to": "%s:%d" % to, "datagrams": sent})
            return
        data = reply_text(kind, self.address, fault["announce"])
        for i in range(max(1, int(fault["repeat"]))):
            if i:
                time.sleep(fault["gap_ms"] / 1000.0)
            self._send(data, to)
            self.log({"side": "udp", "event": "reply", "probe": number, "kind": kind,
                      "to": "%s:%d" % to, "bytes": len(data), "time": time.time()})

    def serve(self):
        while True:
            try:
                data, sender = self.sock.recvfrom(65536)
            except OSError:
                return
            number = 0
            if data == PROBE:
                with self.lock:
                    self.probes += 1
                    number = self.probes
            self.log({"side": "udp", "event": "datagram", "from": "%s:%d" % sender,
                      "bytes": len(data), "text": data[:64].decode("latin-1"),
                      "probe": number, "time": time.time()})
            if number:
                threading.Thread(target=self._answer, args=(number, sender), daemon=True).start()


def start(args, plan, log):
    """Binds UDP on the camera's address and answers probes in the background."""
    if not args.udp_port:
        return {}
    responder = _Responder(args.address, args.udp_port, plan, log)
    threading.Thread(target=responder.serve, daemon=True).start()
    return {"udp": responder.port}
