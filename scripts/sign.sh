#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Signs Windows images in place with Authenticode, by osslsigncode (2.5 or later):
#   SIGN_CERT=cert.pem SIGN_KEY=key.pem [SIGN_TIMESTAMP_URL=...] sign.sh FILE...
# The certificate and key are PEM files; a timestamp server, if given, countersigns the
# signing time so that the signature outlives the certificate. Exits non-zero, naming the
# file, when one cannot be signed.
set -euo pipefail
: "${SIGN_CERT:?SIGN_CERT names the code-signing certificate (PEM)}"
: "${SIGN_KEY:?SIGN_KEY names its private key (PEM)}"
timestamp=()
[ -n "${SIGN_TIMESTAMP_URL:-}" ] && timestamp=(-t "$SIGN_TIMESTAMP_URL")
for file in "$@"; do
  signed=$file.signing
  rm -f "$signed"
  if ! osslsigncode sign -certs "$SIGN_CERT" -key "$SIGN_KEY" -h sha256 -n "VornService" \
       "${timestamp[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
    echo "sign: $file could not be signed:" >&2
    cat "$signed.log" >&2
    rm -f "$signed" "$signed.log"
    exit 1
  fi
  rm -f "$signed.log"
  chmod --reference="$file" "$signed"
  mv "$signed" "$file"
done
