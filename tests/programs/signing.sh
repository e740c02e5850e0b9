#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Signing as make dist signs (scripts/sign.sh), with a throw-away self-signed code-signing
# certificate: the signature verifies against that certificate as the only trust anchor,
# a byte changed afterwards fails verification, two signings differ (their signing time),
# and removing the signature gives back the image that was signed.
#   signing.sh FILE     (a Windows image to sign a copy of)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "signing: $*" >&2; exit 1; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=VornService test signer" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,digitalSignature,keyCertSign" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
leaf=$(openssl x509 -in "$work/cert.pem" -outform DER | sha256sum | cut -d' ' -f1)
export SIGN_CERT=$work/cert.pem SIGN_KEY=$work/key.pem

cp "$1" "$work/first.dll"
cp "$1" "$work/second.dll"
"$here/scripts/sign.sh" "$work/first.dll"
sleep 1  # another second: another signing time
"$here/scripts/sign.sh" "$work/second.dll"

verify() { osslsigncode verify -CAfile "$work/cert.pem" -require-leaf-hash "SHA256:$leaf" -in "$1" >"$work/verify.log" 2>&1; }
verify "$work/first.dll" || { cat "$work/verify.log" >&2; fail "the signature does not verify"; }
! cmp -s "$work/first.dll" "$work/second.dll" || fail "two signings gave the same bytes"

# A byte of the code changed after signing.
cp "$work/first.dll" "$work/tampered.dll"
printf '\xCC' | dd of="$work/tampered.dll" bs=1 seek=2048 conv=notrunc status=none
! verify "$work/tampered.dll" || fail "a changed byte still verifies"

# Signing pads the image to 8 bytes and recomputes its checksum; removing the signature
# keeps both. Apart from them, the image comes back as it was.
osslsigncode remove-signature -in "$work/first.dll" -out "$work/unsigned.dll" >/dev/null 2>&1
size=$(stat -c %s "$1")
pe=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
checksum=$((pe + 24 + 64))
without_checksum() { head -c "$checksum" "$1"; tail -c +$((checksum + 5)) "$1" | head -c $((size - checksum - 4)); }
cmp -s <(without_checksum "$1") <(without_checksum "$work/unsigned.dll") ||
  fail "removing the signature did not give back the signed image"
echo "signing: verifies, a changed byte fails, signings differ, removal gives the image back"
