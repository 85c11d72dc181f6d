#!/bin/sh
# Prints the program's lines at a commit, per source folder and in all: every line of its C++
# files and CMake lists, and the code alone (no blank line, no line of comment only). The
# tests, the benches and the fuzz targets are not the program and are not counted.
#
#   scripts/product-lines.sh [REV]      (HEAD when none is given)
set -eu
rev=${1:-HEAD}
git ls-tree -r --name-only "$rev" -- app framework serial linelog linedata polling codec devices res tools |
    grep -E '(\.h|\.cpp|/CMakeLists\.txt)$' |
    while read -r file; do
        case $file in
        */CMakeLists.txt) comment='#' ;;
        *) comment='//' ;;
        esac
        git show "$rev:$file" | awk -v top="${file%%/*}" -v comment="$comment" '
            { all++ }
            /[^[:space:]]/ && index($1, comment) != 1 { code++ }
            END { print top, all + 0, code + 0 }'
    done |
    awk '
        { all[$1] += $2; code[$1] += $3; sumAll += $2; sumCode += $3 }
        END {
            printf "%-10s %7s %7s\n", "folder", "lines", "code"
            for (top in all) printf "%-10s %7d %7d\n", top, all[top], code[top] | "sort"
            close("sort")
            printf "%-10s %7d %7d\n", "all", sumAll, sumCode
        }'
