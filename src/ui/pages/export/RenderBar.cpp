// The strip along the bottom of the export step: the pulsing primary button,
// the row-height buttons, the phase bar with its status, and the strip's
// layout.
#include "ui/pages/export/RenderBar.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// A phase shorter than this share of the run is absorbed by the one before
// it once the next phase begins, so the bar shows no slivers.
constexpr double sliverLength = 0.005;

// The text drawn over the coloured part of the phase bar.
const juce::Colour textOverFill { 0xff10171f };

// A square button of at most 30 px centred in its slice.
void placeSquare (juce::Component& button, juce::Rectangle<int> slice)
{
    // The side is the smallest of 30 and the slice's two sides: a 30x40 slice gives 30, a 24x30
    // slice gives 24.
    const auto side = juce::jmin (30, slice.getWidth(), slice.getHeight());
    button.setBounds (slice.withSizeKeepingCentre (side, side));
}

void addArrowHead (juce::Path& path, float tipX, float tipY, float width, float height, bool pointsUp)
{
    // The base is placed below the tip when pointsUp, so the triangle points up; otherwise the
    // base is above the tip.
    const auto baseY = pointsUp ? tipY + height : tipY - height;
    path.addTriangle (tipX, tipY, tipX - width * 0.5f, baseY, tipX + width * 0.5f, baseY);
}
} // namespace

// ---------------------------------------------------------------------------

PrimaryButton::PrimaryButton (const juce::String& text)
    : juce::TextButton (text)
{
}

void PrimaryButton::setPulsing (bool shouldPulse)
{
    if (shouldPulse == pulsing)
        return;

    pulsing = shouldPulse;
    // Phase 0 puts the cosine at 1, so c is 0 and every pulse starts from its dimmest, narrowest
    // glow.
    pulsePhase = 0.0f;
    if (pulsing)
        startTimerHz (30);
    else
        stopTimer();
    repaint();
}

void PrimaryButton::timerCallback()
{
    // At 30 Hz, a step of 1/75 completes one cycle in 75 ticks, or 2.5 seconds. Subtracting 1
    // instead of zeroing keeps any overshoot in the phase.
    pulsePhase += 1.0f / 75.0f;
    if (pulsePhase >= 1.0f)
        pulsePhase -= 1.0f;
    repaint();
}

void PrimaryButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (! pulsing)
    {
        juce::TextButton::paintButton (g, highlighted, down);
        return;
    }

    const auto& palette = detail::activePalette;
    // The half-pixel shift and the one pixel smaller size put the 1 px strokes on pixel centres.
    const auto r = getLocalBounds().toFloat().translated (0.5f, 0.5f).withSizeKeepingCentre (
        (float) getWidth() - 1.0f, (float) getHeight() - 1.0f);
    // c follows half a cosine, from 0 at phase 0 up to 1 at phase 0.5 and back. At c = 0 the glow
    // has alpha 0.1, a 3 px inset and a 2 px stroke; at c = 1 it has alpha 0.26, a 1 px inset and
    // a 4 px stroke.
    const auto c = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * pulsePhase);

    g.setColour (palette.accent.withAlpha (0.16f * c + 0.1f));
    g.drawRoundedRectangle (r.reduced (1.0f + 2.0f * (1.0f - c)), 4.0f, 2.0f * c + 2.0f);

    auto fill = palette.accent.darker (0.25f);
    if (highlighted || down)
        fill = fill.brighter (0.18f);
    // The face is 3 px inside the bounds, leaving the outer ring free for the glow.
    const auto face = r.reduced (3.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (face, 4.0f);
    g.setColour (palette.accent);
    g.drawRoundedRectangle (face, 4.0f, 1.0f);

    // The text colour is derived from the fill after hover brightening, so it follows the colour
    // actually drawn.
    g.setColour (contrastingTextFor (fill));
    g.setFont (AppLookAndFeel::bodyFont().boldened());
    g.drawFittedText (getButtonText(), r.toNearestInt(), juce::Justification::centred, 1, 1.0f);
}

// ---------------------------------------------------------------------------

RowHeightButton::RowHeightButton (const juce::String& name, bool taller)
    : juce::Button (name), makesTaller (taller)
{
}

void RowHeightButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& palette = detail::activePalette;
    const auto area = getLocalBounds().toFloat().reduced (1.0f);

    auto fill = palette.controlBackground;
    if (down)
        fill = palette.controlHover;
    else if (highlighted)
        fill = palette.controlBackground.brighter (0.15f);
    g.setColour (fill);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (palette.subtleOutline);
    g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);

    g.setColour (isEnabled() ? palette.textPrimary : palette.textDisabled);
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    // s is 30% of the shorter side. A 30 px button has a 28 px area, so s is 8.4 and the two bars
    // are 16.8 px wide with outer edges 16.8 px apart.
    const auto s = 0.3f * juce::jmin (area.getWidth(), area.getHeight());
    const auto bar = 1.4f;

    g.fillRect (cx - s, cy - s, 2.0f * s, bar);
    g.fillRect (cx - s, cy + s - bar, 2.0f * s, bar);

    const auto headWidth = 0.68f * s;
    const auto headHeight = 0.34f * s;
    // For taller, the stem reaches 0.62 s each way and the heads at its ends point outward toward
    // the bars. For shorter, the stem reaches only 0.155 s and the heads point in toward the
    // centre.
    const auto reach = makesTaller ? 0.62f * s : 0.155f * s;
    g.fillRect (cx - bar * 0.5f, cy - reach, bar, 2.0f * reach);

    juce::Path heads;
    if (makesTaller)
    {
        addArrowHead (heads, cx, cy - reach, headWidth, headHeight, true);
        addArrowHead (heads, cx, cy + reach, headWidth, headHeight, false);
    }
    else
    {
        addArrowHead (heads, cx, cy - reach, headWidth, headHeight, false);
        addArrowHead (heads, cx, cy + reach, headWidth, headHeight, true);
    }
    g.fillPath (heads);
}

// ---------------------------------------------------------------------------

void RenderBar::PhaseBar::advance (double newFraction, RenderJob::Phase phase)
{
    fraction = juce::jlimit (0.0, 1.0, newFraction);

    // Starting and finished open no segment of their own; they only stretch the last one. The
    // bar's colours therefore show only the working phases.
    if (phase == RenderJob::Phase::starting || phase == RenderJob::Phase::finished)
    {
        if (! segments.empty())
            segments.back().end = juce::jmax (segments.back().end, fraction);
    }
    else if (segments.empty() || segments.back().phase != phase)
    {
        // When a new phase begins and the last segment covers less than 0.5% of the run, it is
        // folded into the one before, unless it is the only segment. For example, writing 0 to
        // 0.4, then verifying 0.4 to 0.403, then writing again: verifying is dropped, and writing
        // grows to 0.403 and then to the current fraction without adding a segment.
        if (segments.size() >= 2 && segments.back().end - segments.back().start < sliverLength)
        {
            const auto sliverEnd = segments.back().end;
            segments.pop_back();
            auto& previous = segments.back();
            previous.end = sliverEnd;
            if (previous.phase == phase)
            {
                previous.end = juce::jmax (fraction, previous.end);
                repaint();
                return;
            }
        }

        // Each new segment starts where the last one ended, so segments tile with no gaps. Its end
        // is at least its start even if the fraction fell back.
        const auto start = segments.empty() ? 0.0 : segments.back().end;
        segments.push_back ({ phase, start, juce::jmax (fraction, start) });
    }
    else
    {
        // Within the same phase the end only moves forward.
        segments.back().end = juce::jmax (segments.back().end, fraction);
    }

    repaint();
}

void RenderBar::PhaseBar::setStatus (const juce::String& text)
{
    if (text == status)
        return;
    status = text;
    repaint();
}

void RenderBar::PhaseBar::reset()
{
    fraction = 0.0;
    status.clear();
    segments.clear();
    repaint();
}

juce::Colour RenderBar::PhaseBar::colourFor (RenderJob::Phase phase)
{
    switch (phase)
    {
        case RenderJob::Phase::verifying: return juce::Colour (0xff2559c4);
        case RenderJob::Phase::writing: return juce::Colour (0xff4f97d9);
        case RenderJob::Phase::starting:
        case RenderJob::Phase::summing:
        case RenderJob::Phase::measuring:
        case RenderJob::Phase::finished:
        default: return juce::Colour (0xff9fd0ee);
    }
}

void RenderBar::PhaseBar::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    const auto bounds = getLocalBounds().toFloat();

    juce::Path track;
    track.addRoundedRectangle (bounds, 4.0f);
    g.setColour (palette.controlBackground);
    g.fillPath (track);

    if (! segments.empty())
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Clipping to the rounded track gives the rectangular fills rounded ends.
        g.reduceClipRegion (track);
        // Last to first: each later segment is covered by the earlier ones
        // up to its start, so each shows from its start to its end.
        for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        {
            const auto width = (float) (it->end * bounds.getWidth());
            if (width > 0.0f)
            {
                g.setColour (colourFor (it->phase));
                g.fillRect (bounds.withWidth (width));
            }
        }
    }

    g.setColour (palette.subtleOutline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);

    if (status.isEmpty())
        return;

    g.setFont (AppLookAndFeel::captionFont());
    // The split follows the current fraction, not the end of the last segment.
    const auto split = bounds.getX() + (float) fraction * bounds.getWidth();
    const auto textArea = bounds.withTrimmedLeft (6.0f).withTrimmedRight (6.0f).toNearestInt();
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Left of the split the status is drawn dark over the fill, and right of it in the
        // secondary colour over the track. A glyph crossing the split is drawn in both colours.
        g.reduceClipRegion (bounds.withRight (split).getSmallestIntegerContainer());
        g.setColour (textOverFill);
        g.drawText (status, textArea, juce::Justification::centredLeft, true);
    }
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (bounds.withLeft (split).toNearestInt());
        g.setColour (palette.textSecondary);
        g.drawText (status, textArea, juce::Justification::centredLeft, true);
    }
}

// ---------------------------------------------------------------------------

RenderBar::RenderBar()
{
    // All children are made visible, and the five list buttons are hidden just below until
    // setListButtonsVisible shows them.
    addAllAndMakeVisible (*this, { &analyseButton, &renderButton, &cancelButton, &savePresetButton,
                                   &chooseFolderButton, &openFolderButton, &folderLabel, &zoomOutButton,
                                   &zoomInButton, &wholeTakeButton, &shorterButton, &tallerButton, &phaseBar });

    zoomOutButton.setTooltip ("Show more of the take.");
    zoomInButton.setTooltip ("Show less of the take, in more detail.");
    wholeTakeButton.setTooltip ("Back to the whole take.");
    shorterButton.setTooltip ("Draw the tracks shorter, so more of them fit.");
    tallerButton.setTooltip ("Draw the tracks taller.");

    for (auto* button : { (juce::Component*) &zoomOutButton, (juce::Component*) &zoomInButton,
                          (juce::Component*) &wholeTakeButton, (juce::Component*) &shorterButton,
                          (juce::Component*) &tallerButton })
        button->setVisible (false);
    // Cancel starts disabled, and nothing in this class enables it.
    cancelButton.setEnabled (false);

    folderLabel.setMinimumHorizontalScale (1.0f);
    // Passing a default File puts the placeholder text and tooltip in place from the start.
    setFolder ({});
}

void RenderBar::setFolder (const juce::File& folder)
{
    if (folder == juce::File())
    {
        folderLabel.setText ("No folder chosen yet", juce::dontSendNotification);
        folderLabel.setTooltip ("Where the delivery is written.");
    }
    else
    {
        folderLabel.setText (folder.getFullPathName(), juce::dontSendNotification);
        folderLabel.setTooltip (folder.getFullPathName());
    }
}

void RenderBar::setListButtonsVisible (bool shouldShow)
{
    for (auto* button : { (juce::Component*) &zoomOutButton, (juce::Component*) &zoomInButton,
                          (juce::Component*) &wholeTakeButton, (juce::Component*) &shorterButton,
                          (juce::Component*) &tallerButton })
        button->setVisible (shouldShow);
    // The layout depends on whether the list buttons are visible, so it is recomputed here.
    resized();
    repaint();
}

void RenderBar::resized()
{
    auto inner = getLocalBounds().reduced (12);

    auto top = sliceTop (inner, 30);
    // The five list buttons are shown and hidden together, so zoomInButton stands for all of them.
    // From the right they are placed as taller, shorter, a 15 px gap, whole take, zoom out, zoom
    // in, and another 15 px gap.
    if (zoomInButton.isVisible())
    {
        placeSquare (tallerButton, sliceRight (top, 30));
        sliceRight (top, 3);
        placeSquare (shorterButton, sliceRight (top, 30));
        sliceRight (top, 3 + 12);
        placeSquare (wholeTakeButton, sliceRight (top, 30));
        sliceRight (top, 3);
        placeSquare (zoomOutButton, sliceRight (top, 30));
        sliceRight (top, 3);
        placeSquare (zoomInButton, sliceRight (top, 30));
        sliceRight (top, 3 + 12);
    }
    // The left widths of 150, 170 and 110 px with 5 px gaps match the second row, so the preset,
    // folder and open buttons line up with the analyse, render and cancel buttons.
    savePresetButton.setBounds (sliceLeft (top, 150));
    sliceLeft (top, 5);
    chooseFolderButton.setBounds (sliceLeft (top, 170));
    sliceLeft (top, 5);
    openFolderButton.setBounds (sliceLeft (top, 110));
    sliceLeft (top, 12);
    folderLabel.setBounds (top);

    // With a 12 px margin all round, two 30 px rows and a 12 px gap need 96 px in total. Any extra
    // height is left empty below.
    sliceTop (inner, 12);
    auto second = sliceTop (inner, 30);
    analyseButton.setBounds (sliceLeft (second, 150));
    sliceLeft (second, 5);
    renderButton.setBounds (sliceLeft (second, 170));
    sliceLeft (second, 5);
    cancelButton.setBounds (sliceLeft (second, 110));
    sliceLeft (second, 12);
    phaseBar.setBounds (second);
}

void RenderBar::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    g.fillAll (palette.panelBackground);
    g.setColour (palette.outline);
    g.fillRect (0, 0, getWidth(), 1);

    // A dark rounded backing is drawn behind the folder label, but only while the label has area
    // to cover.
    if (folderLabel.isVisible() && ! folderLabel.getBounds().isEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (folderLabel.getBounds().toFloat(), 4.0f);
    }
}

} // namespace brenlow::ui
