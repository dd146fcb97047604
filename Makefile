# The two commands of the README. Each installs what is missing first.
BUILD ?= build
TEST_BUILD ?= build-tests
JOBS ?= $(shell nproc)

.PHONY: run test bench deps build

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target quorvel

run: build
	./scripts/run.sh

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_BUILD_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure --timeout 300

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./bench/run.sh build-bench
