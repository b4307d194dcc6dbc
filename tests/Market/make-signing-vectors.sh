#!/usr/bin/env bash
# Signing vectors made with the openssl command-line tool alone, so the client's signing
# code is checked against an independent implementation:
#   make-signing-vectors.sh [OUTPUT]   (default: ../fixtures/market/openssl-signing-vectors.json)
# For a fresh P-256 key it records the raw 32-byte scalar, the public key as openssl writes
# it, and for each message (the exact bytes, base64) openssl's DER signature (base64).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../fixtures/market/openssl-signing-vectors.json}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

openssl ecparam -name prime256v1 -genkey -noout -out "$tmp/key.pem"
openssl ec -in "$tmp/key.pem" -pubout -out "$tmp/pub.pem" 2>/dev/null
# The private scalar, as 64 hexadecimal digits.
priv="$(openssl ec -in "$tmp/key.pem" -text -noout 2>/dev/null |
        sed -n '/^priv:/,/^pub:/p' | grep -v '^priv:' | grep -v '^pub:' | tr -d ' :\n')"
priv="${priv#00}"
while [ ${#priv} -lt 64 ]; do priv="0$priv"; done

body='{"assets":["usd-irt","gold-18k"],"source":"vantiro"}'
body_hash="$(printf '%s' "$body" | openssl dgst -sha256 -r | cut -d' ' -f1)"
nonce='q3Jx0_wVb-9dC1Zk7mQyTn2aRf8LpHs4Ue6oGiXjB5c'
challenge='Zx9-Qm2_Lk8Jh7Gf6Ds5Ap4Oi3Uy2Tr1Ew0Qa9Sz8X'

# Each message as exact bytes: the request form (six lines, no final line feed), the
# enrollment form, and text beyond ASCII.
printf 'QLV-DESKTOP-REQ/1\nPOST\n/api/v1/desktop/prices\n1700000000\n%s\n%s' "$nonce" "$body_hash" > "$tmp/m0"
printf 'QLV-DESKTOP-ENR1\n%s' "$challenge" > "$tmp/m1"
printf 'قیمت‌ها · prices\n' > "$tmp/m2"

{
  printf '{\n  "generator": "make-signing-vectors.sh with %s",\n' "$(openssl version | cut -d' ' -f1-2)"
  printf '  "raw_key_hex": "%s",\n' "$priv"
  printf '  "public_key_pem": "%s",\n' "$(awk '{printf "%s\\n", $0}' "$tmp/pub.pem")"
  printf '  "request_body": %s,\n' "$(printf '%s' "$body" | python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()))')"
  printf '  "request_nonce": "%s",\n  "enrollment_challenge": "%s",\n' "$nonce" "$challenge"
  printf '  "vectors": [\n'
  for i in 0 1 2; do
    openssl dgst -sha256 -sign "$tmp/key.pem" -out "$tmp/s$i" "$tmp/m$i"
    openssl dgst -sha256 -verify "$tmp/pub.pem" -signature "$tmp/s$i" "$tmp/m$i" >/dev/null
    sep=','; [ $i -eq 2 ] && sep=''
    printf '    {"message_base64": "%s", "signature_der_base64": "%s"}%s\n' \
      "$(base64 -w0 < "$tmp/m$i")" "$(base64 -w0 < "$tmp/s$i")" "$sep"
  done
  printf '  ]\n}\n'
} > "$out"
echo "wrote $out"
