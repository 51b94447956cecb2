#pragma once

#include "ExportControlsTestSupport.h"

#include "support/TestSupport.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/pages/export/ExportPage.h"
#include "ui/pages/export/ExportPageContent.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace brenlow::ui::test
{

// The export step in a window of its own, with its own HOME (so settings
// written by one page are read by the next one, as at the next start).
struct ExportLayoutFixture : ::testing::Test
{
    ExportLayoutFixture();
    ~ExportLayoutFixture() override;

    // Builds the page (and, the first time, the application state) and
    // shows it `width` wide.
    void open (int width = 1360, int height = 860);
    // Destroys page and application state, as quitting does.
    void close();

    ExportPage::Content& content() { return page->getContent(); }

    // Lays the content out at a given width, as the page does.
    void layOutContentAt (int width);

    // The column of each placed block.
    std::map<juce::String, int> columnsOfBlocks();
    std::vector<int> columnWidths() { return content().columnWidths; }

    // Drags a block by its title to a point of the content.
    void dragBlock (const juce::String& name, juce::Point<int> to);

    // Writes `folder`/`count` tracks named by the list, in `cues` cue folders.
    void importCues (int cues, int tracksPerCue, const juce::StringArray& names, int frames = 480);

    juce::String setting (const juce::String& key) { return state->settings->getValue (key); }

    brenlow::test::ScopedHome home;
    ScopedDefaultPalette palette;
    AppLookAndFeel lookAndFeel;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ExportPage> page;
    std::unique_ptr<ScopedWindow> window;
};


} // namespace brenlow::ui::test
