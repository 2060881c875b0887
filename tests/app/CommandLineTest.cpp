#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, placeholder) { EXPECT_TRUE(app::parseCommandLine({"--headless"}).options.headless); }
