/*
 * Two painted buttons. TransportButton draws a rounded face whose fill, outline and glyph follow
 * the playing and busy flags its owner sets, with an optional label to the right of the glyph.
 * MagnifierButton draws a magnifying glass with a minus, a plus or no mark inside.
 * TransportButton's setters repaint only when the value actually changes.
 */
#include "ui/widgets/TransportButton.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

namespace brenlow::ui
{
namespace
{
constexpr float cornerRadius = 4.0f;

juce::Rectangle<float> insetFace (juce::Rectangle<int> bounds, float inset)
{
    // Shrinks the bounds by inset on every side, clamped at zero size; at 0.5, a 1-pixel stroke
    // along the face stays inside the bounds.
    return { bounds.getX() + inset, bounds.getY() + inset, juce::jmax (0.0f, bounds.getWidth() - 2.0f * inset),
             juce::jmax (0.0f, bounds.getHeight() - 2.0f * inset) };
}
} // namespace

TransportButton::TransportButton (const juce::String& label)
    : juce::Button (label.isEmpty() ? juce::String ("Play") : label), labelText (label)
{
    setTooltip ("Play. Press it again while it is playing to stop.");
}

void TransportButton::setPlaying (bool shouldShowPlaying)
{
    if (playing == shouldShowPlaying)
        return;
    playing = shouldShowPlaying;
    // This replaces the longer tooltip set in the constructor.
    setTooltip (playing ? "Stop" : "Play");
    repaint();
}

void TransportButton::setBusy (bool shouldShowBusy)
{
    if (busy == shouldShowBusy)
        return;
    busy = shouldShowBusy;
    repaint();
}

void TransportButton::setLabelText (const juce::String& text)
{
    if (labelText == text)
        return;
    labelText = text;
    setName (text);
    repaint();
}

juce::Rectangle<float> TransportButton::glyphArea() const
{
    const auto face = insetFace (getLocalBounds(), 0.5f);
    // The glyph is at most 12 pixels: a 28-pixel button has a 27-pixel face and gets 12, while a
    // 20-pixel button gets 8.55.
    const auto size = juce::jmin (12.0f, 0.45f * face.getHeight());
    if (labelText.isEmpty())
        return juce::Rectangle<float> (size, size).withCentre (face.getCentre());
    return { face.getX() + 10.0f, face.getCentreY() - size / 2.0f, size, size };
}

void TransportButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = detail::activePalette;
    const auto face = insetFace (getLocalBounds(), 0.5f);

    auto fill = playing ? p.accent.withAlpha (0.28f) : p.controlBackground;
    if (highlighted || down)
        fill = AppLookAndFeel::hoverFill (fill, down);
    if (! isEnabled())
        fill = fill.withMultipliedAlpha (0.5f);
    g.setColour (fill);
    g.fillRoundedRectangle (face, cornerRadius);

    // Playing gets a thicker accent outline; otherwise the outline is accent only while the button
    // has keyboard focus.
    if (playing)
    {
        g.setColour (p.accent);
        g.drawRoundedRectangle (face, cornerRadius, 1.6f);
    }
    else
    {
        g.setColour (hasKeyboardFocus (false) ? p.accent : p.outline);
        g.drawRoundedRectangle (face, cornerRadius, 1.0f);
    }

    const auto glyph = glyphArea();
    g.setColour (! isEnabled() ? p.textDisabled : (playing ? p.accent : p.textPrimary));

    // Busy takes precedence over playing: three dots, else a filled square while playing, else a
    // play triangle.
    if (busy)
    {
        // Dots are 0.24 of the glyph width, spaced 1.8 dot widths apart: a 12-pixel glyph gives
        // 2.88-pixel dots at 0, 5.18 and 10.37 from its left edge.
        const auto dot = 0.24f * glyph.getWidth();
        for (int i = 0; i < 3; ++i)
            g.fillEllipse (glyph.getX() + (float) i * 1.8f * dot, glyph.getCentreY() - dot / 2.0f, dot, dot);
    }
    else if (playing)
    {
        g.fillRoundedRectangle (glyph, 1.5f);
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle (glyph.getTopLeft(), glyph.getBottomLeft(), { glyph.getRight(), glyph.getCentreY() });
        g.fillPath (triangle);
    }

    if (labelText.isNotEmpty())
    {
        g.setFont (AppLookAndFeel::bodyFont());
        g.setColour (isEnabled() ? p.textPrimary : p.textDisabled);
        // Text starts 8 pixels right of the glyph and is cut with an ellipsis at the face's right
        // edge.
        const auto left = glyph.getRight() + 8.0f;
        g.drawText (labelText, juce::Rectangle<float> (left, face.getY(), face.getRight() - left, face.getHeight()),
                    juce::Justification::centredLeft, true);
    }
}

MagnifierButton::MagnifierButton (const juce::String& name, Glyph glyphKind)
    : juce::Button (name), glyph (static_cast<int> (glyphKind))
{
}

void MagnifierButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = detail::activePalette;
    const auto face = insetFace (getLocalBounds(), 1.0f);

    if (down)
        g.setColour (p.controlHover);
    else if (highlighted)
        g.setColour (p.controlBackground.brighter (0.15f));
    else
        g.setColour (p.controlBackground);
    g.fillRoundedRectangle (face, cornerRadius);
    g.setColour (p.subtleOutline);
    g.drawRoundedRectangle (face.reduced (0.5f), cornerRadius, 1.0f);

    g.setColour (isEnabled() ? p.textPrimary : p.textDisabled);
    // The lens moves up and left by 1.5 pixels to leave room for the handle at the lower right.
    const auto centre = face.getCentre() - juce::Point<float> (1.5f, 1.5f);
    // The lens radius is 0.26 of the shorter side: a 24 by 24 button has a 22-pixel face and r
    // 5.72.
    const auto r = 0.26f * juce::jmin (face.getWidth(), face.getHeight());

    g.drawEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre), 1.4f);

    // 0.72 r along each axis is about 1.02 r along the diagonal, so the 4-by-4 handle starts at
    // the lens rim.
    const auto handleStart = centre + juce::Point<float> (0.72f * r, 0.72f * r);
    g.drawLine ({ handleStart, handleStart + juce::Point<float> (4.0f, 4.0f) }, 1.6f);

    // whole gets only the glass; zoomOut gets a horizontal bar; zoomIn gets both bars, a plus.
    if (glyph == zoomIn || glyph == zoomOut)
        g.drawLine (centre.x - 0.52f * r, centre.y, centre.x + 0.52f * r, centre.y, 1.4f);
    if (glyph == zoomIn)
        g.drawLine (centre.x, centre.y - 0.52f * r, centre.x, centre.y + 0.52f * r, 1.4f);
}

} // namespace brenlow::ui
