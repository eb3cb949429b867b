#!/usr/bin/env bash
# Writes `report` and `detail` (month and year to date, every account with a
# figure) of every leaf department of the demo for two months into one folder,
# so that a refactoring can be proven to leave every figure as it was:
#   scripts/dump-demo-outputs.sh build/src/cli/kestrova-report /tmp/before
#   ... change the code, rebuild ...
#   scripts/dump-demo-outputs.sh build/src/cli/kestrova-report /tmp/after
#   diff -r /tmp/before /tmp/after
set -euo pipefail
bin=$1
out=$2
db=${3:-demo}
mkdir -p "$out"
leaves=$("$bin" --db "$db" sql "select a.职能部门编号 from 职能部门new a where not exists (select 1 from 上级部门new b where b.上级部门编号 = a.职能部门编号) order by 1" | tail -n +2)
for month in 01 06; do
  for dept in $leaves; do
    report="$out/report_${dept}_2026${month}.tsv"
    "$bin" --db "$db" report --dept "$dept" --year 2026 --month "$month" >"$report" 2>&1 || true
    # Ordinary accounts (no formula) with a figure in the month or the year to date.
    accounts=$(awk -F'\t' 'NR > 1 && $10 == "" && ($5 != "" && $5 != "0.00" || $6 != "" && $6 != "0.00") {print $3}' "$report")
    for account in $accounts; do
      "$bin" --db "$db" detail --dept "$dept" --year 2026 --month "$month" --account "$account" \
        >"$out/detail_${dept}_2026${month}_${account}.tsv" 2>&1 || true
      "$bin" --db "$db" detail --dept "$dept" --year 2026 --month "$month" --account "$account" --ytd \
        >"$out/detail_${dept}_2026${month}_${account}_ytd.tsv" 2>&1 || true
    done
  done
done
echo "$(ls "$out" | wc -l) files in $out"
