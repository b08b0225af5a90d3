# Shared by the scripts that take screenshots of the game: is a picture there, of the size
# expected, and more than a blank or a single colour? Sets fail=1 and says why when not.
#   check_picture FILE WHAT WIDTHxHEIGHT PREFIX
check_picture() {
  local file=$1 what=$2 expected=$3 prefix=$4
  if [[ ! -s "$file" ]]; then
    echo "$prefix: no screenshot of the $what" >&2
    fail=1
    return
  fi
  local size colours spread
  size=$(identify -format '%wx%h' "$file")
  colours=$(identify -format '%k' "$file")
  # Standard deviation of the grey levels, 0..1: a blank or flat picture has next to none.
  spread=$(convert "$file" -colorspace Gray -format '%[fx:standard_deviation]' info:)
  echo "$prefix: $what: $size, $colours colours, spread $spread"
  if [[ "$size" != "$expected" ]]; then
    echo "$prefix: the $what is $size, not $expected" >&2
    fail=1
  fi
  if ((colours < 64)) || awk -v s="$spread" 'BEGIN { exit !(s < 0.02) }'; then
    echo "$prefix: the $what is blank or nearly one colour" >&2
    fail=1
  fi
}
