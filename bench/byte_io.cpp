// Throughput of the little-endian byte reader and writer (MB/s) on point-record sized data.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/ByteIO.h"

namespace {

// Writes n point records: x, y, z, w as doubles, as the drawing files hold them.
void BM_WritePoints(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // A new writer in each pass, so the growth of its buffer is timed along with the writes.
        ByteWriter writer;
        for (std::size_t i = 0; i < count; ++i) {
            const double v = static_cast<double>(i);
            writer.WriteDouble(v);
            writer.WriteDouble(v + 0.5);
            writer.WriteDouble(-v);
            writer.WriteDouble(1.0);
        }
        // Makes the buffer count as used, so the compiler cannot drop the writes.
        benchmark::DoNotOptimize(writer.Bytes().data());
    }
    // Four doubles of 8 bytes make 32 bytes a record: 524,288 bytes a pass for 16,384 records.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * 32));
}

// Fills a buffer once with four doubles a record, then times reading it from start to end.
void BM_ReadPoints(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    ByteWriter writer;
    for (std::size_t i = 0; i < count * 4; ++i)
        writer.WriteDouble(static_cast<double>(i));
    for (auto _ : state) {
        // The reader is given only a span over the writer's bytes, so the writer must stay alive
        // and unchanged during the loop.
        ByteReader reader(std::span<const std::uint8_t>(writer.Bytes()));
        double sum = 0.0;
        double value = 0.0;
        // There is no counter: the read that fails at the end of the data stops the loop.
        while (reader.ReadDouble(value))
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * 32));
}

// Entity-record sized mixes of 8-, 16- and 32-bit fields.
void BM_ReadMixedRecords(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    ByteWriter writer;
    for (std::size_t i = 0; i < count; ++i) {
        // The six fields take 4 + 4 + 4 + 2 + 1 + 2 = 17 bytes, with no padding counted. The
        // reading loop must take them in the same order and widths, or every later field is
        // shifted.
        writer.WriteU32(0x02000000u + static_cast<std::uint32_t>(i));
        writer.WriteFloat(1.0f);
        writer.WriteI32(static_cast<std::int32_t>(i));
        writer.WriteU16(1);
        writer.WriteU8(2);
        writer.WriteI16(-1);
    }
    for (auto _ : state) {
        ByteReader reader(std::span<const std::uint8_t>(writer.Bytes()));
        std::uint32_t colour = 0;
        float width = 0;
        std::int32_t first = 0;
        std::uint16_t type = 0;
        std::uint8_t count8 = 0;
        std::int16_t age = 0;
        std::uint64_t total = 0;
        // The && chain reads the fields from left to right and stops at the first that fails, so
        // only complete records enter the total.
        while (reader.ReadU32(colour) && reader.ReadFloat(width) && reader.ReadI32(first) &&
               reader.ReadU16(type) && reader.ReadU8(count8) && reader.ReadI16(age))
            total += colour + type + count8;
        benchmark::DoNotOptimize(total);
    }
    // 17 bytes a record, so 409,600 records make 6,963,200 bytes a pass.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * 17));
}

} // namespace

// The larger run writes 1,048,576 records, 32 MiB in each pass.
BENCHMARK(BM_WritePoints)->Arg(16384)->Arg(1 << 20);
BENCHMARK(BM_ReadPoints)->Arg(16384)->Arg(1 << 20);
BENCHMARK(BM_ReadMixedRecords)->Arg(409600);
