#!/usr/bin/env bash
# The web test: plays the built page (make web) in headless chromium with phone emulation.
#   tests/web/run.sh [BUILD_DIR]     (default build-web; make test-web builds it first)
# Needs node and Debian's chromium (scripts/build-web-deps.sh installs it); CHROMIUM=path overrides.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build-web}" && pwd)"
[ -f "$build/site/emberfield.html" ] || { echo "test-web: no $build/site/emberfield.html; run make web" >&2; exit 1; }
chromium="${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}"
[ -x "$chromium" ] || { echo "test-web: chromium not found on PATH (apt-get install chromium, or set CHROMIUM)" >&2; exit 1; }
# playwright-core only drives the browser; it downloads none.
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
export EF_WEB_BUILD="$build" CHROMIUM="$chromium"
# One file at a time: two browsers at once would halve the measured frame rate.
exec node --test --test-concurrency=1 --test-reporter=spec "$here/game.test.mjs" "$here/app.test.mjs" "$here/sync.test.mjs"
