// The document's core half: one open drawing with its store, command stack and undo history.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/PlaneRotation.h"
#include "store/CommandStack.h"
#include "store/InsertAnchors.h"
#include "store/LayersAndMarks.h"
#include "store/MaterialTable.h"
#include "store/PagedArray.h"
#include "store/StoreTypes.h"
#include "store/StringTable.h"
#include "store/UndoSet.h"
#include "doc/KeyframeRecord.h"
#include "doc/NamedViews.h"
#include "doc/PlacementRecords.h"
#include "platform/DeviceContext.h"
#include "platform/MessageSink.h"

class CTarvView;
class DeviceContext;

// The margins view extents get: 2 pixels round x and y, a span of 1 where there is none.
void PadViewExtents(PointRecord& min, PointRecord& max);

class CTarvDoc {
public:
    // ---- construction ----
    // The program uses the default page sizes; tests pass small ones.
    explicit CTarvDoc(const StorePageSizes& pageSizes = StorePageSizes());
    CTarvDoc(const CTarvDoc&) = delete;
    CTarvDoc& operator=(const CTarvDoc&) = delete;
    ~CTarvDoc();

    // Loads the built-in materials and makes "General" current (part of the drawing's set-up).
    void LoadBuiltInMaterials();
    // As above from a given material list.
    void LoadMaterialList(std::string_view text);
    // As above from records already parsed.
    void LoadMaterialRecords(const std::vector<MaterialRecord>& records);
    // Back to what a newly constructed document holds, its first store pages kept: nothing of
    // the old drawing stays. The views stay attached, each with a new view's camera.
    void ResetDrawing();

    // ---- document state used by the store ----
    uint8_t GetCurrentLayer() const { return currentLayer_; }
    void SetCurrentLayer(uint8_t layer) { currentLayer_ = layer; }
    uint16_t GetCurrentMaterial() const { return currentMaterial_; }
    void SetCurrentMaterial(uint16_t material) { currentMaterial_ = material; }
    double GetUnitsFactor() const { return unitsFactor_; }
    void SetUnitsFactor(double factor) { unitsFactor_ = factor; }
    uint16_t GetRunningCommand() const { return runningCommand_; }
    void SetRunningCommand(uint16_t id) { runningCommand_ = id; }
    int16_t GetPointsEntered() const { return pointsEntered_; }
    void SetPointsEntered(int16_t count) { pointsEntered_ = count; }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    int GetUndoAvailable() const { return undoAvailable_; }
    void SetUndoAvailable(int on) { undoAvailable_ = static_cast<uint16_t>(on); }
    int GetRedoAvailable() const { return redoAvailable_; }
    void SetRedoAvailable(int on) { redoAvailable_ = static_cast<uint16_t>(on); }
    // The entity that command 10382 edits as a rectangle between its steps.
    int32_t GetEditedRectangle() const { return editedRectangle_; }
    void SetEditedRectangle(int32_t entity) { editedRectangle_ = entity; }
    CommandStack& GetCommandStack() { return commandStack_; }
    const CommandStack& GetCommandStack() const { return commandStack_; }
    const ReferencePoints& GetReferencePoints() const { return referencePoints_; }
    const WorkplaneRecord& GetWorkplane() const { return workplane_; }
    // The camera of a view placed on the plane records its angles here.
    WorkplaneRecord& GetWorkplane() { return workplane_; }
    void SetWorkplane(const WorkplaneRecord& workplane) { workplane_ = workplane; }
    bool IsWorkplaneOn() const { return workplaneOn_ != 0; }
    void SetWorkplaneOn(bool on) { workplaneOn_ = on ? 1 : 0; }
    void ClearReferencePoints() { referencePoints_.count = 0; }

    // ---- entity store ----
    StoreErrorFlags GetStoreErrorFlags() const { return errorFlags_; }
    // A command putting the drawing back after a failure lifts the refusal for that time.
    void SetStoreErrorFlags(StoreErrorFlags flags) { errorFlags_ = flags; }
    int32_t GetEntityCount() const { return entityCount_; }
    int32_t GetEntityCapacity() const { return entities_.Capacity(); }
    // The most entities the store can ever hold (all its pages).
    int32_t GetEntityLimit() const { return entities_.PageSize() * entities_.MaxPages(); }
    // Rolls the count back (a failed command step); never raises it.
    void SetEntityCount(int32_t count);

    void GetEntity(int32_t entity, EntityRecord& record) const;
    int PutEntity(int32_t entity, const EntityRecord& record);
    int AddEntity(const EntityRecord& record, std::string_view text, int boxFlag);
    int AddEntityRecord(const EntityRecord& record, std::string_view text,
                        const PointRecord* points, int n, int keepFlags);
    // The caller's list is left as it is; a plane's closing point and a curve's tessellation
    // are worked on a copy.
    int AddEntityWithPoints(uint16_t type, const PointRecord* points, int n, std::string text);
    // Inserts a record with its points right behind entity after (-1: at the front): later
    // records move up one index and their point runs as far as needed (CTarvDocInsert.cpp).
    // The record's text id is kept as it is. 0 when the store is full; nothing then changes.
    int InsertEntityAfter(int32_t after, const EntityRecord& record, const PointRecord* points,
                          int n);
    // The record, its points (sized to the entity) and, with a text length, its text.
    void GetEntityWithPoints(int32_t entity, EntityRecord& record,
                             std::vector<PointRecord>& points, char* text = nullptr,
                             int* textLength = nullptr) const;

    uint32_t GetEntityColor(int32_t entity) const { return Entity(entity).color; }
    int SetEntityColor(int32_t entity, uint32_t color);
    uint16_t GetEntityType(int32_t entity) const { return Entity(entity).type; }
    void SetEntityType(int32_t entity, uint16_t type) { Entity(entity).type = type; }
    uint16_t GetEntityGroup(int32_t entity) const { return Entity(entity).group; }
    int SetEntityGroup(int32_t entity, uint16_t group);
    uint16_t GetEntitySolid(int32_t entity) const { return Entity(entity).solid; }
    int SetEntitySolid(int32_t entity, uint16_t solid);
    int GetEntityPointCount(int32_t entity) const { return Entity(entity).pointCount; }
    // Counts above 255 do not fit the record and are refused.
    int SetEntityPointCount(int32_t entity, int count);
    int32_t GetEntityFirstPoint(int32_t entity) const { return Entity(entity).firstPoint; }
    int32_t GetEntityStringId(int32_t entity) const { return Entity(entity).stringId; }
    uint8_t GetEntityFlags(int32_t entity) const { return Entity(entity).state; }
    int SetEntityFlags(int32_t entity, uint8_t state);
    int GetEntityLayer(int32_t entity) const { return Entity(entity).layer; }
    int SetEntityLayer(int32_t entity, uint8_t layer);
    uint16_t GetEntityMaterial(int32_t entity) const { return Entity(entity).material; }
    void SetEntityMaterial(int32_t entity, uint16_t material)
    {
        Entity(entity).material = material;
    }
    uint8_t GetEntitySmooth(int32_t entity) const { return Entity(entity).smooth; }
    int SetEntitySmooth(int32_t entity, uint8_t smooth);
    int16_t GetEntityUndoLevel(int32_t entity) const { return Entity(entity).undoAge; }
    int SetEntityUndoLevel(int32_t entity, int16_t age);
    // Every entity below count one command older (age -1 stays), page by page.
    void AgeEntityUndoLevels(int32_t count);
    int GetEntityRedoMark(int32_t entity) const { return Entity(entity).redoMark; }
    int SetEntityRedoMark(int32_t entity, uint8_t mark);
    // The buffer holds 256 characters.
    int GetEntityText(int32_t entity, char* buffer) const;
    void SetMarkedSmooth(int on);

    // ---- point store, boxes and extents ----
    int32_t GetPointCount() const { return pointCount_; }
    int32_t GetPointCapacity() const { return points_.Capacity(); }
    // Rolls the count back; never raises it.
    void SetPointCount(int32_t count);

    // Copies n records; records outside the store are not copied.
    void GetPoints(int32_t first, int32_t n, PointRecord* out) const;
    int PutPoints(int32_t index, int32_t n, const PointRecord* points);
    int AppendPoints(const PointRecord* points, int32_t n);
    int AppendPoint(PointRecord point);
    // Points built from coordinate arrays get w = 1.0.
    int AppendPointsXYZ(const double* x, const double* y, const double* z, int32_t n);
    int AppendPointsXYZFloat(const float* x, const float* y, const float* z, int32_t n);

    int GetEntityPointList(int32_t entity, std::vector<PointRecord>& out, int& count) const;
    void GetEntityPoint(int32_t entity, int k, PointRecord& out) const;
    // n records of the run from point k (n = pointCount + 2 takes the box records along);
    // returns the number copied, 0 when the range leaves the point store.
    int GetEntityPoints(int32_t entity, int k, int n, PointRecord* out) const;
    void GetMeshColumnPoints(int32_t header, int k, std::vector<PointRecord>& out,
                             int& count) const;
    void GetMeshCell(PointRecord out[5], int& n, int32_t row, int k) const;

    int StoreEntityBox(int32_t entity, int overwrite);
    int AppendBoxPoints(uint16_t type, const PointRecord* points, int n);
    // False when the box the store would keep for these points is no finite box: a curve far
    // out overflows while it is tessellated, though its own points are finite.
    bool HasFiniteBox(uint16_t type, const double* x, const double* y, const double* z,
                      int n) const;
    int GetEntityBox(int32_t entity, PointRecord& min, PointRecord& max) const;
    void GetDrawingBox(PointRecord box[2], int markedOnly) const;
    // Extents in the view's client x, client y and depth, with margins.
    void GetViewExtents3D(const CTarvView& view, PointRecord& min, PointRecord& max,
                          int markedOnly) const;
    // rect: minimum x, minimum y, maximum x, maximum y.
    void GetViewExtents(const CTarvView& view, double rect[4], int markedOnly) const;
    // The world box of the points the view extents take (curves as the view draws them);
    // false when there are none.
    bool GetWorldExtents(const CTarvView& view, PointRecord& min, PointRecord& max,
                         int markedOnly) const;

    // ---- string table ----
    int FindFreeStringId(int32_t& id);
    int StoreString(std::string_view text, int32_t id);
    int32_t AddString(std::string_view text);
    int GetString(char* buffer, int32_t id, int max) const;
    int GetStringToCString(std::string& text, int32_t id) const;
    int DeleteString(int32_t id);
    int ReadHeapString(uint32_t offset, char* buffer, int max) const;
    int ReadHeapStringRaw(uint32_t offset, char* buffer) const;
    int WriteHeapString(uint32_t offset, std::string_view text);
    const StringTable& GetStringTable() const { return strings_; }

    // ---- material table ----
    int GetMaterialCount() const { return materials_.Count(); }
    int GetMaterialCapacity() const { return materials_.Capacity(); }
    int AddMaterial(const MaterialRecord& record);
    int IsNewMaterial(const MaterialRecord& record) const;
    int FindMaterial(const char* name) const;
    int DeleteMaterial(int index);
    int PutMaterial(int index, const MaterialRecord& record);
    // Indices the table does not hold give an empty record, an empty name and zeros.
    void GetMaterial(int index, MaterialRecord& record) const;
    // The buffer holds 17 characters.
    void GetMaterialName(int index, char* buffer) const;
    uint32_t GetMaterialColor(int index) const;
    int GetMaterialByte28(int index) const { return MaterialByte(index, 28); }
    int GetMaterialByte0(int index) const { return MaterialByte(index, 0); }
    int GetMaterialByte1(int index) const { return MaterialByte(index, 1); }
    int GetMaterialByte2(int index) const { return MaterialByte(index, 2); }
    int GetMaterialByte3(int index) const { return MaterialByte(index, 3); }
    int GetMaterialTextureScale(int index) const { return MaterialByte(index, 4); }
    int GetMaterialTexture(int index) const { return MaterialByte(index, 5); }
    int GetMaterialByte9(int index) const { return MaterialByte(index, 9); }
    int GetMaterialByte10(int index) const { return MaterialByte(index, 10); }
    int SetMaterialByte0(int index, uint8_t value) { return SetMaterialByte(index, 0, value); }
    int SetMaterialByte1(int index, uint8_t value) { return SetMaterialByte(index, 1, value); }
    int SetMaterialByte2(int index, uint8_t value) { return SetMaterialByte(index, 2, value); }
    int SetMaterialByte3(int index, uint8_t value) { return SetMaterialByte(index, 3, value); }
    int SetMaterialTextureScale(int index, uint8_t value)
    {
        return SetMaterialByte(index, 4, value);
    }
    int SetMaterialTexture(int index, uint8_t value) { return SetMaterialByte(index, 5, value); }
    int SetMaterialByte9(int index, uint8_t value) { return SetMaterialByte(index, 9, value); }
    int SetMaterialByte10(int index, uint8_t value) { return SetMaterialByte(index, 10, value); }
    int SetMaterialColor(int index, uint32_t color);
    int SetMaterialName(int index, const char* name);

    // ---- layers ----
    unsigned GetLayerFlags(int layer) const;
    void SetLayerFlags(int layer, uint8_t flags);
    void UpdateLayerUsage();
    const char* GetLayerName(int layer) const;
    void SetLayerName(int layer, const char* name);

    // ---- marked list ----
    void UpdateMarkedList(int32_t entity, int mark);
    void RebuildMarkedList();
    int HasMarkedEntities() const { return marked_.count > 0 ? 1 : 0; }
    int GetFirstMarkedEntity(int32_t& entity) const;
    int32_t GetMarkedCount() const { return marked_.count; }
    const MarkedList& GetMarkedList() const { return marked_; }
    void UnmarkEntities(uint8_t bits);
    void ResetAllEntityFlags();

    // ---- group and solid numbers ----
    void ClearGroupIds() { groupIds_.Clear(); }
    void ClearSolidIds() { solidIds_.Clear(); }
    int NewGroupId() const { return groupIds_.NewId(); }
    int NewSolidId() const { return solidIds_.NewId(); }
    void UseGroupId(int id) { groupIds_.Use(id); }
    void UseSolidId(int id) { solidIds_.Use(id); }
    void FreeGroupId(int id, int clear);
    void FreeSolidId(int id, int clear);
    int UpdateGroupIdsInUse() { return groupIds_.UpdateInUse(); }
    int UpdateSolidIdsInUse() { return solidIds_.UpdateInUse(); }
    int IsSolidIdUsed(int id) const { return solidIds_.IsUsed(id) ? 1 : 0; }
    // Whether the cut-off takes faces of every layer (else of the current one only).
    int GetAllLayers() const { return allLayers_; }
    void SetAllLayers(int on) { allLayers_ = on ? 1 : 0; }
    int IsGroupIdUsed(int id) const { return groupIds_.IsUsed(id) ? 1 : 0; }
    void RenumberGroups(int32_t first, int32_t end);
    void RenumberSolids(int32_t first, int32_t end);
    void ReassignGroupIds(int32_t first, int32_t last);
    void ReassignSolidIds(int32_t first, int32_t last);

    // ---- removal ----
    void RemoveFlaggedEntities(uint8_t mask, int discard);

    // ---- undo and redo ----
    int SaveEntityForUndo(int32_t entity);
    int SaveEntityForRedo(int32_t entity);
    int AppendUndoEntity(const EntityRecord& record, std::string_view text);
    int AppendRedoEntity(const EntityRecord& record, std::string_view text);
    int AppendUndoPoints(const PointRecord* points, int32_t n);
    int AppendRedoPoints(const PointRecord* points, int32_t n);
    int32_t AddUndoString(std::string_view text);
    int GetUndoString(char* buffer, int32_t id) const;
    void ClearUndoStrings();
    void ClearRedoStrings();
    void ReadUndoEntity(int32_t index, EntityRecord& record) const;
    int16_t GetUndoRecordLevel(int32_t index) const;
    void SetUndoRecordLevel(int32_t index, int16_t age);
    int32_t GetUndoEntityCount() const { return undo_.entityCount; }
    int32_t GetUndoPointCount() const { return undo_.pointCount; }
    int32_t GetRedoEntityCount() const { return redo_.entityCount; }
    void ReadRedoEntity(int32_t index, EntityRecord& record) const;
    int SaveUndoForCommand(uint16_t commandId, const PointRecord* picks, int pickCount);
    // An edit outside the commands (info boxes, pick lists) as one undo step of its own:
    // the history aged, these entities saved, redo emptied, the drawing modified.
    int BeginEditUndoStep(const std::vector<int32_t>& entities);
    void TruncateUndoStore(int16_t age);
    int RestoreUndo();
    int RestoreRedo();
    void EmptyRedoSet();
    // After a save: every entity untracked, both sets empty and shrunk, nothing to undo.
    void DropUndoHistory();

    // ---- command level and reference points ----
    int AddLevelPoint(const PointRecord& point);
    int AddLevelPointEx(const PointRecord& point, int draw);
    int GetLastLevelPoint(PointRecord& point) const;
    // The buffer holds 256 characters.
    int GetParameterLine(char* buffer) const;
    void SetParameterLine(const char* text);
    int SetReferencePoints(const PointRecord* points, int n);
    void RedrawAllViews();

    // ---- entity measurements (lengths in user units, angles in degrees) ----
    // The length of a line or curve entity; also written to *length when given.
    double MeasureEntityLength(EntityRecord entity, double* length) const;
    void MeasureArc(EntityRecord entity, double* radius, double* startAngle, double* sweep,
                    double* arcLength) const;
    void MeasureTextEntity(EntityRecord entity, double* length, double* height,
                           double* angle) const;

private:
    EntityRecord& Entity(int32_t entity) { return entities_[entity]; }
    const EntityRecord& Entity(int32_t entity) const { return entities_[entity]; }
    int AddEntityPage();
    int EnsurePointRoom(int32_t end);
    void WorkOutBox(uint16_t type, std::vector<PointRecord>& list, PointRecord& min,
                    PointRecord& max) const;
    void ExpandCurve(uint16_t type, std::vector<PointRecord>& list, CTarvView* view) const;
    void ViewExtents(const CTarvView& view, PointRecord& min, PointRecord& max, bool byWholeState,
                     int markedOnly) const;
    // The entity's points as the extents take them (curves expanded); false when it counts not.
    bool ExtentPoints(int32_t i, const CTarvView& view, bool onlyMarked, bool byWholeState,
                      std::vector<PointRecord>& list) const;
    int MaterialByte(int index, int byte) const;
    int SetMaterialByte(int index, int byte, uint8_t value);
    MaterialRecord GeneralCopy() const;
    void RenumberIds(int32_t first, int32_t end, bool solids);
    void ReassignIds(int32_t first, int32_t last, bool solids);
    void AgeUndoSet(int delta);
    void AgeTrackedEntities(const std::vector<uint8_t>* saved);
    int SaveForUndoWithAge(int32_t entity);
    int SaveCopy(UndoSet& set, int32_t entity, bool forUndo);
    int AppendCopy(UndoSet& set, const EntityRecord& record, std::string_view text);
    int AppendSetPoints(UndoSet& set, const PointRecord* points, int32_t n);
    int RestoreFromSet(UndoSet& set, bool undo);
    void DropOldestUndoCopies();
    bool PrepareRestore(const UndoSet& set, bool undo, const std::vector<uint8_t>& leaving);
    bool MakeUndoRoom(const std::vector<uint8_t>& saving);
    void FreeNumbersNotHeld(const std::vector<uint16_t>& groups,
                            const std::vector<uint16_t>& solids);
    int UndoStep();
    int RedoStep();
    friend int UndoLastCommand(CTarvDoc& doc);
    friend int RedoLastCommand(CTarvDoc& doc);

    StorePageSizes pageSizes_;
    StoreErrorFlags errorFlags_ = 0;

    PagedArray<EntityRecord> entities_;
    int32_t entityCount_ = 0;
    PagedArray<PointRecord> points_;
    int32_t pointCount_ = 0;
    StringTable strings_{errorFlags_};
    MaterialTable materials_;
    LayerTable layers_;
    MarkedList marked_;
    IdBitmap groupIds_;
    IdBitmap solidIds_;
    int allLayers_ = 1;
    UndoSet undo_;
    std::vector<int32_t> savedThisCommand_; // copied by SaveEntityForUndo since the last aging
    UndoSet redo_;

    CommandStack commandStack_;
    ReferencePoints referencePoints_;
    uint8_t currentLayer_ = 1;
    uint16_t currentMaterial_ = 0;
    double unitsFactor_ = 8.0;
    uint16_t runningCommand_ = 0;
    int16_t pointsEntered_ = 0;
    uint16_t undoAvailable_ = 0;
    uint16_t redoAvailable_ = 0;
    int32_t editedRectangle_ = -1;
    WorkplaneRecord workplane_;
    int16_t workplaneOn_ = 0;
    bool modified_ = false;

public:
    // ---- document lifecycle, defaults and files ----
    // The drawing's defaults beyond the store: lights, grids, switches, named views, palette.
    void InitDrawing();
    // colours: lastIndex + 1 RGB triples, or null for the main frame's table.
    void BuildPalette(const uint8_t* colours, int lastIndex);
    const std::vector<uint32_t>& GetPalette() const { return palette_; }
    bool IsPaletteCreated() const { return paletteCreated != 0; }

    int OnNewDocument();
    // Only remembers the path; command 10037 reads the file. Null: an embedded drawing.
    int OnOpenDocument(const char* path);
    void OnRetrieve();
    // 10043 from the menu: asks for a drawing, reads its anchors and starts Merge or
    // SelectLoad at them.
    void OnInsertDrawing();
    bool HasPendingPath() const { return !pendingPath.empty(); }
    void OnCloseDocument();
    int OnSaveDocument(const char* path);
    int SaveAscii(const std::string& path);
    int DoSave(const char* path, int replace);
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileSaveCopyAs(); // a copy under another name; the drawing stays what it was
    void OnFileExit();
    // The embedding's side of the document: the item on first request (true when there is
    // one), the container's placing, its change notice and File Update (57609).
    bool OnGetEmbeddedItem();
    void OnSetItemRects(const DCRect& position, const DCRect& clip);
    bool OnUpdateDocument();
    void OnFileUpdate();
    // The active view of the active drawing frame, of whichever drawing it shows; null when
    // none is open.
    static CTarvView* GetActiveView();

    // The document's views in the order their frames were made.
    void AddView(CTarvView* view);
    void RemoveView(CTarvView* view);
    const std::vector<CTarvView*>& GetViews() const { return views_; }
    // The view at position and advances it; null at the end.
    CTarvView* NextView(std::size_t& position) const;

    // Named views (at most 16, kept only while the document lives).
    int AddNamedView(const NamedView& record);
    int GetNamedView(int index, NamedView& out) const;
    int GetNamedViewName(int index, std::string& out) const;
    int GetNamedViewCount() const { return int(namedViews_.size()); }

    // Draws every visible entity wanted by the running command; clip: left, top, right,
    // bottom in client pixels, null for no culling.
    void DrawEntities(DeviceContext& dc, CTarvView& view, const double* clip);
    static int16_t GetEntityPenWidth(uint16_t type, float lineWidth);

    const std::string& GetPathName() const { return pathName_; }
    void SetPathName(const std::string& path) { pathName_ = path; }
    const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    // Drops the path and gives the drawing an untitled name (an unreadable file was opened).
    void MakeUntitled(const std::string& title);

    std::string pendingPath;          // a drawing waiting for command 10037
    InsertAnchors insertAnchors;      // the drawing about to be merged or pasted
    std::string bitmapFileName;
    std::string animationFileName;
    bool hasServerItem = false;       // an embedding container asked for the drawing's item
    int16_t itemExtentX = 1500;
    int16_t itemExtentY = 1200;
    int16_t itemOriginSet = 0;        // 1: the server item draws from this origin
    int16_t itemOriginX = 0;
    int16_t itemOriginY = 0;
    int16_t directDrawing = 0;        // single entities and marks drawn straight into views
    int16_t drawIntoBitmaps = 0;      // entities also go into the views' off-screen bitmaps
    int16_t unclippedOutput = 0;      // the metafile export: lines not clipped to the window
    int16_t bitmapState = 1;          // 1: the next paint rebuilds the off-screen bitmap
    int16_t showAttributes = 0;
    int16_t textDrawingOption = 1;
    int16_t cursorMarkShown = 1;
    int16_t cursorGridOn = 0;
    double cursorGridStep = 8.0;
    int16_t shadingQuality = 1;
    uint8_t gridMode = 1;
    int16_t screenGridOn = 0;
    double screenGridSpacing = 40.0;
    int16_t screenGridLines = 20;
    int16_t screenGridPlane = 1;
    uint32_t screenGridColor = 0x02C0C0C0;
    PointRecord screenGridCenter{0.0, 0.0, 0.0, 1.0};
    int16_t uniformPalette = 1;
    int16_t allLayersPick = 0; // look-ups take every visible, editable layer (options page)
    int16_t paletteCreated = 0;
    int16_t recordingOn = 0;
    void* macroRecordingFile = nullptr;
    int16_t recordingPaused = 0;
    int16_t printRunning = 0;
    std::array<DocumentLight, 8> lights{};
    NamedView documentCamera{};       // the camera an embedded drawing brings along
    int16_t documentCameraSet = 0;    // 1: the embedded drawing's views take that camera

private:
    std::vector<CTarvView*> views_;
    std::vector<NamedView> namedViews_;
    std::vector<uint32_t> palette_;
    std::string pathName_;
    std::string title_;

public:
    // ---- command handlers ----
    void OnSelectMode(); // 10022 SelectMode: back in selection mode after a command
    void OnLine();     // 10025 Line
    void OnOrthoLine(); // 10211 OrthoLine
    // The drawing commands that build circles, arcs, solids, polygons, curves and planes, and
    // freehand sketching: each starts its command, which then waits for its points.
    void OnSketch();     // 10021 Sketch
    void OnCurve();      // 10026 Curve
    void OnBCurve4();    // 10027 BCurve4
    void OnBCurve();     // 10028 BCurve
    void OnBox();        // 10029 Box
    void OnCircle();     // 10030 Circle
    void OnSphere();     // 10062 Sphere
    void OnHemisphere(); // 10064 Hemisphere
    void OnCylinder();   // 10065 Cylinder
    void OnCone();       // 10067 Cone
    void OnArc();        // 10068 Arc
    void OnPlane();      // 10069 Plane
    void OnCircle2();    // 10074 Circle2
    void OnCircle3();    // 10075 Circle3
    void OnArc3();       // 10076 Arc3
    void OnPolyEdge();   // 10077 PolyEdge
    void OnPolyCenter(); // 10078 PolyCenter
    void OnWall();       // 10079 Wall
    void OnSaveCurView(); // 10197 SaveCurView
    void OnDragCopy();    // 10341 DragCopy
    void OnDragMove();    // 10342 DragMove
    void OnArc2();       // 10219 Arc2
    void OnArc4();       // 10220 Arc4
    void OnEnterKey(); // 10073 Enter
    void OnEscape();   // 10070 Escape
    void OnEditUndo(); // 57643
    void OnEditRedo(); // 57644
    void OnUpdateEditUndo(struct CCmdUI& ui);
    void OnUpdateEditRedo(struct CCmdUI& ui);
    void OnSnapGrid(); // 10212: the cursor grid on or off
    void OnUpdateSnapGrid(struct CCmdUI& ui);
    // 10369: a level of a command the attached runner posted was entered.
    void OnRunnerStarted();
    // Selection and edit commands (their map is CTarvDocEditCommands.cpp's).
    void OnSelectDel();      // 10111
    void OnOrigin();         // 10127
    void OnSelectAll();      // 10133
    void OnPointSelect();    // 10157
    void OnDragSelect();     // 10158
    void OnSetHandle();      // 10166
    void OnSelectCopy();     // 10167
    void OnSelectMove();     // 10169
    void OnMarkedPointCommand(uint16_t id); // 10171, 10192 to 10194: only with a selection
    void OnMarkedCommand(uint16_t id);      // 10188 to 10191: only with a selection
    void OnSetGridCenter();  // 10334
    void OnEditCopy();       // 57634
    void OnEditCut();        // 57635
    void OnUpdateNeedsMarked(struct CCmdUI& ui);
    void OnUpdateNeedsEntity(struct CCmdUI& ui);
    // The one-shot snaps (CTarvDocSnapCommands.cpp).
    void OnSnapCommand(uint16_t id);      // the snaps and their cursor-only twins
    void OnSnapNone();                    // 10222
    // Texts, arrows, dimensions and the small edit commands (CTarvDocDrawingCommands.cpp).
    void OnPointCommand(uint16_t id);       // started with flags 8, waits for its points
    void OnNestedPointCommand(uint16_t id); // started over the running command
    void OnText3D();                        // 10113, with its drag preview
    void OnExtrusionScales();               // 10153, only with two points entered
    void OnDeleteLast();                    // 10371
    void OnMovePictureHandle();             // 10382, only with a selection
    void OnUpdateNeedsPoint(struct CCmdUI& ui);
    // Sweeps, copies and meshes through curves (CTarvDocMeshCommands.cpp).
    void OnExtrudeVary();                 // 10152: only with a selection, scales reset
    void OnCurvePickCommand(uint16_t id); // 10199 to 10201, 10205
    // Shading commands (their map is CTarvDocShadeCommands.cpp's).
    void OnShade();          // 10013
    void OnQShade();         // 10014
    void OnQShadeSec();      // 10296
    void OnShadeSec();       // 10297
    void OnShadingOptions(); // 10299
    void OnUniformPalette(); // 10105
    void OnUpdateUniformPalette(struct CCmdUI& ui);
    // Fills the placement frame from the marked entities' box and the reference points.
    void FillPlacementFrame();
    // The document's message map: false when it has no handler for the id.
    bool OnCmdMsg(uint16_t id, int source);
    bool OnUpdateCmdMsg(struct CCmdUI& ui);
    bool HasCommandHandler(uint16_t id) const;

    // The command engine's words kept with the drawing.
    class CCommandPane* commandPane = nullptr; // the running command's pane, null when none
    class CTextFormatDlg* textFormatDialog = nullptr; // a dimension command's "Textformat"
    class VelmacroRunner* attachedRunner = nullptr; // the program runner playing into it
    int16_t syntheticMoveBusy = 0;  // the program is moving the pointer: mouse moves wait
    CTarvView* mouseView = nullptr; // the view of the last real mouse move (3-D cursor)
    CTarvView* cursorOwnerView = nullptr; // the view last given the cursor point
    uint16_t pendingSnap = 0;       // the one-shot snap of the next click, 0 none
    int16_t snapPickCount = 0;      // picks stored by a two-pick snap
    SnapPickList snapPickList;      // the pairs those picks hold
    PlacementFrame placementFrame;  // the marked entities' box for a move or copy preview
    // Copy and Cut: the writer, the drawing box and the server item take the marked only.
    bool IsCopyingSelection() const
    {
        return runningCommand_ == 57634 || runningCommand_ == 57635;
    }
    int16_t placementPointCount = 0; // anchors of a drawing being inserted (0 to 3)
    PointRecord coordinateOrigin{0.0, 0.0, 0.0, 1.0}; // command 10127
    PointRecord gridCenter{0.0, 0.0, 0.0, 1.0};       // command 10334
    int16_t dragMode = 0;       // the picture handle being dragged (10382): 0-3 corners, 4-7 edges
    // The handle rectangle of that picture (view x, y, depth): corners R0-R3, then the
    // handles of the edges R0-R1, R1-R2, R2-R3 and R3-R0; its entity is GetEditedRectangle.
    std::array<std::array<double, 3>, 8> pictureHandles{};
    int16_t keyframeAction = 0; // a click in a key-frame definition: 1, 2 end it, 3 previews
    int16_t animationSteps = 0;   // key-frame pane: frames between two key frames
    int16_t animationCurrent = 1; // the current key frame
    int16_t animationCount = 1;   // key frames, frame 0 included
    // The key-frame block while an animation command runs (empty otherwise) and the
    // render mode of its template.
    std::vector<KeyframeRecord> keyframes;
    int16_t animationMode = 0; // 0 wire frame, 1 shading, 2 hidden line

public:
    // ---- colour, layer and material controls; information and paste ----
    void RepaintColorButton();
    void RefreshMaterialBox();
    void FillMaterialList();
    void ShowCurrentLayer();
    void OnDrawingInfo(); // 10042
    // Places the clipboard's entities at the entered points (the Paste command's point).
    void PasteClipboardData(const PointRecord* points, int count);

public:
    // ---- binary drawing files ----
    int16_t systemByte26 = 0;                 // record 1305 of a binary drawing
    std::array<uint8_t, 128> savedViewBlock{}; // record 1345 as read; first word 1 when present
    int16_t loadingMark = 0;                  // set while a binary read fills the views
    // The running import's progress dialog, null when none: while it is set no command
    // reaches the drawing, and closing the drawing presses its Cancel.
    class ImportProgressDialog* importProgress = nullptr;
};

// Edit Undo (57643) and Edit Redo (57644) on a document: 1 when done, 0 when refused (nothing
// changed) or when a restore had to stop.
int UndoLastCommand(CTarvDoc& doc);
int RedoLastCommand(CTarvDoc& doc);

// Shows the message naming each set bit of a store error word (the file readers' report), in
// message boxes of the given style.
void ReportStoreErrors(StoreErrorFlags flags, unsigned style = MB_OK | MB_ICONEXCLAMATION);
