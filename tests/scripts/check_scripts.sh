#!/usr/bin/env bash
# Checks of scripts/install-deps.sh, scripts/run-client.sh, scripts/run-test-program.sh, scripts/run-tests.sh
# and the README, one per call.
# Usage: check_scripts.sh CHECK SOURCE_DIR
set -Eeuo pipefail
check=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A command that ends a check through set -e says so: no check fails without a line.
trap 'status=$?; echo "FAIL: $check: line $LINENO: \"$BASH_COMMAND\" ended with status $status" >&2' ERR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the command every 0.1 s until it succeeds or SECONDS have passed; its last status. The seconds taken
# are in $waited.
wait_until() {
  local seconds=$1 start=$SECONDS
  shift
  until "$@"; do
    if [ $((SECONDS - start)) -ge "$seconds" ]; then
      waited=$((SECONDS - start))
      return 1
    fi
    sleep 0.1
  done
  waited=$((SECONDS - start))
}

group_ended() {
  ! kill -0 -- -"$1" 2>/dev/null
}

# The README says what a new user meets first, and what the client does not do in a section of its own.
readme() {
  local text=$root/README.md
  grep -q 'JOBS=' "$text" || fail "README does not name JOBS="
  grep -q '18443' "$text" || fail "README does not name the update server's port"
  grep -q 'com.sonvara.gameclient/com.sonvara.gameclient/' "$text" || fail "README does not give the data path"
  grep -q 'most 1 GiB' "$text" || fail "README does not give the bound of a package"
  grep -q 'http:// gets no update' "$text" || fail "README does not give the https rule for update addresses"
  grep -q '`http_proxy`, `https_proxy` and `no_proxy`' "$text" || fail "README does not name the proxy variables"
  grep -q 'gives "file:line: invalid type in variable assignment' "$text" ||
    fail "README does not say that a field assignment's error carries the script's position"
  grep -q 'up to 30 s while it says nothing' "$text" || fail "README does not give the page helper's start wait"
  grep -q 'holds the game about 3 s' "$text" || fail "README does not give how long a stalled page helper holds"
  grep -qx '## Running one test' "$text" || fail "README has no section on running one test"
  grep -q 'fails with CTest.s "No tests were found!!!"' "$text" ||
    fail "README does not say that a run whose selection finds no entry fails"
  grep -q 'mount namespace of their own, which needs root' "$text" || fail "README does not say which cases need root"
  grep -qx '## What the client does not do' "$text" || fail "README has no section on what the client does not do"
  # That section holds one line per item and nothing else, up to the next heading.
  local section
  section=$(sed -n '/^## What the client does not do$/,/^## /{/^## /d;/^$/d;p}' "$text")
  [ -n "$section" ] || fail "the section on what the client does not do is empty"
  if grep -qv '^- ' <<<"$section"; then
    fail "the section on what the client does not do holds more than one line per item"
  fi
}

# Stand-ins for dpkg-query, apt-get and sudo on PATH; each call is logged in $work/calls.
stub_package_tools() {
  local installed=$1 apt_status=$2
  mkdir -p "$work/bin"
  cat >"$work/bin/dpkg-query" <<STUB
#!/usr/bin/env bash
echo "dpkg-query \$*" >>"$work/calls"
for p in "\$@"; do
  case \$p in -*) continue ;; esac
  [ "$installed" = all ] && echo "ii  \$p" || echo "un  \$p"
done
STUB
  cat >"$work/bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "apt-get \$*" >>"$work/calls"
[ $apt_status -eq 0 ] && exit 0
echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
exit $apt_status
STUB
  printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/sudo"
  chmod +x "$work/bin/"*
}

install_deps_nothing_to_do() {
  stub_package_tools all 0
  PATH=$work/bin:$PATH bash "$root/scripts/install-deps.sh" || fail "install-deps.sh failed with everything present"
  [ "$(grep -c '^dpkg-query' "$work/calls")" -eq 1 ] || fail "not one dpkg-query for all packages"
  if grep -q '^apt-get' "$work/calls"; then fail "apt-get ran with everything present"; fi
}

install_deps_lock_held() {
  stub_package_tools none 100
  local status=0
  PATH=$work/bin:$PATH APT_LOCK_TIMEOUT=7 bash "$root/scripts/install-deps.sh" >"$work/out" 2>&1 || status=$?
  [ $status -ne 0 ] || fail "install-deps.sh reported success when apt failed"
  grep -q 'apt-get -o DPkg::Lock::Timeout=7 ' "$work/calls" || fail "apt-get was not told to wait for its lock"
  grep -q "another package installation held apt's lock for 7 s" "$work/out" ||
    fail "no sentence on what to do: $(cat "$work/out")"
}

# SIGTERM or SIGHUP to run-client.sh ends the client and the server and removes the state folder.
run_client_signals() {
  mkdir -p "$work/build/MacApp" "$work/tmp"
  printf '#!/usr/bin/env bash\necho started >"%s/client"\nexec sleep 600\n' "$work" >"$work/build/MacApp/GameClient"
  chmod +x "$work/build/MacApp/GameClient"
  local signal pid
  for signal in TERM HUP; do
    rm -f "$work/client"
    TMPDIR=$work/tmp setsid bash "$root/scripts/run-client.sh" "$work/build" >"$work/out" 2>&1 &
    pid=$!
    wait_until 60 test -f "$work/client" || fail "the client did not start: $(cat "$work/out")"
    kill -"$signal" "$pid"
    if ! wait_until 60 group_ended "$pid"; then
      kill -KILL -- -"$pid"
      fail "run-client.sh, the client or the server still runs 60 s after SIG$signal"
    fi
    echo "SIG$signal ended run-client.sh, the client and the server in ${waited} s"
    wait "$pid" || true
    [ -z "$(ls -A "$work/tmp")" ] || fail "SIG$signal left $(ls "$work/tmp") behind"
  done
}

# With the update server's port taken, run-client.sh says so in one sentence (no traceback) and the client
# still starts, with no CA file for the server that is not there, reaching 127.0.0.1 past the environment's
# proxies.
run_client_port_taken() {
  mkdir -p "$work/build/MacApp"
  printf '#!/usr/bin/env bash\necho "$*" >"%s/arguments"\necho "$no_proxy" >"%s/client"\n' "$work" "$work" \
    >"$work/build/MacApp/GameClient"
  chmod +x "$work/build/MacApp/GameClient"
  mkfifo "$work/port"
  # The holder keeps the port until it is killed, however long run-client.sh takes to reach it.
  python3 -c 'import signal, socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
signal.pause()' >"$work/port" &
  local holder=$! port
  read -r -t 120 port <"$work/port" || fail "no port was taken"
  UPDATE_SERVER_ARGS="--port $port" NO_PROXY=corp.example bash "$root/scripts/run-client.sh" "$work/build" \
    >"$work/out" 2>&1 || true
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  [ -f "$work/client" ] || fail "the client did not start: $(cat "$work/out")"
  if grep -q Traceback "$work/out"; then fail "a traceback: $(cat "$work/out")"; fi
  grep -q "the update server did not start: port $port on 127.0.0.1 is taken, most likely by another \`make run\`" \
    "$work/out" || fail "no sentence naming the port and its cause: $(cat "$work/out")"
  [ "$(cat "$work/client")" = "127.0.0.1,corp.example" ] || fail "the client's no_proxy: $(cat "$work/client")"
  if grep -q -- --ca-file "$work/arguments"; then fail "a CA file the server never wrote: $(cat "$work/arguments")"; fi
}

# A suite's run is marked skipped only when every case skipped: a skip beside a pass or a failure hides
# neither (CTest marks any run whose output has the line skipped, whatever its status). A run of no case at
# all fails.
test_program_skips() {
  local program=$work/suite
  local marker="run-test-program: every case skipped"
  # The program's status and lines, what the runner answers, and whether it marks the run skipped.
  local -a rows=(
    "0|[  PASSED  ] 0 tests.|[  SKIPPED ] 2 tests, listed below:|0|marked"
    "0|[  PASSED  ] 3 tests.|[  SKIPPED ] 1 test, listed below:|0|unmarked"
    "1|[  PASSED  ] 0 tests.|[  SKIPPED ] 1 test, listed below:|1|unmarked"
    "0|[  PASSED  ] 0 tests.|[==========] 0 tests from 0 test suites ran.|1|unmarked"
  )
  local row status passed skipped answer expected
  for row in "${rows[@]}"; do
    IFS='|' read -r status passed skipped answer expected <<<"$row"
    printf '#!/usr/bin/env bash\necho %q\necho %q\nexit %s\n' "$passed" "$skipped" "$status" >"$program"
    chmod +x "$program"
    local got=0
    bash "$root/scripts/run-test-program.sh" "$program" >"$work/out" 2>&1 || got=$?
    [ "$got" = "$answer" ] || fail "status $got for a program that ended with $status: $passed / $skipped"
    if grep -qx "$marker" "$work/out"; then
      [ "$expected" = marked ] || fail "marked skipped: $passed / $skipped / status $status"
    else
      [ "$expected" = unmarked ] || fail "not marked skipped: $passed / $skipped / status $status"
    fi
  done
}

# A test program that CTest ends at its timeout has what it printed in CTest's log, and its runner leaves no
# file behind.
test_program_timeout() {
  mkdir -p "$work/ctest" "$work/tmp"
  local program=$work/hangs
  printf '#!/usr/bin/env bash\necho $$ >"%s/pid"\necho "first line"\necho "second line" >&2\nexec sleep 60\n' \
    "$work" >"$program"
  chmod +x "$program"
  cat >"$work/ctest/CTestTestfile.cmake" <<FIXTURE
add_test(hangs bash "$root/scripts/run-test-program.sh" "$program")
set_tests_properties(hangs PROPERTIES TIMEOUT 10)
FIXTURE
  (cd "$work/ctest" && TMPDIR=$work/tmp ctest >"$work/out" 2>&1) || true
  # CTest ends the runner; the program's sleep may outlive it, or be gone already.
  if [ -f "$work/pid" ]; then kill "$(cat "$work/pid")" 2>/dev/null || true; fi
  local log=$work/ctest/Testing/Temporary/LastTest.log
  grep -q "Timeout" "$work/out" || fail "the test did not time out: $(cat "$work/out")"
  grep -q "first line" "$log" && grep -q "second line" "$log" || fail "the program's lines are not in the log"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the runner left $(ls "$work/tmp") behind"
}

# Each run of a test program under scripts/run-tests.sh has a data folder of its own inside the run's, gone
# when the run ends.
test_program_data_folder() {
  mkdir -p "$work/root"
  local program=$work/suite
  printf '#!/usr/bin/env bash\necho "$XDG_DATA_HOME" >>"%s/homes"\necho "[  PASSED  ] 1 test."\n' "$work" >"$program"
  chmod +x "$program"
  local run
  for run in 1 2; do
    ENGINE_TEST_DATA_ROOT=$work/root bash "$root/scripts/run-test-program.sh" "$program" >"$work/out" 2>&1 ||
      fail "run $run failed: $(cat "$work/out")"
  done
  local -a homes
  mapfile -t homes <"$work/homes"
  [ "${#homes[@]}" -eq 2 ] && [ "${homes[0]}" != "${homes[1]}" ] || fail "not a folder for each run: ${homes[*]}"
  local home
  for home in "${homes[@]}"; do
    [ "$(dirname "$home")" = "$work/root" ] || fail "the data folder $home is not inside the run's"
  done
  [ -z "$(ls -A "$work/root")" ] || fail "the runs left $(ls "$work/root") behind"
}

# scripts/run-tests.sh fails a run whose selection finds no entry, as a README command for a program not built
# would, and passes one that finds its entry.
run_tests_selects_nothing() {
  mkdir -p "$work/ctest"
  cat >"$work/ctest/CTestTestfile.cmake" <<FIXTURE
add_test(present true)
FIXTURE
  local got=0
  bash "$root/scripts/run-tests.sh" "$work/ctest" -R '^absent$' >"$work/out" 2>&1 || got=$?
  [ "$got" -ne 0 ] || fail "a run that selects nothing passed: $(cat "$work/out")"
  grep -q "No tests were found" "$work/out" || fail "the run does not say it found nothing: $(cat "$work/out")"
  bash "$root/scripts/run-tests.sh" "$work/ctest" -R '^present$' >"$work/out" 2>&1 ||
    fail "a run that selects its entry failed: $(cat "$work/out")"
}

"$check"
