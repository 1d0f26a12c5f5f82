#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Puts the licence's SPDX line first in the first comment of every source
# file that lacks one, in the comment form of the file's type. Files that
# already carry an SPDX line are left alone, so a second run changes nothing.
#
#   scripts/add-spdx.sh [--check] [ROOT]
#
# --check changes nothing: it lists the files without the line and fails
# when there are any. ROOT defaults to the checkout holding this script.
set -euo pipefail

check=false
if [[ ${1:-} == --check ]]; then check=true; shift; fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

identifier="SPDX-License-Identifier: GPL-2.0-or-later"
folders=(src tools tests bench scripts art packaging)

# The files in question: the tracked ones in a checkout, else all of them.
sources() {
    if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        git ls-files -- "${folders[@]}" CMakeLists.txt Makefile
    else
        find "${folders[@]}" CMakeLists.txt Makefile -type f -not -path '*/node_modules/*' 2> /dev/null || true
    fi
}

# The comment line for a file, "" when its type has no comment form.
comment_for() {
    local file=$1 first
    first=$(head -n 1 "$file")
    case $file in
        *.cpp | *.cc | *.c | *.h | *.hpp | *.js) echo "// $identifier" ;;
        *.css) echo "/* $identifier */" ;;
        *.html | *.xml | *.svg) echo "<!-- $identifier -->" ;;
        *.sh | *.py | *.cmake | */CMakeLists.txt | CMakeLists.txt | Makefile | *.desktop) echo "# $identifier" ;;
        *.6 | *.6.in) echo ".\\\" $identifier" ;;
        # Art and script sources: only the formats whose files open with a # comment.
        *.txt | *.pic) [[ $first == \#* ]] && echo "# $identifier" ;;
    esac
    return 0
}

# How many opening lines must stay first: a #! line, an XML declaration, a doctype.
keep_first() {
    case $(head -n 1 "$1") in
        '#!'* | '<?xml'* | '<!DOCTYPE'* | '<!doctype'*) echo 1 ;;
        *) echo 0 ;;
    esac
}

lacking=0
while IFS= read -r file; do
    [[ -f $file ]] || continue
    line=$(comment_for "$file")
    [[ -n $line ]] || continue
    head -n 5 "$file" | grep -q 'SPDX-License-Identifier:' && continue
    if $check; then
        echo "$file: no SPDX line"
        lacking=$((lacking + 1))
        continue
    fi
    keep=$(keep_first "$file")
    { head -n "$keep" "$file"; printf '%s\n' "$line"; tail -n +"$((keep + 1))" "$file"; } > "$file.spdx-new"
    chmod --reference="$file" "$file.spdx-new"
    mv "$file.spdx-new" "$file"
    echo "$file"
done < <(sources)

if $check && (( lacking )); then
    echo "$lacking file(s) without an SPDX line; scripts/add-spdx.sh adds them" >&2
    exit 1
fi
exit 0
