#pragma once

// The export step's bottom strip and the buttons drawn for it.

#include "core/render/RenderJob.h"
#include "ui/widgets/TransportButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace brenlow::ui
{

// The emphasised "Render and export" button; while pulsing, an accent glow
// breathes around it (one breath every 2.5 seconds).
class PrimaryButton : public juce::TextButton,
                      private juce::Timer
{
public:
    explicit PrimaryButton (const juce::String& text);

    // A change restarts the pulse from its dim state.
    void setPulsing (bool shouldPulse);
    bool isPulsing() const noexcept { return pulsing; }
    float getPulsePhase() const noexcept { return pulsePhase; }

    void timerCallback() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool pulsing = false;
    float pulsePhase = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrimaryButton)
};

// Makes the rows of the cleaned-track list taller or shorter; drawn as two
// bars with arrows pointing apart (taller) or together (shorter).
class RowHeightButton : public juce::Button
{
public:
    RowHeightButton (const juce::String& name, bool makesTaller);

    const bool makesTaller;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowHeightButton)
};

// The strip along the bottom of the export step: run buttons, the export
// folder, the cleaned-track list's zoom and row-height buttons and the phase
// bar. It decides nothing; the page wires the buttons and writes the status.
class RenderBar : public juce::Component
{
public:
    // Progress of a run, coloured by phase, with a one-line status text.
    class PhaseBar : public juce::Component
    {
    public:
        struct Segment
        {
            RenderJob::Phase phase = RenderJob::Phase::summing;
            double start = 0.0;
            double end = 0.0;
        };

        // Takes one progress poll: the run's fraction and its phase.
        void advance (double newFraction, RenderJob::Phase phase);

        // Sets the status line, repainting only when it changed.
        void setStatus (const juce::String& text);

        // Back to idle: no segments, fraction 0, no status.
        void reset();

        static juce::Colour colourFor (RenderJob::Phase phase);

        void paint (juce::Graphics&) override;

        double fraction = 0.0;
        juce::String status;
        std::vector<Segment> segments;
    };

    RenderBar();

    // The export folder's path, or "No folder chosen yet" when there is none.
    void setFolder (const juce::File& folder);

    // Shows or hides the five buttons of the cleaned-track list and lays out.
    void setListButtonsVisible (bool shouldShow);

    void resized() override;
    void paint (juce::Graphics&) override;

    juce::TextButton analyseButton { "Analyse levels" };
    PrimaryButton renderButton { "Render and export" };
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton savePresetButton { "Save to preset" };
    juce::TextButton chooseFolderButton { "Choose render folder" };
    juce::TextButton openFolderButton { "Open folder" };
    juce::Label folderLabel;
    MagnifierButton zoomOutButton { "zoom out", MagnifierButton::zoomOut };
    MagnifierButton zoomInButton { "zoom in", MagnifierButton::zoomIn };
    MagnifierButton wholeTakeButton { "whole take", MagnifierButton::whole };
    RowHeightButton shorterButton { "shorter", false };
    RowHeightButton tallerButton { "taller", true };
    PhaseBar phaseBar;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderBar)
};

} // namespace brenlow::ui
