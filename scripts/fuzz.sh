#!/usr/bin/env bash
# Runs the fuzz targets one after another, each for SECONDS on a scratch copy
# of its seed corpus (the seeds in fuzz/corpus stay as they are), and prints
# how many inputs each ran.  A crash, a sanitizer report or a broken property
# stops the script with the target's exit code; the input that did it is left
# in the scratch folder (crash-*, leak-*, timeout-*) and named in the output.
#   bash scripts/fuzz.sh BUILD_DIR SECONDS [TARGET ...]
# BUILD_DIR holds the built targets (see fuzz/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory with the fuzz targets}
seconds=${2:?seconds per target}
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_formula fuzz_workbook fuzz_tsql fuzz_connection fuzz_handoff)
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-fuzz.XXXXXX")
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  mkdir -p "$scratch/$name/corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$scratch/$name/")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  case $name in
    tsql) options+=(-max_len=40000) ;;   # long statements and deep nesting
    workbook) options+=(-max_len=200000) ;;
  esac
  echo "fuzz: $target for ${seconds}s"
  "$build/$target" "${options[@]}" "$scratch/$name/corpus" "fuzz/corpus/$name" > "$scratch/$name.log" 2>&1 || {
      code=$?
      tail -n 60 "$scratch/$name.log"
      echo "fuzz: $target FAILED (exit $code); inputs and log in $scratch/$name"
      exit "$code"
    }
  grep -E '^stat::number_of_executed_units|^Done ' "$scratch/$name.log" | sed "s/^/fuzz: $target: /"
done
rm -rf "$scratch"
