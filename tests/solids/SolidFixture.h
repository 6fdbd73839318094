// Small solids built face by face, and the checks of a result: closed, its volume, its numbers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/CommandDialogs.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "modelling/CTarvCmdSave.h"
#include "solids/CTarvSolid.h"
#include "support/FakeMessageSink.h"
#include "support/WholeDrawing.h"

struct P3 {
    double x, y, z;
};

// Shows the area and volume dialog as the shell does and keeps the texts it showed.
class AreaVolumeDialogs : public ModelDialogPort {
public:
    int runs = 0;
    std::string area, volume;
    int RunModal(PaneWindowOwner& owner, const DialogTemplate&) override
    {
        ++runs;
        auto& dialog = dynamic_cast<CCommandDialog&>(owner);
        dialog.OnInitDialog();
        area = dialog.Controls()[6363].text;
        volume = dialog.Controls()[6364].text;
        return 1;
    }
};

// What a drawing picture keeps of each entity.
enum class PictureKind {
    Exact,         // every record field a step may change, points to the last bit
    Undone,        // what Undo brings back: whether in a solid (its number is a free one)
    UndoneNumbered // what Undo brings back when the numbers must come back too
};

// The drawing as order-free entity descriptions, to compare before and after a step.
inline std::multiset<std::string> DrawingPicture(CTarvDoc& doc,
                                                 PictureKind kind = PictureKind::Exact)
{
    std::multiset<std::string> out;
    std::vector<PointRecord> pts;
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
        int n = 0;
        doc.GetEntityPointList(e, pts, n);
        EntityRecord r;
        doc.GetEntity(e, r);
        std::string s = std::to_string(r.type) + "/" + std::to_string(r.pointCount) + "/";
        if (kind == PictureKind::Undone)
            s += r.solid != 0 ? "solid" : "none";
        else
            s += std::to_string(r.solid);
        if (kind == PictureKind::Exact)
            s += "/" + std::to_string(r.state) + "/" + std::to_string(r.color) + "/" +
                 std::to_string(r.layer);
        for (int i = 0; i < n; ++i) {
            char buf[80];
            std::snprintf(buf, sizeof buf, " %a,%a,%a", pts[size_t(i)].x, pts[size_t(i)].y,
                          pts[size_t(i)].z);
            s += buf;
        }
        out.insert(s);
    }
    return out;
}

// Builders and checks over the drawing a fixture gives.
class SolidKit {
public:
    virtual ~SolidKit() = default;
    virtual CTarvDoc& Doc() = 0;

    double resultWeld = 0.05; // the closure check's weld for the drawing's solids

    int32_t AddFace(const std::vector<P3>& pts, int solid, uint32_t colour = 0x02000000,
                    uint16_t material = 0)
    {
        std::vector<PointRecord> list;
        for (const P3& p : pts)
            list.push_back({p.x, p.y, p.z, 1.0});
        list.push_back(list.front());
        EXPECT_EQ(Doc().AddEntityWithPoints(31, list.data(), int(list.size()), ""), 1);
        const int32_t e = Doc().GetEntityCount() - 1;
        Doc().SetEntitySolid(e, uint16_t(solid));
        Doc().SetEntityColor(e, colour);
        Doc().SetEntityMaterial(e, material);
        return e;
    }

    // A box as six faces under the solid number; without its top, an open one of five.
    void AddBox(double x0, double y0, double z0, double x1, double y1, double z1, int solid,
                uint32_t colour = 0x02000000, uint16_t material = 0, bool top = true)
    {
        Doc().UseSolidId(solid);
        const P3 c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
        const int f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& q : f)
            if (top || &q != &f[1])
                AddFace({c[q[0]], c[q[1]], c[q[2]], c[q[3]]}, solid, colour, material);
    }

    // A prism of n sides around the z axis through (cx, cy) from z0 to z1.
    void AddCylinder(double cx, double cy, double r, double z0, double z1, int n, int solid)
    {
        Doc().UseSolidId(solid);
        std::vector<P3> bottom, top;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            bottom.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z0});
            top.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z1});
        }
        std::vector<P3> b(bottom.rbegin(), bottom.rend());
        AddFace(b, solid);
        AddFace(top, solid);
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            AddFace({bottom[size_t(i)], bottom[size_t(j)], top[size_t(j)], top[size_t(i)]}, solid);
        }
    }

    // A sphere as one mesh: rings of latitude, the poles as rings of one repeated point.
    void AddMeshSphere(double cx, double cy, double cz, double r, int rings, int segments,
                       int solid)
    {
        // The engine takes points for one within a twentieth of the shortest edge (0.01 to
        // 0.05): so does the closure check of a result of these spheres.
        const double shortest = std::min(2 * r * std::sin(M_PI / rings) * std::sin(M_PI / segments),
                                         2 * r * std::sin(M_PI / (2 * rings)));
        const double weld = std::clamp(0.05 * shortest, 0.01, 0.05);
        resultWeld = Doc().GetEntityCount() == 0 ? weld : std::min(resultWeld, weld);
        Doc().UseSolidId(solid);
        ASSERT_EQ(Doc().AddEntityWithPoints(32, nullptr, rings + 1, ""), 1);
        Doc().SetEntitySolid(Doc().GetEntityCount() - 1, uint16_t(solid));
        for (int i = 0; i <= rings; ++i) {
            const double t = M_PI * i / rings;
            std::vector<PointRecord> row;
            for (int k = 0; k <= segments; ++k) {
                const double a = 2 * M_PI * (k % segments) / segments;
                row.push_back({cx + r * std::sin(t) * std::cos(a),
                               cy + r * std::sin(t) * std::sin(a), cz - r * std::cos(t), 1.0});
            }
            ASSERT_EQ(Doc().AddEntityWithPoints(33, row.data(), int(row.size()), ""), 1);
            Doc().SetEntitySolid(Doc().GetEntityCount() - 1, uint16_t(solid));
        }
    }

    // A sphere as the Sphere command builds it in the top view: one meridian per row, its
    // axis along y; the solid renumbered to the one asked for.
    void AddCommandSphere(double cx, double cy, double cz, double r, int rings, int solid)
    {
        CTarvApp& app = GetTarvApp();
        const int16_t lon = app.SphereLongitude, lat = app.SphereLatitude;
        const uint8_t orientation = app.SphereOrientation;
        app.SphereLongitude = app.SphereLatitude = int16_t(rings);
        app.SphereOrientation = 0;
        const int32_t first = Doc().GetEntityCount();
        std::vector<PointRecord> room(static_cast<size_t>(kBuilderPointRoom));
        room[0] = {cx, cy, cz, 1.0};
        room[1] = {cx + r, cy, cz, 1.0};
        CTarvCmdSave save(Doc());
        EXPECT_EQ(save.BuildSphere(room.data()), 1);
        app.SphereLongitude = lon, app.SphereLatitude = lat, app.SphereOrientation = orientation;
        Doc().UseSolidId(solid);
        for (int32_t e = first; e < Doc().GetEntityCount(); ++e)
            Doc().SetEntitySolid(e, uint16_t(solid));
    }

    // The faces of a solid (mesh cells as faces), as point lists without the closing point.
    std::vector<std::vector<P3>> Faces(int solid)
    {
        std::vector<std::vector<P3>> out;
        std::vector<PointRecord> pts;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            if (Doc().GetEntitySolid(e) != solid)
                continue;
            const uint16_t t = Doc().GetEntityType(e);
            if (t == 31) {
                int n = 0;
                Doc().GetEntityPointList(e, pts, n);
                std::vector<P3> f;
                for (int i = 0; i + 1 < n; ++i)
                    f.push_back({pts[size_t(i)].x, pts[size_t(i)].y, pts[size_t(i)].z});
                out.push_back(f);
            } else if (t == 32) {
                const int rows = Doc().GetEntityPointCount(e);
                for (int32_t m = e + 1; m < e + rows; ++m)
                    for (int k = 0; k + 1 < Doc().GetEntityPointCount(m); ++k) {
                        PointRecord cell[6];
                        int cn = 0;
                        Doc().GetMeshCell(cell, cn, m, k);
                        if (cn <= 3)
                            continue;
                        std::vector<P3> f;
                        for (int i = 0; i + 1 < cn; ++i)
                            f.push_back({cell[i].x, cell[i].y, cell[i].z});
                        out.push_back(f);
                    }
            }
        }
        return out;
    }

    // Closed: vertices less than the weld apart are one (0.05, less for fine mesh spheres:
    // resultWeld); each edge cut at the vertices on it
    // gives pieces lying in exactly two faces. A vertex lies on an edge when one of the points
    // it merged lies on the edge (within 1e-6): a point inserted into an edge lies on it, while
    // another solid's vertex 0.02 beside it is a vertex of another surface, not a cut.
    // The volume from faces oriented across shared pieces (NaN when not closed).
    // A piece whose two faces fold back onto each other counts as open too.
    // A result cut exactly (a slice) is checked with a weld of round-off only.
    double ClosedVolume(int solid, int* badPieces = nullptr,
                        std::vector<std::pair<P3, P3>>* badList = nullptr, double weld = -1)
    {
        if (weld < 0)
            weld = resultWeld;
        const auto faces = Faces(solid);
        std::vector<P3> verts;
        std::vector<std::vector<P3>> merged; // the points each vertex stands for
        // Vertices binned in cells of 0.05 (to merge) and of 1 (to cut edges); a hash clash
        // only adds candidates.
        std::unordered_map<long long, std::vector<int>> fine, coarse;
        auto key = [](long long i, long long j, long long k) {
            return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL);
        };
        auto cell = [](double v, double h) { return (long long)std::floor(v / h); };
        // Points less than 0.05 apart are one vertex, taken transitively: a vertex does not
        // hang on the order the faces come in.
        std::vector<P3> all;
        for (const auto& f : faces)
            all.insert(all.end(), f.begin(), f.end());
        std::vector<int> root(all.size());
        for (size_t i = 0; i < all.size(); ++i)
            root[i] = int(i);
        std::function<int(int)> find = [&](int i) {
            return root[size_t(i)] == i ? i : root[size_t(i)] = find(root[size_t(i)]);
        };
        for (size_t n = 0; n < all.size(); ++n) {
            const P3& p = all[n];
            const long long i = cell(p.x, weld), j = cell(p.y, weld), k = cell(p.z, weld);
            for (long long a = i - 1; a <= i + 1; ++a)
                for (long long b = j - 1; b <= j + 1; ++b)
                    for (long long c = k - 1; c <= k + 1; ++c) {
                        const auto it = fine.find(key(a, b, c));
                        if (it == fine.end())
                            continue;
                        for (int m : it->second) {
                            const P3& q = all[size_t(m)];
                            if (std::hypot(q.x - p.x, q.y - p.y, q.z - p.z) < weld)
                                root[size_t(find(m))] = find(int(n));
                        }
                    }
            fine[key(i, j, k)].push_back(int(n));
        }
        std::vector<int> pointVertex(all.size(), -1), rootVertex(all.size(), -1);
        for (size_t n = 0; n < all.size(); ++n) {
            const int r = find(int(n));
            if (rootVertex[size_t(r)] < 0) {
                rootVertex[size_t(r)] = int(verts.size());
                verts.push_back(all[n]);
                merged.emplace_back();
            }
            const int v = rootVertex[size_t(r)];
            pointVertex[n] = v;
            merged[size_t(v)].push_back(all[n]);
            const P3& p = all[n];
            coarse[key(cell(p.x, 1), cell(p.y, 1), cell(p.z, 1))].push_back(v);
        }
        size_t nextPoint = 0;
        auto vid = [&](const P3&) { return pointVertex[nextPoint++]; };
        // The vertices that may lie within 0.05 of the segment a-b, each once.
        std::vector<int> near, seenAt;
        int stamp = 0;
        auto nearSegment = [&](const P3& a, const P3& b) {
            near.clear();
            seenAt.resize(verts.size(), -1);
            const long long lo[3] = {cell(std::min(a.x, b.x) - weld, 1),
                                     cell(std::min(a.y, b.y) - weld, 1),
                                     cell(std::min(a.z, b.z) - weld, 1)};
            const long long hi[3] = {cell(std::max(a.x, b.x) + weld, 1),
                                     cell(std::max(a.y, b.y) + weld, 1),
                                     cell(std::max(a.z, b.z) + weld, 1)};
            ++stamp;
            for (long long i = lo[0]; i <= hi[0]; ++i)
                for (long long j = lo[1]; j <= hi[1]; ++j)
                    for (long long k = lo[2]; k <= hi[2]; ++k) {
                        const auto it = coarse.find(key(i, j, k));
                        if (it == coarse.end())
                            continue;
                        for (int v : it->second)
                            if (seenAt[size_t(v)] != stamp) {
                                seenAt[size_t(v)] = stamp;
                                near.push_back(v);
                            }
                    }
            std::sort(near.begin(), near.end());
        };
        std::vector<std::vector<int>> ids;
        for (const auto& f : faces) {
            ids.emplace_back();
            for (const P3& p : f)
                ids.back().push_back(vid(p));
        }
        // directed pieces per face
        std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> pieces;
        for (size_t fi = 0; fi < ids.size(); ++fi) {
            const auto& f = ids[fi];
            for (size_t i = 0; i < f.size(); ++i) {
                const int a = f[i], b = f[(i + 1) % f.size()];
                if (a == b)
                    continue;
                // The face's own edge, as its points lie.
                const P3 &pa = faces[fi][i], &pb = faces[fi][(i + 1) % f.size()];
                const double dx = pb.x - pa.x, dy = pb.y - pa.y, dz = pb.z - pa.z;
                const double l2 = dx * dx + dy * dy + dz * dz;
                std::vector<std::pair<double, int>> on{{0.0, a}, {1.0, b}};
                nearSegment(pa, pb);
                for (int v : near) {
                    if (v == a || v == b || l2 <= 0)
                        continue;
                    for (const P3& q : merged[size_t(v)]) {
                        const double t =
                            ((q.x - pa.x) * dx + (q.y - pa.y) * dy + (q.z - pa.z) * dz) / l2;
                        if (t <= 0 || t >= 1)
                            continue;
                        const double ex = pa.x + t * dx - q.x, ey = pa.y + t * dy - q.y,
                                     ez = pa.z + t * dz - q.z;
                        if (std::sqrt(ex * ex + ey * ey + ez * ez) < 1e-6) {
                            on.push_back({t, int(v)});
                            break;
                        }
                    }
                }
                std::sort(on.begin(), on.end());
                for (size_t k = 1; k < on.size(); ++k) {
                    const int u = on[k - 1].second, w = on[k].second;
                    if (u == w)
                        continue;
                    pieces[{std::min(u, w), std::max(u, w)}].push_back({int(fi), u < w ? 1 : -1});
                }
            }
        }
        // A face's normal from its outline (Newell), for the folds below.
        auto normal = [&](size_t fi) {
            P3 n{0, 0, 0};
            const auto& f = faces[fi];
            for (size_t i = 0; i < f.size(); ++i) {
                const P3 &a = f[i], &b = f[(i + 1) % f.size()];
                n.x += (a.y - b.y) * (a.z + b.z), n.y += (a.z - b.z) * (a.x + b.x),
                    n.z += (a.x - b.x) * (a.y + b.y);
            }
            return n;
        };
        // Two faces at a piece lying on the same side of it in one plane: the surface doubles
        // back there (a face and a reversed copy of part of it).
        auto folded = [&](const std::pair<int, int>& key,
                          const std::vector<std::pair<int, int>>& users) {
            const P3 &a = verts[size_t(key.first)], &b = verts[size_t(key.second)];
            P3 into[2];
            for (int k = 0; k < 2; ++k) {
                const P3 n = normal(size_t(users[size_t(k)].first));
                const double s = users[size_t(k)].second;
                const P3 d{(b.x - a.x) * s, (b.y - a.y) * s, (b.z - a.z) * s};
                P3 w{n.y * d.z - n.z * d.y, n.z * d.x - n.x * d.z, n.x * d.y - n.y * d.x};
                const double l = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
                if (l == 0)
                    return false;
                into[k] = {w.x / l, w.y / l, w.z / l};
            }
            return into[0].x * into[1].x + into[0].y * into[1].y + into[0].z * into[1].z > 0.9999;
        };
        int bad = 0;
        for (const auto& [key, users] : pieces)
            if (users.size() != 2 || folded(key, users)) {
                ++bad;
                if (badList)
                    badList->push_back({verts[size_t(key.first)], verts[size_t(key.second)]});
            }
        if (badPieces)
            *badPieces = bad;
        if (bad != 0 || faces.empty())
            return std::nan("");
        // Orient: faces sharing a piece run it in opposite directions.
        std::vector<int> flip(faces.size(), 0);
        std::vector<std::vector<std::pair<int, bool>>> adj(faces.size());
        for (const auto& [key, users] : pieces) {
            const bool same = users[0].second == users[1].second;
            adj[size_t(users[0].first)].push_back({users[1].first, same});
            adj[size_t(users[1].first)].push_back({users[0].first, same});
        }
        double total = 0;
        std::vector<int> seen(faces.size(), 0);
        for (size_t s = 0; s < faces.size(); ++s) {
            if (seen[s])
                continue;
            std::vector<size_t> stack{s}, comp;
            seen[s] = 1;
            flip[s] = 1;
            while (!stack.empty()) {
                const size_t f = stack.back();
                stack.pop_back();
                comp.push_back(f);
                for (auto [g, same] : adj[f])
                    if (!seen[size_t(g)]) {
                        seen[size_t(g)] = 1;
                        flip[size_t(g)] = same ? -flip[f] : flip[f];
                        stack.push_back(size_t(g));
                    }
            }
            double v = 0;
            for (size_t f : comp) {
                const auto& pts = faces[f];
                for (size_t i = 1; i + 1 < pts.size(); ++i) {
                    const P3 &a = pts[0], &b = pts[i], &c = pts[i + 1];
                    v += flip[f] *
                         (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                          a.z * (b.x * c.y - b.y * c.x)) /
                         6.0;
                }
            }
            total += std::fabs(v);
        }
        return total;
    }

    int CountSolid(int solid)
    {
        int n = 0;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e)
            n += Doc().GetEntitySolid(e) == solid ? 1 : 0;
        return n;
    }

    // No temporary number or line is left.
    bool NoTemporaries()
    {
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            const int16_t s = int16_t(Doc().GetEntitySolid(e));
            if (s < 0 || (Doc().GetEntityFlags(e) & 0xC0))
                return false;
        }
        return true;
    }
};

class SolidTest : public ::testing::Test, public SolidKit {
protected:
    CTarvDoc& Doc() override { return *drawing.doc; }

    FakeMessageSink messages;
    WholeDrawing drawing;
};
