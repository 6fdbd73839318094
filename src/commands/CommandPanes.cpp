// The command pane table and the pane that follows its row: load, exchange, store, hooks.
#include "commands/CommandPanes.h"

#include <cstring>

#include "commands/CommandDialogs.h"
#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "commands/Feedback.h"
#include "commands/NumberReader.h"
#include "display/Keyframes.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CNumbers.h"
#include "platform/CommandPoster.h"
#include "platform/PointerPort.h"

// Reads the setting through the type named by kind, which must match what p points at. Every type
// passes through double, which holds all of their values exactly.
double SettingRef::Get() const
{
    switch (kind) {
    case I16:
        return *static_cast<std::int16_t*>(p);
    case U8:
        return *static_cast<std::uint8_t*>(p);
    case F32:
        return *static_cast<float*>(p);
    case F64:
        return *static_cast<double*>(p);
    }
    return 0.0;
}

// The reverse of Get. Integer kinds drop the fraction, so 2.9 is stored as 2.
void SettingRef::Set(double value) const
{
    switch (kind) {
    case I16:
        *static_cast<std::int16_t*>(p) = std::int16_t(value);
        break;
    // Going through int makes the narrowing well defined: 256 is stored as 0 and -1 as 255, where
    // a direct conversion from double would be undefined.
    case U8:
        *static_cast<std::uint8_t*>(p) = std::uint8_t(int(value));
        break;
    case F32:
        *static_cast<float*>(p) = float(value);
        break;
    case F64:
        *static_cast<double*>(p) = value;
        break;
    }
}

namespace {

// The overload is picked by the member's own type, so a table row cannot name a kind that
// disagrees with its setting.
SettingRef Ref(std::int16_t& v)
{
    return {SettingRef::I16, &v};
}
SettingRef Ref(std::uint8_t& v)
{
    return {SettingRef::U8, &v};
}
SettingRef Ref(float& v)
{
    return {SettingRef::F32, &v};
}
SettingRef Ref(double& v)
{
    return {SettingRef::F64, &v};
}

// Makes a captureless function that finds the member in the application object given to it later,
// so the table can be built without one. Array elements such as Repeat2NCopy[0] work too.
#define SET(member) [](CTarvApp& a) { return Ref(a.member); }
// Stands in for fields whose rule reads and writes other settings. It still has to refer to a real
// member, because LoadFromSettings reads each matching binding before it looks at the rule.
#define NONE [](CTarvApp& a) { return Ref(a.JoinSelectOnly); }

using K = ControlKind;
using T = FieldType;
using R = FieldRule;
using H = PaneHook;

// An edit field without limits: ranged is false, so the two zeros are not used as bounds.
PaneField Edit(int id, T type, FieldRule rule, std::vector<FieldBinding> b)
{
    return {id, K::Edit, type, 0, false, 0.0, 0.0, rule, std::move(b), {}};
}
// The same with limits, which are checked when the pane is read or filled.
PaneField Edit(int id, T type, double low, double high, FieldRule rule, std::vector<FieldBinding> b)
{
    return {id, K::Edit, type, 0, true, low, high, rule, std::move(b), {}};
}
// Checks, radio groups and lists hold their state as a 16-bit integer, so CopyToSettings takes it
// from the integer form of the value.
PaneField Check(int id, FieldRule rule, std::vector<FieldBinding> b)
{
    return {id, K::Check, T::I16, 0, false, 0.0, 0.0, rule, std::move(b), {}};
}
// The radioIds list stays empty here, so the exchange works from the first id and the count. A
// group with scattered ids has to be written out in full, as the circle pane does.
PaneField Radio(int id, int count, FieldRule rule, std::vector<FieldBinding> b)
{
    return {id, K::Radio, T::I16, count, false, 0.0, 0.0, rule, std::move(b), {}};
}
PaneField List(int id, std::vector<FieldBinding> b)
{
    return {id, K::DropList, T::I16, 0, false, 0.0, 0.0, R::Plain, std::move(b), {}};
}

// Lower limit for scale factors, radii and depths, which must stay above zero.
constexpr double kFloatTiny = 0.00001;

const std::vector<PaneClassRow>& Table()
{
    // Built on the first call and kept for the life of the program, so pointers to rows stay
    // valid. A binding with id 0 serves every command of its pane; otherwise each command has its
    // own setting, as with 10062 for the sphere and 10064 for the hemisphere. The order of the
    // fields matters: several hooks reach into the values by position.
    static const std::vector<PaneClassRow> rows = {
        {"CZoomFactorPane",
         4006,
         true,
         H::None,
         {Edit(6064, T::F64FloatRange, -1.0, 1.0e9, R::Plain,
               {{10229, SET(ZoomSize)}, {10329, SET(ZoomSize)}, {10193, SET(SelectZoomZoom)}}),
          Check(6409, R::Plain, {{10229, SET(ZoomType)}, {10329, SET(ZoomType)}})}},
        {"CPolygonPane",
         4007,
         true,
         H::Polygon,
         {Check(6078, R::Inverse, {{0, SET(PolyEdgeType)}}),
          Edit(6082, T::I16, 3, 100, R::Plain, {{0, SET(PolyEdgeNSide)}}),
          List(6368, {{10078, SET(PolyCenterOrientation)}})}},
        {"CCirclePane",
         4008,
         false,
         H::None,
         {{6076,
           K::Radio,
           T::I16,
           3,
           false,
           0,
           0,
           R::CircleForm,
           {{0, NONE}},
           {6076, 6077, 6079}}}},
        {"CArcPane",
         4009,
         true,
         H::Arc,
         {Check(6078, R::AsBool, {{0, SET(ArcType)}}),
          Edit(6195, T::F64, R::Units, {{10219, SET(Arc2Radius)}}),
          Edit(6142, T::F64, R::Plain, {{10068, SET(ArcAngle)}})}},
        {"CCurvePane", 4010, false, H::None, {Check(6078, R::AsBool, {{0, SET(CurveType)}})}},
        {"CSpherePane",
         4011,
         true,
         H::None,
         {Edit(6367, T::I16, 3, 199, R::Plain,
               {{10062, SET(SphereLatitude)}, {10064, SET(HemisphereLatitude)}}),
          Edit(6366, T::I16, 3, 199, R::Plain,
               {{10062, SET(SphereLongitude)}, {10064, SET(HemisphereLongitude)}}),
          List(6368, {{10062, SET(SphereOrientation)}, {10064, SET(HemisphereOrientation)}})}},
        {"CWallPane",
         4012,
         true,
         H::None,
         {Edit(6084, T::F64, 0.001, 1.0e10, R::Units, {{0, SET(WallThick)}})}},
        {"CFacetPane",
         4076,
         true,
         H::None,
         {Edit(6083, T::I16, 3, 199, R::Plain,
               {{10065, SET(CylinderNFace)}, {10067, SET(ConeNFace)}}),
          List(6368, {{10065, SET(CylinderOrientation)}, {10067, SET(ConeOrientation)}})}},
        {"CSweepCopyPane",
         4027,
         true,
         H::None,
         {Edit(6139, T::I16, 1, 200, R::Plain, {{0, SET(SelectSweepNCopy)}}),
          Edit(6142, T::F32, R::Plain, {{0, SET(SelectSweepAngle)}})}},
        {"CCircularCopyPane",
         4028,
         true,
         H::None,
         {Edit(6139, T::I16, 1, 200, R::Plain,
               {{10134, SET(SelectCircNCopy)}, {10135, SET(SelectSpiralNCopy)}}),
          Edit(6143, T::F32, -1.0e10, 1.0e10, R::Units,
               {{10134, SET(SelectCircOffset)}, {10135, SET(SelectSpiralOffset)}}),
          Edit(6142, T::F32, -360000.0, 360000.0, R::Plain,
               {{10134, SET(SelectCircAngle)}, {10135, SET(SelectSpiralAngle)}})}},
        {"CArrowPane",
         4032,
         true,
         H::Arrow,
         {Edit(6116, T::F32, 0.0, 10000.0, R::Plain, {{0, SET(ArrowSize)}}),
          {6154,
           K::OwnerList,
           T::I16,
           0,
           false,
           0,
           0,
           R::Plain,
           {{0, SET(DimensionArrowhead)}},
           {}}}},
        {"CExtrudePane",
         4036,
         true,
         H::None,
         {Edit(6158, T::F32, 0.0, 1.0e10, R::ExtrudeScale, {{0, NONE}})}},
        {"CExtrudeVaryPane", 4037, false, H::ExtrudeVary, {}},
        {"CRepeat1Pane",
         4040,
         true,
         H::None,
         {Edit(6139, T::I16, 1, 1000, R::Plain, {{0, SET(Repeat1NCopy)}})}},
        {"CRepeat2Pane",
         4041,
         true,
         H::None,
         {Edit(6169, T::I16, 1, 100, R::Plain, {{0, SET(Repeat2NCopy[0])}}),
          Edit(6140, T::I16, 1, 100, R::Plain, {{0, SET(Repeat2NCopy[1])}})}},
        {"CRepeat3Pane",
         4042,
         true,
         H::None,
         {Edit(6169, T::I16, 1, 100, R::Plain, {{0, SET(Repeat3NCopy[0])}}),
          Edit(6140, T::I16, 1, 100, R::Plain, {{0, SET(Repeat3NCopy[1])}}),
          Edit(6141, T::I16, R::Plain, {{0, SET(Repeat3NCopy[2])}})}},
        {"CRotatePane",
         4043,
         true,
         H::None,
         {Edit(6171, T::F32, -360.0, 360.0, R::Plain, {{0, SET(RotateAngle)}}),
          Radio(6172, 3, R::KeepAxis, {{0, SET(RotateAxis)}})}},
        {"CTrimPane", 4044, false, H::None, {Check(6178, R::Plain, {{0, SET(Trim1Type)}})}},
        {"CScalePane",
         4045,
         true,
         H::Scale,
         {Edit(6180, T::F32, kFloatTiny, 1.0e7, R::Plain, {{0, SET(SelectScaleScale[0])}}),
          Edit(6181, T::F32, kFloatTiny, 1.0e7, R::Plain, {{0, SET(SelectScaleScale[1])}}),
          Edit(6182, T::F32, kFloatTiny, 1.0e7, R::Plain, {{0, SET(SelectScaleScale[2])}})}},
        {"CMirrorPane",
         4046,
         false,
         H::None,
         {Radio(6183, 3, R::MirrorAxis, {{0, SET(SelectMirrorAxis)}})}},
        {"CJoinPane",
         4047,
         false,
         H::MarkedCheck,
         {Check(6187, R::Inverse, {{0, SET(Join2DRange)}}),
          Check(6188, R::Plain, {{0, SET(JoinEndPoint)}}),
          Check(6189, R::MarkedOnly, {{0, SET(JoinSelectOnly)}})}},
        {"CStretchPane",
         4049,
         false,
         H::MarkedCheck,
         {Check(6187, R::Inverse, {{0, SET(Join2DRange)}}),
          Check(6189, R::MarkedOnly, {{0, SET(JoinSelectOnly)}})}},
        {"CConnectPane",
         4051,
         true,
         H::None,
         {Edit(6192, T::I16, 0, 100, R::Plain, {{0, SET(ConnectNBreak)}}),
          Edit(6191, T::I16, 2, 150, R::Plain, {{0, SET(ConnectNSurf)}})}},
        {"CTangentCirclePane",
         4052,
         false,
         H::None,
         {Edit(6195, T::F64, R::Units, {{0, SET(CircTangentRadius)}})}},
        {"CPatchPane",
         4053,
         true,
         H::None,
         {Edit(6193, T::I16, 1, 150, R::Plain, {{0, SET(PatchNPlane[0])}}),
          Edit(6194, T::I16, 1, 150, R::Plain, {{0, SET(PatchNPlane[1])}})}},
        {"CPerpendicularPane",
         4054,
         false,
         H::None,
         {Edit(6198, T::F64, R::Units, {{0, SET(Perp2Length)}})}},
        {"CHammerPane",
         4056,
         true,
         H::None,
         {Edit(6195, T::F32, kFloatTiny, 1000000.0, R::Units, {{0, SET(HammerRadius)}}),
          Radio(6200, 2, R::BoolLoad, {{0, SET(HammerType)}})}},
        {"CMarkedOnlyPane",
         4063,
         false,
         H::MarkedCheck,
         {Check(6189, R::MarkedPane, {{0, SET(JoinSelectOnly)}})}},
        {"CKeyframePane", 4067, true, H::Keyframe, {Edit(6362, T::I16, 0, 1000, R::Plain, {})}},
        {"CVPlanePane",
         4069,
         true,
         H::None,
         {Edit(6384, T::F64, R::Units, {{0, SET(VPlaneWidth)}})}},
        {"CChamferPane",
         4070,
         true,
         H::None,
         {Edit(6400, T::F32, kFloatTiny, 1000000.0, R::Units, {{0, SET(ChamferDepth)}})}},
        {"CFilletPane",
         4071,
         true,
         H::None,
         {Edit(6401, T::F32, kFloatTiny, 1000000.0, R::Units, {{0, SET(FilletRadius)}})}},
        {"CFilletCornerPane",
         4072,
         true,
         H::None,
         {Edit(6402, T::F32, kFloatTiny, 1000000.0, R::Units, {{0, SET(FilletCornerRadius)}}),
          Edit(6403, T::I16, 1, 180, R::Plain, {{0, SET(FilletCornerNFace)}})}},
        {"CFilletEdgePane",
         4073,
         true,
         H::None,
         {Edit(6404, T::F32, kFloatTiny, 1000000.0, R::Units, {{0, SET(FilletEdgeRadius[0])}}),
          Edit(6405, T::F32, kFloatTiny, 1000000.0, R::Units, {{0, SET(FilletEdgeRadius[1])}}),
          Edit(6406, T::I16, 3, 180, R::Plain, {{0, SET(FilletEdgeNFace)}})}},
    };
    return rows;
}

#undef SET
#undef NONE

// The hidden drop-down lists hold items for their values, so an index survives an exchange.
const char* const kOrientationItems[] = {"X", "Y", "Z"};

// Used as a divisor, so a factor of zero or less is replaced by 1.
double UnitsOf(const CTarvDoc& doc)
{
    const double units = doc.GetUnitsFactor();
    return units > 0.0 ? units : 1.0;
}

} // namespace

const std::vector<PaneClassRow>& GetPaneClassTable()
{
    return Table();
}

// Compares the exact name, case included; null when no row has it.
const PaneClassRow* FindPaneClass(const char* name)
{
    for (const PaneClassRow& row : Table())
        if (std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

// The values run parallel to the row's fields: m_values[i] belongs to fields[i] throughout this
// class.
CTablePane::CTablePane(const PaneClassRow& row, CTarvDoc& doc, std::uint16_t id)
    : CCommandPane(row.templateId), m_row(row), m_doc(doc), m_id(id), m_values(row.fields.size())
{
    // Empty values: radio groups and lists -1, the rest 0, scale factors 1.
    for (std::size_t i = 0; i < m_row.fields.size(); ++i) {
        const PaneField& field = m_row.fields[i];
        // An index of -1 means no button or item is chosen, while 0 would pick the first one.
        if (field.kind == K::Radio || field.kind == K::DropList || field.kind == K::OwnerList)
            m_values[i].i = -1;
        // Only the float form is preset, since these fields are exchanged as floats.
        if (m_row.hook == H::Scale || field.rule == R::ExtrudeScale)
            m_values[i].f = 1.0f;
        // The items go in before the window exists; PrepareControls does not remove them.
        if (field.kind == K::DropList)
            for (const char* item : kOrientationItems)
                m_controls[field.control].items.push_back(item);
    }
    if (m_row.hook == H::Arrow)
        for (int data = 0; data < 4; ++data)
            m_controls[6154].items.push_back(FormatC("%d", data));
}

// The first match wins, so a binding with id 0 would hide those listed after it. Null means this
// command has no setting for the field, which is then neither loaded nor stored: the polygon list
// 6368 is bound for 10078 but not for 10077.
const FieldBinding* CTablePane::BindingFor(const PaneField& field) const
{
    for (const FieldBinding& binding : field.bindings)
        if (binding.id == 0 || binding.id == m_id)
            return &binding;
    return nullptr;
}

// Turns each setting into what the pane shows; CopyToSettings goes the other way by the same
// rules. Must run before Create, which moves these values into the controls.
void CTablePane::LoadFromSettings(CTarvApp& app)
{
    const bool marked = m_doc.HasMarkedEntities() != 0;
    for (std::size_t i = 0; i < m_row.fields.size(); ++i) {
        const PaneField& field = m_row.fields[i];
        const FieldBinding* binding = BindingFor(field);
        if (!binding)
            continue;
        const double setting = binding->ref(app).Get();
        double v = setting;
        switch (field.rule) {
        case R::Plain:
        case R::KeepAxis:
            break;
        case R::Units:
            // Settings are kept in drawing units and shown in the user's: 50 with a factor of 10
            // shows as 5.
            v = setting / UnitsOf(m_doc);
            break;
        case R::Inverse:
            // The box says the opposite of the setting, so a setting of 0 shows as checked.
            v = setting == 0.0 ? 1 : 0;
            break;
        // Any nonzero setting shows as checked. The two rules differ on storing: AsBool writes 0
        // or 1, BoolLoad writes the value as it is.
        case R::AsBool:
        case R::BoolLoad:
            v = setting != 0.0 ? 1 : 0;
            break;
        case R::CircleForm:
            // One button stands for two flags; if both are set, the polyline form wins.
            v = app.CircleAsPolyline ? 2 : app.CircleAsFace ? 1 : 0;
            break;
        case R::MirrorAxis:
            // Anything outside 0 to 2 becomes 3, which is none of the three buttons.
            v = setting >= 0 && setting <= 2 ? setting : 3;
            break;
        case R::MarkedOnly:
            // With nothing marked the value stays at its initial 0, and CopyToSettings leaves the
            // setting alone as well.
            if (!marked)
                continue;
            break;
        case R::MarkedPane:
            // The box starts from whether anything is marked; the setting itself is not consulted.
            v = marked ? 1 : 0;
            break;
        case R::ExtrudeScale: {
            CMainFrame* frame = GetMainFrame();
            // The scale shown is the first entry of the frame's table, or 1 when there is no frame
            // or the table is empty.
            v = frame && !frame->ExtrudeVaryTable().empty() ? frame->ExtrudeVaryTable()[0] : 1.0;
            break;
        }
        }
        // All three forms are filled so that later code can use the one its field type names: 2.75
        // gives 2, 2.75f and 2.75.
        m_values[i].i = std::int16_t(v);
        m_values[i].f = float(v);
        m_values[i].d = v;
    }
    // The step count has no binding, so the loop above skipped it and its value is set here.
    if (m_row.hook == H::Keyframe) {
        // Depends on running before OnInitDialog, which sets AnimationLock. A new animation starts
        // at frame 1 with a count of 1; otherwise the pane takes up the document's numbers.
        const bool fresh = m_id == 10317 && app.AnimationLock == 0;
        m_values[0].i = fresh ? 0 : m_doc.animationSteps;
        keyCurrent = fresh ? 1 : m_doc.animationCurrent;
        keyCount = fresh ? 1 : m_doc.animationCount;
        keyEndState = 0;
        m_doc.keyframeAction = 0;
    }
}

// The same walk serves both directions; dx decides whether text becomes values or values become
// text.
void CTablePane::DoDataExchange(CDataExchange& dx)
{
    if (dx.Saving() && m_row.templateId == 4006) {
        // An expression typed as the zoom factor is read as its value first.
        // An unreadable text stays as typed, so that the exchange below reports it.
        std::string typed = m_controls[6064].text;
        double read = 0.0;
        // The text is replaced in the model, not in the window, after UpdateData has read the
        // controls.
        if (ReadNumberText(typed, -1.0, 1.0e9, 0, 1.0, &read, 3) == 1)
            m_controls[6064].text = typed;
    }
    for (std::size_t i = 0; i < m_row.fields.size(); ++i) {
        const PaneField& field = m_row.fields[i];
        Value& value = m_values[i];
        switch (field.kind) {
        case K::Edit:
            switch (field.type) {
            case T::I16:
                dx.Text(field.control, value.i);
                // MinMax gets no control id, so it has to come right after the Text call of the
                // field it checks.
                if (field.ranged)
                    dx.MinMax(int(value.i), int(field.low), int(field.high));
                break;
            case T::F32:
                dx.Text(field.control, value.f);
                // The limits are narrowed to float as well. The float nearest to 0.00001 lies
                // slightly below the double, so a comparison in double would refuse the limit
                // itself.
                if (field.ranged)
                    dx.MinMax(value.f, float(field.low), float(field.high));
                break;
            case T::F64:
                dx.Text(field.control, value.d);
                if (field.ranged)
                    dx.MinMax(value.d, field.low, field.high);
                break;
            case T::F64FloatRange:
                dx.Text(field.control, value.d);
                // The value keeps its double precision, but the check is made in float: 1000000001
                // rounds to 1.0e9 and passes.
                if (field.ranged)
                    dx.MinMax(float(value.d), float(field.low), float(field.high));
                break;
            }
            break;
        case K::Check:
            dx.Check(field.control, value.i);
            break;
        case K::Radio:
            // Listed ids are needed where the buttons are not numbered in a row, as with 6076,
            // 6077 and 6079.
            if (field.radioIds.empty())
                dx.Radio(field.control, field.radioCount, value.i);
            else
                dx.Radio(field.radioIds.data(), int(field.radioIds.size()), value.i);
            break;
        case K::DropList:
        case K::OwnerList:
            dx.ListIndex(field.control, value.i);
            break;
        default:
            break;
        }
    }
    // The frame text is no field of the row, so it is renewed by hand when the controls are being
    // filled.
    if (m_row.hook == H::Keyframe && !dx.Saving())
        RenewKeyframeText();
}

// Called by StoreToSettings once the exchange has succeeded, so the values are already read and in
// range here.
void CTablePane::CopyToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale)
{
    const bool marked = doc.HasMarkedEntities() != 0;
    for (std::size_t i = 0; i < m_row.fields.size(); ++i) {
        const PaneField& field = m_row.fields[i];
        const FieldBinding* binding = BindingFor(field);
        if (!binding)
            continue;
        // For a field bound with NONE this refers to an unrelated setting, so the rules of such
        // fields must not call Set on it.
        const SettingRef setting = binding->ref(app);
        const Value& value = m_values[i];
        // Only the form named by the field type was renewed by the exchange; the other two may
        // still hold what was loaded.
        const double v = field.type == T::I16   ? double(value.i)
                         : field.type == T::F32 ? double(value.f)
                                                : value.d;
        switch (field.rule) {
        case R::Plain:
        case R::BoolLoad:
            setting.Set(v);
            break;
        case R::Units:
            // Float fields are multiplied in float, the others in double. An entry of 2.5 with a
            // scale of 10 is stored as 25.
            setting.Set(field.type == T::F32 ? double(float(v) * unitScale)
                                             : v * double(unitScale));
            break;
        case R::Inverse:
            setting.Set(v != 0.0 ? 0 : 1);
            break;
        case R::AsBool:
            setting.Set(v != 0.0 ? 1 : 0);
            break;
        case R::CircleForm:
            // Both flags are written each time, so at most one ends up set; with no button chosen
            // both become 0.
            app.CircleAsFace = value.i == 1 ? 1 : 0;
            app.CircleAsPolyline = value.i == 2 ? 1 : 0;
            break;
        case R::MirrorAxis:
            // An index of -1, no button chosen, is stored as 3, and LoadFromSettings shows 3 as no
            // button again.
            setting.Set(value.i >= 0 && value.i <= 2 ? value.i : 3);
            break;
        case R::MarkedOnly:
            // With nothing marked the box was not loaded from the setting, so storing it would
            // overwrite the setting with a value the user did not choose.
            if (marked)
                setting.Set(v);
            break;
        case R::MarkedPane:
            // With nothing marked the setting is forced to 0, unlike MarkedOnly, which leaves it
            // alone.
            setting.Set(marked ? v : 0);
            break;
        case R::ExtrudeScale:
            app.ResetExtrudeVaryTable(value.f);
            break;
        case R::KeepAxis:
            // No button checked (an axis of 3 to 5 from a program): the axis stays.
            if (value.i >= 0 && value.i < field.radioCount)
                setting.Set(v);
            break;
        }
    }
    // The end state is the document's word already (the buttons write it).
    if (m_row.hook == H::Keyframe)
        WriteBackKeyframes();
}

// The hooks change the control states before the base call, because the base writes those states
// to the window. They run after PrepareControls and so override what the template hides or
// disables.
bool CTablePane::OnInitDialog()
{
    switch (m_row.hook) {
    case H::Polygon:
        // This command has no binding for the orientation list.
        if (m_id == 10077)
            m_controls[6368].visible = false;
        break;
    case H::Arc:
        // Each of the two arc commands brings in the one number it is bound to, together with the
        // control that goes with it.
        if (m_id == 10219)
            m_controls[6195].visible = m_controls[6195].enabled = m_controls[6202].visible =
                m_controls[6202].enabled = true;
        if (m_id == 10068)
            m_controls[6142].visible = m_controls[6142].enabled = m_controls[6203].visible =
                m_controls[6203].enabled = true;
        break;
    case H::MarkedCheck:
        // The box concerns marked entities, so it is shown only while there are some.
        if (m_doc.HasMarkedEntities())
            m_controls[6189].visible = m_controls[6189].enabled = true;
        break;
    case H::Keyframe: {
        CTarvApp& app = GetTarvApp();
        // The first key-frame pane takes the lock with its command id. One opened while the lock
        // is held skips this, so BeginKeyframes does not run again in the middle of an animation.
        if (app.AnimationLock == 0) {
            app.AnimationLock = std::int16_t(m_id);
            if (m_id == 10317)
                BeginKeyframes(m_doc);
        }
        break;
    }
    default:
        break;
    }
    return CCommandPane::OnInitDialog();
}

// Does nothing when there is no frame, no active document or no active view showing it.
void CTablePane::FocusActiveView()
{
    CMainFrame* frame = GetMainFrame();
    CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
    if (CTarvView* view = doc ? ActiveViewOf(*doc) : nullptr) {
        GetPointerPort().SetFocusToView(view);
        view->clickAfterMenu = 0;
    }
}

void CTablePane::OnOK()
{
    // The key-frame pane's OK and Cancel are its own buttons 1 and 2, however they are pressed.
    if (m_row.hook == H::Keyframe) {
        OnControlNotify(1, ControlNotify::Clicked);
        return;
    }
    // Panes without a hook of their own here just give the focus back; their fields are read later
    // through StoreToSettings.
    if (m_row.hook != H::Scale) {
        CCommandPane::OnOK();
        return;
    }
    UpdateData(true); // its result is not tested: the factors read so far go in
    CTarvApp& app = GetTarvApp();
    // Written directly, without CopyToSettings; this relies on the row listing the factors in the
    // order of axes 0, 1 and 2.
    for (int axis = 0; axis < 3; ++axis)
        app.SelectScaleScale[axis] = m_values[std::size_t(axis)].f;
    FocusActiveView();
}

// In the key-frame pane Enter takes over the typed step count and leaves the pane open; it does
// not press OK.
void CTablePane::OnEnterKey()
{
    if (m_row.hook != H::Keyframe) {
        OnOK();
        return;
    }
    // An unreadable number leaves the document's words alone.
    if (ReadKeyframeSteps())
        WriteBackKeyframes();
}

void CTablePane::OnCancel()
{
    if (m_row.hook == H::Keyframe) {
        OnControlNotify(2, ControlNotify::Clicked);
        return;
    }
    CCommandPane::OnCancel();
}

// The count is one more than the highest frame number: with a count of 4 and frame 2 current the
// text reads 2 / 3.
void CTablePane::RenewKeyframeText()
{
    m_controls[6373].text = FormatC("Keyframe: %d / %d", int(keyCurrent), int(keyCount) - 1);
}

// True means the step count can be used. On a bad entry the fields are shown again and false tells
// the caller to store nothing.
bool CTablePane::ReadKeyframeSteps()
{
    if (!m_window)
        return true; // no window, nothing typed: the value held stays
    if (UpdateData(true))
        return true;
    UpdateData(false);
    return false;
}

// The document's words are what LoadFromSettings reads when the pane is opened again during an
// animation.
void CTablePane::WriteBackKeyframes()
{
    m_doc.animationSteps = m_values.empty() ? 0 : m_values[0].i;
    m_doc.animationCurrent = keyCurrent;
    m_doc.animationCount = keyCount;
}

// The same ids mean different things in different panes, so the hook is looked at first.
void CTablePane::OnControlNotify(int id, ControlNotify code)
{
    switch (m_row.hook) {
    case H::Polygon:
    case H::Arc:
        // Acts when the focus leaves a number field, not at each keystroke. The polygon pane
        // reacts to its side count, the arc pane also to radius and angle.
        if (code == ControlNotify::KillFocus &&
            (id == 6082 || (m_row.hook == H::Arc && (id == 6195 || id == 6142)))) {
            CMainFrame* frame = GetMainFrame();
            CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
            if (CTarvView* view = doc ? ActiveViewOf(*doc) : nullptr)
                UpdateRubberBand(view->cursorPoint, view->cursorPoint, *view);
        }
        break;
    case H::Arrow:
        // Takes just the list index, the second field of the row. A full exchange would also read
        // the size and could report a half-typed number.
        if (code == ControlNotify::SelChange && id == 6154) {
            if (m_window)
                m_window->ReadControls(m_controls);
            m_values[1].i = std::int16_t(m_controls[6154].listIndex);
        } else if (code == ControlNotify::Changed && id == 6116) {
            // The result is not needed: a valid size is in the values as soon as it has been
            // typed.
            UpdateData(true);
        }
        break;
    case H::ExtrudeVary:
        if (code == ControlNotify::Clicked && id == 6158)
            GetCommandPoster().SendCommand(10153, 0);
        break;
    case H::Scale:
        // The button applies the factors just as Enter does.
        if (code == ControlNotify::Clicked && id == 6528)
            OnOK();
        break;
    case H::Keyframe: {
        if (code != ControlNotify::Clicked)
            break;
        // What is stored takes the number as typed; a frame shown brings its own.
        const bool stores = id == 6370 || id == 6371 || id == 1 || id == 6376;
        // With an unreadable number the whole button press is dropped, before anything is stored
        // or ended.
        if (stores && !ReadKeyframeSteps())
            break;
        // A reference, so a step count that ApplyKeyframe writes lands directly in the pane's
        // value.
        std::int16_t& frames = m_values[0].i;
        auto showCurrent = [&] {
            // This comes first because it supplies the step count that the text below shows. The
            // document is written last, when frame and count are both settled.
            ApplyKeyframe(&frames, keyCurrent, m_doc);
            RenewKeyframeText();
            m_controls[6362].text = FormatC("%d", int(frames));
            RefreshWindow();
            WriteBackKeyframes();
        };
        switch (id) {
        case 6374: // "<"
            // Stepping back stops at frame 1.
            if (keyCurrent > 1) {
                --keyCurrent;
                showCurrent();
            }
            break;
        case 6375: // ">"
            // The highest frame is keyCount - 1: with a count of 4 the last step forward goes from
            // 2 to 3.
            if (keyCurrent < keyCount - 1) {
                ++keyCurrent;
                showCurrent();
            }
            break;
        case 6370: { // "Ändern"
            // The typed step count must be in the document before the frame is set.
            WriteBackKeyframes();
            const std::int16_t before = keyCount;
            SetKeyframe(keyCurrent, keyCount, m_doc);
            // If the count grew, a frame was added and the pane moves on to the place after it.
            // From frame 1 with a count of 1 it goes to frame 2 with a count of 2.
            if (keyCount > before) {
                ++keyCurrent;
                RenewKeyframeText();
                RefreshWindow();
            }
            // Written a second time because frame and count may have changed since.
            WriteBackKeyframes();
            break;
        }
        case 6371: // "Hinzu"
            // No frame is inserted once the count has reached 200.
            if (keyCount >= 200)
                break;
            WriteBackKeyframes();
            InsertKeyframe(keyCurrent, keyCount, m_doc);
            // The current number moves up by one so that further insertions follow in order.
            ++keyCurrent;
            RenewKeyframeText();
            RefreshWindow();
            WriteBackKeyframes();
            break;
        case 6372: // "Entf"
            WriteBackKeyframes();
            DeleteKeyframe(keyCurrent, keyCount, m_doc);
            // After the last frame is deleted the current number would point past the end, so it
            // steps back: a count of 4 with frame 3 current becomes a count of 3 with frame 2.
            if (keyCurrent >= keyCount && keyCurrent > 0)
                --keyCurrent;
            ApplyKeyframe(&frames, keyCurrent, m_doc);
            RenewKeyframeText();
            RefreshWindow();
            break;
        case 1:
        case 2:
        case 6376: {
            // Button 1 ends as 1, button 2 as 2 and button 6376 as 3.
            keyEndState = id == 1 ? 1 : id == 2 ? 2 : 3;
            // Cancel leaves the document's step count, frame and count as they were last written.
            if (id != 2)
                WriteBackKeyframes();
            // Set before the click below, so that whatever handles the click finds the action in
            // place.
            m_doc.keyframeAction = keyEndState;
            FocusActiveView();
            CMainFrame* frame = GetMainFrame();
            CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
            if (CTarvView* view = doc ? ActiveViewOf(*doc) : nullptr)
                GetPointerPort().SynthesizeClick(view, DCPoint{0, 0}, 0x0001);
            break;
        }
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

// Returns a picture name, or null when the control is not drawn by this pane.
const char* CTablePane::OwnerDrawPicture(int id, int itemData) const
{
    if (m_row.hook == H::Arrow && id == 6154) {
        static const char* const kHeads[] = {"arrowhead0", "arrowhead1", "arrowhead2",
                                             "arrowhead3"};
        // An item outside 0 to 3, such as -1 for no choice, falls back to arrowhead1.
        return itemData >= 0 && itemData < 4 ? kHeads[itemData] : kHeads[1];
    }
    if (m_row.hook == H::ExtrudeVary && id == 6158)
        return "scale";
    if (m_row.hook == H::Keyframe)
        return id == 1 ? "keyframe-ok" : id == 2 ? "keyframe-cancel" : "keyframe-play";
    return nullptr;
}

// The caller owns the returned pane and gives it up through Release, not by deleting it while one
// of its handlers may be running.
CCommandPane* CreateCommandPane(CTarvDoc& doc, std::uint16_t id, int templateId)
{
    const PaneRow* row = FindPaneRow(id);
    const PaneClassRow* paneClass = row ? FindPaneClass(row->paneClass) : nullptr;
    // A command without a row, or whose row names a class not in the table, is passed on to the
    // dialog panes.
    if (!paneClass)
        return CreateCommandDialogPane(doc, id, templateId);
    auto* pane = new CTablePane(*paneClass, doc, id);
    // Loading comes before Create for two reasons: Create shows the loaded values, and it takes
    // the animation lock that loading tests to tell a new animation from a running one.
    pane->LoadFromSettings(GetTarvApp());
    // The result is not tested: without a window the pane is still returned, and its values can be
    // stored.
    pane->Create(templateId);
    return pane;
}
