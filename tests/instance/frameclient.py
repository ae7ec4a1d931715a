#!/usr/bin/env python3
"""Talks to an instance channel from outside the program.

frameclient.py SOCKET frame TEXT   one message: 32-bit big-endian length, UTF-8 bytes
frameclient.py SOCKET short        two bytes of a length, then close
frameclient.py SOCKET overlong     a length of 4 GiB - 1 and a few bytes
frameclient.py SOCKET trickle      a long message, a byte every 0.2 s

Prints what the instance answered (empty when it closed without a word);
for trickle "dropped" once the instance closed, or "held" when it still
listened after 15 s.
"""
import select
import socket
import struct
import sys
import time


def trickle(client):
    client.sendall(struct.pack(">I", 1000))
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        readable, _, _ = select.select([client], [], [], 0.2)
        try:
            if readable and not client.recv(16):
                return "dropped"
            client.sendall(b"x")
        except OSError:
            return "dropped"
    return "held"


def main():
    path, kind = sys.argv[1], sys.argv[2]
    if kind == "frame":
        body = sys.argv[3].encode("utf-8")
        data = struct.pack(">I", len(body)) + body
    elif kind == "short":
        data = b"\x00\x00"
    elif kind == "overlong":
        data = struct.pack(">I", 0xFFFFFFFF) + b"{}"
    elif kind == "trickle":
        data = b""
    else:
        sys.exit("unknown kind " + kind)
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.settimeout(10)
    try:
        client.connect(path)
    except OSError as error:
        print("connect failed: %s" % error, file=sys.stderr)
        return
    if kind == "trickle":
        sys.stdout.write(trickle(client))
        return
    client.sendall(data)
    if kind == "short":
        client.close()
        return
    answer = b""
    try:
        while len(answer) < 3:
            chunk = client.recv(3 - len(answer))
            if not chunk:
                break
            answer += chunk
    except OSError:
        pass
    sys.stdout.write(answer.decode("ascii", "replace"))


if __name__ == "__main__":
    main()
