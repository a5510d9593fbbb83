# The two commands of the README: `make run` plays, `make test` runs the tests.
# Each installs the Debian packages it needs first, then configures and builds.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test build deps bench clean fuzz sanitize serve-sync

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/emberfield $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The cloud save service on 127.0.0.1 over an SQLite file (README: "Cloud save").
SYNC_PORT ?= 8787
SYNC_DB ?= $(BUILD)/sync.db
serve-sync: build
	$(BUILD)/emberfield-sync --listen 127.0.0.1:$(SYNC_PORT) --db $(SYNC_DB)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

# The sanitizer run of CI (AddressSanitizer and UBSan in build-asan).
sanitize:
	scripts/ci-sanitize.sh

# The libFuzzer drivers of tests/fuzz (clang), seeded from the shipped tables; not part of `make test`.
# FUZZ_SECONDS=600 runs each driver that long afterwards.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 0
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang: apt-get install clang" >&2; exit 1; }
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DEMBERFIELD_FUZZ=ON -DEMBERFIELD_BUILD_TESTS=OFF -DEMBERFIELD_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g"
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_tables fuzz_save_documents
	scripts/fuzz-seeds.sh $(FUZZ_BUILD)/corpus
	@if [ "$(FUZZ_SECONDS)" -gt 0 ]; then \
	  ASAN_OPTIONS=detect_leaks=0 $(FUZZ_BUILD)/fuzz_tables $(FUZZ_BUILD)/corpus/tables -max_total_time=$(FUZZ_SECONDS) -timeout=10 -close_fd_mask=2 && \
	  ASAN_OPTIONS=detect_leaks=0 $(FUZZ_BUILD)/fuzz_save_documents $(FUZZ_BUILD)/corpus/saves -max_total_time=$(FUZZ_SECONDS) -timeout=10 -close_fd_mask=2; \
	else echo "fuzz drivers built in $(FUZZ_BUILD); FUZZ_SECONDS=600 make fuzz runs each for 10 minutes"; fi

clean:
	rm -rf $(BUILD)

# The web build (README: "Play in a browser"): libraries cached outside the tree, the page in build-web/.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
# serve-web listens on every network so a phone beside this machine can open the page.
WEB_HOST ?= 0.0.0.0
.PHONY: web serve-web test-web
web:
	@scripts/build-web-deps.sh
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DEF_WEB_DEPS="$$(scripts/build-web-deps.sh --prefix)" -DEMBERFIELD_BUILD_TESTS=OFF -DEMBERFIELD_BUILD_BENCH=OFF
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) --target web_site -j $(JOBS)

serve-web: web
	node web/serve.mjs $(WEB_BUILD) $(WEB_PORT) $(WEB_HOST)

test-web: web
	tests/web/run.sh $(WEB_BUILD)
