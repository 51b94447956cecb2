#pragma once

// A row of controls for one output format, and the captions above the rows.

#include "core/model/ExportSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{

// One output format of the delivery: whether it is written, codec, word
// length, sample rate, dither and an optional sub-folder, with a note when
// the settings will not be delivered as they read.
class FormatRow : public juce::Component
{
public:
    FormatRow (int index, std::function<void()> changed, std::function<juce::File()> exportFolder);

    // The format the controls show. A stored rate the codec's list lacks is
    // kept as it was until the user picks a rate.
    OutputFormat getFormat() const;

    // Shows the format without calling onChange.
    void setFormat (const OutputFormat& format, double projectRate);

    // 30 px, or 52 px while the note shows.
    int getPreferredHeight() const;

    void rebuildForCodec();
    void updateNote();
    void chooseSubFolder();
    void resized() override;

    const int rowIndex;
    std::function<void()> onChange;
    std::function<juce::File()> exportFolder;

    juce::ToggleButton enableToggle;
    juce::ComboBox codecBox;
    juce::ComboBox wordLengthBox;
    juce::ComboBox rateBox;
    juce::ComboBox ditherBox;
    juce::TextEditor subFolderField;
    juce::TextButton chooseButton { "..." };
    juce::Label note;

private:
    void userChanged();

    double projectSampleRate = 48000.0;
    bool updating = false;
    SampleFormat storedWordLength = SampleFormat::pcm24;
    // The rate setFormat was given, and whether the user has picked a rate
    // since: a rate the box cannot show stays stored until then.
    double storedRate = 0.0;
    bool rateChosen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FormatRow)
};

// The captions above the columns of the format rows.
class FormatCaptions : public juce::Component
{
public:
    FormatCaptions();
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FormatCaptions)
};

} // namespace brenlow::ui
