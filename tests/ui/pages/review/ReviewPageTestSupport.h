#pragma once

#include "DialogRecorder.h"
#include "GuiTestSupport.h"
#include "support/TestSupport.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/pages/review/ReviewPage.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenlow::ui::test
{

// A stereo WAV of a 440 Hz tone swelling to the amplitude at its middle
// (0.5 peaks at -6 dBFS there).
void writeToneWav (const juce::File& file, double seconds = 1.0, float amplitude = 0.5f);

// Four stems with plain keyword rules (Strings, Brass, Percussion, Synth)
// and one alternative mix "No Brass" of the other three.
Preset makeReviewPreset (const Preset& base);

// Two cues of named tracks, the way a composer's export folders look:
//   "1m01 Opening": Violins, Trumpet, Horn Pad (ambiguous), Violin Drum
//                   (needs review), Celeste (unassigned), Shaker
//   "1m02 Chase":   Violins, Celeste Hi (unassigned), Arp, Horn
struct ReviewFixtureFolders
{
    juce::File opening, chase;
};
ReviewFixtureFolders writeReviewFixtures (const juce::File& root);

// Runs the message loop until the Review page's 10 Hz timer has ticked
// twice: once to rebuild the tree from the session's changes, once more to
// bring its buttons up to date with the selection.
void letReviewPageCatchUp();

// What every review test stands in: its own HOME, the default palette and
// look and feel, a folder for its sound files, and a dialog recorder
// answering the page's boxes and menus.
class ReviewTestBase : public ::testing::Test
{
protected:
    ReviewTestBase();
    ~ReviewTestBase() override;

    brenlow::test::ScopedHome home;
    ScopedDefaultPalette palette;
    AppLookAndFeel lookAndFeel;
    brenlow::test::TempFolder media;
    DialogRecorder dialogs;
};

// The application state and the Review page in a 1360 x 860 window.
class ReviewPageFixture : public ReviewTestBase
{
protected:
    ~ReviewPageFixture() override;

    // Builds the state (with the null audio device when asked), sets the
    // test preset, imports the two cues when asked, and opens the page.
    void openPage (bool withAudio = false, bool importCues = true);

    // Lets the page's 10 Hz timer rebuild the tree and its buttons.
    void tick();

    // Heading of that unique name ("stem:unassigned", "stem:<id>").
    juce::TreeViewItem* heading (const juce::String& uniqueName);
    juce::TreeViewItem* stemHeading (const juce::String& stemName);
    juce::String stemIdOf (const juce::String& stemName) const;

    // The file names listed under a heading, in order.
    juce::StringArray tracksUnder (juce::TreeViewItem* headingItem) const;
    juce::StringArray tracksUnderStem (const juce::String& stemName);

    // The file names under a stem heading ("" for "Unassigned"), sorted and
    // joined with ", ", for comparing as sets.
    juce::String listedUnder (const juce::String& stemName);

    // The row of a track, by its file name, shown anywhere in the tree.
    juce::TreeViewItem* row (const juce::String& fileName) const;
    const TrackItem* track (const juce::String& fileName) const;

    // The stem display name a track is assigned to; empty when unassigned.
    juce::String stemNameOf (const juce::String& fileName) const;

    // Clicks an item as the user does (the row is scrolled into view first)
    // and lets the page's buttons catch up.
    void click (juce::TreeViewItem& item, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);
    void rightClick (juce::TreeViewItem& item);

    juce::Button& button (const juce::String& text);
    juce::ComboBox& comboBox (const juce::String& componentId);
    juce::String summary();

    std::unique_ptr<AppState> state;
    std::unique_ptr<ReviewPage> page;
    std::unique_ptr<ScopedWindow> window;
};

} // namespace brenlow::ui::test
