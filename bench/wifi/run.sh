#!/usr/bin/env bash
# Figures of the local-network server, one "label: value" line each:
# requests per second of "GET /api/wifi/info" (16 connections, Connection:
# close) against the same run on nginx serving a 120-byte file, measured with
# the bench's own client spreading its connections over eight loopback
# addresses as phones would (the goal's figure), and with wrk, whose
# connections all come from 127.0.0.1 and meet the per-address cap,
# the same while 1,000 slow connections from ten other loopback addresses
# are held open, and the snapshot intake and read-back times with 10,000 records.
#   bench/wifi/run.sh [build folder]   (default: build/ of the repository)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tools/env.sh"
build="${1:-$root/build}"
seconds="${VORELA_WRK_SECONDS:-10}"

out="$build/bench-wifi"
mkdir -p "$out"
if ! cmake --build "$build" --target vorela_core vorela_packaged -j2 > "$out/build.log" 2>&1; then
  cat "$out/build.log" >&2
  exit 1
fi
g++ -std=c++20 -O2 -I"$root/src" "$root/bench/wifi/wifi_bench.cpp" "$root/bench/wifi/load_client.cpp" \
  "$build/libvorela_core.a" "$build/libvorela_packaged.a" -lbrotlidec -lbrotlienc -pthread -o "$out/wifi_bench"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/data"

requests_per_second() {  # url
  wrk -t2 -c16 -d"${seconds}s" -H "Connection: close" "$1" > "$work/wrk.txt"
  # Answers other than 200 (503 when the server is full) are reported, not hidden.
  if grep -q "Non-2xx" "$work/wrk.txt"; then grep "Non-2xx" "$work/wrk.txt" | sed 's/^ */  /' >&2; fi
  awk '/^Requests\/sec:/ {print $2}' "$work/wrk.txt"
}

# Our server, fed through a pipe that keeps it alive until the end.
mkfifo "$work/keep"
"$out/wifi_bench" serve < "$work/keep" > "$work/port" &
pids+=($!)
exec 9> "$work/keep"
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(head -1 "$work/port")"
spread_load() {  # port path
  local line
  line="$("$out/wifi_bench" load "$1" "$2" "$seconds" 16 8)"
  read -r rate ok other failed <<< "$line"
  if [ "$other" != 0 ] || [ "$failed" != 0 ]; then echo "  $other answers other than 200, $failed failed connections" >&2; fi
  echo "$rate"
}
ours_spread="$(spread_load "$port" /api/wifi/info)"
ours="$(requests_per_second "http://127.0.0.1:$port/api/wifi/info")"

# The same while 1,000 slow connections are held open from ten other addresses.
mkfifo "$work/keep-slow"
"$out/wifi_bench" slow "$port" 1000 < "$work/keep-slow" > "$work/slow" &
pids+=($!)
exec 8> "$work/keep-slow"
for _ in $(seq 100); do [ -s "$work/slow" ] && break; sleep 0.1; done
sleep 1
under_attack="$(requests_per_second "http://127.0.0.1:$port/api/wifi/info")"
exec 8>&-
exec 9>&-

# nginx from Debian, keep-alive off, one 120-byte file.
mkdir -p "$work/www" "$work/nginx"
head -c 120 /dev/zero | tr '\0' 'v' > "$work/www/info.json"
chmod 755 "$work" "$work/www"
chmod 644 "$work/www/info.json"
nginx_port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
cat > "$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  keepalive_timeout 0;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
  }
}
CONF
nginx -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$nginx_port/info.json" >/dev/null 2>&1 && break; sleep 0.1; done
reference_spread="$(spread_load "$nginx_port" /info.json)"
reference="$(requests_per_second "http://127.0.0.1:$nginx_port/info.json")"

echo "GET /api/wifi/info, 16 connections from 8 addresses, Connection: close (requests/s): $ours_spread"
echo "nginx, 120-byte file, keep-alive off, same client (requests/s): $reference_spread"
echo "ratio to nginx, connections from 8 addresses (goal >= 0.9): $(awk -v a="$ours_spread" -v b="$reference_spread" 'BEGIN {printf "%.2f", a / b}')"
echo "GET /api/wifi/info, wrk 16 connections from one address (requests/s): $ours"
echo "nginx, same wrk run (requests/s): $reference"
echo "ratio to nginx with wrk, one address: $(awk -v a="$ours" -v b="$reference" 'BEGIN {printf "%.2f", a / b}')"
echo "GET /api/wifi/info with 1,000 slow connections open from 10 other addresses (requests/s): $under_attack"
echo "ratio to the figure without them (goal >= 0.5): $(awk -v a="$under_attack" -v b="$ours" 'BEGIN {printf "%.2f", a / b}')"
"$out/wifi_bench" snapshot
