#!/usr/bin/env python3
"""Writes the hand-made seeds of every fuzz target into fuzz/seeds/<target>/ (the inputs of the
findings among them). Inputs the fuzzer found are kept beside them under their own names.

Texts are fields ended by the byte 0x1F; a character above 0xEF is written as 0xF0 and its UTF-16
code unit, least significant byte first (see FuzzInput.h)."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")
END = b"\x1f"


def text(s):
    out = bytearray()
    for ch in s:
        code = ord(ch)
        if code < 0xF0:
            out.append(code)
        else:
            out += b"\xf0" + struct.pack("<H", code)
    return bytes(out)


def fields(*values):
    return b"".join(text(v) + END for v in values)


def i32(v):
    return struct.pack("<i", v)


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# protected_list: mode byte (1: the file cannot be read at start), the file's text, then
# operations: a byte (op % 6: 0 helper add, 1 typed add, 2 remove, 3 site rules, 4 address test,
# 5 readable switch) and a text.
def op(code, value=""):
    return bytes([code]) + text(value) + END


write("protected_list", "plain-file", b"\x00" + fields("b\r\na\r\n") + op(1, "c") + op(4, "http://www.c.com/"))
write("protected_list", "finding-lf-in-site-name",
      b"\x00" + fields("") + op(0, "http://e\nh.example/") + op(4, "http://other.test/"))
write("protected_list", "finding-failed-load",
      b"\x01" + fields("one\r\ntwo\r\nthree\r\n") + op(1, "new") + op(2, "x"))
write("protected_list", "failed-load-then-readable",
      b"\x01" + fields("one\r\ntwo\r\n") + op(1, "new") + op(5) + op(1, "later"))
write("protected_list", "finding-byte-order-mark", b"\x00" + fields("\ufeffexample\r\n") + op(4, "http://example.com/"))
write("protected_list", "duplicates-removed",
      b"\x00" + fields("ads\r\nx\r\nads\r\nads\r\n") + op(2, "") + op(2, "ab") + op(1, "ads"))
write("protected_list", "code-page", b"\x00" + fields("caf\u00e9\r\n") + op(1, "\u0436") + op(0, "http://\u0436.example.com/"))
write("protected_list", "site-rules",
      b"\x00" + fields("") + op(3, "http://shop.example.co.uk/x") + op(3, "\\\\server\\share")
      + op(3, "example.com") + op(3, "a.b.example.com") + op(0, "https://news.example.com"))
write("protected_list", "maker-and-keyword", b"\x00" + fields("") + op(1, "tarnbeck") + op(1, "PROBE!") + op(1, "x" * 51))

# history_entry: mode byte, then the thirteen fields of an entry.
entry = ["IE", "http://ads.example/p?x=1", "", "64", "a=1&b=2", "Content-Type: x\r\n",
         "200", "300", "30", "40", "True", "False", "-1"]
write("history_entry", "internet-explorer", b"\x01" + fields(*entry))
write("history_entry", "netscape", b"\x00" + fields("NN", "http://n.example/", "", "0", "", "", "0", "0", "0", "0", "True", "True", "True"))
write("history_entry", "overflow-and-mismatch",
      b"\x01" + fields("IE", "Pop Ups Killed: 1,234.5", "", "2147483648", "", "", "1e3", " 12 ", "-2.5", "x", "yes", "0", "2"))

# settings_value: texts, one after the other.
write("settings_value", "check-box-states", fields("0", "1", "2", " 1 ", "-0", "+3"))
write("settings_value", "numbers", fields("1234.5", "-0.5", "2.5", ".5", "1.", "2147483647.5", "-2147483648.4"))
write("settings_value", "truth-values", fields("True", "false", "TRUE ", "0", "maybe", ""))
write("settings_value", "huge", fields("9" * 400, "1" + "0" * 310 + ".5"))

# registry_data: type (% 12), mode byte, a double (8 bytes), a 64-bit integer, then raw bytes.
def registry(type_, mode, number, raw, whole=0):
    return bytes([type_, mode]) + struct.pack("<d", number) + struct.pack("<q", whole) + raw


write("registry_data", "text", registry(1, 0, 1.0, "Hello\0".encode("utf-16-le")))
write("registry_data", "multi-text", registry(7, 0, 2.5, "a\0bc\0\0".encode("utf-16-le")))
write("registry_data", "dword-as-characters", registry(4, 1, -1.5, b"\x01\x00\x00\x00"))
write("registry_data", "binary-odd", registry(3, 0, 3e9, b"\xde\xad\xbe", 1 << 40))
write("registry_data", "finding-nan-to-dword", registry(4, 0, float("nan"), b"\x00\x00\x00\x00"))
write("registry_data", "infinity", registry(2, 2, float("inf"), "%PATH%\0".encode("utf-16-le")))
write("registry_data", "numeric-texts", registry(1, 0, 0.0, "&HFF\0".encode("utf-16-le")))

# report_query: the seven report values, the e-mail address and an edited report.
write("report_query", "plain", fields("12/4/2002 1:02:03 PM", "System Information Is Unavailable At This Time",
                                      "0", "", "0", "Windows 98", "6.0", "",
                                      "Time=t;Text=x;ErrorNumber=0;ErrorDescription=;LineNumber=0;OS=o;IE=6.0"))
write("report_query", "finding-separator-in-value",
      fields("t", "C:\\a;ErrorNumber=99;b.txt", "53", "File not found;LineNumber=1", "120", "Windows 2000", "5.50",
             "me@example.org", "note; Time=x;IE=;email="))
write("report_query", "escapes", fields("%3B", "100%", "%25", "%3b", "", "", "", "a%b", "%3B%25%"))
write("report_query", "non-ascii", fields("t", "Datei \u00c4rger \u0436", "0", "", "0", "o", "6.0", "jos\u00e9@x", "\r\n"))

# crypto_readers: mode byte (compression level), a claimed size, then the bytes read.
import zlib

stream = zlib.compress(b"Dav Od Aveduze " * 40, 6)
write("crypto_readers", "compressed-file", b"\x06" + i32(600) + i32(600) + stream)
write("crypto_readers", "finding-claimed-2gib",
      b"\x00" + i32(2_000_000_000) + i32(2_000_000_000) + zlib.compress(b"hi") + b"\x00" * 2_000_000)
write("crypto_readers", "truncated-stream", b"\x09" + i32(600) + i32(600) + stream[:20])
write("crypto_readers", "negative-length", b"\x01" + i32(-5) + i32(-5) + stream)
write("crypto_readers", "trailer", b"\x00" + i32(0) + b"ciphertext" + b"SALTSALT\x00" + bytes([9]))
write("crypto_readers", "trailer-too-long", b"\x00" + i32(0) + b"ab" + bytes([200]))

# internal_browser: the setting "chkShowToolbars", a protected entry, then events: a byte (op % 12:
# 0-2 bars, 3-6 left/top/width/height with a 32-bit value, 7 all bars on, 8 all bars off,
# 9 status bar, 10-11 a navigation with its address, flags and post data).
def nav(url, flags=0, post=""):
    return bytes([10]) + text(url) + END + i32(flags) + text(post) + END


write("internal_browser", "pop-up", fields("1", "example") + bytes([0, 0x81, 2]) + bytes([3]) + i32(30)
      + bytes([6]) + i32(200) + nav("http://ads.example.net/win", 64, "a=1"))
write("internal_browser", "protected-pop-up", fields("0", "example") + bytes([6]) + i32(300) + nav("http://www.example.com/"))
write("internal_browser", "finding-height-2147483647",
      fields("1", "") + bytes([0, 1, 2]) + bytes([6]) + i32(2147483647) + bytes([7]) + nav("http://x.example/"))
write("internal_browser", "lowest-height", fields("0", "") + bytes([0x80, 0x81, 0x82]) + bytes([6]) + i32(-2147483648) + bytes([8, 9]))
write("internal_browser", "internal-addresses", fields("x", "") + nav("about:blank") + nav("res://ieframe.dll") + nav("http:///"))

# ad_filter: the pattern list, the item's address and its page, width and height, a kind byte
# (odd: a plug-in), the five settings as stored, then what makes the address long: a piece, how
# often it follows the address (16 bits), and the rest of the address after it.
def ad(list_, source, page, width, height, kind, adtypes="0", pattern="1", banner="0", offsite="0", bugs="0",
       piece="", times=0, rest=""):
    long_ = fields(piece) + struct.pack("<H", times) + fields(rest) if piece or rest else b""
    return (fields(list_, source, page) + i32(width) + i32(height) + bytes([kind])
            + fields(adtypes, pattern, banner, offsite, bugs) + long_)


write("ad_filter", "host-anchor", ad("||ads.example.com^\n", "http://img.ads.example.com/a.gif",
                                     "http://www.news.example/", 10, 10, 0))
write("ad_filter", "exception", ad("/ads/*\n@@||cdn.example.com^", "http://cdn.example.com/ads/a.gif",
                                   "http://www.news.example/", 10, 10, 0))
write("ad_filter", "skipped-lines", ad("[Adblock Plus 2.0]\r\n! c\r\nexample.com##.ad\r\n/ban\\d+/\r\n||x^$third-party\r\n",
                                       "http://x/ban12.gif", "http://y/", 468, 60, 1, "0", "1", "1"))
write("ad_filter", "wildcards", ad("/ad/*/img^|\n*banner*\n|http://\n", "http://x.example/ad/1/img",
                                   "http://x.example/", 0, 0, 0, "1"))
write("ad_filter", "web-bug", ad("", "http://track.elsewhere.example/p.gif", "http://www.news.example/", 1, 1, 0,
                                 "3", "0", "0", "0", "1"))
write("ad_filter", "offsite-flash", ad("", "http://cdn.other.co.uk/x.swf", "https://www.news.co.uk/", 300, 250, 1,
                                       "2", "0", "1", "1"))
write("ad_filter", "broken-settings", ad("\xfeff||a^", "", "", -1, 2147483647, 0, "x", "", "2", "-1", "1.5"))
write("ad_filter", "many-stars", ad("*a*a*a*a*a*a*a*a*a*a*a*a*b", "http://" + "a" * 3000, "", 0, 0, 0))
# Addresses a page makes long on purpose, judged by their first part: a host of 29,600 characters
# under the built-in list (and one of its servers after it), a rule of 1,000 "a" between a star
# and a "b" on 29,000 "a", and one written out whole (an ad server under 3,000 labels).
write("ad_filter", "long-host", ad("||a.a.a^\n@@||b.a^", "data:,x://", "http://www.news.example/", 1, 1, 0,
                                   "0", "1", "0", "1", "1", "a.a.a.a.", 3700, "doubleclick.net/x.gif"))
write("ad_filter", "long-run-of-a", ad("a*" + "a" * 1000 + "b", "http://x/", "http://x/", 468, 60, 0,
                                       piece="a", times=29000, rest="b"))
write("ad_filter", "long-address-written-out", ad("||doubleclick.net^\n/x.gif|",
                                                  "http://" + "a." * 3000 + "doubleclick.net/x.gif",
                                                  "http://www.news.example/", 10, 10, 0))
