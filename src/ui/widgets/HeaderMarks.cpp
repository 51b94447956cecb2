/*
 * Draws the product logo banner and the maker's mark, each painting its image fitted to its bounds
 * and falling back to text in a theme font and palette colour when the image is not drawn. Both
 * size themselves through one helper: the image width scaled to the height, or the measured width
 * of the fallback text. The maker's mark opens the maker's web address on a click and shows a box
 * when no browser starts.
 */
#include "ui/widgets/HeaderMarks.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Artwork.h"
#include "ui/DesktopActions.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
const juce::String productLogo { "corvane_logo.png" };
const juce::String makerLogo { "orvelle_logo.png" };
const juce::String productName { "Corvane" };

int preferredLogoWidth (const juce::String& logo, int height, const juce::String& fallbackText, const juce::Font& font)
{
    const auto image = artwork::load (logo);
    if (image.isValid() && image.getHeight() > 0)
    {
        // The scale is capped at 1, so a logo is shrunk but never enlarged: a 400x100 image at
        // height 50 gives 200, and at height 200 stays 400.
        const auto scale = juce::jmin ((double) height / image.getHeight(), 1.0);
        return (int) std::lround (image.getWidth() * scale);
    }
    // Reached when the image fails to load or has no height; the text width is rounded up so the
    // text is not clipped.
    return (int) std::ceil (AppLookAndFeel::textWidth (font, fallbackText));
}
} // namespace

int TitleBanner::preferredWidthFor (int height) const
{
    return preferredLogoWidth (productLogo, height, productName, AppLookAndFeel::titleFont());
}

void TitleBanner::paint (juce::Graphics& g)
{
    // A non-empty area back from drawFitted is taken as the logo drawn; otherwise the name is
    // drawn as text.
    if (! artwork::drawFitted (g, productLogo, getLocalBounds()).isEmpty())
        return;

    g.setColour (detail::activePalette.textPrimary);
    g.setFont (AppLookAndFeel::titleFont());
    g.drawText (productName, getLocalBounds(), juce::Justification::centredLeft, false);
}

CompanyMark::CompanyMark()
{
    setTooltip (juce::String (makerName) + " - " + makerWebSite);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int CompanyMark::preferredWidthFor (int height) const
{
    return preferredLogoWidth (makerLogo, height, makerName, AppLookAndFeel::smallFont());
}

void CompanyMark::paint (juce::Graphics& g)
{
    // The dimmed opacity applies only to the logo; it is reset to 1 below so the fallback text
    // draws at full strength.
    g.setOpacity (0.78f);
    if (! artwork::drawFitted (g, makerLogo, getLocalBounds()).isEmpty())
        return;

    g.setOpacity (1.0f);
    g.setColour (detail::activePalette.textSecondary);
    g.setFont (AppLookAndFeel::smallFont());
    g.drawText (makerName, getLocalBounds(), juce::Justification::centredRight, false);
}

void CompanyMark::mouseUp (const juce::MouseEvent& event)
{
    // A press that turned into a drag does not open the site.
    if (! event.mouseWasClicked())
        return;

    // Without a browser that starts, the box gives the address to type in.
    openWebAddress (juce::URL (makerWebSite),
                    sayNoBrowserStarted ("The web site could not be opened", makerWebSite, this));
}

} // namespace brenlow::ui
