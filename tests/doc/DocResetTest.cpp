// Resetting a used document: nothing of the old drawing stays, and a reader run on the reset
// document ends exactly where it ends on a new one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "commands/CommandEngine.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "files/FileTestSupport.h"

namespace {

// The bytes of each value, so that records compare without their padding and NaNs compare.
class Bits {
public:
    // Takes numbers, bools, enums' underlying values and pointers, and appends them in argument
    // order through the comma fold. Strings, points and records have no place in a longer argument
    // list: they go in one at a time through the overloads below, which is why the calls are
    // chained.
    template <typename... T>
    Bits& Add(const T&... values)
    {
        (Append(values), ...);
        return *this;
    }
    Bits& Add(const std::string& text)
    {
        // The length goes in before the characters, so neighbouring texts can't run together: "ab"
        // then "c" gives other bytes than "a" then "bc".
        Append(text.size());
        m_bytes += text;
        return *this;
    }
    Bits& Add(const PointRecord& p) { return Add(p.x, p.y, p.z, p.w); }
    Bits& Add(const Vector4& v) { return Add(v.x, v.y, v.z, v.w); }
    Bits& Add(const Matrix4& m)
    {
        for (double value : m.m)
            Add(value);
        return *this;
    }
    Bits& Add(const EntityRecord& e)
    {
        // Field by field instead of a copy of the whole struct, which would bring in padding bytes
        // of no fixed value. A field added to the record is compared only once it is listed here.
        return Add(e.color, e.lineWidth, e.attribute2, e.firstPoint, e.stringId, e.type, e.group,
                   e.solid, e.pointCount, e.arrowStyle, e.layer, e.state, e.material, e.smooth,
                   e.smoothGroupFirst, e.smoothGroupSize, e.shadeColor, e.faceColor, e.shadeXMin,
                   e.shadeXMax, e.shadeYMin, e.shadeYMax, e.undoAge, e.redoMark);
    }
    Bits& Add(const NamedView& v)
    {
        Add(v.projection, v.scale, v.elevation, v.azimuth, v.roll);
        Add(v.target).Add(v.eyeOffset);
        Add(v.depthValue, v.stepValue);
        // The name ends at its first zero byte, so leftovers behind the terminator don't count as
        // a difference.
        return Add(std::string(v.name.data()));
    }
    const std::string& Get() const { return m_bytes; }

private:
    template <typename T>
    void Append(const T& value)
    {
        // Stops a struct from being appended whole, padding included. Since the bytes are
        // compared, 0.0 and -0.0 count as different, and pointers are equal only if they hold the
        // same address.
        static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T>);
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_bytes.append(raw, sizeof(T));
    }
    std::string m_bytes;
};

// Everything a caller can see of a document, by part, each part as bytes.
std::map<std::string, std::string> DocumentState(const CTarvDoc& doc)
{
    std::map<std::string, std::string> state;
    // The capacities are part of the state, so a store that stayed grown after the reset would
    // differ from a new one even with no entity in it.
    state["store counts"] =
        Bits()
            .Add(doc.GetStoreErrorFlags(), doc.GetEntityCount(), doc.GetEntityCapacity(),
                 doc.GetPointCount(), doc.GetPointCapacity(), doc.GetMaterialCount(),
                 doc.GetMaterialCapacity())
            .Get();

    // Every slot of the store, used or not: a slot the old drawing wrote reads blank again.
    Bits entities;
    for (int32_t i = 0; i < doc.GetEntityCapacity(); ++i) {
        EntityRecord record;
        doc.GetEntity(i, record);
        entities.Add(record);
    }
    state["entities"] = entities.Get();
    // Reads the points as one block up to the capacity, so coordinates left behind the current
    // point count show up as well.
    std::vector<PointRecord> points(std::size_t(doc.GetPointCapacity()));
    doc.GetPoints(0, doc.GetPointCapacity(), points.data());
    Bits pointBits;
    for (const PointRecord& p : points)
        pointBits.Add(p);
    state["points"] = pointBits.Get();

    const StringTable& strings = doc.GetStringTable();
    Bits stringBits;
    // The fill mark and the free cursor are compared beside the texts: two tables with equal texts
    // can still differ in where they stand for the next string.
    stringBits.Add(strings.IndexCapacity(), strings.HeapCapacity(), strings.FillMark(),
                   strings.FreeCursor());
    for (int32_t id = 0; id < strings.IndexCapacity(); ++id)
        stringBits.Add(strings.EntryOf(id)).Add(std::string(strings.Text(id)));
    state["strings"] = stringBits.Get();

    Bits materials;
    materials.Add(doc.GetCurrentMaterial());
    for (int i = 0; i < doc.GetMaterialCount(); ++i) {
        MaterialRecord record;
        doc.GetMaterial(i, record);
        // The explicit length of 29 keeps zero bytes inside the record; a string built from the
        // pointer alone would end at the first of them.
        materials.Add(std::string(reinterpret_cast<const char*>(record.bytes), 29));
    }
    state["materials"] = materials.Get();

    Bits layers;
    layers.Add(doc.GetCurrentLayer());
    for (int layer = 0; layer < LayerTable::kLayers; ++layer)
        layers.Add(doc.GetLayerFlags(layer)).Add(std::string(doc.GetLayerName(layer)));
    state["layers"] = layers.Get();

    const MarkedList& marked = doc.GetMarkedList();
    Bits marks;
    marks.Add(marked.count, marked.listed);
    // Runs over the whole container and not just the first count entries, so a stale entry behind
    // the count is a difference too.
    for (int32_t entry : marked.entries)
        marks.Add(entry);
    state["marked list"] = marks.Get();

    Bits ids;
    ids.Add(doc.NewGroupId(), doc.NewSolidId());
    // Ids start at 1 and kIdCapacity itself is a valid one, hence the inclusive bound. The two
    // proposed new ids above are asked of a const document; taking a number is left to UseGroupId
    // and UseSolidId.
    for (int id = 1; id <= kIdCapacity; ++id)
        ids.Add(doc.IsGroupIdUsed(id), doc.IsSolidIdUsed(id));
    state["group and solid ids"] = ids.Get();

    Bits undo;
    undo.Add(doc.GetUndoAvailable(), doc.GetRedoAvailable(), doc.GetUndoEntityCount(),
             doc.GetUndoPointCount(), doc.GetRedoEntityCount());
    for (int32_t i = 0; i < doc.GetUndoEntityCount(); ++i) {
        EntityRecord record;
        doc.ReadUndoEntity(i, record);
        undo.Add(record);
    }
    for (int32_t i = 0; i < doc.GetRedoEntityCount(); ++i) {
        EntityRecord record;
        doc.ReadRedoEntity(i, record);
        undo.Add(record);
    }
    state["undo and redo"] = undo.Get();

    const CommandStack& stack = doc.GetCommandStack();
    Bits levels;
    // The level count and the size of the vector are separate values, and both must match;
    // UseDocument sets both to 2.
    levels.Add(stack.count, stack.levels.size());
    for (const CommandLevel& level : stack.levels) {
        levels.Add(level.commandId, level.flags, level.pointCount);
        for (const PointRecord& p : level.points)
            levels.Add(p);
        // Takes the full size of the parameter buffer, so text left behind a terminator is
        // compared too, unlike the names of views.
        levels.Add(std::string(level.parameter, sizeof level.parameter));
    }
    state["command stack"] = levels.Get();

    const ReferencePoints& references = doc.GetReferencePoints();
    const WorkplaneRecord& w = doc.GetWorkplane();
    Bits words;
    words.Add(references.count);
    for (const PointRecord& p : references.points)
        words.Add(p);
    words.Add(w.cosX, w.sinX, w.cosY, w.sinY, w.cosZ, w.sinZ, w.offsetX, w.offsetY, w.offsetZ,
              w.elevation, w.azimuth, w.roll);
    words.Add(doc.IsWorkplaneOn(), doc.GetUnitsFactor(), doc.GetRunningCommand(),
              doc.GetPointsEntered(), doc.IsModified(), doc.GetEditedRectangle());
    state["document words"] = words.Get();

    Bits defaults;
    defaults.Add(doc.pendingPath).Add(doc.bitmapFileName).Add(doc.animationFileName);
    defaults.Add(doc.hasServerItem, doc.itemExtentX, doc.itemExtentY, doc.itemOriginSet,
                 doc.itemOriginX, doc.itemOriginY, doc.directDrawing, doc.drawIntoBitmaps,
                 doc.bitmapState, doc.showAttributes, doc.textDrawingOption,
                 doc.cursorMarkShown, doc.cursorGridOn, doc.cursorGridStep, doc.shadingQuality,
                 doc.gridMode, doc.screenGridOn, doc.screenGridSpacing, doc.screenGridLines,
                 doc.screenGridPlane, doc.screenGridColor);
    defaults.Add(doc.screenGridCenter);
    defaults.Add(doc.uniformPalette, doc.paletteCreated, doc.recordingOn,
                 doc.macroRecordingFile, doc.printRunning);
    for (const DocumentLight& light : doc.lights)
        defaults.Add(light.on, light.angle1, light.angle2, light.intensity);
    state["drawing defaults"] = defaults.Get();

    Bits cameras;
    cameras.Add(doc.documentCamera).Add(doc.documentCameraSet, doc.GetNamedViewCount());
    for (int i = 0; i < doc.GetNamedViewCount(); ++i) {
        NamedView view;
        doc.GetNamedView(i, view);
        cameras.Add(view);
    }
    // Built from the iterators, so the block enters at full length with its zero bytes.
    cameras.Add(std::string(doc.savedViewBlock.begin(), doc.savedViewBlock.end()));
    state["document cameras"] = cameras.Get();

    Bits engine;
    // The pane and the runner count just as set or not set. The two view pointers enter by
    // address, and the compared documents have different views, so these match only if neither
    // document still points at its own view.
    engine.Add(doc.commandPane != nullptr, doc.attachedRunner != nullptr, doc.syntheticMoveBusy,
               doc.mouseView, doc.cursorOwnerView, doc.pendingSnap, doc.snapPickCount,
               doc.placementPointCount);
    engine.Add(doc.coordinateOrigin).Add(doc.gridCenter);
    engine.Add(doc.dragMode, doc.keyframeAction, doc.systemByte26, doc.loadingMark);
    state["command engine words"] = engine.Get();

    Bits file;
    file.Add(doc.GetPathName()).Add(doc.GetTitle()).Add(doc.GetPalette().size());
    for (uint32_t entry : doc.GetPalette())
        file.Add(entry);
    state["file and palette"] = file.Get();
    return state;
}

// The camera of a view, inputs and what BuildViewMatrix derives.
std::string CameraState(const CTarvView& v)
{
    Bits bits;
    // Inputs and derived values are compared together, so a view whose inputs were put back
    // without a new BuildViewMatrix would still differ in its matrices.
    bits.Add(v.windowCenterX, v.windowCenterY, v.scale, v.aspect, v.previousScale,
             v.eyeDistance, v.projection, v.previousProjection);
    bits.Add(v.target).Add(v.direction).Add(v.up).Add(v.previousTarget).Add(v.previousDirection);
    bits.Add(v.previousUp).Add(v.eyeOffset).Add(v.previousEyeOffset);
    bits.Add(v.frontDistance, v.backDistance, v.previousFrontDistance, v.previousBackDistance,
             v.unprojectDepth, v.depthScale, v.targetDepth, v.cursorPlane);
    bits.Add(v.forward).Add(v.inverse);
    bits.Add(v.elevation, v.azimuth, v.roll, v.previousElevation, v.previousAzimuth,
             v.previousRoll, v.dominantAxis, v.stepUp, v.stepDown, v.stepRight, v.stepLeft,
             v.perspectiveRequest, v.clipLeft, v.clipTop, v.clipRight, v.clipBottom);
    return bits.Get();
}

void ExpectSameDocument(const CTarvDoc& actual, const CTarvDoc& expected)
{
    const auto a = DocumentState(actual);
    const auto e = DocumentState(expected);
    // Checks part by part without stopping, so one run names all the parts that differ.
    // EXPECT_TRUE on the comparison keeps the raw bytes out of the failure message.
    for (const auto& [part, bytes] : e)
        EXPECT_TRUE(a.at(part) == bytes) << "differs: " << part;
}

PointRecord P(double x, double y = 0.0, double z = 0.0) { return PointRecord{x, y, z, 1.0}; }

// A document used every way a session uses one: two store pages of lines, texts and strings,
// an added material, named layers, marks, group and solid numbers, undo and redo copies, a
// running command, settings, cameras, a path.
void UseDocument(CTarvDoc& doc, CTarvView& view)
{
    doc.InitDrawing();
    doc.SetCurrentLayer(5);
    doc.SetLayerName(5, "W\xE4nde");
    doc.SetLayerFlags(7, 0);
    // Line i runs from (i, 0, 0) to (i, 10, 2). With the text added below this makes 4201 entities
    // and 8401 points.
    for (int i = 0; i < 4200; ++i) {
        const PointRecord line[2] = {P(i), P(i, 10.0, 2.0)};
        doc.AddEntityWithPoints(1, line, 2, std::string());
    }
    const PointRecord at[1] = {P(3.0, 4.0)};
    doc.AddEntityWithPoints(3, at, 1, "Beschriftung");
    doc.AddString("gemerkt");
    BookPointCommandStep(doc, 0);

    MaterialRecord brass;
    SetMaterialRecordName(brass, "Messing");
    brass.bytes[0] = 200;
    // A failed ASSERT leaves just this function, not the calling test, so the callers go on with a
    // partly used document and the failure is still reported.
    ASSERT_EQ(doc.AddMaterial(brass), 1);
    // The added material is taken to be the last one, so its index is the count less one.
    doc.SetCurrentMaterial(uint16_t(doc.GetMaterialCount() - 1));

    doc.UseGroupId(7);
    doc.UseSolidId(9);
    // Flag and marked list are set as a pair for the first three lines, entities 0 to 2.
    for (int32_t i = 0; i < 3; ++i) {
        doc.SetEntityFlags(i, 1);
        doc.UpdateMarkedList(i, 1);
    }
    // A move of the marked lines, undone: both copy sets hold something.
    ASSERT_EQ(doc.SaveUndoForCommand(10169, nullptr, 0), 1);
    for (int32_t i = 0; i < 3; ++i) {
        std::vector<PointRecord> run(std::size_t(doc.GetEntityPointCount(i) + 2));
        doc.GetEntityPoints(i, 0, int(run.size()), run.data());
        for (PointRecord& p : run)
            p.x += 50.0;
        // Writes back the same number of points that was read, starting at the entity's first
        // point, so neighbouring entities keep theirs.
        doc.PutPoints(doc.GetEntityFirstPoint(i), int32_t(run.size()), run.data());
    }
    BookCommandStep(doc, 10169);
    doc.AddUndoString("alt");
    UndoLastCommand(doc);
    // Without redo copies here, the comparison after the reset would say nothing about clearing
    // them.
    ASSERT_GT(doc.GetRedoEntityCount(), 0);
    // 4200 lines and one text: the loose string is no entity, and undoing the move leaves the
    // count as it was.
    ASSERT_EQ(doc.GetEntityCount(), 4201);

    CommandStack& stack = doc.GetCommandStack();
    // The vector and its count are changed together, before Top is asked for the current level.
    stack.levels.resize(2);
    stack.count = 2;
    stack.Top().commandId = 10025;
    doc.AddLevelPoint(P(1.0, 2.0, 3.0));
    doc.SetParameterLine("10 20 30");
    doc.SetRunningCommand(10025);
    doc.SetPointsEntered(1);
    const PointRecord references[2] = {P(1.0), P(2.0)};
    doc.SetReferencePoints(references, 2);
    WorkplaneRecord plane;
    plane.cosX = 0.5;
    plane.offsetZ = 7.0;
    doc.SetWorkplane(plane);
    doc.SetWorkplaneOn(true);
    doc.SetUnitsFactor(25.4);
    doc.SetEditedRectangle(4);
    doc.SetModifiedFlag();

    // A setting tells something about the reset only if it differs from the value in a new
    // document; one that is equal would pass even if the reset skipped it.
    doc.cursorGridOn = 1;
    doc.screenGridOn = 1;
    doc.screenGridCenter = P(5.0, 5.0);
    doc.uniformPalette = 0;
    doc.bitmapState = 0;
    doc.bitmapFileName = "bild.bmp";
    doc.pendingPath = "/tmp/alt.tw3";
    doc.SetPathName("/tmp/alt.tw3");
    doc.SetTitle("alt.tw3");
    doc.documentCamera.scale = 2.0;
    doc.documentCameraSet = 1;
    doc.savedViewBlock[0] = 1;
    doc.systemByte26 = 3;
    doc.coordinateOrigin = P(1.0, 1.0, 1.0);
    doc.pendingSnap = 10100;
    doc.mouseView = &view;
    doc.cursorOwnerView = &view;

    view.projection = 1;
    view.scale = 3.0;
    view.elevation = 1.0;
    view.target = P(5.0, 5.0, 5.0);
    view.BuildViewMatrix();
    // Saved between two builds: the previous camera keeps the state before the azimuth change, and
    // the current one then moves on to 0.25, so the two differ when the reset comes.
    view.SavePreviousView();
    view.azimuth = 0.25;
    view.BuildViewMatrix();
    doc.AddNamedView(NamedViewFromCamera(view, "Ecke"));
}

// A new document with one view after its first update.
struct NewDrawing {
    // The view is attached and listed before its first update, so that update already finds its
    // document.
    NewDrawing()
    {
        view.Attach(&doc, nullptr);
        doc.AddView(&view);
        view.OnInitialUpdate();
    }
    // The document holds a plain pointer to the view, and members are destroyed in reverse order,
    // the view first. Without this call the document would be left with a pointer to a dead view
    // during its own destruction.
    ~NewDrawing() { doc.RemoveView(&view); }
    CTarvDoc doc;
    CTarvView view;
};

// A document used as above, then reset.
struct UsedThenReset : NewDrawing {
    // The base constructor has already run, so the view is attached and updated before the
    // document is used.
    UsedThenReset()
    {
        UseDocument(doc, view);
        doc.ResetDrawing();
    }
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    // A file that can't be opened gives an empty vector and no error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stored drawings of the reader's fixtures, and a drawing with lines, a text and a
// material written by the writer.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ReaderInputs()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> inputs;
    // The damaged kinds are wanted too: what counts is that both documents react alike, not that
    // the read succeeds.
    for (const char* kind : {"pass", "fail", "indeterminate"}) {
        const std::filesystem::path dir = std::filesystem::path(TARV_TEST_DATA) / "binary" / kind;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            inputs.emplace_back(entry.path().filename().string(), ReadBytes(entry.path()));
    }
    AppSettingsGuard settings;
    NewDrawing written;
    UseDocument(written.doc, written.view);
    written.doc.SetPathName("");
    written.doc.pendingPath.clear();
    // UseDocument leaves 10025 as the running command; the drawing is written under File Save
    // instead, as Read sets File Open for an opening read.
    written.doc.SetRunningCommand(kCommandFileSave);
    std::optional<std::vector<std::uint8_t>> bytes = WriteBinaryDrawing(written.doc, false);
    // An ASSERT can't be used in a function that returns a value. If writing fails, this reports
    // it and an empty input takes the place of the drawing.
    EXPECT_TRUE(bytes.has_value());
    // Must stay the last input, because WrittenDrawingHoldsWhatWasUsed picks it with back(). The
    // order of the files before it depends on the directory listing.
    inputs.emplace_back("written", bytes.value_or(std::vector<std::uint8_t>()));
    return inputs;
}

struct ReadOutcome {
    int result = 0;
    bool damaged = false;
};

// Opens (running command File Open) or merges at two anchors; the application settings a read
// applies are put back, so that every read starts alike.
ReadOutcome Read(CTarvDoc& doc, const std::vector<std::uint8_t>& bytes, bool merge)
{
    AppSettingsGuard settings;
    static const PointRecord kAnchors[2] = {{10.0, 20.0, 0.0, 1.0}, {30.0, 20.0, 5.0, 1.0}};
    ReadOutcome outcome;
    // A merge keeps whatever command the document has, and it is the two anchors that tell the
    // reader to merge; an opening read passes null and 0.
    if (!merge)
        doc.SetRunningCommand(kCommandFileOpen);
    outcome.result = ReadBinaryDrawing(doc, bytes, merge ? kAnchors : nullptr, merge ? 2 : 0,
                                       &outcome.damaged);
    return outcome;
}

} // namespace

TEST(DocReset, UsedDocumentIsANewOneAgain)
{
    const NewDrawing fresh;
    const UsedThenReset reset;
    ExpectSameDocument(reset.doc, fresh.doc);
    // The list of views isn't part of DocumentState, since addresses differ between documents. It
    // is checked here: the reset keeps the one view attached.
    ASSERT_EQ(reset.doc.GetViews().size(), 1u);
    EXPECT_EQ(reset.doc.GetViews()[0], &reset.view);
    EXPECT_TRUE(CameraState(reset.view) == CameraState(fresh.view))
        << "the view has the camera of a new view's first update";
}

TEST(DocReset, ResetDocumentWorksLikeANewOne)
{
    NewDrawing fresh;
    UsedThenReset reset;
    // Equal return values aren't enough; the comparison at the end also shows that the new
    // entities, strings and ids landed in the same places in both documents.
    for (CTarvDoc* doc : {&fresh.doc, &reset.doc}) {
        const PointRecord line[2] = {P(0.0), P(1.0, 1.0)};
        EXPECT_EQ(doc->AddEntityWithPoints(1, line, 2, std::string()), 1);
        const PointRecord at[1] = {P(2.0)};
        EXPECT_EQ(doc->AddEntityWithPoints(3, at, 1, "Text"), 1);
        EXPECT_GT(doc->AddString("frei"), 0);
        // Group id 7 was in use before the reset, so this also checks that the numbering begins
        // again as in a new document.
        doc->UseGroupId(doc->NewGroupId());
    }
    ExpectSameDocument(reset.doc, fresh.doc);
}

TEST(DocReset, ResetTwiceChangesNothing)
{
    const NewDrawing fresh;
    UsedThenReset reset;
    // UsedThenReset has reset the document once already; this is the second reset, on a document
    // that is blank by then.
    reset.doc.ResetDrawing();
    ExpectSameDocument(reset.doc, fresh.doc);
}

TEST(DocReset, ReaderOnAResetDocumentReadsAsOnANewOne)
{
    for (const auto& [name, bytes] : ReaderInputs()) {
        for (bool merge : {false, true}) {
            SCOPED_TRACE(name + (merge ? " merged" : " opened"));
            // Both documents are built anew for each input and mode, because a read changes them
            // and would leak into the next pass.
            NewDrawing fresh;
            UsedThenReset reset;
            const ReadOutcome expected = Read(fresh.doc, bytes, merge);
            const ReadOutcome actual = Read(reset.doc, bytes, merge);
            // Compared with the outcome on the new document and not with a fixed value, so
            // drawings that fail to read are covered too.
            EXPECT_EQ(actual.result, expected.result);
            EXPECT_EQ(actual.damaged, expected.damaged);
            ExpectSameDocument(reset.doc, fresh.doc);
            EXPECT_TRUE(CameraState(reset.view) == CameraState(fresh.view));
        }
    }
}

TEST(DocReset, WrittenDrawingHoldsWhatWasUsed)
{
    // Guards the reader test above: its written drawing is not an empty one.
    NewDrawing read;
    const auto inputs = ReaderInputs();
    const ReadOutcome outcome = Read(read.doc, inputs.back().second, false);
    ASSERT_EQ(outcome.result, 1);
    EXPECT_FALSE(outcome.damaged);
    EXPECT_EQ(read.doc.GetEntityCount(), 4201);
    // The added material is searched by name, so its index in the read drawing doesn't matter as
    // long as it is found.
    EXPECT_GE(read.doc.FindMaterial("Messing"), 0);
}
