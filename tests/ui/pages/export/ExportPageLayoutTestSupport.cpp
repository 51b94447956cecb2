/*
 * Helpers for the export-page layout tests. The fixture installs the application look as the
 * default for its whole lifetime. open builds the state, page and window, and close tears them
 * down in reverse. The other helpers drive the page's content directly to lay it out, read block
 * columns and drag blocks. importCues needs open to have run first, because it writes tone files
 * under the scoped home and imports them through the state that open creates.
 */
#include "ExportPageLayoutTestSupport.h"

#include "ui/AppTheme.h"

namespace brenlow::ui::test
{

ExportLayoutFixture::ExportLayoutFixture()
{
    // The destructor clears this default before the lookAndFeel member is destroyed, so no
    // component is left pointing at it.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

ExportLayoutFixture::~ExportLayoutFixture()
{
    close();
    // Queued messages are handled while the look is still installed, before it is cleared on the
    // next line.
    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void ExportLayoutFixture::open (int width, int height)
{
    // A state kept from an earlier open is reused, but close resets it, so open after close starts
    // from a fresh state.
    if (state == nullptr)
        state = std::make_unique<AppState>();
    page = std::make_unique<ExportPage> (*state);
    reapplyTheme (*page);
    window = std::make_unique<ScopedWindow> (*page, juce::Rectangle<int> (0, 0, width, height));
}

void ExportLayoutFixture::close()
{
    // The window goes first because it shows the page, and the page goes before the state it was
    // built on.
    window.reset();
    page.reset();
    state.reset();
}

void ExportLayoutFixture::layOutContentAt (int width)
{
    // A first pass at a very tall height lets the layout compute contentHeight at this width; the
    // second pass shrinks the content to that height.
    content().setSize (width, 32768);
    content().setSize (width, content().contentHeight);
}

std::map<juce::String, int> ExportLayoutFixture::columnsOfBlocks()
{
    std::map<juce::String, int> columns;
    for (const auto& placed : content().placedBlocks)
        columns[placed.name] = placed.column;
    return columns;
}

void ExportLayoutFixture::dragBlock (const juce::String& name, juce::Point<int> to)
{
    auto* handle = content().handleFor (name);
    ASSERT_NE (handle, nullptr);
    // Delivered to the handle directly: a pointer warped by the windowing
    // system cannot move the drop point.
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto grip = handle->getLocalBounds().getCentre();
    const auto end = handle->getLocalPoint (&content(), to);
    handle->mouseDown (mouseAt (*handle, grip, false, left));
    // The drop point is reached in four even moves, using integer division: grip (50,10) to end
    // (250,90) passes through (100,30), (150,50), (200,70) and (250,90).
    for (int step = 1; step <= 4; ++step)
        handle->mouseDrag (mouseAt (*handle, grip + (end - grip) * step / 4, true, left));
    handle->mouseUp (mouseAt (*handle, end, true));
    pump (20);
}

void ExportLayoutFixture::importCues (int cues, int tracksPerCue, const juce::StringArray& names, int frames)
{
    juce::Array<juce::File> folders;
    for (int c = 0; c < cues; ++c)
    {
        // Folder names run c=0 "1M01 Harbour Lights", c=1 "1M02 Cue", c=9 "1M10 Cue".
        const auto folder = home.home().getChildFile ("Sources").getChildFile (c == 0 ? juce::String ("1M01 Harbour Lights")
                                                                                     : "1M" + juce::String (c + 1).paddedLeft ('0', 2) + " Cue");
        // Tracks past the list get their index as a suffix: with two names, t=2 is "Room Tone
        // 2.wav". Each track's tone is 20 Hz above the previous one's, starting at 220.
        for (int t = 0; t < tracksPerCue; ++t)
            exportWriteTone (folder.getChildFile (names[t % names.size()]
                                                  + (t >= names.size() ? " " + juce::String (t) : juce::String()) + ".wav"),
                             220.0 + 20.0 * t, frames);
        folders.add (folder);
    }
    state->session.importPaths (folders, true);
}


} // namespace brenlow::ui::test
