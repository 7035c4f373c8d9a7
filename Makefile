# The two commands of the README: `make run` and `make test`. Each first installs the
# Debian packages it needs (when it can: as root or through sudo): `make run` the build's
# (debian/control's Build-Depends, listed by tools/build-depends.sh), `make test` those and
# the tools of the tests, the browser tests' among them (tools/install-web-tools.sh).
BUILD         := build
TEST_PACKAGES := libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick python3 \
                 dpkg-dev debhelper desktop-file-utils appstream man-db lintian

.PHONY: all deps test-deps configure configure-tests run test bench clean sanitize-build test-sanitize tsan-build test-tsan fuzz install uninstall deb

all: configure
	cmake --build $(BUILD)

deps:
	@tools/install-packages.sh $$(tools/build-depends.sh)

test-deps:
	@tools/install-packages.sh $$(tools/build-depends.sh --check) $(TEST_PACKAGES)
	@tools/install-web-tools.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset default

run: all
	./$(BUILD)/efield

# The build again once the tests' and the benchmarks' libraries are in (a build made by
# `make run` has the tests and the benchmarks only where their libraries were installed
# already), and the browser tests registered once their tools are.
configure-tests: test-deps
	@cmake --preset default >/dev/null

# The suite prints the output of failed tests, the skipped ones with their reasons and a
# summary, which names the tests that could not be registered and why; ctest's whole output
# stays in build/test.log. With REQUIRE_ALL=yes (as CI runs it) tests not registered fail it.
RUN_TESTS := tools/run-tests.py $(if $(REQUIRE_ALL),--require-all)

test: configure-tests
	cmake --build $(BUILD)
	@$(RUN_TESTS) $(BUILD) --test-dir $(BUILD) -j $$(nproc)

clean:
	rm -rf $(BUILD) $(SANITIZE) $(TSAN) $(WEB_BUILD)

# The program with its desktop entry, icons, manual page, AppStream metadata and example
# lessons under PREFIX (default /usr/local), below DESTDIR when it is given: `make install
# PREFIX=/usr DESTDIR=/tmp/root`. `make uninstall` (with the same DESTDIR) removes what the
# last install wrote (build/install_manifest.txt) and the folders of the program's own it
# leaves empty.
PREFIX ?= /usr/local

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@tools/uninstall.sh $(BUILD)/install_manifest.txt "$(DESTDIR)"

# The Debian packages, built as Debian builds them (debian/, dpkg-buildpackage) from a copy
# of the checkout's files in build/deb/efield/: build/deb/ receives the source package
# (efield_VERSION.dsc, .tar.xz), efield_VERSION_ARCH.deb and its debug symbols
# efield-dbgsym_VERSION_ARCH.deb. The tests run as part of the build unless
# DEB_BUILD_OPTIONS=nocheck is given.
deb:
	@tools/install-packages.sh $$(tools/build-depends.sh --check) dpkg-dev debhelper
	@tools/build-deb.sh $(BUILD)/deb

# The whole suite in a checked build of its own: `make test-sanitize` with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-sanitize/, `make test-tsan` with ThreadSanitizer
# (the worker threads that trace field lines ahead) in build-tsan/. Each preset's folder is
# build-PRESET; $(1) is the preset.
SANITIZE := build-sanitize
TSAN     := build-tsan

define checked_suite
$(1)-build: test-deps
	@cmake --preset $(1) >/dev/null
	cmake --build build-$(1)

test-$(1): $(1)-build
	@$(RUN_TESTS) build-$(1) --preset $(1) -j $$$$(nproc)
endef
$(eval $(call checked_suite,sanitize))
$(eval $(call checked_suite,tsan))

# Fuzzed sessions under the sanitizers from fresh random seeds: `make fuzz SECONDS=600`.
SECONDS ?= 60

fuzz: sanitize-build
	EFIELD_FUZZ_SECONDS=$(SECONDS) ctest --preset sanitize -V -R 'FuzzSessions\.ForAGivenTime' \
	  --timeout $$(( $(SECONDS) + 600 ))

# The web page in build/web/ (emscripten build in build-web/), a server on 127.0.0.1 for a
# look at it, and its test in a real browser (registered in build/ once the tools are in).
WEB_BUILD := build-web
PORT      ?= 8000

.PHONY: web serve test-web

web:
	@tools/install-packages.sh emscripten librsvg2-bin imagemagick
	@[ -f $(WEB_BUILD)/build.ninja ] || cmake --preset web
	cmake --build $(WEB_BUILD)

serve: web
	@echo "efield on http://127.0.0.1:$(PORT)/ (Ctrl+C ends)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(BUILD)/web

test-web: test-deps
	cmake --preset default
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) -R '^web_' --output-on-failure

# The picture of every example script, rendered headless in the language LANG (ru, the
# default, or en; the LANG of the environment, a locale, does not count):
# examples/NAME.txt gives build/pictures/LANG/NAME.png and NAME.svg.
.PHONY: pictures
PICTURES_LANG := $(if $(filter command line,$(origin LANG)),$(LANG),ru)
pictures: all
	@tools/render-pictures.sh $(BUILD)/efield $(BUILD)/pictures/$(PICTURES_LANG) $(PICTURES_LANG)

# The benchmarks (bench/): first the cases built straightforwardly (-O2, scalar kernels
# only), then as the program is built, the window's cases in a real window (under Xvfb when
# there is no display); the second run ends with the summary: every case per step and per
# charge-term, its ratio to the machine's limit and its speed-up over the first run.
bench: configure-tests
	cmake --build $(BUILD)
	$(BUILD)/bench/efield_bench_plain --save=$(BUILD)/bench/plain.txt
	$(if $(DISPLAY),,$(shell command -v xvfb-run >/dev/null && echo xvfb-run -a)) \
	  $(BUILD)/bench/efield_bench --baseline=$(BUILD)/bench/plain.txt
