#!/usr/bin/python3
"""A small SQL Server stand-in for the test suite: speaks TDS 7.4 on 127.0.0.1
and answers from a SQLite file.

The statements run through tds-backend, which rewrites them exactly as the
program's embedded database does; each result column goes on the wire with
the type that the T-SQL schema script declares for the table column it comes
from (computed columns get the type SQL Server would give them: a number with
decimals as decimal(38, s), a string literal without N as varchar).

    tds_server.py --db FILE --schema SCRIPT --backend PATH [options]

prints "listening <port>" on stdout once it accepts connections.  Switches
for the tests: --latency-ms, --log, --drop-after, --drop-in-row, --stall-after,
--never-answer, --read-only, --demand-encryption, --varchar-text.
"""

import argparse
import decimal
import struct
import json
import re
import socket
import socketserver
import subprocess
import sys
import threading
import time

import tds_wire as w

SERVER_NAME = "KESTROVA-TDS"
VERSION_TEXT = ("Microsoft SQL Server 2022 (Kestrova TDS test server: TDS 7.4 over a SQLite file) - 16.0.4000.0")


# ---------------------------------------------------------------- the schema

def parse_schema(path):
    """{table: {column: (type, length or None, precision, scale)}} from CREATE TABLE statements."""
    tables = {}
    if not path:
        return tables
    with open(path, encoding="utf-8-sig") as f:
        text = f.read()
    # The data that follows the tables (a demo script is large) declares nothing.
    cut = text.find("INSERT INTO")
    if cut >= 0:
        text = text[:cut]
    for match in re.finditer(r"CREATE\s+TABLE\s+(?:\[?dbo\]?\.)?\[?([^\]\s(]+)\]?\s*\((.*?)\n\)\s*;", text,
                             re.S | re.I):
        columns = {}
        for line in match.group(2).split("\n"):
            m = re.match(r"\s*\[?([^\]\s]+)\]?\s+(\w+)\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+))?\s*\))?", line)
            if not m:
                continue
            kind = m.group(2).lower()
            size = m.group(3)
            length = None if size is None else (-1 if size.lower() == "max" else int(size))
            scale = int(m.group(4)) if m.group(4) else 0
            columns[m.group(1).lower()] = (kind, length, length or 0, scale)
        tables[match.group(1).lower()] = columns
    return tables


def declared_column(name, declared, varchar_text):
    kind, length, precision, scale = declared
    if kind in ("int", "smallint", "tinyint", "bigint"):
        return w.Column(name, w.INTN, {"int": 4, "smallint": 2, "tinyint": 1, "bigint": 8}[kind])
    if kind == "bit":
        return w.Column(name, w.BITN, 1)
    if kind in ("float", "real"):
        return w.Column(name, w.FLTN, 8 if kind == "float" else 4)
    if kind in ("money", "smallmoney"):
        return w.Column(name, w.MONEYN, 8)
    if kind in ("decimal", "numeric"):
        return w.Column(name, w.DECIMALN, precision=precision or 18, scale=scale)
    if kind in ("datetime", "smalldatetime"):
        return w.Column(name, w.DATETIMN, 8)
    if kind in ("nvarchar", "nchar") and not varchar_text:
        return w.Column(name, w.NVARCHAR, 2 * length if length and length > 0 else 0, plp=length == -1)
    if kind in ("varchar", "char", "nvarchar", "nchar"):
        # A Chinese character takes two bytes of code page 936.
        size = (2 * length if kind.startswith("n") else length) if length and length > 0 else 0
        return w.Column(name, w.BIGVARCHR, min(size, 8000), plp=length == -1)
    return None


def amount_scale(schema):
    """The scale of SQL Server's SUM over the schema's amounts: decimal(38, s)
    keeps the scale of its argument, and the company's amounts share one."""
    scales = [scale for columns in schema.values() for kind, _, _, scale in columns.values()
              if kind in ("decimal", "numeric")]
    return max(scales) if scales else 4


def fits_scale(v, scale):
    """Whether the double v is a decimal of at most `scale` decimals (its
    shortest repr says so), as an exact sum of such amounts is."""
    if isinstance(v, int):
        return True
    if not isinstance(v, float) or v != v or v in (float("inf"), float("-inf")):
        return False
    exponent = decimal.Decimal(repr(v)).as_tuple().exponent
    return isinstance(exponent, int) and -exponent <= scale


def literal_texts(sql):
    """The values of the statement's string literals without N: SQL Server
    types them varchar in the database's code page (936).  A value that is
    also written with N is left out: which of the two a column shows cannot
    be told from its values, and nvarchar loses nothing."""
    plain, unicode = set(), set()
    for m in re.finditer(r"(N?)'((?:[^']|'')*)'", sql):
        (unicode if m.group(1) else plain).add(m.group(2).replace("''", "'"))
    return plain - unicode


def inferred_column(name, values, real=False, scale=4, literals=frozenset()):
    present = [v for v in values if v is not None]
    if present and all(isinstance(v, int) for v in present) and not real:
        wide = any(not -(1 << 31) <= v < (1 << 31) for v in present)
        return w.Column(name, w.INTN, 8 if wide else 4)
    if present and all(isinstance(v, (int, float)) for v in present):
        # Every non-integer number of the schema is a decimal (amounts and
        # rates): SQL Server's SUM, CASE and arithmetic over them answer
        # decimal, SUM as decimal(38, s).  A value with more decimals is not
        # such a result (a ratio, a float column): it goes as float.
        if all(fits_scale(v, scale) for v in present):
            return w.Column(name, w.DECIMALN, precision=38, scale=scale)
        return w.Column(name, w.FLTN, 8)
    if not present:
        return w.Column(name, w.INTN, 4)
    if all(isinstance(v, str) and v in literals for v in present):
        longest = max(len(v.encode(w.VARCHAR_CODEC, errors="replace")) for v in present)
        return w.Column(name, w.BIGVARCHR, 8000, plp=longest > 8000)
    longest = max(len(w.text_of(v)) for v in present)
    if longest > 4000:
        return w.Column(name, w.NVARCHAR, plp=True)
    return w.Column(name, w.NVARCHAR, 8000)


def result_columns(described, rows, schema, varchar_text, sql=""):
    columns = []
    literals = None
    for index, d in enumerate(described):
        values = [r[index] for r in rows]
        column = None
        declared = schema.get((d.get("table") or "").lower(), {}).get((d.get("column") or "").lower())
        if declared:
            column = declared_column(d["name"], declared, varchar_text)
            if column is not None and not all(column.accepts(v) for v in values):
                column = None
        if column is None and literals is None:
            literals = literal_texts(sql)
        columns.append(column or inferred_column(d["name"], values, d.get("real", False), amount_scale(schema),
                                                 literals))
    return columns


# ---------------------------------------------------------------- statements

def escape_line(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


SESSION_STATEMENT = re.compile(r"^\s*(SET\s|BEGIN\s+TRAN|COMMIT|ROLLBACK|IF\s+@@TRANCOUNT)", re.I)


class Settings:
    def __init__(self, args):
        self.args = args
        self.schema = parse_schema(args.schema)
        self.lock = threading.Lock()
        self.statements = 0
        self.next_spid = 51


class Session:
    """One client connection after login: its own backend process."""

    def __init__(self, settings, database):
        self.settings = settings
        self.database = database
        command = [settings.args.backend, settings.args.db]
        if settings.args.read_only:
            command.append("--read-only")
        self.backend = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        encoding="utf-8", bufsize=1)

    def close(self):
        if self.backend.poll() is None:
            self.backend.stdin.close()
            self.backend.wait(timeout=5)

    def system_values(self, sql):
        """The few server functions a client asks about, as literals."""
        literals = {
            r"@@VERSION": VERSION_TEXT,
            r"@@SERVERNAME": SERVER_NAME,
            r"DB_NAME\(\s*\)": self.database,
            r"SERVERPROPERTY\(\s*'ProductVersion'\s*\)": "16.0.4000.0",
            r"SERVERPROPERTY\(\s*'Collation'\s*\)": w.COLLATION_NAME,
            r"DATABASEPROPERTYEX\([^)]*'Collation'\s*\)": w.COLLATION_NAME,
        }
        for pattern, value in literals.items():
            sql = re.sub(pattern, "N'" + value.replace("'", "''") + "'", sql, flags=re.I)
        return sql

    def run(self, sql):
        """The token stream answering one batch."""
        if SESSION_STATEMENT.match(sql):
            return w.done(w.DONE_FINAL), "session", 0
        self.backend.stdin.write(json.dumps({"sql": self.system_values(sql)}) + "\n")
        self.backend.stdin.flush()
        reply = json.loads(self.backend.stdout.readline())
        out = b""
        rows_sent = 0
        self.row_spans = []  # (offset, length) of every ROW token of the answer
        results = reply.get("results", [])
        failure = reply.get("error")
        for index, result in enumerate(results):
            more = w.DONE_MORE if index + 1 < len(results) or failure else 0
            rows = result["rows"]
            if result["columns"]:
                columns = result_columns(result["columns"], rows, self.settings.schema,
                                         self.settings.args.varchar_text, sql)
                out += w.colmetadata(columns)
                for r in rows:
                    token = w.row(columns, r)
                    self.row_spans.append((len(out), len(token)))
                    out += token
                rows_sent += len(rows)
            out += w.done(w.DONE_COUNT | more, result["changes"])
        if failure:
            number, state, severity, text = self.translate(failure)
            out += w.error(number, state, severity, text, SERVER_NAME) + w.done(w.DONE_ERROR)
            return out, ("refused" if failure.get("write") else "error %d" % number), rows_sent
        if not results:
            out += w.done(w.DONE_FINAL)
        return out, "ok", rows_sent

    def translate(self, failure):
        """SQL Server's number, state, class and text for a SQLite failure."""
        text = failure["message"]
        if failure.get("write"):
            return 3906, 1, 16, ('Failed to update database "%s" because the database is read-only.'
                                 % self.database)
        m = re.match(r"no such table: (?:\w+\.)?(.+)", text)
        if m:
            return 208, 1, 16, "Invalid object name '%s'." % m.group(1)
        m = re.match(r"no such column: (.+)", text)
        if m:
            return 207, 1, 16, "Invalid column name '%s'." % m.group(1).split(".")[-1]
        m = re.match(r'near "(.*)": syntax error', text, re.S)
        if m:
            return 102, 1, 15, "Incorrect syntax near '%s'." % m.group(1)
        if "incomplete input" in text:
            return 102, 1, 15, "Incorrect syntax near the end of the batch."
        return 50000, 1, 16, text


# ---------------------------------------------------------------- connections

class Handler(socketserver.BaseRequestHandler):
    def setup(self):
        self.settings = self.server.settings
        self.args = self.settings.args
        self.packet_size = 4096
        self.session = None

    def read_message(self):
        """The next whole client message: (type, payload), or None at end of stream."""
        payload = b""
        while True:
            header = self.read_exactly(8)
            if header is None:
                return None
            kind, status, length = w.parse_header(header)
            body = self.read_exactly(length - 8)
            if body is None:
                return None
            payload += body
            if status & w.STATUS_EOM:
                return kind, payload

    def read_exactly(self, count):
        data = b""
        while len(data) < count:
            chunk = self.request.recv(count - len(data))
            if not chunk:
                return None
            data += chunk
        return data

    def send(self, payload):
        self.request.sendall(w.packets(w.PKT_REPLY, payload, self.packet_size))

    def handle(self):
        if self.args.never_answer:
            # Holds the connection open and reads nothing, as a hung server does.
            while self.request.recv(4096):
                pass
            return
        try:
            self.serve()
        except (ConnectionError, OSError):
            pass
        finally:
            if self.session:
                self.session.close()

    def serve(self):
        while True:
            message = self.read_message()
            if message is None:
                return
            kind, payload = message
            if kind == w.PKT_PRELOGIN and self.session is None:
                if not self.prelogin(payload):
                    return
            elif kind == w.PKT_LOGIN7 and self.session is None:
                if not self.login(payload):
                    return
            elif kind == w.PKT_SQL_BATCH and self.session is not None:
                if not self.batch(w.batch_text(payload)):
                    return
            elif kind == w.PKT_ATTENTION:
                self.send(w.done(w.DONE_ATTN))
            elif kind == w.PKT_TRANSACTION and self.session is not None:
                self.send(w.done(w.DONE_FINAL))
            else:
                # Remote procedure calls and anything else this server does not speak.
                self.send(w.error(2812, 62, 16, "This test server answers SQL batches only.", SERVER_NAME)
                          + w.done(w.DONE_ERROR))

    def prelogin(self, payload):
        options = w.parse_prelogin(payload)
        wanted = (options.get(0x01, b"\x00")[:1] or b"\x00")[0]
        # Without TLS the answer is "not supported"; a client that insists then gives up.
        answer = w.ENCRYPT_REQ if self.args.demand_encryption else w.ENCRYPT_NOT_SUP
        self.send(w.prelogin_reply(answer))
        self.log("prelogin", "encryption asked %d answered %d" % (wanted, answer), "")
        # Demanding encryption, the server would now take a TLS handshake; this one cannot.
        return answer != w.ENCRYPT_REQ

    def login(self, payload):
        login = w.parse_login7(payload)
        database = login["database"] or self.args.database
        if login["user"] != self.args.user or login["password"] != self.args.password:
            self.send(w.error(18456, 1, 14, "Login failed for user '%s'." % login["user"], SERVER_NAME)
                      + w.done(w.DONE_ERROR))
            self.log("login", "refused password", login["user"])
            return False
        if database.lower() != self.args.database.lower():
            self.send(w.error(4060, 1, 11, 'Cannot open database "%s" requested by the login. The login failed.'
                              % database, SERVER_NAME)
                      + w.error(18456, 1, 14, "Login failed for user '%s'." % login["user"], SERVER_NAME)
                      + w.done(w.DONE_ERROR))
            self.log("login", "refused database", database)
            return False
        requested = login["packet_size"]
        self.packet_size = requested if 512 <= requested <= 32767 else 4096
        self.session = Session(self.settings, self.args.database)
        self.send(w.envchange(1, self.args.database, "master")
                  + w.info(5701, 2, "Changed database context to '%s'." % self.args.database, SERVER_NAME)
                  + w.envchange(7, w.CHINESE_PRC_CI_AS, b"")
                  + w.envchange(2, "us_english", "")
                  + w.info(5703, 1, "Changed language setting to us_english.", SERVER_NAME)
                  + w.loginack("Microsoft SQL Server")
                  + w.envchange(4, str(self.packet_size), "4096")
                  + w.done(w.DONE_FINAL))
        self.log("login", "ok", login["user"])
        return True

    def batch(self, sql):
        with self.settings.lock:
            self.settings.statements += 1
            number = self.settings.statements
        if self.args.drop_after is not None and number > self.args.drop_after:
            self.log("statement", "dropped", sql)
            self.request.shutdown(socket.SHUT_RDWR)
            return False
        if self.args.stall_after is not None and number > self.args.stall_after:
            self.log("statement", "stalled", sql)
            while self.request.recv(4096):
                pass
            return False
        if self.args.latency_ms:
            time.sleep(self.args.latency_ms / 1000.0)
        started = time.monotonic()
        answer, outcome, rows = self.session.run(sql)
        if (self.args.drop_in_row is not None and number > self.args.drop_in_row
                and self.session.row_spans):
            # The answer up to the middle of its middle row, in packets that
            # promise more, then the end of the stream.
            offset, length = self.session.row_spans[len(self.session.row_spans) // 2]
            cut = answer[:offset + max(1, length // 2)]
            self.log("statement", "dropped in a row", sql)
            room = self.packet_size - 8
            for start in range(0, len(cut), room):
                chunk = cut[start:start + room]
                self.request.sendall(struct.pack(">BBHHBB", w.PKT_REPLY, 0, len(chunk) + 8, 0, 1, 0) + chunk)
            # Reset, as a server that dies or a network that breaks leaves it.
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.request.close()
            return False
        # Logged before the answer goes: a client that has its answer finds the line.
        self.log("statement", "%s rows=%d ms=%.1f" % (outcome, rows, (time.monotonic() - started) * 1000), sql)
        self.send(answer)
        return True

    def log(self, what, outcome, text):
        if not self.args.log:
            return
        line = "%s\t%s\t%s\t%s\n" % (self.client_address[1], what, outcome, escape_line(text))
        with self.settings.lock, open(self.args.log, "a", encoding="utf-8") as f:
            f.write(line)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--db", required=True, help="the SQLite file to answer from")
    parser.add_argument("--schema", help="T-SQL script whose CREATE TABLE statements give the column types")
    parser.add_argument("--backend", required=True, help="the built tds-backend program")
    parser.add_argument("--port", type=int, default=0, help="0: any free port")
    parser.add_argument("--user", default="kestrova")
    parser.add_argument("--password", default="Kestrova-2011")
    parser.add_argument("--database", default="KestrovaDemo")
    parser.add_argument("--latency-ms", type=float, default=0, help="wait this long before each answer")
    parser.add_argument("--log", help="append one line per login and statement to this file")
    parser.add_argument("--drop-after", type=int, help="close the connection at statement N+1")
    parser.add_argument("--drop-in-row", type=int,
                        help="at statement N+1 send half of the first row, then close the connection")
    parser.add_argument("--stall-after", type=int, help="never answer statement N+1 and later")
    parser.add_argument("--never-answer", action="store_true", help="accept connections, never answer")
    parser.add_argument("--read-only", action="store_true", help="fail every statement that is not a read")
    parser.add_argument("--demand-encryption", action="store_true", help="answer PRELOGIN with encryption required")
    parser.add_argument("--varchar-text", action="store_true",
                        help="send nvarchar columns as varchar in code page 936")
    parser.add_argument("--exit-with-stdin", action="store_true", help="stop when standard input closes")
    args = parser.parse_args()

    server = Server(("127.0.0.1", args.port), Handler)
    server.settings = Settings(args)
    if args.exit_with_stdin:
        # Started by a test: ends with it, even when the test crashes.
        threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    print("listening %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
