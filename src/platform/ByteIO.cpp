// Little-endian reading and writing of bytes, whole-file loads and atomic saves.
#include "platform/ByteIO.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace {

// Converts between numbers and little-endian bytes on any host, and moves whole files in and out
// of memory. ByteReader walks over borrowed or owned bytes; its first failed read sets a flag that
// makes all later reads fail, so a caller may check once after a series. ByteWriter appends to a
// growing buffer, can patch earlier bytes in place, and saves through WriteFileAtomically, which
// fills a temporary file and renames it over the target.
template <typename T> T FromLittle(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    T out;
    if constexpr (sizeof(T) == 1) {
        out = static_cast<T>(v);
    } else {
        using U =
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
        const U u = static_cast<U>(v);
        // The bits are copied, not converted: 0x3F800000 becomes the float 1.0.
        std::memcpy(&out, &u, sizeof out);
    }
    return out;
}

// The 16-bit value 0x1234 is appended as 34 12 on either kind of host; a big-endian one has its
// bytes reversed.
template <typename T> void AppendLittle(std::vector<std::uint8_t>& bytes, T value)
{
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw);
    if constexpr (std::endian::native == std::endian::little) {
        bytes.insert(bytes.end(), raw, raw + sizeof raw);
    } else {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(raw[sizeof(T) - 1 - i]);
    }
}

// One write call may take only part of the data, so the loop goes on from where it stopped; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

// An empty file gives an empty vector; nullopt means that opening or reading failed.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short chunk means the end or an error, and ferror tells them apart. A file of exactly
        // 65536 bytes needs a second read, which returns 0.
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

// Until the rename the old file stays untouched, so a failure on the way leaves it complete.
bool WriteFileAtomically(const std::string& givenPath, std::span<const std::uint8_t> bytes)
{
    if (givenPath.empty())
        return false;
    // Through a symbolic link the file it names is replaced; the link stays a link.
    std::string path = givenPath;
    std::error_code error;
    if (std::filesystem::is_symlink(givenPath, error)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(givenPath, error);
        if (!error)
            path = target.string();
    }
    // The temporary file sits beside the target because rename cannot move a file to another file
    // system.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    struct stat old {};
    mode_t mode = 0;
    // mkstemp creates a file that only its owner can use, so the mode is set by hand: that of the
    // file being replaced, or for a new one 0666 less the umask, such as 0644 with 022.
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && WriteAll(fd, bytes.data(), bytes.size());
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    ok = ok && ::fsync(fd) == 0;
    // The close stands on the left of && so that it also runs after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()));
}

// A null pointer counts as empty whatever the size. The bytes are not copied, so they must outlive
// the reader.
ByteReader::ByteReader(const void* data, std::size_t size)
    : data_(static_cast<const std::uint8_t*>(data)), size_(data != nullptr ? size : 0)
{
}

ByteReader::ByteReader(std::span<const std::uint8_t> bytes)
    : data_(bytes.data()), size_(bytes.size())
{
}

ByteReader::ByteReader(std::string_view bytes)
    : data_(reinterpret_cast<const std::uint8_t*>(bytes.data())), size_(bytes.size())
{
}

// Takes the bytes over. owned_ has to be declared before data_ and size_, since both are read from
// it after the move.
ByteReader::ByteReader(std::vector<std::uint8_t>&& bytes)
    : owned_(std::move(bytes)), data_(owned_.data()), size_(owned_.size())
{
}

ByteReader::ByteReader(ByteReader&& other) noexcept
{
    *this = std::move(other);
}

ByteReader& ByteReader::operator=(ByteReader&& other) noexcept
{
    if (this == &other)
        return *this;
    // A reader over its own buffer must point into the moved vector; one over borrowed bytes keeps
    // the pointer it had.
    const bool owns = !other.owned_.empty() && other.data_ == other.owned_.data();
    owned_ = std::move(other.owned_);
    data_ = owns ? owned_.data() : other.data_;
    size_ = other.size_;
    position_ = other.position_;
    failed_ = other.failed_;
    // The source is left empty, so it no longer points at bytes that now belong to this reader.
    other.owned_.clear();
    other.data_ = nullptr;
    other.size_ = 0;
    other.position_ = 0;
    return *this;
}

// Replaces whatever was being read. On failure the reader is empty and marked as failed, so later
// reads fail as well.
bool ByteReader::OpenFile(const std::string& path)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        *this = ByteReader();
        failed_ = true;
        return false;
    }
    *this = ByteReader(std::move(*bytes));
    return true;
}

// Takes all the bytes or none. A failure zeroes the output and leaves the position: with 10 bytes
// at position 8, a request for 3 gives zeros and stays at 8.
bool ByteReader::Take(void* out, std::size_t size)
{
    // The position does not pass the size, so the subtraction cannot wrap, whereas adding a huge
    // size to the position could.
    if (failed_ || size > size_ - position_) {
        failed_ = true;
        if (out != nullptr && size > 0)
            std::memset(out, 0, size);
        return false;
    }
    if (out != nullptr && size > 0)
        std::memcpy(out, data_ + position_, size);
    position_ += size;
    return true;
}

// Each typed read decodes its bytes through FromLittle and sets the value to zero on failure, so
// callers do not see leftovers.
#define TARV_READ_LITTLE(Name, Type)                                                               \
    bool ByteReader::Name(Type& value)                                                             \
    {                                                                                              \
        std::uint8_t raw[sizeof(Type)];                                                            \
        if (!Take(raw, sizeof raw)) {                                                              \
            value = Type{};                                                                        \
            return false;                                                                          \
        }                                                                                          \
        value = FromLittle<Type>(raw);                                                             \
        return true;                                                                               \
    }

TARV_READ_LITTLE(ReadU8, std::uint8_t)
TARV_READ_LITTLE(ReadI8, std::int8_t)
TARV_READ_LITTLE(ReadU16, std::uint16_t)
TARV_READ_LITTLE(ReadI16, std::int16_t)
TARV_READ_LITTLE(ReadU32, std::uint32_t)
TARV_READ_LITTLE(ReadI32, std::int32_t)
TARV_READ_LITTLE(ReadFloat, float)
TARV_READ_LITTLE(ReadDouble, double)
#undef TARV_READ_LITTLE

bool ByteReader::ReadBytes(void* out, std::size_t size)
{
    return Take(out, size);
}

bool ByteReader::ReadBytes(std::vector<std::uint8_t>& out, std::size_t size)
{
    // The size is checked before the vector grows, so an oversized length from damaged data
    // allocates nothing.
    if (failed_ || size > Remaining()) {
        failed_ = true;
        out.clear();
        return false;
    }
    out.assign(data_ + position_, data_ + position_ + size);
    position_ += size;
    return true;
}

bool ByteReader::Skip(std::size_t size)
{
    return Take(nullptr, size);
}

// A position equal to the size is allowed and leaves nothing to read. Seeking does not clear an
// earlier failure.
bool ByteReader::Seek(std::size_t position)
{
    if (failed_ || position > size_) {
        failed_ = true;
        return false;
    }
    position_ = position;
    return true;
}

// Neither moves the position nor sets the failure flag, so it suits a trial look ahead. The span
// points into the reader's bytes and is valid only as long as they are.
std::optional<std::span<const std::uint8_t>> ByteReader::Peek(std::size_t size) const
{
    if (failed_ || size > Remaining())
        return std::nullopt;
    return std::span<const std::uint8_t>(data_ + position_, size);
}

void ByteWriter::WriteU8(std::uint8_t value)
{
    bytes_.push_back(value);
}
void ByteWriter::WriteI8(std::int8_t value)
{
    // The bit pattern is kept: -1 is written as 0xFF.
    bytes_.push_back(static_cast<std::uint8_t>(value));
}
void ByteWriter::WriteU16(std::uint16_t value)
{
    AppendLittle(bytes_, value);
}
void ByteWriter::WriteI16(std::int16_t value)
{
    AppendLittle(bytes_, value);
}
void ByteWriter::WriteU32(std::uint32_t value)
{
    AppendLittle(bytes_, value);
}
void ByteWriter::WriteI32(std::int32_t value)
{
    AppendLittle(bytes_, value);
}
void ByteWriter::WriteFloat(float value)
{
    AppendLittle(bytes_, value);
}
void ByteWriter::WriteDouble(double value)
{
    AppendLittle(bytes_, value);
}

void ByteWriter::WriteBytes(const void* data, std::size_t size)
{
    // With nothing to write the pointer is not touched, so it may be null.
    if (size == 0)
        return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void ByteWriter::WriteBytes(std::string_view bytes)
{
    WriteBytes(bytes.data(), bytes.size());
}

void ByteWriter::WriteZeros(std::size_t count)
{
    bytes_.insert(bytes_.end(), count, 0);
}

// Overwrites bytes already written, such as a length known only later, and does not extend the
// buffer: with 10 bytes, offset 8 works and 9 returns false.
bool ByteWriter::PatchU16(std::size_t offset, std::uint16_t value)
{
    if (offset > bytes_.size() || bytes_.size() - offset < 2)
        return false;
    bytes_[offset] = static_cast<std::uint8_t>(value);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    return true;
}

bool ByteWriter::PatchU32(std::size_t offset, std::uint32_t value)
{
    if (offset > bytes_.size() || bytes_.size() - offset < 4)
        return false;
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

// The buffer is kept, so a failed save can be tried again or more can be appended.
bool ByteWriter::SaveToFile(const std::string& path) const
{
    return WriteFileAtomically(path, std::span<const std::uint8_t>(bytes_));
}
