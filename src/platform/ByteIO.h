// Little-endian byte reader and writer over memory and whole files; atomic file saving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);

// Writes the bytes to a temporary file beside path and renames it over path, so that a failed
// save leaves the old file as it was. A new file gets the mode 0666 less the umask, a
// replaced file keeps its mode. Through a symbolic link the linked file is replaced and the
// link stays. Returns false (with the temporary removed) on any failure.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads little-endian values from a block of bytes. A read that would pass the end reads
// nothing, returns false, zeroes its output and sets the sticky fail flag; every later read
// fails too, so a reader may check once after a run of reads.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size);
    explicit ByteReader(std::span<const std::uint8_t> bytes);
    explicit ByteReader(std::string_view bytes);
    // Owns the bytes.
    explicit ByteReader(std::vector<std::uint8_t>&& bytes);

    ByteReader(ByteReader&& other) noexcept;
    ByteReader& operator=(ByteReader&& other) noexcept;
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // Loads a whole file and reads from the loaded copy; false when it cannot be read.
    bool OpenFile(const std::string& path);

    bool ReadU8(std::uint8_t& value);
    bool ReadI8(std::int8_t& value);
    bool ReadU16(std::uint16_t& value);
    bool ReadI16(std::int16_t& value);
    bool ReadU32(std::uint32_t& value);
    bool ReadI32(std::int32_t& value);
    bool ReadFloat(float& value);
    bool ReadDouble(double& value);
    // Copies size bytes; on a short read nothing is copied and the output is zero-filled.
    bool ReadBytes(void* out, std::size_t size);
    bool ReadBytes(std::vector<std::uint8_t>& out, std::size_t size);
    bool Skip(std::size_t size);
    // Moves to an absolute position; beyond the end fails.
    bool Seek(std::size_t position);

    // The next bytes without moving; nothing when fewer remain.
    std::optional<std::span<const std::uint8_t>> Peek(std::size_t size) const;

    std::size_t Position() const { return position_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - position_; }
    bool AtEnd() const { return position_ == size_; }
    bool Failed() const { return failed_; }
    void ClearFailure() { failed_ = false; }
    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

private:
    bool Take(void* out, std::size_t size);

    std::vector<std::uint8_t> owned_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// Builds little-endian bytes in memory; SaveToFile writes them atomically.
class ByteWriter {
public:
    void WriteU8(std::uint8_t value);
    void WriteI8(std::int8_t value);
    void WriteU16(std::uint16_t value);
    void WriteI16(std::int16_t value);
    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteBytes(const void* data, std::size_t size);
    void WriteBytes(std::string_view bytes);
    void WriteZeros(std::size_t count);

    // Overwrite earlier bytes (sizes and offsets known only at the end); false when the
    // place lies outside what was written.
    bool PatchU16(std::size_t offset, std::uint16_t value);
    bool PatchU32(std::size_t offset, std::uint32_t value);

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
    void Clear() { bytes_.clear(); }

    bool SaveToFile(const std::string& path) const;

private:
    std::vector<std::uint8_t> bytes_;
};
