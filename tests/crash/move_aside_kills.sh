#!/usr/bin/env bash
# A damaged progress file is moved aside while the game is killed at each step of the move (each
# link, unlink or rename it makes, one kill per run): after every kill the damaged file and its
# -wal must still be there whole under one name, and the next start must play on.
#   move_aside_kills.sh HORDE-RUN-SIM
set -euo pipefail
sim=$(realpath "$1")
command -v strace >/dev/null || { echo "strace is missing: run scripts/setup"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 3000 /dev/urandom >bad.main
head -c 2000 /dev/urandom >bad.wal

# Some name next to the store holds the damaged file with its -wal, byte for byte.
preserved() {
  local f
  for f in prefs.db prefs.db.corrupt-*; do
    [[ -f $f && $f != *-wal && $f != *-shm && $f != *-journal ]] || continue
    cmp -s "$f" bad.main && cmp -s "$f-wal" bad.wal && return 0
  done
  return 1
}

kills=0 lost=0
for call in link unlink rename; do
  for ((n = 1; ; n++)); do
    rm -f prefs.db*
    cp bad.main prefs.db
    cp bad.wal prefs.db-wal
    status=0
    # (In a subshell, so the shell's "Killed" notice goes with the rest of its output.)
    (strace -f -o /dev/null -e trace="$call" -e inject="$call:signal=SIGKILL:when=$n" \
      "$sim" --prefs prefs.db --replay /dev/null >/dev/null 2>&1) 2>/dev/null || status=$?
    ((status == 137)) || break # the game got past its last such call
    kills=$((kills + 1))
    if ! preserved; then
      echo "killed at $call number $n: the damaged file is no longer whole anywhere"
      ls -l
      lost=$((lost + 1))
      continue
    fi
    if ! "$sim" --prefs prefs.db --replay /dev/null >/dev/null 2>restart.err; then
      echo "after a kill at $call number $n the next start failed:"
      cat restart.err
      lost=$((lost + 1))
    elif ! preserved; then
      echo "after a kill at $call number $n the next start lost the damaged file"
      lost=$((lost + 1))
    fi
  done
done
echo "move aside: $kills kills tried, $lost lost the damaged file"
((kills > 0 && lost == 0))
