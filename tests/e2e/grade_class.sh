#!/usr/bin/env bash
# A class of thirty sessions of the field-line lesson, handed in as a teacher gets them
# every week, graded with --grade as the teacher expects: whole work passes, each at the
# student's own pace; runs stopped by Stop or by a key fail the drawing with their own line;
# a charge in the wrong place or of the wrong value fails what it spoils; names a
# spreadsheet would take for formulas grade as names and are text in the CSV; renamed
# copies of classmates' sessions are flagged with the session they copy; empty and blank
# files are "empty"; a file cut off in the middle plays up to its last whole line and says
# so; a session whose lesson click or checks were edited is tampered; one that goes on
# after its Exit ended early; a picture renamed to .txt is not a session. One row each, in
# the table and in the CSV.
#
#   bash grade_class.sh /path/to/efield
set -u
efield=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/lib/grading.bash"
lesson=$(realpath "$(dirname "$0")/../../examples/lessons/field.txt")
picture=$(realpath "$(dirname "$0")/../golden/main_screen.png")
cd "$work" || exit 1

# solved WAIT: the lesson's work, +40 at (460, 280) and the field lines, each event after a
# wait of its own, as a student's own pace makes them.
solved() { printf 'wait %d\nclick 460 280\nwait %d\ntype 40\nkey Enter\nwait %d\nclick 165 30\n' "$1" $(($1 + 3)) $(($1 * 2)); }
mkdir class
n=0
for name in Анна Борис Вера Глеб Дарья Егор Жанна Зоя Иван Кира Лев; do
  n=$((n + 1))
  handed "$name" "$lesson" <<<"$(solved $((n * 7)))" >"class/whole-$n.txt"
done
for name in Нина Олег Павел; do
  n=$((n + 1))
  handed "$name" "$lesson" <<<"$(solved $((n * 7)))"$'\nwait 100\nclick 585 45' >"class/stopped-$name.txt"
done
for name in Роман Софья; do
  n=$((n + 1))
  handed "$name" "$lesson" <<<"$(solved $((n * 7)))"$'\nwait 100\nkey Space' >"class/key-$name.txt"
done
handed Тимур "$lesson" <<<$'wait 9\nclick 440 280\ntype 40\nkey Enter\nclick 165 30' >class/place-timur.txt
handed Ульяна "$lesson" <<<$'wait 11\nclick 440 280\ntype 40\nkey Enter\nwait 5\nclick 165 30' >class/place-ulyana.txt
handed Фёдор "$lesson" <<<$'wait 13\nclick 460 280\ntype 30\nkey Enter\nclick 165 30' >class/value-fedor.txt
handed '=HYPERLINK("http://evil.example/","5")' "$lesson" <<<"$(solved 300)" >class/formula-link.txt
handed '+1+1' "$lesson" <<<"$(solved 301)" >class/formula-plus.txt
sed 's/^student Анна$/student Харитон/' class/whole-1.txt >class/copy-hariton.txt
sed 's/^student Борис$/student Цветана/' class/whole-2.txt >class/copy-tsvetana.txt
: >class/empty.txt
printf ' \n\t\n' >class/blank.txt
# Cut in the middle of its last line: "click 165 30" is left as "click 1", and the field
# lines are never drawn.
whole3=$(cat class/whole-3.txt)
printf '%s' "${whole3%65 30}" >class/cut.txt
sed -e 's/^click 160 280$/click 170 280/' -e 's/^student Глеб$/student Чеслав/' class/whole-4.txt >class/edited-click.txt
sed -e 's/^check field 260 280 zero ± 0.005$/check field 260 280 zero ± 5/' -e 's/^student Дарья$/student Шура/' \
  class/whole-5.txt >class/edited-check.txt
handed Эдуард "$lesson" <<<"$(solved 400)"$'\nclick 585 45\nclick 300 300' >class/after-exit.txt
cp "$picture" class/picture.txt
[[ $(ls class | wc -l) == 30 ]] || fail "the class holds $(ls class | wc -l) sessions, not 30"

"$efield" --grade "$lesson" class --lang en >table.txt 2>grade.err || fail "--grade failed: $(cat grade.err)"
# Every file's row as the teacher must read it, and the lines under it.
while IFS='|' read -r file want; do
  got=$(row_in table.txt "class/$file")
  [[ "$got" == "$want" ]] || fail "the row of $file reads \"$got\", not \"$want\""
done <<'EOF'
whole-1.txt|Анна class/whole-1.txt 5 of 5 + + + + +
whole-2.txt|Борис class/whole-2.txt 5 of 5 + + + + +
whole-3.txt|Вера class/whole-3.txt 5 of 5 + + + + +
whole-4.txt|Глеб class/whole-4.txt 5 of 5 + + + + +
whole-5.txt|Дарья class/whole-5.txt 5 of 5 + + + + +
whole-6.txt|Егор class/whole-6.txt 5 of 5 + + + + +
whole-7.txt|Жанна class/whole-7.txt 5 of 5 + + + + +
whole-8.txt|Зоя class/whole-8.txt 5 of 5 + + + + +
whole-9.txt|Иван class/whole-9.txt 5 of 5 + + + + +
whole-10.txt|Кира class/whole-10.txt 5 of 5 + + + + +
whole-11.txt|Лев class/whole-11.txt 5 of 5 + + + + +
stopped-Нина.txt|Нина class/stopped-Нина.txt 4 of 5 + + + - +
stopped-Олег.txt|Олег class/stopped-Олег.txt 4 of 5 + + + - +
stopped-Павел.txt|Павел class/stopped-Павел.txt 4 of 5 + + + - +
key-Роман.txt|Роман class/key-Роман.txt 4 of 5 + + + - +
key-Софья.txt|Софья class/key-Софья.txt 4 of 5 + + + - +
place-timur.txt|Тимур class/place-timur.txt 4 of 5 + + - + +
place-ulyana.txt|Ульяна class/place-ulyana.txt 4 of 5 + + - + +
value-fedor.txt|Фёдор class/value-fedor.txt 3 of 5 + - - + +
formula-link.txt|=HYPERLINK("http://evil.example/","5") class/formula-link.txt 5 of 5 + + + + +
formula-plus.txt|+1+1 class/formula-plus.txt 5 of 5 + + + + +
copy-hariton.txt|Харитон class/copy-hariton.txt 5 of 5 + + + + +
copy-tsvetana.txt|Цветана class/copy-tsvetana.txt 5 of 5 + + + + +
empty.txt|- class/empty.txt empty: it holds no session
blank.txt|- class/blank.txt empty: it holds no session
cut.txt|Вера class/cut.txt 4 of 5 + + + - +
edited-click.txt|Чеслав class/edited-click.txt tampered: its line 18 differs from the lesson's line 22
edited-check.txt|Шура class/edited-check.txt tampered: its checks differ from the lesson's
after-exit.txt|Эдуард class/after-exit.txt ended early: the program ended at line 28; lines 29… were not played
picture.txt|- class/picture.txt not a session: binary
EOF
# under FILE: the lines under the row of FILE, up to the next row.
under() { sed -n "/  class\/$1 /,/^[^ ]/p" table.txt | sed '1d;/^[^ ]/d;s/^ *//'; }
for file in stopped-Нина.txt stopped-Олег.txt stopped-Павел.txt key-Роман.txt key-Софья.txt; do
  [[ "$(under "$file")" == "4: stopped before the lines were finished" ]] || fail "under $file: $(under "$file")"
done
[[ "$(under value-fedor.txt)" == $'2: total charge is 40; wanted 50 ± 0\n3: E at (260, 280) is 0.0125; wanted 0 ± 0.005' ]] ||
  fail "under value-fedor.txt: $(under value-fedor.txt)"
for pair in whole-1.txt:copy-hariton.txt whole-2.txt:copy-tsvetana.txt whole-5.txt:edited-check.txt; do
  a=${pair%%:*} b=${pair#*:}
  [[ "$(under "$a")" == "same work as class/$b" && "$(under "$b")" == "same work as class/$a" ]] ||
    fail "$a and $b are not flagged as the same work: \"$(under "$a")\" and \"$(under "$b")\""
done
under cut.txt | grep -q '^note: the recording was cut off' || fail "the cut file does not say so: $(under cut.txt)"
# The other whole sessions, at paces of their own, are nobody's copies.
for n in 3 4 6 7 8 9 10 11; do
  [[ -z "$(under "whole-$n.txt")" ]] || fail "under whole-$n.txt: $(under "whole-$n.txt")"
done

"$efield" --grade "$lesson" class --csv --lang en >class.csv 2>grade.err || fail "--grade --csv failed: $(cat grade.err)"
python3 - class.csv <<'EOF' || fail "the CSV is not the table's"
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.startswith(b'\xef\xbb\xbf'), 'no UTF-8 mark'
rows = list(csv.reader(raw.decode('utf-8-sig').splitlines()))
heading, rows = rows[0], rows[1:]
assert len(rows) == 30, f'{len(rows)} rows'
by_file = {row[1]: dict(zip(heading, row)) for row in rows}
assert by_file['class/formula-link.txt']['name'] == '\'=HYPERLINK("http://evil.example/","5")', by_file['class/formula-link.txt']
assert by_file['class/formula-plus.txt']['name'] == "'+1+1", by_file['class/formula-plus.txt']
assert by_file['class/copy-hariton.txt']['same work as'] == 'class/whole-1.txt'
assert by_file['class/whole-7.txt']['passed'] == '5' and by_file['class/stopped-Олег.txt']['passed'] == '4'
assert by_file['class/empty.txt']['status'] != 'graded' and by_file['class/picture.txt']['status'] != 'graded'
for row in rows:
    for cell in row:
        assert cell[:1] not in ('=', '+', '-', '@', '\t', '\r') or cell == '-', f'a live cell: {cell!r}'
EOF
end_checks "passed: a class of 30 sessions graded as the teacher expects, one row each in the table and the CSV"
