#include "ManualTestSupport.h"

#include "ui/MainComponent.h"

namespace brenlow::ui::test
{
namespace
{
// The application started from the build folder (./dev run) looks for its
// manual from its own folder, build/ui/Corvane_artefacts/Release, upwards,
// and must find the one in the repository's docs folder.
TEST (ManualLocation, TheApplicationInTheBuildFolderFindsTheRepositorysManual)
{
    ASSERT_TRUE (repositoryManual().existsAsFile()) << repositoryManual().getFullPathName();

    // This executable is build/tests/ui/corvane_tests_ui_manual.
    const auto buildFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                 .getParentDirectory()
                                 .getParentDirectory()
                                 .getParentDirectory();
    if (! buildFolder.isAChildOf (repositoryFolder()))
        GTEST_SKIP() << "The build folder " << buildFolder.getFullPathName()
                     << " lies outside the repository, so the application built there finds no manual above it.";

    const auto applicationFolder = buildFolder.getChildFile ("ui/Corvane_artefacts/Release");
    EXPECT_EQ (MainComponent::findManual (applicationFolder), repositoryManual());
}

// A manual beside the executable (as an installed copy carries it) wins over
// one further up; a folder with none above it finds nothing.
TEST (ManualLocation, TheNearestManualWinsAndNoneIsNothing)
{
    brenlow::test::TempFolder temp;
    const auto top = temp.child ("top");
    const auto application = top.getChildFile ("build/ui/Corvane_artefacts/Release");
    ASSERT_TRUE (application.createDirectory());

    EXPECT_EQ (MainComponent::findManual (application), juce::File());

    const auto docs = top.getChildFile ("docs/manual/index.html");
    ASSERT_TRUE (docs.getParentDirectory().createDirectory());
    ASSERT_TRUE (docs.replaceWithText ("<html></html>"));
    EXPECT_EQ (MainComponent::findManual (application), docs);

    const auto installed = application.getChildFile ("Resources/manual/index.html");
    ASSERT_TRUE (installed.getParentDirectory().createDirectory());
    ASSERT_TRUE (installed.replaceWithText ("<html></html>"));
    EXPECT_EQ (MainComponent::findManual (application), installed);
}

} // namespace
} // namespace brenlow::ui::test
