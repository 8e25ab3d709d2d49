#!/usr/bin/env bash
# Makes throw-away certificates for the local portal stand-in in the folder
# given (created if missing), with the openssl command-line tool only:
#   key_a.pem, key_b.pem   two EC P-256 keys
#   good.pem               CN=<host>, key A, valid for 30 days
#   www.pem                CN=www.<host>, key A
#   other.pem              CN=other.example, key A
#   expired.pem            CN=<host>, key A, valid only in January 2020
#   future.pem             CN=<host>, key A, valid only from 2090
#   swapped.pem            CN=<host>, key B
#   digest_a.txt, digest_b.txt
#                          SHA-256 of each key's BIT STRING content (the
#                          unused-bits octet included), 64 lower-case hex digits
# Usage: portal_certificates.sh DIR [HOST]   (HOST defaults to localhost)
set -euo pipefail

dir=$1
host=${2:-localhost}
mkdir -p "$dir"
cd "$dir"

for k in a b; do
  openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "key_$k.pem" 2>/dev/null
done

selfsigned() { # out key subject
  openssl req -x509 -new -key "$2" -subj "/CN=$3" -days 30 -sha256 -out "$1" \
    -addext "subjectAltName=DNS:$3" 2>/dev/null
}
selfsigned good.pem key_a.pem "$host"
selfsigned www.pem key_a.pem "www.$host"
selfsigned other.pem key_a.pem other.example
selfsigned swapped.pem key_b.pem "$host"

# Certificates outside their validity need chosen dates, which only "openssl ca" sets.
mkdir -p ca/new
: >ca/index.txt
echo 1000 >ca/serial
cat >ca/ca.cnf <<CNF
[ ca ]
default_ca = throwaway
[ throwaway ]
database = ca/index.txt
new_certs_dir = ca/new
serial = ca/serial
default_md = sha256
policy = any_name
unique_subject = no
[ any_name ]
commonName = supplied
CNF
dated() { # out start end
  openssl req -new -key key_a.pem -subj "/CN=$host" -out ca/dated.csr 2>/dev/null
  openssl ca -batch -notext -config ca/ca.cnf -selfsign -keyfile key_a.pem -in ca/dated.csr \
    -startdate "$2" -enddate "$3" -out "$1" 2>/dev/null
}
dated expired.pem 20200101000000Z 20200131000000Z
dated future.pem 20900101000000Z 20901231000000Z

# The digest by a route of its own: the certificate's public key as DER
# SubjectPublicKeyInfo, then the content octets of its BIT STRING as asn1parse
# locates them.
for k in a b; do
  certificate=good.pem
  [ "$k" = b ] && certificate=swapped.pem
  openssl x509 -in "$certificate" -pubkey -noout | openssl pkey -pubin -outform DER -out "spki_$k.der"
  read -r offset header length < <(openssl asn1parse -inform DER -in "spki_$k.der" \
    | awk '/BIT STRING/ { split($1, o, ":"); split($2, h, "="); sub("l=", "", $3); l = $3; if (l == "") l = $4; print o[1], h[2], l }')
  tail -c +$((offset + header + 1)) "spki_$k.der" | head -c "$length" \
    | openssl dgst -sha256 -r | cut -d' ' -f1 >"digest_$k.txt"
done
