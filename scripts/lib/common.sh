# Sourced by the scripts: what they share.
#
# qv_help SCRIPT ARGS...: answers --help / -h before the script does anything: prints the script's
# opening comment block (its usage) on stdout and exits 0.
qv_help() {
  local script="$1"; shift
  local a
  for a in "$@"; do
    case "$a" in
      --help|-h)
        awk 'NR == 1 && /^#!/ { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$script"
        exit 0 ;;
    esac
  done
}

# The optimised tree's options, one set for every script that configures build/release (the demo's
# build and the tests share the tree, so neither reconfigures what the other built).
qv_release_options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF -DQV_BENCH=ON -DQV_TESTS=ON -DQV_WERROR=ON)
# ccache, where the machine has it, makes a repeated build rebuild only what changed.
qv_launcher=()
if command -v ccache >/dev/null 2>&1; then
  qv_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Build jobs: QV_JOBS, else one a core.
qv_jobs="${QV_JOBS:-$(nproc)}"
