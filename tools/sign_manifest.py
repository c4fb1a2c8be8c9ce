#!/usr/bin/env python3
"""Signs an update manifest the way Virtak verifies it.

    sign_manifest.py sign KEY.pem [MANIFEST.json]   prints payload.signature
    sign_manifest.py public-key KEY.pem             prints the 128 hex digits of the key's public point
    sign_manifest.py new-key KEY.pem                makes a new P-256 private key (tests only)

The manifest's bytes (standard input without a file) become the payload,
base64url without padding; the signature is ECDSA P-256 over the SHA-256 of
that payload text, as r then s (32 bytes each, big-endian), base64url too.
The private key stays in the file named on the command line; only the
openssl command-line tool touches it.
"""
import base64
import os
import subprocess
import sys
import tempfile

# SubjectPublicKeyInfo of a P-256 key up to the uncompressed point's 0x04.
P256_SPKI_PREFIX = bytes.fromhex("3059301306072a8648ce3d020106082a8648ce3d03010703420004")


def b64url(data: bytes) -> str:
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode("ascii")


def _der_length(der: bytes, at: int):
    first = der[at]
    if first < 0x80:
        return first, at + 1
    count = first & 0x7F
    if count == 0 or count > 2:
        raise ValueError("unexpected DER length")
    return int.from_bytes(der[at + 1:at + 1 + count], "big"), at + 1 + count


def der_to_raw(der: bytes) -> bytes:
    """SEQUENCE { INTEGER r, INTEGER s } to r || s, 32 bytes each."""
    if der[0] != 0x30:
        raise ValueError("not a DER sequence")
    length, at = _der_length(der, 1)
    if at + length != len(der):
        raise ValueError("trailing bytes after the signature")
    out = b""
    for _ in range(2):
        if der[at] != 0x02:
            raise ValueError("not a DER integer")
        size, at = _der_length(der, at + 1)
        value = int.from_bytes(der[at:at + size], "big")
        at += size
        if value.bit_length() > 256:
            raise ValueError("integer too large for P-256")
        out += value.to_bytes(32, "big")
    if at != len(der):
        raise ValueError("trailing bytes after the integers")
    return out


def openssl_sign_der(key_path: str, data: bytes) -> bytes:
    """The DER ECDSA signature of SHA-256(data) made by openssl."""
    with tempfile.NamedTemporaryFile(delete=False) as f:
        f.write(data)
        name = f.name
    try:
        return subprocess.run(["openssl", "dgst", "-sha256", "-sign", key_path, name],
                              check=True, capture_output=True).stdout
    finally:
        os.unlink(name)


def sign_payload_text(key_path: str, payload_text: str) -> str:
    return payload_text + "." + b64url(der_to_raw(openssl_sign_der(key_path, payload_text.encode("ascii"))))


def sign(key_path: str, manifest: bytes) -> str:
    return sign_payload_text(key_path, b64url(manifest))


def public_key_hex(key_path: str) -> str:
    der = subprocess.run(["openssl", "pkey", "-in", key_path, "-pubout", "-outform", "DER"],
                         check=True, capture_output=True).stdout
    if not der.startswith(P256_SPKI_PREFIX) or len(der) != len(P256_SPKI_PREFIX) + 64:
        raise ValueError("not a P-256 key")
    return der[len(P256_SPKI_PREFIX):].hex()


def new_key(key_path: str) -> None:
    subprocess.run(["openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
                    "-out", key_path], check=True, capture_output=True)


def main(argv):
    if len(argv) >= 3 and argv[1] == "sign" and len(argv) <= 4:
        manifest = open(argv[3], "rb").read() if len(argv) == 4 else sys.stdin.buffer.read()
        print(sign(argv[2], manifest))
    elif len(argv) == 3 and argv[1] == "public-key":
        print(public_key_hex(argv[2]))
    elif len(argv) == 3 and argv[1] == "new-key":
        new_key(argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
