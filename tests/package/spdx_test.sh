#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/add-spdx.sh on a small tree: each file type gets its comment form
# first (after a #! line, an XML declaration or a doctype), files that have
# a line or no comment form are left alone, a second run changes nothing, and
# --check fails exactly while a file lacks its line.
set -euo pipefail

script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/add-spdx.sh
tree=$(mktemp -d /tmp/drmvl-spdx-test.XXXXXX)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p src/a tools scripts art packaging tests/web/node_modules/x bench docs

printf '// The room.\n#pragma once\n' > src/a/room.h
printf '#include "a/room.h"\n' > src/a/room.cpp
printf '#!/usr/bin/env bash\necho hi\n' > scripts/run.sh
chmod +x scripts/run.sh
printf '#!/usr/bin/env python3\nprint(1)\n' > tools/tool.py
printf '<?xml version="1.0"?>\n<a/>\n' > packaging/thing.xml
printf '<!DOCTYPE html>\n<html></html>\n' > src/a/page.html
printf 'body {}\n' > src/a/page.css
printf 'set(X 1)\n' > CMakeLists.txt
printf 'all:\n\ttrue\n' > Makefile
printf '.TH X 6\n' > packaging/x.6.in
printf '# A font.\nfont X\n' > art/font.txt
printf 'glyph rows\n' > art/rows.txt
printf '{"name": "x"}\n' > tests/web/package.json
printf 'let x;\n' > tests/web/node_modules/x/index.js
printf '// SPDX-License-Identifier: CC0-1.0\nint x;\n' > bench/marked.cpp
printf '# Not a source folder.\n' > docs/notes.sh

failures=0
expect() { if [[ "$2" == "$3" ]]; then echo "ok: $1"; else echo "FAIL: $1: '$2', not '$3'" >&2; failures=$((failures + 1)); fi; }
line() { sed -n "${2}p" "$1"; }
id="SPDX-License-Identifier: GPL-2.0-or-later"

if listed=$("$script" --check "$tree" 2> /dev/null); then expect "--check fails on the unmarked tree" passed failed; fi
expect "--check lists each file without its line" "$(wc -l <<< "$listed")" 11
"$script" "$tree" > /dev/null

expect "C++ header" "$(line src/a/room.h 1)" "// $id"
expect "its own comment follows" "$(line src/a/room.h 2)" "// The room."
expect "C++ source" "$(line src/a/room.cpp 1)" "// $id"
expect "shell: after #!" "$(line scripts/run.sh 1)/$(line scripts/run.sh 2)" "#!/usr/bin/env bash/# $id"
expect "python: after #!" "$(line tools/tool.py 2)" "# $id"
expect "XML: after the declaration" "$(line packaging/thing.xml 2)" "<!-- $id -->"
expect "HTML: after the doctype" "$(line src/a/page.html 2)" "<!-- $id -->"
expect "CSS" "$(line src/a/page.css 1)" "/* $id */"
expect "CMake" "$(line CMakeLists.txt 1)" "# $id"
expect "Makefile" "$(line Makefile 1)" "# $id"
expect "manual page" "$(line packaging/x.6.in 1)" ".\\\" $id"
expect "an art file with # comments" "$(line art/font.txt 1)" "# $id"
expect "an art file without them stays" "$(cat art/rows.txt)" "glyph rows"
expect "JSON has no comments" "$(cat tests/web/package.json)" '{"name": "x"}'
expect "installed packages are no sources" "$(cat tests/web/node_modules/x/index.js)" "let x;"
expect "a file with a line of its own keeps it" "$(line bench/marked.cpp 1)" "// SPDX-License-Identifier: CC0-1.0"
expect "other folders are left alone" "$(cat docs/notes.sh)" "# Not a source folder."
expect "the executable stays executable" "$([[ -x scripts/run.sh ]] && echo yes)" yes

before=$(find . -type f -exec md5sum {} + | sort)
expect "a second run changes nothing" "$("$script" "$tree")" ""
expect "and leaves every file as it was" "$(find . -type f -exec md5sum {} + | sort)" "$before"
if "$script" --check "$tree" > /dev/null; then expect "--check passes on the marked tree" passed passed; else expect "--check passes on the marked tree" failed passed; fi

(( failures == 0 )) || { echo "spdx: $failures failed" >&2; exit 1; }
