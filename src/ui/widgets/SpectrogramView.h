#pragma once

#include "core/audio/Spectrogram.h"
#include "ui/widgets/TimelineOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{

// The pages' spectrogram display: levels per time column and frequency as
// an image on a logarithmic frequency axis, with the waveform view's hover
// line, time readout, playhead, split marker, zoom ranges and callbacks.
// The image is rendered once per data and size (on the message thread, at
// most 2000 x 600 pixels); zooming crops and stretches it. All proportions of
// markers and callbacks are of the visible width. Message thread only.
class SpectrogramView : public juce::Component
{
public:
    SpectrogramView();
    ~SpectrogramView() override;

    std::function<void (double)> onHover;          // -1 when the pointer leaves
    std::function<void (double)> onSeek;           // left click and every drag step
    std::function<void (double)> onSecondaryClick; // right click or control-click
    std::function<void (float, double)> onWheel;   // vertical delta, proportion

    // Takes the data over, ends the loading state and renders the image.
    void setData (SpectrogramData newData);
    // Drops the data and the image; the loading state stays as it is.
    void clearData();
    void setLoading (bool shouldShowLoading);
    void setSplitMarker (double proportion);
    void setPlayheadProportion (double proportion);
    void setHoverProportion (double proportion);
    void setSourceLengthSeconds (double seconds);
    void setDataRange (double start, double end);
    void setVisibleRange (double start, double end);

    const SpectrogramData& getData() const noexcept { return data; }
    const juce::Image& getImage() const noexcept { return image; }
    bool isLoading() const noexcept { return loading; }
    double getSourceLengthSeconds() const noexcept { return sourceLength; }
    const timeline::Range& getDataRange() const noexcept { return dataRange; }
    const timeline::Range& getVisibleRange() const noexcept { return visibleRange; }
    double getSplitMarker() const noexcept { return splitMarker; }
    double getPlayheadProportion() const noexcept { return playhead; }
    double getHoverProportion() const noexcept { return hover; }

    // The bounds less 3 pixels on every side.
    juce::Rectangle<int> plotArea() const noexcept;

    // The colour of a level 0 (the floor) ... 1 (full scale) in the active
    // palette: black, the quiet colour, the quiet colour brightened, the loud
    // colour, white.
    static juce::Colour colourForLevel (float level);

    // The whole data as an RGB image of the size (null for data without
    // values or a size without area): columns spread over the width, the
    // lowest shown frequency at the bottom row and half the sample rate (or
    // more) at the top, logarithmically spaced.
    static juce::Image renderImage (const SpectrogramData& data, int width, int height);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    timeline::Callbacks callbacks();
    double proportionForX (float x) const noexcept;
    void rebuildImage();
    void paintFrequencyGrid (juce::Graphics& g, juce::Rectangle<int> plot);
    void paintOverlays (juce::Graphics& g, juce::Rectangle<int> plot);

    SpectrogramData data;
    juce::Image image;
    bool loading = false;
    double hover = -1.0;
    double sourceLength = 0.0;
    timeline::Range dataRange;
    timeline::Range visibleRange;
    double splitMarker = -1.0;
    double playhead = -1.0;

    // The palette colours the image was rendered in; a palette change
    // renders it again.
    juce::Colour imageQuiet, imageLoud;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrogramView)
};

} // namespace brenlow::ui
