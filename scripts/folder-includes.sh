#!/bin/sh
# Prints, for each folder of the program's sources, the folders whose headers it includes, and
# fails when two folders reach each other through their includes, directly or by way of others:
# every include has to point one way, down to a lower room.
#
#   folder-includes.sh [SOURCE_DIR]
#
# The tests, the benches and the fuzz targets use the program from above and are left out, as
# are build folders. Includes name their header from the source root ("app/ports/PortMap.h").
set -eu
cd "${1:-.}"
find . -path './build*' -prune -o -path ./tests -prune -o -path ./bench -prune -o -path ./fuzz -prune \
    -o -path './.*' -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
    sed 's#^\./##' | sort |
    while read -r file; do
        echo "${file%/*} ${file%/*}"
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(.*\)\/[^/"]*".*/\1/p' "$file" |
            sed "s#^#${file%/*} #"
    done |
    awk '
        $1 != $2 { edge[$1, $2] = 1 }
        { folder[$1] = 1; folder[$2] = 1 }
        END {
            n = 0
            for (f in folder) name[++n] = f
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && name[j - 1] > name[j]; j--) {
                    t = name[j]; name[j] = name[j - 1]; name[j - 1] = t
                }
            for (i = 1; i <= n; i++) {
                line = name[i] " ->"
                for (j = 1; j <= n; j++)
                    if ((name[i], name[j]) in edge) {
                        line = line " " name[j]
                        reach[i, j] = 1
                    }
                print line
            }
            for (k = 1; k <= n; k++)
                for (i = 1; i <= n; i++)
                    if ((i, k) in reach)
                        for (j = 1; j <= n; j++)
                            if ((k, j) in reach) reach[i, j] = 1
            status = 0
            for (i = 1; i <= n; i++)
                for (j = i + 1; j <= n; j++)
                    if ((i, j) in reach && (j, i) in reach) {
                        print name[i] " and " name[j] " include each other" > "/dev/stderr"
                        status = 1
                    }
            exit status
        }'
