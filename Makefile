# Wraps the CMake build.  `make run` and `make test` are all a new machine needs.
# The program needs only the build packages (tools/deps.sh build); the tests
# and benchmarks add theirs (tools/deps.sh test).
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD?= build-bench
BUILD_TYPE ?= RelWithDebInfo
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build deps deps-build deps-test deps-deb configure-tests run test test-asan bench install deb clean

all: build

deps: deps-test
deps-build:
	@sh tools/deps.sh build
deps-test:
	@sh tools/deps.sh build test
deps-deb:
	@sh tools/deps.sh build deb

# Configured once; later runs keep the options of the cache.  Without
# PANTRIX_TESTS the tests are configured when their packages are found.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

# The tests on, also in a build directory configured without them.
configure-tests:
	@if ! grep -qx 'PANTRIX_TESTS:STRING=ON' $(BUILD)/CMakeCache.txt 2>/dev/null; then \
	  if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) -DPANTRIX_TESTS=ON; \
	  else cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPANTRIX_TESTS=ON; fi; \
	fi

build: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target pantrix
	@mkdir -p run
	cd run && ../$(BUILD)/pantrix

test: deps-test
	@$(MAKE) --no-print-directory configure-tests
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPANTRIX_SANITIZE=ON -DPANTRIX_TESTS=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps-test
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPANTRIX_BENCH=ON -DPANTRIX_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

install: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target pantrix
	cmake --install $(BUILD) --prefix $(PREFIX)

# pantrix_<version>_amd64.deb in this folder; `apt install ./pantrix_*.deb`.
deb: deps-deb $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target pantrix deb_files
	rm -rf $(BUILD)/package
	cd $(BUILD) && cpack -G DEB -B $(CURDIR)/$(BUILD)/package
	mv $(BUILD)/package/pantrix_*.deb .
	@ls pantrix_*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
