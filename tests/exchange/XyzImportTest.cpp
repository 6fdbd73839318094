// The XYZ point-list import: batches, separators, markers, damaged lines, cancel and locale.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "exchange/DxfTestSupport.h"
#include "exchange/ImportProgressDialog.h"
#include "exchange/XyzImportOptions.h"
#include "platform/EventPump.h"
#include "support/FakeClock.h"

namespace {

using E = std::vector<ImportedEntity>;

// The import takes its mode and size from the application object, which outlives a test, so the
// fixture saves both values and puts them back whatever the test did. ImportXyz runs one import
// into the fixture's document and keeps the worker's entity count in created before the worker
// goes.
class XyzImportTest : public DxfImportTest {
protected:
    void SetUp() override
    {
        DxfImportTest::SetUp();
        savedType = GetTarvApp().XyzInType;
        savedSize = GetTarvApp().XyzInSize;
    }
    void TearDown() override
    {
        GetTarvApp().XyzInType = savedType;
        GetTarvApp().XyzInSize = savedSize;
        DxfImportTest::TearDown();
    }
    int ImportXyz(const std::string& text, int16_t mode, double size = 1.0)
    {
        GetTarvApp().XyzInType = mode;
        GetTarvApp().XyzInSize = size;
        CTvImport worker(&doc);
        const int r = worker.ImportXyzBytes(text, "test.xyz");
        created = worker.entitiesCreated;
        return r;
    }
    int16_t savedType = 0;
    double savedSize = 0.0;
    int32_t created = 0;
};

// Every x is the line's index and y repeats after seven, so a point lost or doubled at a batch
// border shows in the coordinates.
std::string Points(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::to_string(i) + " " + std::to_string(i % 7) + " 0.5\n";
    return out;
}

TEST_F(XyzImportTest, LinesBecomeEntities)
{
    struct Case {
        const char* name;
        std::string text;
        int16_t mode;
        double size;
        std::vector<std::pair<uint16_t, size_t>> shapes; // type, points
        std::function<void(const E&)> check;
    };
    const std::vector<Case> cases = {
        {"450 points as 200, 200 and 52",
         Points(450),
         3,
         1.0,
         {{1, 200}, {1, 200}, {1, 52}},
         [](const E& e) {
             // A full batch's last point is repeated as the next one's first, so the polylines
             // join: points 0 to 199, 199 to 398 and 398 to 449, which makes 52 in the last.
             ExpectPoint(e[1].points[0], e[0].points[199].x, e[0].points[199].y, 0.5);
             ExpectPoint(e[2].points[51], 449, 449 % 7, 0.5);
         }},
        {"an empty line separates",
         "0 0 0\n1 1 1\n\n2 2 2\n3 3 3\r\n",
         3,
         1.0,
         {{1, 2}, {1, 2}},
         nullptr},
        {"separators and comments",
         "1 2\n;3 3 3\n1;2:3\n",
         4,
         1.0,
         {{4, 2}},
         [](const E& e) {
             // A semicolon opening a line makes it a comment, but inside a line it separates, as
             // the colon does. A missing z is 0.
             ExpectPoint(e[0].points[0], 1, 2, 0);
             ExpectPoint(e[0].points[1], 1, 2, 3);
         }},
        {"crosses",
         "1 1 5\n",
         1,
         0.5,
         {{1, 2}, {1, 2}},
         [](const E& e) {
             // The size is the arm's reach from the centre, not the whole length: 0.5 around y = 1
             // runs from 0.5 to 1.5.
             ExpectPoint(e[0].points[0], 1, 0.5, 5);
             ExpectPoint(e[0].points[1], 1, 1.5, 5);
             ExpectPoint(e[1].points[0], 0.5, 1, 5);
             ExpectPoint(e[1].points[1], 1.5, 1, 5);
         }},
        {"circles",
         "1 1 5\n2,2,2\n",
         2,
         0.5,
         {{16, 5}, {16, 5}},
         [](const E& e) {
             ExpectPoint(e[0].points[0], 1, 1, 5);
             ExpectPoint(e[0].points[1], 1, 1.5, 5);
             ExpectPoint(e[0].points[4], 1.5, 1.5, 5);
         }},
        {"a line of 200 characters is one point",
         "1 2 3" + std::string(195, ' ') + "\n" + "4 5 6 " + std::string(130, '7') + " 8\n",
         3,
         1.0,
         {{1, 2}},
         [](const E& e) { ExpectPoint(e[0].points[1], 4, 5, 6); }},
        {"a header is passed over",
         "x y z\n1 2 3\n4 5 6\n",
         3,
         1.0,
         {{1, 2}},
         [](const E& e) { ExpectPoint(e[0].points[0], 1, 2, 3); }},
        {"values not finite do not convert",
         "nan inf 1e999\n1 nan 2\n",
         3,
         1.0,
         {{1, 1}},
         [](const E& e) { ExpectPoint(e[0].points[0], 1, 0, 2); }},
        {"tokens after z are ignored, a plus sign is read",
         "+1 2 3 4 5\n",
         3,
         1.0,
         {{1, 1}},
         [](const E& e) { ExpectPoint(e[0].points[0], 1, 2, 3); }},
        {"a number prefix converts",
         "1.5abc 2 3\n",
         3,
         1.0,
         {{1, 1}},
         [](const E& e) { ExpectPoint(e[0].points[0], 1.5, 2, 3); }},
        {"empty text", "", 3, 1.0, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty drawing; otherwise the entity count could not equal
        // created.
        doc.ResetDrawing();
        EXPECT_EQ(ImportXyz(c.text, c.mode, c.size), 1);
        const E e = Entities();
        ASSERT_EQ(e.size(), c.shapes.size());
        EXPECT_EQ(created, int32_t(e.size()));
        for (size_t i = 0; i < e.size(); ++i) {
            EXPECT_EQ(e[i].type, c.shapes[i].first) << i;
            EXPECT_EQ(e[i].points.size(), c.shapes[i].second) << i;
        }
        if (c.check && e.size() == c.shapes.size())
            c.check(e);
    }
}

TEST_F(XyzImportTest, GermanLocaleReadsTheSameNumbers)
{
    const char* before = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied first.
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale";
    // The comma separates even where the locale makes it the decimal sign: the tokens are 1.5, 2,
    // 5 and 3, and the fourth is ignored.
    EXPECT_EQ(ImportXyz("1.5 2,5 3\n", 3), 1);
    // Restored before the assertions, since a failing ASSERT leaves the function and would pass
    // the German locale on to later tests.
    std::setlocale(LC_ALL, saved.c_str());
    const E e = Entities();
    ASSERT_EQ(e.size(), 1u);
    ExpectPoint(e[0].points[0], 1.5, 2, 5);
}

TEST_F(XyzImportTest, CancelStopsAndKeepsThePoints)
{
    FakeClock clock;
    clock.stepPerReading = 3; // a record every 3 ms: the first pump after a dozen of them
    ImportProgressDialog* dialog = nullptr;
    // The pump needs the dialog's address before a worker exists, so it holds a pointer to the
    // local variable. That is null until the worker is built and again before it is destroyed, and
    // pumping then does nothing.
    struct Pump : EventPump {
        ImportProgressDialog** dialog;
        explicit Pump(ImportProgressDialog** d) : dialog(d) {}
        void PumpPendingEvents() override
        {
            if (*dialog)
                (*dialog)->OnCancel();
        }
        bool IsLeftClickWaiting() override { return false; }
        bool IsAbortRequested() override { return false; }
        void ClearAbort() override {}
    } pump(&dialog);
    SetEventPump(&pump);
    std::string text;
    // The empty line after each point makes it an entity of its own, so a complete import would
    // give 100. A count strictly between 0 and 100 proves that the import stopped early and kept
    // what it had.
    for (int i = 0; i < 100; ++i)
        text += "1 1 1\n\n";
    GetTarvApp().XyzInType = 3;
    GetTarvApp().XyzInSize = 1.0;
    int result = 0;
    {
        CTvImport worker(&doc);
        dialog = worker.progress;
        result = worker.ImportXyzBytes(text, "test.xyz");
        dialog = nullptr;
    }
    // The pump is a local object, so it is taken out before the function ends.
    SetEventPump(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_GT(doc.GetEntityCount(), 0);
    EXPECT_LT(doc.GetEntityCount(), 100);
}

TEST(XyzOptionsModel, RadioButtonsEnableTheValue)
{
    XyzImportOptionsDialog d;
    d.OnInitDialog();
    EXPECT_EQ(d.Checked(), XyzImportOptionsDialog::kPolylines);
    EXPECT_FALSE(d.IsValueEnabled());
    const std::vector<std::pair<int, bool>> clicks = {
        {6455, true}, {6454, false}, {6456, true}, {6453, false}, {9999, false}};
    for (const auto& [id, enabled] : clicks) {
        d.Check(id);
        EXPECT_EQ(d.IsValueEnabled(), enabled) << id;
    }
    FakeMessageSink messages;
    d.Check(6456);
    // Text that is no number refuses the dialog and reports one message, which the sink catches
    // for the checks below.
    EXPECT_FALSE(d.OnOK("abc"));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Geben Sie bitte eine Zahl ein.");
    EXPECT_TRUE(d.OnOK(" 2.5 "));
    EXPECT_EQ(d.chosenOption, 6456);
    EXPECT_EQ(d.value, 2.5);
    // The size field reads as every number field: a formula and inches.
    EXPECT_TRUE(d.OnOK("[1+2]*2"));
    EXPECT_DOUBLE_EQ(d.value, 6.0);
    EXPECT_TRUE(d.OnOK("2\""));
    // Two inches are 2/12 = 0.166667 feet, rounded to 0.167; the tolerance is narrow enough to
    // tell the two apart.
    EXPECT_NEAR(d.value, 0.167, 1e-6); // feet, three decimals
}

} // namespace
