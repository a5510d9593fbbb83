// The tables that ship with the game load and every cross-reference holds.
#include <gtest/gtest.h>

#include <sstream>

#include "data/DataChecker.h"
#include "engine/core/Paths.h"

TEST(ShippedData, PassesTheDataCheck) {
    std::ostringstream out;
    const int status = RunDataCheck(ef::Paths::FindDefaultAssetsDir(nullptr), false, out);
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_EQ(out.str().find("error:"), std::string::npos) << out.str();
}
