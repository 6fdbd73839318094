// The compiled-in resource tables are found by name.
#include <gtest/gtest.h>

#include "resources/ResourceData.h"

TEST(ResourceData, UnknownNameIsMissing)
{
    EXPECT_FALSE(FindResourceBlob("no/such/table.txt").has_value());
}
