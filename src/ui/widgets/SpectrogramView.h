#pragma once

#include "core/audio/Spectrogram.h"
#include "ui/widgets/TimelineView.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The pages' spectrogram display: levels per time column and frequency as
// an image on a logarithmic frequency axis, with the timeline's markers and
// pointer handling. The image is rendered once per data, size and palette
// (on the message thread, at most 2000 x 600 pixels); zooming crops and
// stretches it. Message thread only.
class SpectrogramView : public TimelineView
{
public:
    SpectrogramView();
    ~SpectrogramView() override;

    // Takes the data over, ends the loading state and renders the image.
    void setData (SpectrogramData newData);
    // Drops the data and the image; the loading state stays as it is.
    void clearData();
    void setLoading (bool shouldShowLoading);

    const SpectrogramData& getData() const noexcept { return data; }
    const juce::Image& getImage() const noexcept { return image; }
    bool isLoading() const noexcept { return loading; }

    // The colour of a level 0 (the floor) ... 1 (full scale) in the active
    // palette: black, the quiet colour, the quiet colour brightened, the loud
    // colour, white.
    static juce::Colour colourForLevel (float level);

    // The whole data as an RGB image of the size (null for data without
    // values or a size without area): columns spread over the width, the
    // lowest shown frequency at the bottom row and half the sample rate (or
    // more) at the top, logarithmically spaced.
    static juce::Image renderImage (const SpectrogramData& data, int width, int height);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool takesPointer() const override { return plotArea().getWidth() > 0; }
    void rebuildImage();
    void paintFrequencyGrid (juce::Graphics& g, juce::Rectangle<int> plot);
    void paintOverlays (juce::Graphics& g, juce::Rectangle<int> plot);

    SpectrogramData data;
    juce::Image image;
    bool loading = false;

    // The palette colours the image was rendered in; a palette change
    // renders it again.
    juce::Colour imageQuiet, imageLoud;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrogramView)
};

} // namespace brenlow::ui
