#!/usr/bin/env bash
# Drives the real program through X with seeded random keys, text, clicks and wheel turns on
# whichever of its windows is up, and checks after every event that it is still running.
# Settings: ZEMLO_MONKEY_SEED (default 20060712), ZEMLO_MONKEY_X_EVENTS (default 300).
# A longer run: ZEMLO_MONKEY_X_EVENTS=5000 ZEMLO_MONKEY_SEED=$RANDOM ctest -R random_x_input
set -u
here=$(dirname "$0")
. "$here/x-session.sh"
program=$1
seed=${ZEMLO_MONKEY_SEED:-20060712}
events=${ZEMLO_MONKEY_X_EVENTS:-300}
RANDOM=$seed
echo "seed $seed, $events events"

"$program" 2>/dev/null &
pid=$!
main=$(wait_window "$MAIN_TITLE") || exit 1

# No key closes the main window or reaches the window manager's own bindings: Alt+F4 only
# closes the Messages window, and Alt+Space, Alt+Esc and Ctrl+Alt chords are left out.
keys=(Tab shift+Tab Return KP_Enter Escape space Up Down Left Right Prior Next Home End BackSpace
      Delete a c e f h k m o s t u v x z 0 1 7 minus plus comma period F1 F10 Menu shift+F10
      alt+m alt+f alt+s alt+h alt+e alt+t alt+o alt+c alt+u ctrl+a ctrl+c ctrl+v ctrl+x ctrl+z
      ctrl+y ctrl+Tab ctrl+shift+Tab shift+Home shift+End ctrl+Left ctrl+Right)
texts=('æøå' 'שלום' 'مرحبا' 'é ä' 'नमस्ते' '漢字' 'OZ1ABC 144.300' '-12' 'Every')

for i in $(seq "$events"); do
    if visible "$MESSAGES_TITLE"; then
        target=$(wait_window "$MESSAGES_TITLE" 1) || target=$main
    else
        target=$main
    fi
    client_geometry "$target"
    r=$((RANDOM % 100))
    if [ $r -lt 45 ]; then
        k=${keys[RANDOM % ${#keys[@]}]}
        what="key $k"
        xdotool key --clearmodifiers "$k"
    elif [ $r -lt 55 ]; then
        t=${texts[RANDOM % ${#texts[@]}]}
        what="type $t"
        xdotool type --delay 1 -- "$t"
    elif [ $r -lt 85 ]; then
        b=$((RANDOM % 3 + 1))
        px=$((X + RANDOM % W)); py=$((Y + RANDOM % H))
        what="click $b at $px,$py"
        xdotool mousemove "$px" "$py" click "$b"
    elif [ $r -lt 97 ]; then
        b=$((RANDOM % 2 + 4))
        px=$((X + RANDOM % W)); py=$((Y + RANDOM % H))
        what="wheel $b at $px,$py"
        xdotool mousemove "$px" "$py" click "$b"
    elif [ "$target" != "$main" ]; then
        what="close the Messages window"
        close_window "$target"
    else
        what="activate the main window"
        xdotool windowactivate "$main" 2>/dev/null
    fi
    sleep 0.02
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the program ended after event $i ($what), seed $seed" >&2
        wait "$pid"; echo "exit code $?" >&2
        exit 1
    fi
done

# It must still answer: the Messages window closes and the main window ends the run.
if visible "$MESSAGES_TITLE"; then
    xdotool key --clearmodifiers Escape Escape
    close_window "$(wait_window "$MESSAGES_TITLE")"
    wait_gone "$MESSAGES_TITLE" || exit 1
fi
xdotool key --clearmodifiers Escape
close_window "$main"
expect_exit_0 "$pid" || exit 1
echo "$events events, program alive after each, exit code 0"
