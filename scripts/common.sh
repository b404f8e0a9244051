# Shared by the project's scripts. Source it; it is not a program.

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache_dir=$root_dir/.cache

# The LLVM release whose clang, sanitizer runtimes and symbolizer the fuzzer uses.
fuzz_llvm=19

# The error output that the script was started with, which a failure reaches even from a command whose own
# output is hidden, as wait_for hides it.
exec {report_fd}>&2

say() { printf '== %s\n' "$*" >&2; }
fail() {
    printf 'error: %s\n' "$*" >&"$report_fd"
    exit 1
}

# The build folder of a CMake preset.
build_dir_of() {
    if [ "$1" = default ]; then echo "$root_dir/build"; else echo "$root_dir/build-$1"; fi
}

# build PRESET [TARGET...]
build() {
    local preset=$1 folder
    shift
    folder=$(build_dir_of "$preset")
    [ -f "$folder/build.ninja" ] || (cd "$root_dir" && cmake --preset "$preset" >/dev/null)
    cmake --build "$folder" ${1:+--target "$@"}
}

# Services (a display, a sound server) live in one private folder and end with the script.
service_pids=()
private_dir=

make_private_dir() {
    [ -z "$private_dir" ] || return 0
    private_dir=$(mktemp -d "${TMPDIR:-/tmp}/qelo.XXXXXX")
    trap stop_services EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

stop_services() {
    local i
    for ((i = ${#service_pids[@]} - 1; i >= 0; i--)); do
        kill "${service_pids[i]}" 2>/dev/null || true
        wait "${service_pids[i]}" 2>/dev/null || true
    done
    rm -rf "$private_dir"
}

# How many times longer the program under test takes than an optimised build: the tests of a sanitizer's build
# say so, and their deadlines grow by it.
slowdown=${QELO_SLOWDOWN:-1}

# wait_for SECONDS WHAT COMMAND...: runs the command until it succeeds. The machine may be busy, so a wait is
# for a state, never for a time, and its deadline leaves room to spare. It ends early when the program that a
# script has started, the process in `program`, has ended. A wait that fails shows the logs.
wait_for() {
    local seconds=$(($1 * slowdown)) what=$2 status
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if [ -n "${program:-}" ] && ! kill -0 "$program" 2>/dev/null; then
            cat "$private_dir"/*.log >&2 || true
            wait "$program" && status=$? || status=$?
            fail "$what: the program ended with $status."
        fi
        if ((SECONDS >= deadline)); then
            cat "$private_dir"/*.log >&2 || true
            fail "$what: not after $seconds s."
        fi
        sleep 0.1
    done
}

# wait_until WHAT COMMAND...: waits for a service to start.
wait_until() { wait_for 120 "$@"; }

# start_null_sink [RATE]: a real-time sound device that plays to nowhere and whose input hears its output, at
# RATE Hz (48000 unless given).
start_null_sink() {
    local rate=${1:-48000}
    make_private_dir
    local folder=$private_dir/sound
    mkdir -m 700 "$folder"
    env -u DISPLAY HOME="$folder" XDG_RUNTIME_DIR="$folder" XDG_CONFIG_HOME="$folder" \
        pulseaudio -n --exit-idle-time=-1 --disable-shm \
        -L "module-native-protocol-unix socket=$folder/socket auth-anonymous=1" \
        -L "module-null-sink rate=$rate norewinds=1" >"$private_dir/sound.log" 2>&1 &
    service_pids+=($!)
    export PULSE_SERVER=unix:$folder/socket
    wait_until "The sound server" pactl info
}

has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

start_display() {
    make_private_dir
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset \
        3>"$private_dir/display" >"$private_dir/display.log" 2>&1 &
    service_pids+=($!)
    wait_until "The display" test -s "$private_dir/display"
    export DISPLAY=":$(<"$private_dir/display")"
    openbox --sm-disable >"$private_dir/window-manager.log" 2>&1 &
    service_pids+=($!)
    wait_until "The window manager" has_window_manager
}

# find_window TITLE: the first visible window whose title matches, in found_window. A window that closes while
# xdotool walks the tree makes it die with an X error, so a failed search is tried again before it counts.
find_window() {
    local tries
    for tries in 1 2 3; do
        found_window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$found_window" ] \
            && return 0
        sleep 0.1
    done
    return 1
}
no_window() { ! find_window "$1"; }

# What the program puts into the name of a file that it is still writing, or was when it was cut off: after the
# target's stem, before sixteen hex digits, maybe a number and the target's extension. Exported for the
# scripts' Python.
export staging_mark='~unfinished-'
# whole_wavs: passes on the file names that it reads, one to a line, but those of writes still under way (or cut
# off).
whole_wavs() { grep -Fv -- "$staging_mark" || true; }
# unshrink WINDOW WIDTH HEIGHT: gives a window that has just opened the size it asked for if it has less than
# half of it. Under load the window manager has been seen to leave a dialog at 1 x 1 or 128 x 128, where
# nothing in it can be clicked.
unshrink() {
    local X Y WIDTH HEIGHT
    geometry_of "$1" || return 0
    ((WIDTH * 2 < $2 || HEIGHT * 2 < $3)) || return 0
    say "A window came up at $WIDTH x $HEIGHT; it is given $2 x $3." 2>&"$report_fd"
    xdotool windowsize "$1" "$2" "$3" 2>/dev/null || true
}
# is_drawn WINDOW: the window shows more than one colour. One that has only just opened is blank until the program
# has drawn it, and the mouse and the keys are lost on it meanwhile.
is_drawn() { [ "$(import -window "$1" -colorspace gray -format '%[fx:standard_deviation > 0.02]' info:)" = 1 ]; }
# geometry_of WINDOW: sets X, Y, WIDTH and HEIGHT to the window's place and size; a caller declares them local.
# Fails, setting nothing, when the window is gone.
geometry_of() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$') || return 1
    eval "$geometry"
}

use_private_home() {
    make_private_dir
    export HOME=$private_dir/home TMPDIR=$private_dir/tmp
    mkdir "$HOME" "$TMPDIR"
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WAYLAND_DISPLAY
}
