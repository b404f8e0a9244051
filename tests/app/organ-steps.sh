# The steps that load the test organ from the plug-in picker and close its editor, for the outside tests that
# source this after scripts/common.sh. They read the script's `design_point` and are meant for its wait_for.

picker_title='VST3'
organ_title='^QELO Glass Organ$'

# The catalog may still be probing the new bundle, so Load is clicked until the organ's editor shows.
load_organ() {
    find_window "$organ_title" && return 0
    if find_window "$picker_title"; then
        local X Y WIDTH HEIGHT dx dy
        # A click on the main window may have raised it over the picker.
        xdotool windowactivate "$found_window" 2>/dev/null || true
        unshrink "$found_window" 860 482
        sleep 0.3
        geometry_of "$found_window" || return 1
        read -r dx dy <<<"${design_point[pickerLoad]}"
        xdotool mousemove --sync $((X + WIDTH - dx)) $((Y + HEIGHT - dy)) click 1
    fi
    sleep 1
    return 1
}

# The editor opens over the workstation; the user closes it.
close_editor() {
    no_window "$organ_title" && return 0
    xdotool windowactivate "$found_window" key alt+F4 2>/dev/null || true
    sleep 0.5
    return 1
}
