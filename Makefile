# The two set-up commands: `make run` and `make test`. Each installs what a
# fresh Debian machine lacks, configures, builds, then runs the game or the
# tests.

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev \
           libgtest-dev console-data xvfb xauth xdotool python3
# The browser build and its test; node and npm come with Debian's nodejs and
# npm unless the machine has a node of its own.
WEB_PACKAGES = emscripten chromium
PORT ?= 8612

.PHONY: run test test-asan bench deps web-deps web serve-web build clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

web-deps: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_PACKAGES)$$(command -v npm >/dev/null || echo ' nodejs npm')"
	@cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; }

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/drmvl $(ARGS)

test: web-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRMVL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) -E 'window_smoke|web_browser'

web: web-deps build
	JOBS=$(JOBS) ./scripts/web-build.sh $(BUILD)

serve-web: web
	node tests/web/serve.js $(BUILD)/web/site $(PORT)

bench: web-deps build
	./scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
