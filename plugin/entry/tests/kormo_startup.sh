#!/bin/sh
# The plug-in's full start-up in kormo: commands with icons and menu texts,
# the log, the running-process registry entry and its removal at the end.
# Arguments: kormo, tvq100.so, the plug-in's text folder, the example drawing.
set -eu
kormo=$1 plugin=$2 text=$3 drawing=$4
work=$(pwd)/startup
rm -rf "$work"
mkdir -p "$work/cfg/holechart_formats" "$work/run"
: > "$work/cfg/holechart_formats/formate.txt"
export ULMAR_REGISTRY_DIR="$work/registry" TVQ_USER_CONFIG_PATH="$work/cfg"
unset TVQ_STARTUP
printf 'name tvq100\nexec_file %s\ntext_dir %s\nend\n' "$plugin" "$text" > "$work/tvq100.reg"
product="$ULMAR_REGISTRY_DIR/HKEY_CURRENT_USER/SOFTWARE/Karmin Software GmbH/Karmin Tavolix"
mkdir -p "$product/999999999"
fail() { echo "FAIL: $*" >&2; exit 1; }

run() {
    (cd "$work/run" && "$kormo" --register "$work/tvq100.reg" --open "$drawing" --script "$work/script.txt" \
        --dump "$work/dump.txt")
}

# Without the debug option the log holds the start-up line alone.
printf 'TVQ_DEBUG_INFO\tNO\n' > "$work/cfg/holechart_options.cfg"
# movetabs asks for the tables; the user cancels the pick.
printf 'command tvq100_MNU_movetabs\nescape\n' > "$work/script.txt"
run || fail "kormo failed"
grep -q 'plugin tvq100 app=1 start=0' "$work/dump.txt" || fail "start-up status"
grep -q 'command tvq100_MNU_create app=1 priority=3 icon="tvq_create.gif" label="tvq100_MNU_create" help="tvq100_MNU_create_help"' \
    "$work/dump.txt" || fail "create command"
grep -q 'command tvq100_MNU_info app=1 priority=2 icon="tvq_info.gif"' "$work/dump.txt" || fail "info command"
grep -q 'menu="tvq100_mnu.txt" access' "$work/dump.txt" || fail "menu file"
if grep -q 'define_viewnr' "$work/dump.txt"; then fail "define_viewnr without STAVOLEN"; fi
grep -q 'Ozm/ENGINEER: ' "$work/run/holechart.log" || fail "start-up line"
if grep -q 'START ->' "$work/run/holechart.log"; then fail "command lines without the debug option"; fi
[ ! -e "$product/999999999" ] || fail "entry of a dead process kept"
[ -z "$(ls "$product")" ] || fail "own entry left after terminate"

# With it, the command writes its START and END lines.
printf 'TVQ_DEBUG_INFO\tYES\n' > "$work/cfg/holechart_options.cfg"
# create asks for the chart's coordinate system; the user cancels the pick.
printf 'command tvq100_MNU_create\nescape\ncommand tvq100_MNU_movetabs\nescape\n' > "$work/script.txt"
run || fail "kormo failed"
grep -q 'START ->' "$work/run/holechart.log" || fail "START lines"
grep -q '<- END' "$work/run/holechart.log" || fail "END lines"
grep -q 'READ DEFINED TYPES FROM' "$work/run/holechart.log" || fail "types read by create"
grep -q 'READ ALL TABLEFORMATS' "$work/run/holechart.log" || fail "formats read by create"
echo ok
