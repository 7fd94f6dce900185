#!/usr/bin/env bash
# The real program under Xvfb: Open, Ctrl+R, a file name typed into the save
# dialog, three seconds, Ctrl+R again: the WAV file holds about three seconds
# of the Open scene's 440 Hz tone, and the status bar said it was recording.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
begin_under_xvfb xdotool import convert python3 -- "$@"

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
start_program
click_open_scene
sleep 4  # the Open scene's waves reach the listener

# Ctrl+R, as typed at the keyboard (no window manager here gives the focus).
record_key() {
    xdotool windowfocus --sync "$wid"
    xdotool key ctrl+r
}
record_key
dialog=$(window_named "Record to a WAV file")
xdotool windowfocus --sync "$dialog"
sleep 0.3
# The name field has the proposed name selected: a whole path replaces it.
xdotool key ctrl+a
xdotool type --delay 10 "$work/take.wav"
xdotool key Return
# The recording goes to a file of its own beside take.wav until it stops.
recording_file() { compgen -G "$work/.take.wav.*.tmp" | head -n 1; }
for i in $(seq 100); do [[ -s "$(recording_file)" ]] && break; sleep 0.05; done
started=$(date +%s%N)
sleep 2.5
import -window root "$work/recording.png"
sleep 0.5
[[ ! -e "$work/take.wav" ]] || { echo "take.wav was there before the recording ended"; exit 1; }
record_key
stopped=$(date +%s%N)
sleep 0.5

fail=0
[[ -s "$work/take.wav" ]] || { echo "no file was written"; exit 1; }
[[ -z "$(recording_file)" ]] || { echo "the recording's own file was left beside it"; exit 1; }
python3 - "$work/take.wav" "$(( (stopped - started) / 1000000 ))" <<'PY' || fail=1
import struct, sys
data = open(sys.argv[1], "rb").read()
riff, size, wave, fmt = struct.unpack("<4sI4s4s", data[:16])
channels, rate, bits = struct.unpack("<H", data[22:24])[0], struct.unpack("<I", data[24:28])[0], struct.unpack("<H", data[34:36])[0]
data_bytes = struct.unpack("<I", data[40:44])[0]
seconds = data_bytes / (rate * channels * bits // 8)
print(f"{riff.decode()} {wave.decode()} {channels} ch {rate} Hz {bits} bit, {seconds:.2f} s "
      f"(recorded for {int(sys.argv[2]) / 1000:.2f} s)")
ok = riff == b"RIFF" and wave == b"WAVE" and size == len(data) - 8 and data_bytes == len(data) - 44
ok = ok and (channels, rate, bits) == (2, 48000, 16) and abs(seconds - int(sys.argv[2]) / 1000) < 0.5
sys.exit(0 if ok else 1)
PY
tail -c +45 "$work/take.wav" >"$work/take.raw"
# The field at the ears adds to the tone; the tone stands far above any other.
expect_440_hz_alone "$work/take.raw" 0.3
# The status bar said so while it ran: the right part of it holds red text.
red=$(convert "$work/recording.png" -crop "500x36+$((X + WIDTH - 500))+$((Y + HEIGHT - 36))" \
          -depth 8 txt:- | python3 -c "
import re, sys
print(sum(1 for m in re.finditer(r'\((\d+),(\d+),(\d+)', sys.stdin.read())
          if int(m[1]) > 180 and int(m[2]) < 150 and int(m[3]) < 150))")
echo "red pixels in the status bar: $red"
(( red > 20 )) || { echo "the status bar did not show the recording"; fail=1; }

close_and_expect_clean_exit "$close_window" "$wid"
exit $fail
