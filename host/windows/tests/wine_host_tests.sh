#!/usr/bin/env bash
# Runs the Win32 host (built against the stub engine) under Wine and checks what the stub logged.
# Usage: wine_host_tests.sh prefix <prefix dir>             create the Wine prefix once
#        wine_host_tests.sh run <build dir> <prefix dir>       every case, in one X session (xvfb-run)
#        wine_host_tests.sh resources <exe> <windres> <a.b.c.build>   the icon, version block and manifest
set -uo pipefail

WINE="${TAVIX_WINE:-/usr/lib/wine/wine64}"
WINESERVER="${TAVIX_WINESERVER:-/usr/lib/wine/wineserver}"
export WINEDEBUG=-all
# No Mono or Gecko: nothing is downloaded, and the prefix is ready sooner.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ "$1" = resources ]; then
  rc=$("$3" -i "$2" -O rc) || exit 1
  IFS=. read -r major minor patch build <<<"$4"
  numbers="$major, $minor, $patch, $build"
  text="$major.$minor.$patch+$build"
  status=0
  for wanted in '101 14 /* RT_GROUP_ICON */' '0, 1, 1,' "FILEVERSION $numbers" "PRODUCTVERSION $numbers" \
      'BLOCK "040904e4"' 'VALUE "FileDescription", "TavixVPN"' 'VALUE "InternalName", "TavixVPN"' \
      'VALUE "ProductName", "TavixVPN"' 'VALUE "OriginalFilename", "TavixVPN.exe"' \
      "VALUE \"FileVersion\", \"$text\"" "VALUE \"ProductVersion\", \"$text\"" 'VALUE "Translation", 0x409, 1252' \
      'level=""requireAdministrator"" uiAccess=""false""' '>PerMonitorV2<' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
    grep -qF -- "$wanted" <<<"$rc" || { echo "FAIL resources: missing $wanted"; status=1; }
  done
  # The one icon image is a PNG (signature, then IHDR: 256 x 256, 8 bits per channel, RGBA).
  grep -A2 '1 3 /\* RT_ICON \*/' <<<"$rc" | tr -d ' \n' | grep -q '0x474e5089L,0xa1a0a0dL,0xd000000L,0x52444849L,0x10000L,0x10000L,0x608L' ||
    { echo "FAIL resources: the icon is not one 256 x 256 32-bit PNG"; status=1; }
  [ $status -eq 0 ] && echo "PASS resources"
  exit $status
fi

if [ "$1" = prefix ]; then
  export WINEPREFIX="$2"
  if [ -f "$WINEPREFIX/.tavix-ready" ]; then
    echo "wine prefix ready: $WINEPREFIX"
    exit 0
  fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  start=$(date +%s)
  "$WINE" wineboot -i >/dev/null 2>&1
  "$WINESERVER" -w
  touch "$WINEPREFIX/.tavix-ready"
  echo "wine prefix created in $(( $(date +%s) - start )) s"
  exit 0
fi

BUILD="$2"
export WINEPREFIX="$3"
cd "$BUILD" || exit 2
"$WINESERVER" -k 2>/dev/null
failures=0
case_log=""

winpath() { echo "Z:${1//\//\\}"; }

# run_case <name> <expected exit code> <env assignments...> -- <program and arguments...>
run_case() {
  local name="$1" expected_exit="$2"
  shift 2
  local env_args=()
  while [ "$1" != "--" ]; do env_args+=("$1"); shift; done
  shift
  case_log="$BUILD/wine-$name.log"
  rm -f "$case_log" "$BUILD/wine-$name.err"
  env "${env_args[@]}" VELTRA_STUB_LOG="$(winpath "$case_log")" timeout 60 "$WINE" "$@" 2>"$BUILD/wine-$name.err"
  local code=$?
  if [ "$code" != "$expected_exit" ]; then
    fail "$name" "exit code $code, expected $expected_exit"
    return 1
  fi
  return 0
}

fail() {
  echo "FAIL $1: $2"
  [ -f "$case_log" ] && sed 's/^/    log: /' "$case_log"
  failures=$((failures + 1))
}

# expect <name> <line>: the log holds the line
expect() {
  grep -qxF -- "$2" "$case_log" || fail "$1" "missing log line: $2"
}

# expect_order <name> <line>...: the log holds these lines in this order
expect_order() {
  local name="$1"
  shift
  local found
  found=$(grep -xF "${@/#/-e}" "$case_log" 2>/dev/null | tr '\n' '|')
  local wanted
  wanted=$(printf '%s|' "$@")
  [ "$found" = "$wanted" ] || fail "$name" "order: got [$found], expected [$wanted]"
}

pass() { echo "PASS $1"; }

shown() {  # the window line logged once the window is shown
  echo "shown alive=1 visible=1 iconic=0 rect=$1 style=0x14ca0000 exstyle=0x00000100"
}

# 1. Start-up at 96 DPI: plugin order, shown only after the first frame, caption without sizing.
if run_case startup 0 VELTRA_STUB_SCENARIO=report -- ./TavixVPN.exe; then
  plugins=(Connectivity FirebaseCore SecureStorage VeltraSingboxClient Permissions ScreenInfo CrashReporting
           SystemTray UrlLauncher Share WindowManager)
  lines=("view controller 884x641")
  for p in "${plugins[@]}"; do
    register="${p#Veltra}"
    lines+=("registrar ${p}Plugin" "register Veltra${register}PluginRegisterWithRegistrar with registrar")
  done
  lines+=("redraw" "frame visible-before=0" "$(shown 10,10,890,666)" "view controller destroyed")
  expect_order startup "${lines[@]}"
  expect startup 'engine assets=data\veltra_assets icu=data\icudtl.dat module=data\app.so entrypoint='
  expect startup "argc=0"
  pass startup
fi

# 2. Window size at 120 and 144 DPI (the stub answers the monitor's DPI).
for dpi in 120:12,12,1112,832 144:15,15,1335,999; do
  if run_case "dpi${dpi%%:*}" 0 VELTRA_STUB_DPI="${dpi%%:*}" VELTRA_STUB_SCENARIO=report -- ./TavixVPN.exe; then
    expect "dpi${dpi%%:*}" "$(shown "${dpi#*:}")"
    pass "dpi${dpi%%:*}"
  fi
done

# 3. Arguments: a quoted one with a blank stays one; one with an unpaired surrogate becomes "".
if run_case arguments 0 VELTRA_STUB_SCENARIO=report -- ./TavixVPN.exe one "two words"; then
  expect_order arguments "argc=2" "arg[0]=<one>" "arg[1]=<two words>"
  pass arguments
fi
if run_case surrogate 0 VELTRA_STUB_SCENARIO=report -- ./launcher.exe; then
  expect_order surrogate "argc=5" "arg[0]=<plain>" "arg[1]=<with blank>" "arg[2]=<>" "arg[3]=<>" "arg[4]=<last>"
  pass surrogate
fi

# 4. Close hides the window, the process goes on; the engine saw the message first.
if run_case close 0 VELTRA_STUB_SCENARIO=close -- ./TavixVPN.exe; then
  expect_order close "offered 0x0010" "after-close alive=1 visible=0 iconic=0 rect=10,10,890,666 style=0x04ca0000 exstyle=0x00000100" "destroying window"
  pass close
fi

# 5. A second start shows a hidden first window, restores a minimised one, and exits with 0.
if run_case second 0 VELTRA_STUB_SCENARIO=second -- ./TavixVPN.exe; then
  expect_order second "second exit=0" "after-second alive=1 visible=1 iconic=0 rect=10,10,890,666 style=0x14ca0000 exstyle=0x00000100"
  pass second
fi
if run_case second-minimized 0 VELTRA_STUB_SCENARIO=second-minimized -- ./TavixVPN.exe; then
  grep -q "^before-second alive=1 visible=1 iconic=1 " "$case_log" || fail second-minimized "the window was not minimised first"
  expect_order second-minimized "second exit=0" "after-second alive=1 visible=1 iconic=0 rect=10,10,890,666 style=0x14ca0000 exstyle=0x00000100"
  pass second-minimized
fi

# 6. A refused view controller: exit code 1 and exactly one line on standard error, no plugins.
if run_case refused 1 VELTRA_STUB_REFUSE_VIEW=1 -- ./TavixVPN.exe; then
  err=$(tr -d '\r' <"$BUILD/wine-refused.err")
  [ "$err" = "Failed to create view controller." ] || fail refused "standard error was [$err]"
  ! grep -q "^registrar" "$case_log" || fail refused "plugins were registered"
  pass refused
fi

# 7. A font change reaches the engine after the plugins saw it; a DPI change applies the suggested rectangle.
if run_case fontchange 0 VELTRA_STUB_SCENARIO=fontchange -- ./TavixVPN.exe; then
  expect_order fontchange "offered 0x001d" "fonts reloaded"
  pass fontchange
fi
if run_case dpichange 0 VELTRA_STUB_SCENARIO=dpichange -- ./TavixVPN.exe; then
  expect dpichange "after-dpichange alive=1 visible=1 iconic=0 rect=30,40,1335,999 style=0x14ca0000 exstyle=0x00000100"
  pass dpichange
fi

"$WINESERVER" -k 2>/dev/null
echo "wine host tests: $failures failure(s)"
[ "$failures" -eq 0 ]
