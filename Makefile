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

# Each fuzzer then runs FUZZ_SECONDS on its seeds (tests/data/<format>/{pass,fail,indeterminate}),
# keeping what it finds in build/fuzz/corpus, and prints its executions per second; the caches
# Fontconfig keeps for the process are not leaks (tests/lsan.supp).
# Every fuzz/*.cpp is listed here with its seed folder; a target left out stops the run.
# Mutated inputs stay below FUZZ_MAX_LEN bytes (longer seeds are read cut to it), which keeps
# each execution short.
FUZZ_SECONDS ?= 10
FUZZ_MAX_LEN ?= 2048
FUZZ_TARGETS := ascii_reader:ascii binary_reader:binary bmp_reader:bmp dxf_reader:dxf \
    font_suffix:fontsuffix hpgl_reader:hpgl iges_reader:iges macro_loader:macro \
    paste_drawing:binary paste_text:text profile:profile view_file:viewfile wmf_reader:wmf \
    xyz_reader:xyz

fuzz: deps
	CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTARV_FUZZ=ON -DTARV_TESTS=OFF -DTARV_SHELL=OFF
	cmake --build build/fuzz -j $(JOBS)
	@for src in fuzz/*.cpp; do name=$$(basename $$src .cpp); \
	    case " $(FUZZ_TARGETS) " in *" $$name:"*) ;; \
	    *) echo "fuzz/$$name.cpp is missing from FUZZ_TARGETS"; exit 1;; esac; done
	@for pair in $(FUZZ_TARGETS); do \
	    name=$${pair%%:*}; seeds=tests/data/$${pair##*:}; log=build/fuzz/smoke-$$name.log; \
	    mkdir -p build/fuzz/corpus/$$name build/fuzz/artifacts; \
	    dirs=""; for d in pass fail indeterminate; do \
	        if [ -d $$seeds/$$d ]; then dirs="$$dirs $$seeds/$$d"; fi; done; \
	    if ! LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	        ./build/fuzz/fuzz_$$name build/fuzz/corpus/$$name $$dirs \
	        -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -print_final_stats=1 \
	        -artifact_prefix=build/fuzz/artifacts/$$name- >$$log 2>&1; then \
	        tail -n 40 $$log; echo "fuzz_$$name failed: see $$log"; exit 1; fi; \
	    printf '%-20s %8s exec/s\n' fuzz_$$name \
	        "$$(sed -n 's/^stat::average_exec_per_sec: *//p' $$log)"; \
	done

clean:
	rm -rf build
