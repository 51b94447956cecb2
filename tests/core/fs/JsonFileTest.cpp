#include "core/fs/JsonFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;

TEST (JsonFile, NestingIsCountedOutsideStringsOnly)
{
    juce::var result;
    juce::String reason;

    const auto bracketsInText = "{ \"a\": \"" + juce::String::repeatedString ("[{", 50) + "\\\"[[[\" }";
    ASSERT_TRUE (fs::parseJsonText (bracketsInText, 2, result, reason)) << reason;
    EXPECT_TRUE (result["a"].toString().startsWith ("[{[{"));

    EXPECT_TRUE (fs::parseJsonText ("[[[1]]]", 3, result, reason));
    EXPECT_FALSE (fs::parseJsonText ("[[[[1]]]]", 3, result, reason));
    EXPECT_EQ (reason, "it is nested more than 3 levels deep");

    EXPECT_FALSE (fs::parseJsonText ("{ \"a\": [1, 2", 8, result, reason));
    EXPECT_EQ (reason, "it is not valid JSON");
}

TEST (JsonFile, FilesAreReadUpToTheLimitOnly)
{
    brenlow::test::TempFolder folder;
    const auto file = folder.child ("doc.json");
    ASSERT_TRUE (file.replaceWithText ("{ \"key\": 42 }"));

    juce::var result;
    juce::String reason;
    ASSERT_TRUE (fs::readJsonFile (file, 13, 4, result, reason)) << reason;
    EXPECT_EQ ((int) result["key"], 42);

    EXPECT_FALSE (fs::readJsonFile (file, 12, 4, result, reason));
    EXPECT_EQ (reason, "it is larger than 12 bytes");

    EXPECT_FALSE (fs::readJsonFile (folder.child ("missing.json"), 100, 4, result, reason));
    EXPECT_TRUE (reason.startsWith ("it could not be opened"));
}
