# Sourced by scripts/test and .ci/run: `step NAME COMMAND...` runs the
# command and prints how long it took, so that a slow CI run shows where its
# time went.
step() {
    local name="$1" start=$SECONDS status=0
    shift
    "$@" || status=$?
    echo "step: $name: $((SECONDS - start)) s$([ "$status" = 0 ] || echo ", failed with status $status")"
    return "$status"
}
