// Building small DXF texts and importing them into a fresh document for the reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "support/FakeMessageSink.h"

// Group pairs as a DXF text with LF line ends.
inline std::string Dxf(const std::vector<std::pair<int, std::string>>& groups)
{
    std::string out;
    for (const auto& [code, value] : groups)
        out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// An ENTITIES section around the given groups.
inline std::string EntitiesDxf(const std::vector<std::pair<int, std::string>>& groups)
{
    std::vector<std::pair<int, std::string>> all = {{0, "SECTION"}, {2, "ENTITIES"}};
    all.insert(all.end(), groups.begin(), groups.end());
    all.push_back({0, "ENDSEC"});
    all.push_back({0, "EOF"});
    return Dxf(all);
}

// A copy of one entity that stays valid when the document changes. For a mesh header of type 32,
// members is the number of its rows, which is why it is kept apart from the size of points.
struct ImportedEntity {
    uint16_t type = 0;
    std::vector<PointRecord> points;
    int layer = 0;
    uint32_t color = 0;
    uint8_t state = 0;
    int members = 0;
    std::string text;
};

// A document in file units (unit 1, z kept) unless a test asks for the drawing's.
class DxfImportTest : public ::testing::Test {
protected:
    // The application object outlives the single test, so its values are saved before the sign is
    // changed. Text2DSize is saved too, although it is not set here, so that a change during a
    // test does not reach the next one.
    void SetUp() override
    {
        savedSign = GetTarvApp().DepthAxisSign;
        savedHeight = GetTarvApp().Text2DSize;
        GetTarvApp().DepthAxisSign = 1;
        doc.SetUnitsFactor(1.0);
    }
    void TearDown() override
    {
        GetTarvApp().DepthAxisSign = savedSign;
        GetTarvApp().Text2DSize = savedHeight;
    }
    // Each call uses a new worker, so no reading state carries over. The document does keep its
    // entities: a test that wants only the new ones has to reset the drawing first.
    int Import(const std::string& text)
    {
        CTvImport worker(&doc);
        return worker.ImportDxfBytes(text, "test.dxf");
    }
    // Builds the whole list anew on each call; a test that looks at several entities does better
    // to hold on to one result.
    std::vector<ImportedEntity> Entities() const
    {
        std::vector<ImportedEntity> out;
        for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
            ImportedEntity e;
            EntityRecord record;
            char text[256] = {};
            // Goes in as the room for text, one less than the buffer, and is read back as the
            // text's length. A negative length counts as empty.
            int length = 255;
            doc.GetEntityWithPoints(i, record, e.points, text, &length);
            e.type = record.type;
            e.layer = record.layer;
            e.color = record.color;
            e.state = record.state;
            e.members = record.pointCount;
            e.text.assign(text, size_t(length > 0 ? length : 0));
            out.push_back(e);
        }
        return out;
    }
    std::vector<uint16_t> Types() const
    {
        std::vector<uint16_t> out;
        for (const ImportedEntity& e : Entities())
            out.push_back(e.type);
        return out;
    }
    CTarvDoc doc;
    FakeMessageSink messages;
    int16_t savedSign = -1;
    double savedHeight = 16.0;
};

inline void ExpectPoint(const PointRecord& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}
