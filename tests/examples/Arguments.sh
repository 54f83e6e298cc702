#!/bin/sh
# The examples behave as command-line tools: a wrong call prints the usage and exits 2, a missing folder is made, and a
# failure says why.
#
#     Arguments.sh DIR-OF-THE-EXAMPLES
set -u
examples=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# expect CODE TEXT COMMAND…: the command exits CODE and says TEXT on its standard error.
expect() {
    code=$1 text=$2
    shift 2
    "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
    if [ "$status" -ne "$code" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$scratch/err"; }; then
        echo "FAILED: $* exited $status, expected $code with '$text':"
        cat "$scratch/err"
        failed=1
    fi
}

for tour in design_tour platform_tour; do
    expect 2 "usage: $tour DIR" "$examples/$tour"
    expect 2 "usage: $tour DIR" "$examples/$tour" ""
    expect 2 "usage: $tour DIR" "$examples/$tour" "$scratch/a" "$scratch/b"
done
expect 2 "usage: verify FILE" "$examples/verify"
expect 2 "usage: verify FILE" "$examples/verify" a b
expect 2 "usage: list_parts FILE [COPY]" "$examples/list_parts"

# A folder that is not there yet is made, and nothing goes wrong on the way.
expect 0 "" "$examples/platform_tour" "$scratch/new/platform"
if [ ! -s "$scratch/new/platform/platform.zel" ] || [ -s "$scratch/err" ]; then
    echo "FAILED: platform_tour did not make its folder in silence:"
    cat "$scratch/err"
    failed=1
fi
expect 0 "" "$examples/design_tour" "$scratch/new/design"
expect 0 "" "$examples/verify" "$scratch/new/design/design.zel"

# A key that cannot be written says why; root may write anywhere, but not over a folder.
mkdir -p "$scratch/taken/key.bin"
expect 1 "The key could not be written to $scratch/taken/key.bin: Is a directory" "$examples/design_tour" \
    "$scratch/taken"

[ "$failed" -eq 0 ] && echo "The examples' argument handling holds"
exit "$failed"
