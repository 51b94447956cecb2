#pragma once

#include "DialogRecorder.h"
#include "GuiTestSupport.h"
#include "support/JucePrinters.h"
#include "support/TestSupport.h"
#include "support/ToneFiles.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/pages/import/ImportPage.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace brenlow::ui::test
{

using ImportSignal = brenlow::test::Signal;

// A tone of that frequency and level after `silentSeconds` of silence.
ImportSignal toneAfterSilence (double rate, double hz, float level, double silentSeconds = 0.0);

// Writes an audio file with the framework's writer for its extension (wav,
// aif/aiff or flac); creates the parent folders.
void writeAudio (const juce::File& file, double seconds, const ImportSignal& signal, double rate = 48000.0,
                 int channels = 2, int bits = 24);

// A short quiet stereo WAV.
void writeShortWav (const juce::File& file, double seconds = 0.25, double rate = 48000.0);

// Bytes no audio reader accepts, under an audio file name.
void writeNotAudio (const juce::File& file);

// Drums (kick, snare), Strings (violin, cello), Bass (bass), Keys (piano).
Preset importTestPreset();

// The page in a window of its own, with its application state under a
// temporary HOME and every box, chooser and menu answered by the recorder.
class ImportPageFixture : public ::testing::Test
{
protected:
    ImportPageFixture();
    ~ImportPageFixture() override;

    // Opens the page in a window of that size.
    void openPage (int width = 1336, int height = 720);

    juce::File homeFile (const juce::String& relativePath) const { return home.home().getChildFile (relativePath); }

    // Drops the paths on the page, as the desktop does, and waits until the
    // import has been committed.
    void dropAndWait (const juce::StringArray& paths);
    void importAndWait (const juce::Array<juce::File>& paths);

    // The file names of the table's rows, in row order.
    juce::StringArray shownNames();
    int rowNamed (const juce::String& fileName);
    const TrackItem& trackNamed (const juce::String& fileName);

    // A click (mouse down and up) on a row, in the middle of a column.
    void clickRow (int row, int columnId, juce::ModifierKeys modifiers = {});

    // True when the waveform cache holds the envelope of every track in the
    // session.
    bool everyEnvelopeCached();

    // Selects the row alone, as a click does, and waits until its waveform
    // and spectrogram are shown.
    void selectAndWaitForPreview (const juce::String& fileName);

    // Types the text into the search box, key by key.
    void typeSearch (const juce::String& text);
    void clearSearch();

    brenlow::test::ScopedHome home;
    ScopedDefaultPalette palette;
    AppLookAndFeel lookAndFeel;
    DialogRecorder dialogs;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ImportPage> page;
    std::unique_ptr<ScopedWindow> window;
};


// The message an alert window shows under its title.
juce::String alertMessageOf (const juce::AlertWindow& alert);

// Puts the text into the alert's field "name" and presses its button.
void answerAlertWith (juce::AlertWindow& alert, const juce::String& name, const juce::String& buttonText);

} // namespace brenlow::ui::test
