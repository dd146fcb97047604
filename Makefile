# The two commands of the README, and the Debian package. Each installs what is missing first.
BUILD ?= build
TEST_BUILD ?= build-tests
WIN_BUILD ?= build-win32
WIN_RELEASE_BUILD ?= build-win32-release
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: run test test-windows bench deps run-deps build fuzz fuzz-build package package-deps \
	package-windows

deps:
	./scripts/install-deps.sh

run-deps:
	./scripts/install-deps.sh run

build: run-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target quorvel

run: build
	./scripts/run.sh

package-deps:
	./scripts/install-deps.sh package

# The Release build of `make run`, as build/quorvel_<version>_<arch>.deb.
package: package-deps build
	cd $(BUILD) && cpack -G DEB

# The Release cross build of quorvel.exe for Windows users, packed as
# build-win32-release/quorvel-<version>-x64.msi (Windows Installer, made by wixl) and
# build-win32-release/quorvel-<version>-x64.zip.
package-windows:
	./scripts/install-deps.sh package-windows
	cmake -S . -B $(WIN_RELEASE_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	    -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WIN_RELEASE_BUILD) -j $(JOBS) --target package_windows

test: deps fuzz-build
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_BUILD_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure --timeout 300
	cd $(FUZZ_BUILD) && ctest --output-on-failure --timeout 300
	$(MAKE) test-windows

# The Qt-free layer and quorvel.exe cross-compiled for Windows, and the tests run under
# Wine, where both are here.
test-windows:
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then \
	    cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	        -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_BUILD_TESTS=ON && \
	    cmake --build $(WIN_BUILD) -j $(JOBS) && \
	    cd $(WIN_BUILD) && ctest --output-on-failure --timeout 300; \
	else \
	    echo "MinGW-w64 or Wine is missing: the Windows tests did not run"; \
	fi

# The Windows rows need the Release cross build of quorvel.exe and its floor beside the
# native one; without MinGW-w64 or Wine run.sh leaves them out and says so.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then \
	    cmake -S . -B build-bench-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	        -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON && \
	    cmake --build build-bench-win32 -j $(JOBS) --target quorvel bare_window; \
	fi
	./bench/run.sh build-bench build-bench-win32

# The fuzz targets (clang, sanitizers) in a tree of their own; `make test` runs each
# over its seed corpus, `make fuzz` runs each for FUZZ_SECONDS.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DQUORVEL_BUILD_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	./scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
