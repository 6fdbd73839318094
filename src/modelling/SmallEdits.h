// Helpers of the small edit commands that the undo table shares.
#pragma once

#include <cstdint>

class CTarvDoc;

// The mesh a row (type 33) belongs to: its header and its last row; false when the row
// stands under no header that counts it.
bool FindMeshOfRow(const CTarvDoc& doc, std::int32_t row, std::int32_t& header,
                   std::int32_t& lastRow);
