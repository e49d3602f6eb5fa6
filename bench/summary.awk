# The goals of the figures the benchmark programs print, and the line that sums them up, last in
# make bench's output:
#     bench: N ratios, M over goal: name name ...
# N counts every RATIO and GROWTH line, M those over their goal, named after it in the order met.
# Goals:
#   RATIO  (our time / its floor's)                              at most 3;
#          at most 2 when the name contains "recompute" or "ledger" (running balances and the stock
#          ledger are what every posting pays for);
#   GROWTH (time at the large size / time at a smaller one)      at most 1.3.
# Usage: awk -f bench/summary.awk <output of the bench_* programs>
{ gsub(/\033\[[0-9;]*m/, "") }  # colours a console reporter may leave at a line's start

($1 == "RATIO" || $1 == "GROWTH") && NF == 3 {
    n++
    if ($1 == "GROWTH") goal = 1.3
    else if ($2 ~ /recompute|ledger/) goal = 2
    else goal = 3
    if ($3 + 0 > goal) { m++; over = over " " $2 }
}

END {
    printf "bench: %d ratios, %d over goal", n, m
    if (m) printf ":%s", over
    printf "\n"
}
