# The cases of kills-and-resumes-captures that keep projects and their takes apart: Save As over a project,
# Save As copies, projects whose names are alike, a change of the device's rate, an older project file, Delete
# WAVs before a save, files beside the takes that only look unfinished, and the missing takes of an opened
# project. It sources this after its own steps, whose helpers these use, and runs `side_by_side_cases`.

replace_title='^(Replace project|Nahradit projekt)$'
setup_title='Capture recovery - setup required|Obnova snímání'
missing_title='^(Missing samples|Chybějící samply)$'
recent_list=$settings_folder/recent-projects.json
side_lines=()

# The projects of these cases, away from those of the other cases. Their names are typed with the folder.
side=$HOME/Documents/Side\ by\ side
mkdir -p "$side"

# Where the projects of a case put their takes: the cases' folder, unless a case says otherwise.
takes_root=$side

# The stem of the default plan's first take, which every project here records first and turns away.
first_stem=

# side_picture NAME: the whole screen, when pictures are wanted.
side_picture() { [ -z "$pictures" ] || import -window root "$pictures/$1.png"; }

# project_file_of PROJECT INDEX KEY: a region's "wav" or "originalWav" in a project file, as a full path.
project_file_of() {
    python3 - "$@" <<'END'
import json, os, sys
project, index, key = sys.argv[1], int(sys.argv[2]), sys.argv[3]
region = json.load(open(project))["regions"][index]
print(os.path.realpath(os.path.join(os.path.dirname(project), region.get(key, ""))))
END
}

# named_by PROJECT: every file that a project file's regions and former takes name, one a line.
named_by() {
    python3 - "$1" <<'END'
import json, os, sys
project = sys.argv[1]
content = json.load(open(project))
folder = os.path.dirname(project)
files = [r.get(k) for r in content.get("regions", []) for k in ("wav", "originalWav", "retakeOf")]
for file in files + content.get("formerTakes", []):
    if file:
        print(os.path.realpath(os.path.join(folder, file)))
END
}

# recently_opened FILE: the recent list has the project at its top, as an opening puts it there.
recently_opened() {
    python3 - "$recent_list" "$1" <<'END'
import json, os, sys
projects = json.load(open(sys.argv[1]))["projects"]
sys.exit(0 if projects and os.path.realpath(projects[0]["path"]) == os.path.realpath(sys.argv[2]) else 1)
END
}

# open_project FILE: File > Open and the file's name, until the project is open.
open_project() {
    rm -f "$recent_list"
    wait_for 60 "The chooser of Open" press_open
    choose_file "$open_title" "$1"
    wait_for 60 "The opening of $(basename "$1")" recently_opened "$1"
    sleep 1
}

# taken_back_at_opening FILE: opens the project and says how many takes the opening took back.
taken_back_at_opening() {
    local before
    before=$(taken_back_since_start "$takes_root")
    open_project "$1"
    echo $(($(taken_back_since_start "$takes_root") - before))
}

# workstation_keys KEYS: the keys to the workstation. A window that has just closed (a box, the instrument's
# editor) leaves no control with the keyboard's focus, so the footer, where a click does nothing, is clicked
# first, as a user clicks into the window.
workstation_keys() {
    local X Y WIDTH HEIGHT design_width design_height
    geometry_of "$main_window" || return 1
    read -r design_width design_height <<<"${design_point[design]}"
    xdotool mousemove --sync $((X + 700 * WIDTH / design_width)) $((Y + (design_height - 8) * HEIGHT / design_height)) \
        click 1
    xdotool windowactivate "$main_window" key "$@" 2>/dev/null || true
}

# Ctrl+Shift+S, until its chooser shows.
press_save_as() {
    find_window "$save_title" && return 0
    workstation_keys ctrl+shift+s
    sleep 2
    return 1
}

# Record, until a new capture folder shows that it began.
press_record_once() {
    [ "$(newest_capture)" != "$before_capture" ] && return 0
    ((SECONDS >= record_pressed + 2)) || return 1
    click record
    record_pressed=$SECONDS
    return 1
}

# record_plan WHAT: a new capture of the default plan with the organ, to its end; its folder is in capture.
record_plan() {
    pick_organ
    before_capture=$(newest_capture)
    record_pressed=-10
    wait_for 60 "A new capture folder" press_record_once
    capture=$(newest_capture)
    wait_for 300 "$1" capture_done
}

new_workstation() {
    start_program
    wait_for 30 "The workstation" leave_start_screen
}

# discard_offer: a new start, whose offer of the work that the kill cut off is set aside.
discard_offer() {
    start_program
    [ -n "$(recovery_copy)" ] || fail "No recovery copy after the kill."
    click_in_start startDiscard
    sleep 1
    wait_for 30 "The workstation after the discard" leave_start_screen
}

# record_and_save NAME: a capture of the default plan, offline, saved with Ctrl+S as NAME.qsproj.
record_and_save() {
    local file=$side/$1.qsproj
    new_workstation
    say "$1.qsproj records the plan"
    record_plan "The capture of $1"
    wait_for 60 "The chooser of Ctrl+S" press_save
    choose_file "$save_title" "$file"
    wait_for 60 "The saved $1.qsproj" test -s "$file"
    stop_program
    rm -rf "$recovery_folder"/*
}

# queue_retake_and_save FILE: Capture > Retake selected sample on the first region while no instrument is
# loaded, so that the take stays queued (the box that says what is missing is closed), and Ctrl+S. The file
# then lacks the take.
queue_retake_and_save() {
    local mark=$private_dir/queue-mark
    touch "$mark"
    sleep 1
    press_capture_item "$retake_offset_y"
    wait_for 30 "The box of the missing instrument" find_window "$setup_title"
    wait_for 30 "Closing that box" dismiss_box "$setup_title"
    workstation_keys ctrl+s
    wait_for 60 "$(basename "$1") saved without its take" saved_since "$1" "$mark"
}

# kill_on_landing_under ROOT STEM: kills the program the moment a take of STEM gets its final name in a "samples"
# folder anywhere under ROOT, one that appears meanwhile too. It runs in the background.
kill_on_landing_under() {
    python3 - "$1" "$2" "$program" <<'END'
import ctypes, os, re, signal, struct, sys
root, stem, pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init()
final = re.compile(re.escape(stem) + r"(_\d+)?\.wav$")
folders = {}
def landed(folder, name):
    return os.path.basename(folder).lower() == "samples" and final.match(name)
def follow(folder, scan):
    folders[libc.inotify_add_watch(watch, folder.encode(), 0x80 | 0x100)] = folder
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            follow(path, scan)
        elif scan and landed(folder, name):
            os.kill(pid, signal.SIGKILL)
            sys.exit(0)
follow(root, False)
while True:
    events = os.read(watch, 65536)
    at = 0
    while at < len(events):
        wd, mask, _, length = struct.unpack_from("iIII", events, at)
        name = events[at + 16:at + 16 + length].rstrip(b"\0").decode()
        at += 16 + length
        folder = folders.get(wd)
        if folder is None:
            continue
        path = os.path.join(folder, name)
        if mask & 0x40000000:  # a folder: what lands in it from now on, and what has already
            follow(path, True)
        elif landed(folder, name):
            os.kill(pid, signal.SIGKILL)
            sys.exit(0)
END
}

# resume_killed_as_it_lands STEM MARK [loaded]: the instrument, unless it is loaded, then Capture > Resume, and
# the kill as the take of STEM lands under the projects. Sets landed to the new take.
resume_killed_as_it_lands() {
    [ "${3:-}" = loaded ] || pick_organ
    kill_on_landing_under "$takes_root" "$1" &
    local watcher=$!
    sleep 0.5
    touch "$2"
    press_capture_item "$resume_offset_y"
    wait_for 120 "The landing of the take of $1" landed_take "$takes_root" "$1" "$2"
    wait "$watcher" || fail "The watch on the landing failed."
    wait "$program" 2>/dev/null || true
    program=
    landed=$(landed_take "$takes_root" "$1" "$2")
}

# resume_records_nothing: Capture > Resume, and how many takes it recorded, which must be none.
resume_records_nothing() {
    local mark=$private_dir/nothing-mark
    pick_organ
    touch "$mark"
    press_capture_item "$resume_offset_y"
    sleep 4
    takes_since "$mark"
}

# lacks_first_take FILE: the project file has one region fewer than the plan has takes: its first take, which it
# turned away, is queued for the next resume.
lacks_first_take() { [ "$(regions_in "$1")" = 67 ]; }

# turn_first_take_away FILE: queues the first take of a whole project for a new recording, and saves.
turn_first_take_away() {
    lacks_first_take "$1" && return 0
    [ -n "$first_stem" ] || first_stem=$(basename "$(project_file_of "$1" 0 wav)" .wav)
    new_workstation
    open_project "$1"
    queue_retake_and_save "$1"
    stop_program
    rm -rf "$recovery_folder"/*
    lacks_first_take "$1" || fail "$(basename "$1") was saved with its first take."
}

# killed_and_discarded FIRST SECOND: both lack their first take; FIRST resumes, and is killed as the take lands,
# the offer is set aside, and SECOND is opened before FIRST. Neither may take the other's take, FIRST must take
# back its own, and its resume must record nothing again.
killed_and_discarded() {
    local first=$side/$1.qsproj second=$side/$2.qsproj mark=$private_dir/landing-mark
    local other_back own_back again named_by_other named_by_own
    turn_first_take_away "$first"
    turn_first_take_away "$second"

    new_workstation
    open_project "$first"
    resume_killed_as_it_lands "$first_stem" "$mark"
    discard_offer
    other_back=$(taken_back_at_opening "$second")
    own_back=$(taken_back_at_opening "$first")
    side_picture "taken-back-$1"
    again=$(resume_records_nothing)
    workstation_keys ctrl+s
    wait_for 60 "$1.qsproj saved with its take" saved_since "$first" "$mark"
    stop_program
    rm -rf "$recovery_folder"/*
    named_by_other=$(named_by "$second" | grep -cxF "$(realpath "$landed")" || true)
    named_by_own=$(named_by "$first" | grep -cxF "$(realpath "$landed")" || true)
    landed_of[$1]=$(realpath "$landed")
    side_lines+=("$1 and $2, a resume of $1 killed as its take landed in \"$(basename "$(dirname "$(dirname "$landed")")")\", the offer set aside: $2 took back $other_back, $1 took back $own_back, $again recorded again, the take named by $1 $named_by_own times and by $2 $named_by_other times")
    say "${side_lines[-1]}"
    [[ ${side_lines[-1]} == *": $2 took back 0, $1 took back 1, 0 recorded again, the take named by $1 1 times and by $2 0 times" ]] ||
        fail "The projects took each other's takes: ${side_lines[-1]}"
}
declare -A landed_of

# Save As over Piano.qsproj, with the name typed three ways, in LANGUAGE (0 English, 1 Czech): each asks, and
# no leaves the file as it was.
save_as_asks_case() {
    local language=$1 file=$side/Piano.qsproj sum typed asked=0
    sum=$(sha256sum "$file" | cut -d' ' -f1)
    write_settings 1 "$language"
    new_workstation
    record_plan "The capture to save over Piano.qsproj"

    for typed in Piano 'Piano.' 'Piano.qsproj'; do
        wait_for 60 "The chooser of Save As" press_save_as
        choose_file "$save_title" "$side/$typed"
        wait_for 30 "The question before \"$typed\" replaces Piano.qsproj" find_window "$replace_title"
        ((++asked))
        side_picture "replace-$typed-$([ "$language" = 0 ] && echo en || echo cs)"
        xdotool windowactivate "$found_window" key Escape 2>/dev/null || true
        wait_for 30 "The answer no" no_window "$replace_title"
        [ "$(sha256sum "$file" | cut -d' ' -f1)" = "$sum" ] || fail "No to \"$typed\" changed Piano.qsproj."
    done

    stop_program
    rm -rf "$recovery_folder"/*
    side_lines+=("Save As over Piano.qsproj in $([ "$language" = 0 ] && echo English || echo Czech), typed Piano, Piano. and Piano.qsproj: asked $asked times, Piano.qsproj unchanged")
    say "${side_lines[-1]}"
}

# save_as_copy NAME: Piano.qsproj saved as NAME.qsproj with Ctrl+Shift+S.
save_as_copy() {
    new_workstation
    open_project "$side/Piano.qsproj"
    wait_for 60 "The chooser of Save As" press_save_as
    choose_file "$save_title" "$side/$1"
    wait_for 60 "The saved copy $1.qsproj" test -s "$side/$1.qsproj"
    stop_program
    rm -rf "$recovery_folder"/*
}

# The device runs at 44.1 kHz for a project's capture, and at 48 kHz for the resume that is killed as its take
# lands: a project of 48 kHz samples, resumed first, has left it there, as a user's other project would. The take
# is judged by the rate that its capture ran at.
device_rate_case() {
    local file=$side/Rate.qsproj other=$side/Fortyeight.qsproj stem mark=$private_dir/rate-mark back again
    local rate_then rate_now
    record_and_save Rate
    rate_then=$(soxi -r "$(project_file_of "$file" 1 wav)")
    stem=$(basename "$(project_file_of "$file" 0 wav)" .wav)
    turn_first_take_away "$file"
    python3 - "$file" "$other" <<'END'
import json, sys
content = json.load(open(sys.argv[1]))
content["capturePlan"].update(zevuraVate=48000, firstMidiNote=60, lastMidiNote=60, velocityLayers=1, keyList=[])
content.update(regions=[], formerTakes=[], captureActive=True)
json.dump(content, open(sys.argv[2], "w"), indent=2)
END

    new_workstation
    pick_organ
    open_project "$other"
    touch "$mark"
    press_capture_item "$resume_offset_y"
    wait_for 120 "The 48 kHz take" takes_since "$mark" 1
    sleep 3
    workstation_keys ctrl+s
    wait_for 60 "Fortyeight.qsproj saved" saved_since "$other" "$mark"
    open_project "$file"
    resume_killed_as_it_lands "$stem" "$mark" loaded
    rate_now=$(soxi -r "$landed")
    discard_offer
    back=$(taken_back_at_opening "$file")
    again=$(resume_records_nothing)
    stop_program
    rm -rf "$recovery_folder"/*
    side_lines+=("takes at $rate_then Hz, a resume at $rate_now Hz killed as its take landed, the offer set aside: $back taken back, $again recorded again")
    say "${side_lines[-1]}"
    [[ ${side_lines[-1]} == "takes at 44100 Hz, a resume at 48000 Hz killed as its take landed, the offer set aside: 1 taken back, 0 recorded again" ]] ||
        fail "The take of the other rate went wrong: ${side_lines[-1]}"
}

# An older project file, which does not list the takes that it turned away, with its turned-away take touched.
older_file_case() {
    local file=$side/Older.qsproj stem turned_away mark=$private_dir/older-mark back again
    record_and_save Older
    turned_away=$(project_file_of "$file" 0 wav)
    stem=$(basename "$turned_away" .wav)
    new_workstation
    open_project "$file"
    queue_retake_and_save "$file"
    stop_program
    rm -rf "$recovery_folder"/*
    python3 - "$file" <<'END'
import json, sys
content = json.load(open(sys.argv[1]))
content.pop("formerTakes", None)
json.dump(content, open(sys.argv[1], "w"), indent=2)
END
    sleep 1
    touch "$turned_away"

    new_workstation
    open_project "$file"
    resume_killed_as_it_lands "$stem" "$mark"
    discard_offer
    back=$(taken_back_at_opening "$file")
    again=$(resume_records_nothing)
    workstation_keys ctrl+s
    wait_for 60 "Older.qsproj saved with its take" saved_since "$file" "$mark"
    stop_program
    rm -rf "$recovery_folder"/*
    side_lines+=("an older file with its turned-away take touched, a resume killed as its take landed, the offer set aside: $back taken back, $again recorded again, the turned-away take named $(named_by "$file" | grep -cxF "$turned_away" || true) times, the new one $(named_by "$file" | grep -cxF "$(realpath "$landed")" || true) times")
    say "${side_lines[-1]}"
    [[ ${side_lines[-1]} == *": 1 taken back, 0 recorded again, the turned-away take named 0 times, the new one 1 times" ]] ||
        fail "The older file took back what it turned away: ${side_lines[-1]}"
}

# Delete WAVs, a save, and a resume killed as the new take lands, in a project saved in its capture's folder
# under that folder's name, whose takes are then in its own folder; beside the deleted take's name, a whole AIFF
# and a note named as an older version named its unfinished takes, which a restore must leave.
delete_then_save_case() {
    local file gone stem mark=$private_dir/deleted-mark restored back again aiff note kept
    new_workstation
    record_plan "The capture of the project to delete from"
    capture=${capture%/}
    file=$capture/$(basename "$capture").qsproj
    wait_for 60 "The chooser of Ctrl+S" press_save
    choose_file "$save_title" "$file"
    wait_for 60 "The saved $(basename "$file")" test -s "$file"
    takes_root=$capture

    gone=$(project_file_of "$file" 0 wav)
    stem=$(basename "$gone" .wav)
    wait_for 60 "The confirmation of Delete WAVs" press_delete_wavs
    wait_for 30 "The answer to Delete WAVs" confirm_delete
    wait_for 30 "The deleted take in the trash" test ! -e "$gone"
    touch "$mark"
    sleep 1
    workstation_keys ctrl+s
    wait_for 60 "The project saved without its take" saved_since "$file" "$mark"
    # Beside the take, where the new one goes, which the restore clears of unfinished takes.
    aiff=$(dirname "$gone")/${stem}_temp20241230.wav
    note=$(dirname "$gone")/${stem}_2_temp20241230.wav
    sox -n -r 48000 -b 16 -t aiff "$aiff" synth 0.2 sine 440
    echo "Take this one again, softer." >"$note"

    resume_killed_as_it_lands "$stem" "$mark" loaded
    start_program
    click_in_start startRestore
    wait_for 30 "The restore after the kill" no_window "$start_title"
    restored=$(taken_back_since_start "$takes_root")
    kept=$( (test -f "$aiff" && echo AIFF) ; (test -f "$note" && echo note) )
    stop_program
    rm -rf "$recovery_folder"/*
    side_lines+=("a restore beside a whole AIFF and a note named like older unfinished takes: kept $(echo $kept)")
    say "${side_lines[-1]}"
    [ "$(echo $kept)" = "AIFF note" ] || fail "A file of the user's went: ${side_lines[-1]}"

    # The restore was not saved: the project opened again knows the take only from the disk.
    new_workstation
    back=$(taken_back_at_opening "$file")
    again=$(resume_records_nothing)
    stop_program
    rm -rf "$recovery_folder"/*
    takes_root=$side
    side_lines+=("Delete WAVs of $(basename "$gone"), a save and a resume killed as its take $(basename "$landed") landed beside it: $restored taken back by the restore, $back by the opening after it, $again recorded again, $(trash_files_of "$gone") file(s) of that path in the trash")
    say "${side_lines[-1]}"
    [ "$(realpath "$landed")" != "$gone" ] || fail "The new take took the deleted take's name."
    [[ ${side_lines[-1]} == *": 1 taken back by the restore, 1 by the opening after it, 0 recorded again, 1 file(s) of that path in the trash" ]] ||
        fail "Delete WAVs then a save went wrong: ${side_lines[-1]}"
}

# trash_files_of PATH: the files in the trash whose original path was PATH.
trash_files_of() {
    grep -lxF "Path=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$1")" \
        "$HOME"/.local/share/Trash/info/*.trashinfo 2>/dev/null | wc -l
}

# Takes whose files went missing: the opening offers to record them again, and Retake problem samples queues
# them and says when they are recorded, in both languages; then the offer records them.
missing_takes_case() {
    local file=$side/Missing.qsproj language index=3 gone
    record_and_save Missing

    for language in 1 0; do
        gone=$(project_file_of "$file" "$index" wav)
        rm "$gone"
        write_settings 1 "$language"
        new_workstation
        wait_for 60 "The chooser of Open" press_open
        choose_file "$open_title" "$file"
        wait_for 60 "The offer of the missing sample" find_window "$missing_title"
        side_picture "missing-offer-$([ "$language" = 0 ] && echo en || echo cs)"
        xdotool windowactivate "$found_window" key Escape 2>/dev/null || true
        wait_for 30 "The offer answered later" no_window "$missing_title"
        press_capture_item_in "$language" 167
        sleep 3
        side_picture "missing-queued-$([ "$language" = 0 ] && echo en || echo cs)"
        stop_program
        rm -rf "$recovery_folder"/*
        index=$((index + 1))
    done

    # The queued takes were not saved: the offer comes again, and records them.
    local mark=$private_dir/missing-mark recorded
    new_workstation
    pick_organ
    wait_for 60 "The chooser of Open" press_open
    choose_file "$open_title" "$file"
    wait_for 60 "The offer of the missing samples" find_window "$missing_title"
    touch "$mark"
    # RECORD AGAIN is the second of its three buttons: Tab from the first, which has the focus.
    xdotool windowactivate "$found_window" key Tab Return 2>/dev/null || true
    wait_for 120 "The two takes recorded again" takes_since "$mark" 2
    sleep 2
    recorded=$(takes_since "$mark")
    side_picture "missing-recorded"
    stop_program
    rm -rf "$recovery_folder"/*
    side_lines+=("two takes whose files were missing: offered and queued in Czech and English, $recorded recorded again from the offer")
    say "${side_lines[-1]}"
    [ "$recorded" = 2 ] || fail "${side_lines[-1]}"
}

# takes_since MARK [AT_LEAST]: how many whole takes landed under the projects since the file MARK; with AT_LEAST,
# whether so many did.
takes_since() {
    local count
    count=$(find "$takes_root" -path '*amples/*' -iname '*.wav' -newer "$1" | whole_wavs | wc -l)
    [ -z "${2:-}" ] && echo "$count" || ((count >= $2))
}

# press_capture_item_in LANGUAGE OFFSET: the Capture menu's item at OFFSET under its title, in either language.
press_capture_item_in() {
    local X Y WIDTH HEIGHT x y
    geometry_of "$main_window"
    read -r x y <<<"${design_point[$([ "$1" = 0 ] && echo captureMenu || echo captureMenuCs)]}"
    xdotool mousemove --sync $((X + x)) $((Y + y)) click 1
    sleep 0.8
    xdotool mousemove --sync $((X + x + 80)) $((Y + y + $2)) click 1
}

# choose_folder_in TITLE FOLDER: in the chooser of TITLE, the folder itself: its path moves the chooser into it,
# and then Open takes the folder, as nothing in it is selected.
choose_folder_in() {
    local X Y WIDTH HEIGHT
    find_window "$1" || fail "No chooser \"$1\"."
    local chooser=$found_window
    unshrink "$chooser" 600 500
    xdotool windowactivate "$chooser" 2>/dev/null || true
    sleep 0.5
    geometry_of "$chooser"
    xdotool mousemove --sync $((X + WIDTH / 2 + 25)) $((Y + HEIGHT - 62)) click 1
    xdotool key ctrl+a
    xdotool type --delay 10 "$2/"
    xdotool key Return
    sleep 1
    # Open, at the chooser's bottom right.
    geometry_of "$chooser"
    xdotool mousemove --sync $((X + WIDTH - 51)) $((Y + HEIGHT - 24)) click 1
}

# Opening the folder of several projects asks which, in both languages.
folder_of_projects_case() {
    local language folder=$side/Two
    mkdir -p "$folder"
    for name in a b; do
        printf '{ "format": "QELO_ZEVURAV_PROJECT", "version": 9, "regions": [] }\n' >"$folder/$name.qsproj"
    done

    for language in 0 1; do
        write_settings 1 "$language"
        new_workstation
        wait_for 60 "The chooser of Open" press_open
        choose_folder_in "$open_title" "$folder"
        wait_for 30 "The question which project" find_window 'projects: choose|projekt.*: vyberte'
        side_picture "folder-of-projects-$([ "$language" = 0 ] && echo en || echo cs)"
        xdotool windowactivate "$found_window" key Escape 2>/dev/null || true
        stop_program
        rm -rf "$recovery_folder"/*
    done
    side_lines+=("a folder of several projects asked which, in English and Czech")
    say "${side_lines[-1]}"
}

# side_by_side_cases [STEP...]: the steps, all unless named: asks, copies, twins, rate, older, deleted, missing
# and folder. Each makes its own projects, but copies and twins follow asks, which makes Piano.qsproj.
side_by_side_cases() {
    local steps=${*:-asks copies twins rate older deleted missing folder}
    write_settings 1 0

    if [[ " $steps " == *" asks "* ]]; then
        record_and_save Piano
        save_as_asks_case 0
        save_as_asks_case 1
        write_settings 1 0
    fi

    if [[ " $steps " == *" copies "* ]]; then
        # Save As copies of a project that turned its first take away, as it was turned away.
        turn_first_take_away "$side/Piano.qsproj"
        save_as_copy 'Piano#'
        save_as_copy 'Piano 2'
        killed_and_discarded 'Piano#' Piano
        killed_and_discarded 'Piano 2' Piano
        local named_by_both
        named_by_both=$( (named_by "$side/Piano#.qsproj"; named_by "$side/Piano 2.qsproj") | sort | uniq -d |
            grep -cxF -e "${landed_of[Piano#]}" -e "${landed_of[Piano 2]}" || true)
        side_lines+=("Piano#.qsproj and Piano 2.qsproj reopened: $named_by_both of their new takes named by both")
        say "${side_lines[-1]}"
        [ "$named_by_both" = 0 ] || fail "${side_lines[-1]}"
    fi

    if [[ " $steps " == *" twins "* ]]; then
        # Projects made apart, whose names are alike but for their letter case.
        local name
        for name in piano CON con; do
            record_and_save "$name"
        done

        killed_and_discarded Piano piano
        killed_and_discarded CON con
    fi

    [[ " $steps " != *" rate "* ]] || device_rate_case
    [[ " $steps " != *" older "* ]] || older_file_case
    [[ " $steps " != *" deleted "* ]] || delete_then_save_case
    [[ " $steps " != *" missing "* ]] || missing_takes_case
    [[ " $steps " != *" folder "* ]] || folder_of_projects_case
}
