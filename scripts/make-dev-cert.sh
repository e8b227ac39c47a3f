#!/usr/bin/env bash
# Makes a self-signed certificate and key for running chainly-server over HTTPS in development.
# usage: scripts/make-dev-cert.sh [OUT_DIR] [DAYS]    (default: ./dev-cert, 365 days)
# Writes OUT_DIR/server.crt and OUT_DIR/server.key, valid for localhost and 127.0.0.1.
# Never use this pair in production: anyone can make one like it.
set -euo pipefail

out="${1:-dev-cert}"
days="${2:-365}"
mkdir -p "$out"
umask 077
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days "$days" \
  -keyout "$out/server.key" -out "$out/server.crt" \
  -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -addext "basicConstraints=critical,CA:TRUE" 2>/dev/null
chmod 644 "$out/server.crt"
echo "certificate: $out/server.crt"
echo "key:         $out/server.key"
