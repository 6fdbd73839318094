// Programs playing into a drawing: command sections, statements of the drawing, files, the
// watchdog, Escape and the end of a program with its drawing.
#include "commands/EngineFixture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "macro/DocMacroServices.h"
#include "macro/MacroErrors.h"
#include "macro/MacroPlayback.h"
#include "macro/MacroRecorder.h"
#include "modelling/CTarvCmdSave.h"
#include "platform/FileDialogs.h"
#include "platform/TimerService.h"
#include "support/FakeEventPump.h"
#include "support/FakeMessageSink.h"

namespace {

namespace fs = std::filesystem;

// Timers that fire only when told.
class ManualTimers : public TimerService {
public:
    // Registers itself as the process-wide timer service, so a program's watchdog lands in this
    // object. The destructor puts back null, which means one instance at a time.
    ManualTimers() { SetTimerService(this); }
    ~ManualTimers() override { SetTimerService(nullptr); }
    // The interval is dropped: a callback runs when FireAll is called, however long that takes.
    // Setting an id that is already active replaces its callback.
    void SetTimer(int id, int, std::function<void()> callback) override
    {
        active[id] = std::move(callback);
    }
    void KillTimer(int id) override { active.erase(id); }
    void FireAll()
    {
        // Works on a copy because a callback may set or kill timers, which would change the map
        // under the loop and destroy the function being run. The count check skips a timer that an
        // earlier callback of the same round has killed; one added under a new id waits for the
        // next FireAll.
        auto copy = active;
        for (auto& [id, callback] : copy)
            if (active.count(id))
                callback();
    }
    // Armed timers by id. Tests read its size to see whether a watchdog is still waiting for its
    // command.
    std::map<int, std::function<void()>> active;
};

// Open and save dialogs that answer with a scripted path.
class ScriptedFileDialogs : public FileDialogs {
public:
    ScriptedFileDialogs() { SetFileDialogs(this); }
    ~ScriptedFileDialogs() override { SetFileDialogs(nullptr); }
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        titles.push_back(request.title);
        return Answer();
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override
    {
        titles.push_back(request.title);
        return Answer();
    }
    // Answers as a cancelled dialog, whatever path holds.
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    // The answer to the next open or save dialog. Left empty, the dialog counts as cancelled.
    std::string path;
    std::vector<std::string> titles;

private:
    // Shared by both dialogs: an accepted result carries exactly one path, a cancelled one has an
    // empty list.
    FileDialogResult Answer()
    {
        FileDialogResult r;
        r.accepted = !path.empty();
        if (r.accepted)
            r.paths = {path};
        return r;
    }
};

// Runs programs through the same command route the user takes: a button or menu id goes to
// doc.OnCmdMsg, the commands it posts wait in poster, and RunPosted delivers them to the frame.
// The test decides when posted commands arrive, so it can look at the state in between.
class DocProgramTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The test's name is part of the folder name, so tests running side by side do not share
        // files. Removing the folder first clears what an aborted run left behind.
        directory =
            fs::temp_directory_path() /
            ("tarv-prog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        // The command source travels in the upper 16 bits of the second argument: a source of 2
        // arrives as 0x20000. The lambda holds this, so TearDown has to drop it.
        poster.target = [this](std::uint16_t id, int source) {
            frame.OnCommand(id, std::uint32_t(source) << 16);
        };
        // The application object outlives each test, so everything a program can leave in it is
        // reset here: parameters, points, the playback origin and the SYS$ texts. The programs are
        // looked up in VelmacroDir.
        GetTarvApp().VelmacroDir = directory.string();
        GetTarvApp().FreeMacroParameters();
        GetTarvApp().FreeMacroPoints();
        GetTarvApp().PlaybackOrigin = PointRecord{};
        // Zero-filled arrays read as empty C strings, so a text found later was written by the
        // test's own program.
        GetTarvApp().SysTextBlock.assign(CTarvApp::kSysTextCount,
                                         std::array<char, CTarvApp::kSysTextSize>{});
    }
    // Ends the program first, while its drawing and the poster's target still exist. The folder
    // goes last, after the program and the recording that may hold files in it.
    void TearDown() override
    {
        EndDocumentProgram(doc);
        poster.target = nullptr;
        GetTarvApp().VelmacroDir.clear();
        // SYS(35) writes this setting, and programs and recordings change colour and layer. All
        // three would carry over to the next test.
        GetTarvApp().PolyEdgeNSide = 6;
        GetTarvApp().CurrentColor = 0x02000000;
        doc.SetCurrentLayer(1);
        StopMacroRecording(doc);
        // One test switches these four recording options off. Restoring them here also covers a
        // failed ASSERT that left that test early.
        for (int control : {6520, 6516, 6519, 6517}) {
            CMacroOptionsDlg options;
            options.SetCheck(control, true);
            options.OnOK();
        }
        EngineTest::TearDown();
        fs::remove_all(directory);
    }

    // Writes BASIC-1.VMC (in lower case: the button finds any case) and presses its button.
    void RunProgram(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the button reads it. Binary mode keeps the \r\n of the program text as written.
        std::ofstream(directory / "basic-1.vmc", std::ios::binary) << text;
        doc.OnCmdMsg(10001, 0);
        // Also delivers what the deliveries themselves post, until nothing is left. A program that
        // posts for ever would not return from here, unless Escape is pending.
        poster.RunPosted();
    }

    // Entity and point both count from 0. The coordinates are stored ones, drawing units times
    // GetUnitsFactor().
    PointRecord PointOf(int entity, int k)
    {
        PointRecord p;
        doc.GetEntityPoints(entity, k, 1, &p);
        return p;
    }

    // Reads bytes unchanged, so line endings take part in comparisons. A missing file gives an
    // empty string.
    std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Draws as a user would, by clicks and Enter. The queue is emptied after each command, so what
    // the end of Line posts is handled before Circle starts.
    void DrawLineAndCircle()
    {
        doc.OnLine();
        Click(P(8, 8));
        Click(P(16, 8));
        doc.OnEnterKey();
        poster.RunPosted();
        doc.OnCircle();
        Click(P(16, 16));
        Click(P(24, 16));
        doc.OnEnterKey();
        poster.RunPosted();
    }

    fs::path directory;
    // The dialogs and timers register in their constructors, so they are in place before SetUp and
    // stay until after TearDown, which still ends a program that may use them.
    ScriptedFileDialogs dialogs;
    FakeEventPump pump;
    FakeMessageSink messages;
    ManualTimers timers;
};

// The brackets are evaluated anew on every pass of the loop: with I = 3 the section reads 3,0,0
// and 3,6,1, so entity 2 runs from (3,0,0) to (3,6,1) in drawing units. The commands are posted
// one after another, and the loop goes on after each one ends.
TEST_F(DocProgramTest, LineSectionsDrawFromBracketedValues)
{
    RunProgram("FOR I = 1 TO 3\r\n"
               ">Line\r\n{\r\n<PointXYZ [I],0,0\r\n<PointXYZ [I],[2*I],1\r\n}\r\n"
               "NEXT I\r\n");
    ASSERT_EQ(doc.GetEntityCount(), 3);
    // Programs give points in drawing units, entities hold them multiplied by this factor.
    const double unit = doc.GetUnitsFactor();
    for (int i = 0; i < 3; ++i) {
        EntityRecord e;
        doc.GetEntity(i, e);
        EXPECT_EQ(e.type, 1);
        EXPECT_DOUBLE_EQ(PointOf(i, 0).x, (i + 1) * unit);
        EXPECT_DOUBLE_EQ(PointOf(i, 1).y, 2 * (i + 1) * unit);
        EXPECT_DOUBLE_EQ(PointOf(i, 1).z, unit);
    }
    EXPECT_EQ(doc.attachedRunner, nullptr); // ended: End program ran
}

TEST_F(DocProgramTest, ColourAndLayerLinesReachTheNewEntity)
{
    RunProgram(">Line\r\n{\r\n<Color 255,0,0\r\n<Layer 3\r\n<PointXYZ 0,0,0\r\n"
               "<PointXYZ 1,1,0\r\n}\r\n"
               ">Line\r\n{\r\n<Layer 300\r\n<PointXYZ 0,0,0\r\n<PointXYZ 2,1,0\r\n}\r\n");
    ASSERT_EQ(doc.GetEntityCount(), 2);
    EntityRecord e;
    doc.GetEntity(0, e);
    // Red is the lowest byte, so 255,0,0 becomes 0xFF. The top byte 0x02 is the same one that the
    // default black 0x02000000 carries.
    EXPECT_EQ(e.color, 0x020000FFu);
    EXPECT_EQ(e.layer, 3);
    doc.GetEntity(1, e);
    // The first section made layer 3 current, and a refused layer line leaves it so.
    EXPECT_EQ(e.layer, 3); // 300 fits no layer: ignored
}

// Calls RunCommandLine directly instead of playing the program, so no command is carried out: the
// test looks at what would be posted and by which source.
TEST_F(DocProgramTest, EveryKeywordWithAnEmptySectionPostsItsIdFromTheMacro)
{
    VelmacroRunner& runner = AttachNewRunner(doc);
    int checked = 0;
    for (const CCommandNameTable::Entry& entry : runner.CommandNames().Entries()) {
        if (entry.id >= 41000)
            continue; // parameter keywords
        ASSERT_EQ(runner.LoadProgramBytes(">" + entry.name + "\r\n{\r\n}\r\n"), 1) << entry.name;
        // Nothing started this program, so the test itself sets the state and the line a running
        // one would have. The line has to be the one that holds the keyword, as its section
        // follows it.
        runner.State = VelmacroRunner::kStateRunning;
        poster.Clear();
        std::string line = ">" + entry.name;
        runner.CurrentLine = 1;
        ASSERT_EQ(runner.OwnedServices->RunCommandLine(runner, line), 1) << entry.name;
        ASSERT_FALSE(poster.Posted().empty());
        EXPECT_EQ(poster.Posted().back().id, entry.id) << entry.name;
        EXPECT_EQ(poster.Posted().back().source, CMDSRC_MACRO) << entry.name;
        ++checked;
    }
    // Without this an empty name table would pass, as the loop would check nothing.
    EXPECT_GT(checked, 100);
    // The last keyword's command is still queued and is not meant to be delivered.
    poster.Clear();
}

// This loop posts no command, so control does not return to the message loop by itself. The runner
// has to poll for Escape while it executes, or RunProgram would hang.
TEST_F(DocProgramTest, EscapeStopsAnEndlessLoop)
{
    pump.RequestAbortAfterPumps(3);
    RunProgram("TOP: X = X + 1\r\nGOTO TOP\r\n");
    EXPECT_EQ(doc.attachedRunner, nullptr);
    EXPECT_GE(pump.EscapePolls(), 3);
}

// Here each pass posts a Line and waits for it, so the program is spread over many deliveries and
// Escape has to be noticed between them.
TEST_F(DocProgramTest, EscapeStopsAnEndlessLoopOfLineSections)
{
    std::ofstream(directory / "basic-1.vmc", std::ios::binary)
        << "TOP:\r\n>Line\r\n{\r\n<PointXYZ 0,0,0\r\n<PointXYZ 1,0,0\r\n}\r\nGOTO TOP\r\n";
    doc.OnCmdMsg(10001, 0);
    for (int round = 0; round < 5; ++round) {
        // Takes the queue as it stands and clears it before delivering: new posts then belong to
        // the next round. RunPosted would chase the endless loop and not come back.
        const auto c = poster.Posted();
        poster.Clear();
        for (const auto& command : c)
            poster.target(command.id, command.source);
    }
    ASSERT_NE(doc.attachedRunner, nullptr);
    EXPECT_GT(doc.GetEntityCount(), 0);
    pump.SetAbort(true);
    poster.RunPosted();
    EXPECT_EQ(doc.attachedRunner, nullptr);
}

// A posted command may be refused without any sign to the program, which would then wait for ever.
// The watchdog armed with the post is what lets it go on.
TEST_F(DocProgramTest, RefusedCommandGivesTheWatchdogMessageAndTheProgramGoesOn)
{
    // While this lock is set, Line does not start when its command is delivered.
    GetTarvApp().AnimationLock = 10317;
    // STOP keeps the runner attached after the last statement, so the test can still read the text
    // that SYS$(2) set.
    RunProgram(">Line\r\n{\r\n<PointXYZ 0,0,0\r\n<PointXYZ 1,0,0\r\n}\r\nX = 5\r\n"
               "SYS$(2) = \"after\"\r\nSTOP\r\n");
    ASSERT_NE(doc.attachedRunner, nullptr);
    EXPECT_EQ(doc.GetEntityCount(), 0);
    ASSERT_EQ(timers.active.size(), 1u);
    auto* services = static_cast<CDocMacroServices*>(doc.attachedRunner->OwnedServices.get());
    // Still empty: the program stands at the section and has not reached the lines after it.
    EXPECT_EQ(services->RunnerText(), "");
    timers.FireAll();
    ASSERT_FALSE(messages.Messages().empty());
    // The keyword and id come from the command that was waited for.
    EXPECT_EQ(messages.Messages().back().text,
              "Error executing Tarvendix command - Line  ID:10025");
    EXPECT_TRUE(timers.active.empty());
    EXPECT_EQ(services->RunnerText(), "after");
    // The lock belongs to the application, so it would block commands in later tests.
    GetTarvApp().AnimationLock = 0;
}

TEST_F(DocProgramTest, LateStartResumesOnce)
{
    // The command starts only after the watchdog gave up on it.
    std::ofstream(directory / "basic-1.vmc", std::ios::binary)
        << ">Line\r\n{\r\n<PointXYZ 0,0,0\r\n<PointXYZ 1,0,0\r\n}\r\n"
        << ">Line\r\n{\r\n<PointXYZ 0,0,0\r\n}\r\nSYS$(2) = \"end\"\r\n";
    doc.OnCmdMsg(10001, 0);
    // Delivers what is queued now, keeping what the deliveries post.
    auto deliver = [this](std::uint16_t only) {
        std::vector<FakeCommandPoster::Command> held;
        const auto queued = poster.Posted();
        poster.Clear();
        for (const auto& c : queued) {
            if (only != 0 && c.id != only)
                held.push_back(c);
            else
                poster.target(c.id, c.source);
        }
        return held;
    };
    deliver(10361); // the program posts the first Line
    ASSERT_EQ(poster.Posted().size(), 1u);
    const auto late = poster.Posted()[0];
    EXPECT_EQ(late.id, kCmdLine);
    // Holds the first Line back by hand: it counts as posted for the program, but has not reached
    // the frame.
    poster.Clear();
    timers.FireAll(); // given up: the program goes on and posts the second Line
    ASSERT_EQ(poster.Posted().size(), 1u);
    const auto second = poster.Posted()[0];
    poster.Clear();
    // By now the program stands at the second section, whose point 0,0,0 must not be given to the
    // first Line. The late command therefore starts with no points and takes the user's two
    // clicks.
    poster.target(late.id, late.source); // the first starts late, without the second's points
    EXPECT_EQ(doc.GetPointsEntered(), 0);
    Click(P(0, 0));
    Click(P(8, 0));
    doc.OnEnterKey();
    const auto afterLate = deliver(0); // its end: 10361 and the selection mode
    ASSERT_NE(doc.attachedRunner, nullptr);
    auto* services = static_cast<CDocMacroServices*>(doc.attachedRunner->OwnedServices.get());
    EXPECT_EQ(services->RunnerText(), ""); // its end did not resume the program
    EXPECT_EQ(timers.active.size(), 1u);   // nor disarm the second one's watchdog
    EXPECT_EQ(doc.GetEntityCount(), 1);
    poster.Clear();
    // Starting the expected command disarms its watchdog. The section supplied one point, so a
    // click gives the second.
    poster.target(second.id, second.source); // one point: it waits for the user
    EXPECT_TRUE(timers.active.empty());
    Click(P(8, 8));
    doc.OnEnterKey();
    poster.RunPosted();
    EXPECT_EQ(doc.GetEntityCount(), 2);
    EXPECT_EQ(doc.attachedRunner, nullptr); // the program ran to its end
    (void)afterLate;
}

// Continue finds a runner with no program loaded and asks the user. No leaves the runner attached;
// Yes posts End program instead of ending it on the spot.
TEST_F(DocProgramTest, ContinueWithoutProgramAsksAndNoChangesNothing)
{
    VelmacroRunner& runner = AttachNewRunner(doc);
    // The answer has to be queued before the command, since the question is asked while the
    // command is being handled.
    messages.QueueAnswer(IDNO);
    doc.OnCmdMsg(10361, 0);
    EXPECT_EQ(doc.attachedRunner, &runner);
    EXPECT_TRUE(poster.Posted().empty());
    messages.QueueAnswer(IDYES);
    doc.OnCmdMsg(10361, 0);
    ASSERT_EQ(poster.Posted().size(), 1u);
    EXPECT_EQ(poster.Posted()[0].id, VelmacroRunner::kEndProgramCommand);
}

// SETPOINT hands control to the user: command 10370 stays running until both points are set, and
// only then does the program go on to POINTVAL.
TEST_F(DocProgramTest, SetPointAndPointValReadTheUsersPoints)
{
    RunProgram("SETPOINT \"Zwei Punkte\", 2\r\nPOINTVAL X, Y, 2\r\nSYS(35) = X + 10 * Y\r\n"
               "POINTVAL X, Y, 3\r\n");
    ASSERT_NE(doc.attachedRunner, nullptr);
    EXPECT_EQ(doc.GetRunningCommand(), 10370);
    EXPECT_EQ(frame.m_programPrompt, "Zwei Punkte");
    Click(P(8, 0));
    Click(P(16, 8));
    // P(16, 8) is point 2. With eight stored units to a drawing unit it reads as X = 2, Y = 1, so
    // SYS(35) stores 2 + 10 * 1 = 12.
    poster.RunPosted();
    // The second point in drawing units, then error 47 for a third point.
    EXPECT_EQ(GetTarvApp().PolyEdgeNSide, 2 + 10 * 1);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_NE(messages.Messages().back().text.find("47"), std::string::npos);
}

// OPEN takes one plain literal as its name. A variable or a sum of literals ends with error 21
// before the file is created, so the name can be read in the program text.
TEST_F(DocProgramTest, FilesOnlyByLiteralNamesBesideTheProgram)
{
    struct Case {
        const char* program;
        int error; // 0: none
        const char* created;
    };
    // The last four rows sit at the limits of random files. Record length 256 is refused and 255
    // accepted. Record 2147483648 is one more than a signed 32-bit number holds, and 0 lies before
    // the first record. Record 2147483647 does fit, but at length 10 its offset of 2147483646 * 10
    // = 21474836460 bytes exceeds 32 bits.
    const Case cases[] = {
        {"OPEN \"O\", 1, \"out.txt\"\r\nPRINT #1, \"A\"\r\nCLOSE\r\n", 0, "out.txt"},
        {"N$ = \"var.txt\"\r\nOPEN \"O\", 1, N$\r\n", 21, "var.txt"},
        {"OPEN \"O\", 1, \"a\" + \"b.txt\"\r\n", 21, "ab.txt"},
        {"OPEN \"R\", 1, \"r.dat\", 256\r\n", 63, "r.dat"},
        {"OPEN \"R\", 1, \"r.dat\", 255\r\nA$ = \"x\"\r\nPUT 1, 2147483648, A$\r\n", 64, nullptr},
        {"OPEN \"R\", 1, \"r.dat\", 10\r\nA$ = \"x\"\r\nGET 1, 0, A$\r\n", 64, nullptr},
        {"OPEN \"R\", 1, \"r.dat\", 10\r\nA$ = \"x\"\r\nPUT 1, 2147483647, A$\r\n", 64, nullptr},
    };
    for (const Case& c : cases) {
        messages.Clear();
        // Each row starts without the files of the rows before it, or the checks for existence
        // would see old ones.
        for (const char* name : {"out.txt", "var.txt", "ab.txt", "r.dat"})
            fs::remove(directory / name);
        RunProgram(c.program);
        if (c.error == 0) {
            EXPECT_TRUE(messages.Messages().empty()) << c.program;
            ASSERT_TRUE(fs::exists(directory / c.created)) << c.program;
        } else {
            ASSERT_FALSE(messages.Messages().empty()) << c.program;
            EXPECT_NE(messages.Messages().back().text.find(std::to_string(c.error)),
                      std::string::npos)
                << c.program << messages.Messages().back().text;
            // Checked for the name errors; for error 63 the row makes no statement about the file.
            if (c.created && c.error == 21) {
                EXPECT_FALSE(fs::exists(directory / c.created)) << c.program;
            }
        }
        EXPECT_EQ(doc.attachedRunner, nullptr) << c.program;
    }
}

// The first INPUT must take the \r\n after the 4 along, or T$ would come out empty. T$ then takes
// the rest of the line with its comma. The file ends without a line break, and EOF(1) is 1 there:
// 3 + 4 + 10 * 1 = 17.
TEST_F(DocProgramTest, InputFromACrLfFileAndEndOfFile)
{
    std::ofstream(directory / "in.txt", std::ios::binary) << "3, 4\r\nHallo, Welt";
    RunProgram("OPEN \"I\", 1, \"in.txt\"\r\nINPUT #1, A, B\r\nINPUT #1, T$\r\n"
               "SYS$(20) = T$\r\nSYS(35) = A + B + 10 * EOF(1)\r\n");
    EXPECT_TRUE(messages.Messages().empty());
    // SYS$(20) is the first entry of the text block.
    EXPECT_STREQ(GetTarvApp().SysTextBlock[0].data(), "Hallo, Welt");
    EXPECT_EQ(GetTarvApp().PolyEdgeNSide, 17);
}

TEST_F(DocProgramTest, ClosingTheDrawingMidProgramEndsIt)
{
    auto second = std::make_unique<CTarvDoc>();
    CTarvDoc& other = *second;
    VelmacroRunner& runner = AttachNewRunner(other);
    ASSERT_EQ(runner.LoadProgramBytes("OPEN \"O\", 1, \"x.txt\"\r\nGOTO 1\r\n",
                                      (directory / "p.vmc").string()),
              1);
    // Both references point into the closed drawing from here on and must not be used. The test
    // has no value to compare: a crash or a leak is what would make it fail.
    second.reset(); // the runner, its files and its window go with it (leak-checked)
    SUCCEED();
}

// Records two commands, then plays the recording twice. The recording holds points relative to its
// first point, so playback can set them down anywhere.
TEST_F(DocProgramTest, RecordedLineAndCircleReplayAtTheStartPoint)
{
    CTarvApp& app = GetTarvApp();
    dialogs.path = (directory / "zug.t3m").string();
    doc.OnCmdMsg(10362, 0);
    ASSERT_EQ(doc.recordingOn, 1);
    app.CurrentColor = 0x020000FF;
    doc.SetCurrentLayer(3);
    DrawLineAndCircle();
    doc.OnCmdMsg(10363, 0);
    ASSERT_EQ(doc.recordingOn, 0);
    ASSERT_EQ(doc.GetEntityCount(), 2);
    const std::string text = ReadFile(directory / "zug.t3m");
    // Cuts the text before the second point line, leaving the section's head and the first point.
    // That point is 0,0,0 although it was clicked at P(8, 8).
    EXPECT_EQ(text.substr(0, text.find("<PointXYZ", text.find("<PointXYZ") + 1)),
              ">Line\n{\n<Color 255,0,0\n<Layer 3\n<PointXYZ 0.0000,0.0000,0.0000\n");
    EXPECT_NE(text.find(">Circle\n{\n"), std::string::npos);

    struct Start {
        PointRecord at;
        double dx, dy;
    };
    // The shift is the new start less the recorded one: P(8, 8) gives 0 and 0, P(40, 0) gives 40 -
    // 8 = 32 and 0 - 8 = -8.
    const Start starts[] = {{P(8, 8), 0, 0}, {P(40, 0), 32, -8}};
    int base = 2;
    for (const Start& start : starts) {
        // Colour and layer differ from the recorded ones before each playback, so matching
        // entities prove that they came from the file.
        app.CurrentColor = 0x02000000;
        doc.SetCurrentLayer(1);
        dialogs.path = (directory / "zug.t3m").string();
        doc.OnCmdMsg(10124, 0);
        poster.RunPosted(); // the start-point command waits for the click
        ASSERT_EQ(doc.GetRunningCommand(), 10373);
        Click(start.at);
        poster.RunPosted();
        ASSERT_EQ(doc.GetEntityCount(), base + 2);
        // Entities 0 and 1 are the drawn originals; each playback adds its own pair from base on.
        for (int i = 0; i < 2; ++i) {
            EntityRecord a, b;
            doc.GetEntity(i, a);
            doc.GetEntity(base + i, b);
            EXPECT_EQ(b.type, a.type);
            EXPECT_EQ(b.color, a.color);
            EXPECT_EQ(b.layer, a.layer);
            const int n = doc.GetEntityPointCount(i);
            ASSERT_EQ(doc.GetEntityPointCount(base + i), n);
            for (int k = 0; k < n; ++k) {
                // The file keeps four decimals. The clicks fall on whole drawing units, so nothing
                // is lost and the tolerance can be this tight.
                EXPECT_NEAR(PointOf(base + i, k).x, PointOf(i, k).x + start.dx, 1e-9);
                EXPECT_NEAR(PointOf(base + i, k).y, PointOf(i, k).y + start.dy, 1e-9);
            }
        }
        EXPECT_EQ(doc.attachedRunner, nullptr);
        base += 2;
    }
}

// Draws three lines under different conditions: with all four options off, while paused, and with
// the options on again. The file shows which of them was recorded and how much of it.
TEST_F(DocProgramTest, RecordingOptionsPauseAndMissingKeywords)
{
    CTarvApp& app = GetTarvApp();
    const fs::path path = directory / "opt.t3m";
    ASSERT_EQ(StartMacroRecordingTo(doc, path.string()), 1);
    CMacroOptionsDlg options;
    for (int control : {6520, 6516, 6519, 6517})
        options.SetCheck(control, false);
    options.OnOK();
    doc.OnLine();
    Click(P(8, 8));
    Click(P(16, 8));
    doc.OnEnterKey();
    poster.RunPosted();
    // Pauses recording; 10365 below resumes it. The line drawn in between leaves no section in the
    // file.
    doc.OnCmdMsg(10366, 0);
    doc.OnLine();
    Click(P(8, 8));
    Click(P(16, 8));
    doc.OnEnterKey();
    poster.RunPosted();
    doc.OnCmdMsg(10365, 0);
    for (int control : {6520, 6516, 6519, 6517})
        options.SetCheck(control, true);
    options.OnOK();
    // A command without a keyword could not be named in a program, so it must leave no trace, not
    // even an empty section.
    ExecuteCommand(10500, 0, doc); // no keyword
    doc.OnLine();
    Click(P(16, 16));
    Click(P(24, 8));
    doc.OnEnterKey();
    poster.RunPosted();
    ASSERT_EQ(StopMacroRecording(doc), 1);
    // The origin is P(8, 8), the first click after the start, though the options kept that point
    // out of the file. P(16, 16) becomes (16 - 8) / 8 = 1 in both axes, and P(24, 8) becomes 2 and
    // 0.
    EXPECT_EQ(ReadFile(path),
              ">Line\n{\n}\n"
              ">Line\n{\n<Color 0,0,0\n<Layer 1\n"
              "<PointXYZ 1.0000,1.0000,0.0000\n<PointXYZ 2.0000,0.0000,0.0000\n}\n");
    (void)app;
}

// A command's parameter line may hold a plain file name or a line in program form. The bare name
// is left out, as it would not be a parameter line in a section; the one starting with < is
// written as it stands.
TEST_F(DocProgramTest, ParameterTextIsRecordedOnlyAsAParameterLine)
{
    struct Case {
        const char* parameter;
        const char* written;
    };
    const Case cases[] = {{"BASIC-1.VMC", ""}, {"<Filename plan.tw3", "<Filename plan.tw3\n"}};
    for (const Case& c : cases) {
        // Gives the parameter line a running command to belong to; EndCommand at the end of the
        // pass takes that level off again.
        Start(kCmdLine, StartCompletesRunning);
        doc.SetParameterLine(c.parameter);
        std::string out;
        WriteCommandParameters(out, doc, 10123);
        EXPECT_EQ(out, c.written) << c.parameter;
        EndCommand(0, EndDropLevel, 0, doc);
    }
}

// End program takes away the runner, not what the user is doing. A Line with one point set has to
// keep that point and its place on the command stack.
TEST_F(DocProgramTest, EndProgramLeavesACommandTheUserStartedRunning)
{
    for (const bool userCommand : {true, false}) {
        if (userCommand) {
            doc.OnLine();
            Click(P(8, 8));
        }
        // Taken before the runner is attached, so a level added or dropped by ending the program
        // would show.
        const int levels = doc.GetCommandStack().count;
        AttachNewRunner(doc);
        doc.OnCmdMsg(10125, 0);
        EXPECT_EQ(doc.attachedRunner, nullptr) << userCommand;
        if (userCommand) {
            EXPECT_EQ(doc.GetRunningCommand(), kCmdLine);
            EXPECT_EQ(doc.GetPointsEntered(), 1);
            EXPECT_EQ(doc.GetCommandStack().count, levels);
            EndCommand(kCmdLine, EndDropLevel, 0, doc);
        }
        poster.RunPosted();
    }
}

// The two extrusion ids write their scales differently: 10152 gives one line for each path segment
// with its index, 10151 a single value without one.
TEST_F(DocProgramTest, ExtrusionsRecordTheScalesTheyWereBuiltWith)
{
    // The build leaves the list all 1.0: the record must carry what it was built with.
    PointRecord profile[2] = {P(0, 0), P(8, 0)};
    ASSERT_EQ(doc.AddEntityWithPoints(1, profile, 2, std::string()), 1);
    // Three points make two segments, which is why two scales are written for 10152.
    const PointRecord path[3] = {P(0, 0), P(0, 8), P(0, 16)};
    struct Case {
        std::uint16_t id;
        const char* written;
    };
    const Case cases[] = {
        {10152, "<Scale 0,2.0000\n<Scale 1,0.5000\n"},
        {10151, "<Scale 2.0000\n"},
    };
    for (const Case& c : cases) {
        doc.SetEntityFlags(0, 1);
        // The span refers to the frame's own list, so the assignments below change what the build
        // reads.
        std::span<float> table = frame.ExtrudeVaryTable();
        GetTarvApp().ResetExtrudeVaryTable(c.id == 10151 ? 2.0f : 1.0f);
        table[0] = 2.0f;
        table[1] = 0.5f;
        EXPECT_EQ(CTarvCmdSave(doc, &views[0]).BuildExtrusion(c.id, path, 3), 1);
        // Shows that the list no longer holds the 2.0, so the line written next must come from
        // what the build kept.
        EXPECT_EQ(table[0], 1.0f);
        std::string out;
        WriteCommandParameters(out, doc, c.id);
        EXPECT_EQ(out, c.written) << c.id;
    }
}

TEST_F(DocProgramTest, ARecordingThatCannotBeWrittenIsReportedAndTheOldFileKept)
{
    // The chosen name is taken by a folder: the finished recording cannot take its place.
    const fs::path taken = directory / "taken.t3m";
    // The inner folder makes the taken one non-empty, so it can be neither overwritten nor simply
    // removed.
    fs::create_directories(taken / "inside");
    ASSERT_EQ(StartMacroRecordingTo(doc, taken.string()), 1);
    // Starting succeeded; the failure appears when the finished file is to be moved to its name.
    // The user gets one message with the path, and the temporary file is gone afterwards.
    EXPECT_EQ(StopMacroRecording(doc), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find(taken.string()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
    EXPECT_FALSE(fs::exists(taken.string() + ".tmp~"));
    // Here the folder itself is missing, so the failure comes at the start and recording stays
    // off.
    EXPECT_EQ(StartMacroRecordingTo(doc, (directory / "no" / "such.t3m").string()), 0);
    EXPECT_EQ(doc.recordingOn, 0);
}

} // namespace

namespace {

TEST_F(DocProgramTest, AreaMeasuresAsTheAreaCommandAndValReadsFeetAndInches)
{
    // In drawing units: the store holds them times the drawing's unit.
    const double u = doc.GetUnitsFactor();
    const PointRecord square[5] = {{0, 0, 0, 1}, {10 * u, 0, 0, 1}, {10 * u, 10 * u, 0, 1},
                                   {0, 10 * u, 0, 1}, {0, 0, 0, 1}};
    const PointRecord line[2] = {{0, 0, 0, 1}, {30 * u, 0, 0, 1}};
    // Three points and no closing one. With sides 6 and 8 at a right angle the area is 6 * 8 / 2 =
    // 24.
    const PointRecord triangle[3] = {{0, 0, 0, 1}, {0, 6 * u, 0, 1}, {0, 6 * u, 8 * u, 1}};
    doc.AddEntityWithPoints(1, square, 5, std::string());
    doc.AddEntityWithPoints(1, line, 2, std::string());
    doc.AddEntityWithPoints(1, triangle, 3, std::string());
    CDocMacroServices services(doc);
    // AREA(n) counts from 1: the host gets n - 1.
    EXPECT_NEAR(services.GetArea(0), 100.0, 1e-9);
    EXPECT_NEAR(services.GetArea(1), 0.0, 1e-9); // a line has no area
    EXPECT_NEAR(services.GetArea(2), 24.0, 1e-9); // open: closed as the command closes it
    // The drawing has entities 0 to 2. Index 3 is past the end and -1 is what AREA(0) would ask
    // for; both give 0 instead of an error.
    EXPECT_EQ(services.GetArea(3), 0.0);
    EXPECT_EQ(services.GetArea(-1), 0.0);

    struct Row {
        const char* text;
        bool ok;
        double value;
    } rows[] = {
        // As the number fields read them: feet, inches as twelfths of a foot.
        {"12.5", true, 12.5}, {"1'6\"", true, 1.5}, {"2'", true, 2.0},
        {"3\"", true, 0.25},  {"1/4", true, 0.25},  {"ABC", false, 0.0},
    };
    for (const Row& row : rows) {
        double value = -1.0;
        EXPECT_EQ(services.ParseLength(row.text, value), row.ok) << row.text;
        // The value counts only when the text was accepted, so what a refused text leaves in it is
        // open.
        EXPECT_TRUE(!row.ok || std::fabs(value - row.value) < 1e-9) << row.text << " " << value;
    }
}

} // namespace
