#!/usr/bin/env bash
# Walks the typical road from an environment image to a lighting file in the real program, in a
# virtual X display, and takes a screenshot after every step:
#   import an environment, grid fill, disperse (button held), paint splatter, grid and samples
#   shown, save the lighting file; then the analysis window, the colour picker and the
#   preferences.
# Usage: tools/walkthrough/walkthrough.sh [build folder] [output folder]
# Needs Xvfb, xdotool, xwd and netpbm (scripts/install-deps.sh does not install them: they are
# only for this walk). Writes <output>/NN-step.png and leaves the lighting file beside them.
set -euo pipefail

build_dir=$(realpath "${1:-build/release}")
out_dir=$(realpath -m "${2:-docs/screenshots}")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
environment="$source_dir/tests/data/envs/sunset.jpg"
display_number=${WALK_DISPLAY:-:57}

mkdir -p "$out_dir"
work=$(mktemp -d /tmp/hv-walk.XXXXXX)
mkdir -p "$work/bin" "$work/share" "$work/home"
cp "$build_dir/bin/HV2" "$work/bin/HV2"
ln -s "$build_dir/bin" "$work/share/halvane"
# A first start with every toolbar unfolded and the default image loaded, so the positions below
# hold.
sed -e 's/^\(\[F_E toolbar height\] \[int\] = \)[0-9]*/\152/' \
    -e 's/^\(\[S_C toolbar height\] \[int\] = \)[0-9]*/\152/' \
    -e 's/^\(\[Autoload option   \] \[byt\] = \)[0-9]*/\12/' \
    "$source_dir/tests/data/settings/default.2pm" >"$work/bin/HV_Settings.2pm"

Xvfb "$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display_number
sleep 1

HOME="$work/home" "$work/bin/HV2" >/dev/null 2>&1 &
program_pid=$!

window=
for _ in $(seq 1 60); do
    window=$(xdotool search --name '^Halvane' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "HV2 did not open its window" >&2; exit 1; }
sleep 2
xdotool windowmove --sync "$window" 0 0
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
# The controls' area ends at the status line's bottom edge (502 px below the menu bar for a full
# dome with every toolbar unfolded); what lies above it is the menu bar.
menu_height=$((HEIGHT - 502))

window_shot() {
    # One window by its title, read from the window itself (a capture of the whole screen shows
    # the program's dialogs black on Xvfb).
    sleep "${3:-1}"
    local id
    id=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] || { echo "no window \"$2\"" >&2; exit 1; }
    xwd -id "$id" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out_dir/$1.png"
    echo "screenshot $1"
}
shot() {
    # The whole screen, for the windows that open beside or over the main window.
    sleep "${2:-1}"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left 0 -top 0 -width 1024 -height 600 |
        pnmtopng >"$out_dir/$1.png"
    echo "screenshot $1"
}
shot() {
    sleep "${2:-1}"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left 0 -top 0 -width "$WIDTH" -height "$HEIGHT" |
        pnmtopng >"$out_dir/$1.png"
    echo "screenshot $1"
}
# A point in a control's drawing area: control top in the client area + 2-px border.
at() { echo "$((X + 2 + $2)) $((Y + menu_height + $1 + 2 + $3))"; }
toolbar_file_display=4
toolbar_solution=424
click() {
    # click <control top> <x> <y> [mouse button]
    read -r px py <<<"$(at "$1" "$2" "$3")"
    xdotool mousemove --sync "$px" "$py" click "${4:-1}"
}
hold() {
    # hold <control top> <x> <y> <seconds>
    read -r px py <<<"$(at "$1" "$2" "$3")"
    xdotool mousemove --sync "$px" "$py" mousedown 1
    sleep "$4"
    xdotool mouseup 1
}
answer_file_dialog() {
    # Types a path into the open file dialog and accepts it.
    local dialog=
    for _ in $(seq 1 40); do
        dialog=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$dialog" ] && break
        sleep 0.25
    done
    [ -n "$dialog" ] || { echo "no dialog \"$1\"" >&2; exit 1; }
    xdotool windowfocus --sync "$dialog"
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$2"
    xdotool key Return
}

shot 01-start 1

click $toolbar_file_display 20 30
answer_file_dialog "^Open new environmental image" "$environment"
shot 02-imported 2

click $toolbar_solution 20 30
shot 03-grid-fill 2

hold $toolbar_solution 320 30 3
shot 04-dispersed 2

click $toolbar_solution 70 30
shot 05-paint-splatter 2

click $toolbar_file_display 220 30
shot 06-grid-and-samples 1

rm -f "$out_dir/sunset.5am"
click $toolbar_file_display 70 30
answer_file_dialog "^Save .*lighting data" "$out_dir/sunset.5am"
shot 07-saved 2
[ -f "$out_dir/sunset.5am" ] && echo "lighting file: $out_dir/sunset.5am ($(wc -l <"$out_dir/sunset.5am") lines)"

# Solution > Analyze solution (the last item of the Solution menu).
xdotool mousemove --sync $((X + 170)) $((Y + 8)) click 1
sleep 0.5
xdotool key Up Return
window_shot 08-analysis-window '^Lightdome analysis$' 2

# Filters/Effects button 7 (Colorize) opens the colour picker; Escape cancels it.
toolbar_filters_effects=60
click $toolbar_filters_effects 318 30
window_shot 09-colour-picker '^Colour picker$' 2
xdotool key Escape
sleep 1

# Preferences (Ctrl+O), its second page; Escape closes the dialog.
xdotool windowfocus --sync "$window"
xdotool key ctrl+o
sleep 2
preferences=$(xdotool search --onlyvisible --name '^Preferences$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$preferences" | sed 's/^/PREFERENCES_/')"
xdotool mousemove --sync $((PREFERENCES_X + 120)) $((PREFERENCES_Y + 20)) click 1
window_shot 10-preferences '^Preferences$' 1
xdotool key Escape
sleep 1

# A right click on Solution button 1 asks for the grid fill's numbers first; Escape cancels.
click $toolbar_solution 20 30 3
window_shot 11-settings-dialog '^Grid sampling variables$' 2
xdotool key Escape
