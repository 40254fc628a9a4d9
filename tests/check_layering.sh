#!/usr/bin/env bash
# Fails when the layering or the tree's hygiene is broken:
#  - a product file outside platform/ includes a Qt header;
#  - a Qt-free target includes a page header or the Qt adapters;
#  - a quote include is not spelt from the project root;
#  - a source file is not listed in its folder's CMakeLists.txt;
#  - a file cites the document the program was specified from.
set -u
root=${1:-.}
cd "$root" || exit 2
fail=0

# The source folders: every top folder with a CMakeLists.txt of its own.
src_dirs=()
for f in */CMakeLists.txt; do src_dirs+=("${f%/CMakeLists.txt}"); done
tops=$(IFS='|'; echo "${src_dirs[*]}")

product_dirs=(records dispersion viewer inversion shell openbth)
qt_inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z0-9]+|Qt[A-Za-z]*/)'
hits=$(grep -rnE "$qt_inc" --include='*.h' --include='*.cpp' "${product_dirs[@]}" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Qt headers included outside platform/:"; echo "$hits"; fail=1
fi

qt_free=(platform/core platform/draw records dispersion/engine dispersion/drivers
         inversion/engine inversion/drivers)
qt_free_files=$(find "${qt_free[@]}" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null)
viewer_files=$(find viewer -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null)
for f in $qt_free_files $viewer_files; do
  if grep -nE "$qt_inc"'|#[[:space:]]*include[[:space:]]*"([a-z]+/ui/|openbth/|platform/qt/|shell/)' "$f"; then
    echo "  ^ in Qt-free file $f"; fail=1
  fi
done

# The build refuses an include of a layer a target does not link, but only for
# headers spelt from the project root; a relative spelling ("../ui/X.h",
# "ui/X.h") would reach past it through the including file's own folder.
# Allowed: "<top folder>/..." without "..", and in tests a bare name of the
# test's own folder.
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  inc=
  [[ $rest =~ include[[:space:]]*\"([^\"]*)\" ]] && inc=${BASH_REMATCH[1]}
  ok=0
  if [[ $inc != *..* ]]; then
    if [[ $inc =~ ^($tops)/ ]]; then
      ok=1
    elif [[ $file == tests/* && $inc != */* && -f "${file%/*}/$inc" ]]; then
      ok=1
    fi
  fi
  if [ $ok -eq 0 ]; then
    echo "include not spelt from the project root: $hit"; fail=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' \
           "${src_dirs[@]}" 2>/dev/null)

# Every source file is listed in its folder's CMakeLists.txt: an unlisted test
# would silently never run, an unlisted header cannot be included.
# (bench/ and fuzz/ name their one-file programs without the extension.)
listed() { grep -qsE "(^|[[:space:](])${1//./\\.}([[:space:])]|$)" "$2/CMakeLists.txt"; }
while IFS= read -r f; do
  dir=${f%/*}
  name=${f##*/}
  if ! listed "$name" "$dir" && ! { [[ $dir == bench || $dir == fuzz ]] && listed "${name%.*}" "$dir"; }; then
    echo "not listed in $dir/CMakeLists.txt: $f"; fail=1
  fi
done < <(find "${src_dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

# Citations of the specifying document never belong in the tree.
pat='Part [0-9]+\.[0-9]+|piece-0[0-9]|shared/spe''c|specifi''cation'
cites=$(git ls-files -co --exclude-standard 2>/dev/null | grep -v '^build/' |
        xargs -r grep -nIiE "$pat" 2>/dev/null | grep -v '^tests/check_layering.sh:')
if [ -n "$cites" ]; then
  echo "Citations of the specifying document:"; echo "$cites" | head -n 20; fail=1
fi

[ $fail -eq 0 ] && echo "layering ok"
exit $fail
