#!/usr/bin/env bash
# The release test key pair and signed envelopes made with the openssl command-line tool
# alone, so the release check is never tested only against our own signer:
#   make-release-vectors.sh [FOLDER]   (default: ../fixtures/release)
# Writes the private key (PEM; tests and the local market service only), the raw public key
# as the product's key file holds it (base64 of 32 bytes), and envelopes.json: for each
# manifest, the envelope {"payload", "signature"} signed over the release tag + payload.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../fixtures/release}"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

openssl genpkey -algorithm ed25519 -out "$out/release-test-key.pem"
openssl pkey -in "$out/release-test-key.pem" -pubout -outform DER | tail -c 32 | base64 > "$out/release-test-public-key.txt"

host='127.0.0.1:4443'
base="https://$host/api/v1/desktop/macos/releases"
digest="$(printf 'release archive' | openssl dgst -sha256 -r | cut -d' ' -f1)"
manifest() {  # version size
  printf '{"version":"%s","url":"%s/%s/Taldorix-macOS.zip","sha256":"%s","size":%s,"minimum_macos":"13.0","bundle_id":"ir.taldorix.widget.macos","team_id":""}' \
    "$1" "$base" "$1" "$digest" "$2"
}
sign() {  # payload-file -> base64 signature over the tag and the payload
  { printf 'QLV-DESKTOP-RELEASE-ED/01\n'; cat "$1"; } > "$tmp/message"
  openssl pkeyutl -sign -rawin -inkey "$out/release-test-key.pem" -in "$tmp/message" | base64 -w0
}

manifest 2.4.0 1024 > "$tmp/p0"
manifest 3.0.1 134217728 > "$tmp/p1"
{
  printf '{"host":"%s","envelopes":[' "$host"
  first=1
  for p in p0 p1; do
    [ $first = 1 ] || printf ','
    first=0
    printf '{"payload":"%s","signature":"%s"}' "$(base64 -w0 < "$tmp/$p")" "$(sign "$tmp/$p")"
  done
  printf ']}\n'
} > "$out/envelopes.json"
