#!/bin/sh
# Compiler launcher of the fuzz build's checks: runs the compile it is given as a parse alone
# (-fsyntax-only: every error and warning, no code) and leaves the empty object file in its place
# so that the build tool sees the step done.
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
done
"$@" -fsyntax-only || exit
[ -z "$out" ] || : > "$out"
