#!/usr/bin/env bash
# Makes the plain-text manual, DRAVENTO.DOC (the "DOC file" the start-up
# instructions refer to): a short preface, the README, then each manual
# page rendered as plain text by groff.
#   make-manual.sh OUTPUT VERSION RELEASE-DATE README MANPAGE...
set -euo pipefail
out=$1 version=$2 released=$3 readme=$4
shift 4
rule() { printf '%s\n' "==============================================================================="; }
{
  printf 'DRAVENTO disk indexing programs, version %s - %s\n\n' "$version" "$released"
  printf '%s\n' \
    "This is the DOC file that DRAVENTO's start-up instructions refer to: the" \
    "README of the suite, then the manual pages of its three programs as plain" \
    "text. To suppress the offer of instructions at start-up, set DRVOCNF to the" \
    "name of the configuration file (for instance DRVOCNF=DRAVENTO.CNF); see" \
    "ENVIRONMENT in dravento(1)." ""
  printf 'Contents\n\n  1. README\n'
  n=2
  for page in "$@"; do
    printf '  %d. %s(1)\n' "$n" "$(basename "$page" .1)"
    n=$((n + 1))
  done
  printf '\n'
  rule
  printf '1. README\n'
  rule
  printf '\n'
  cat "$readme"
  n=2
  for page in "$@"; do
    printf '\n'
    rule
    printf '%d. %s(1)\n' "$n" "$(basename "$page" .1)"
    rule
    printf '\n'
    # Plain text: no escape sequences, overstrikes or hyphenation.
    groff -man -Tutf8 -P-c -P-b -P-u -P-o -rLL=78n -rHY=0 "$page"
    n=$((n + 1))
  done
} > "$out.tmp"
mv "$out.tmp" "$out"
