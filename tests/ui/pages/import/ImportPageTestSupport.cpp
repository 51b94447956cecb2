/*
 * Helpers for GUI tests of the import page: writers for audio and non-audio test files, a
 * four-stem preset whose keywords send file names to stems, and a gtest fixture that owns the look
 * and feel, the application state, the page and its window. The constructor installs the look and
 * feel and the preset, and openPage must run before any helper that touches the page. The import
 * helpers start an import and pump the message loop until the page stops importing. Row helpers
 * read the table, while trackNamed reads the session. Teardown closes any modal component, then
 * destroys the window, the page and the state in that order.
 */
#include "ImportPageTestSupport.h"

#include "support/ToneFiles.h"

#include <cmath>

namespace brenlow::ui::test
{
namespace
{
// Each keyword becomes one KeywordRule with only its pattern set, so every other field of the rule
// keeps its default.
StemDefinition stemWith (const juce::String& name, juce::uint32 colour, std::initializer_list<const char*> keywords)
{
    StemDefinition stem;
    stem.displayName = name;
    stem.colour = colour;

    for (auto* keyword : keywords)
    {
        KeywordRule rule;
        rule.pattern = keyword;
        stem.rules.push_back (rule);
    }

    return stem;
}
} // namespace

ImportSignal toneAfterSilence (double rate, double hz, float level, double silentSeconds)
{
    // The cast truncates: 0.5 s of silence at 48000 Hz gives 24000 silent frames, so frames 0 to
    // 23999 return 0.
    const auto silentFrames = (juce::int64) (silentSeconds * rate);
    const auto sine = brenlow::test::tone (rate, hz, level);
    // Captured by value so the signal outlives this call; the sine is read at the absolute frame,
    // so the tone comes in at the phase it would have had if it had sounded from frame 0.
    return [=] (int channel, juce::int64 frame) { return frame < silentFrames ? 0.0f : sine (channel, frame); };
}

void writeAudio (const juce::File& file, double seconds, const ImportSignal& signal, double rate, int channels, int bits)
{
    // The writer kind follows the file's extension, and the frame count is rounded to the nearest
    // frame: 0.25 s at 44100 Hz gives 11025 frames.
    brenlow::test::writeAudioFile (file, brenlow::test::audioFileKindOf (file), rate, channels,
                                   std::llround (seconds * rate), signal, bits);
}

void writeShortWav (const juce::File& file, double seconds, double rate)
{
    // A 440 Hz tone at level 0.25.
    brenlow::test::writeTone (file, seconds, 440.0, 0.25, rate);
}

void writeNotAudio (const juce::File& file)
{
    // An ASSERT in a void helper returns from this helper only, so the calling test carries on
    // after the recorded failure.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText ("this is not audio, whatever its name says"));
}

Preset importTestPreset()
{
    auto preset = Preset::makeBuiltInDefault();
    preset.id = "import-test";
    preset.name = "Import test";
    preset.schema.add (stemWith ("Drums", 0xffd9825b, { "kick", "snare" }));
    preset.schema.add (stemWith ("Strings", 0xff7fb2d9, { "violin", "cello" }));
    preset.schema.add (stemWith ("Bass", 0xff8fbf6b, { "bass" }));
    preset.schema.add (stemWith ("Keys", 0xffc58fd9, { "piano" }));
    return preset;
}

//==============================================================================
ImportPageFixture::ImportPageFixture()
{
    // Installed before the page is built so its components draw with it; the destructor clears it
    // again before the member it points to is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    state = std::make_unique<AppState>();
    // The session starts on importTestPreset, so file names with its keywords land on its four
    // stems.
    state->session.setPreset (importTestPreset());
}

ImportPageFixture::~ImportPageFixture()
{
    // At most ten rounds: each one closes the current modal component with result 0 and pumps so
    // the close is processed, so a modal that keeps reopening cannot stall teardown.
    for (int guard = 0; guard < 10 && juce::Component::getCurrentlyModalComponent() != nullptr; ++guard)
    {
        juce::Component::getCurrentlyModalComponent()->exitModalState (0);
        pump (20);
    }

    // The window shows the page and the page was built on the state, so they go in that order.
    window.reset();
    page.reset();
    state.reset();
    // The look-and-feel member is destroyed after this body, so the default must stop pointing at
    // it here.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void ImportPageFixture::openPage (int width, int height)
{
    // The page is built on the fixture's state; the window places it at 40,40 with the requested
    // size.
    page = std::make_unique<ImportPage> (*state);
    window = std::make_unique<ScopedWindow> (*page, juce::Rectangle<int> (40, 40, width, height));
}

void ImportPageFixture::dropAndWait (const juce::StringArray& paths)
{
    // The drop lands at 100,100 in the page's coordinates.
    page->filesDropped (paths, 100, 100);
    // Waits up to 20 s for the import to finish; a timeout fails the assertion and returns from
    // this helper.
    ASSERT_TRUE (pumpUntil ([this] { return ! page->isImporting(); }, 20000));
    // A short extra pump lets messages posted after the commit arrive before the test reads the
    // page.
    pump (20);
}

void ImportPageFixture::importAndWait (const juce::Array<juce::File>& paths)
{
    page->importFiles (paths);
    // Same as dropAndWait, with up to 60 s for larger imports.
    ASSERT_TRUE (pumpUntil ([this] { return ! page->isImporting(); }, 60000));
    pump (20);
}

juce::StringArray ImportPageFixture::shownNames()
{
    juce::StringArray names;

    // Rows without a track are skipped; the rest are listed by their display file name in row
    // order.
    for (int row = 0; row < page->getNumRows(); ++row)
        if (const auto* track = page->trackForRow (row))
            names.add (track->displayFileName());

    return names;
}

int ImportPageFixture::rowNamed (const juce::String& fileName)
{
    // -1 when no row shows the name; with duplicate names the first row wins.
    return shownNames().indexOf (fileName);
}

const TrackItem& ImportPageFixture::trackNamed (const juce::String& fileName)
{
    // Searches the session rather than the table, so tracks hidden by a search are still found;
    // the first file-name match wins.
    for (const auto& track : state->session.getTracks())
        if (track.file.getFileName() == fileName)
            return track;

    ADD_FAILURE() << "no track " << fileName.toStdString();
    // With no match a failure is recorded and a default static TrackItem is returned, so the
    // caller still gets a valid reference.
    static const TrackItem none;
    return none;
}

void ImportPageFixture::clickRow (int row, int columnId, juce::ModifierKeys modifiers)
{
    auto& table = page->getTable();
    // Scrolling gives the row a component; the pump lets the table create it before it is looked
    // up.
    table.scrollToEnsureRowIsOnscreen (row);
    pump (20);

    auto* rowComponent = table.getComponentForRowNumber (row);
    ASSERT_NE (rowComponent, nullptr) << "row " << row << " is not on screen";

    // The index counts visible columns only, which is what getColumnPosition expects.
    const auto columnBounds = table.getHeader().getColumnPosition (table.getHeader().getIndexOfColumnId (columnId, true));
    // The click point is the column's horizontal centre, half-way down the row, in the row
    // component's coordinates.
    const juce::Point<int> where (columnBounds.getCentreX(), rowComponent->getHeight() / 2);

    // A popup-menu modifier turns the click into a right-button click, otherwise left; other flags
    // such as Shift are kept.
    const auto down = modifiers.withFlags (modifiers.isPopupMenu() ? juce::ModifierKeys::rightButtonModifier
                                                                    : juce::ModifierKeys::leftButtonModifier);
    // The row component gets the down and up events directly, without going through the desktop.
    rowComponent->mouseDown (mouseAt (*rowComponent, where, false, down));
    rowComponent->mouseUp (mouseAt (*rowComponent, where, false, down));
    pump (20);
}

bool ImportPageFixture::everyEnvelopeCached()
{
    // Returns false at the first track with no cached envelope; an empty session gives true.
    for (auto& track : state->session.getTracks())
        if (state->waveforms.peek (track.file) == nullptr)
            return false;
    return true;
}

void ImportPageFixture::selectAndWaitForPreview (const juce::String& fileName)
{
    const auto row = rowNamed (fileName);
    ASSERT_GE (row, 0) << fileName.toStdString();
    // A plain click on the file column selects this row alone.
    clickRow (row, ImportPage::fileColumn);
    ASSERT_EQ (page->getSelectedFile().getFileName(), fileName);

    ASSERT_TRUE (pumpUntil (
        [this]
        {
            // Both views must hold data and have finished loading; an empty spectrogram means it
            // has not been computed yet.
            return page->getWaveformView().hasEnvelope() && ! page->getWaveformView().isLoading()
                   && ! page->getSpectrogramView().getData().isEmpty() && ! page->getSpectrogramView().isLoading();
        },
        20000));
}

void ImportPageFixture::typeSearch (const juce::String& text)
{
    auto& box = page->getSearchBox();
    // Focus first, as when a user types.
    box.grabKeyboardFocus();

    // Each character goes in as its own key press with no modifiers.
    for (auto character : text)
        box.keyPressed (juce::KeyPress ((int) character, {}, character));

    pump (40);
}

void ImportPageFixture::clearSearch()
{
    // The change is sent as a notification so the page filters again, then the pump lets the table
    // catch up.
    page->getSearchBox().setText ({}, true);
    pump (40);
}

//==============================================================================

juce::String alertMessageOf (const juce::AlertWindow& alert)
{
    // The window describes itself to assistive technology as "title. message".
    return alert.getDescription().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);
}

void answerAlertWith (juce::AlertWindow& alert, const juce::String& name, const juce::String& buttonText)
{
    // Only alerts with a field called "name" get the text; other alerts just have the button
    // pressed.
    if (auto* field = alert.getTextEditor ("name"))
        field->setText (name);

    // The first button whose text matches exactly is clicked, and the pump lets the alert close.
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == buttonText)
        {
            button->triggerClick();
            pump (60);
            return;
        }

    ADD_FAILURE() << "the alert has no button " << buttonText.toStdString();
}

} // namespace brenlow::ui::test
