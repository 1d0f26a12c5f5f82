# SPDX-License-Identifier: GPL-2.0-or-later
# The set-up commands: `make run` and `make test`. Each installs what a fresh
# Debian machine lacks, configures, builds, then runs the game or the tests.
# `make package` builds the Debian package.

BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
PACKAGE_BUILD ?= build-package
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What building and running the game needs, and nothing more.
RUN_PACKAGES = build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev console-data
# What making the Debian package needs besides (CPack looks at the program with file).
PACKAGE_PACKAGES = dpkg-dev file
# What only the tests need: add the tools of new tests here.
TEST_PACKAGES = libgtest-dev xvfb xauth xdotool python3 clang lintian desktop-file-utils appstream librsvg2-bin \
                $(WEB_PACKAGES) chromium $(WINDOWS_PACKAGES) $(WINDOWS_TEST_PACKAGES)
# The Windows build: the cross-compiler, dpkg-dev to unpack Debian's sources
# of SDL2, zlib and libpng, python3 for the icon file.
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix dpkg-dev python3
# Its tests: GoogleTest's sources, and Wine to run them (the window on Xvfb).
WINDOWS_TEST_PACKAGES = googletest wine64 xvfb xauth xdotool
# The browser build; node and npm come with Debian's nodejs and npm unless
# the machine has a node of its own. The browser test's npm packages come
# from tests/web's lock file.
WEB_PACKAGES = emscripten $$(command -v npm >/dev/null || echo nodejs npm)
NPM_PACKAGES = cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; }
PORT ?= 8612
# Warnings are errors in the developer and CI builds (make test).
TEST_CONFIG = -DBUILD_TESTING=ON -DDRMVL_WERROR=ON
# The package build: Debian's hardening flags, installed under /usr.
PACKAGE_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
PACKAGE_WERROR ?= OFF

.PHONY: run test test-asan test-clang test-package package bench bench-deps deps test-deps package-deps web-deps web \
        serve-web build test-build mutants clean windows windows-deps windows-build windows-test-deps test-windows

# Installs the missing ones of $(NEED).
define install_missing
	@missing=""; for p in $(1); do \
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
endef

deps:
	$(call install_missing,$(RUN_PACKAGES))

package-deps:
	$(call install_missing,$(RUN_PACKAGES) $(PACKAGE_PACKAGES))

test-deps:
	$(call install_missing,$(RUN_PACKAGES) $(PACKAGE_PACKAGES) $(TEST_PACKAGES))
	@$(NPM_PACKAGES)

web-deps:
	$(call install_missing,$(RUN_PACKAGES) $(WEB_PACKAGES))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/drmvl $(ARGS)

test-build: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_CONFIG)
	cmake --build $(BUILD) -j $(JOBS)

test: test-build
	cd $(BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS)
	$(MAKE) test-asan test-clang
	$(MAKE) test-package PACKAGE_WERROR=ON
	$(MAKE) test-windows

test-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDRMVL_SANITIZE=ON $(TEST_CONFIG)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --no-tests=error --output-on-failure -j $(JOBS) -E 'window_smoke|record_replay|web_browser'

# Release with the other compiler.
test-clang: test-deps
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ $(TEST_CONFIG)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS) -E 'window_smoke|record_replay|web_browser'

package: package-deps
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DBUILD_TESTING=OFF -DDRMVL_WERROR=$(PACKAGE_WERROR) \
	  -DCMAKE_CXX_FLAGS="$$($(PACKAGE_FLAGS) CPPFLAGS) $$($(PACKAGE_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack
	@ls $(PACKAGE_BUILD)/packages/*.deb

test-package: test-deps package
	tests/package/package_test.sh $(PACKAGE_BUILD)/packages/drmvl_*.deb

# The window benchmark watches the virtual X server's windows itself.
BENCH_PACKAGES = libx11-6 libxdamage1

bench-deps: test-deps
	$(call install_missing,$(BENCH_PACKAGES))

web: web-deps build
	JOBS=$(JOBS) ./scripts/web-build.sh $(BUILD)

serve-web: web
	node tests/web/serve.js $(BUILD)/web/site $(PORT)

bench: test-build bench-deps
	./scripts/bench.sh $(BUILD)

# The Windows zip, cross-compiled: the host build makes the data files and
# the icons, scripts/windows/libraries.sh builds SDL2, zlib and libpng from
# Debian's sources once into ~/.cache/drmvl-windows.
windows-deps:
	$(call install_missing,$(RUN_PACKAGES) $(WINDOWS_PACKAGES))

windows-build:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target drmvl data icons
	libs=$$(JOBS=$(JOBS) scripts/windows/libraries.sh) && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDRMVL_WINDOWS_LIBS="$$libs" -DDRMVL_HOST_BUILD="$(CURDIR)/$(BUILD)" $(WINDOWS_CONFIG)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows: windows-deps
	$(MAKE) windows-build WINDOWS_CONFIG="$$([ -f $(WINDOWS_BUILD)/CMakeCache.txt ] || echo -DBUILD_TESTING=OFF)"
	@ls $(WINDOWS_BUILD)/drmvl-*-windows-x64.zip

windows-test-deps:
	$(call install_missing,$(RUN_PACKAGES) $(WINDOWS_PACKAGES) $(WINDOWS_TEST_PACKAGES))

# The Windows build's tests under Wine, when Wine is there (make test installs it).
# Now and then a program under Wine fails to start at all (no output, at
# once); a failed test is run once more, so only one that fails twice fails.
test-windows: windows-test-deps
	@if command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ]; then \
	  $(MAKE) windows-build WINDOWS_CONFIG="$(TEST_CONFIG)" && \
	  cd $(WINDOWS_BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS) --repeat until-pass:2; \
	else echo "Wine is not installed: the Windows tests are skipped"; fi

# Small faults of the game's rules, one at a time, in a scratch copy of the
# tree (build-mutants): prints those the tests do not catch. Not part of test.
mutants:
	$(call install_missing,$(RUN_PACKAGES) libgtest-dev python3)
	python3 scripts/mutants.py --jobs $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD) build-mutants
