#!/bin/sh
# The running-process registry entry while the session runs: the options file is a named pipe, so
# the plug-in's start-up, which reads it after writing the entry, waits until this script writes
# the options; meanwhile the entry of kormo's process id is looked at.
# Arguments: kormo, tvq100.so, the plug-in's text folder, the example drawing.
set -eu
kormo=$1 plugin=$2 text=$3 drawing=$4
work=$(pwd)/registry_entry
rm -rf "$work"
mkdir -p "$work/cfg" "$work/run"
export ULMAR_REGISTRY_DIR="$work/registry" TVQ_USER_CONFIG_PATH="$work/cfg"
unset TVQ_STARTUP
printf 'name tvq100\nexec_file %s\ntext_dir %s\nend\n' "$plugin" "$text" > "$work/tvq100.reg"
: > "$work/script.txt"
mkfifo "$work/cfg/holechart_options.cfg"
product="$ULMAR_REGISTRY_DIR/HKEY_CURRENT_USER/SOFTWARE/Karmin Software GmbH/Karmin Tavolix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work/run"
"$kormo" --register "$work/tvq100.reg" --open "$drawing" --script "$work/script.txt" \
    --dump "$work/dump.txt" &
pid=$!
entry="$product/$pid/@CURRENT_APP_ID"
tries=0
while [ ! -e "$entry" ] && [ $tries -lt 200 ]; do
    tries=$((tries + 1))
    sleep 0.05
done
seen=no
[ -e "$entry" ] && seen=yes
# The options let the start-up go on to its end.
printf 'TVQ_DEBUG_INFO\tNO\n' | timeout 30 tee "$work/cfg/holechart_options.cfg" > /dev/null || true
wait $pid || fail "kormo failed"
[ $seen = yes ] || fail "no entry $pid/CURRENT_APP_ID while the session ran"
grep -q 'plugin tvq100 app=1 start=0' "$work/dump.txt" || fail "start-up status"
[ ! -e "$product/$pid" ] || fail "own entry left after terminate"
echo ok
