#include "core/import/CsvReader.h"

#include <gtest/gtest.h>

TEST(DetectDelimiter, Placeholder) { EXPECT_EQ(detectDelimiter("a;b;c\n1;2;3"), ';'); }
