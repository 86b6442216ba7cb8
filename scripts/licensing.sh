#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Run by ./test.sh: the tree's licensing. `reuse lint` must pass (every file names its copyright
# holder and licence, in its own header or in .reuse/dep5), and the Debian copyright file must
# say of our files what REUSE finds in them: one holder, under the licence SPDX calls MIT and
# Debian Expat.
#   licensing.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
holder="2026 Chip8 developers"

# reuse leaves out what git ignores (build/, fuzzer output) only when git is at hand; without it
# reuse would read the build trees too, so it reads a copy of the tree without them.
tree="$root"
if [ ! -e "$root/.git" ] || ! command -v git >/dev/null; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  tar -C "$root" --exclude=./build -cf - . | tar -C "$tree" -xf -
fi
# reuse 5 (Debian 13) warns on standard error that .reuse/dep5 is to give way to REUSE.toml,
# which Debian 12's reuse 1.1 cannot read; the warning is expected, and shown.
reuse --root "$tree" lint

status=0
spdx="$(reuse --root "$tree" spdx 2>/dev/null)"
licences="$(sed -n 's/^LicenseInfoInFile: //p' <<<"$spdx" | sort -u)"
if [ "$licences" != MIT ]; then
  echo "REUSE finds these licences in the tree, packaging/copyright names only Expat (MIT) for it:"
  echo "$licences"
  status=1
fi
# Each file's copyright text, as its header gives it (the tag is split here so that reuse does
# not read it as this file's own) or as .reuse/dep5 does.
tag="SPDX-File""CopyrightText"
others="$(grep '^FileCopyrightText:' <<<"$spdx" |
  grep -vFx -e "FileCopyrightText: <text>$tag: $holder</text>" -e "FileCopyrightText: <text>$holder</text>" ||
  true)"
if [ -n "$others" ]; then
  echo "REUSE finds copyright holders besides $holder, whom packaging/copyright does not name for our files:"
  echo "$others"
  status=1
fi
stanza="$(sed -n '/^Files: \*$/,/^$/p' "$root/packaging/copyright")"
if ! grep -qx "Copyright: $holder" <<<"$stanza" || ! grep -qx "License: Expat" <<<"$stanza"; then
  echo "packaging/copyright's Files: * stanza does not give our files to $holder under Expat:"
  echo "$stanza"
  status=1
fi
[ "$status" -ne 0 ] || echo "packaging/copyright agrees with REUSE: $holder, Expat (MIT)"
exit "$status"
