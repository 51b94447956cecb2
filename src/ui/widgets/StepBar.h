#pragma once

#include "ui/Page.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace brenlow::ui
{

// The wizard's step selector: five equal tabs showing the current step and
// which steps can be reached. It reports a choice by mouse or the Left and
// Right keys; the owner decides and calls setCurrentPage.
class StepBar : public juce::Component
{
public:
    StepBar();

    static juce::String getPageName (Page page);
    static juce::String getStepNumbers (Page page);

    void setCurrentPage (Page page);
    void setStepEnabled (Page page, bool enabled);

    Page getCurrentPage() const noexcept { return currentPage; }
    int getHoveredPage() const noexcept { return hoveredPage; }
    bool isStepEnabled (Page page) const noexcept;

    juce::Rectangle<int> boundsForPage (int step) const;
    int pageAt (juce::Point<int> point) const;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    std::function<void (Page)> onPageSelected;

private:
    int tabWidth() const noexcept { return getWidth() / pageCount; }
    void setHoveredPage (int page);
    int nextEnabledStep (int direction) const;

    Page currentPage = Page::importFiles;
    int hoveredPage = -1;
    std::array<bool, pageCount> stepEnabled { { true, true, true, true, true } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepBar)
};

} // namespace brenlow::ui
