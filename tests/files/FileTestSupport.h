// Fixtures of the drawing-file tests: a document with one view, byte builders, settings guard.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "platform/ByteIO.h"
#include "platform/FontService.h"

// Keeps the application settings the files read and write, and puts them back.
class AppSettingsGuard {
public:
    AppSettingsGuard()
        : m_saved{GetTarvApp().SaveDoublePrecision, GetTarvApp().SaveMarkedOnly,
                  GetTarvApp().SaveViewSettings,    GetTarvApp().SaveHiddenLine2D,
                  GetTarvApp().StartedAsOleServer,  GetTarvApp().SystemSetting7,
                  GetTarvApp().LinearDimensionFormat},
          m_reals{GetTarvApp().LargeCursorStep, GetTarvApp().Text2DSize, GetTarvApp().Text2DAngle,
                  GetTarvApp().PrintScale,      GetTarvApp().UnitsPerInch,
                  GetTarvApp().ZoomInFactor,    GetTarvApp().ZoomOutFactor},
          m_fit(GetTarvApp().PrintScaleToFit)
    {
    }
    ~AppSettingsGuard()
    {
        CTarvApp& app = GetTarvApp();
        app.SaveDoublePrecision = m_saved[0];
        app.SaveMarkedOnly = m_saved[1];
        app.SaveViewSettings = m_saved[2];
        app.SaveHiddenLine2D = m_saved[3];
        app.StartedAsOleServer = m_saved[4];
        app.SystemSetting7 = m_saved[5];
        app.LinearDimensionFormat = m_saved[6];
        app.LargeCursorStep = m_reals[0];
        app.Text2DSize = m_reals[1];
        app.Text2DAngle = m_reals[2];
        app.PrintScale = m_reals[3];
        app.UnitsPerInch = m_reals[4];
        app.ZoomInFactor = m_reals[5];
        app.ZoomOutFactor = m_reals[6];
        app.PrintScaleToFit = m_fit;
    }

private:
    std::int16_t m_saved[7];
    double m_reals[7];
    std::int16_t m_fit;
};

// Texts drawn from the pinned test face under the name the drawings use, whatever the machine
// has installed; the application's face and style are put back afterwards.
class PinnedTextFont {
public:
    PinnedTextFont() : m_font(GetTarvApp().TextFont()), m_size(GetTarvApp().Text2DSize)
    {
        GetFontService().RegisterFontFile(
            "Arial", std::string(TARV_TEST_DATA) + "/fonts/LiberationSans-Regular.ttf");
        GetTarvApp().TextFont().faceName = "Arial";
        GetTarvApp().SetFontStyle(0);
        GetTarvApp().TextFont().pitchAndFamily = 34;
    }
    ~PinnedTextFont()
    {
        GetTarvApp().TextFont() = m_font;
        GetTarvApp().Text2DSize = m_size;
        GetFontService().ClearRegisteredFonts();
    }

private:
    LogFont m_font;
    double m_size;
};

// A drawing with one view (the readers read nothing into a drawing without one).
struct DocWithView {
    DocWithView()
    {
        view.Attach(&doc, nullptr);
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
        doc.AddView(&view);
    }
    ~DocWithView() { doc.RemoveView(&view); }
    // Keeps only the two built-in materials every drawing has first.
    void KeepTwoMaterials()
    {
        while (doc.GetMaterialCount() > 2)
            doc.DeleteMaterial(doc.GetMaterialCount() - 1);
    }
    CTarvDoc doc;
    CTarvView view;
};

inline PointRecord Pt(double x, double y = 0.0, double z = 0.0)
{
    return PointRecord{x, y, z, 1.0};
}

// Hand assembly of little-endian bytes.
class Bytes {
public:
    Bytes& I16(int v)
    {
        m_b.push_back(std::uint8_t(v & 0xFF));
        m_b.push_back(std::uint8_t((v >> 8) & 0xFF));
        return *this;
    }
    Bytes& I32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_b.push_back(std::uint8_t((std::uint32_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& U8(int v)
    {
        m_b.push_back(std::uint8_t(v));
        return *this;
    }
    Bytes& F32(float v)
    {
        std::uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        m_b.insert(m_b.end(), raw, raw + 4);
        return *this;
    }
    Bytes& F64(double v)
    {
        std::uint8_t raw[8];
        std::memcpy(raw, &v, 8);
        m_b.insert(m_b.end(), raw, raw + 8);
        return *this;
    }
    Bytes& Real(double v, int valueSize) { return valueSize == 8 ? F64(v) : F32(float(v)); }
    Bytes& Text(const std::string& s)
    {
        m_b.insert(m_b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Zeros(int n)
    {
        m_b.insert(m_b.end(), std::size_t(n), 0);
        return *this;
    }
    Bytes& Append(const std::vector<std::uint8_t>& more)
    {
        m_b.insert(m_b.end(), more.begin(), more.end());
        return *this;
    }
    const std::vector<std::uint8_t>& Get() const { return m_b; }
    std::size_t Size() const { return m_b.size(); }

private:
    std::vector<std::uint8_t> m_b;
};

// A fresh directory under the temporary directory, removed at the end.
class TempDir {
public:
    TempDir()
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("tarv-files-" + std::to_string(::getpid()) + "-" + std::to_string(s_n++));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    static inline int s_n = 0;
    std::filesystem::path m_path;
};

inline std::vector<std::uint8_t> WriteDoc(CTarvDoc& doc, bool twoD = false)
{
    std::optional<std::vector<std::uint8_t>> bytes = WriteBinaryDrawing(doc, twoD);
    EXPECT_TRUE(bytes.has_value());
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

// Byte streams compared with the first differing offset in the message.
inline ::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& got,
                                            const std::vector<std::uint8_t>& want)
{
    const std::size_t n = std::min(got.size(), want.size());
    std::size_t at = 0;
    while (at < n && got[at] == want[at])
        ++at;
    if (at == n && got.size() == want.size())
        return ::testing::AssertionSuccess();
    auto byteAt = [](const std::vector<std::uint8_t>& v, std::size_t i) {
        return i < v.size() ? std::to_string(int(v[i])) : std::string("end");
    };
    return ::testing::AssertionFailure()
           << "sizes " << got.size() << " and " << want.size() << ", first difference at "
           << at << ": " << byteAt(got, at) << " instead of " << byteAt(want, at);
}

// An entity of the given type with distinct values in every attribute a format may carry.
inline void AddSource(CTarvDoc& doc, std::uint16_t type, std::vector<PointRecord> points,
                      const std::string& text = std::string())
{
    EntityRecord record;
    record.type = type;
    record.color = 0x02102030;
    record.lineWidth = 1.5f;
    record.attribute2 = 2.5f;
    record.group = 3;
    record.solid = 4;
    record.material = 1;
    record.smooth = 0;
    record.layer = 1;
    ASSERT_EQ(doc.AddEntityRecord(record, text, points.data(), int(points.size()), 0), 1);
}

// Each file of a format's fuzz corpus (tests/data/<format>/pass, fail, indeterminate), handed
// to visit(path, kind, bytes) under its name as trace; returns how many there were.
template <class Visit> int ForEachCorpusFile(const char* format, Visit&& visit)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (const std::string kind : {"pass", "fail", "indeterminate"}) {
        const fs::path dir = fs::path(TARV_TEST_DATA) / format / kind;
        if (!fs::exists(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            const std::vector<std::uint8_t> bytes =
                ReadFileBytes(entry.path().string()).value_or(std::vector<std::uint8_t>());
            visit(entry.path().string(), kind, bytes);
            ++files;
        }
    }
    return files;
}
