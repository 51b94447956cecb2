/*
 * Draws pageCount equal tabs, each showing a step number and page name in colours that reflect
 * whether it is enabled, current or hovered. Pointer releases and the Left and Right keys become
 * onPageSelected calls. tabWidth, the width divided by pageCount, gives the geometry that pageAt,
 * boundsForPage and paint all share. Input never changes the current page itself; the owner's call
 * to setCurrentPage does.
 */
#include "ui/widgets/StepBar.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"

namespace brenlow::ui
{
namespace
{
// Guards every index into stepEnabled, since pageAt returns -1 and a cast Page may fall outside
// the range.
bool isStep (int step) noexcept
{
    return step >= 0 && step < pageCount;
}
} // namespace

StepBar::StepBar()
{
    setWantsKeyboardFocus (true);
    setTitle ("Workflow steps");
}

juce::String StepBar::getPageName (Page page)
{
    switch (page)
    {
        case Page::importFiles: return "Import";
        case Page::presetAndStems: return "Preset & Stems";
        case Page::review: return "Review";
        case Page::levelsAndExport: return "Levels & Export";
        case Page::report: return "Report";
    }
    // Reached only by a value outside the listed pages, which gets an empty name.
    return {};
}

juce::String StepBar::getStepNumbers (Page page)
{
    const auto step = static_cast<int> (page);
    // One-based: the third step reads "3".
    return isStep (step) ? juce::String (step + 1) : juce::String();
}

void StepBar::setCurrentPage (Page page)
{
    if (page == currentPage)
        return;
    currentPage = page;
    repaint();
}

void StepBar::setStepEnabled (Page page, bool enabled)
{
    const auto step = static_cast<int> (page);
    if (! isStep (step) || stepEnabled[(size_t) step] == enabled)
        return;
    stepEnabled[(size_t) step] = enabled;
    repaint();
}

bool StepBar::isStepEnabled (Page page) const noexcept
{
    const auto step = static_cast<int> (page);
    return isStep (step) && stepEnabled[(size_t) step];
}

juce::Rectangle<int> StepBar::boundsForPage (int step) const
{
    return { step * tabWidth(), 0, tabWidth(), getHeight() };
}

int StepBar::pageAt (juce::Point<int> point) const
{
    const auto width = tabWidth();
    // Integer tab width leaves a remainder at the right that belongs to no tab. With 503 pixels
    // and five tabs, the width is 100 and x from 500 to 502 gives -1; a bar narrower than
    // pageCount has width 0 and always gives -1.
    if (width <= 0 || point.x < 0 || point.y < 0 || point.y >= getHeight() || point.x >= pageCount * width)
        return -1;
    return point.x / width;
}

void StepBar::setHoveredPage (int page)
{
    if (page == hoveredPage)
        return;
    hoveredPage = page;
    repaint();
}

void StepBar::mouseMove (const juce::MouseEvent& event)
{
    setHoveredPage (pageAt (event.getPosition()));
}

void StepBar::mouseExit (const juce::MouseEvent&)
{
    setHoveredPage (-1);
}

void StepBar::mouseUp (const juce::MouseEvent& event)
{
    // Selection follows where the button is released, and only an enabled tab reports.
    const auto step = pageAt (event.getPosition());
    if (isStep (step) && stepEnabled[(size_t) step] && onPageSelected)
        onPageSelected (static_cast<Page> (step));
}

int StepBar::nextEnabledStep (int direction) const
{
    const auto current = static_cast<int> (currentPage);
    auto step = current;
    for (int tries = 0; tries < pageCount - 1; ++tries)
    {
        // Adding pageCount keeps the result non-negative for direction -1. With five pages, going
        // left from step 0 tries 4, then 3, and so on, skipping disabled steps.
        step = (step + direction + pageCount) % pageCount;
        if (stepEnabled[(size_t) step])
            return step;
    }
    // No other step is enabled, so the current step comes back.
    return current;
}

bool StepBar::keyPressed (const juce::KeyPress& key)
{
    int direction = 0;
    if (key.getKeyCode() == juce::KeyPress::leftKey)
        direction = -1;
    else if (key.getKeyCode() == juce::KeyPress::rightKey)
        direction = 1;
    else
        return false;

    const auto step = nextEnabledStep (direction);
    // The key is consumed even when no other step is enabled, and the current page is then
    // reported again.
    if (onPageSelected)
        onPageSelected (static_cast<Page> (step));
    return true;
}

void StepBar::paint (juce::Graphics& g)
{
    const auto& p = detail::activePalette;
    g.fillAll (p.panelBackground);

    const auto width = tabWidth();
    // The bottom 3 pixels are kept for the outline and shadow drawn after the loop.
    const auto tabHeight = juce::jmax (0, getHeight() - 3);
    const auto current = static_cast<int> (currentPage);

    for (int step = 0; step < pageCount; ++step)
    {
        const bool enabled = stepEnabled[(size_t) step];
        const bool isCurrent = step == current;
        const juce::Rectangle<int> tab (step * width, 0, width, tabHeight);

        // Hovering highlights only enabled tabs that are not current.
        auto base = p.panelBackground;
        if (isCurrent)
            base = p.raisedBackground;
        else if (step == hoveredPage && enabled)
            base = p.panelBackground.interpolatedWith (p.raisedBackground, 0.5f);
        g.setGradientFill (AppLookAndFeel::bulgedFill (base, tab.toFloat()));
        g.fillRect (tab);

        if (isCurrent)
        {
            g.setColour (p.accent);
            g.fillRect (tab.withTop (tab.getBottom() - juce::jmin (3, tabHeight)));
        }

        auto text = juce::Rectangle<int> (step * width, 0, width, getHeight()).reduced (6);
        // Keeps the text area non-negative when a tab is narrower or shorter than 12 pixels.
        text.setSize (juce::jmax (0, text.getWidth()), juce::jmax (0, text.getHeight()));
        const auto numberLine = sliceTop (text, 19);

        g.setFont (AppLookAndFeel::tabStepFont());
        g.setColour (enabled ? p.textSecondary : p.textDisabled);
        g.drawText ("STEP " + getStepNumbers (static_cast<Page> (step)), numberLine, juce::Justification::centred, false);

        g.setFont (AppLookAndFeel::tabFont());
        g.setColour (! enabled ? p.textDisabled : (isCurrent ? p.textPrimary : p.textSecondary));
        g.drawText (getPageName (static_cast<Page> (step)), text, juce::Justification::centredTop, false);

        if (step > 0)
            AppLookAndFeel::drawColumnDivider (g, step * width - 1, 0, getHeight() - 3);
    }

    g.setColour (p.outline);
    g.fillRect (0, getHeight() - 3, getWidth(), 1);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (0, getHeight() - 2, getWidth(), 2);
}

} // namespace brenlow::ui
