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

# qv_workspace_env WORK SAMPLES DISCIPLINES DISCIPLINE: sets qv_env to the variables a dgnhost
# session of the product needs in the workspace folder WORK (client, settings, log, temporary and
# report folders) over the sample server and standard of a built tree (SAMPLES, its samples/
# folder), with the discipline DISCIPLINE of the folder DISCIPLINES: the standard "Demo" and the
# discipline locked, the workspace group "Drafters" logged in automatically.
qv_workspace_env() {
  local work="$1" samples="$2" disciplines="$3" discipline="$4"
  qv_env=(QUORVEX_CLIENT_DIR="$work/client/" QUORVEX_CLIENT_BIN_PATH="$work/client/bin/" QUORVEX_SERVER_DIR="$samples/server/"
    QUORVEX_STANDARDS_DIR="$samples/Standards" _QUORVEX_DISCIPLINES_DIR="$disciplines"
    QUORVEX_LOCK_STANDARD_NAME=Demo QUORVEX_LOCK_DISCIPLINE_NAME="$discipline"
    _QUORVEX_REPORT_FILEDSN_DIR="$work/reportdsn/*.dsn" _QUORVEX_REPORT_DISCIPLINES_DIR="$work/reportfiles"
    TEMP="$work/temp" _QUORVEX_DRAWINGSCALE_ALLOW_NONE=1
    _QUORVEX_USERS_ALLOW_GROUPS=1 _QUORVEX_USERS_CURRENT_GROUP=Drafters _QUORVEX_AUTOLOGIN_DEFAULTVALUE=1 _QUORVEX_CHECK_PATTERNS=1
    APPDATA="$work/appdata" QUORVEX_LOG_FILE_DIR="$work/logs" _QUORVEX_LOG_FILE_DEBUGLEVEL=1)
}
