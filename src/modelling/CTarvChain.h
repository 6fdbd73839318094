// The chain worker: joins lines, polylines, curves and arcs whose ends meet into one polyline
// or face.
#pragma once

#include <cstdint>
#include <vector>

#include "store/StoreTypes.h"

class CTarvDoc;

class CTarvChain {
public:
    // Mode bits: faces (else polylines); the list holds entity indices (else points).
    enum : uint16_t { kFaces = 1, kEntityList = 4 };
    static constexpr int kMaxEntities = 200;
    static constexpr int kMaxPoints = 200;
    static constexpr double kMeetTolerance = 0.05;

    explicit CTarvChain(CTarvDoc& doc);
    ~CTarvChain();
    CTarvChain(const CTarvChain&) = delete;
    CTarvChain& operator=(const CTarvChain&) = delete;

    // Points pick the entities (without kEntityList); count 0 takes the marked entities when
    // JoinSelectOnly is on. 1 when the run was carried out, 0 when a pick or an undo copy
    // failed.
    int Run(uint16_t mode, int count, const PointRecord* points);
    int Run(uint16_t mode, int count, const int32_t* entities);
    // Finds the chains among the picked entities, builds each and removes what went into one.
    void OrderEntities(const int32_t* list, int count, uint16_t mode);
    // Joins one ordered chain into a new entity: 1 when it was added.
    int BuildChain(const int32_t* ordered, int count, uint16_t mode);

private:
    int RunPicked(uint16_t mode);
    int Expand(int32_t entity);
    bool Waiting(int32_t entity) const;

    CTarvDoc& m_doc;
    std::vector<PointRecord> m_entityPoints; // the entity being read
    std::vector<PointRecord> m_chainPoints;  // the chain being built
    std::vector<int32_t> m_ordered;          // the chain's entities in order
    std::vector<int32_t> m_picked;           // the picked entities
    EntityRecord m_template;                 // the first picked entity's record
};

// The Chain worker of the command dispatcher: Combine (10302) and MakePlane (10314).
int RunChainCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
