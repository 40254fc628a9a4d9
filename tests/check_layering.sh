#!/usr/bin/env bash
# Fails when the layering or the tree's hygiene is broken:
#  - a product file outside platform/ includes a Qt header;
#  - a Qt-free target includes a page header or the Qt adapters;
#  - a file cites the document the program was specified from.
set -u
root=${1:-.}
cd "$root" || exit 2
fail=0

product_dirs=(records dispersion viewer inversion shell)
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
  if grep -nE "$qt_inc"'|#[[:space:]]*include[[:space:]]*"([a-z]+/ui/|platform/qt/|shell/)' "$f"; then
    echo "  ^ in Qt-free file $f"; fail=1
  fi
done

# Citations of the specifying document never belong in the tree.
pat='Part [0-9]+\.[0-9]+|piece-0[0-9]|shared/spe''c|specifi''cation'
cites=$(git ls-files -co --exclude-standard 2>/dev/null | grep -v '^build/' |
        xargs -r grep -nIiE "$pat" 2>/dev/null | grep -v '^tests/check_layering.sh:')
if [ -n "$cites" ]; then
  echo "Citations of the specifying document:"; echo "$cites" | head -n 20; fail=1
fi

[ $fail -eq 0 ] && echo "layering ok"
exit $fail
