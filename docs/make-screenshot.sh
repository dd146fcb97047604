#!/bin/sh
# Makes docs/screenshot.png: Quorvel's real main window and its tray menu with the
# "Sessions" submenu open, docs/filter.png: the window with a filter typed into its
# list, docs/large-font.png and docs/dark.png: the window, its tray menu and the login
# dialog as a GNOME desktop set to a 14 point font, or to Adwaita's dark theme, shows them
# (through Qt's GTK platform theme), and docs/groups.png: sessions named with "/" nested in
# groups, the tray menu open on a group in a group, on a virtual X server (Xvfb) with
# trayer as the tray. Quorvel runs from a copy in a temporary directory with a private HOME and PUTTYDIR holding a
# few sample sessions, so nothing of the user's own is shown or touched.
# Usage: docs/make-screenshot.sh [build directory, default build]
# Needs imagemagick, and qt6-gtk-platformtheme for the last two pictures.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
out=$here/screenshot.png
filter_out=$here/filter.png
groups_out=$here/groups.png
for tool in Xvfb trayer xdotool import convert display; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (import, convert and display: apt-get install imagemagick)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    # Quorvel saves its settings as it ends.
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/putty/sessions" "$work/app"
chmod 700 "$work/runtime"
export HOME="$work/home" PUTTYDIR="$work/putty" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" QUORVEL_RECORD="$work/record"
unset PUTTYSESSIONS WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# File names as PuTTY for Unix escapes them.
for name in backup%20server build-farm db+cache mail.example.org Bob%27s%20box \
    router%20%28lab%29 staging-web web-01 web-02; do
    printf 'HostName=%s\n' "$name" >"$PUTTYDIR/sessions/$name"
done
# One the filter finds by its host alone.
printf 'HostName=webmail.example.org\n' >"$PUTTYDIR/sessions/mail.example.org"
cp "$build/bin/quorvel" "$work/app/quorvel"
# Beside the tray, so that one picture holds both.
cat >"$work/app/Quorvel.ini" <<INI
[PROGRAM]
PUTTY=$here/../tests/support/putty-recorder
[LOCATION]
Width=170
Height=250
Left=700
Top=34
INI

# Opens the tray menu with a right-click on the tray icon, the program's small window in
# the tray strip along the top (at x `$tray_from` or right of it), and goes down to
# "&Sessions" (the third item) and into it, as a user would with the keyboard, and then
# presses the keys given.
tray_from=1100
open_tray_menu() {
    icon=""
    for window in $(xdotool search --pid "$quorvel"); do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        if [ "$WIDTH" -le 32 ] && [ "$Y" -lt 24 ] && [ "$X" -ge "$tray_from" ]; then
            icon="$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
        fi
    done
    [ -n "$icon" ] || { echo "the tray icon did not appear" >&2; exit 1; }
    # shellcheck disable=SC2086
    xdotool mousemove $icon click 3
    sleep 0.5
    xdotool key Down Down Down Right "$@"
    sleep 0.5
}

exec 3<>"$work/displayfd"
Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp 4>"$work/displayfd" 2>/dev/null &
pids="$!"
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/displayfd")"
# A plain desktop colour rather than the server's black. display sets it and then
# exits with status 1 all the same; a missing colour only makes the picture darker.
convert -size 1280x800 xc:'#6f8496' "$work/desktop.png"
display -window root "$work/desktop.png" || true
# A tray along the top at `$1` (left or right).
start_tray() {
    trayer --edge top --align "$1" --widthtype pixel --width 100 --height 24 \
        --transparent true --tint 0xdddddd --alpha 0 >/dev/null 2>&1 &
    tray=$!
    pids="$pids $tray"
    sleep 1
}
# Quorvel, in place of the copy started before if there is one, once its window is shown.
start_quorvel() {
    if [ -n "${quorvel:-}" ]; then
        kill "$quorvel" 2>/dev/null || true
        wait "$quorvel" 2>/dev/null || true
    fi
    "$work/app/quorvel" >/dev/null 2>&1 &
    quorvel=$!
    pids="$quorvel $pids"
    xdotool search --sync --onlyvisible --name '^Quorvel V' >/dev/null
}
start_tray right
start_quorvel

open_tray_menu
import -window root "$work/root.png"
convert "$work/root.png" -crop 600x300+680+0 +repage "$out"
echo "wrote $out"

# Out of the menus, into the list, and a filter typed there: "web" finds names and hosts.
xdotool key Escape Escape
sleep 0.3
xdotool mousemove 740 120 click 1
sleep 0.3
xdotool type --delay 80 "web"
sleep 0.5
import -window root "$work/filter-root.png"
convert "$work/filter-root.png" -crop 220x300+680+0 +repage "$filter_out"
echo "wrote $filter_out"

# The window with its tray menu open, and then the login dialog that a later copy's
# --open asks for.
take() {
    open_tray_menu
    import -window root "$work/menu-root.png"
    xdotool key Escape Escape
    # "_" hides the window, which would stand behind the dialog.
    xdotool mousemove 709 47 click 1
    sleep 0.3
    "$work/app/quorvel" --open staging-web >/dev/null 2>&1 || true
    xdotool search --sync --onlyvisible --name '^Quorvel - Auto Login$' >/dev/null
    sleep 0.5
    import -window root "$work/dialog-root.png"
    # The window and its menu above, the dialog, centred on the screen, below.
    convert "$work/menu-root.png" -crop 600x360+680+0 +repage "$work/menu.png"
    convert "$work/dialog-root.png" -crop 480x280+400+260 +repage "$work/dialog.png"
    convert "$work/menu.png" "$work/dialog.png" -background '#6f8496' -append "$1"
    echo "wrote $1"
}
# The same window as a desktop with other settings shows it: Qt takes the font and the
# colours from GTK's settings, as under GNOME.
if [ -f /usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so ]; then
    export QT_QPA_PLATFORMTHEME=gtk3
    mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
    printf '[Settings]\ngtk-font-name=Sans 14\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
    start_quorvel
    sleep 0.5
    take "$here/large-font.png"
    printf '[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=1\n' \
        >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
    GTK_THEME=Adwaita:dark
    export GTK_THEME
    start_quorvel
    sleep 0.5
    take "$here/dark.png"
else
    echo "qt6-gtk-platformtheme is missing: docs/large-font.png and docs/dark.png not made" >&2
fi

# Groups: the same window over sessions named "<group>/<name>", GroupSeparator=/, in the
# default style, with the tray on the left, where each menu opens to the right of the one
# before.
# The copy before ends first: its close writes the settings file, rewritten below.
kill "$quorvel" "$tray"
wait "$quorvel" "$tray" 2>/dev/null || true
unset QT_QPA_PLATFORMTHEME GTK_THEME
rm -f "$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
display -window root "$work/desktop.png" || true
start_tray left
rm -f "$PUTTYDIR"/sessions/*
for name in prod%2Fweb-01 prod%2Fweb-02 prod%2Fdb%2Fprimary prod%2Fdb%2Freplica \
    staging%2Fweb staging%2Fdb lab%2Frouter%20%28lab%29 backup%20server mail.example.org; do
    printf 'HostName=%s\n' "$name" >"$PUTTYDIR/sessions/$name"
done
printf '[PROGRAM]\nPUTTY=%s\n[LOCATION]\nWidth=170\nHeight=250\nLeft=630\nTop=34\n[S-OPTION]\nGroupSeparator=/\n' \
    "$here/../tests/support/putty-recorder" >"$work/app/Quorvel.ini"
start_quorvel
# Into "&Sessions", its second group ("prod") and that group's first, "db".
tray_from=0
open_tray_menu Down Right Right
import -window root "$work/groups-root.png"
convert "$work/groups-root.png" -crop 810x300+0+0 +repage "$groups_out"
echo "wrote $groups_out"
