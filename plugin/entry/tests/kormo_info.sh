#!/bin/sh
# The info command in kormo: the about box opens on the command, its mail and web buttons hand their
# address to the opener as one word each, OK ends it with 1 and the command with 0.
# Arguments: kormo, tvq100.so, the plug-in's text folder, the example drawing.
set -eu
kormo=$1 plugin=$2 text=$3 drawing=$4
work=$(pwd)/info
rm -rf "$work"
mkdir -p "$work/cfg" "$work/run"
export ULMAR_REGISTRY_DIR="$work/registry" TVQ_USER_CONFIG_PATH="$work/cfg" ULMAR_OPENER="$work/opener"
unset TVQ_STARTUP
printf 'name tvq100\nexec_file %s\ntext_dir %s\nend\n' "$plugin" "$text" > "$work/tvq100.reg"
printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$#" "$1" >> "%s"\n' "$work/opened.txt" > "$work/opener"
chmod 755 "$work/opener"
printf "TVQ_DEBUG_INFO\tNO\n" > "$work/cfg/holechart_options.cfg"
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'command tvq100_MNU_info\naction tvq_info_about AppDeveloperMail\naction tvq_info_about CmpBtnLink\naction tvq_info_about OK\n' \
    > "$work/script.txt"
(cd "$work/run" && "$kormo" --register "$work/tvq100.reg" --open "$drawing" --script "$work/script.txt" \
    --dump "$work/dump.txt") || fail "kormo failed"
grep -q 'tvq_info_about ended status=1' "$work/dump.txt" || fail "about box not ended by OK"
grep -q 'AppName.*Tavolix' "$work/dump.txt" || fail "product name"
grep -q "command tvq100_MNU_info status=0" "$work/dump.txt" || fail "info status"
printf '1|mailto:tavolix@example.com\n1|https://tavolix.example.com/\n' > "$work/expected.txt"
cmp -s "$work/opened.txt" "$work/expected.txt" || fail "opened: $(cat "$work/opened.txt")"
echo ok
