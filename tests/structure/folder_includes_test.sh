#!/bin/sh
# scripts/folder-includes.sh passes the program's own tree, and on small trees of its own fails
# exactly where two folders reach each other, directly or through a third.
#
#   folder_includes_test.sh SCRIPT SOURCE_DIR
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# tree NAME EXPECTED FILE:INCLUDE...: a tree of one-line sources and the status the script
# must end with on it.
tree() {
    name=$1 expected=$2
    shift 2
    root=$work/$name
    for pair in "$@"; do
        file=$root/${pair%%:*}
        mkdir -p "${file%/*}"
        echo "#include \"${pair#*:}\"" >>"$file"
    done
    actual=0
    sh "$script" "$root" >"$work/$name.out" 2>&1 || actual=$?
    if [ "$actual" -ne "$expected" ]; then
        echo "$name: exit $actual, expected $expected" >&2
        cat "$work/$name.out" >&2
        status=1
    fi
}

tree one_way 0 a/x.cpp:b/y.h b/y.h:c/z.h a/x.cpp:c/z.h
tree each_other 1 a/x.cpp:b/y.h b/y.cpp:a/x.h
tree through_a_third 1 a/x.cpp:b/y.h b/y.cpp:c/z.h c/z.cpp:a/x.h
tree room_below_its_folder 1 app/x.cpp:app/ports/y.h app/ports/y.cpp:app/x.h
tree tests_left_out 0 a/x.cpp:tests/t.h tests/t.cpp:a/x.h build/g.cpp:a/x.h a/y.cpp:build/g.h

grep -qx 'a -> b c' "$work/one_way.out" || { echo "one_way: no row 'a -> b c'" >&2; status=1; }
grep -q 'a and b include each other' "$work/each_other.out" || { echo "each_other: pair not named" >&2; status=1; }

if ! sh "$script" "$2" >"$work/source.out" 2>&1; then
    echo "the source tree:" >&2
    cat "$work/source.out" >&2
    status=1
fi
exit $status
