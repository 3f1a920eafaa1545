#!/usr/bin/env bash
# The folders of src/ are layers: a file of a folder may include only its own
# folder and the folders listed before it, and only platform/ includes curses.
# A comment that names a source file names one that is there (`folder/x.h`
# under src/ or from the top of the tree, a bare `x.cpp` in any folder, its
# own first), so that no comment points at a file that moved or went.
#   check_layers.sh SRC_DIR FOLDER...   (the folders in layer order)
# Prints every include and comment that breaks the rule and fails when there
# is one.
set -euo pipefail
src=$1
shift
declare -A rank
i=0
for folder in "$@"; do rank[$folder]=$i; i=$((i + 1)); done
bad=0
for folder in "$@"; do
  for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS=: read -r line text; do
      included=${text#*\"}
      included=${included%%/*}
      [ -n "${rank[$included]+x}" ] || continue
      if ((rank[$included] > rank[$folder])); then
        echo "${file#"$src"/}:$line: $folder/ may not include $included/: ${text#"${text%%[![:space:]]*}"}"
        bad=1
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/' "$file" || true)
    if [ "$folder" != platform ]; then
      while IFS=: read -r line text; do
        echo "${file#"$src"/}:$line: only platform/ includes curses: $text"
        bad=1
      done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(n?curses|ncursesw/|term\.h)' "$file" || true)
    fi
    while IFS=: read -r line text; do
      for named in $(grep -oE '[A-Za-z0-9_./-]*[A-Za-z0-9_]\.(h|cpp|sh)\b' <<<"${text#*//}"); do
        if [[ $named == */* ]]; then
          [ -e "$src/$named" ] || [ -e "$src/../$named" ] && continue
        else
          [ -e "$src/$folder/$named" ] || compgen -G "$src/*/$named" >/dev/null && continue
        fi
        echo "${file#"$src"/}:$line: the comment names $named, which is not there"
        bad=1
      done
    done < <(grep -nE '//.*\.(h|cpp|sh)\b' "$file" || true)
  done
done
if ((bad)); then exit 1; fi
echo "every include keeps to its layer, every file a comment names is there ($# folders)"
