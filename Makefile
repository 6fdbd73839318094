# Tarvendix 3-D: `make run` builds optimised and starts the program; `make test` builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
JOBS ?= $(shell nproc)
RUN_DIR := build/release
TEST_DIR := build/test

.PHONY: run test deps build-release build-test bench fuzz clean

deps:
	@bash scripts/install-deps.sh

build-release: deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARV_TESTS=OFF
	cmake --build $(RUN_DIR) -j $(JOBS) --target tarvendix

run: build-release
	./$(RUN_DIR)/tarvendix $(ARGS)

build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARV_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARV_BENCH=ON -DTARV_TESTS=OFF
	cmake --build build/bench -j $(JOBS)

fuzz: deps
	CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTARV_FUZZ=ON -DTARV_TESTS=OFF -DTARV_SHELL=OFF
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
