#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every shipped binary ends as signing tools expect: osslsigncode finds its PE checksum
# right (it reports only the missing signature).
#   pe_checksums.sh FILE...
set -uo pipefail
status=0
for file in "$@"; do
  report=$(osslsigncode verify -in "$file" 2>&1)
  if grep -qi "invalid PE checksum" <<<"$report"; then
    echo "pe_checksums: $file: $(grep -i checksum <<<"$report" | tr '\n' ' ')" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "pe_checksums: every checksum is right"
exit $status
