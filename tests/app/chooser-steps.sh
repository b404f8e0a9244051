# The step that types a file's name into one of the program's choosers, for the outside tests that source this
# after scripts/common.sh and define wait_for.

# JUCE's own file browser, which opens with no field focused: its file name box sits 62 px above the
# dialog's bottom edge, right of its label. A name with a folder in it moves the browser there first, and a
# second Return takes it.
choose_file() {
    local title=$1 name=$2
    find_window "$title" || fail "No chooser \"$title\"."
    local chooser=$found_window X Y WIDTH HEIGHT
    # The name goes where the focus is, and a busy window manager may still be giving it to the chooser: on
    # a loaded machine the chooser has saved under its own name, with the typed one lost.
    focus_chooser() {
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$chooser" ] && return 0
        xdotool windowactivate "$chooser" 2>/dev/null || true
        sleep 0.2
        return 1
    }
    wait_for 30 "The focus in the chooser \"$title\"" focus_chooser
    unshrink "$chooser" 600 500
    sleep 0.5
    geometry_of "$chooser" || fail "The chooser \"$title\" closed by itself."
    xdotool mousemove --sync $((X + WIDTH / 2 + 25)) $((Y + HEIGHT - 62)) click 1
    xdotool key ctrl+a
    xdotool type --delay 10 "$name"
    xdotool key Return
    local pressed=$SECONDS deadline=$((SECONDS + 120 * slowdown))
    while ((SECONDS < deadline)); do
        sleep 0.2
        find_window "$title" || return 0
        if ((SECONDS >= pressed + 2)); then
            xdotool windowactivate "$chooser" key Return 2>/dev/null || true
            pressed=$SECONDS
        fi
    done
    fail "The chooser \"$title\" took no file."
}
