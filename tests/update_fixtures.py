"""Signed update manifests and a stand-in installer for the updater's tests
under Wine, made fresh for each run with a key pair of its own (openssl).

    update_fixtures.py --installer FAKE_INSTALLER.exe -- COMMAND...

Writes the fixtures into a folder on the Wine prefix's C: drive, runs the
command with VIRTAK_UPDATE_FIXTURES naming that folder (as a Windows path),
removes the folder and passes the command's exit code on.
"""
import base64
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import sign_manifest  # noqa: E402


def write(folder, name, text):
    with open(os.path.join(folder, name), "w", encoding="ascii", newline="") as f:
        f.write(text)


def make_fixtures(folder, installer):
    key = os.path.join(folder, "key.pem")
    other = os.path.join(folder, "other.pem")
    sign_manifest.new_key(key)
    sign_manifest.new_key(other)
    write(folder, "key.hex", sign_manifest.public_key_hex(key))
    write(folder, "other_key.hex", sign_manifest.public_key_hex(other))

    manifest = json.dumps({"kind": "update", "version": "2.4.0", "url": "https://virtak.app/dl/Virtak_Setup_2.4.0.exe",
                           "sha256": "00" * 32, "notes": "https://virtak.app/virtak/releases"}).encode()
    write(folder, "payload.json", manifest.decode())
    good = sign_manifest.sign(key, manifest)
    write(folder, "good.txt", good)
    payload, signature = good.split(".")

    write(folder, "padded.txt", payload + "." + signature[:10] + "=" + signature[10:] + "==")
    raw = bytearray(base64.urlsafe_b64decode(signature + "=="))
    raw[10] ^= 0x04
    write(folder, "flipped.txt", payload + "." + sign_manifest.b64url(bytes(raw)))
    der = sign_manifest.openssl_sign_der(key, payload.encode("ascii"))
    write(folder, "der.txt", payload + "." + sign_manifest.b64url(der))
    over_decoded = sign_manifest.der_to_raw(sign_manifest.openssl_sign_der(key, manifest))
    write(folder, "decoded.txt", payload + "." + sign_manifest.b64url(over_decoded))
    write(folder, "linebreak.txt", payload + "." + signature[:40] + "\n" + signature[40:])
    changed = sign_manifest.b64url(manifest.replace(b"2.4.0", b"2.4.1"))
    write(folder, "changed.txt", changed + "." + signature)
    os.unlink(key)
    os.unlink(other)

    shutil.copyfile(installer, os.path.join(folder, "fake_installer.exe"))


def main(argv):
    if len(argv) < 5 or argv[1] != "--installer" or argv[3] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        print("update_fixtures: no Wine session; run the tests through scripts/wine-session.sh", file=sys.stderr)
        return 2
    name = "virtak-update-fixtures-%d" % os.getpid()
    folder = os.path.join(prefix, "drive_c", name)
    os.makedirs(folder)
    try:
        make_fixtures(folder, argv[2])
        env = dict(os.environ, VIRTAK_UPDATE_FIXTURES="C:\\" + name)
        return subprocess.run(argv[4:], env=env).returncode
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
