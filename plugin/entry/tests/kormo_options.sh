#!/bin/sh
# The options command in kormo: the configuration dialog opens on the command; DIGITS set to 4 and OK
# write the options file (the user's lines kept) and end the command with 0. Switching from A to B
# saves A, opens the dialog again on B (on the page shown last), and a cancel there ends the command
# with -3 and gives TVQ_USER_CONFIG_PATH back its value, so the next options command works on A. A
# configuration directory that cannot be made ends the command with -25 before any dialog.
# Arguments: kormo, tvq100.so, the plug-in's text folder, the example drawing.
set -eu
kormo=$1 plugin=$2 text=$3 drawing=$4
work=$(pwd)/options
rm -rf "$work"
mkdir -p "$work/A" "$work/B" "$work/run"
export ULMAR_REGISTRY_DIR="$work/registry"
unset TVQ_STARTUP
printf 'name tvq100\nexec_file %s\ntext_dir %s\nend\n' "$plugin" "$text" > "$work/tvq100.reg"
fail() { echo "FAIL: $*" >&2; exit 1; }
run() {
    (cd "$work/run" && "$kormo" --register "$work/tvq100.reg" --open "$drawing" --script "$work/script.txt" \
        --dump "$work/dump.txt") || fail "kormo failed"
}

printf '! kept\nCREATE_DRW_FILE\t1\nMY_OWN_KEY\tvalue\n' > "$work/A/holechart_options.cfg"
export TVQ_USER_CONFIG_PATH="$work/A"
cat > "$work/script.txt" <<'STEPS'
command tvq100_MNU_options
set tvq_cfg_main hc_config_list DIGITS
action tvq_cfg_main hc_config_list select
set tvq_cfg_main wert_combo 4_DIGITS
action tvq_cfg_main wert_combo select
action tvq_cfg_main ok_btn
STEPS
run
grep -q 'command tvq100_MNU_options status=0' "$work/dump.txt" || fail "options status after OK"
printf '! kept\nCREATE_DRW_FILE\t1\nMY_OWN_KEY\tvalue\nDIGITS\t4\nCONE_VALUE1_FORMAT\t\nCONE_VALUE2_FORMAT\t\n' \
    > "$work/expected.cfg"
cmp -s "$work/A/holechart_options.cfg" "$work/expected.cfg" || fail "options file: $(cat "$work/A/holechart_options.cfg")"

export TVQ_USER_CONFIG_PATH="$work/A;$work/B"
cat > "$work/script.txt" <<'STEPS'
command tvq100_MNU_options
set tvq_cfg_main main_tab threadnames
action tvq_cfg_main main_tab
set tvq_cfg_main tvq_user_config 1
action tvq_cfg_main tvq_user_config select
action tvq_cfg_main cancel_btn
command tvq100_MNU_options
set tvq_cfg_main hc_config_list DIGITS
action tvq_cfg_main hc_config_list select
set tvq_cfg_main wert_combo 6_DIGITS
action tvq_cfg_main wert_combo select
action tvq_cfg_main ok_btn
STEPS
rm "$work/A/holechart_types.cfg"
run
grep -q 'command tvq100_MNU_options status=-3' "$work/dump.txt" || fail "options status after the switch"
[ "$(grep -c 'dialog tvq_cfg_main shown' "$work/dump.txt")" = 3 ] || fail "the dialog was not opened again"
# The cancel gave the variable back its value, so the next options command works on A again.
grep -q "^DIGITS	6$" "$work/A/holechart_options.cfg" || fail "the variable was not restored: $(cat "$work/A/holechart_options.cfg")"
! grep -q "^DIGITS" "$work/B/holechart_options.cfg" || fail "B was written"
[ -f "$work/A/holechart_types.cfg" ] || fail "A was not saved on the switch"
[ -f "$work/B/holechart_options.cfg" ] || fail "B has no options file"
awk '/dialog tvq_cfg_main shown/ { n++ } n == 2' "$work/dump.txt" > "$work/second.txt"
grep -q 'component main_tab selected="threadnames"' "$work/second.txt" || fail "not reopened on the page shown last"
grep -q "component tvq_user_config .*labels=\"$work/B;$work/A\"" "$work/second.txt" || fail "not reopened on B"

export TVQ_USER_CONFIG_PATH="$work/A/holechart_options.cfg/inside"
printf 'command tvq100_MNU_options\nanswer 6\n' > "$work/script.txt"
run
grep -q 'command tvq100_MNU_options status=-25' "$work/dump.txt" || fail "options status without a directory"
grep -q 'key="tvq100_MSG_fertig"' "$work/dump.txt" || fail "no end message without a directory"
! grep -q 'dialog tvq_cfg_main shown' "$work/dump.txt" || fail "the dialog opened without a directory"
echo ok
