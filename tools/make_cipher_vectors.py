#!/usr/bin/python3
"""Writes the test vectors of the stored-value cipher (state/Cryptography) with an independent
implementation: hashlib's MD5 and python3-cryptography's Triple DES.

Run it with the system Python (it needs python3-cryptography):

    /usr/bin/python3 tools/make_cipher_vectors.py tests/data/cipher

The chain: the key text becomes one byte per code point (below 128 that code, anything else
"?"), D = MD5 of those bytes, two-key Triple DES (K1 = D[0..7], K2 = D[8..15], K3 = K1) in CBC
mode with IV = D[0..7] and PKCS #7 padding, Base64 with "=" padding and no line breaks. The
plaintext is the UTF-8 of an XML document:

    <?xml version="1.0" encoding="utf-8"?><string>TEXT</string>   (& < > escaped, nothing else)
    <?xml version="1.0" encoding="utf-8"?><int>NUMBER</int>

Two files are written:

- vectors.tsv: form, key, value, cipher. Enciphering value with key gives exactly cipher, and
  deciphering cipher gives value back.
- documents.tsv: name, key, document, cipher. Hand-made documents (some not what the game
  writes, some not XML at all); the tests state what each one deciphers to.

Fields are escaped: backslash as \\\\, tab \\t, line feed \\n, carriage return \\r, and any other
byte below 0x20, 0x7F, or a byte of a field that is not UTF-8, as \\xHH.

As a third opinion the first vector is also enciphered with `openssl enc -des-ede-cbc` (the
OpenSSL command line, if it is installed) and must agree.
"""

import base64
import hashlib
import os
import shutil
import subprocess
import sys

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

GAME_KEY = "FarrowTK-StickLgn!" + "Zombie$Horde#Legion42" + "Tonberry~Küche&2026*"
assert len(GAME_KEY) == 59 and sum(ord(c) >= 128 for c in GAME_KEY) == 1

DECLARATION = '<?xml version="1.0" encoding="utf-8"?>'


def key_bytes(key):
    return bytes(ord(c) if ord(c) < 128 else 0x3F for c in key)


def key_and_iv(key):
    digest = hashlib.md5(key_bytes(key)).digest()
    return digest, digest[:8]


def encipher(plain, key):
    des_key, iv = key_and_iv(key)
    padder = padding.PKCS7(64).padder()
    padded = padder.update(plain) + padder.finalize()
    encryptor = Cipher(algorithms.TripleDES(des_key), modes.CBC(iv)).encryptor()
    return base64.b64encode(encryptor.update(padded) + encryptor.finalize()).decode("ascii")


def string_document(text):
    escaped = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return DECLARATION + "<string>" + escaped + "</string>"


def int_document(number):
    return DECLARATION + "<int>" + str(number) + "</int>"


def escape(field):
    data = field.encode("utf-8") if isinstance(field, str) else field
    try:
        units = list(data.decode("utf-8"))
    except UnicodeDecodeError:
        units = [chr(byte) for byte in data]  # every byte on its own; the high ones get \xHH
        raw_bytes = True
    else:
        raw_bytes = False
    named = {"\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r"}
    out = []
    for unit in units:
        code = ord(unit)
        if unit in named:
            out.append(named[unit])
        elif code < 0x20 or code == 0x7F or (raw_bytes and code >= 0x80):
            out.append("\\x%02X" % code)
        else:
            out.append(unit)
    return "".join(out)


STRING_VECTORS = [
    (GAME_KEY, "50"),
    (GAME_KEY, "-7"),
    (GAME_KEY, "0"),
    (GAME_KEY, "-2147483648"),
    (GAME_KEY, "Yea"),
    (GAME_KEY, "Tonberry"),
    (GAME_KEY, ""),
    (GAME_KEY, "12345678"),
    (GAME_KEY, "123456789"),
    (GAME_KEY, "StickLegionHorde"),
    (GAME_KEY, "a&b<c>d"),
    (GAME_KEY, "&amp; \"quoted\" 'single'"),
    (GAME_KEY, "Grüße"),
    (GAME_KEY, "Zombie 🧟 Horde"),
    (GAME_KEY, "tab\there\nline"),
    (GAME_KEY, "cr\r\nlf"),
    (GAME_KEY, "  "),
    (GAME_KEY.replace("ü", "?"), "50"),
    (GAME_KEY.replace("ü", "?"), "Tonberry"),
    ("Stick\u00a7Legion\u00b5TK\u00e9", "50"),
    ("Stick?Legion?TK?", "50"),
    ("Küche", "Yea"),
    ("K?che", "Yea"),
    ("Horde🧟", "Yea"),
    ("", "50"),
    ("short", "Tonberry"),
]

INT_VECTORS = [
    (GAME_KEY, 50),
    (GAME_KEY, -7),
    (GAME_KEY, 0),
    (GAME_KEY, 2147483647),
    (GAME_KEY, -2147483648),
    ("Küche", 3),
]

# name, raw document bytes; all under the game's key.
DOCUMENTS = [
    ("string-empty-element", (DECLARATION + "<string />").encode()),
    ("string-open-close", (DECLARATION + "<string></string>").encode()),
    ("string-no-declaration", b"<string>Yea</string>"),
    ("string-cdata", (DECLARATION + "<string><![CDATA[a<b&c]]></string>").encode()),
    ("string-comment-inside", (DECLARATION + "<string>Ye<!-- x -->a</string>").encode()),
    ("string-char-refs", (DECLARATION + "<string>&#89;&#x65;a&quot;&apos;</string>").encode()),
    ("string-cr-ref", (DECLARATION + "<string>a&#13;b</string>").encode()),
    ("string-cr-literal", (DECLARATION + "<string>a\rb\r\nc</string>").encode()),
    ("string-newline-after-declaration", (DECLARATION + "\r\n<string>Yea</string>\n").encode()),
    ("string-empty-namespace", (DECLARATION + '<string xmlns="">Yea</string>').encode()),
    ("string-xsd-namespaces", (DECLARATION + '<string xmlns:xsd="http://www.w3.org/2001/XMLSchema"'
                               ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">Yea</string>').encode()),
    ("int-spaces", (DECLARATION + "<int> 42 </int>").encode()),
    ("int-plus", (DECLARATION + "<int>+5</int>").encode()),
    ("int-max", (DECLARATION + "<int>2147483647</int>").encode()),
    ("int-too-big", (DECLARATION + "<int>2147483648</int>").encode()),
    ("int-not-number", (DECLARATION + "<int>5x</int>").encode()),
    ("int-empty", (DECLARATION + "<int></int>").encode()),
    ("int-bare", b"<int>5</int>"),
    ("not-xml", b"hello, world"),
    ("empty-plaintext", b""),
    ("other-root", (DECLARATION + "<String>Yea</String>").encode()),
    ("other-namespace", (DECLARATION + '<string xmlns="urn:other">Yea</string>').encode()),
    ("child-element", (DECLARATION + "<string>Y<b>e</b>a</string>").encode()),
    ("two-roots", (DECLARATION + "<string>a</string><string>b</string>").encode()),
    ("text-before-root", (DECLARATION + "junk<string>a</string>").encode()),
    ("unclosed", (DECLARATION + "<string>Yea").encode()),
    ("mismatched-end", (DECLARATION + "<string>Yea</strin>").encode()),
    ("bare-ampersand", (DECLARATION + "<string>a & b</string>").encode()),
    ("unknown-entity", (DECLARATION + "<string>&nbsp;</string>").encode()),
    ("ref-to-nul", (DECLARATION + "<string>&#0;</string>").encode()),
    ("ref-to-control", (DECLARATION + "<string>&#x1F;</string>").encode()),
    ("raw-control", (DECLARATION + "<string>a\x01b</string>").encode()),
    ("invalid-utf8", (DECLARATION + "<string>a").encode() + b"\xff" + b"b</string>"),
]


def openssl_check(key, plain, expected):
    """The OpenSSL command line as a third implementation; skipped if it is not installed."""
    if shutil.which("openssl") is None:
        print("openssl not found: command-line cross-check skipped")
        return
    des_key, iv = key_and_iv(key)
    result = subprocess.run(
        ["openssl", "enc", "-des-ede-cbc", "-K", des_key.hex(), "-iv", iv.hex(), "-base64", "-A"],
        input=plain, capture_output=True, check=True)
    got = result.stdout.decode("ascii").strip()
    if got != expected:
        sys.exit("openssl enc disagrees: %s != %s" % (got, expected))
    print("openssl enc -des-ede-cbc agrees on the first vector")


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "tests/data/cipher"
    os.makedirs(out_dir, exist_ok=True)

    rows = []
    for key, text in STRING_VECTORS:
        rows.append(("string", key, text, encipher(string_document(text).encode("utf-8"), key)))
    for key, number in INT_VECTORS:
        rows.append(("int", key, str(number), encipher(int_document(number).encode("utf-8"), key)))
    openssl_check(STRING_VECTORS[0][0], string_document(STRING_VECTORS[0][1]).encode(), rows[0][3])

    with open(os.path.join(out_dir, "vectors.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Written by tools/make_cipher_vectors.py; do not edit by hand.\n")
        f.write("# form\tkey\tvalue\tcipher\n")
        for row in rows:
            f.write("\t".join(escape(field) for field in row) + "\n")

    with open(os.path.join(out_dir, "documents.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Written by tools/make_cipher_vectors.py; do not edit by hand.\n")
        f.write("# name\tkey\tdocument\tcipher\n")
        for name, document in DOCUMENTS:
            fields = (name, GAME_KEY, document, encipher(document, GAME_KEY))
            f.write("\t".join(escape(field) for field in fields) + "\n")


if __name__ == "__main__":
    main()
