#!/usr/bin/env bash
# Formats our C++ sources with .clang-format (Debian's clang-format): source/, tests/, bench/, tools/.
# JUCE is not ours and is never touched. With --check, changes nothing and fails if any file
# would change (CI runs this).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- 'source/*.h' 'source/*.cpp' 'tests/*.h' 'tests/*.cpp' \
                                     'bench/*.h' 'bench/*.cpp' 'tools/*.h' 'tools/*.cpp')

if [ "${1:-}" = "--check" ]; then
    clang-format --dry-run -Werror "${files[@]}"
    echo "format: ${#files[@]} files as .clang-format wants them"
else
    clang-format -i "${files[@]}"
fi
