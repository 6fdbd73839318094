// Entity type predicates and the fillet code's empty hooks.
#include "store/EntityTypes.h"

// Sorts entity type codes by fixed lists, without state. Each text-like type is also one that has
// text, but not the reverse.
int EntityTypeHasText(uint16_t type)
{
    switch (type) {
    case 3: case 15: case 17: case 22: case 26: case 40: case 90: case 103:
        return 1;
    default:
        return type >= 74 && type <= 81 ? 1 : 0;
    }
}

int EntityTypeIsTextLike(uint16_t type)
{
    switch (type) {
    case 3: case 15: case 22: case 40: case 74: case 75:
        return 1;
    default:
        return 0;
    }
}

int EntityTypeIsGeometry(uint16_t type)
{
    switch (type) {
    case 1: case 4: case 11: case 12: case 16: case 24: case 31: case 32: case 33:
        return 1;
    default:
        return 0;
    }
}

int EntityTypeHasPoints(uint16_t type)
{
    // Only the low seven bits count here, while the other predicates compare the whole code: 160
    // is treated as 32 and has no points.
    int low = type & 0x7F;
    return low != 21 && low != 32 ? 1 : 0;
}

void NoOpFilletHook(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                    int16_t, int16_t)
{
}

void NoOpFilletHook2(void*) {}

void NoOpFilletHook3(void*) {}
