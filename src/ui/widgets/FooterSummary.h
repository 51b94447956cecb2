#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brenlow::ui
{

// The footer's status line: groups of text, each led by a small glyph; the
// export-folder group is a link.
class FooterSummary : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum Mark : int { tracks = 0, levels = 1, destination = 2 };

    struct Group
    {
        int kind = tracks;
        juce::String text;

        bool operator== (const Group& other) const { return kind == other.kind && text == other.text; }
        bool operator!= (const Group& other) const { return ! operator== (other); }
    };

    struct Placed
    {
        int group = 0;
        juce::Rectangle<int> markArea;
        juce::Rectangle<int> textArea;
    };

    FooterSummary();

    void setGroups (std::vector<Group> newGroups);
    const std::vector<Group>& getGroups() const noexcept { return groups; }
    bool isHovering() const noexcept { return hovering; }

    // Places the groups left to right; groups that no longer fit are dropped.
    std::vector<Placed> layout() const;

    // The area of the first placed export-folder group; empty when none is placed.
    juce::Rectangle<int> destinationArea() const;

    // Draws one glyph in the current colour; an unknown mark draws nothing.
    static void drawMark (juce::Graphics& g, Mark mark, juce::Rectangle<float> r);

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onDestinationClick;

private:
    void setHovering (bool shouldHover);

    bool hovering = false;
    std::vector<Group> groups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterSummary)
};

} // namespace brenlow::ui
