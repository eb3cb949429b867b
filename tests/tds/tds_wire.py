"""Byte layouts of the TDS 7.4 messages the test server reads and writes.

Everything here is pure: bytes in, values out, or values in, bytes out.  The
server (tds_server.py) owns sockets, threads and the query engine.
"""

import datetime
import decimal
import struct

# Packet types
PKT_SQL_BATCH = 0x01
PKT_RPC = 0x03
PKT_REPLY = 0x04
PKT_ATTENTION = 0x06
PKT_TRANSACTION = 0x0E
PKT_LOGIN7 = 0x10
PKT_PRELOGIN = 0x12

STATUS_EOM = 0x01

# Tokens
TOK_COLMETADATA = 0x81
TOK_ERROR = 0xAA
TOK_INFO = 0xAB
TOK_LOGINACK = 0xAD
TOK_ROW = 0xD1
TOK_NBCROW = 0xD2
TOK_ENVCHANGE = 0xE3
TOK_DONE = 0xFD

DONE_FINAL = 0x0000
DONE_MORE = 0x0001
DONE_ERROR = 0x0002
DONE_COUNT = 0x0010
DONE_ATTN = 0x0020

# Data types (TYPE_INFO)
INTN = 0x26
BITN = 0x68
DECIMALN = 0x6A
FLTN = 0x6D
MONEYN = 0x6E
DATETIMN = 0x6F
BIGVARCHR = 0xA7
NVARCHAR = 0xE7

TDS_74 = 0x74000004

PLP_NULL = 0xFFFFFFFFFFFFFFFF
PLP_CHUNK = 4000  # bytes per chunk; any size is valid, several show the chunking


def collation_bytes(lcid, ignore_case=True, ignore_accent=False, ignore_kana=True, ignore_width=True, sort_id=0):
    flags = (ignore_case and 0x1) | (ignore_accent and 0x2) | (ignore_kana and 0x4) | (ignore_width and 0x8)
    return struct.pack("<IB", (lcid & 0xFFFFF) | (flags << 20), sort_id)


# Chinese_PRC_CI_AS: varchar bytes are code page 936.
CHINESE_PRC_CI_AS = collation_bytes(0x0804)
COLLATION_NAME = "Chinese_PRC_CI_AS"
VARCHAR_CODEC = "gbk"


# ---------------------------------------------------------------- packets

def packets(kind, payload, packet_size, spid=0):
    """Splits one message into packets no larger than the negotiated size."""
    room = packet_size - 8
    out = []
    chunks = [payload[i:i + room] for i in range(0, len(payload), room)] or [b""]
    for number, chunk in enumerate(chunks, start=1):
        status = STATUS_EOM if number == len(chunks) else 0
        out.append(struct.pack(">BBHHBB", kind, status, len(chunk) + 8, spid, number % 256, 0) + chunk)
    return b"".join(out)


def parse_header(header):
    kind, status, length, _spid, _number, _window = struct.unpack(">BBHHBB", header)
    return kind, status, length


# ---------------------------------------------------------------- PRELOGIN

ENCRYPT_OFF = 0x00
ENCRYPT_ON = 0x01
ENCRYPT_NOT_SUP = 0x02
ENCRYPT_REQ = 0x03


def parse_prelogin(data):
    options = {}
    pos = 0
    while pos < len(data) and data[pos] != 0xFF:
        token, offset, length = struct.unpack(">BHH", data[pos:pos + 5])
        options[token] = data[offset:offset + length]
        pos += 5
    return options


def prelogin_reply(encryption):
    values = [
        (0x00, struct.pack(">IH", 0x10000FA0, 0)),  # VERSION 16.0.4000
        (0x01, bytes([encryption])),               # ENCRYPTION
        (0x02, b"\x00"),                           # INSTOPT
        (0x03, b""),                               # THREADID
        (0x04, b"\x00"),                           # MARS off
    ]
    head_length = 5 * len(values) + 1
    head = b""
    body = b""
    for token, value in values:
        head += struct.pack(">BHH", token, head_length + len(body), len(value))
        body += value
    return head + b"\xFF" + body


# ---------------------------------------------------------------- LOGIN7

def _unscramble(raw):
    return bytes((((b ^ 0xA5) & 0x0F) << 4) | (((b ^ 0xA5) & 0xF0) >> 4) for b in raw)


def parse_login7(data):
    (_length, tds_version, packet_size) = struct.unpack("<III", data[0:12])
    fields = {}
    names = ["host", "user", "password", "app", "server", "extension", "library", "language", "database"]
    for index, name in enumerate(names):
        offset, chars = struct.unpack("<HH", data[36 + 4 * index:40 + 4 * index])
        raw = data[offset:offset + 2 * chars]
        if name == "password":
            raw = _unscramble(raw)
        fields[name] = raw.decode("utf-16-le", errors="replace") if name != "extension" else ""
    fields["tds_version"] = tds_version
    fields["packet_size"] = packet_size
    return fields


# ---------------------------------------------------------------- SQLBatch

def batch_text(data):
    """The statement text of a SQLBatch message, after its ALL_HEADERS."""
    if len(data) >= 4:
        total = struct.unpack("<I", data[0:4])[0]
        # A 7.2+ client sends ALL_HEADERS; its length is small and even-aligned.
        if 4 <= total <= len(data) and total < 1024:
            data = data[total:]
    return data.decode("utf-16-le", errors="replace")


# ---------------------------------------------------------------- tokens

def b_varchar(text):
    raw = text.encode("utf-16-le")
    return bytes([len(raw) // 2]) + raw


def us_varchar(text):
    raw = text.encode("utf-16-le")
    return struct.pack("<H", len(raw) // 2) + raw


def envchange(kind, new, old):
    if kind == 7:  # collation: B_VARBYTE
        body = bytes([kind, len(new)]) + new + bytes([len(old)]) + old
    else:
        body = bytes([kind]) + b_varchar(new) + b_varchar(old)
    return struct.pack("<BH", TOK_ENVCHANGE, len(body)) + body


def message(token, number, state, severity, text, server, line=1):
    body = (struct.pack("<iBB", number, state, severity) + us_varchar(text) + b_varchar(server) + b_varchar("")
            + struct.pack("<i", line))
    return struct.pack("<BH", token, len(body)) + body


def error(number, state, severity, text, server, line=1):
    return message(TOK_ERROR, number, state, severity, text, server, line)


def info(number, state, text, server):
    return message(TOK_INFO, number, state, 0, text, server)


def loginack(program, version=(16, 0, 4000)):
    body = bytes([1]) + struct.pack(">I", TDS_74) + b_varchar(program) + bytes(
        [version[0], version[1], version[2] >> 8, version[2] & 0xFF])
    return struct.pack("<BH", TOK_LOGINACK, len(body)) + body


def done(status, count=0, token=TOK_DONE):
    return struct.pack("<BHHQ", token, status, 0xC1 if count else 0, count)


# ---------------------------------------------------------------- columns

class Column:
    """One result column: its wire type and how a value of it is written."""

    def __init__(self, name, kind, size=0, precision=0, scale=0, plp=False):
        self.name = name
        self.kind = kind          # one of the type constants above
        self.size = size          # INTN/FLTN/MONEYN/DATETIMN/BITN bytes; (n)varchar max bytes
        self.precision = precision
        self.scale = scale
        self.plp = plp            # (n)varchar(max)

    def metadata(self):
        head = struct.pack("<IH", 0, 0x0001)  # user type 0, nullable
        if self.kind in (INTN, BITN, FLTN, MONEYN, DATETIMN):
            info_bytes = bytes([self.kind, self.size])
        elif self.kind == DECIMALN:
            info_bytes = bytes([self.kind, decimal_bytes(self.precision) + 1, self.precision, self.scale])
        else:
            info_bytes = bytes([self.kind]) + struct.pack("<H", 0xFFFF if self.plp else self.size) + CHINESE_PRC_CI_AS
        return head + info_bytes + b_varchar(self.name)

    def value(self, v):
        if self.kind in (NVARCHAR, BIGVARCHR):
            if v is None:
                return struct.pack("<Q", PLP_NULL) if self.plp else b"\xFF\xFF"
            raw = text_of(v).encode("utf-16-le") if self.kind == NVARCHAR else \
                text_of(v).encode(VARCHAR_CODEC, errors="replace")
            if self.plp:
                chunks = b"".join(struct.pack("<I", len(raw[i:i + PLP_CHUNK])) + raw[i:i + PLP_CHUNK]
                                  for i in range(0, len(raw), PLP_CHUNK))
                return struct.pack("<Q", len(raw)) + chunks + b"\x00\x00\x00\x00"
            return struct.pack("<H", len(raw)) + raw
        if v is None:
            return b"\x00"
        if self.kind == INTN:
            return bytes([self.size]) + int(v).to_bytes(self.size, "little", signed=True)
        if self.kind == BITN:
            return b"\x01" + bytes([1 if v else 0])
        if self.kind == FLTN:
            return b"\x08" + struct.pack("<d", float(v))
        if self.kind == MONEYN:
            units = int((decimal.Decimal(repr(v)) * 10000).to_integral_value(decimal.ROUND_HALF_UP))
            return b"\x08" + struct.pack("<iI", units >> 32, units & 0xFFFFFFFF)
        if self.kind == DECIMALN:
            scaled = int((decimal.Decimal(repr(v)).scaleb(self.scale)).to_integral_value(decimal.ROUND_HALF_UP))
            size = decimal_bytes(self.precision)
            return bytes([size + 1, 1 if scaled >= 0 else 0]) + abs(scaled).to_bytes(size, "little")
        if self.kind == DATETIMN:
            days, ticks = datetime_parts(v)
            return b"\x08" + struct.pack("<iI", days, ticks)
        raise ValueError("no wire form for %r" % (v,))

    def accepts(self, v):
        """Whether the value can go out in this type without changing."""
        if v is None:
            return True
        if self.kind == INTN:
            return isinstance(v, int) and -(1 << (8 * self.size - 1)) <= v < (1 << (8 * self.size - 1))
        if self.kind == BITN:
            return isinstance(v, int) and v in (0, 1)
        if self.kind in (FLTN, MONEYN, DECIMALN):
            return isinstance(v, (int, float))
        if self.kind == DATETIMN:
            try:
                datetime_parts(v)
                return True
            except (TypeError, ValueError):
                return False
        if self.kind in (NVARCHAR, BIGVARCHR):
            if not isinstance(v, (str, int, float)):
                return False
            if self.plp:
                return True
            length = len(text_of(v).encode("utf-16-le")) if self.kind == NVARCHAR else \
                len(text_of(v).encode(VARCHAR_CODEC, errors="replace"))
            return length <= self.size
        return False


def text_of(v):
    return v if isinstance(v, str) else repr(v) if isinstance(v, float) else str(v)


def decimal_bytes(precision):
    return 4 if precision <= 9 else 8 if precision <= 19 else 12 if precision <= 28 else 16


_EPOCH = datetime.datetime(1900, 1, 1)


def datetime_parts(text):
    if not isinstance(text, str):
        raise TypeError("a datetime is text here")
    when = datetime.datetime.fromisoformat(text.strip())
    delta = when - _EPOCH
    seconds = delta.seconds + delta.microseconds / 1e6
    return delta.days, int(round(seconds * 300))


def row(columns, values):
    """ROW, or NBCROW when the row holds a NULL (the shorter form)."""
    if any(v is None for v in values):
        bitmap = bytearray((len(columns) + 7) // 8)
        body = b""
        for i, (column, v) in enumerate(zip(columns, values)):
            if v is None:
                bitmap[i // 8] |= 1 << (i % 8)
            else:
                body += column.value(v)
        return bytes([TOK_NBCROW]) + bytes(bitmap) + body
    return bytes([TOK_ROW]) + b"".join(c.value(v) for c, v in zip(columns, values))


def colmetadata(columns):
    return bytes([TOK_COLMETADATA]) + struct.pack("<H", len(columns)) + b"".join(c.metadata() for c in columns)
