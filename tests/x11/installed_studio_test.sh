# An installed copy started the way its menu entry starts it, `vorniska --studio`, from an empty
# folder: it makes ~/vorniska from the shipped sets, shows figure 1 and writes its pictures
# there; a second start keeps the file the user changed and puts back the one they removed.
source "$(dirname "$0")/../lib/program_window.sh" "$1"
MakeWorkFolder work
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 3 "$work/install.log")"
program="$work/prefix/bin/vorniska"
shipped="$work/prefix/share/vorniska"
export HOME="$work/home"
mkdir -p "$HOME" "$work/empty"
cd "$work/empty" || fail "cannot enter $work/empty"

# HeadPicture FILE OUT: the 16 x 16 square of the screen where the head of the start pose lies.
HeadPicture() { "$convert" "$1" -crop 16x16+394+142 +repage "$2"; }

StartProgram "$program" --studio
for n in 1 2 3 4 5; do
    for file in "$shipped/fig$n"/*.png; do
        cmp -s "$file" "$HOME/vorniska/fig$n/${file##*/}" || fail "fig$n/${file##*/} was not copied"
    done
done
[ "$(ls "$shipped"/fig*/*.png | wc -l)" -eq 60 ] || fail "the install lacks shipped files"
PressKey Return
Screenshot "$work/first.png"
Brighter "$(RegionMean "$work/first.png" 340 130 130 180)" 0.03 || fail "no figure is drawn"
Brighter "$(RegionMean "$work/first.png" 320 650 300 16)" 0.01 || fail "no status line"
PressKey space
WaitForFile "$HOME/vorniska/artout.png"
PressKey Escape
WaitForExit
[ -e "$work/empty/artout.png" ] && fail "artout.png was written where the program was started"

# The user draws their own head for figure 1 and removes a file they did not want.
cp "$HOME/vorniska/fig2/head.png" "$HOME/vorniska/fig1/head.png"
rm "$HOME/vorniska/fig3/nu.png"
StartProgram "$program" --studio
PressKey Return
Screenshot "$work/second.png"
PressKey Escape
WaitForExit
cmp -s "$HOME/vorniska/fig2/head.png" "$HOME/vorniska/fig1/head.png" ||
    fail "the user's fig1/head.png was replaced"
cmp -s "$shipped/fig3/nu.png" "$HOME/vorniska/fig3/nu.png" || fail "fig3/nu.png was not put back"
HeadPicture "$work/first.png" "$work/first-head.png"
HeadPicture "$work/second.png" "$work/second-head.png"
changed=$("$convert" "$work/first-head.png" "$work/second-head.png" -compose difference \
    -composite -threshold 0 -format '%[fx:mean*w*h]' info:)
Brighter "$changed" 40 || fail "the user's head is not drawn (only $changed pixels changed)"

# Any other argument: a usage line on stderr, exit code 2, no window.
timeout 10 "$program" --stduio >"$work/out.txt" 2>"$work/err.txt"
code=$?
[ "$code" -eq 2 ] || fail "an unknown argument gave exit code $code"
grep -q '^usage: vorniska' "$work/err.txt" || fail "no usage line: $(cat "$work/err.txt")"
[ -s "$work/out.txt" ] && fail "an unknown argument wrote to stdout"
echo "installed copy in the studio folder: ok"
