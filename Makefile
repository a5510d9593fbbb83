# The two commands of the README: `make run` plays, `make test` runs the tests.
# Each installs the Debian packages it needs first, then configures and builds.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test build deps bench clean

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

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)

# The web build (README: "Play in a browser"): libraries cached outside the tree, the page in build-web/.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
.PHONY: web serve-web test-web
web:
	@scripts/build-web-deps.sh
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DEF_WEB_DEPS="$$(scripts/build-web-deps.sh --prefix)" -DEMBERFIELD_BUILD_TESTS=OFF -DEMBERFIELD_BUILD_BENCH=OFF
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) --target emberfield -j $(JOBS)

serve-web: web
	node web/serve.mjs $(WEB_BUILD) $(WEB_PORT)

test-web: web
	tests/web/run.sh $(WEB_BUILD)
