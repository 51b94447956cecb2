#include "ExportControlsTestSupport.h"

#include "support/TestSupport.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/pages/export/ExportPage.h"

namespace brenlow::ui
{
namespace
{
template <typename Type, typename Predicate>
Type* findChild (juce::Component& root, Predicate accept)
{
    if (auto* typed = dynamic_cast<Type*> (&root))
        if (accept (*typed))
            return typed;
    for (auto* child : root.getChildren())
        if (auto* found = findChild<Type> (*child, accept))
            return found;
    return nullptr;
}

// The export step as the window shows it, with its own HOME and the
// application's look.
struct ExportPageTest : ::testing::Test
{
    ExportPageTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        state.session.setPreset (Preset::makeHybridOrchestraExample());
    }

    ~ExportPageTest() override
    {
        window.reset();
        page.reset();
        test::pump (20);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void open()
    {
        page = std::make_unique<ExportPage> (state);
        reapplyTheme (*page);
        window = std::make_unique<test::ScopedWindow> (*page, juce::Rectangle<int> (0, 0, 1360, 860));

        // The page fills in what depends on the session at the next tick of
        // its 10 Hz timer, and lays its blocks out again to fit.
        ASSERT_TRUE (test::pumpTimerTicks (100, 2));
    }

    template <typename Type, typename Predicate>
    Type& find (Predicate accept)
    {
        auto* found = findChild<Type> (*page, accept);
        EXPECT_NE (found, nullptr);
        return *found;
    }

    NameTemplateEditor& stemEditor()
    {
        return find<NameTemplateEditor> ([] (NameTemplateEditor& e) { return e.isPaletteShown(); });
    }

    TextBlock& preview()
    {
        return find<TextBlock> ([] (TextBlock&) { return true; });
    }

    void importCues (int cues, int tracksPerCue, const juce::StringArray& trackNames)
    {
        juce::Array<juce::File> folders;
        for (int c = 0; c < cues; ++c)
        {
            const auto folder = home.home().getChildFile ("Sources").getChildFile (c == 0 ? juce::String ("Harbour Lights")
                                                                                         : "Cue " + juce::String (c + 1));
            for (int t = 0; t < tracksPerCue; ++t)
                test::exportWriteTone (folder.getChildFile (trackNames[t % trackNames.size()]
                                                            + (t >= trackNames.size() ? juce::String (t) : juce::String()) + ".wav"),
                                       220.0 + 20.0 * t, 480);
            folders.add (folder);
        }
        state.session.importPaths (folders, true);
    }

    brenlow::test::ScopedHome home;
    test::ScopedDefaultPalette palette;
    AppLookAndFeel lookAndFeel;
    AppState state;
    std::unique_ptr<ExportPage> page;
    std::unique_ptr<test::ScopedWindow> window;
};

TEST_F (ExportPageTest, ShowsTheSessionPresetAndWritesChangesBack)
{
    importCues (1, 4, { "strings", "brass", "taiko", "synth pad" });
    open();
    ASSERT_TRUE (test::pumpUntil ([this] { return preview().text.contains ("Harbour Lights"); }));

    // A change on the page reaches the session preset and the preview.
    auto& padding = find<juce::ComboBox> ([] (juce::ComboBox& b) { return b.getNumItems() == 4 && b.getItemText (0) == "1 digit"; });
    padding.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (state.session.getPreset().exportSettings.naming.indexPadding, 3);
    EXPECT_TRUE (test::pumpUntil ([this] { return preview().text.contains ("_001_"); })) << preview().text;

    // A preset changed elsewhere shows on the page.
    auto other = state.session.getPreset();
    other.exportSettings.naming.indexPadding = 1;
    state.session.updatePresetInPlace (other);
    EXPECT_EQ (padding.getSelectedId(), 1);
    EXPECT_TRUE (test::pumpUntil ([this] { return preview().text.contains ("_1_"); })) << preview().text;
}

TEST_F (ExportPageTest, TypedWordsAreRememberedInTheSettingsAndOfferedNextTime)
{
    open();
    auto& editor = stemEditor();
    NameTemplateEditor::Chip* newText = nullptr;
    for (auto& chip : editor.palette.getChips())
        if (chip->getDisplayText() == "Text...")
            newText = chip.get();
    ASSERT_NE (newText, nullptr);
    test::exportClickAt (*newText, { 10, 14 });
    ASSERT_TRUE (editor.textField.isVisible());
    test::exportType (editor.textField, "Trailer");
    test::exportPressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (state.session.getPreset().exportSettings.naming.stemTemplate, "{project}_{cue}_{stemIndex}_{stemName}_Trailer");
    EXPECT_EQ (state.settings->getValue ("nameVocabulary"), "Trailer");

    // The next page offers it.
    window.reset();
    page.reset();
    open();
    juce::StringArray captions;
    for (auto& chip : stemEditor().palette.getChips())
        captions.add (chip->getDisplayText());
    EXPECT_TRUE (captions.contains ("\"Trailer\""));
}

TEST_F (ExportPageTest, ScreenshotWithThreeCues)
{
    importCues (3, 6, { "Strings Hi", "Strings Lo", "Brass", "Taiko", "Synth Pad", "Choir" });
    state.setOutputFolder (home.home().getChildFile ("Deliveries/Harbour Lights"));
    auto preset = state.session.getPreset();
    preset.metadata.project = "Seaside";
    preset.exportSettings.silenceGate.enabled = true;
    state.session.updatePresetInPlace (preset);
    open();
    ASSERT_TRUE (test::pumpUntil ([this] { return preview().text.contains ("Seaside"); }));
    test::pump (60);
    test::exportScreenshot (*page, "export-page-stack.png");
}

// An assignment made while the page is shown can give the preview a line
// more; the page makes room for it.
TEST_F (ExportPageTest, ThePreviewGrowsWithItsLines)
{
    importCues (1, 4, { "strings", "brass", "taiko", "brass two" });
    open();
    const auto lines = [this] { return juce::StringArray::fromLines (preview().text).size(); };
    ASSERT_EQ (lines(), 4) << preview().text;   // both brass tracks on one stem

    // The second brass track on a stem of its own: four stems are written.
    const auto& session = state.session;
    for (const auto& track : session.getTracks())
        if (track.file.getFileName() == "brass two.wav")
            state.session.assignTracks ({ track.id }, session.getPreset().schema.stems.back().id, false);
    ASSERT_TRUE (test::pumpUntil ([&] { return lines() == 5; })) << preview().text;
    ASSERT_TRUE (test::pumpTimerTicks (100, 1));
    EXPECT_TRUE (preview().text.contains ("... and 1 more stem(s)")) << preview().text;

    // Every line is inside the preview, and the preview inside its block.
    EXPECT_GE (preview().getHeight(), preview().getPreferredHeight (lines()));
    EXPECT_LE (preview().getBottom(), preview().getParentHeight());
    test::exportScreenshot (*page, "export-page-preview-more-stems.png");
}

// The page's own work on the message thread for a session of 2048 tracks in
// 100 cues: printed, not asserted.
TEST_F (ExportPageTest, LongestStallWith2048Tracks)
{
    juce::StringArray names;
    for (int i = 0; i < 21; ++i)
        names.add ("track " + juce::String (i));
    importCues (100, 21, names);   // 2100 offered; the session keeps 2048
    ASSERT_EQ ((int) state.session.getTracks().size(), 2048);
    open();
    test::pump (200);

    test::StallProbe probe;
    for (int i = 0; i < 5; ++i)
    {
        auto edited = state.session.getPreset();
        edited.exportSettings.naming.indexPadding = 1 + i % 4;
        state.session.updatePresetInPlace (edited);   // pulled into the page at once
        test::pump (150);                             // the deferred refresh of preview and cue caption
    }
    std::printf ("[ STALL    ] export page, 2048 tracks in 100 cues: longest message-thread stall %.1f ms\n",
                 probe.longestMilliseconds());
    EXPECT_TRUE (preview().text.isNotEmpty());
}

} // namespace
} // namespace brenlow::ui
