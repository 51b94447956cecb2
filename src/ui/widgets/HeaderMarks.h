#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The product logo at the top left of the window, or the product name when
// the logo is missing.
class TitleBanner : public juce::Component
{
public:
    TitleBanner() = default;

    // The width wanted at that height; the logo is never enlarged.
    int preferredWidthFor (int height) const;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleBanner)
};

// The maker's mark at the right end of the footer; a click opens the maker's
// web site, or says in a box that no browser could be started for it.
class CompanyMark : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr const char* makerName = "Orvelle";
    static constexpr const char* makerWebSite = "https://www.orvelle.example/";

    CompanyMark();

    int preferredWidthFor (int height) const;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompanyMark)
};

} // namespace brenlow::ui
