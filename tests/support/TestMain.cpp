#include <gtest/gtest.h>

#include <clocale>

// Without a UTF-8 character type locale the C library leaves non-ASCII
// letters alone when lower-casing and classifying; the application sets the
// same locale first thing.
int main (int argc, char** argv)
{
    std::setlocale (LC_CTYPE, "C.UTF-8");
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
